// Removing tag kinds from files of every format: fixtures made by the formats' tools and tagged by mutagen;
// mutagen and ffprobe read the results, ffmpeg decodes them.
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"

#include "platform/fileio/FileEditTesting.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString kScript = tavrin::test::SourcePath("/tests/tags/removal_fixtures.py");

// What mutagen and ffprobe see in each file (removal_fixtures.py describe).
QJsonObject Describe(const QStringList &AFiles, bool AProbe)
{
  QByteArray out, err;
  QStringList args{kScript, QStringLiteral("describe")};
  if (!AProbe)
    args << QStringLiteral("--no-probe");
  RunProgram(SystemPython(), args + AFiles, &out, &err, 300000);
  const QJsonObject result = QJsonDocument::fromJson(out).object();
  EXPECT_FALSE(result.isEmpty()) << err.constData();
  return result;
}

class TagRemoval : public TTagWriterTest<TagRemoval>
{
public:
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"ffmpeg", "ffprobe", "lame", "flac", "oggenc", "wavpack", "mpcenc"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("removal"));
    const QString tone = FDir + QStringLiteral("/tone.wav");
    const auto ffmpeg = [](const QStringList &AArgs) {
      return RunTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + AArgs);
    };
    const QString made[] = {
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ar", "44100", "-ac", "2", tone}),
        RunTool(QStringLiteral("lame"), {"--quiet", "-b", "128", tone, FDir + QStringLiteral("/base.mp3")}),
        RunTool(QStringLiteral("flac"), {"-s", "-o", FDir + QStringLiteral("/base.flac"), tone}),
        RunTool(QStringLiteral("oggenc"), {"-Q", "-o", FDir + QStringLiteral("/base.ogg"), tone}),
        RunTool(QStringLiteral("wavpack"), {"-q", tone, "-o", FDir + QStringLiteral("/base.wv")}),
        RunTool(QStringLiteral("mpcenc"), {"--silent", tone, FDir + QStringLiteral("/base.mpc")}),
        ffmpeg({"-i", tone, "-c:a", "aac", "-b:a", "64k", FDir + QStringLiteral("/base.m4a")}),
        ffmpeg({"-i", tone, "-c:a", "wmav2", FDir + QStringLiteral("/base.wma")}),
        ffmpeg({"-i", tone, "-metadata", "title=Wave title", "-metadata", "artist=Someone",
                FDir + QStringLiteral("/tagged.wav")}),
        RunTool(SystemPython(), {kScript, "make", FDir, tavrin::test::SourcePath("/tests/data/audio/monkeys-audio.ape")}),
    };
    for (const QString &problem : made)
      if (!problem.isEmpty())
        FMissing = problem;
  }

protected:
  static QString Path(const char *AName) { return FDir + QLatin1Char('/') + QLatin1String(AName); }
};

enum TKinds { kID3v2 = 1, kID3v1 = 2, kLyrics3 = 4, kAPEv2 = 8, kVorbis = 16, kKeepGain = 32 };

void Clear(const QString &AFile, int AKinds)
{
  TQWJAudioFile::ClearTags(AFile, AKinds & kID3v2, AKinds & kID3v1, AKinds & kLyrics3, AKinds & kAPEv2,
                           AKinds & kVorbis, false, false, false, AKinds & kKeepGain);
}

// Saves a new title over a file by the direct path; the save errors, none when it was written.
QList<TTagSaveError> SaveTitleOver(const QString &AFile, const QString &ATitle)
{
  TQWJAudioFile master;
  QList<TTagSaveError> errors;
  EXPECT_TRUE(master.LoadFromFile(AFile));
  master.SetTitle(ATitle);
  const bool saved = TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(AFile, master, true, true), -1, false,
                                                         nullptr, false, &errors);
  EXPECT_EQ(saved, errors.isEmpty());
  return errors;
}

std::string JsonText(const QJsonValue &AValue)
{
  return QJsonDocument(QJsonArray{AValue}).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// Each row removes some kinds from a copy of a fixture: mutagen sees those gone and every other kind as it was,
// ffprobe agrees, the audio decodes as before; where every tag goes the file is the untagged original.
TEST_F(TagRemoval, TheChosenKindsGoAndTheRestStays)
{
  const QStringList keptGain{"REPLAYGAIN_TRACK_GAIN=-3.00 dB", "REPLAYGAIN_TRACK_PEAK=0.9", "MYFIELD=first",
                             "MYFIELD=second"};
  struct Case
  {
    const char *Name;
    const char *Fixture;
    int Kinds;
    QStringList Gone;            // kinds mutagen must find absent or empty
    QStringList ProbeGone;       // keys ffprobe must no longer report
    QStringList ProbeKept;       // keys ffprobe must still report
    QStringList VorbisLeft = {}; // the comments left when "vorbis" is gone
    const char *Equals = nullptr;
    QStringList Hidden = {}; // kinds kept in the file that mutagen no longer finds
  };
  const Case cases[] = {
      // mutagen looks for Lyrics3v2 only in front of an ID3v1 tag: without one it misses the APEv2 tag behind
      // the Lyrics3v2 tag (the bytes show it kept).
      {"MP3, ID3v1 only", "all.mp3", kID3v1, {"id3v1"}, {}, {"V2ONLY"}, {}, nullptr, {"ape"}},
      {"MP3, ID3v2 only", "all.mp3", kID3v2, {"id3v2"}, {"V2ONLY"}, {}},
      {"MP3, APEv2 and Lyrics3", "all.mp3", kAPEv2 | kLyrics3, {"ape", "lyrics3"}, {}, {"V2ONLY"}},
      {"MP3, every kind", "all.mp3", kID3v2 | kID3v1 | kLyrics3 | kAPEv2,
       {"id3v2", "id3v1", "ape", "lyrics3"}, {"V2ONLY", "TITLE"}, {}, {}, "base.mp3"},
      {"MP3, kinds it does not hold", "v2only.mp3", kID3v1 | kAPEv2 | kLyrics3 | kVorbis, {}, {}, {"V2ONLY"},
       {}, "v2only.mp3"},
      {"Musepack, the leading ID3v2 tag", "tagged.mpc", kID3v2, {"id3v2"}, {"V2ONLY"}, {}},
      {"Musepack, every kind", "tagged.mpc", kID3v2 | kID3v1 | kAPEv2, {"id3v2", "id3v1", "ape"}, {}, {}, {},
       "base.mpc"},
      {"WavPack, APEv2 only", "tagged.wv", kAPEv2, {"ape"}, {}, {}},
      {"WavPack, every kind", "tagged.wv", kID3v1 | kAPEv2, {"id3v1", "ape"}, {"TITLE"}, {}, {}, "base.wv"},
      {"Monkey's Audio, every kind", "tagged.ape", kID3v1 | kAPEv2, {"id3v1", "ape"}, {}, {}, {},
       "monkeys-audio.ape"},
      {"FLAC, comments", "tagged.flac", kVorbis, {"vorbis", "id3v2"}, {"TITLE", "MYFIELD"}, {}},
      {"FLAC, comments keeping ReplayGain", "tagged.flac", kVorbis | kKeepGain, {"vorbis", "id3v2"},
       {"TITLE"}, {"REPLAYGAIN_TRACK_GAIN", "MYFIELD"}, keptGain},
      {"FLAC, ID3v2 only", "tagged.flac", kID3v2, {"id3v2"}, {}, {"TITLE", "MYFIELD"}},
      {"FLAC, comments and ID3v1", "tagged.flac", kVorbis | kID3v1, {"vorbis", "id3v2", "id3v1"}, {"TITLE"}, {}},
      {"Ogg, comments", "tagged.ogg", kVorbis, {"vorbis"}, {"TITLE", "MYFIELD"}, {}},
      {"Ogg, comments keeping ReplayGain", "tagged.ogg", kVorbis | kKeepGain, {"vorbis"}, {"TITLE"},
       {"REPLAYGAIN_TRACK_GAIN", "MYFIELD"}, keptGain},
      {"MP4, whatever is asked", "tagged.m4a", 0, {"mp4"}, {"TITLE", "MYFIELD"}, {}},
      {"WMA, whatever is asked", "tagged.wma", 0, {"asf"}, {"TITLE", "MYFIELD"}, {}},
      {"WAV, whatever is asked", "tagged.wav", 0, {}, {"TITLE", "ARTIST"}, {}},
      {"WAV, its INFO list and its id3 chunk", "both.wav", 0, {"id3v2"}, {"TITLE", "ARTIST"}, {}},
      {"a kind the program does not know", "all.bin", -1, {}, {}, {}, {}, "all.bin"},
  };

  QStringList fixtures, results;
  for (const Case &c : cases) {
    if (!fixtures.contains(Path(c.Fixture)))
      fixtures << Path(c.Fixture);
    results << FDir + QStringLiteral("/result %1.").arg(results.size()) + QFileInfo(Path(c.Fixture)).suffix();
    ASSERT_TRUE(QFile::copy(Path(c.Fixture), results.last()));
  }
  // The formats whose tags are not cut out but written anew are checked by their decoded audio.
  QHash<QString, QString> decoded;
  for (const QString &fixture : fixtures)
    if (QStringList{"flac", "ogg", "m4a", "wma", "wav"}.contains(QFileInfo(fixture).suffix()))
      decoded[fixture] = FfmpegAudioMd5(fixture);
  const QJsonObject before = Describe(fixtures, false);

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_NO_THROW(Clear(results[qsizetype(i)], cases[i].Kinds));
  }
  const QJsonObject after = Describe(results, true);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.Name);
    const QString result = results[qsizetype(i)];
    const QJsonObject was = before[Path(c.Fixture)].toObject();
    const QJsonObject is = after[result].toObject();
    for (auto kind = was.begin(); kind != was.end(); ++kind) {
      if (QStringList{"size", "probe", "regions"}.contains(kind.key()) || c.Hidden.contains(kind.key()))
        continue;
      SCOPED_TRACE(kind.key().toStdString());
      const QJsonValue now = is[kind.key()];
      if (!c.Gone.contains(kind.key())) {
        EXPECT_EQ(JsonText(now), JsonText(kind.value()));
      } else if (kind.key() == QLatin1String("vorbis")) {
        // The vendor stays; pictures go with the comments unless the gain values are kept.
        QJsonObject expected = kind.value().toObject();
        expected[QStringLiteral("comments")] = QJsonArray::fromStringList(c.VorbisLeft);
        if (expected.contains(QStringLiteral("pictures")) && c.VorbisLeft.isEmpty())
          expected[QStringLiteral("pictures")] = 0;
        EXPECT_EQ(JsonText(now), JsonText(expected));
      } else {
        EXPECT_TRUE(now.isNull() || now.toArray().isEmpty()) << JsonText(now);
      }
    }
    const QJsonArray probe = is[QStringLiteral("probe")].toArray();
    for (const QString &key : c.ProbeGone)
      EXPECT_FALSE(probe.contains(key)) << key.toStdString();
    for (const QString &key : c.ProbeKept)
      EXPECT_TRUE(probe.contains(key)) << key.toStdString();
    if (c.Equals) {
      EXPECT_EQ(ReadAll(result), ReadAll(QString::fromLatin1(c.Equals) == QLatin1String("monkeys-audio.ape")
                                             ? tavrin::test::SourcePath("/tests/data/audio/monkeys-audio.ape")
                                             : Path(c.Equals)));
    }
    // Where only leading and trailing tags go, the result is the fixture without their bytes: the audio and the
    // other tags byte for byte. Elsewhere the audio decodes as before.
    const QStringList regionKinds{"id3v2", "id3v1", "lyrics3", "ape"};
    const QString suffix = QFileInfo(result).suffix();
    if (!QStringList{"m4a", "wma", "wav"}.contains(suffix) &&
        std::all_of(c.Gone.begin(), c.Gone.end(), [&](const QString &k) { return regionKinds.contains(k); })) {
      QByteArray expected = ReadAll(Path(c.Fixture));
      std::vector<std::pair<qint64, qint64>> cuts;
      for (const QString &kind : c.Gone) {
        const QJsonArray region = was[QStringLiteral("regions")][kind].toArray();
        ASSERT_EQ(region.size(), 2) << kind.toStdString();
        cuts.emplace_back(region[0].toInteger(), region[1].toInteger());
      }
      std::sort(cuts.rbegin(), cuts.rend());
      for (const auto &[offset, length] : cuts)
        expected.remove(offset, length);
      EXPECT_EQ(ReadAll(result), expected);
    } else {
      ASSERT_FALSE(decoded[Path(c.Fixture)].isEmpty());
      EXPECT_EQ(FfmpegAudioMd5(result).toStdString(), decoded[Path(c.Fixture)].toStdString());
    }
    if (suffix == QLatin1String("m4a")) {
      EXPECT_EQ(QFileInfo(result).size(), QFileInfo(Path(c.Fixture)).size());
    }
  }
}

// A trailing tag whose size reaches into the leading ID3v2 tag would take that tag's bytes with it: refused,
// the file as it was.
TEST_F(TagRemoval, TagsThatOverlapAreRefused)
{
  const QByteArray audio = ReadAll(Path("base.mp3"));
  // An ID3v2.3 tag of frames-free padding that happens to hold the Lyrics3 start marker.
  QByteArray body(64, '\0');
  body.replace(20, 11, "LYRICSBEGIN");
  QByteArray file = QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) + char(body.size()) + body + audio;
  const qint64 lyricsSize = file.size() - (10 + 20);
  file += QByteArray::number(lyricsSize).rightJustified(6, '0') + "LYRICS200";
  const QString path = FDir + QStringLiteral("/overlap.mp3");
  WriteAll(path, file);
  EXPECT_THROW(Clear(path, kLyrics3), EQWJAudioFile);
  EXPECT_EQ(ReadAll(path), file);
}

// Read-only is the owner's write permission missing, whoever runs the program: removing tags from such a file is
// refused as a save is, also for root (who could write it), and the file stays as it was.
TEST_F(TagRemoval, AReadOnlyFileIsRefusedWhoeverRuns)
{
  for (const char *fixture : {"all.mp3", "tagged.flac", "tagged.ogg", "tagged.m4a"}) {
    SCOPED_TRACE(fixture);
    const QString path = FDir + QStringLiteral("/readonly-") + QLatin1String(fixture);
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(Path(fixture), path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_THROW(Clear(path, kID3v2 | kID3v1 | kLyrics3 | kAPEv2 | kVorbis), EFileOpenError);
    EXPECT_EQ(ReadAll(path), ReadAll(Path(fixture)));
    EXPECT_EQ(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
  }
}

// A file of the same kind put in place of the one a writer read, just before the write: the save and the removal
// are refused for every kind the program writes, and both files keep their bytes (the one read under the name
// it was moved to, the one swapped in under the path).
TEST_F(TagRemoval, AFileSwappedInBeforeTheWriteIsRefused)
{
  const struct
  {
    const char *Name;
    const char *Read;
    const char *SwappedIn;
  } kinds[] = {
      {"MP3", "all.mp3", "base.mp3"},       {"Musepack", "tagged.mpc", "base.mpc"},
      {"WavPack", "tagged.wv", "base.wv"},  {"Monkey's Audio", "tagged.ape", "monkeys-audio.ape"},
      {"FLAC", "tagged.flac", "base.flac"}, {"Ogg Vorbis", "tagged.ogg", "base.ogg"},
      {"MP4", "tagged.m4a", "base.m4a"},    {"WMA", "tagged.wma", "base.wma"},
      {"WAV", "both.wav", "tagged.wav"},
  };
  const auto source = [](const char *AName) {
    return QLatin1String(AName) == QLatin1String("monkeys-audio.ape")
               ? tavrin::test::SourcePath("/tests/data/audio/monkeys-audio.ape")
               : Path(AName);
  };
  const auto clearHook = qScopeGuard([] { SetFileEditBeforeOpenHook({}); });
  for (const auto &kind : kinds) {
    for (const bool save : {true, false}) {
      SCOPED_TRACE(std::string(kind.Name) + (save ? ", save" : ", removal"));
      const QString dir = MakeTempDir(QStringLiteral("swap"));
      const QString suffix = QLatin1Char('.') + QFileInfo(source(kind.Read)).suffix();
      const QString path = dir + QStringLiteral("/song") + suffix;
      const QString other = dir + QStringLiteral("/other") + suffix;
      const QString aside = dir + QStringLiteral("/read") + suffix;
      ASSERT_TRUE(QFile::copy(source(kind.Read), path));
      ASSERT_TRUE(QFile::copy(source(kind.SwappedIn), other));
      bool swapped = false;
      SetFileEditBeforeOpenHook([&] {
        if (swapped)
          return;
        swapped = true;
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
      });
      if (save) {
        const QList<TTagSaveError> errors = SaveTitleOver(path, QStringLiteral("Swapped"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().ExceptionClass, QStringLiteral("EFileChangedError"));
      } else {
        EXPECT_THROW(Clear(path, kID3v2 | kID3v1 | kLyrics3 | kAPEv2 | kVorbis), EFileChangedError);
      }
      SetFileEditBeforeOpenHook({});
      EXPECT_TRUE(swapped);
      EXPECT_TRUE(ReadAll(aside) == ReadAll(source(kind.Read)));
      EXPECT_TRUE(ReadAll(path) == ReadAll(source(kind.SwappedIn)));
    }
  }
}

// A read-only file is refused before any writer runs; the save error names the class a writer would have raised.
TEST_F(TagRemoval, AReadOnlySaveNamesItsFailure)
{
  const QString path = MakeTempDir(QStringLiteral("readonlysave")) + QStringLiteral("/song.flac");
  ASSERT_TRUE(QFile::copy(Path("tagged.flac"), path));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  const QList<TTagSaveError> errors = SaveTitleOver(path, QStringLiteral("Not written"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.first().ExceptionMessage, QStringLiteral("File is read-only"));
  EXPECT_EQ(errors.first().ExceptionClass, QStringLiteral("EFileOpenError"));
  EXPECT_TRUE(ReadAll(path) == ReadAll(Path("tagged.flac")));
}
