/*
 * Decodes and writes the ten-byte tag header, and decodes the frame headers of the 2.2 layout and
 * of the 2.3/2.4 layout. Loading reads from the stream's current position and leaves it behind the
 * bytes read, so the calls have to follow the order of the data. A tag header is loaded and then
 * judged with ValidTag; for writing, Update sets size and version before SaveToStream puts them
 * out.
 */
#include "tags/id3v2/ID3v2FrameHeader.h"

#include "tags/QWJAudioFileHelper.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace tavrin {

void TInternalID3v2TagHeader::LoadFromStream(QIODevice &AStream)
{
  // Cleared first, so that an object used for a second stream doesn't carry over the earlier
  // verdict.
  FBrokenHeader = false;
  const QByteArray head = AStream.read(10);
  FExists = head.size() >= 3 && head.startsWith("ID3");
  if (!FExists)
    return;
  // The tag counts as existing here, but with size 0 and the broken mark ValidTag refuses it.
  if (head.size() < 10) {
    FTagSize = 0;
    FBrokenHeader = true;
    return;
  }
  FMajorVersion = quint8(head[3]);
  FMinorVersion = quint8(head[4]);
  const quint8 flags = quint8(head[5]);
  FUnsynchronisation = flags & 0x80;
  FExtendedHeader = flags & 0x40;
  FExperimental = flags & 0x20;
  FFooterPresent = flags & 0x1D;
  bool syncSafe = true;
  std::array<quint8, 4> bytes{};
  // Each sync-safe byte carries 7 bits, the highest byte first: 00 00 02 01 means 2 * 128 + 1 =
  // 257.
  for (int i = 0; i < 4; ++i) {
    bytes[size_t(i)] = quint8(head[6 + i]);
    syncSafe = syncSafe && bytes[size_t(i)] < 0x80;
  }
  // A size byte with its top bit set is no sync-safe number: such a size is 2^28 or more, which no tag has.
  const qint64 size = TQWJAudioFileHelper::CovertToSyncSafeInteger(bytes);
  if (!syncSafe || size > AStream.size()) {
    FTagSize = 0;
    FBrokenHeader = true;
  } else {
    FTagSize = size;
  }
}

// Writes at the current position without seeking. FTagSize starts at -1, so a load, Update or
// AdjustTagSize has to set a real size first.
void TInternalID3v2TagHeader::SaveToStream(QIODevice &AStream) const
{
  const char flags = char((FUnsynchronisation ? 0x80 : 0) | (FExtendedHeader ? 0x40 : 0) |
                          (FExperimental ? 0x20 : 0) | (FFooterPresent ? 0x10 : 0));
  const char head[6] = {'I', 'D', '3', char(FMajorVersion), char(FMinorVersion), flags};
  AStream.write(head, 6);
  TQWJAudioFileHelper::WriteSyncSafeInteger(AStream, quint32(FTagSize));
}

// FExists and FBrokenHeader stay as the last load left them.
void TInternalID3v2TagHeader::Update(qint64 ANewTagSize, TID3v2TagModes ATagModes)
{
  FTagSize = ANewTagSize;
  FMajorVersion = ATagModes.testFlag(tmSaveID3v24) ? 4 : 3;
  FMinorVersion = 0;
  FUnsynchronisation = FExtendedHeader = FExperimental = FFooterPresent = false;
}

bool TInternalID3v2TagHeader::ValidTag() const
{
  return FExists && FMajorVersion >= 2 && FMajorVersion <= 4 && FTagSize > 0 && !FBrokenHeader;
}

// With ten bytes to skip, a 2.3 field holds 10 and a 2.4 field 14. A 2.4 field of 0 gives -4, so
// the result can be negative.
qint64 TInternalID3v2ExtendedHeader::Decode(QIODevice &AStream, quint8 AMajorVersion)
{
  if (AMajorVersion == 4)
    return qint64(TQWJAudioFileHelper::GetID3v2SyncSafeSizeFromStream(AStream)) - 4;
  return TQWJAudioFileHelper::GetID3v2SizeFromStream(AStream);
}

void TID3v22FrameHeader::Invalidate()
{
  FExist = false;
  FKey.clear();
  FSize = -1;
}

void TID3v22FrameHeader::LoadFromStream(QIODevice &AStream)
{
  FExist = true;
  FKey = AStream.read(3);
  FSize = TQWJAudioFileHelper::GetID3v22SizeFromStream(AStream);
}

void TID3v2FrameHeader::Invalidate()
{
  FExist = false;
  FKey.clear();
  FSize = -1;
  TagAlterPreservation = FileAlterPreservation = ReadOnly = false;
  GroupingIdentity = Compression = Encryption = Unsynchronization = DataLengthIndicator = false;
}

void TID3v2FrameHeader::LoadFromStream(QIODevice &AStream, TID3v2TagModes ATagMode)
{
  const QByteArray header = AStream.read(10);
  LoadFromBytes(header, ATagMode);
}

void TID3v2FrameHeader::LoadFromBytes(QByteArrayView AHeader, TID3v2TagModes ATagMode)
{
  FExist = true;
  // Bounds check for short input: a missing size or flag byte becomes 0 instead of a read past the
  // view.
  const auto at = [&](qsizetype i) { return i < AHeader.size() ? quint8(AHeader[i]) : quint8(0); };
  FKey = AHeader.first(std::min<qsizetype>(4, AHeader.size())).toByteArray();
  const std::array<quint8, 4> size{at(4), at(5), at(6), at(7)};
  FFirstFourBytes = QByteArray(reinterpret_cast<const char *>(size.data()), 4);
  const bool v24 = ATagMode.testFlag(tmTrueID3v24);
  // The mode decides the number: 00 00 02 01 is 257 as a 2.4 size but 513 as a 2.3 size.
  FSize = v24 ? TQWJAudioFileHelper::CovertToSyncSafeInteger(size) : TQWJAudioFileHelper::GetSyncSafeSize(size);
  const quint8 status = at(8), format = at(9);
  if (v24) {
    // 2.4: %0abc0000 %0h00kmnp
    TagAlterPreservation = status & 0x40;
    FileAlterPreservation = status & 0x20;
    ReadOnly = status & 0x10;
    GroupingIdentity = format & 0x40;
    Compression = format & 0x08;
    Encryption = format & 0x04;
    Unsynchronization = format & 0x02;
    DataLengthIndicator = format & 0x01;
  } else {
    // 2.3: %abc00000 %ijk00000; no frame-level unsynchronisation or data-length field in 2.3.
    TagAlterPreservation = status & 0x80;
    FileAlterPreservation = status & 0x40;
    ReadOnly = status & 0x20;
    Compression = format & 0x80;
    Encryption = format & 0x40;
    GroupingIdentity = format & 0x20;
    // Set explicitly, because the same object may have held a 2.4 frame before.
    Unsynchronization = false;
    // A compressed 2.3 frame carries its decompressed size in 4 bytes before the data.
    DataLengthIndicator = false;
  }
}

} // namespace tavrin
