// The facade over a file of every extension it knows, and one it does not: the same bytes are tried under
// each, so every format reader and its tags meet every input (".mp3" is the only one that reads ID3v2 first).
#include "tags/QWJAudioFile.h"

#include "base/Exception.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir folder;
  static const char *const extensions[] = {"mp3", "mp2", "ogg", "flac", "fla", "mpc", "mp+", "wma",
                                           "ape", "id32", "m4b", "mp4", "m4a", "m4p", "l3", "wav",
                                           "wave", "wv", "wvc", "xyz"};
  static tavrin::TQWJAudioFile facade;
  for (const char *extension : extensions) {
    const QString path = folder.path() + QStringLiteral("/input.") + QLatin1String(extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    facade.InvalidateTags(true, true, true, true, true);
    try {
      facade.LoadFromFile(path);
    } catch (const tavrin::Exception &) {
      continue; // a tag the reader reports as undecodable: a failure it announces, not a fault
    }
    (void)facade.Title();
    (void)facade.CurrentTrack();
    (void)facade.ReleaseDate();
    (void)facade.Rating();
    (void)facade.HasPictures();
    (void)facade.AudioEndPosition();
  }
  return 0;
}
