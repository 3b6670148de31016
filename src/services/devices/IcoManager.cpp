/*
 * Loads an icon file's directory and copies one chosen image into a new file that holds nothing
 * else. ReadFromFile must come before ExtractIcon: it stores the file name, length and entries
 * that the search and the bounds check rely on. The image bytes stay on disk until ExtractIcon
 * opens the file again, so the source must still be there then.
 */
#include "IcoManager.h"

#include "platform/fileio/FileReplacer.h"

#include <QFile>
#include <QtEndian>

namespace tavrin {

namespace {
constexpr int kHeaderSize = 6, kEntrySize = 16;

std::uint16_t U16(const char *AData) { return qFromLittleEndian<quint16>(AData); }
std::uint32_t U32(const char *AData) { return qFromLittleEndian<quint32>(AData); }

void Put16(QByteArray &AOut, std::uint16_t AValue)
{
  char b[2];
  qToLittleEndian<quint16>(AValue, b);
  AOut.append(b, 2);
}
void Put32(QByteArray &AOut, std::uint32_t AValue)
{
  char b[4];
  qToLittleEndian<quint32>(AValue, b);
  AOut.append(b, 4);
}
} // namespace

void TICOManager::ParseDirectory(const QByteArray &AData, TICOHeader &AHeader, QList<TICOEntry> &AEntries)
{
  AEntries.clear();
  if (AData.size() < kHeaderSize)
    throw EICOError(QStringLiteral("The icon file is shorter than its header"));
  const char *d = AData.constData();
  AHeader = TICOHeader{U16(d), U16(d + 2), U16(d + 4)};
  // Checked before the loop so that it cannot read past the data: 3 entries need 6 + 3 * 16 = 54
  // bytes. Where the images lie is left to ExtractIcon.
  if (qint64(kHeaderSize) + qint64(AHeader.idCount) * kEntrySize > AData.size())
    throw EICOError(QStringLiteral("The icon file's directory of %1 entries does not fit in its %2 bytes")
                        .arg(AHeader.idCount)
                        .arg(AData.size()));
  AEntries.reserve(AHeader.idCount);
  for (int i = 0; i < AHeader.idCount; ++i) {
    const char *e = d + kHeaderSize + i * kEntrySize;
    AEntries << TICOEntry{std::uint8_t(e[0]), std::uint8_t(e[1]), std::uint8_t(e[2]), std::uint8_t(e[3]),
                          U16(e + 4),         U16(e + 6),         U32(e + 8),         U32(e + 12)};
  }
}

void TICOManager::ReadFromFile(const QString &AFilename)
{
  FFilename = AFilename;
  // Cleared before the file is opened, so after a failed open ExtractIcon finds nothing instead of
  // an older file's images.
  FEntries.clear();
  FHeader = {};
  QFile f(AFilename);
  if (!f.open(QIODevice::ReadOnly))
    throw EICOError(QStringLiteral("Cannot open the icon file %1: %2").arg(AFilename, f.errorString()));
  FLength = f.size();
  // A 16-bit count allows at most 65535 entries, so 1048566 bytes cover the largest directory and
  // the images need not be loaded.
  ParseDirectory(f.read(qMin<qint64>(FLength, kHeaderSize + 65535 * kEntrySize)), FHeader, FEntries);
}

bool TICOManager::ExtractIcon(const QString &AFilename, int AWidth, int AHeight, int ABPP)
{
  const TICOEntry *found = nullptr;
  for (const TICOEntry &e : FEntries)
    if (e.bWidth == AWidth && e.bHeight == AHeight && e.wBitCount == ABPP) {
      found = &e;
      break;
    }
  if (!found)
    return false;
  // Added in 64 bits, because an offset of 4294967295 plus 10 bytes would wrap to 9 and pass.
  if (qint64(found->dwImageOffset) + qint64(found->dwBytesInRes) > FLength)
    throw EICOError(QStringLiteral("The icon file's image of %1 bytes at %2 lies outside its %3 bytes")
                        .arg(found->dwBytesInRes)
                        .arg(found->dwImageOffset)
                        .arg(FLength));
  QFile in(FFilename);
  if (!in.open(QIODevice::ReadOnly) || !in.seek(found->dwImageOffset))
    throw EICOError(QStringLiteral("Cannot read the icon file %1").arg(FFilename));
  const QByteArray image = in.read(found->dwBytesInRes);
  if (image.size() != qint64(found->dwBytesInRes))
    throw EICOError(QStringLiteral("The icon file %1 changed while it was read").arg(FFilename));

  QByteArray out;
  out.reserve(kHeaderSize + kEntrySize + image.size());
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.append(char(found->bWidth)).append(char(found->bHeight)).append(char(found->bColorCount));
  out.append(char(found->bReserved));
  Put16(out, found->wPlanes);
  Put16(out, found->wBitCount);
  Put32(out, found->dwBytesInRes);
  // The entry is copied except for its offset: the image now starts right after one header and one
  // entry, at byte 22.
  Put32(out, kHeaderSize + kEntrySize);
  out.append(image);
  try {
    TFileReplacer replacer(AFilename);
    replacer.Write(out);
    replacer.Commit();
  } catch (const EFileReplaceError &e) {
    throw EICOError(e.Message());
  }
  return true;
}

} // namespace tavrin
