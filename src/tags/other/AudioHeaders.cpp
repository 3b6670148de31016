#include "tags/other/AudioHeaders.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAbstractFile.h"

#include <cmath>
#include <limits>

namespace tavrin {

namespace {

const quint32 kMPCSampleRates[] = {44100, 48000, 37800, 32000};
const char *const kMPCProfiles[] = {"Unknown",      "Thumb",        "Radio",       "Standard", "Xtreme",
                                    "Insane",       "BrainDead",    "--quality 9", "--quality 10",
                                    "--quality 0",  "--quality 1",  "Telephone",   "Experimental"};
// Profile nibble of a stream version 7 header to profile number.
const int kMPC7Profiles[16] = {0, 12, 0, 0, 0, 9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8};
const char *const kMonkeyCompression[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};

// A Musepack 8 size or count: 7 bits a byte, high group first; at most nine bytes.
quint64 ReadVarLen(TBinaryReader &r, int *length = nullptr)
{
  quint64 value = 0;
  for (int i = 1; i <= 9; ++i) {
    const quint8 b = r.U8();
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      if (length)
        *length = i;
      return value;
    }
  }
  throw ETagFormat(QStringLiteral("Musepack size field longer than nine bytes"));
}

void ReadMPC8(TBinaryReader &r, TMPCHeader &h)
{
  h.IsSV8 = true;
  h.SampleRate = 44100;
  bool haveSH = false, haveEI = false;
  quint64 samples = 0;
  while (!(haveSH && haveEI) && r.Left() >= 3) {
    const qint64 start = r.Pos();
    const QByteArray key = r.Read(2);
    int sizeLength = 0;
    const quint64 size = ReadVarLen(r, &sizeLength);
    if (key == "SH") {
      r.Skip(4); // checksum
      h.StreamVersion = r.U8();
      samples = ReadVarLen(r);
      ReadVarLen(r); // beginning silence
      const quint16 word = r.U16BE();
      if ((word >> 13) < 4)
        h.SampleRate = kMPCSampleRates[word >> 13];
      h.Channels = ((word >> 4) & 15) + 1;
      haveSH = true;
    } else if (key == "EI") {
      r.Skip(4);
      haveEI = true;
    } else {
      // Every packet moves the walk forward, and none may claim more than the stream holds.
      if (size <= quint64(2 + sizeLength) || size > quint64(r.Size() - start))
        break;
      r.Seek(start + qint64(size));
    }
  }
  if (!haveSH)
    return;
  h.FrameCount = samples;
  h.Duration = h.SampleRate ? std::floor(double(samples) / h.SampleRate) : 0;
  h.FileSize = r.Size();
  h.Version = QStringLiteral("MPC/MusePack SV%1").arg(h.StreamVersion);
  h.ProfileName = QString::fromLatin1(kMPCProfiles[0]);
  h.Valid = true;
}

// The number of samples of a WavPack stream. A file encoded from a stream says 0xFFFFFFFF ("unknown") in its
// first block; then the last block in the file tells where the stream ends (its first sample + its count).
// The tail is searched backwards in a growing window, and 0 comes back when no block header is found.
double WavPackSamples(TBinaryReader &r, const char *firstBlock)
{
  const quint32 total = GetU32LE(firstBlock + 12);
  if (total != 0xFFFFFFFFu)
    return total;
  const qint64 size = r.Size();
  for (qint64 window = 65536; ; window *= 4) {
    const qint64 start = qMax<qint64>(0, size - window);
    r.Seek(start);
    const QByteArray tail = r.Read(size - start);
    for (qsizetype at = tail.lastIndexOf("wvpk"); at >= 0; at = at > 0 ? tail.lastIndexOf("wvpk", at - 1) : -1) {
      if (tail.size() - at < 32)
        continue;
      const char *p = tail.constData() + at;
      const quint16 version = GetU16LE(p + 8);
      const quint32 blockSamples = GetU32LE(p + 20);
      if (version < 0x402 || version > 0x410 || blockSamples == 0)
        continue;
      return double(GetU32LE(p + 16)) + blockSamples;
    }
    if (start == 0 || window >= (qint64(1) << 22))
      return 0;
  }
}

// What the sub-blocks of a first block say about the rate: a rate outside the table (ID_SAMPLE_RATE), and for
// DSD audio the power of two that the stored rate is multiplied by (the first byte of ID_DSD_BLOCK).
struct TWavPackRateInfo
{
  quint32 CustomRate = 0;
  int DsdPower = -1;
};

// A block without the RIFF header of its source (as other encoders write them): the block header alone
// gives rate, channels, sample size and length.
void ReadWavPackBlockOnly(TBinaryReader &r, const QByteArray &block, const TWavPackRateInfo &rate, TWavPackHeader &h)
{
  static const quint32 rates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                  32000, 44100, 48000, 64000, 88200, 96000, 192000};
  const char *p = block.constData();
  const quint32 flags = GetU32LE(p + 24);
  const quint32 rateIndex = (flags >> 23) & 15;
  quint32 sampleRate = rateIndex < std::size(rates) ? rates[rateIndex] : rate.CustomRate;
  if (sampleRate == 0)
    return;
  // DSD is stored a byte of eight 1-bit samples a channel at a rate divided down by a power of two: the rate
  // of those bytes is the stored one times 2^power (DSD64: 88,200 x 4 = 352,800 bytes a second).
  const bool dsd = (flags & 0x80000000u) != 0;
  if (dsd)
    sampleRate <<= rate.DsdPower >= 0 && rate.DsdPower <= 8 ? rate.DsdPower : 2;
  const double samples = WavPackSamples(r, p);
  if (samples == 0)
    return;
  h.BlockVersion = GetU16LE(p + 8);
  h.SampleRate = sampleRate;
  h.Channels = (flags & 4) ? 1 : 2;
  h.BitsPerSample = dsd ? 1 : int((flags & 3) + 1) * 8;
  h.Hybrid = (flags & 8) != 0;
  h.Duration = samples / h.SampleRate;
  h.Bitrate = double(h.FileSize) * 8 / (h.Duration * 1000);
  h.Valid = true;
}

TMPCHeader ReadMPCHeaderRaw(QIODevice &stream, qint64 offset)
{
  TMPCHeader h;
  TBinaryReader r(stream);
  try {
    r.Seek(offset);
    if (r.ReadUpTo(4) == "MPCK") {
      ReadMPC8(r, h);
      return h;
    }
    r.Seek(offset);
    const QByteArray b = r.Read(32);
    const char *p = b.constData();
    const quint32 w1 = GetU32LE(p), w2 = GetU32LE(p + 4);
    int version = 0;
    if (w1 == 0x072B504D)
      version = 7;
    else if (w1 == 0x172B504D)
      version = 71;
    else
      switch ((quint8(b[1]) >> 1) & 15) {
      case 3: version = 4; break;
      case 7: version = 5; break;
      case 11: version = 6; break;
      }
    if (version == 0 || r.Size() == 0)
      return h;
    h.StreamVersion = version;
    h.Valid = true;
    h.FrameCount = version == 4 ? (w2 >> 16) : w2;
    // Only stream version 7 keeps a sample-rate index; the older versions are 44.1 kHz throughout.
    h.SampleRate = version >= 7 ? kMPCSampleRates[quint8(b[10]) & 3] : 44100;
    if (version >= 7)
      h.Channels = (quint8(b[11]) & 0x40) ? 2 : 1; // the channel mode: joint stereo or stereo
    else
      h.Channels = (quint8(b[2]) & 0x7F) ? 2 : 1;
    h.FileSize = r.Size();
    h.Bitrate = version <= 5 ? double(w1 >> 23) : 0;
    h.Version = QStringLiteral("MPC/MusePack SV%1").arg(version);
    h.ProfileID = version >= 7 ? kMPC7Profiles[quint8(b[10]) >> 4] : 0;
    h.ProfileName = QString::fromLatin1(kMPCProfiles[h.ProfileID]);
    h.Duration = std::nearbyint(double(h.FrameCount) * 1152 / h.SampleRate);
  } catch (const ETagFormat &) {
    // Too short for a header.
  }
  return h;
}
} // namespace

int TMPCHeader::RecalculateBitrate(qint64 id3v2Size, qint64 ape2Size, qint64 id3v1Size) const
{
  const double audio = double(FileSize - id3v2Size - ape2Size - id3v1Size);
  double rate = Bitrate;
  if (IsSV8 && FrameCount)
    rate = std::floor(audio * 8 * (SampleRate / 1000.0) / double(FrameCount));
  if (rate == 0 && FrameCount)
    rate = std::nearbyint(audio * 8 * (SampleRate / 1000.0) / double(FrameCount) / 1152);
  return int(rate);
}

namespace {
TMonkeyHeader ReadMonkeyHeaderRaw(QIODevice &stream, qint64 offset)
{
  TMonkeyHeader h;
  TBinaryReader r(stream);
  try {
    h.FileSize = r.Size();
    r.Seek(offset);
    const QByteArray sig = r.Read(6);
    if (sig.left(4).toUpper() != "MAC ")
      return h;
    h.FormatVersion = GetU16LE(sig.constData() + 4);
    quint32 blocksPerFrame = 0, finalBlocks = 0, totalFrames = 0;
    int bits = 0;
    if (h.FormatVersion < 3980) {
      const QByteArray b = r.Read(30);
      const char *p = b.constData();
      h.CompressionLevel = GetU16LE(p);
      const quint16 flags = GetU16LE(p + 2);
      h.Channels = GetU16LE(p + 4);
      h.SampleRate = GetU32LE(p + 6);
      totalFrames = GetU32LE(p + 18);
      finalBlocks = GetU32LE(p + 22);
      bits = (flags & 0x8) ? 24 : (flags & 0x1) ? 8 : 16;
      blocksPerFrame = h.FormatVersion >= 3950                                                   ? 294912
                       : h.FormatVersion >= 3900 || (h.FormatVersion >= 3800 && h.CompressionLevel == 4000) ? 73728
                                                                                                : 9216;
    } else {
      const QByteArray d = r.Read(46);
      const quint32 descriptorSize = GetU32LE(d.constData() + 2);
      const quint32 headerSize = GetU32LE(d.constData() + 6);
      if (descriptorSize > 52)
        r.Skip(descriptorSize - 52);
      QByteArray header = r.Read(qMin<quint32>(headerSize, 24));
      header.resize(24, '\0');
      const char *p = header.constData();
      h.CompressionLevel = GetU16LE(p);
      blocksPerFrame = GetU32LE(p + 4);
      finalBlocks = GetU32LE(p + 8);
      totalFrames = GetU32LE(p + 12);
      bits = GetU16LE(p + 16);
      h.Channels = GetU16LE(p + 18);
      h.SampleRate = GetU32LE(p + 20);
    }
    h.BitsPerSample = bits;
    // Unsigned: both counts come from the file, and their product may exceed what a signed count holds.
    const quint64 samples = totalFrames ? quint64(totalFrames - 1) * blocksPerFrame + finalBlocks : 0;
    h.TotalSamples = samples <= quint64(std::numeric_limits<qint64>::max()) ? qint64(samples) : 0;
    h.ProfileName = h.CompressionLevel % 1000 == 0 && h.CompressionLevel <= 6000
                        ? QString::fromLatin1(kMonkeyCompression[h.CompressionLevel / 1000])
                        : QString::number(h.CompressionLevel);
    h.Duration = h.SampleRate ? double(h.TotalSamples) / h.SampleRate : 0;
    h.Version = QStringLiteral("Monkey Audio (v. %1)").arg(h.FormatVersion / 1000.0, 0, 'f', 2);
    h.Valid = bits > 0 && h.SampleRate > 0 && h.TotalSamples > 0 && h.Channels > 0;
  } catch (const ETagFormat &) {
    h.Valid = false;
  }
  return h;
}
} // namespace

bool ApplyHeaderInfo(TQWJAbstractFile &AFile, const TAudioHeaderInfo &AInfo, bool ABitrate)
{
  AFile.SetExists(AInfo.Valid);
  if (!AInfo.Valid)
    return false;
  AFile.SetVersion(AInfo.Version);
  AFile.SetProfileName(AInfo.ProfileName);
  AFile.SetChannels(quint8(AInfo.Channels));
  AFile.SetBitsPerSample(AInfo.BitsPerSample);
  AFile.SetSampleRate(AInfo.SampleRate);
  AFile.SetFileSize(AInfo.FileSize);
  AFile.SetDuration(WholeSeconds(AInfo.Duration));
  AFile.SetBitrate(ABitrate ? qint32(std::nearbyint(AInfo.Bitrate)) : 0);
  return true;
}

int RecalculateLosslessBitrate(const TAudioHeaderInfo &info, qint64 id3v2Size, qint64 ape2Size, qint64 id3v1Size)
{
  if (info.Duration <= 0)
    return int(std::nearbyint(info.Bitrate));
  return int(std::nearbyint(double(info.FileSize - id3v2Size - ape2Size - id3v1Size) * 8 / info.Duration / 1000));
}

namespace {
TWavPackHeader ReadWavPackHeaderRaw(QIODevice &stream, qint64 offset)
{
  TWavPackHeader h;
  TBinaryReader r(stream);
  try {
    h.FileSize = r.Size();
    // The first block keeps the RIFF header of the WAV file it was made from, in a sub-block of its own.
    // Older encoders put it first (right after the 32-byte block header and a 2-byte sub-block header);
    // newer ones put other sub-blocks before it, so the sub-blocks are walked.
    r.Seek(offset);
    const QByteArray first = r.ReadUpTo(32);
    if (first.size() < 32 || !first.startsWith("wvpk"))
      return h;
    const qint64 blockEnd = qMin<qint64>(r.Size(), offset + 8 + qint64(GetU32LE(first.constData() + 4)));
    qint64 riff = -1;
    TWavPackRateInfo rate;
    while (r.Pos() + 2 <= blockEnd) {
      const quint8 id = r.U8();
      qint64 size = (id & 0x80) ? qint64(r.U8()) | (qint64(r.U8()) << 8) | (qint64(r.U8()) << 16) : r.U8();
      size *= 2;
      if ((id & 0x3F) == 0x21) {
        riff = r.Pos();
        break;
      }
      if (size > blockEnd - r.Pos())
        break;
      if ((id & 0x3F) == 0x27 && size >= 3) {
        const QByteArray value = r.Read(size);
        rate.CustomRate = quint32(quint8(value[0])) | quint32(quint8(value[1])) << 8 |
                          quint32(quint8(value[2])) << 16 | (size >= 4 ? quint32(quint8(value[3]) & 0x7F) << 24 : 0);
        continue;
      }
      if ((id & 0x3F) == 0x0E && size >= 1) {
        rate.DsdPower = r.U8();
        size -= 1;
      }
      r.Skip(size);
    }
    if (riff < 0) {
      ReadWavPackBlockOnly(r, first, rate, h);
      return h;
    }
    r.Seek(riff);
    if (!r.Read(8).startsWith("RIFF") || r.Read(4) != "WAVE")
      return h;
    quint32 averageBytes = 0;
    bool haveFormat = false;
    while (r.Left() >= 8) {
      const QByteArray id = r.Read(4);
      const quint32 size = r.U32LE();
      // A chunk of size zero is legal and empty: the walk goes on behind its header, which moves it forward.
      if (id == "fmt " && size >= 16) {
        const QByteArray f = r.Read(16);
        const char *p = f.constData();
        h.Valid = haveFormat = true;
        h.FormatTag = GetU16LE(p);
        h.Channels = GetU16LE(p + 2);
        h.SampleRate = GetU32LE(p + 4);
        averageBytes = GetU32LE(p + 8);
        h.BitsPerSample = GetU16LE(p + 14);
        h.Bitrate = averageBytes / 125.0;
        r.Skip(qint64(size) - 16);
      } else if (id == "data" && haveFormat) {
        QByteArray block = r.ReadUpTo(32);
        if (!block.startsWith("wvpk")) {
          r.Seek(offset);
          block = r.ReadUpTo(32);
        }
        if (block.size() == 32 && block.startsWith("wvpk")) {
          const char *p = block.constData();
          h.BlockVersion = GetU16LE(p + 8);
          const quint32 flags = GetU32LE(p + 24);
          h.Channels = (flags & 4) ? 1 : 2;
          h.Hybrid = (flags & 8) != 0;
          if (h.SampleRate > 0)
            h.Duration = WavPackSamples(r, p) / h.SampleRate;
          // The whole file over its length: taking the first block's size off, as once done, understates
          // the rate of every file of more than one block.
          if (h.Hybrid && h.Duration > 0)
            h.Bitrate = double(h.FileSize) * 8 / (h.Duration * 1000);
        } else {
          const double length = qMin<double>(size, double(r.Left()));
          if (length > 0 && averageBytes > 0)
            h.Duration = length / averageBytes;
        }
        break;
      } else {
        r.Skip(size);
      }
    }
  } catch (const ETagFormat &) {
    h.Valid = false;
  }
  if (h.Valid) {
    h.Version = QStringLiteral("WavePack (v. %1)").arg(4);
    h.ProfileName = QString::number(h.BlockVersion);
  }
  return h;
}
} // namespace

namespace {

// Bits a second below which none of these formats goes, with room to spare: on digital silence Musepack keeps
// about 60 and WavPack about 120, and a Monkey's Audio frame of up to 1,179,648 samples keeps at least its
// 32-bit check sum.
constexpr double kLowestBitsPerSecond = 0.1;

// A header that claims more time than its file's bytes can hold at that rate is damaged (a 184-byte file of
// 58 years): it gives no length, and no bit rate made from one.
template <class THeader> THeader WithPossibleLength(THeader AHeader)
{
  if (AHeader.Duration > 0 && AHeader.Duration * kLowestBitsPerSecond > double(AHeader.FileSize) * 8) {
    AHeader.Duration = 0;
    AHeader.Bitrate = 0;
  }
  return AHeader;
}

} // namespace

TMPCHeader ReadMPCHeader(QIODevice &stream, qint64 offset)
{
  return WithPossibleLength(ReadMPCHeaderRaw(stream, offset));
}

TMonkeyHeader ReadMonkeyHeader(QIODevice &stream, qint64 offset)
{
  return WithPossibleLength(ReadMonkeyHeaderRaw(stream, offset));
}

TWavPackHeader ReadWavPackHeader(QIODevice &stream, qint64 offset)
{
  return WithPossibleLength(ReadWavPackHeaderRaw(stream, offset));
}

} // namespace tavrin
