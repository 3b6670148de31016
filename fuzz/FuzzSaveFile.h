#pragma once

// For the fuzz targets that save into a crafted file: the input written to a file of a private folder, which
// also holds the undo records of in-place saves.
#include "platform/fileio/FileEdit.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace tavrin::fuzz {

// The path of the file holding the input; empty when it cannot be written.
inline QString WriteInput(const QString &AName, const uint8_t *AData, size_t ASize)
{
  static QTemporaryDir dir;
  const QString path = dir.path() + QLatin1Char('/') + AName;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char *>(AData), qint64(ASize)) != qint64(ASize))
    return QString();
  SetFileEditUndoFolder(dir.path() + QStringLiteral("/undo"));
  return path;
}

// True when the file holds exactly AExpected.
inline bool Holds(const QString &APath, const QByteArray &AExpected)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) && file.readAll() == AExpected;
}

} // namespace tavrin::fuzz
