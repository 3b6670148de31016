/*
 * Reads the structure of MPEG audio from a device: a buffered stream, free functions that decode
 * one frame and its Xing, VBRI and LAME tags, and a class that finds the first frame and derives
 * bitrate, duration and encoder from it. The frame functions share the stream's position:
 * DecodeFrame stops right behind the four header bytes, ReadVBRITag and ReadXingTag start there,
 * and ReadLAMETag goes on where a found Xing tag ended. In TMPEGInfoClass, Decode2 comes first and
 * fills the frame and VBR data the getters work on.
 */
#include "tagtools/mpeg/MPEGAnalyserHelperClass.h"

#include <QIODevice>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

constexpr qint64 kMpegFrameBlock = 3458;  // twice the longest MPEG 1 frame
constexpr qint64 kMpegFrameSearch = 1730; // header positions searched in one block
constexpr qint64 kMpegZeroBlock = 16384;
constexpr qint64 kMpegStreamBuffer = 65536;

// Indexed by the raw two-bit header fields, so the order is that of the codes, reserved ones
// included: version 3 is MPEG 1, layer 1 is Layer III. The mode table has a fifth entry for the 4
// that Reset sets.
const char *const kMpegVersionNames[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char *const kMpegLayerNames[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const char *const kMpegModeNames[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const char *const kMpegEmphasisNames[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
// Samples per frame by [version][layer].
quint32 MpegSamplesPerFrame(quint8 AVersion, quint8 ALayer)
{
  // A reserved version or layer gives 0, on which DecodeFrame marks the frame invalid.
  if (AVersion == verMPEG_Reserved || ALayer == layReserved)
    return 0;
  if (ALayer == layLayer1)
    return 384;
  if (ALayer == layLayer2 || AVersion == verMPEG_1)
    return 1152;
  return 576;
}

// Bytes per kbit/s and Hz of a frame: samples per frame / 8.
int MpegCoefficient(const TMPEGFrameData &F)
{
  // For 1152 samples this is 144, and 144 * 128000 / 44100 gives the 417 bytes of an unpadded 128
  // kbit/s frame at 44.1 kHz.
  return int(MpegSamplesPerFrame(F.VersionID, F.LayerID) / 8);
}

int MpegPadding(const TMPEGFrameData &F)
{
  return F.PaddingBit ? (F.LayerID == layLayer1 ? 4 : 1) : 0;
}

quint32 MpegBE(const QByteArray &A, qint64 At, int ABytes)
{
  // A field that reaches over the end gives 0, so SearchFrame can ask for tag fields near the end
  // of its block without checks of its own.
  if (At < 0 || At + ABytes > A.size())
    return 0;
  quint32 v = 0;
  for (int i = 0; i < ABytes; ++i)
    v = (v << 8) | quint8(A[At + i]);
  return v;
}

// ABytes may be 4 at most, the size of b. Bytes missing at the end of the stream count as 0: a
// lone 01 read as two bytes gives 0x0100.
quint32 MpegReadBE(TMPEGStream &S, int ABytes)
{
  quint8 b[4] = {0, 0, 0, 0};
  S.Read(b, ABytes);
  quint32 v = 0;
  for (int i = 0; i < ABytes; ++i)
    v = (v << 8) | b[i];
  return v;
}

quint8 MpegReadByte(TMPEGStream &S)
{
  quint8 b = 0;
  S.Read(&b, 1);
  return b;
}

QByteArray MpegReadId(TMPEGStream &S)
{
  // Shorter than four bytes at the end of the stream, so a comparison with an id simply fails
  // there.
  return S.Read(4);
}

} // namespace

// ---- stream ----

namespace {

// The buffer of the last stream of this thread, for the next: checking a folder of files otherwise grew and
// trimmed the heap once per file.
QByteArray &MpegSpareBuffer(int AIndex)
{
  // One pair for each thread, so streams on different threads need no lock.
  thread_local QByteArray spare[2];
  return spare[AIndex];
}

} // namespace

TMPEGStream::TMPEGStream(QIODevice &ADevice) : FDevice(ADevice), FSize(ADevice.size()), FPos(ADevice.pos())
{
  // Takes the buffers out and leaves the spares empty, so a second stream open on the same thread
  // gets its own memory instead of sharing.
  FBuffer.swap(MpegSpareBuffer(0));
  FOtherBuffer.swap(MpegSpareBuffer(1));
}

TMPEGStream::~TMPEGStream()
{
  // Handed back only when larger than the spare, so with two streams alive at once an unused,
  // empty buffer does not push out an allocated one.
  if (MpegSpareBuffer(0).size() < FBuffer.size())
    MpegSpareBuffer(0).swap(FBuffer);
  if (MpegSpareBuffer(1).size() < FOtherBuffer.size())
    MpegSpareBuffer(1).swap(FOtherBuffer);
}

bool TMPEGStream::Fill(qint64 AAt)
{
  // The window used last stays; the other one is read anew at AAt and becomes the current one.
  std::swap(FBuffer, FOtherBuffer);
  std::swap(FBufferStart, FOtherStart);
  std::swap(FBufferFill, FOtherFill);
  // One buffer for the stream's life: a fresh one per read made the walk spend its time in the allocator.
  if (FBuffer.size() != kMpegStreamBuffer)
    FBuffer.resize(kMpegStreamBuffer);
  // Emptied before the seek: after a failure the window covers nothing, and Read cannot serve old
  // bytes under the new start.
  FBufferFill = 0;
  FBufferStart = AAt;
  if (!FDevice.seek(AAt))
    return false;
  const qint64 got = FDevice.read(FBuffer.data(), kMpegStreamBuffer);
  FBufferFill = got > 0 ? got : 0;
  return FBufferFill > 0;
}

qint64 TMPEGStream::Read(void *AData, qint64 ACount)
{
  auto *out = static_cast<char *>(AData);
  qint64 done = 0;
  // FPos is the stream's own position; the device is moved only in Fill. Each round copies from
  // one window, so a read across a window's end is pieced together. A device that fails ends the
  // loop early, and the return value tells how much came.
  while (done < ACount && FPos < FSize) {
    if (FPos < FBufferStart || FPos >= FBufferStart + FBufferFill) {
      // A caller that jumps between two places finds the other window still filled and gets it
      // without a device access.
      if (FPos >= FOtherStart && FPos < FOtherStart + FOtherFill) {
        std::swap(FBuffer, FOtherBuffer);
        std::swap(FBufferStart, FOtherStart);
        std::swap(FBufferFill, FOtherFill);
      } else if (!Fill(FPos)) {
        break;
      }
    }
    const qint64 inBuffer = FBufferStart + FBufferFill - FPos;
    const qint64 n = std::min(ACount - done, inBuffer);
    std::memcpy(out + done, FBuffer.constData() + (FPos - FBufferStart), size_t(n));
    done += n;
    FPos += n;
  }
  return done;
}

QByteArray TMPEGStream::Read(qint64 ACount)
{
  // A negative count or a position behind the end gives an empty array. The resize cuts off the
  // uninitialised rest when less was read than asked for.
  QByteArray out(std::max<qint64>(0, std::min(ACount, FSize - FPos)), Qt::Uninitialized);
  out.resize(Read(out.data(), out.size()));
  return out;
}

// ---- frame routines ----

int ExpectedXingOffset(bool AMPEG1, bool AMono)
{
  // The length of the Layer III side information, counted from behind the four header bytes.
  // SearchFrame counts from the start of the frame and so uses 36 where this gives 32.
  if (AMPEG1)
    return AMono ? 17 : 32;
  return AMono ? 9 : 17;
}

QString LameGainText(quint8 AValue, const QLocale &ALocale)
{
  // Bit 7 is the sign and the other bits count steps of 1.5 dB: 0x84 gives "-6 dB". 0x80 would be
  // minus zero and is written without the sign.
  const double g = (AValue & 0x7F) * 1.5;
  const QString number = ALocale.toString(g, 'g', 6);
  if ((AValue & 0x80) && AValue != 0x80)
    return QStringLiteral("-%1 dB").arg(number);
  return QStringLiteral("%1 dB").arg(number);
}

void DecodeFrame(TMPEGFrame &F, TMPEGStream &S)
{
  F.FIsXing = false;
  F.FOffset = S.Position();
  quint8 b[4] = {0, 0, 0, 0};
  const qint64 got = S.Read(b, 4);
  F.FIsBlank = got == 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0;
  // A header whose length cannot be known (reserved version or layer, free or bad bitrate, reserved rate) is
  // not a frame: counting it would let any 0xFFF in a damaged stretch pass for audio.
  F.FIsValid = got == 4 && TQWJAudioFileMPEGFile::IsFrameHeader(b);
  // The fields below keep their earlier values for an invalid frame, so FIsValid must be asked
  // before they are used.
  if (!F.FIsValid)
    return;
  const TMPEGFrameData d = TQWJAudioFileMPEGFile::DecodeHeader(b);
  F.FMPEGVersion = TMPEGVersion(d.VersionID);
  F.FMPEGLayer = TMPEGLayer(d.LayerID);
  F.FCRCProtected = d.ProtectionBit;
  F.FBitrate = TQWJAudioFileMPEGFile::FrameBitRate(d);
  F.FSampleRate = TQWJAudioFileMPEGFile::FrameSampleRate(d);
  F.FPadding = d.PaddingBit;
  F.FPrivate = d.PrivateBit;
  F.FStereo = d.ModeID == 1;
  F.FJointStereo = d.ModeExtensionID == 1;
  F.FCopyright = d.CopyrightBit;
  F.FOriginal = d.OriginalBit;
  F.FEmphasis = d.EmphasisID;
  // The low version bit, 1 for MPEG 1 and 0 for MPEG 2 and 2.5: a second byte of 0xFB gives 1,
  // 0xF3 gives 0. ReadXingTag chooses its offset by it.
  F.h_id = (b[1] >> 3) & 1;
  F.h_mode = d.ModeID;
  F.FSamplesPerFrame = MpegSamplesPerFrame(d.VersionID, d.LayerID);
  if (F.FSampleRate == 0 || F.FSamplesPerFrame == 0) {
    F.FIsValid = false;
    return;
  }
  F.FFrameLength = TQWJAudioFileMPEGFile::FrameLength(d);
  // In milliseconds: 1152 samples at 44100 Hz last about 26.12.
  F.FFrameTime = double(F.FSamplesPerFrame) * 1000.0 / F.FSampleRate;
}

void ReadVBRITag(TMPEGFrame &F, TMPEGStream &S)
{
  const qint64 back = S.Position();
  // A VBRI tag lies 32 bytes behind the header whatever the version and channel mode, unlike a
  // Xing tag.
  S.Skip(32);
  if (MpegReadId(S) == "VBRI") {
    F.FIsVBRI = true;
    F.FVBRIVersion = quint16(MpegReadBE(S, 2));
    F.FVBRIDelay = quint16(MpegReadBE(S, 2));
    F.FVBRIQuality = quint16(MpegReadBE(S, 2));
    F.FVBRIBytes = MpegReadBE(S, 4);
    F.FVBRIFrames = MpegReadBE(S, 4);
    F.FVBRITocEntries = quint16(MpegReadBE(S, 2));
    F.FVBRIScale = quint16(MpegReadBE(S, 2));
    F.FVBRISizePerEntry = quint16(MpegReadBE(S, 2));
    F.FVBRIFramesPerEntry = quint16(MpegReadBE(S, 2));
    // Widened first, because the product of two 16-bit values can be too large for a signed int
    // but fits 32 unsigned bits.
    F.FVBRITOCSize = quint32(F.FVBRITocEntries) * F.FVBRISizePerEntry;
  }
  // Put back whether a tag was found or not, so ReadXingTag can start from the same place.
  S.Seek(back);
}

void ReadXingTag(TMPEGFrame &F, TMPEGStream &S)
{
  const qint64 afterHeader = S.Position();
  const bool mono = F.h_mode == 3;
  const int expected = ExpectedXingOffset(F.h_id == 1, mono);
  F.FExpectedXingOffset = quint32(expected);
  // The tag lies right after the side information; neither the padding bit nor the CRC moves it for the
  // encoders that write it (nor for the decoders that read it).
  auto isTag = [&](int AOffset) {
    S.Seek(afterHeader + AOffset);
    const QByteArray id = MpegReadId(S);
    return id == "Xing" || id == "Info";
  };
  if (isTag(expected)) {
    F.FIsXing = true;
  } else {
    // A tag at the offset of another mode is still read but marked as an error, for instance one
    // at 32 in a mono MPEG 1 frame, where 17 is expected.
    for (const int offset : {9, 17, 32}) {
      if (offset != expected && isTag(offset)) {
        F.FIsXing = true;
        F.FErrorInXingHeader = true;
        break;
      }
    }
  }
  if (!F.FIsXing) {
    S.Seek(afterHeader);
    return;
  }
  const quint32 flags = MpegReadBE(S, 4);
  // The flags tell which fields follow, in this fixed order; reading one that is absent would
  // shift those behind it. With all four set they take 4 + 4 + 100 + 4 = 112 bytes.
  F.FXINGFlags = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8)};
  if (F.FXINGFlags.Frames)
    F.FXingFrames = MpegReadBE(S, 4);
  if (F.FXINGFlags.Bytes)
    F.FXingBytes = MpegReadBE(S, 4);
  if (F.FXINGFlags.TOC)
    S.Read(F.FXingToc.data(), 100);
  if (F.FXINGFlags.Quality)
    F.FXingQuality = MpegReadBE(S, 4);
  F.FXingEndPos = S.Position();
}

void ReadLAMETag(TMPEGFrame &F, TMPEGStream &S)
{
  // Expects the stream behind the last Xing field present, and returns it there when the nine
  // bytes name neither encoder.
  const qint64 back = S.Position();
  const QByteArray id = S.Read(9);
  const QByteArray lower = id.toLower();
  F.FIsLAME = lower.contains("lame") || lower.contains("gogo");
  if (!F.FIsLAME) {
    S.Seek(back);
    return;
  }
  F.FLAMEString = QString::fromLatin1(id);
  // One byte holds two values: 0x13 is rev1 in the high half and method 3 in the low half.
  const quint8 rev = MpegReadByte(S);
  switch (rev >> 4) {
  case 0:
    F.FLameTagRevision = QStringLiteral("rev0");
    break;
  case 1:
    F.FLameTagRevision = QStringLiteral("rev1");
    break;
  case 15:
    F.FLameTagRevision = QStringLiteral("reserved");
    break;
  default:
    F.FLameTagRevision = QStringLiteral("unknown");
    break;
  }
  static const char *const methods[] = {"unknown", "unknown", "abr", "vbr old / vbr rh", "vbr mtrh", "vbr mt"};
  const int method = rev & 0x0F;
  // The table ends at method 5, while four bits can give up to 15.
  F.FLameVBRMethod = QLatin1String(method < 6 ? methods[method] : "unknown");
  F.FLameIsABR = method == 2;
  F.FLameLowpass = quint32(MpegReadByte(S)) * 100;
  S.Skip(8);
  const quint8 flags = MpegReadByte(S);
  F.FLame_nspsytune = flags & 0x10;
  F.FLame_nssafejoint = flags & 0x20;
  F.FLame_nogap_continued = flags & 0x40;
  F.FLame_nogap_continuation = flags & 0x80;
  F.FLameATH = flags & 0x0F;
  F.FLameMinimumBitrate = MpegReadByte(S);
  // Two 12-bit numbers in three bytes: 0x240450 gives a delay of 0x240 = 576 and a padding of
  // 0x450 = 1104 samples.
  const quint32 delays = MpegReadBE(S, 3);
  F.FLameEncoderDelay = delays >> 12;
  F.FLamePaddedSamples = delays & 0xFFF;
  // Four values in one byte, from the lowest bit 2, 3, 1 and 2 bits wide: 0x4D gives noise shaping
  // 1, "joint", no unwise settings and "44.1 khz".
  const quint8 misc = MpegReadByte(S);
  F.FLameNoiseShaping = misc & 3;
  static const char *const stereo[] = {"mono",  "stereo", "dual",      "joint",
                                       "force", "auto",   "intensity", "unidentified/different"};
  F.FLameStereoMode = QLatin1String(stereo[(misc >> 2) & 7]);
  F.FLameUnwiseSettings = misc & 0x20;
  static const char *const freqs[] = {"32kHz or smaller", "44.1 khz", "48 kHz", "higher than 48 kHz"};
  F.FLameInputFreq = QLatin1String(freqs[misc >> 6]);
  F.FLameGain = LameGainText(MpegReadByte(S), QLocale::c());
  const quint32 v = MpegReadBE(S, 2);
  // The preset takes the low 11 bits and the surround code the 3 above: 0x0BE6 gives code 1 and
  // preset 998.
  switch (((v & 0x3FFF) >> 11) & 7) {
  case 1:
    F.FLameSurroundInfo = QStringLiteral("DPL encoding");
    break;
  case 2:
    F.FLameSurroundInfo = QStringLiteral("DPL2 encoding");
    break;
  case 3:
    F.FLameSurroundInfo = QStringLiteral("Ambisonic encoding");
    break;
  default:
    F.FLameSurroundInfo = QStringLiteral("no surround info");
    break;
  }
  F.FLamePreset = v & 0x7FF;
  F.FLameLength = MpegReadBE(S, 4);
  S.Skip(4);
}

// ---- TMPEGInfoClass ----

void TMPEGInfoClass::Reset()
{
  FFileLength = 0;
  FVendorID.clear();
  FVBR = TMPEGVBRData();
  FFrame = TMPEGFrameData();
  // Values that stand for unknown in the name tables: version 1 reads "MPEG ?", mode 4 and
  // emphasis 2 read "Unknown". A plain 0 would read as MPEG 2.5 and stereo.
  FFrame.VersionID = 1;
  FFrame.SampleRateID = 3;
  FFrame.ModeID = 4;
  FFrame.ModeExtensionID = 4;
  FFrame.EmphasisID = 2;
}

// Looks through one block for the first believable header, and fills FFrame and, where a tag is
// found, FVBR. FFrame.Position counts from the start of W, so Decode2 adds the start of the block.
bool TMPEGInfoClass::SearchFrame(const QByteArray &W)
{
  const auto *bytes = reinterpret_cast<const quint8 *>(W.constData());
  for (qint64 i = 0; i < kMpegFrameSearch && i + 4 <= W.size(); ++i) {
    if (!TQWJAudioFileMPEGFile::IsFrameHeader(bytes + i))
      continue;
    TMPEGFrameData f = TQWJAudioFileMPEGFile::DecodeHeader(bytes + i);
    const quint16 length = TQWJAudioFileMPEGFile::FrameLength(f);
    // The sync bits alone also turn up by chance in other data. A header is believed only if
    // another header lies exactly one frame length on, or if six zero bytes follow it, as in the
    // empty side information of a tag frame.
    const bool zeros =
        i + 10 <= W.size() && std::all_of(bytes + i + 4, bytes + i + 10, [](quint8 b) { return b == 0; });
    const qint64 next = i + length;
    if (!zeros && !(length > 0 && next + 4 <= W.size() && TQWJAudioFileMPEGFile::IsFrameHeader(bytes + next)))
      continue;
    f.Found = true;
    f.Position = i;
    f.Size = length;
    f.Xing = zeros;
    FFrame = f;
    const bool mono = f.ModeID == 3;
    const qint64 k = i + (f.VersionID == verMPEG_1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
    const QByteArray id = W.mid(k, 4);
    // The id "Info" does not count here, so for such a file the bitrate and duration come from the
    // frame header.
    if (id == "Xing") {
      FVBR.Found = true;
      FVBR.ID = id;
      // Counted from the id, with all four optional fields present: flags at 4, frames at 8, bytes
      // at 12, the table at 16, the low byte of the quality at 119 and the encoder's name at 120.
      FVBR.Frames = qint32(MpegBE(W, k + 8, 4));
      FVBR.Bytes = qint32(MpegBE(W, k + 12, 4));
      FVBR.Scale = k + 119 < W.size() ? quint8(W[k + 119]) : 0;
      FVBR.VendorID = W.mid(k + 120, 8);
    } else if (id == "VBRI") {
      FVBR.Found = true;
      FVBR.ID = id;
      FVBR.Scale = k + 9 < W.size() ? quint8(W[k + 9]) : 0;
      FVBR.Bytes = qint32(MpegBE(W, k + 10, 4));
      FVBR.Frames = qint32(MpegBE(W, k + 14, 4));
    }
    return true;
  }
  return false;
}

qint64 TMPEGInfoClass::Decode2(TMPEGStream &S, qint64 AID3v2Size, bool AID3v1Exists)
{
  Reset();
  S.Seek(AID3v2Size);
  // Zero padding behind the tag is skipped.
  for (;;) {
    // When zeros run to the end of the stream it stays there, and the search below gets an empty
    // block and finds nothing.
    const qint64 at = S.Position();
    const QByteArray block = S.Read(kMpegZeroBlock);
    if (block.isEmpty())
      break;
    qsizetype first = 0;
    while (first < block.size() && block[first] == 0)
      ++first;
    if (first < block.size()) {
      S.Seek(at + first);
      break;
    }
  }
  FID32Size = AID3v2Size;
  FFileLength = S.Size();
  // Consecutive blocks overlap by half, so that every position is tried once as a header: a block's second half
  // is only read to check the frame that follows one in its first half.
  qint64 blockStart = S.Position();
  qint64 result = blockStart;
  bool found = false;
  for (;;) {
    S.Seek(blockStart);
    const QByteArray block = S.Read(kMpegFrameBlock);
    if (SearchFrame(block)) {
      found = true;
      result = blockStart + FFrame.Position;
      break;
    }
    // A short block is the last one; going on would only read past the end.
    if (block.size() < kMpegFrameBlock)
      break;
    blockStart += kMpegFrameSearch;
  }
  if (found && !FVBR.Found) {
    // The last block of the file, or the one before a 128-byte ID3v1 tag: with 1000000 bytes and a
    // tag it covers 996414 to 999872.
    S.Seek(std::max<qint64>(0, S.Size() - (AID3v1Exists ? kMpegFrameBlock + 128 : kMpegFrameBlock)));
    const QByteArray w = S.Read(kMpegFrameBlock);
    // Goes backwards over about two frames, so the name nearest the end wins. It starts 8 bytes
    // before the end, which leaves room for the full LAME text.
    for (qint64 i = 0; i <= 2 * qint64(FFrame.Size); ++i) {
      const qint64 at = w.size() - 8 - i;
      if (at < 0)
        break;
      if (std::memcmp(w.constData() + at, "LAME", 4) == 0) {
        FVendorID = w.mid(at, 8);
        break;
      }
      if (std::memcmp(w.constData() + at, "GOGO", 4) == 0) {
        FVendorID = QByteArray("GOGO");
        break;
      }
    }
  }
  if (!found) {
    // Clears what the search left, but also the file length, which is therefore set again.
    Reset();
    FID32Size = AID3v2Size;
    FFileLength = S.Size();
  }
  // Without a frame this is the place where the search began, behind the tag and its padding.
  FStartPosition = result;
  return result;
}

bool TMPEGInfoClass::VerifySync(const quint8 *b)
{
  // Needs four readable bytes at b. FFrame changes only when all checks pass, so a failed call
  // leaves the last verified bitrate (in bit/s) and size in place.
  if (!TQWJAudioFileMPEGFile::IsFrameHeader(b))
    return false;
  const TMPEGFrameData d = TQWJAudioFileMPEGFile::DecodeHeader(b);
  const quint32 bitrate = TQWJAudioFileMPEGFile::FrameBitRate(d) * 1000;
  const quint16 length = TQWJAudioFileMPEGFile::FrameLength(d);
  if (bitrate == 0 || length == 0)
    return false;
  FFrame.VerifiedBitrate = bitrate;
  FFrame.Size = length;
  return true;
}

void TMPEGInfoClass::Assign(TMPEGInfoClass &T) const
{
  T.FID32Size = FID32Size;
  T.FFrame = FFrame;
  T.FVBR = FVBR;
  T.FFileLength = FFileLength;
  T.FVendorID = FVendorID;
}

quint32 TMPEGInfoClass::Frequency() const
{
  return TQWJAudioFileMPEGFile::FrameSampleRate(FFrame);
}

quint16 TMPEGInfoClass::Bitrate() const
{
  const quint32 rate = Frequency();
  const int coefficient = MpegCoefficient(FFrame);
  if (FVBR.Found && FVBR.Frames > 0 && rate > 0 && coefficient > 0) {
    // The average from the VBR tag: 5000000 bytes in 10000 frames are 500 a frame, and without
    // padding 500 * 44100 / 144 / 1000 gives 153 kbit/s. The clamp keeps odd counts from a damaged
    // tag within 16 bits.
    const double perFrame = double(FVBR.Bytes) / FVBR.Frames - MpegPadding(FFrame);
    return quint16(std::clamp<double>(std::nearbyint(perFrame * rate / coefficient / 1000.0), 0, 65535));
  }
  return quint16(TQWJAudioFileMPEGFile::FrameBitRate(FFrame));
}

double TMPEGInfoClass::Duration() const
{
  if (!FFrame.Found)
    return 0;
  const quint32 rate = Frequency();
  // The frame count gives the time whatever the bitrates are: 144 * 10000 * 8 / 44100 is about
  // 261.2 seconds.
  if (FVBR.Found && FVBR.Frames > 0 && rate > 0)
    return double(MpegCoefficient(FFrame)) * FVBR.Frames * 8 / rate;
  const quint32 bitrate = TQWJAudioFileMPEGFile::FrameBitRate(FFrame);
  if (bitrate == 0)
    return 0;
  // At a constant rate bytes are enough: 4000000 bytes at 128 kbit/s last 250 seconds. The lower
  // bound keeps a tag size larger than the file from giving a negative time.
  return double(std::max<qint64>(0, FFileLength - FID32Size - FFrame.Position)) * 8 / bitrate / 1000;
}

qint64 TMPEGInfoClass::TotalFrames() const
{
  if (FVBR.Found)
    return FVBR.Frames;
  const qint64 audio = std::max<qint64>(0, FFileLength - FID32Size - FFrame.Position);
  // The fixed divisor steps in while no frame size is known, so this never divides by zero.
  return audio / (FFrame.Size > 0 ? FFrame.Size : 417);
}

int TMPEGInfoClass::EncoderCode() const
{
  return TQWJAudioFileMPEGFile::EncoderNumberOf(FFrame, FVBR, FVendorID);
}

QString TMPEGInfoClass::Encoder() const
{
  // After Decode2 at most one of the two is filled, since the end of the file is searched for a
  // name only when no VBR tag was found.
  return TQWJAudioFileMPEGFile::EncoderText(EncoderCode(), FVendorID.isEmpty() ? FVBR.VendorID : FVendorID);
}

QString TMPEGInfoClass::Channels() const
{
  // Limited to 4 rather than masked with 3, which would turn the unknown mode set by Reset into
  // stereo.
  return QLatin1String(kMpegModeNames[std::min<int>(FFrame.ModeID, 4)]);
}
QString TMPEGInfoClass::Emphasis() const
{
  return QLatin1String(kMpegEmphasisNames[FFrame.EmphasisID & 3]);
}
QString TMPEGInfoClass::MPEGLayer() const
{
  return QLatin1String(kMpegLayerNames[FFrame.LayerID & 3]);
}
QString TMPEGInfoClass::MPEGVersion() const
{
  return QLatin1String(kMpegVersionNames[FFrame.VersionID & 3]);
}

} // namespace tavrin
