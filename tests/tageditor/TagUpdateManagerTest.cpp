// The tag update managers on files the formats' own tools made at test time, on the file database and on
// MariaDB: each change read back by mutagen (ffprobe for RIFF INFO), the rows, the audio unchanged (ffmpeg's
// MD5 of the decode), the refusals, the numbering, the read-only mode, the playing file, and one failing file
// reported among written ones.
#include "services/tagwrite/CacheHandler.h"
#include "services/tagwrite/CacheHandlerTesting.h"
#include "services/tagwrite/PendingJobList.h"
#include "services/player/TagEditorPlayer.h"
#include "services/tagwrite/TagUpdateManager.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/JobList.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Makes one tone file for each of these formats, gives every test its own copies with database
// rows, runs an update manager over them and reads the outcome back. Tags are read with mutagen or
// ffprobe and the audio with ffmpeg, so a mistake shared by the program's own reader and writer
// would still show. The save check, the user question, the retry wait, the player and the cache
// writers are process-wide hooks, which TearDown resets so that one test does not change the next.
// Each test runs once for each database engine.
const QStringList kUpdateFormats = {QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                    QStringLiteral("m4a"), QStringLiteral("wma"),  QStringLiteral("wav"),
                                    QStringLiteral("mpc")};

// The files are made once per process; each test works on copies.
const QString &UpdateSourceDir()
{
  // A static local: the first caller runs the script, and later tests of the same process get the
  // folder at once.
  static const QString dir = [] {
    const QString d = MakeTempDir(QStringLiteral("tagupdatesrc"));
    QByteArray err;
    // ADD_FAILURE, since the ASSERT macros cannot be used in a function that returns a value. The
    // failure counts against the test that asked first.
    if (RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_TAG_UPDATE_FILES_SCRIPT), d}, nullptr, &err, 180000) != 0)
      ADD_FAILURE() << "fixture script failed: " << err.toStdString();
    return d;
  }();
  return dir;
}

// Title, genre, comment, track, year and rating of any of the formats, as mutagen reads them (ffprobe for the
// INFO list of a WAV file).
const char *const kReadUpdated = R"(
import json, subprocess, sys
import mutagen
p = sys.argv[1]
out = {}
if p.endswith('.wav'):
    r = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'format_tags', '-of', 'json', p],
                       capture_output=True, text=True, check=True)
    tags = {k.lower(): v for k, v in json.loads(r.stdout).get('format', {}).get('tags', {}).items()}
    out = {'title': tags.get('title'), 'genre': tags.get('genre'), 'comment': tags.get('comment'),
           'track': tags.get('track'), 'year': tags.get('date')}
else:
    f = mutagen.File(p)
    t = f.tags
    def first(*keys):
        for k in keys:
            if t is not None and k in t:
                v = t[k]
                if hasattr(v, 'text'):
                    v = v.text
                if isinstance(v, list):
                    v = v[0] if v else None
                if isinstance(v, tuple):
                    v = '%d/%d' % v if v[1] else str(v[0])
                return None if v is None else str(v)
        return None
    if p.endswith('.mp3'):
        comm = [c for c in t.getall('COMM') if c.desc == '']
        popm = t.getall('POPM')
        out = {'title': first('TIT2'), 'genre': first('TCON'), 'comment': str(comm[0].text[0]) if comm else None,
               'track': first('TRCK'), 'year': first('TDRC', 'TYER'), 'rating': popm[0].rating if popm else None}
    elif p.endswith('.m4a'):
        out = {'title': first('\xa9nam'), 'genre': first('\xa9gen'), 'comment': first('\xa9cmt'),
               'track': first('trkn'), 'year': first('\xa9day')}
    elif p.endswith('.wma'):
        out = {'title': first('Title'), 'genre': first('WM/Genre'), 'comment': first('Description'),
               'track': first('WM/TrackNumber'), 'year': first('WM/Year')}
    elif p.endswith('.mpc'):
        out = {'title': first('Title'), 'genre': first('Genre'), 'comment': first('Comment'),
               'track': first('Track'), 'year': first('Year')}
    else:
        out = {'title': first('title'), 'genre': first('genre'), 'comment': first('comment'),
               'track': first('tracknumber'), 'year': first('date')}
print(json.dumps(out))
)";

// The script is passed with -c, so the file arrives as sys.argv[1]. A tag that is not there comes
// back as JSON null; if the script fails, the object is empty. MP4 track pairs are turned into
// text, (5, 3) into "5/3" and (5, 0) into "5", so that one expected value fits all formats.
QJsonObject ReadUpdated(const QString &AFile)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kReadUpdated), AFile}, &out,
                            &err, 60000);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// ffmpeg's MD5 of the decoded audio: a tag write must not change it.
QByteArray AudioMd5(const QString &AFile)
{
  // Mapping 0:a takes the audio streams alone: ffmpeg treats a cover as a video stream, which
  // would otherwise count. The exit code is not looked at; a failed run shows as an empty result,
  // which the caller has to rule out before comparing.
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), AFile,
                                        QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                        QStringLiteral("md5"), QStringLiteral("-")},
             &out, nullptr, 60000);
  return out.trimmed();
}

// The player as the tag editor sees it, recording what it was asked.
class TFakeTagPlayer : public ITagEditorPlayer
{
public:
  QString File;
  bool Playing = false;
  bool Suspended = false;
  // The calls in the order they came, so a test can compare the whole sequence.
  QStringList Calls;
  QString ActiveFile() const override { return File; }
  bool IsPlaying() const override { return Playing; }
  // Leaves Playing as it is, so IsPlaying() still tells the earlier state after a suspend.
  void Suspend() override
  {
    Suspended = true;
    Calls << QStringLiteral("suspend");
  }
  bool IsSuspended() const override { return Suspended; }
  // Clears Playing, so whoever wants to resume as before has to ask IsPlaying() before stopping.
  void Stop() override
  {
    Playing = false;
    Calls << QStringLiteral("stop");
  }
  // Logs "resume playing" or "resume paused" with the file, which makes the state handed over
  // visible to the tests.
  void Resume(bool AStartPlay, const QString &AFile) override
  {
    Suspended = false;
    Playing = AStartPlay;
    Calls << QStringLiteral("resume %1 %2").arg(AStartPlay ? QStringLiteral("playing") : QStringLiteral("paused"), AFile);
  }
};

// Records each question the writers put and answers Cancel.
class TCancellingQuestionRecorder : public TTagUserQuestion
{
public:
  // The log is borrowed and must outlive the recorder. Here it is the fixture's FQuestions, and
  // TearDown removes the recorder before that member goes.
  explicit TCancellingQuestionRecorder(QStringList *ALog) : FLog(ALog) {}
  int Ask(const QString &AText, TQWJAudioFileHelper::TQuestionButtons) override
  {
    *FLog << AText;
    return TQWJAudioFileHelper::mrCancel;
  }

private:
  QStringList *FLog;
};

// Holds what a test hands to the managers. FContext points at FModule and at the connection
// without owning either, so it must not be used once the fixture is torn down.
class TagUpdateManagers : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    // Checked before the base class sets up its database, so a missing tool costs no time. The
    // skip leaves SetUp, but googletest still calls TearDown, whose steps must therefore work
    // after a partial SetUp.
    for (const char *tool : {"lame", "flac", "oggenc", "ffmpeg", "ffprobe", "mpcenc", "sox"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    TManagementEngineTest::SetUp();
    // A skip in the base class returns from its own SetUp only, so it has to be asked for here
    // before going on.
    if (IsSkipped())
      return;
    ASSERT_FALSE(UpdateSourceDir().isEmpty());
    FDir = MakeTempDir(QStringLiteral("tagupdate"));
    // This check knows no player; the test about the playing file puts one with a player in its
    // place.
    TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>());
    TQWJAudioFileHelper::SetUserQuestion(std::make_unique<TCancellingQuestionRecorder>(&FQuestions));
    // An empty wait, so that repeated tries cost the tests no time.
    SetCacheHandlerRetryWait([] {});
    FContext.Module = &FModule;
    FContext.Connection = FCon.get();
  }
  void TearDown() override
  {
    // Resets the hooks that just some tests set as well, the player and the MPEG writer, and
    // empties both job lists: a job left there would make a later test's update be refused.
    TagUpdateServices::SetSaveCheck(nullptr);
    TQWJAudioFileHelper::SetUserQuestion(nullptr);
    SetCacheHandlerRetryWait(nullptr);
    SetTagEditorPlayer(nullptr);
    TPendingJobList::GetInstance().ClearJobs();
    TJobList::GetInstance().ClearJobs();
    // An empty function ends the override that the test with the failing file puts in.
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    TManagementEngineTest::TearDown();
  }

  // A copy of the fixture of that format with its row; answers the file.
  QString Copy(const QString &AExt, const QString &AName = QString())
  {
    // Copy("mp3", "a") makes a.mp3 in FDir, and without a name it makes tone.mp3. Two files of one
    // format in a test therefore need different names.
    const QString file = FDir + QLatin1Char('/') + (AName.isEmpty() ? QStringLiteral("tone") : AName) +
                         QLatin1Char('.') + AExt;
    // QFile::copy does not overwrite, so an earlier file of that name has to go first.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(UpdateSourceDir() + QStringLiteral("/tone.") + AExt, file));
    // The copy takes over the permissions of its source, and the writers need write access.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The row starts without title or genre. Where a test later finds "Original" in the title
    // column, the update must have brought it there from the file.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster) VALUES (?, ?, 0)"),
                  {FDir, QFileInfo(file).fileName()});
    // Read straight after the insert, as the next one on this connection would replace it.
    FIds[file] = int(FCon->LastInsertId());
    return file;
  }
  QVariant Column(const QString &AFile, const char *AColumn)
  {
    // A column name cannot be bound as a parameter, so it goes into the SQL text; pass fixed names
    // from the tests here, not outside input. The id is bound, and is 0 for a file that Copy did
    // not make.
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)),
                        {FIds.value(AFile)});
  }

  QString FDir;
  QMap<QString, int> FIds;
  QStringList FQuestions;
  TManagementDataModule FModule;
  TTagUpdateContext FContext;
};

} // namespace

// Writes the genre and then the rating to the same files, and looks at the tags after both, so the
// second write must also keep what the first one set.
TEST_P(TagUpdateManagers, GenreAndRatingReachEveryFormatAndItsRowWithTheAudioUnchanged)
{
  QStringList files;
  QMap<QString, QByteArray> md5;
  for (const QString &ext : kUpdateFormats) {
    files << Copy(ext);
    md5[files.last()] = AudioMd5(files.last());
    // Two failed decodes would both give an empty value and compare equal below, so an empty one
    // ends the test here.
    ASSERT_FALSE(md5[files.last()].isEmpty()) << ext.toStdString();
  }
  QList<int> steps;
  // The callback refers to locals of this test but is stored in the fixture, so no update may run
  // with it after the body ends.
  FContext.Progress = [&](int APosition, int ACount, const QString &) {
    steps << APosition;
    EXPECT_EQ(ACount, files.size());
  };
  TTagUpdateResult result = TTagUpdateManager::UpdateFiles(files, QStringLiteral("Jazz"), tctGenre, true, true,
                                                           false, FContext);
  EXPECT_FALSE(result.Refused());
  ASSERT_EQ(result.Files.size(), files.size());
  for (const TTagFileResult &file : result.Files)
    EXPECT_EQ(file.Outcome, TTagFileOutcome::Written) << file.Filename.toStdString() << ": " << file.Reason.toStdString();
  // Counted before the rating run, which goes on adding to steps through the same callback.
  EXPECT_EQ(steps.size(), files.size());

  result = TTagUpdateManager::UpdateFiles(files, 153, tctRating, true, false, false, FContext);
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), files.size());
  for (const QString &file : files) {
    SCOPED_TRACE(file.toStdString());
    const QJsonObject tag = ReadUpdated(file);
    EXPECT_EQ(tag[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
    EXPECT_EQ(tag[QStringLiteral("title")].toString(), QStringLiteral("Original"));
    EXPECT_EQ(Column(file, "genre").toString(), QStringLiteral("Jazz"));
    EXPECT_EQ(Column(file, "title").toString(), QStringLiteral("Original"));
    EXPECT_EQ(AudioMd5(file), md5[file]);
    // Read with the program's own reader as well, because the script reports a rating for MP3
    // files only.
    TQWJAudioFile reread;
    reread.LoadFromFile(file);
    EXPECT_EQ(reread.Rating(), 153);
    if (file.endsWith(QLatin1String(".mp3"))) {
      EXPECT_EQ(tag[QStringLiteral("rating")].toInt(), 153);
    }
  }
}

// The writers of FLAC, WMA and MP4 files put the master's pictures in place of the file's: a field command keeps
// the covers mutagen put there.
TEST_P(TagUpdateManagers, AFieldChangeKeepsTheCoversOfFlacAndMp4Files)
{
  const QString flac = Copy(QStringLiteral("flac")), m4a = Copy(QStringLiteral("m4a"));
  QByteArray err;
  ASSERT_TRUE(AddFrontCovers(flac, m4a, err)) << err.toStdString();
  const char *script = R"(
import json, sys
from mutagen.flac import FLAC
from mutagen.mp4 import MP4
print(json.dumps({'flac': [p.type for p in FLAC(sys.argv[1]).pictures], 'm4a': len(MP4(sys.argv[2]).tags.get('covr', []))}))
)";
  // Gives the covers of both files as one JSON text, so before and after can be compared as
  // strings.
  const auto covers = [&] {
    QByteArray out;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), flac, m4a}, &out, &err), 0)
        << err.toStdString();
    return out.trimmed().toStdString();
  };
  const std::string before = covers();
  // Makes sure that both files really have a cover before the update; two results without any
  // would match as well. The text has to agree with json.dumps down to its spaces.
  ASSERT_EQ(before, R"({"flac": [3], "m4a": 1})");
  const TTagUpdateResult result =
      TTagUpdateManager::UpdateFiles({flac, m4a}, QStringLiteral("Jazz"), tctGenre, true, true, false, FContext);
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 2);
  EXPECT_EQ(covers(), before);
  EXPECT_EQ(ReadUpdated(m4a)[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
}

TEST_P(TagUpdateManagers, DeletingCommentsTracksAndYears)
{
  const QString mp3 = Copy(QStringLiteral("mp3"));
  const QString flac = Copy(QStringLiteral("flac"));
  // Numbers the files first, so that there is a track and a total to delete later: from 4 with two
  // files, that is 4/2 and 5/2.
  ASSERT_EQ(TTagUpdateManager::ApplyAutoTrackNumber({mp3, flac}, 4, true, FContext).Count(TTagFileOutcome::Written), 2);
  // A comment value other than the empty text changes nothing.
  TTagUpdateResult result = TTagUpdateManager::UpdateFiles({mp3}, QStringLiteral("new"), tctComment, true, true,
                                                           false, FContext);
  EXPECT_EQ(result.Count(TTagFileOutcome::PassedOver), 1);
  EXPECT_EQ(ReadUpdated(mp3)[QStringLiteral("comment")].toString(), QStringLiteral("a comment"));
  // Three separate runs over the same files, so each deletion must also work on a file the one
  // before has rewritten.
  for (TTagChangeType type : {tctComment, tctTrack, tctRelYear})
    EXPECT_EQ(TTagUpdateManager::DeleteTagInFiles({mp3, flac}, type, FContext).Count(TTagFileOutcome::Written), 2);
  for (const QString &file : {mp3, flac}) {
    SCOPED_TRACE(file.toStdString());
    const QJsonObject tag = ReadUpdated(file);
    // isNull() holds for a JSON null, not for a missing key, so this also fails if the script gave
    // no result.
    EXPECT_TRUE(tag[QStringLiteral("comment")].isNull()) << tag[QStringLiteral("comment")].toString().toStdString();
    EXPECT_TRUE(tag[QStringLiteral("track")].isNull()) << tag[QStringLiteral("track")].toString().toStdString();
    EXPECT_EQ(tag[QStringLiteral("title")].toString(), QStringLiteral("Original"));
    TQWJAudioFile reread;
    reread.LoadFromFile(file);
    // The program's reader answers -1 for a file without a track number.
    EXPECT_EQ(reread.CurrentTrack(), -1);
  }
}

TEST_P(TagUpdateManagers, NumberingFromFiveWithAndWithoutTotals)
{
  const QStringList files = {Copy(QStringLiteral("mp3"), QStringLiteral("a")),
                             Copy(QStringLiteral("flac"), QStringLiteral("b")),
                             Copy(QStringLiteral("m4a"), QStringLiteral("c"))};
  int steps = 0;
  // Replaces any callback in the context with one that just counts; numbering has to report once
  // per file too.
  FContext.Progress = [&](int, int, const QString &) { ++steps; };
  TTagUpdateResult result = TTagUpdateManager::ApplyAutoTrackNumber(files, 5, true, FContext);
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 3);
  EXPECT_EQ(steps, 3);
  // The total is the number of files in the call, not the last number given: three files from 5 on
  // give 5/3, 6/3 and 7/3.
  const QStringList withTotals = {QStringLiteral("5/3"), QStringLiteral("6/3"), QStringLiteral("7/3")};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadUpdated(files[i])[QStringLiteral("track")].toString(), withTotals[i]) << files[i].toStdString();
    EXPECT_EQ(Column(files[i], "current_track").toInt(), 5 + i);
    EXPECT_EQ(Column(files[i], "total_tracks").toInt(), 3);
  }
  // Run over the files just numbered with totals, so the old total has to disappear: "5/3" becomes
  // "5".
  result = TTagUpdateManager::ApplyAutoTrackNumber(files, 5, false, FContext);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadUpdated(files[i])[QStringLiteral("track")].toString(), QString::number(5 + i)) << files[i].toStdString();
}

TEST_P(TagUpdateManagers, FilesHeldByJobsAreRefusedUnlessForced)
{
  const QString file = Copy(QStringLiteral("mp3"));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // Puts a waiting genre change for this file on the list without running it; being listed is
  // enough for the refusals below.
  TPendingJobList::GetInstance().AddItem(pjtUpdateValue, file, {}, {}, {}, QStringLiteral("Pop"), tctGenre, {}, false, -1);
  struct Case
  {
    const char *Name;
    bool Force;
    bool Written;
  };
  // The same job stays on the list for both cases, so the force flag alone decides between refusal
  // and writing.
  for (const Case &c : {Case{"pending, not forced", false, false}, Case{"pending, forced", true, true}}) {
    SCOPED_TRACE(c.Name);
    // The recorder keeps adding to one list, so it is emptied for each case.
    FQuestions.clear();
    const TTagUpdateResult result =
        TTagUpdateManager::UpdateFiles({file}, QStringLiteral("Jazz"), tctGenre, true, true, c.Force, FContext);
    EXPECT_EQ(result.AnyWritten(), c.Written);
    EXPECT_EQ(result.Refused(), !c.Written);
    // A refusal puts exactly one question, the text for pending jobs; a forced update asks
    // nothing.
    EXPECT_EQ(FQuestions, c.Written ? QStringList() : QStringList{tr.MiscString(239)});
    // An empty text would let the comparison above pass without telling anything.
    EXPECT_FALSE(tr.MiscString(239).isEmpty());
  }
  // The job is still pending here: the single-file update and the numbering have no force argument
  // and must be refused as well.
  EXPECT_FALSE(TTagUpdateManager::UpdateSingleFile(file, QStringLiteral("Rock"), tctGenre, true, true, FContext));
  EXPECT_FALSE(TTagUpdateManager::ApplyAutoTrackNumber({file}, 1, false, FContext).AnyWritten());
  // Cleared first, so that the next refusal can come from the running job alone.
  TPendingJobList::GetInstance().ClearJobs();
  TJobList::GetInstance().AddJobItem(jtTagging, file, QString());
  FQuestions.clear();
  EXPECT_TRUE(TTagUpdateManager::UpdateQualityOnServeralFiles({file}, {3}, FContext).Refused());
  // Running jobs have a text of their own, 238 against 239 for pending ones.
  EXPECT_EQ(FQuestions, QStringList{tr.MiscString(238)});
  EXPECT_TRUE(FQuestions.constFirst().startsWith(QLatin1String("A running job")));
  TJobList::GetInstance().ClearJobs();
  // The call refused above now succeeds with both lists empty, which shows that the jobs were the
  // reason.
  EXPECT_TRUE(TTagUpdateManager::UpdateSingleFile(file, QStringLiteral("Rock"), tctGenre, true, true, FContext));
  EXPECT_EQ(ReadUpdated(file)[QStringLiteral("genre")].toString(), QStringLiteral("Rock"));
}

TEST_P(TagUpdateManagers, ReadOnlyFileKeepsItsExactModeAndThePlayingFileIsResumedAsItWas)
{
  const QString file = Copy(QStringLiteral("mp3"));
  const QByteArray path = QFile::encodeName(file);
  // Set with chmod, so that the exact mode is known and can be compared after the write.
  ASSERT_EQ(::chmod(path.constData(), 0444), 0);
  FContext.Options.IgnoreReadOnly = false;
  TTagUpdateResult result = TTagUpdateManager::UpdateFiles({file}, QStringLiteral("Jazz"), tctGenre, true, true,
                                                           false, FContext);
  // With IgnoreReadOnly off, the file is reported as a failure, keeps its old genre, and the user
  // is not asked.
  ASSERT_EQ(result.Failures().size(), 1);
  EXPECT_EQ(ReadUpdated(file)[QStringLiteral("genre")].toString(), QStringLiteral("Old"));
  EXPECT_TRUE(FQuestions.isEmpty());

  auto player = std::make_shared<TFakeTagPlayer>();
  player->File = file;
  player->Playing = true;
  SetTagEditorPlayer(player);
  // The save check gets the same player as SetTagEditorPlayer, so every call ends up in one log.
  TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>(player));
  FContext.Options.IgnoreReadOnly = true;
  result = TTagUpdateManager::UpdateFiles({file}, QStringLiteral("Jazz"), tctGenre, true, true, false, FContext);
  EXPECT_TRUE(result.AnyWritten());
  EXPECT_EQ(ReadUpdated(file)[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
  struct stat st {};
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits; the write must put
  // 0444 back.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // The player has to let go of the file before the write and gets it back afterwards. It resumes
  // playing although Stop cleared Playing, so the state was taken before the stop.
  EXPECT_EQ(player->Calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("stop"),
                                         QStringLiteral("resume playing ") + file}));
  // Paused before: paused after.
  player->Calls.clear();
  // The resume above has set Playing again, so it is cleared to begin this part paused.
  player->Playing = false;
  // The file is still 0444 here, so this write too depends on IgnoreReadOnly being on.
  EXPECT_TRUE(TTagUpdateManager::UpdateSingleFile(file, 51, tctRating, false, true, FContext));
  EXPECT_EQ(player->Calls.constLast(), QStringLiteral("resume paused ") + file);
}

TEST_P(TagUpdateManagers, OneFailingFileOfThreeIsReportedAndTheOthersWritten)
{
  // The bad file stands in the middle, so the third one shows that the run goes on after a
  // failure.
  const QStringList files = {Copy(QStringLiteral("mp3"), QStringLiteral("one")),
                             Copy(QStringLiteral("mp3"), QStringLiteral("bad")),
                             Copy(QStringLiteral("mp3"), QStringLiteral("three"))};
  // A temporary folder of this run's own: the shared one is written by the test programs running meanwhile.
  ASSERT_FALSE(MakeTempFolderBelow(MakeTempDir(QStringLiteral("caches"))).isEmpty());
  const auto caches = [] { return QDir(TempFolder()).entryList({QStringLiteral("*.ID32")}, QDir::Files).size(); };
  // Compared with the count at the end, so files that are already in the folder do no harm.
  const qsizetype cachesBefore = caches();
  // Throws for the bad file and passes the others to the real MPEG writer, so those two are truly
  // written and can be read back.
  TagCacheWriters::Override(TCacheWriterKind::MPEG, [](const TCacheWriteJob &AJob) {
    if (AJob.Filename.contains(QLatin1String("bad")))
      throw EQWJAudioFile(QStringLiteral("disk full"));
    WriteMPEGTags(AJob);
  });
  const TTagUpdateResult result =
      TTagUpdateManager::UpdateFiles(files, QStringLiteral("Jazz"), tctGenre, true, true, false, FContext);
  ASSERT_EQ(result.Failures().size(), 1);
  EXPECT_EQ(result.Failures()[0].Filename, files[1]);
  EXPECT_TRUE(result.Failures()[0].Reason.contains(QLatin1String("disk full")));
  for (int i : {0, 2}) {
    EXPECT_EQ(ReadUpdated(files[i])[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
    EXPECT_EQ(Column(files[i], "genre").toString(), QStringLiteral("Jazz"));
  }
  EXPECT_EQ(ReadUpdated(files[1])[QStringLiteral("genre")].toString(), QStringLiteral("Old"));
  // No cache of the failed file is left behind.
  EXPECT_EQ(caches(), cachesBefore);
}

// Follows the two stages of the list manager: UpdateFiles changes the rows and fills edits while
// the audio files stay as they are, then WriteFiles has the service write the files from those
// edits.
TEST_P(TagUpdateManagers, TheListManagerWritesEditsAndRowsAndTheServiceTheFilesFromThem)
{
  const QString wav = Copy(QStringLiteral("wav"));
  const QString ogg = Copy(QStringLiteral("ogg"));
  const QString flac = Copy(QStringLiteral("flac"));
  TToolFileList list;
  // The order sets the indexes used below, in the list as in edits: 0 is the WAV file, 1 the OGG
  // file, 2 the FLAC file.
  for (const QString &file : {wav, ogg, flac})
    list.AddFile(file, FIds[file], false);
  // This file does not exist. It has to be passed over without an edit, which is why four entries
  // give three edits.
  list.AddFile(FDir + QStringLiteral("/gone.mp3"), 999, false);
  const auto caches = [] {
    return QDir(TempFolder()).entryList({QStringLiteral("*.ID32"), QStringLiteral("*.ID31"), QStringLiteral("*.L32")},
                                        QDir::Files).size();
  };
  const qsizetype cachesBefore = caches();
  std::vector<TTagWriteItem> edits;
  TTagUpdateResult result = TTagUpdateManagerEx::UpdateFiles(list, 204, tctRating, true, true, FContext, edits);
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 3);
  EXPECT_EQ(result.Count(TTagFileOutcome::PassedOver), 1);
  for (const QString &file : {wav, ogg, flac})
    EXPECT_EQ(Column(file, "rating").toInt(), 204) << file.toStdString();
  EXPECT_TRUE(list.GetItem(2).CopyOriginalContents);   // FLAC and a rating
  EXPECT_FALSE(list.GetItem(1).CopyOriginalContents);
  EXPECT_TRUE(list.GetItem(0).ForceClearWAVIntergerTags);
  // An ASSERT, as indexing a shorter vector below would be undefined.
  ASSERT_EQ(edits.size(), 3u);
  // The flags set on the list items have to reach the edits, since the service is given the edits
  // and not the list.
  EXPECT_TRUE(edits[2].CopyOriginalTags);
  EXPECT_TRUE(edits[0].ForceClearWAVIntergerTags);
  // The files are not written yet: the service does that from the same edits.
  TQWJAudioFile before;
  before.LoadFromFile(ogg);
  // The row already holds 204 at this point while the file does not.
  EXPECT_NE(before.Rating(), 204);
  TTagWriteService service(TTagWriteService::TSettings::FromSession(), nullptr);
  // Takes the edits as UpdateFiles left them, so it has to come after it.
  EXPECT_TRUE(TTagUpdateManagerEx::WriteFiles(edits, service).isEmpty());
  for (const QString &file : {wav, ogg, flac}) {
    SCOPED_TRACE(file.toStdString());
    TQWJAudioFile after;
    after.LoadFromFile(file);
    // The title is checked along with the rating, to show that writing one field keeps the others.
    EXPECT_EQ(after.Rating(), 204);
    EXPECT_EQ(ReadUpdated(file)[QStringLiteral("title")].toString(), QStringLiteral("Original"));
  }
  // No cache file was made on the way.
  EXPECT_EQ(caches(), cachesBefore);
}

INSTANTIATE_TEST_SUITE_P(Engines, TagUpdateManagers, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
