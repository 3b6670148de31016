/*
 * Holds the reading and writing steps the frame classes share, and the text coding helpers they
 * build on. A load notes the stream position in LoadFromStream, then TakeFrameData hands the frame
 * class its bytes. A save asks the frame class for its size through UpdateFrameSize, writes a
 * 10-byte header from it and leaves the data to the frame class. FFrameSize links the two: it
 * starts as the header's value, becomes the length of the bytes taken, and is worked out anew for
 * a save.
 */
#include "tags/id3v2/QWJID3v2BaseTagField.h"

#include "tags/QWJAudioFileHelper.h"

#include <QBuffer>
#include <QIODevice>

namespace tavrin {

TQWJID3v2BaseTagField::TQWJID3v2BaseTagField(const TID3v2FrameHeader &AFrameHeader, const QByteArray &AKey)
    : TQWJAbstractTagField(AKey.isEmpty() ? AFrameHeader.Key() : AKey, false),
      FFrameSize(AFrameHeader.Size()),
      FDataLengthIndicator(AFrameHeader.DataLengthIndicator)
{
}

TQWJID3v2BaseTagField::TQWJID3v2BaseTagField(const TID3v22FrameHeader &AFrameHeader, const QByteArray &AKey)
    : TQWJAbstractTagField(AKey.isEmpty() ? TID3v2TagHelper::ConvertID3v22Key(AFrameHeader.Key()) : AKey, false),
      FFrameSize(AFrameHeader.Size())
{
}

void TQWJID3v2BaseTagField::LoadFromStream(QIODevice &AStream, bool)
{
  FOffsetInStream = AStream.pos();
  FFromFile = true;
}

QByteArray TQWJID3v2BaseTagField::TakeFrameData(QIODevice &AStream, bool AUnsynchronization)
{
  const qint64 left = std::max<qint64>(0, AStream.size() - AStream.pos());
  // The header's size is only a claim: a frame that says 5000 with 1200 bytes left in the stream
  // yields 1200.
  const qint64 want = std::clamp<qint64>(FFrameSize, 0, left);
  QByteArray data;
  if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
    // A frame is read from a buffer of exactly its own bytes: share them rather than copy a picture again.
    data = buffer->data().mid(buffer->pos(), want);
    // Taking the bytes from the array does not move the device, so the position is advanced by
    // hand, as read() does in the other branch.
    buffer->seek(buffer->pos() + want);
  } else {
    data = AStream.read(want);
  }
  if (AUnsynchronization)
    TID3v2TagHelper::UnsynchronizeData(data);
  // Undoing unsynchronisation can shorten the data, so the size is taken after it.
  FFrameSize = data.size();
  return data;
}

QString TQWJID3v2BaseTagField::ToString() const
{
  return QStringLiteral("Key: %1, Class: %2, Exists: %3")
      .arg(QString::fromLatin1(FKey), ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2BaseTagField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\"/>").arg(QString::fromLatin1(FKey));
}

void TQWJID3v2BaseTagField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  // The size stands in the header ahead of the data, so it must be known before the first byte
  // goes out.
  UpdateFrameSize(ATagModes);
  QByteArray key = KeyToWrite(ATagModes).left(4);
  key.append(QByteArray(4 - key.size(), ' '));
  AStream.write(key);
  // Version 2.4 stores seven bits per byte: a size of 200 is written as 00 00 01 48, in 2.3 as 00
  // 00 00 C8.
  if (ATagModes.testFlag(tmSaveID3v24))
    TQWJAudioFileHelper::WriteSyncSafeInteger(AStream, quint32(FFrameSize));
  else
    TQWJAudioFileHelper::WriteSize(AStream, quint32(FFrameSize));
  AStream.write(QByteArray(2, '\0'));
}

namespace ID3v2Text {

quint8 Encoding(quint8 AByte)
{
  return AByte == 0 || AByte == 1 || AByte == 3 ? AByte : 255;
}

QString Decode(const QByteArray &ABytes, quint8 AEncoding)
{
  switch (AEncoding) {
  case 0: return QString::fromLatin1(ABytes);
  case 3: return QString::fromUtf8(ABytes);
  case 1:
  case 2: {
    // 1 carries a BOM; 2 is big-endian without one.
    bool bigEndian = AEncoding == 2;
    qsizetype start = 0;
    if (ABytes.startsWith("\xFE\xFF")) {
      bigEndian = true;
      start = 2;
    } else if (ABytes.startsWith("\xFF\xFE")) {
      start = 2;
    }
    QString text(std::max<qsizetype>(0, (ABytes.size() - start) / 2), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype length = 0;
    // An odd last byte is dropped. For FF FE 41 00 the loop starts at 2 and makes 0x0041, "A".
    for (qsizetype i = start; i + 1 < ABytes.size(); i += 2) {
      const quint8 a = quint8(ABytes[i]), b = quint8(ABytes[i + 1]);
      const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
      // A later text of a list brings its own BOM; it is no character.
      if (unit != 0xFEFF)
        out[length++] = QChar(unit);
    }
    text.truncate(length);
    return text;
  }
  default: return {};
  }
}

QByteArray TakeTerminated(const QByteArray &AData, qsizetype &APos, quint8 AEncoding)
{
  const qsizetype start = std::min(APos, AData.size());
  if (AEncoding == 1 || AEncoding == 2) {
    // Stepping by whole units keeps two zeros of neighbouring units from passing as a terminator,
    // as in 41 00 00 01.
    for (qsizetype i = start; i + 1 < AData.size(); i += 2) {
      if (AData[i] == 0 && AData[i + 1] == 0) {
        APos = i + 2;
        return AData.mid(start, i - start);
      }
    }
  } else {
    const qsizetype zero = AData.indexOf('\0', start);
    if (zero >= 0) {
      APos = zero + 1;
      return AData.mid(start, zero - start);
    }
  }
  APos = AData.size();
  return AData.mid(start);
}

quint8 SaveEncoding(bool AUnicode, std::initializer_list<QStringView> ATexts)
{
  if (AUnicode)
    return 1;
  // "é" (U+00E9) still fits encoding 0; "ž" (U+017E) turns the whole frame to encoding 1.
  for (const QStringView text : ATexts)
    for (const QChar c : text)
      if (c.unicode() > 0xFF)
        return 1;
  return 0;
}

quint8 SaveEncoding(TID3v2TagModes ATagModes, std::initializer_list<QStringView> ATexts)
{
  return SaveEncoding(ATagModes.testFlag(tmSaveUnicode), ATexts);
}

qint64 EncodedSize(const QString &AText, quint8 AEncoding, bool ATerminated)
{
  if (AEncoding == 1)
    return TID3v2TagHelper::GetLengthOfUnicodeBOMString(AText, ATerminated);
  return AText.toLatin1().size() + (ATerminated ? 1 : 0);
}

QString TrimmedAll(const QString &AText)
{
  // Cuts control characters too, NUL among them, which QString::trimmed() would leave.
  qsizetype start = 0, end = AText.size();
  while (start < end && AText.at(start).unicode() <= 32)
    ++start;
  while (end > start && AText.at(end - 1).unicode() <= 32)
    --end;
  return AText.mid(start, end - start);
}

} // namespace ID3v2Text

} // namespace tavrin
