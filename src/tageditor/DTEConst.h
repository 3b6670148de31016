#pragma once

// The small types of the dynamic tag editor: the holder of one tab page and the per-file information shown
// beside the fields.

#include "foundation/AudioFileTypes.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>

namespace tavrin {

// One tab page: a scrolling panel (owned, freed with the holder) and where the next field control goes.
class TTabParentControl
{
public:
  // The panel "EmbedFrame%.2d" (AIndex) inside AOwner, hidden, AWidth wide and 2048 high, filling its parent.
  TTabParentControl(QWidget *AOwner, const QString &AName, int AIndex, int AWidth);
  ~TTabParentControl();
  TTabParentControl(const TTabParentControl &) = delete;
  TTabParentControl &operator=(const TTabParentControl &) = delete;

  QString TabName() const { return FName; }
  void SetTabName(const QString &AValue) { FName = AValue; }
  QScrollArea *Frame() const { return FFrame; }

  // Where the next field control goes; starts at 8.
  int YIterator = 8;

private:
  QString FName;
  QPointer<QScrollArea> FFrame;
};

struct TSupportedTags
{
  bool ID3v1 = false;
  bool ID3v2 = false;
  bool Lyrics3 = false;
  bool Ogg = false;
  bool FLAC = false;
  bool WMA = false;
  bool APE = false;
  bool Database = false;
  bool M4A = false;
  bool WAV = false;
};

struct TInfoCacheItem
{
  quint32 SongLength = 0;
  quint32 Size = 0;
  quint32 Bitrate = 0;
  QString TaggingTime;
  TQWJAudioFileFileTypes FileType{};
  TSupportedTags SupportedTags;
  QString SupportedTagsString;
  QString NextFilename;
  bool Cached = false;
};

} // namespace tavrin
