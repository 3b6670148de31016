/*
 * Walks the objects in an ASF header and collects audio properties from three kinds of them.
 * LoadFromStream checks the header GUID, then hands each matching object to its own reader method,
 * which fills the public fields. The codec text only supplements: it sets bit rate, sample rate
 * and channel mode where they are still unset at that moment, while the other two objects
 * overwrite what is there. No field is reset at the start, so each load needs a fresh
 * TASFPropertyReader.
 */
#include "tags/asf/ASFPropertyReader.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAbstractFile.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace tavrin {

// Gives an empty string unless there are exactly sixteen bytes, so a wrong length matches no known
// GUID. The bytes 30 26 B2 75 at the front come out as "75B22630".
QString ASFGuidToString(const QByteArray &b)
{
  if (b.size() != 16)
    return {};
  // Written out by hand: every object of every header read is named this way, and formatting through
  // QString::arg cost more than the rest of the walk.
  static const char digits[] = "0123456789ABCDEF";
  const auto *p = reinterpret_cast<const uchar *>(b.constData());
  // The first three fields are little-endian numbers, the last two bytes as they stand.
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  // 32 digits and 4 hyphens with no closing zero, which is why the length is passed on return.
  char text[36];
  int at = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text[at++] = '-';
    text[at++] = digits[p[order[i]] >> 4];
    text[at++] = digits[p[order[i]] & 15];
  }
  return QString::fromLatin1(text, 36);
}

QByteArray ASFGuidBytes(const char *text)
{
  // toRfc4122 puts the first three fields in big-endian order, so each is reversed in place to
  // match the file. Text that QUuid cannot parse gives sixteen zero bytes.
  QByteArray b = QUuid(QString::fromLatin1(text)).toRfc4122();
  std::reverse(b.begin(), b.begin() + 4);
  std::reverse(b.begin() + 4, b.begin() + 6);
  std::reverse(b.begin() + 6, b.begin() + 8);
  return b;
}

void TASFFrame::LoadFromStream(TBinaryReader &reader)
{
  IDGUID = ASFGuidToString(reader.Read(16));
  ObjectSize = static_cast<qint64>(reader.U64LE());
}

void TASFHeaderFrame::LoadFromStream(TBinaryReader &reader)
{
  IDGUID = ASFGuidToString(reader.Read(16));
  ObjectSize = static_cast<qint64>(reader.U64LE());
  HeaderObjects = static_cast<qint32>(reader.U32LE());
  Reserved1 = reader.U8();
  Reserved2 = reader.U8();
}

void TASFPropertyReader::LoadFromStream(QIODevice &stream)
{
  TBinaryReader reader(stream);
  try {
    reader.Seek(0);
    TASFHeaderFrame header;
    header.LoadFromStream(reader);
    ValidFile = header.IDGUID == QLatin1String(asfguid::Header);
    if (!ValidFile)
      return;
    // The header's own size bounds its objects; a count beyond what fits is cut short by that bound.
    const qint64 end = qMin<qint64>(reader.Size(), header.ObjectSize);
    // 24 bytes are the GUID (16) and the size (8), the least an object can take.
    for (qint32 i = 0; i < header.HeaderObjects && reader.Pos() + 24 <= end; ++i) {
      const qint64 start = reader.Pos();
      TASFFrame frame;
      frame.LoadFromStream(reader);
      // A size under 24 would put the next object inside this one's own header. Comparing with the
      // room left, not adding the size to start first, keeps a huge size from overflowing.
      if (frame.ObjectSize < 24 || frame.ObjectSize > end - start)
        break;
      try {
        if (frame.IDGUID == QLatin1String(asfguid::FileProperties))
          ReadFileProperties(reader);
        else if (frame.IDGUID == QLatin1String(asfguid::StreamProperties))
          ReadStreamProperties(reader);
        else if (frame.IDGUID == QLatin1String(asfguid::CodecList))
          ReadCodecList(reader);
      } catch (const ETagFormat &) {
        // A short object: keep what it gave and go on with the next one.
      }
      // Seeks from the object's start, so a reader method may stop early or fail halfway without
      // shifting the next object.
      reader.Seek(start + frame.ObjectSize);
    }
  } catch (const ETagFormat &) {
    // a truncated header: the properties read so far stand
  }
}

void TASFPropertyReader::ReadFileProperties(TBinaryReader &reader)
{
  reader.Skip(16);
  FileSize = static_cast<qint64>(reader.U64LE());
  reader.Skip(16);
  const quint64 playDuration = reader.U64LE();
  reader.Skip(8);
  const quint64 preroll = reader.U64LE();
  reader.Skip(12);
  BitrateFull = reader.U32LE();
  // The play duration counts 100-nanosecond units and includes the preroll, which is in
  // milliseconds: 1,850,000,000 and 3,000 give 185 - 3 = 182 seconds.
  const double seconds = double(playDuration) / 10000000.0 - double(preroll) / 1000.0;
  Duration = WholeSeconds(seconds);
}

void TASFPropertyReader::ReadStreamProperties(TBinaryReader &reader)
{
  StreamType = ASFGuidToString(reader.Read(16));
  // Passes 38 bytes to reach the format data, which has the layout read below only for an audio
  // stream.
  reader.Skip(16 + 8 + 4 + 4 + 2 + 4);
  if (StreamType != QLatin1String(asfguid::AudioMedia))
    return;
  reader.U16LE(); // format tag
  const quint16 channels = reader.U16LE();
  WMAChannelMode = channels == 1   ? TWMAChannelMode::wmacmMono
                   : channels == 2 ? TWMAChannelMode::wmacmStereo
                                   : TWMAChannelMode::wmacmUndefined;
  SampleRate = reader.U32LE();
  reader.U32LE(); // average bytes per second
}

void TASFPropertyReader::ReadCodecList(TBinaryReader &reader)
{
  ValidCodecObject = true;
  if (ASFGuidToString(reader.Read(16)) != QLatin1String(asfguid::CodecListReserved)) {
    ValidCodecObject = false;
    return;
  }
  // Only a list with exactly one entry is read. With any other count the object still counts as
  // valid, but the name and description stay as they were.
  if (reader.U32LE() != 1)
    return;
  const quint16 type = reader.U16LE();
  CodecType = type == 1 ? TCodecType::ctVideo : type == 2 ? TCodecType::ctAudio : TCodecType::ctUndefined;
  auto readText = [&reader]() {
    const quint16 chars = reader.U16LE();
    // The length counts UTF-16 units, so 5 characters take 10 bytes. The text is then cut at its
    // first zero, which drops a terminator included in the count.
    const QByteArray bytes = reader.Read(qint64(chars) * 2);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), chars);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
      text.truncate(nul);
    return text.trimmed();
  };
  CodecName = readText();
  CodecDescription = readText();
  reader.Skip(qint64(reader.U16LE()) * 2);
  ApplyCodecDescription();
}

// Takes the description apart at its commas: "128 kbps, 44 kHz, stereo" can supply 128000, 44100
// and stereo. Each value is taken only while its field is unset.
void TASFPropertyReader::ApplyCodecDescription()
{
  // The description rounds the rate to whole kHz, so multiplying by 1000 would be wrong for some:
  // 11 stands for 11025 and 22 for 22050. A number not listed here leaves the rate at 0.
  static const struct
  {
    int KHz;
    quint32 Rate;
  } rates[] = {{8, 8000},   {11, 11025}, {12, 12000}, {16, 16000}, {22, 22050},
               {24, 24000}, {32, 32000}, {44, 44100}, {48, 48000}};
  const QStringList items = CodecDescription.split(QLatin1Char(','));
  for (const QString &raw : items) {
    const QString item = raw.trimmed().toLower();
    if (BitrateFull == 0 && item.contains(QLatin1String("kbps"))) {
      bool ok = false;
      const int kbps = item.left(item.indexOf(QLatin1String("kbps"))).trimmed().toInt(&ok);
      if (ok && kbps > 0)
        BitrateFull = quint32(kbps) * 1000;
    } else if (SampleRate == 0 && item.contains(QLatin1String("khz"))) {
      bool ok = false;
      const int khz = item.left(item.indexOf(QLatin1String("khz"))).trimmed().toInt(&ok);
      SampleRate = 0;
      for (const auto &r : rates)
        if (ok && r.KHz == khz)
          SampleRate = r.Rate;
    } else if (WMAChannelMode == TWMAChannelMode::wmacmUndefined) {
      if (item == QLatin1String("stereo"))
        WMAChannelMode = TWMAChannelMode::wmacmStereo;
      else if (item == QLatin1String("mono"))
        WMAChannelMode = TWMAChannelMode::wmacmMono;
    }
  }
}

} // namespace tavrin
