#pragma once

#include "tags/id3v2/ID3v2TagHelper.h"

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace tavrin {

// The 10-byte ID3v2 tag header.
class TInternalID3v2TagHeader
{
public:
  bool Exists() const { return FExists; }
  quint8 MajorVersion() const { return FMajorVersion; }
  quint8 MinorVersion() const { return FMinorVersion; }
  // Size of the tag after its header.
  qint64 TagSize() const { return FTagSize; }
  bool Unsynchronisation() const { return FUnsynchronisation; }
  bool ExtendedHeader() const { return FExtendedHeader; }
  bool Experimental() const { return FExperimental; }
  bool FooterPresent() const { return FFooterPresent; }
  // The size field lied: beyond the stream, or not a sync-safe number below 2^28.
  bool BrokenHeader() const { return FBrokenHeader; }

  void LoadFromStream(QIODevice &AStream);
  void SaveToStream(QIODevice &AStream) const;
  // Before a write: the new size, version 4.0 with tmSaveID3v24 else 3.0, no flags.
  void Update(qint64 ANewTagSize, TID3v2TagModes ATagModes);
  qint64 SizeOnDisc() const { return FExists ? FTagSize + 10 : 0; }
  bool ValidTag() const;
  void AdjustTagSize(qint64 ANewSize) { FTagSize = ANewSize; }

private:
  bool FExists = false;
  quint8 FMajorVersion = 4;
  quint8 FMinorVersion = 0;
  qint64 FTagSize = -1;
  bool FUnsynchronisation = false;
  bool FExtendedHeader = false;
  bool FExperimental = false;
  bool FFooterPresent = false;
  bool FBrokenHeader = false;
};

class TInternalID3v2ExtendedHeader
{
public:
  // Reads the size field at the stream's position and answers how many bytes to skip from there to stand at
  // the first frame (2.3: a plain size without its own four bytes; 2.4: sync-safe, counting them).
  static qint64 Decode(QIODevice &AStream, quint8 AMajorVersion);
};

// Frame header of version 2.2: 3-character id and 3-byte size.
class TID3v22FrameHeader
{
public:
  explicit TID3v22FrameHeader(const QByteArray &AKey = {}) : FKey(AKey.toUpper()) {}
  bool Exist() const { return FExist; }
  const QByteArray &Key() const { return FKey; }
  qint64 Size() const { return FSize; }
  void SetSize(qint64 ASize) { FSize = ASize; }
  void Invalidate();
  void LoadFromStream(QIODevice &AStream);
  bool IsPadding() const { return FKey == QByteArray(3, '\0') && FSize == 0; }

private:
  bool FExist = false;
  QByteArray FKey;
  qint64 FSize = 0;
};

// Frame header of versions 2.3 and 2.4. The flags sit at different bits in the two versions.
class TID3v2FrameHeader
{
public:
  explicit TID3v2FrameHeader(const QByteArray &AKey = {}) : FKey(AKey.toUpper()) {}
  bool Exist() const { return FExist; }
  const QByteArray &Key() const { return FKey; }
  void SetKey(const QByteArray &AKey) { FKey = AKey; }
  qint64 Size() const { return FSize; }
  void SetSize(qint64 ASize) { FSize = ASize; }
  bool TagAlterPreservation = false;
  bool FileAlterPreservation = false;
  bool ReadOnly = false;
  bool GroupingIdentity = false;
  bool Compression = false;
  bool Encryption = false;
  bool Unsynchronization = false;
  bool DataLengthIndicator = false;
  // The four raw size bytes, so that a size that is in truth the next frame's id can be recognised.
  const QByteArray &FirstFourBytesAsString() const { return FFirstFourBytes; }

  void Invalidate();
  // Sizes are sync-safe and flags at 2.4 positions with tmTrueID3v24, else plain and at 2.3 positions.
  void LoadFromStream(QIODevice &AStream, TID3v2TagModes ATagMode);
  // The same from the header's ten bytes in memory (fewer at the end of a tag: the missing ones read as zero).
  void LoadFromBytes(QByteArrayView AHeader, TID3v2TagModes ATagMode);
  bool IsPadding() const { return FKey == QByteArray(4, '\0') && FSize == 0; }

private:
  bool FExist = false;
  QByteArray FKey;
  qint64 FSize = 0;
  QByteArray FFirstFourBytes;
};

} // namespace tavrin
