// Every file the tag tests generate, of every format, moved into the master, saved as a master cache and
// applied without an edit: the facade reads every field back as before. Formats without a writer yet are
// checked on the master cache itself.
#include "FormatCorpus.h"
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mp4/M4ATag.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"
#include "tags/TagCacheWriters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using TSnapshot = std::map<QString, QString>;

QString DateText(const TQWJAudioFileDateRecord &ADate)
{
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(ADate.Year)
      .arg(ADate.Month)
      .arg(ADate.Day)
      .arg(ADate.Hours)
      .arg(ADate.Minutes)
      .arg(ADate.Seconds);
}

// Every field the facade answers, as text, and how many pictures its tags hold.
TSnapshot Snapshot(const TQWJAudioFile &AFile)
{
  TSnapshot s;
#define TAVRIN_TEXT_FIELD(Name, Getter, Lyrics3, ID3v1) s[QStringLiteral(#Name)] = AFile.Name();
#include "tags/QWJAudioFileTextFields.inc"
#undef TAVRIN_TEXT_FIELD
  s["AlbumID"] = AFile.GetAlbumID();
  s["InitialKey"] = AFile.InitialKey();
  s["PUID"] = AFile.PUID();
  for (int i = 1; i <= 5; ++i)
    s[QStringLiteral("CustomTagField%1").arg(i)] = AFile.CustomTagField(i);
  s["ReleaseDate"] = DateText(AFile.ReleaseDate());
  s["RecordingDate"] = DateText(AFile.RecordingDate());
  s["OriginalRecordingDate"] = DateText(AFile.OriginalRecordingDate());
  s["TaggingTime"] = DateText(AFile.TaggingTime());
  s["CurrentTrack"] = QString::number(AFile.CurrentTrack());
  s["TotalTrack"] = QString::number(AFile.TotalTrack());
  s["CurrentCD"] = QString::number(AFile.CurrentCD());
  s["TotalCD"] = QString::number(AFile.TotalCD());
  s["Rating"] = QString::number(AFile.Rating());
  s["ReleaseType"] = QString::number(AFile.ReleaseType());
  s["Quality"] = QString::number(AFile.Quality());
  s["Obscure"] = QString::number(AFile.Obscure());
  s["HasPictures"] = AFile.HasPictures() ? QStringLiteral("yes") : QStringLiteral("no");
  s["Pictures"] = QString::number(AFile.ID3v2Iterator()->APICCount() + AFile.VorbisCommentIterator()->APICCount() +
                                  AFile.ASFIterator()->APICCount() + AFile.M4AIterator()->APICCount());
  return s;
}

std::optional<TCacheWriterKind> WriterOf(TQWJAudioFileFileTypes AType)
{
  switch (AType) {
  case aftFLAC: return TCacheWriterKind::FLAC;
  case aftOGG: return TCacheWriterKind::Ogg;
  case aftWAVE: return TCacheWriterKind::Wave;
  case aftM4A: return TCacheWriterKind::MP4;
  case aftWMA: return TCacheWriterKind::WMA;
  default: return std::nullopt;
  }
}

// A difference the rules of the master or of a writer cause: matched by file name (empty for any) and field.
struct TKnownDifference
{
  const char *File;
  const char *Field;
};

class RemapCorpus : public TTagWriterTest<RemapCorpus>
{
public:
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"sox", "flac", "oggenc", "ffmpeg", "lame", "mpcenc", "wavpack"});
    if (!FMissing.isEmpty() || !FormatCorpus::Get().Available()) {
      FMissing = QStringLiteral("corpus tools missing");
      return;
    }
    FDirs << FormatCorpus::Get().Path(QString());
    const QString gen = tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR);
    auto run = [](const QString &AProgram, const QStringList &AArgs) {
      QByteArray err;
      if (RunProgram(AProgram, AArgs, nullptr, &err, 120000) != 0)
        FMissing = AProgram + QLatin1Char(' ') + AArgs.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(err);
    };
    const QString mpeg = MakeTempDir(QStringLiteral("remap-mpeg"));
    run(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ar",
                                   "44100", "-ac", "2", mpeg + QStringLiteral("/tone.wav")});
    run(QStringLiteral("lame"), {"--quiet", "-b", "128", mpeg + QStringLiteral("/tone.wav"), mpeg + QStringLiteral("/base.mp3")});
    QFile::remove(mpeg + QStringLiteral("/tone.wav"));
    run(SystemPython(), {gen + QStringLiteral("/make_mpeg_fixtures.py"), mpeg + QStringLiteral("/base.mp3"), mpeg});
    FDirs << mpeg;
    for (const char *script : {"make_realworld_fixtures.py", "make_derived_fixtures.py", "make_master_apply.py"}) {
      const QString dir = MakeTempDir(QStringLiteral("remap-gen"));
      run(SystemPython(), {gen + QLatin1Char('/') + QLatin1String(script), dir});
      FDirs << dir;
    }
    FDirs << tavrin::test::SourcePath("/tests/data/audio");
  }

protected:
  static inline QStringList FDirs;
};

TEST_F(RemapCorpus, EveryFileReadsBackAsBefore)
{
  // Where the master cannot hold a value as the file did.
  const TKnownDifference known[] = {
      // The MP4 writer stores the tempo as a number, 0 for none, and 0 then reads as a tempo.
      {"", "BPM"},
      // The MP4 writer puts each cover into an item of its own; the reader lists the first item's pictures.
      {"t.m4a", "Pictures"},
      {"cover.m4a", "Pictures"},
  };
  int files = 0;
  QStringList differences, unexpected;
  for (const QString &dir : FDirs) {
    QDirIterator it(dir, QDir::Files);
    while (it.hasNext()) {
      const QString path = it.next();
      const TQWJAudioFileFileTypes type = TQWJAudioFile::FileTypeOf(path);
      if (type == aftUnknown || type == aftID3v2Cache || type == aftLyrics3Cache || type == aftCDA ||
          type == aftCustomMedia)
        continue;
      SCOPED_TRACE(path.toStdString());
      const QString work = MakeTempDir(QStringLiteral("remap"));
      const QString file = work + QLatin1Char('/') + QFileInfo(path).fileName();
      ASSERT_TRUE(QFile::copy(path, file));
      ++files;

      TQWJAudioFile source;
      if (!source.LoadFromFile(file))
        continue;
      const TSnapshot before = Snapshot(source);
      source.RemapTagContentsToID3v2();
      if (type == aftFLAC)
        source.RemapVorbisPicturesToID3v2();
      else if (type == aftWMA)
        source.RemapWMAPicturesToID3v2();
      else if (type == aftM4A)
        source.RemapM4APicturesToID3v2();
      const QString cache = work + QStringLiteral("/master.ID32");
      source.SaveID3v2CacheAsFile(cache);

      TQWJAudioFile after;
      if (const std::optional<TCacheWriterKind> kind = WriterOf(type)) {
        TCacheWriteJob job;
        job.Filename = file;
        job.ID3v2CacheFile = cache;
        try {
          TagCacheWriters::Write(*kind, job);
        } catch (const Exception &e) {
          // A file the writer will not touch (cut metadata, other streams first) stays as it was.
          qInfo("refused: %s: %s", qPrintable(QFileInfo(path).fileName()), qPrintable(e.Message()));
          EXPECT_EQ(ReadAll(file), ReadAll(path));
          continue;
        }
        ASSERT_TRUE(after.LoadFromFile(file));
      } else if (QFile::exists(cache)) {
        ASSERT_TRUE(after.LoadFromFile(cache));
      }
      const TSnapshot read = Snapshot(after);
      for (const auto &entry : before) {
        const auto &field = entry.first; // not a structured binding: clang 14 cannot capture one in the lambda below
        const auto &value = entry.second;
        if (read.at(field) == value)
          continue;
        const QString name = QFileInfo(path).fileName();
        const QString line = QStringLiteral("%1 %2: \"%3\" -> \"%4\"").arg(name, field, value, read.at(field));
        differences << line;
        const bool isKnown = std::any_of(std::begin(known), std::end(known), [&](const TKnownDifference &k) {
          return *k.Field && field == QLatin1String(k.Field) && (!*k.File || name == QLatin1String(k.File));
        });
        if (!isKnown)
          unexpected << line;
      }
    }
  }
  qInfo("%d files", files);
  EXPECT_GT(files, 20);
  for (const QString &line : differences)
    qInfo("%s", qPrintable(line));
  EXPECT_EQ(unexpected.join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
