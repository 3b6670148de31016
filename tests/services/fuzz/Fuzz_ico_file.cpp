// Icon files come from the players: any file is either refused whole or gives an image that lies inside it.
#include "services/devices/IcoManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("in.ico")), target = dir.filePath(QStringLiteral("out.ico"));
  {
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
      std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  QFile::remove(target);
  TICOManager ico;
  try {
    ico.ReadFromFile(source);
  } catch (const EICOError &) {
    return 0;
  }
  // The first entry: the others take the same path.
  if (!ico.Entries().isEmpty()) {
    const TICOEntry &e = ico.Entries().first();
    try {
      if (!ico.ExtractIcon(target, e.bWidth, e.bHeight, e.wBitCount))
        std::abort(); // an entry of the directory is always found
      if (QFile(target).size() != qint64(e.dwBytesInRes) + 22)
        std::abort();
    } catch (const EICOError &) {
      if (QFile::exists(target))
        std::abort(); // a refused image writes nothing
    }
  }
  return 0;
}
