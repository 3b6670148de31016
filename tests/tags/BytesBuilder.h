/*
 * Assembles a byte image field by field and serves it as an in-memory device. Each append returns
 * the same object, so calls chain in file order, and Data then goes to Device().
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

#include <memory>

namespace tavrin::test {

// Builds crafted file images for the container readers' edge cases.
struct Bytes
{
  QByteArray Data;
  // A string literal converts only up to its first zero byte; pass a QByteArray with a length to
  // keep embedded zeros.
  Bytes &Raw(const QByteArray &b) { Data += b; return *this; }
  Bytes &U8(quint8 v) { Data += char(v); return *this; }
  // The result is the same on any host: 3990 (0x0F96) is appended as 96 0F.
  Bytes &U16LE(quint16 v) { char b[2]; qToLittleEndian(v, b); Data += QByteArray(b, 2); return *this; }
  Bytes &U32LE(quint32 v) { char b[4]; qToLittleEndian(v, b); Data += QByteArray(b, 4); return *this; }
  Bytes &U64LE(quint64 v) { char b[8]; qToLittleEndian(v, b); Data += QByteArray(b, 8); return *this; }
  Bytes &U16BE(quint16 v) { char b[2]; qToBigEndian(v, b); Data += QByteArray(b, 2); return *this; }
  Bytes &U32BE(quint32 v) { char b[4]; qToBigEndian(v, b); Data += QByteArray(b, 4); return *this; }
  Bytes &U64BE(quint64 v) { char b[8]; qToBigEndian(v, b); Data += QByteArray(b, 8); return *this; }
  Bytes &Zeros(int n) { Data += QByteArray(n, '\0'); return *this; }
};

// An open read-only device over a copy of the bytes.
inline std::unique_ptr<QBuffer> Device(const QByteArray &data)
{
  auto buffer = std::make_unique<QBuffer>();
  // Must precede open(): QBuffer ignores setData() while it is open.
  buffer->setData(data);
  buffer->open(QIODevice::ReadOnly);
  return buffer;
}

} // namespace tavrin::test
