#pragma once

// The tags around an audio stream as the MPEG and APEv2 writers see them: one ID3v2 tag in front of the audio,
// and behind it an APEv2, a Lyrics3v2 and an ID3v1 tag, each optional, in this order. The writers replace the
// front region and the back region and never touch the audio between them.

#include "platform/fileio/FileEdit.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

struct TTagRegions
{
  qint64 FileSize = 0;
  // The leading ID3v2 tag is [0, ID3v2End); 0 without one.
  qint64 ID3v2End = 0;
  // The trailing tags are [AudioEnd, FileSize).
  qint64 AudioEnd = 0;
  QByteArray ID3v2;
  QByteArray APEv2;
  QByteArray Lyrics3;
  QByteArray ID3v1;
  // The file as it was read: a save refuses a file that is no longer this one.
  std::optional<TFileIdentity> Identity;

  QByteArray Tail() const { return APEv2 + Lyrics3 + ID3v1; }
};

// Reads where the tags of a file lie. Raises EQWJAudioFile when a tag's marker is there but its size does not
// fit the file (writing behind it would keep a tag that swallows audio or new tags), EFileOpenError when the file
// cannot be read.
TTagRegions ReadTagRegions(const QString &APath);

// Tag caches, each checked to hold exactly one whole tag before it goes into a file; a bad one raises
// EQWJAudioFile naming the cache. Empty when the cache file does not exist.
//   ID3v2: the header's size + 10 (+ 10 for a footer) is the file's length.
//   ID3v1: the first 128 bytes, which start with "TAG"; a 0-byte cache counts as none.
//   Lyrics3: ends in "LYRICS200" with a size that, with the 15 bytes of its trailer, is the file's length.
//   APEv2: a valid footer whose size (with the header, when flagged) is the file's length.
std::optional<QByteArray> ReadID3v2Cache(const QString &APath);
std::optional<QByteArray> ReadID3v1Cache(const QString &APath);
std::optional<QByteArray> ReadLyrics3Cache(const QString &APath);
std::optional<QByteArray> ReadAPEv2Cache(const QString &APath);

// An ID3v1 tag of nothing: bytes 3 to 126 zero and the genre 255 (the cache that asks for the tag's removal).
bool IsEmptyID3v1Tag(const QByteArray &ATag);

// The ID3v2 tag ATag laid into exactly ASize bytes by growing or shrinking its padding (the header's size
// mended); nothing when its frames need more room, or when its layout (a footer, whole-tag unsynchronisation,
// frames it cannot walk) leaves no padding that can safely change.
std::optional<QByteArray> FitID3v2Padding(const QByteArray &ATag, qint64 ASize);

// Lays new tags around the audio of a file read by ReadTagRegions: ALead in front (AFittedLead is the same tag
// fitted into the old front region, when it fits) and ATail behind. In place when both regions keep their size
// and no more than one changes; otherwise one new file with the audio streamed into it, after the disc-space
// question (Cancel and Abort raise). Nothing changed leaves the file untouched.
TFileEditWay LayTagRegions(const QString &APath, const TTagRegions &ARegions, const QByteArray &ALead,
                           const std::optional<QByteArray> &AFittedLead, const QByteArray &ATail, bool AModifyTime);

// A file without the owner's write permission made writable for a save when the caller allows it; raises
// EFileOpenError when it does not, or when the mode cannot change. The old mode comes back when the object goes.
class TWritableForSave
{
public:
  TWritableForSave(const QString &APath, bool AOverrideReadOnly);
  ~TWritableForSave();
  TWritableForSave(const TWritableForSave &) = delete;
  TWritableForSave &operator=(const TWritableForSave &) = delete;

private:
  QString FPath;
  bool FChanged = false;
};

} // namespace tavrin
