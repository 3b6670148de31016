#pragma once

// Windows icon files (.ico): the directory read, and one image of it written out as an icon file of its own.
// The directory and the chosen image are checked against the file's length: what does not fit is refused with
// EICOError and nothing is written.

#include "base/Exception.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tavrin {

TAVRIN_EXCEPTION(EICOError, Exception);

struct TICOHeader
{
  std::uint16_t idReserved = 0, idType = 0, idCount = 0;
};

struct TICOEntry
{
  std::uint8_t bWidth = 0, bHeight = 0, bColorCount = 0, bReserved = 0;
  std::uint16_t wPlanes = 0, wBitCount = 0;
  std::uint32_t dwBytesInRes = 0, dwImageOffset = 0;
};

class TICOManager
{
public:
  // Loads the header and directory; EICOError when the file cannot be read or its directory is cut short.
  void ReadFromFile(const QString &AFilename);
  // Writes the first image of that size (0 for 256) and depth into AFilename (replacing it); false, and no
  // file, when there is none. EICOError when the image lies outside the file or the file cannot be written.
  bool ExtractIcon(const QString &AFilename, int AWidth, int AHeight, int ABPP);

  const TICOHeader &Header() const { return FHeader; }
  const QList<TICOEntry> &Entries() const { return FEntries; }

  // The directory of icon file bytes (for the fuzz target and ReadFromFile).
  static void ParseDirectory(const QByteArray &AData, TICOHeader &AHeader, QList<TICOEntry> &AEntries);

private:
  QString FFilename;
  qint64 FLength = 0;
  TICOHeader FHeader;
  QList<TICOEntry> FEntries;
};

} // namespace tavrin
