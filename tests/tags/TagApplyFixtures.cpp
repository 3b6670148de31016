/*
 * Makes FLAC files and master caches with command-line tools and reads the results back, partly
 * with metaflac and partly through the audio file facade. InstallMetaflacWriter replaces the FLAC
 * writer for the whole process until RemoveMetaflacWriter is called, so the two belong together in
 * a test.
 */
#include "TagApplyFixtures.h"

#include "common/TestSupport.h"

#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"

namespace tavrin::test {

QString MakeFlac(const QString &AFolder, const QString &AName)
{
  // The name already carries its extension: "a.flac" is made from "a.flac.wav", which stays in the
  // folder.
  const QString wav = AFolder + QLatin1Char('/') + AName + QStringLiteral(".wav");
  const QString flac = AFolder + QLatin1Char('/') + AName;
  if (RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), wav,
                                         QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                                         QStringLiteral("300")}) != 0 ||
      RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), flac, wav}) != 0)
    return {};
  return flac;
}

bool WriteMasterCache(const QString &APath, const QString &ATitle)
{
  // Starting from an empty file leaves the tag alone in the cache, with no older content behind
  // it.
  WriteAll(APath, QByteArray());
  const QString script = QStringLiteral(
      "import sys\nfrom mutagen.id3 import ID3, TIT2\nt = ID3()\nt.add(TIT2(encoding=3, text=sys.argv[2]))\n"
      "t.save(sys.argv[1], v2_version=3)\n");
  // Path and title travel as arguments, so quotes in a title cannot break the script.
  return RunProgram(SystemPython(), {QStringLiteral("-c"), script, APath, ATitle}) == 0;
}

QString FlacTitle(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=TITLE"), AFile}, &out);
  // Cuts at the first equals sign only: "TITLE=a=b" gives "a=b", and a file without the tag gives
  // an empty string.
  return QString::fromUtf8(out).trimmed().section(QLatin1Char('='), 1);
}

void InstallMetaflacWriter(std::function<void(const QString &)> AHook)
{
  TagCacheWriters::Override(TCacheWriterKind::FLAC, [AHook](const TCacheWriteJob &AJob) {
    if (AHook)
      AHook(AJob.Filename);
    TQWJAudioFile master;
    master.LoadFromFile(AJob.ID3v2CacheFile);
    // Setting a tag in metaflac adds one, so the old TITLE is removed first or the file would hold
    // two.
    if (RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--remove-tag=TITLE"),
                                                QStringLiteral("--set-tag=TITLE=") + master.Title(), AJob.Filename}) != 0)
      throw Exception(QStringLiteral("metaflac could not write %1").arg(AJob.Filename));
  });
}

void RemoveMetaflacWriter() { TagCacheWriters::Override(TCacheWriterKind::FLAC, {}); }

qint32 PresentTagsOf(const QString &AFile)
{
  TQWJAudioFile file;
  file.LoadFromFile(AFile);
  return file.PresentTags();
}

// The time is packed with its seconds halved, so two writes within the same two-second step give
// the same value.
quint32 FileAgeOf(const QString &AFile) { return TQWJAbstractFile::FileAge(AFile); }

} // namespace tavrin::test
