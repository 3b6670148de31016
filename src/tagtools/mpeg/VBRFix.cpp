/*
 * Rebuilds the VBR header in front of an MPEG file's audio from the frame positions that a full
 * check of the file delivers. A complete Xing frame directly before the audio is patched where it
 * stands; otherwise a new frame is built and replaces the old tag or is inserted. The work is
 * first collected as a list of edits against the unchanged file, and the file is written only at
 * the very end by ApplyFileEdits. All offsets in the edits therefore refer to the old file, while
 * those in the table of contents count from the start of the Xing frame.
 */
#include "tagtools/mpeg/VBRFix.h"

#include "platform/fileio/FileEdit.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tagtools/mpeg/MPEGCheckerObject.h"
#include "viewkit/selection/SelectionManager.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// Stores the highest byte first, so 0x0F becomes 00 00 00 0F. The caller sees to it that four
// bytes are there from At on.
void VBRFixPutBE(QByteArray &A, qint64 At, quint32 AValue)
{
  for (int i = 0; i < 4; ++i)
    A[At + i] = char((AValue >> (24 - 8 * i)) & 0xFF);
}

// CRC-16 as the LAME tag keeps it (polynomial 0x8005 reflected, start 0).
quint16 VBRFixLameCrc(const char *AData, qint64 ACount)
{
  quint16 crc = 0;
  for (qint64 i = 0; i < ACount; ++i) {
    crc ^= quint8(AData[i]);
    for (int b = 0; b < 8; ++b)
      crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
  }
  return crc;
}

QByteArray VBRFixReadAt(const QString &AFilename, qint64 AAt, qint64 ACount)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(AAt))
    throw EFileOpenError(QStringLiteral("Cannot read %1: %2").arg(AFilename, file.errorString()));
  const QByteArray bytes = file.read(ACount);
  // A short read counts as a failure, so callers can index the result up to ACount without another
  // check.
  if (bytes.size() != ACount)
    throw EFileReplaceError(QStringLiteral("Error reading MPEG data. To few bytes read."));
  return bytes;
}

} // namespace

bool MPEGRepairAllowed(const QString &AFilename)
{
  return ToolFilesFreeOfJobs({AFilename});
}

QString TVBRFix::BackupName(const QString &AFilename)
{
  const QFileInfo info(AFilename);
  return info.absolutePath() + QStringLiteral("/(backup)") + info.fileName();
}

bool TVBRFix::CreateBackupCopy(const QString &AFilename)
{
  const QString backup = BackupName(AFilename);
  // The link test catches a link whose target is gone, for which exists() answers false although
  // the name is taken.
  if (QFileInfo::exists(backup) || QFileInfo(backup).isSymLink())
    return false;
  return QFile::copy(AFilename, backup);
}

std::array<quint8, 100> TVBRFix::BuildToc(const std::vector<qint64> &APositions, qint64 ABytes)
{
  std::array<quint8, 100> toc{};
  if (APositions.empty() || ABytes <= 0)
    return toc;
  const qint64 n = qint64(APositions.size());
  for (int i = 0; i < 100; ++i) {
    // With 250 frames entry 50 takes frame 125. With fewer than 100 frames neighbours share one:
    // for 40 frames, entries 0 to 2 all take frame 0.
    const qint64 at = APositions[size_t(std::min<qint64>(n - 1, i * n / 100))];
    // Byte 500000 of 1000000 gives 128. The upper limit matters for a position at the very end,
    // which would give 256 and wrap to 0 in a byte.
    toc[size_t(i)] = quint8(std::clamp<qint64>(at * 256 / ABytes, 0, 255));
  }
  return toc;
}

QByteArray TVBRFix::BuildXingFrame(const quint8 *AHeader, quint32 AFrames, quint32 ABytes,
                                   const std::array<quint8, 100> &AToc, quint32 AQuality)
{
  const bool mpeg1 = (AHeader[1] >> 3) & 1;
  const bool mono = (AHeader[3] >> 6) == 3;
  const int s = ExpectedXingOffset(mpeg1, mono);
  // The 4 is the frame header and s the gap before the tag. The 120 are the name, flags, frame
  // count and byte count at 4 bytes each, 100 bytes of table and 4 of quality.
  const qint64 needed = 4 + s + 120;
  // The lowest bit of the second byte set means no CRC follows the header, which keeps the tag at
  // its expected offset.
  quint8 h[4] = {0xFF, quint8((AHeader[1] & 0xFE) | 1), 0, AHeader[3]};
  const quint8 rateBits = AHeader[2] & 0x0C;
  qint64 length = 0;
  // Bitrate indexes 0 (free format) and 15 (invalid) are left out. If s is 32, 156 bytes are
  // needed: in MPEG-1 Layer III at 44.1 kHz, 32 and 40 kbit/s give 104 and 130 bytes, and 48
  // kbit/s is the first to fit with 156.
  for (quint8 index = 1; index <= 14 && length < needed; ++index) {
    h[2] = quint8((index << 4) | rateBits);
    length = TQWJAudioFileMPEGFile::FrameLength(TQWJAudioFileMPEGFile::DecodeHeader(h));
  }
  if (length < needed)
    throw EFileReplaceError(QStringLiteral("No MPEG frame of this stream holds a VBR header"));
  QByteArray frame(length, '\0');
  std::memcpy(frame.data(), h, 4);
  qint64 at = 4 + s;
  std::memcpy(frame.data() + at, "Xing", 4);
  // The four low flag bits announce frames, bytes, table and quality, which follow in just this
  // order.
  VBRFixPutBE(frame, at + 4, 0x0F);
  VBRFixPutBE(frame, at + 8, AFrames);
  VBRFixPutBE(frame, at + 12, ABytes);
  std::memcpy(frame.data() + at + 16, AToc.data(), 100);
  VBRFixPutBE(frame, at + 116, AQuality);
  return frame;
}

TVBRFixError TVBRFix::FixVBRTag(const QString &AFilename, bool ACreateBackup, bool ACheckJobs)
{
  return TVBRFix(AFilename, ACreateBackup).Run(false, ACheckJobs);
}

TVBRFixError TVBRFix::FixBrokenXingHeader(const QString &AFilename, bool ACreateBackup, bool ACheckJobs)
{
  return TVBRFix(AFilename, ACreateBackup).Run(true, ACheckJobs);
}

// ABrokenHeader forces a new frame and ignores the old tag's quality, even if that tag looks
// complete. The job check comes before any reading, so a refused file is not even analysed.
TVBRFixError TVBRFix::Run(bool ABrokenHeader, bool ACheckJobs)
{
  if (ACheckJobs && !MPEGRepairAllowed(FFilename))
    return vfeError;
  TMPEGCheckerObject checker;
  checker.SetKeepFramePositions(true);
  checker.CheckMPEG(FFilename, nullptr, false);
  const std::vector<qint64> &frames = checker.FramePositions();
  if (frames.empty())
    throw EFileReplaceError(QStringLiteral("No MPEG audio frames in %1").arg(FFilename));
  QFile probe(FFilename);
  std::optional<TFileIdentity> identity;
  // The identity goes to ApplyFileEdits as the file these edits were worked out for. It stays
  // unset if the file cannot be opened here.
  if (probe.open(QIODevice::ReadOnly))
    identity = FileIdentityOf(probe.handle());
  probe.close();

  const TMPEGFrame &first = checker.FirstFrame();
  const bool tagFrame = first.FIsXing || first.FIsVBRI;
  const qint64 audioStart = frames.front();
  // The audio runs to the end of its last frame; what follows (a cut frame, trailing tags) is kept as it is.
  qint64 audioEnd =
      frames.back() + qint64(TQWJAudioFileMPEGFile::FrameLength(TQWJAudioFileMPEGFile::DecodeHeader(
                          reinterpret_cast<const quint8 *>(VBRFixReadAt(FFilename, frames.back(), 4).constData()))));
  // The last header may promise more bytes than the MPEG data has, so the end is held at the limit
  // the checker found.
  audioEnd = std::min(audioEnd, checker.MPEGEnd());
  const quint32 count = quint32(frames.size());
  quint32 quality = 48;
  if (!ABrokenHeader && first.FIsXing && first.FXINGFlags.Quality)
    quality = first.FXingQuality;

  TFileEditOptions options;
  options.Expected = identity;
  std::vector<TFileEdit> edits;
  // Patching needs the frame count, byte count and table all present, since they are written at
  // fixed distances from each other. The frame must also end exactly where the audio starts, or
  // the table would be counted wrongly.
  const bool inPlace = !ABrokenHeader && first.FIsXing && !first.FErrorInXingHeader && first.FXINGFlags.Frames &&
                       first.FXINGFlags.Bytes && first.FXINGFlags.TOC && qint64(first.FFrameLength) > 0 &&
                       first.FOffset + qint64(first.FFrameLength) == audioStart;
  if (inPlace) {
    // The Xing frame stays with its LAME tag (whose encoder delay and padding decoders trim by); only its
    // counts and table change, and the tag's checksum with them.
    const qint64 start = first.FOffset;
    const qint64 length = qint64(first.FFrameLength);
    QByteArray frame = VBRFixReadAt(FFilename, start, length);
    const qint64 bytes = audioEnd - start;
    std::vector<qint64> relative;
    relative.reserve(frames.size());
    for (const qint64 p : frames)
      relative.push_back(p - start);
    const std::array<quint8, 100> toc = BuildToc(relative, bytes);
    // Skips the header, the gap, and the 8 bytes of name and flags. With a gap of 32 the frame
    // count lies at 44, the byte count at 48 and the table at 52.
    const qint64 fields = 4 + first.FExpectedXingOffset + 8;
    VBRFixPutBE(frame, fields, count);
    VBRFixPutBE(frame, fields + 4, quint32(bytes));
    std::memcpy(frame.data() + fields + 8, toc.data(), 100);
    if (first.FIsLAME) {
      // The checksum covers the frame from its first byte up to the checksum itself, so it is
      // worked out after the fields above have changed. A frame too short for it keeps its bytes.
      const qint64 lame = first.FXingEndPos - start;
      if (lame + 36 <= length) {
        const quint16 crc = VBRFixLameCrc(frame.constData(), lame + 34);
        frame[lame + 34] = char(crc >> 8);
        frame[lame + 35] = char(crc & 0xFF);
      }
    }
    edits.push_back({start, length, frame});
  } else {
    const QByteArray header = VBRFixReadAt(FFilename, audioStart, 4);
    // Decoders take the VBR header from the first frame they meet where the audio starts: the new frame goes in
    // front of any bytes between the ID3v2 tag and the first frame, which stay behind it.
    const qint64 oldEnd = tagFrame ? first.FOffset : audioStart;
    // Taking the smaller value keeps the distance below from turning negative.
    const qint64 head = std::min(checker.MPEGStart(), oldEnd);
    const qint64 between = oldEnd - head;
    // Measure the new frame first: its length is part of the byte count and of the table.
    const QByteArray probeFrame = BuildXingFrame(reinterpret_cast<const quint8 *>(header.constData()), 0, 0, {}, 0);
    const qint64 newLength = probeFrame.size();
    const qint64 bytes = newLength + between + (audioEnd - audioStart);
    std::vector<qint64> relative;
    relative.reserve(frames.size());
    // With a new frame of 156 bytes and 10 bytes in between, the first audio frame gets position
    // 166.
    for (const qint64 p : frames)
      relative.push_back(newLength + between + p - audioStart);
    const QByteArray frame = BuildXingFrame(reinterpret_cast<const quint8 *>(header.constData()), count, quint32(bytes),
                                            BuildToc(relative, bytes), quality);
    // One edit serves both cases: it replaces an old tag frame, or removes nothing and inserts
    // when there is none.
    if (between == 0) {
      edits.push_back({oldEnd, audioStart - oldEnd, frame});
    } else {
      // The new frame goes in at the front and the old tag is cut out separately, so the bytes
      // between them survive.
      edits.push_back({head, 0, frame});
      if (tagFrame)
        edits.push_back({first.FOffset, audioStart - first.FOffset, {}});
    }
  }
  // Made only after the edits are complete, so a file given up earlier leaves no backup behind.
  if (FCreateBackup)
    CreateBackupCopy(FFilename);
  options.ForceRewrite = !inPlace;
  ApplyFileEdits(FFilename, edits, options);
  return vfeOK;
}

} // namespace tavrin
