#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QIODevice>

namespace tavrin {

// Raised when data read from a file contradicts its own lengths and counts (truncated or crafted files).
TAVRIN_EXCEPTION(ETagFormat, Exception);

// Reads numbers and byte runs from a seekable device. Every read is checked against what is left of the
// device, so a length field read from a file can never make us read past its end or allocate more than the
// file holds. Positions and sizes are 64-bit.
class TBinaryReader
{
public:
  explicit TBinaryReader(QIODevice &device);

  QIODevice &Device() const { return FDevice; }
  qint64 Pos() const { return FDevice.pos(); }
  qint64 Size() const { return FSize; }
  qint64 Left() const { return FSize - FDevice.pos(); }
  bool AtEnd() const { return Left() <= 0; }

  // Seeks anywhere from 0 to the end; beyond that raises ETagFormat.
  void Seek(qint64 pos);
  void Skip(qint64 count) { Seek(Pos() + count); }
  // Exactly count bytes, or ETagFormat.
  QByteArray Read(qint64 count);
  // At most count bytes (fewer at the end of the device).
  QByteArray ReadUpTo(qint64 count);
  // Raises ETagFormat unless count bytes are left.
  void Need(qint64 count) const;

  quint8 U8();
  quint16 U16LE();
  quint16 U16BE();
  quint32 U24BE();
  quint32 U32LE();
  quint32 U32BE();
  quint64 U64LE();
  quint64 U64BE();

private:
  void ReadInto(char *buffer, qint64 count);

  QIODevice &FDevice;
  qint64 FSize;
};

// Little- and big-endian numbers out of a byte array (callers check the length first).
quint16 GetU16LE(const char *p);
quint32 GetU32LE(const char *p);
quint64 GetU64LE(const char *p);
quint16 GetU16BE(const char *p);
quint32 GetU32BE(const char *p);

} // namespace tavrin
