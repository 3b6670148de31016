/*
 * Finds the tags around an audio stream, checks cached tags and writes new ones around the
 * unchanged audio. ReadTagRegions records the bounds, the bytes and the identity of the file, and
 * LayTagRegions turns these into two edits, one in front of the audio and one behind.
 * FitID3v2Padding supplies a front tag of the old length, so that the audio need not move. A tag
 * whose marker is found but whose size does not fit raises an exception before anything is
 * written. A TWritableForSave has to live until the write is over, as its destructor brings the
 * old mode back.
 */
#include "tags/mpeg/TagRegions.h"

#include "tags/QWJAudioFileHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace tavrin {

namespace {

// Bytes asked for on top of the new file's size.
constexpr qint64 DiscSpaceMargin = 10485760;

[[noreturn]] void RefuseRegions(const QString &AWhat, const QString &APath)
{
  throw EQWJAudioFile(QStringLiteral("%1 (%2); the file is not written").arg(AWhat, APath));
}

QByteArray ReadAt(QFile &AFile, qint64 AOffset, qint64 ALength)
{
  // No length means no read, so a file without a leading tag simply gets an empty region.
  if (ALength <= 0)
    return {};
  QByteArray bytes;
  if (AFile.seek(AOffset))
    bytes = AFile.read(ALength);
  // A failed seek leaves bytes empty, so this one test catches it as well as a short read.
  if (bytes.size() != ALength)
    throw EFileOpenError(QStringLiteral("Cannot read file \"%1\": %2").arg(AFile.fileName(), AFile.errorString()));
  return bytes;
}

bool IsSyncSafe(const QByteArray &ABytes, qsizetype AAt)
{
  // The caller makes sure that four bytes are there from AAt on.
  return std::all_of(ABytes.begin() + AAt, ABytes.begin() + AAt + 4, [](char c) { return (quint8(c) & 0x80) == 0; });
}

quint32 SyncSafe(const QByteArray &ABytes, qsizetype AAt)
{
  // Seven bits a byte, high byte first: 00 00 02 01 is 2 * 128 + 1 = 257.
  quint32 value = 0;
  for (qsizetype i = 0; i < 4; ++i)
    value = (value << 7) | (quint8(ABytes[AAt + i]) & 0x7F);
  return value;
}

void PutSyncSafe(QByteArray &ABytes, qsizetype AAt, quint32 AValue)
{
  // Fills from the low byte up. Four bytes hold 28 bits and higher ones are lost, so AValue must
  // be below 2^28.
  for (qsizetype i = 3; i >= 0; --i) {
    ABytes[AAt + i] = char(AValue & 0x7F);
    AValue >>= 7;
  }
}

// The whole length of an ID3v2 tag from its 10-byte header; -1 when the bytes are no ID3v2 header.
qint64 ID3v2Length(const QByteArray &AHeader)
{
  // The length test stands first because the others index into the header.
  if (AHeader.size() < 10 || !AHeader.startsWith("ID3") || quint8(AHeader[3]) < 2 || quint8(AHeader[3]) > 4 ||
      quint8(AHeader[4]) == 0xFF || !IsSyncSafe(AHeader, 6))
    return -1;
  // Only version 2.4 has a footer. The stored size leaves out header and footer: 257 means 267
  // bytes in all, or 277 with a footer.
  const bool footer = quint8(AHeader[3]) == 4 && (quint8(AHeader[5]) & 0x10);
  return qint64(SyncSafe(AHeader, 6)) + 10 + (footer ? 10 : 0);
}

// The Lyrics3v2 size digits; -1 when they are not six decimal digits.
qint64 Lyrics3Size(const QByteArray &ADigits)
{
  if (ADigits.size() != 6 || !std::all_of(ADigits.begin(), ADigits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return ADigits.toLongLong();
}

// The APEv2 tag's whole length from its footer (with the header when flagged); -1 when the size is too small.
qint64 APEv2Length(const QByteArray &AFooter)
{
  // AFooter must hold all 32 bytes. The stored size counts items and footer but not the header, so
  // 232 with the header flag set is a tag of 264 bytes. Below 32 not even the footer would fit.
  const qint64 size = qFromLittleEndian<quint32>(AFooter.constData() + 12);
  const bool header = qFromLittleEndian<quint32>(AFooter.constData() + 20) & 0x80000000u;
  return size < 32 ? -1 : size + (header ? 32 : 0);
}

bool APEv2HeaderFlagged(const QByteArray &AFooter)
{
  return qFromLittleEndian<quint32>(AFooter.constData() + 20) & 0x80000000u;
}

std::optional<QByteArray> ReadCache(const QString &APath)
{
  // A missing cache gives nullopt, while an existing file of no bytes gives an empty array; the
  // callers tell the two apart.
  if (APath.isEmpty() || !QFileInfo::exists(APath))
    return std::nullopt;
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open tag cache \"%1\": %2").arg(APath, file.errorString()));
  const QByteArray bytes = file.readAll();
  if (bytes.size() != file.size())
    throw EFileOpenError(QStringLiteral("Cannot read tag cache \"%1\": %2").arg(APath, file.errorString()));
  return bytes;
}

} // namespace

TTagRegions ReadTagRegions(const QString &APath)
{
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(APath, file.errorString()));
  TTagRegions regions;
  regions.FileSize = file.size();
  // Taken from the handle the tags are read through, so identity and bytes belong to the same
  // file.
  regions.Identity = FileIdentityOf(file.handle());
  // Tags that follow each other at the start are one region: some programs put theirs in front of the one
  // there, and a save that replaced only the first would leave the next to answer.
  for (qint64 leading = 0; regions.FileSize - regions.ID3v2End >= 10; regions.ID3v2End += leading) {
    // Two tags of 267 and 1034 bytes move ID3v2End from 0 to 267 and then to 1301. The break below
    // skips the loop's addition, so the -1 is never added.
    leading = ID3v2Length(ReadAt(file, regions.ID3v2End, 10));
    if (leading < 0)
      break;
    if (leading > regions.FileSize - regions.ID3v2End)
      RefuseRegions(QStringLiteral("The ID3v2 tag claims more bytes than the file holds"), APath);
  }
  regions.ID3v2 = ReadAt(file, 0, regions.ID3v2End);

  // From the end: ID3v1, then Lyrics3v2 before it, then APEv2 before that, none reaching into the ID3v2 tag.
  qint64 end = regions.FileSize;
  if (end - 128 >= regions.ID3v2End && ReadAt(file, end - 128, 3) == "TAG") {
    regions.ID3v1 = ReadAt(file, end - 128, 128);
    // Each tag found moves end down to its start, which is where the next one must finish; the
    // order of these three blocks therefore matters.
    end -= 128;
  }
  if (end - 15 >= regions.ID3v2End) {
    const QByteArray trailer = ReadAt(file, end - 15, 15);
    if (trailer.endsWith("LYRICS200")) {
      // Bad digits give -1, which fails the test for 11 bytes below before the start is read.
      const qint64 size = Lyrics3Size(trailer.left(6));
      const qint64 start = end - 15 - size;
      if (size < 11 || start < regions.ID3v2End || ReadAt(file, start, 11) != "LYRICSBEGIN")
        RefuseRegions(QStringLiteral("The Lyrics3v2 tag's size does not match its start"), APath);
      regions.Lyrics3 = ReadAt(file, start, end - start);
      end = start;
    }
  }
  if (end - 32 >= regions.ID3v2End) {
    const QByteArray footer = ReadAt(file, end - 32, 32);
    if (footer.startsWith("APETAGEX")) {
      const qint64 length = APEv2Length(footer);
      const qint64 start = end - length;
      // A length of -1 is refused first, so the start worked out from it is not used for reading.
      if (length < 0 || start < regions.ID3v2End ||
          (APEv2HeaderFlagged(footer) && ReadAt(file, start, 8) != "APETAGEX"))
        RefuseRegions(QStringLiteral("The APEv2 tag's size does not match its start"), APath);
      regions.APEv2 = ReadAt(file, start, length);
      end = start;
    }
  }
  // Without trailing tags this is the file's size and Tail() is empty.
  regions.AudioEnd = end;
  return regions;
}

std::optional<QByteArray> ReadID3v2Cache(const QString &APath)
{
  std::optional<QByteArray> tag = ReadCache(APath);
  // The lengths must be equal, so a cache with a second tag or stray bytes behind the first is
  // refused, and so is an empty one, whose length comes back as -1.
  if (tag && ID3v2Length(*tag) != tag->size())
    RefuseRegions(QStringLiteral("The ID3v2 cache is not one whole tag"), APath);
  return tag;
}

std::optional<QByteArray> ReadID3v1Cache(const QString &APath)
{
  std::optional<QByteArray> tag = ReadCache(APath);
  if (!tag || tag->isEmpty())
    return std::nullopt;
  if (tag->size() < 128 || !tag->startsWith("TAG"))
    RefuseRegions(QStringLiteral("The ID3v1 cache is not one whole tag"), APath);
  return tag->left(128);
}

std::optional<QByteArray> ReadLyrics3Cache(const QString &APath)
{
  std::optional<QByteArray> tag = ReadCache(APath);
  if (!tag || tag->isEmpty())
    return std::nullopt;
  // 26 is the start marker's 11 bytes plus the 15 of the trailer. Bad digits give -1 + 15 = 14,
  // which can't equal a size of 26 or more. An empty cache counted as none above.
  if (tag->size() < 26 || !tag->endsWith("LYRICS200") || !tag->startsWith("LYRICSBEGIN") ||
      Lyrics3Size(tag->mid(tag->size() - 15, 6)) + 15 != tag->size())
    RefuseRegions(QStringLiteral("The Lyrics3 cache is not one whole tag"), APath);
  return tag;
}

std::optional<QByteArray> ReadAPEv2Cache(const QString &APath)
{
  std::optional<QByteArray> tag = ReadCache(APath);
  if (!tag)
    return tag;
  const QByteArray footer = tag->right(32);
  // right(32) returns fewer bytes for a short cache, so the size test has to come before
  // APEv2Length reads the footer.
  if (tag->size() < 32 || !footer.startsWith("APETAGEX") || APEv2Length(footer) != tag->size() ||
      (APEv2HeaderFlagged(footer) && !tag->startsWith("APETAGEX")))
    RefuseRegions(QStringLiteral("The APEv2 cache is not one whole tag"), APath);
  return tag;
}

bool IsEmptyID3v1Tag(const QByteArray &ATag)
{
  // The first three bytes are not compared; the size test protects the index behind it.
  return ATag.size() == 128 && quint8(ATag[127]) == 255 &&
         std::all_of(ATag.begin() + 3, ATag.begin() + 127, [](char c) { return c == 0; });
}

std::optional<QByteArray> FitID3v2Padding(const QByteArray &ATag, qint64 ASize)
{
  if (ATag.size() == ASize)
    return ATag;
  // The size field holds 28 bits and leaves out the 10-byte header, which limits what ASize can
  // be.
  if (ASize < 10 || ASize - 10 >= (qint64(1) << 28) || ID3v2Length(ATag) != ATag.size())
    return std::nullopt;
  const int version = quint8(ATag[3]);
  const quint8 flags = quint8(ATag[5]);
  // A footer forbids padding; unsynchronised 2.2/2.3 tags and 2.2 compression hide where the frames end.
  if ((version == 4 && (flags & 0x10)) || (version < 4 && (flags & 0x80)) || (version == 2 && (flags & 0x40)))
    return std::nullopt;
  const qint64 end = ATag.size();
  qint64 pos = 10;
  // The extended header's size leaves out its own four bytes in 2.3 but counts them in 2.4: a
  // stored 6 puts the first frame at 20 in 2.3 and at 16 in 2.4.
  if (version > 2 && (flags & 0x40)) {
    if (end < 14)
      return std::nullopt;
    if (version == 3)
      pos += 4 + qint64(qFromBigEndian<quint32>(ATag.constData() + 10));
    else if (IsSyncSafe(ATag, 10))
      pos += qint64(SyncSafe(ATag, 10));
    else
      return std::nullopt;
  }
  const qint64 headerSize = version == 2 ? 6 : 10;
  // A zero byte where a frame id would start marks the beginning of the padding.
  while (pos < end && ATag[pos] != 0) {
    if (pos + headerSize > end)
      return std::nullopt;
    const qint64 idLength = version == 2 ? 3 : 4;
    for (qint64 i = 0; i < idLength; ++i) {
      const char c = ATag[pos + i];
      // Any other character means the walk is not on a frame, and its size can't be used to go on.
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
        return std::nullopt;
    }
    qint64 size;
    // Frame sizes are three plain bytes in 2.2, four plain bytes in 2.3 and syncsafe in 2.4. The
    // bytes 00 00 02 01 mean 513 in 2.3 but 257 in 2.4.
    if (version == 2)
      size = (qint64(quint8(ATag[pos + 3])) << 16) | (quint8(ATag[pos + 4]) << 8) | quint8(ATag[pos + 5]);
    else if (version == 3)
      size = qFromBigEndian<quint32>(ATag.constData() + pos + 4);
    else if (IsSyncSafe(ATag, pos + 4))
      size = SyncSafe(ATag, pos + 4);
    else
      return std::nullopt;
    pos += headerSize + size;
    if (pos > end)
      return std::nullopt;
  }
  // What follows the frames must be padding, or it would be cut.
  if (pos > ASize || std::any_of(ATag.begin() + pos, ATag.end(), [](char c) { return c != 0; }))
    return std::nullopt;
  // With frames ending at 500 and ASize 2048, 1548 zeros follow and the size field becomes 2038,
  // stored as 00 00 0F 76.
  QByteArray fitted = ATag.left(pos);
  fitted.append(QByteArray(ASize - pos, '\0'));
  PutSyncSafe(fitted, 6, quint32(ASize - 10));
  return fitted;
}

TFileEditWay LayTagRegions(const QString &APath, const TTagRegions &ARegions, const QByteArray &ALead,
                           const std::optional<QByteArray> &AFittedLead, const QByteArray &ATail, bool AModifyTime)
{
  const QByteArray &oldLead = ARegions.ID3v2;
  const QByteArray oldTail = ARegions.Tail();
  // AFittedLead must be exactly ID3v2End bytes long; equal bytes mean the front need not change.
  const bool leadSame = AFittedLead && *AFittedLead == oldLead;
  const bool tailSame = ATail == oldTail;
  TFileEditOptions options;
  options.KeepTimeStamp = !AModifyTime;
  options.Expected = ARegions.Identity;
  std::vector<TFileEdit> edits;
  // In place needs a front that fits, a tail of the old length and at least one of the two
  // unchanged.
  if (AFittedLead && ATail.size() == oldTail.size() && (leadSame || tailSame)) {
    edits = {{0, ARegions.ID3v2End, *AFittedLead}, {ARegions.AudioEnd, oldTail.size(), ATail}};
  } else {
    // A rewrite moves the audio anyway, so the tag goes in with its own padding instead of the
    // fitted one, unless the front is unchanged.
    const QByteArray lead = leadSame ? oldLead : ALead;
    edits = {{0, ARegions.ID3v2End, lead}, {ARegions.AudioEnd, oldTail.size(), ATail}};
    // Both regions changing go into one new file rather than two in-place writes.
    options.ForceRewrite = true;
    // A 5000-byte file whose front grows from 1000 to 2000 bytes and whose tail grows from 128 to
    // 328 needs 6200. The question comes before the edits, so a refusal leaves the file as it was.
    const qint64 newSize = ARegions.FileSize + lead.size() - ARegions.ID3v2End + ATail.size() - oldTail.size();
    TQWJAudioFileHelper::RequireDiscSpace(APath, newSize + DiscSpaceMargin);
  }
  return ApplyFileEdits(APath, edits, options);
}

TWritableForSave::TWritableForSave(const QString &APath, bool AOverrideReadOnly) : FPath(APath)
{
  // Read-only is the owner's write permission missing, whoever runs the program.
  if (QFile::permissions(APath) & QFile::WriteOwner)
    return;
  // A constructor that throws gets no destructor call, so nothing is restored for a file that was
  // refused.
  if (!AOverrideReadOnly)
    throw EFileOpenError(QStringLiteral("Couldn't save file: %1 is read-only").arg(APath));
  bool hidden = false;
  if (!TQWJAudioFileHelper::RemoveReadOnlyAttribute(APath, FChanged, hidden))
    throw EFileOpenError(QStringLiteral("Couldn't save file: %1 is write protected").arg(APath));
}

TWritableForSave::~TWritableForSave()
{
  // A file that was writable from the start never sets FChanged and keeps its mode.
  if (FChanged)
    TQWJAudioFileHelper::RestoreReadOnlyAttribute(FPath, false);
}

} // namespace tavrin
