// Saves items into crafted MP4 files: each save either succeeds and the file reads back with the new items
// (and, when TAVRIN_FUZZ_MUTAGEN names an MP4 dump script, mutagen reads it too), or it is refused and the file
// is byte for byte what it was.
#include "base/Exception.h"
#include "platform/fileio/FileEdit.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mp4/M4AWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray ReadFile(const QString &APath)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir folder;
  static const bool undo = (tavrin::SetFileEditUndoFolder(folder.path() + QStringLiteral("/undo")), true);
  (void)undo;
  const QString path = folder.path() + QStringLiteral("/f.m4a");
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
      std::abort();
  }
  const QString title = QStringLiteral("Fuzz \u00E9");
  bool saved = false;
  try {
    tavrin::TM4AWriter::SaveTag(path, [&title](tavrin::TM4ATag &tag) {
      tag.PrepareForSave();
      tag.SetContentByKey("\xA9nam", title);
      tag.SetTrackContentByKey("trkn", {3, 9});
    });
    saved = true;
  } catch (const tavrin::Exception &) {
  }
  if (!saved) {
    if (ReadFile(path) != input)
      std::abort(); // refused, yet changed
    return 0;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    std::abort();
  tavrin::TM4AFile m4a;
  m4a.LoadFromStream(file, path, 0);
  tavrin::TM4ATag tag;
  if (!m4a.LoadTag(file, tag) || tag.PropertyGetter()->GetTitle() != title || tag.PropertyGetter()->GetTotalTrack() != 9)
    std::abort(); // saved, yet the items do not read back
  if (const char *script = std::getenv("TAVRIN_FUZZ_MUTAGEN"); script && *script) {
    QProcess mutagen;
    mutagen.start(QStringLiteral("/usr/bin/python3"), {QString::fromLocal8Bit(script), QStringLiteral("dump"), path});
    if (!mutagen.waitForFinished(60000) || mutagen.exitCode() != 0 ||
        !mutagen.readAllStandardOutput().contains("\"Fuzz \\u00e9\""))
      std::abort();
  }
  return 0;
}
