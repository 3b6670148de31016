// The facade over a file of each kind it reads itself: the same bytes are tried under every extension, so
// each format reader and its tags meet every seed.
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir folder;
  static const char *const extensions[] = {"flac", "ogg", "m4a", "wma", "wav", "mpc", "wv", "ape"};
  static tavrin::TQWJAudioFile facade;
  for (const char *extension : extensions) {
    const QString path = folder.path() + QStringLiteral("/input.") + QLatin1String(extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    facade.InvalidateTags(true, true, true, true, true);
    facade.LoadFromFile(path);
    (void)facade.Title();
    (void)facade.CurrentTrack();
    (void)facade.ReleaseDate();
    (void)facade.Rating();
    (void)facade.HasPictures();
    (void)facade.AudioEndPosition();
  }
  return 0;
}
