// Saves a tag into a crafted FLAC file: the save either refuses and leaves the file as it was, or the file
// reads back as FLAC with exactly the tag written and the bytes from its first audio frame on unchanged.
#include "FuzzSaveFile.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <QFile>

#include <cstdlib>

namespace {

using namespace tavrin;

QByteArray AudioAfterMetadata(const QString &APath, bool *AOk)
{
  QFile file(APath);
  TQWJAudioFileFLACFile flac;
  *AOk = file.open(QIODevice::ReadOnly) && (flac.LoadFromStream(file, APath, 0), flac.Exists());
  if (!*AOk)
    return {};
  file.seek(flac.RawDataStart());
  return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString path = fuzz::WriteInput(QStringLiteral("f.flac"), data, size);
  if (path.isEmpty())
    return 0;
  // The audio as a reader sees it before the save (a leading ID3v2 tag is left out by this save, the removal's way).
  TQWJAudioFileVorbisCommentTag tag;
  tag.SetContentByKey("TITLE", QStringLiteral("Fuzzed title"));
  tag.SetContentByKey("ARTIST", QString(300, QLatin1Char('a')));
  TQWJAudioFileFLACFile flac;
  bool audioOk = false;
  const QByteArray before = AudioAfterMetadata(path, &audioOk);
  try {
    flac.SaveTag(path, tag, false, true, false);
  } catch (const Exception &) {
    if (!fuzz::Holds(path, input))
      std::abort(); // refused, yet changed
    return 0;
  }
  bool ok = false;
  const QByteArray after = AudioAfterMetadata(path, &ok);
  if (!ok || (audioOk && after != before))
    std::abort();
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  TQWJAudioFileFLACFile reread;
  reread.LoadFromStream(file, path, 0);
  TQWJAudioFileVorbisCommentTag back;
  reread.LoadVorbisTag(file, back);
  if (back.GetContentByKey("TITLE") != QLatin1String("Fuzzed title") ||
      back.GetContentByKey("ARTIST") != QString(300, QLatin1Char('a')))
    std::abort();
  return 0;
}
