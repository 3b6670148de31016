// Saves a tag into a crafted WAV file: the save either refuses and leaves the file as it was, or the file
// reads back as RIFF WAVE with exactly the tag written, a RIFF size that still covers it, and the same audio.
#include "FuzzSaveFile.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/riff/QWJWavTag.h"

#include <QBuffer>
#include <QFile>

#include <cstdlib>

namespace {

using namespace tavrin;

// The bytes of the data chunk as a walk finds them.
QByteArray AudioOf(const QByteArray &AFile)
{
  QBuffer buffer;
  buffer.setData(AFile);
  buffer.open(QIODevice::ReadOnly);
  TRiffChunks riff;
  if (!riff.Load(buffer, 0))
    return {};
  for (const TRiffChunks::TChunk &chunk : riff.Chunks)
    if (chunk.ID.compare("data", Qt::CaseInsensitive) == 0)
      return AFile.mid(chunk.DataPos(), chunk.Size);
  return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString path = fuzz::WriteInput(QStringLiteral("f.wav"), data, size);
  if (path.isEmpty())
    return 0;
  TQWJWavTag tag;
  tag.SetContentByKey("INAM", QStringLiteral("Fuzzed title"));
  tag.SetContentByKey("IART", QStringLiteral("Odd"));
  TQWJWAVFile wav;
  try {
    wav.SaveTag(path, tag, true);
  } catch (const Exception &) {
    if (!fuzz::Holds(path, input))
      std::abort(); // refused, yet changed
    return 0;
  }
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray saved = file.readAll();
  if (AudioOf(saved) != AudioOf(input))
    std::abort();
  file.seek(0);
  TQWJWAVFile reread;
  reread.LoadFromStream(file, path, 0);
  TQWJWavTag back;
  reread.LoadTag(file, back);
  auto content = [&back](const char *AKey) {
    const auto *field = dynamic_cast<const TQWJAbstractTextField *>(back.FieldByKey(AKey));
    return field ? field->Content() : QString();
  };
  if (!reread.Exists() || content("INAM") != QLatin1String("Fuzzed title") || content("IART") != QLatin1String("Odd"))
    std::abort();
  return 0;
}
