/*
 * Turns bytes of a seekable device into numbers and byte runs, raising ETagFormat instead of
 * reading short. The fixed-width reads go through ReadInto, which checks the length with Need,
 * fills a small buffer and leaves the byte order to the free Get functions. All reads share the
 * device's own position.
 */
#include "tags/BinaryReader.h"

namespace tavrin {

// The size is taken once here; Left and Seek measure against it from then on.
TBinaryReader::TBinaryReader(QIODevice &device) : FDevice(device), FSize(device.size()) {}

void TBinaryReader::Seek(qint64 pos)
{
  if (pos < 0 || pos > FSize)
    throw ETagFormat(QStringLiteral("Position %1 lies outside the file (%2 bytes)").arg(pos).arg(FSize));
  if (pos != FDevice.pos() && !FDevice.seek(pos))
    throw ETagFormat(QStringLiteral("Cannot seek to %1").arg(pos));
}

void TBinaryReader::Need(qint64 count) const
{
  if (count < 0 || count > Left())
    throw ETagFormat(QStringLiteral("%1 bytes wanted at %2, only %3 left").arg(count).arg(Pos()).arg(Left()));
}

void TBinaryReader::ReadInto(char *buffer, qint64 count)
{
  Need(count);
  if (FDevice.read(buffer, count) != count)
    throw ETagFormat(QStringLiteral("Read error at %1").arg(Pos()));
}

QByteArray TBinaryReader::Read(qint64 count)
{
  // Checked before the allocation: a huge length from a damaged file raises here, while ReadInto's
  // own check would come after the buffer was made.
  Need(count);
  QByteArray result(static_cast<qsizetype>(count), Qt::Uninitialized);
  ReadInto(result.data(), count);
  return result;
}

QByteArray TBinaryReader::ReadUpTo(qint64 count)
{
  // With 4 bytes left, 10 wanted gives 4; a negative count gives an empty array.
  return Read(qBound<qint64>(0, count, Left()));
}

quint8 TBinaryReader::U8()
{
  char c;
  ReadInto(&c, 1);
  return static_cast<quint8>(c);
}

quint16 TBinaryReader::U16LE()
{
  char b[2];
  ReadInto(b, 2);
  return GetU16LE(b);
}

quint16 TBinaryReader::U16BE()
{
  char b[2];
  ReadInto(b, 2);
  return GetU16BE(b);
}

quint32 TBinaryReader::U24BE()
{
  char b[3];
  ReadInto(b, 3);
  return (quint32(quint8(b[0])) << 16) | (quint32(quint8(b[1])) << 8) | quint8(b[2]);
}

quint32 TBinaryReader::U32LE()
{
  char b[4];
  ReadInto(b, 4);
  return GetU32LE(b);
}

quint32 TBinaryReader::U32BE()
{
  char b[4];
  ReadInto(b, 4);
  return GetU32BE(b);
}

quint64 TBinaryReader::U64LE()
{
  char b[8];
  ReadInto(b, 8);
  return GetU64LE(b);
}

quint64 TBinaryReader::U64BE()
{
  // Read in a statement of its own, since the order of two reads within one expression is not
  // fixed.
  const quint64 high = U32BE();
  return (high << 32) | U32BE();
}

// The quint8 casts matter: where char is signed, 0xFF would widen to -1 and set all the upper
// bits.
quint16 GetU16LE(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 GetU32LE(const char *p) { return quint32(GetU16LE(p)) | (quint32(GetU16LE(p + 2)) << 16); }
quint64 GetU64LE(const char *p) { return quint64(GetU32LE(p)) | (quint64(GetU32LE(p + 4)) << 32); }
quint16 GetU16BE(const char *p) { return quint16((quint8(p[0]) << 8) | quint8(p[1])); }
quint32 GetU32BE(const char *p) { return (quint32(GetU16BE(p)) << 16) | GetU16BE(p + 2); }

} // namespace tavrin
