#pragma once

// TQWJClassHelper: the static helpers shared by the whole program, in groups. Each group keeps its code in its
// own QWJClassHelper<Group>.cpp; the declarations stay in small separate blocks below.

#include "core/AudioFileTypes.h"

#include <QString>

namespace tavrin {

class TQWJClassHelper
{
public:
  TQWJClassHelper() = delete;

  // ---- File types and audio-file tests (QWJClassHelperFileTypes.cpp) ----
  // Every test looks at the extension of the file-name part only, compared in upper case; a name without
  // an extension matches nothing.
  static bool IsMPEGFile(const QString &Filename);
  static bool IsM4AFile(const QString &Filename);
  static bool IsMPEGPlusFile(const QString &Filename);
  static bool IsFLACFile(const QString &Filename);
  static bool IsAPEFile(const QString &Filename);
  static bool IsOggFile(const QString &Filename);
  static bool IsWMAFile(const QString &Filename);
  static bool IsWAVEFile(const QString &Filename);
  static bool IsWAVPackFile(const QString &Filename);
  static bool IsCDAFile(const QString &Filename);
  static bool CurrentFileIsCDAFile(const QString &Filename);
  static bool IsPlaylist(const QString &Filename);
  static bool ValidAudioFile(const QString &Filename);
  static bool SupportsID3v1(const QString &AFilename);
  static bool SupportsID3v2(const QString &AFilename);
  static bool IsStream(const QString &AFilename);
  static TQWJAudioFileFileTypes GetFileFormatByExtension(const QString &AFilename);
  static QString GetFileFormatStringByExtension(const QString &AFilename);
  static int GetDatabaseFileTypeFromExtension(const QString &AFilename);
  // ADrive is a folder ending with "/": true when its "track01.cda" is a RIFF CDDA file.
  static bool IsAudioCD(const QString &ADrive);
};

} // namespace tavrin
