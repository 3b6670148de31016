#pragma once

// What the browser's tests build their small libraries and pictures from: an SQLite library of the current schema
// in a file, and a JPEG thumbnail whose bottom rows are white (for the pages' reflection).

#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <memory>

namespace tavrin::test {

inline TAdoConnectParams SqliteLibraryParams(const QString &AFile)
{
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = AFile;
  return params;
}

// The library's file made with the current schema, open.
inline std::unique_ptr<TAdoConnection> OpenSqliteLibrary(const QString &AFile)
{
  auto con = std::make_unique<TAdoConnection>(SqliteLibraryParams(AFile));
  con->Open();
  schema::CreateSchema(*con, dtAccess, schema::kCurrentMinor);
  return con;
}

// A 128 x 128 JPEG (quality 100) of AColour whose bottom AWhiteRows rows are white.
inline QByteArray WhiteRowsThumbnail(int AWhiteRows, QColor AColour = QColor(40, 40, 40))
{
  QImage image(128, 128, QImage::Format_RGB888);
  image.fill(AColour);
  for (int y = 128 - AWhiteRows; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      image.setPixelColor(x, y, Qt::white);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 100);
  return jpeg;
}

} // namespace tavrin::test
