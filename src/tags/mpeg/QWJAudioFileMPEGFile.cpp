/*
 * Finds the first believable MPEG audio frame after the ID3v2 tag and derives version, bit rate,
 * duration and an encoder guess from it. Loading skips zero padding, searches windows of the
 * stream for a frame header, and looks inside that frame for a Xing, Info or VBRI header. With a
 * frame count from such a header the duration is computed from frames, otherwise from the bytes up
 * to the end of the file. The search stores its side results in FVBR and FInfoFrames, so loading
 * resets both before it starts.
 */
#include "tags/mpeg/QWJAudioFileMPEGFile.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

constexpr qint64 WindowSize = 3458; // twice the longest MPEG 1 frame
// Start positions tried per window; the remainder is there so that the header of the following
// frame can be checked as well.
constexpr qint64 SearchPositions = 1730;

// kbit/s by [version][layer][index]; version 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1; layer 1 III, 2 II, 3 I.
const quint16 BitRates[4][4][16] = {
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    {{0}, {0}, {0}, {0}},
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

// Hz by [version][index], with the raw header bits as indexes. Reserved combinations are 0, which
// makes FrameLength return 0 instead of dividing by it.
const quint32 SampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

const char *const VersionTexts[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char *const LayerTexts[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const char *const EncoderNames[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};

// The order must match EncoderNames, because EncoderText uses the code as an index.
enum { encUnknown, encXing, encFhG, encLAME, encBlade, encGoGo, encShine };

// Samples per frame divided by 8, so that coefficient * bit rate / sample rate gives bytes: 384
// samples give 48, 1152 give 144, and the 576 of Layer III in MPEG 2 and 2.5 give 72.
int Coefficient(const TMPEGFrameData &F)
{
  if (F.LayerID == 3)
    return 48;
  if (F.LayerID == 2)
    return 144;
  return F.VersionID == 3 ? 144 : 72;
}

// The padding slot in bytes: four in Layer I, one in the other layers.
int Padding(const TMPEGFrameData &F)
{
  return F.PaddingBit ? (F.LayerID == 3 ? 4 : 1) : 0;
}

// Distance from the start of the frame to the VBR header: 4 header bytes plus the side
// information, for example 4 + 32 = 36 for MPEG 1 stereo and 4 + 17 = 21 for mono.
int VBRHeaderOffset(const TMPEGFrameData &F)
{
  const bool mono = F.ModeID == 3;
  if (F.VersionID == 3)
    return mono ? 21 : 36;
  return mono ? 13 : 21;
}

// Gives 0 when the four bytes are not all inside the array, so FindVBR can read a header cut off
// by the window's end without checks of its own.
quint32 BE32(const QByteArray &A, qint64 At)
{
  if (At < 0 || At + 4 > A.size())
    return 0;
  return qFromBigEndian<quint32>(A.constData() + At);
}

} // namespace

// Needs four readable bytes. Besides the eleven sync bits it rejects the reserved version, layer,
// sample rate and emphasis codes, and the bit rate indexes 0 (free format) and 15, for which no
// frame length can be computed.
bool TQWJAudioFileMPEGFile::IsFrameHeader(const quint8 *b)
{
  return b[0] == 0xFF && b[1] >= 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 && b[2] < 0xF0 &&
         b[2] > 0x0F && ((b[2] >> 2) & 3) != 3 && (b[3] & 3) != 2;
}

// Splits the bits without judging them; IsFrameHeader has to accept the bytes first.
TMPEGFrameData TQWJAudioFileMPEGFile::DecodeHeader(const quint8 *b)
{
  TMPEGFrameData f;
  std::copy(b, b + 4, f.Data);
  f.VersionID = (b[1] >> 3) & 3;
  f.LayerID = (b[1] >> 1) & 3;
  // The bit is inverted in the stream: 0 means that a checksum follows the header, so true here
  // means protected.
  f.ProtectionBit = (b[1] & 1) == 0;
  f.BitRateID = b[2] >> 4;
  f.SampleRateID = (b[2] >> 2) & 3;
  f.PaddingBit = (b[2] >> 1) & 1;
  f.PrivateBit = b[2] & 1;
  f.ModeID = b[3] >> 6;
  f.ModeExtensionID = (b[3] >> 4) & 3;
  f.CopyrightBit = (b[3] >> 3) & 1;
  f.OriginalBit = (b[3] >> 2) & 1;
  f.EmphasisID = b[3] & 3;
  return f;
}

quint32 TQWJAudioFileMPEGFile::FrameBitRate(const TMPEGFrameData &F)
{
  return BitRates[F.VersionID & 3][F.LayerID & 3][F.BitRateID & 15];
}

quint32 TQWJAudioFileMPEGFile::FrameSampleRate(const TMPEGFrameData &F)
{
  return SampleRates[F.VersionID & 3][F.SampleRateID & 3];
}

quint16 TQWJAudioFileMPEGFile::FrameLength(const TMPEGFrameData &F)
{
  const quint32 rate = FrameSampleRate(F);
  if (rate == 0)
    return 0;
  const quint64 bits = quint64(FrameBitRate(F)) * 1000;
  if (F.LayerID == 3)
    return quint16(4 * (12 * bits / rate) + quint32(Padding(F)));
  return quint16(quint64(Coefficient(F)) * bits / rate + quint32(Padding(F)));
}

// Reads the header at Q, if there is one. An "Info" header only sets FInfoFrames and leaves Found
// false, so that GetIsVBR stays false for constant bit rate.
TMPEGVBRData TQWJAudioFileMPEGFile::FindVBR(const QByteArray &W, qint64 Q)
{
  TMPEGVBRData vbr;
  const QByteArray id = W.mid(Q, 4);
  // LAME writes the Xing layout as "Info" into constant-bit-rate files: not a VBR header, but its frame count
  // is the stream's true length, which the file's size is not when tags or junk follow the audio.
  if (id != "Xing" && id != "Info") {
    if (id == "VBRI") {
      vbr.Found = true;
      vbr.ID = id;
      vbr.Scale = Q + 9 < W.size() ? quint8(W[Q + 9]) : 0;
      vbr.Bytes = qint32(BE32(W, Q + 10));
      vbr.Frames = qint32(BE32(W, Q + 14));
    }
    return vbr;
  }
  // The flags say which fields follow, in this order: frames, bytes, table of contents, quality.
  const quint32 flags = BE32(W, Q + 4);
  qint64 at = Q + 8;
  qint32 frames = 0;
  if (flags & 1) {
    frames = qint32(BE32(W, at));
    at += 4;
  }
  if (id == "Info") {
    FInfoFrames = frames;
    return vbr;
  }
  vbr.Found = true;
  vbr.ID = id;
  vbr.Frames = frames;
  if (flags & 2) {
    vbr.Bytes = qint32(BE32(W, at));
    at += 4;
  }
  // The table of contents is not used, but its 100 bytes must be stepped over to reach the quality
  // and vendor fields.
  if (flags & 4)
    at += 100;
  if (flags & 8) {
    vbr.Scale = quint8(BE32(W, at) & 0xFF);
    at += 4;
  }
  vbr.VendorID = W.mid(at, 8);
  return vbr;
}

// Takes the first header that is confirmed, since sync bits also turn up by chance in other data.
// The proof is a second header exactly one frame length on, or six zero bytes after the header, as
// in the silent side information of a frame that carries a Xing header.
TMPEGFrameData TQWJAudioFileMPEGFile::FindFrame(const QByteArray &W)
{
  FVBR = TMPEGVBRData();
  const auto *bytes = reinterpret_cast<const quint8 *>(W.constData());
  for (qint64 p = 0; p < SearchPositions && p + 4 <= W.size(); ++p) {
    if (!IsFrameHeader(bytes + p))
      continue;
    TMPEGFrameData f = DecodeHeader(bytes + p);
    const quint16 length = FrameLength(f);
    f.Xing = p + 10 <= W.size() && std::all_of(bytes + p + 4, bytes + p + 10, [](quint8 b) { return b == 0; });
    const qint64 next = p + length;
    const bool nextOk = length > 0 && next + 4 <= W.size() && IsFrameHeader(bytes + next);
    if (f.Xing || nextOk) {
      f.Found = true;
      // Relative to the window; LoadFromStream adds windowStart to get the place in the file.
      f.Position = p;
      f.Size = length;
      FVBR = FindVBR(W, p + VBRHeaderOffset(f));
      return f;
    }
  }
  return {};
}

// Walks backwards from the last eight bytes over at most two frame lengths, so the match nearest
// the end wins. It moves the stream position.
QByteArray TQWJAudioFileMPEGFile::FindVendor(QIODevice &AStream) const
{
  const qint64 start = std::max<qint64>(0, AStream.size() - WindowSize);
  AStream.seek(start);
  const QByteArray w = AStream.read(WindowSize);
  // Positions stay inside what was read.
  for (qint64 i = 0; i <= 2 * qint64(FFrame.Size); ++i) {
    const qint64 at = w.size() - 8 - i;
    if (at < 0)
      break;
    const char *four = w.constData() + at;
    if (std::memcmp(four, "LAME", 4) == 0)
      return w.mid(at, 8);
    if (std::memcmp(four, "GOGO", 4) == 0)
      return QByteArray("GOGO");
  }
  return {};
}

int TQWJAudioFileMPEGFile::EncoderNumber() const { return EncoderNumberOf(FFrame, FVBR, FVendorID); }

int TQWJAudioFileMPEGFile::EncoderNumberOf(const TMPEGFrameData &AFrame, const TMPEGVBRData &AVBR,
                                           const QByteArray &AVendorID)
{
  if (!AFrame.Found)
    return encUnknown;
  // With a VBR header the vendor text decides, and a Xing header without a known vendor counts as
  // Xing. VBRI always means FhG.
  if (AVBR.Found) {
    const QByteArray &v = AVBR.VendorID;
    int n = encUnknown;
    if (v.startsWith("GOGO") || v.startsWith("MPGE"))
      n = encGoGo;
    else if (v.startsWith("LAME"))
      n = encLAME;
    if (AVBR.ID == "Xing" && !v.startsWith("LAME") && !v.startsWith("GOGO") && !v.startsWith("MPGE"))
      n = encXing;
    if (AVBR.ID == "VBRI")
      n = encFhG;
    return n;
  }
  const TMPEGFrameData &f = AFrame;
  // Without a VBR header this is a guess from header flags in which later tests overrule earlier
  // ones. An original, protected 128 kbit/s stereo frame becomes LAME, then Blade; a LAME vendor
  // string at the file's end makes it LAME again.
  int n = encFhG;
  if (f.OriginalBit && f.ProtectionBit)
    n = encLAME;
  if (FrameBitRate(f) <= 160 && f.ModeID == 0)
    n = encBlade;
  if (f.CopyrightBit && f.OriginalBit && !f.ProtectionBit)
    n = encXing;
  if (f.Xing && f.OriginalBit)
    n = encXing;
  if (f.ModeID == 2 && f.ProtectionBit)
    n = encShine;
  if (AVendorID.startsWith("LAME"))
    n = encLAME;
  if (AVendorID.startsWith("GOGO"))
    n = encGoGo;
  return n;
}

QString TQWJAudioFileMPEGFile::EncoderText(int ACode, const QByteArray &AVendor)
{
  QString name = QLatin1String(EncoderNames[std::clamp(ACode, 0, int(encShine))]);
  // The version is added only in the form digit, dot, two digits: "LAME3.99" gives "LAME 3.99".
  if (ACode == encLAME && AVendor.size() >= 8 && std::isdigit(quint8(AVendor[4])) && AVendor[5] == '.' &&
      std::isdigit(quint8(AVendor[6])) && std::isdigit(quint8(AVendor[7])))
    name += QLatin1Char(' ') + QString::fromLatin1(AVendor.mid(4, 4));
  return name;
}

void TQWJAudioFileMPEGFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FID3v2Size = AOffset;
  FFrame = TMPEGFrameData();
  FVBR = TMPEGVBRData();
  FVendorID.clear();
  FInfoFrames = 0;
  AStream.seek(std::clamp<qint64>(AOffset, 0, AStream.size()));

  // Skip zero padding after the tag. Most files have none: one byte tells, without reading a block.
  const qint64 audioStart = AStream.pos();
  const bool padded = AStream.read(1) == QByteArray(1, '\0');
  AStream.seek(audioStart);
  for (int block = 0; block < 10 && padded; ++block) {
    const qint64 at = AStream.pos();
    const QByteArray data = AStream.read(16384);
    if (data.isEmpty())
      break;
    qsizetype nonZero = 0;
    while (nonZero < data.size() && data[nonZero] == 0)
      ++nonZero;
    // A block of nothing but zeros lets the loop read on; otherwise the stream goes back to the
    // first non-zero byte, where the frame search is to begin.
    if (nonZero < data.size() && block < 9) {
      AStream.seek(at + nonZero);
      break;
    }
  }

  FFileSize = AStream.size();
  qint64 windowStart = AStream.pos();
  QByteArray window = AStream.read(WindowSize);
  const bool fullFirst = window.size() == WindowSize;
  FFrame = FindFrame(window);
  // Later windows are tried only if the first was full, as a short one already reached the end.
  // The gap before each grows: none for j = 0, 8192 bytes for j = 1, 73728 for j = 9, so the
  // search samples the file and does not scan it all.
  for (int j = 0; j <= 9 && !FFrame.Found && fullFirst; ++j) {
    windowStart = AStream.pos() + 8192 * qint64(j);
    if (!AStream.seek(windowStart))
      break;
    window = AStream.read(WindowSize);
    if (window.isEmpty())
      break;
    FFrame = FindFrame(window);
  }
  if (FFrame.Found && !FVBR.Found)
    FVendorID = FindVendor(AStream);

  FExists = FFrame.Found;
  if (!FExists)
    return;
  FVersion = QStringLiteral("%1 (%2)").arg(QLatin1String(VersionTexts[FFrame.VersionID & 3]),
                                           QLatin1String(LayerTexts[FFrame.LayerID & 3]));
  // At most one of the two vendor strings is filled, because FindVendor runs only without a VBR
  // header.
  FProfileName = EncoderText(EncoderNumber(), FVendorID.isEmpty() ? FVBR.VendorID : FVendorID);

  const quint32 rate = FrameSampleRate(FFrame);
  const int coefficient = Coefficient(FFrame);
  if (FVBR.Found && FVBR.Frames > 0 && rate > 0) {
    // This reverses the frame length formula. 4180000 bytes in 10000 frames are 418 per frame; at
    // 44100 Hz with coefficient 144 that is about 128 kbit/s. Coefficient * 8 is the samples per
    // frame, so the same 10000 frames last 261 seconds.
    const double perFrame = double(FVBR.Bytes) / FVBR.Frames - Padding(FFrame);
    FBitrate = qint32(std::nearbyint(perFrame * rate / coefficient / 1000.0));
    FDuration = quint32(double(coefficient) * FVBR.Frames * 8 / rate + 0.5);
  } else if (FInfoFrames > 0 && rate > 0) {
    FBitrate = qint32(FrameBitRate(FFrame));
    FDuration = quint32(double(coefficient) * FInfoFrames * 8 / rate + 0.5);
  } else {
    FBitrate = qint32(FrameBitRate(FFrame));
    // FID3v2Size equals AOffset, so the two cancel and the bytes from the frame to the end of the
    // file remain. At 128 kbit/s, 3200000 bytes give 200 seconds.
    const qint64 audio = FFileSize - FID3v2Size - windowStart - FFrame.Position + AOffset;
    FDuration = FBitrate > 0 ? quint32(double(std::max<qint64>(audio, 0)) * 8 / FBitrate / 1000 + 0.5) : 0;
  }
  FSampleRate = rate;
  // The channel count; the mode itself is ChannelMode.
  FChannels = FFrame.ModeID == 3 ? 1 : 2;
  FBitsPerSample = 16;
}

} // namespace tavrin
