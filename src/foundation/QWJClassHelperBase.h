#pragma once

// The class helper's part that the tag library uses too: file kinds by name, ratings, unique and busy files.
// TQWJClassHelper (core) adds the rest; callers name either class.

#include "foundation/AudioFileTypes.h"
#include "foundation/Errors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace tavrin {

class TQWJClassHelperBase
{
public:
  TQWJClassHelperBase() = delete;

  // ---- File types and audio-file tests (foundation/QWJClassHelperFileTypes.cpp) ----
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

  // ---- Ratings, files and names (foundation/QWJClassHelperBase.cpp) ----
  // The eleven stored steps of ratings and obscure levels (step i is i * 25.5 rounded down).
  static constexpr std::array<uint8_t, 11> RatingSteps = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  static QString GetNewGUID();
  static uint8_t CheckRatingBounds(uint8_t ARating);
  static int64_t GetFileSize(const QString &AFilename);
  static bool IsFileInUse(const QString &AFilename);
  static QString ReplaceIllegalChars(const QString &s, const QString &AReplacement);
  // The folder part of a path up to and including its last "/" (a folder with one "/" at its end is
  // paths::WithTrailingSlash).
  static QString ExtractFilePath(const QString &APath);
  // The extension of a file name when it is a real one (".flac"), else empty ("Mr. Big" has none).
  static QString RealExtension(const QString &AFilename);
  static QString GetUniqueFilename(const QString &ADirectory, const QString &AFilename, const QString &ADefaultExt,
                                   const QString &APrefix);
  static QString GetUniqueFilenameByList(const QStringList &AList, const QString &ADirectory,
                                         const QString &AFilename, const QString &ADefaultExt,
                                         const QString &APrefix);
  static QString GetUniqueFilenameForce(const QString &ADirectory, const QString &AFilename,
                                        const QString &ADefaultExt);

protected:
  // The first of the name, "Copy of name", "Copy (n) of name" (from attempt firstAttempt on) that taken denies.
  static QString FirstFree(const QString &directory, const QString &prefix, const QString &filename,
                           const QString &defaultExt, const std::function<bool(const QString &)> &taken,
                           int firstAttempt);
};

} // namespace tavrin
