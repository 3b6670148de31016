// Saves a comment into a crafted Ogg file: the save either succeeds and the comment reads back, or raises and
// leaves the file byte for byte as it was.
#include "FuzzSaveFile.h"

#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace tavrin;
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString path = fuzz::WriteInput(QStringLiteral("f.ogg"), data, size);
  if (path.isEmpty())
    std::abort();
  // Now and then a comment that needs several pages.
  const QString title = size > 0 && (data[size - 1] & 1) ? QString(70000, QLatin1Char('t')) : QStringLiteral("fuzz");
  TQWJAudioFileVorbisCommentTag tag;
  tag.SetContentByKey("TITLE", title);
  try {
    TQWJAudioFileOGGVorbisFile().SaveTag(path, tag, true);
  } catch (const Exception &) {
    if (!fuzz::Holds(path, input))
      std::abort(); // refused, but the file changed
    return 0;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    std::abort();
  TQWJAudioFileOGGVorbisFile ogg;
  ogg.LoadFromStream(file, path, TQWJAudioFileOGGVorbisFile::OggDataStart(file));
  TQWJAudioFileVorbisCommentTag back;
  ogg.LoadVorbisTag(back);
  if (back.GetContentByKey("TITLE") != title)
    std::abort(); // saved, but the comment does not read back
  return 0;
}
