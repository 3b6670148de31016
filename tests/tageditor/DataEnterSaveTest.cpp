// The data-entry grid's way out: rows paired with their files after a move, files read back by mutagen, the
// save worker on both engines (one transaction, the files written from the same edit with no cache left, a file
// the player holds deferred as a pending job, two runs adding up, an injected failure rolled back with no file
// written and the writer resumed, offline rows seeded from the library), a save killed halfway leaving the
// library as it was, and the save log appended to.
#include "viewkit/grid/DataEnterSave.h"

#include "DataEnterTestColumns.h"

#include "common/SaveKeepsFixtures.h"
#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseSchema.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tags/QWJAudioFile.h"
#include "tageditor/ToneRowsTest.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QSignalSpy>
#include <QThread>

#include <csignal>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The ID3v2 title of a file (or cache) as mutagen reads it.
QString DataEnterSaveMutagenTitle(const QString &ACache)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                            "sys.stdout.write(str(t['TIT2']) if 'TIT2' in t else '')"),
                             ACache},
                            &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out);
}

// Rows titled ATitles, row i loaded from item i.
void DataEnterSaveFill(TDataEnterModel &AModel, const QStringList &ATitles)
{
  AModel.SetColumns({DataEnterTestColumn("cn_title")});
  std::vector<TEditNode> rows(size_t(ATitles.size()));
  for (int i = 0; i < ATitles.size(); ++i) {
    rows[size_t(i)].Data[0] = ATitles[i];
    rows[size_t(i)].Data[kSlotFileIndex] = i;
  }
  AModel.SetRows(std::move(rows));
}

} // namespace

TEST(DataEnterSave, MovedRowsLandInTheirOwnFiles)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("dtesave"));
  TToolFileList list(dir);
  for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    ASSERT_TRUE(MakeSilentMp3(file));
    list.AddFileEx(QString(), file, QStringLiteral("cache_") + QLatin1String(name), 0, false, true, false);
  }
  TDataEnterModel model;
  DataEnterSaveFill(model, {QStringLiteral("Song A"), QStringLiteral("Song B"), QStringLiteral("Sång C")});
  model.MoveRows({0}, 2); // grid order now B, C, A
  ASSERT_EQ(model.GetContent(u"cn_title", 2), QStringLiteral("Song A"));
  const TTagWriteService::TSettings settings;
  EXPECT_TRUE(DataEnterWriteFiles(model, list, {}, settings).isEmpty());
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(0)), QStringLiteral("Song A"));
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(1)), QStringLiteral("Song B"));
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(2)), QStringLiteral("Sång C"));
  // Written directly: no cache is left for a file nobody holds.
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v2CacheFilename(i))) << i;

  // A locked title keeps the file's value; an empty cell leaves it too.
  TTrackGetterLockedFields locked;
  locked.Title = true;
  model.Row(0).Data[0] = QStringLiteral("Changed");
  model.Row(1).Data[0] = QString();
  DataEnterWriteFiles(model, list, locked, settings);
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(1)), QStringLiteral("Song B"));
  DataEnterWriteFiles(model, list, {}, settings);
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(1)), QStringLiteral("Changed"));
  EXPECT_EQ(DataEnterSaveMutagenTitle(list.GetFilename(2)), QStringLiteral("Sång C"));
}

// The grid (and the spreadsheet tagger, which saves through it) writes the columns it shows: a title set on
// files of every kind, tagged by mutagen as other programs tag them, keeps their other fields and pictures.
TEST(DataEnterSave, ATitleSavedFromTheGridKeepsEveryOtherFieldAndPicture)
{
  for (const char *tool : {"sox", "flac", "oggenc", "lame", "ffmpeg"})
    if (!HaveProgram(QLatin1String(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString made = MakeTempDir(QStringLiteral("gridkeeps"));
  ASSERT_EQ(MakeSaveKeepsFiles(made).toStdString(), std::string());
  const QString dir = MakeTempDir(QStringLiteral("gridkeep"));
  TToolFileList list(dir);
  const QStringList kinds{QStringLiteral("keep.flac"), QStringLiteral("keep.ogg"), QStringLiteral("keep.m4a"),
                          QStringLiteral("keep.mp3"), QStringLiteral("keep.wma")};
  for (const QString &kind : kinds) {
    ASSERT_TRUE(QFile::copy(made + QLatin1Char('/') + kind, dir + QLatin1Char('/') + kind));
    list.AddFileEx(QString(), dir + QLatin1Char('/') + kind, QStringLiteral("cache_") + kind, 0, false, true, false);
  }
  TDataEnterModel model;
  QStringList titles;
  for (int i = 0; i < kinds.size(); ++i)
    titles << QStringLiteral("New Title");
  DataEnterSaveFill(model, titles);
  const QStringList errors = DataEnterWriteFiles(model, list, {}, TTagWriteService::TSettings{});
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  for (const QString &kind : kinds) {
    SCOPED_TRACE(kind.toStdString());
    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(dir + QLatin1Char('/') + kind));
    EXPECT_EQ(written.Title(), QStringLiteral("New Title"));
    EXPECT_EQ(SaveKeepsLost(made + QLatin1Char('/') + kind, dir + QLatin1Char('/') + kind), std::string());
  }
}

// A row whose rating cell is empty (an unrated file) gives its file no rating; a rated row its rating.
TEST(DataEnterSave, AnEmptyRatingCellWritesNoRating)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("dtesaverating"));
  TToolFileList list(dir);
  for (const char *name : {"unrated.mp3", "rated.mp3"}) {
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    ASSERT_TRUE(MakeSilentMp3(file));
    list.AddFileEx(QString(), file, QStringLiteral("cache_") + QLatin1String(name), 0, false, true, false);
  }
  TDataEnterModel model;
  model.SetColumns({DataEnterTestColumn("cn_title"), DataEnterTestColumn("cn_rating")});
  std::vector<TEditNode> rows(2);
  for (int i = 0; i < 2; ++i) {
    rows[size_t(i)].Data[0] = QStringLiteral("Song %1").arg(i);
    rows[size_t(i)].Data[kSlotFileIndex] = i;
  }
  rows[1].Data[1] = 153;
  model.SetRows(std::move(rows));
  EXPECT_TRUE(DataEnterWriteFiles(model, list, {}, TTagWriteService::TSettings{}).isEmpty());
  const auto ratings = [](const QString &ACache) {
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                         "print(','.join(str(p.rating) for p in ID3(sys.argv[1]).getall('POPM')))"),
                          ACache},
                         &out, &err),
              0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  };
  EXPECT_EQ(ratings(list.GetFilename(0)), QString());
  EXPECT_EQ(ratings(list.GetFilename(1)), QStringLiteral("153"));
}

TEST(DataEnterSave, TheSaveLogIsAppendedLineByLine)
{
  const QString file = MakeTempDir(QStringLiteral("dtelog")) + QStringLiteral("/tesm-save-log.txt");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[earlier]kept\n");
  }
  const TDataEnterSaveLog log(file);
  log.Add(QStringLiteral("Load(1)"));
  log.Add(QStringLiteral("Load(2)"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("[earlier]kept"));
  EXPECT_TRUE(lines[1].startsWith(QLatin1Char('[')) && lines[1].endsWith(QStringLiteral("]Load(1)")));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("]Load(2)")));
}

namespace {

class DataEnterSaveWorker : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("dteworker"));
    FList = std::make_unique<TToolFileList>(FDir);
    // A library row is found through its volume.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (71, 'L')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (71, 71, 'V')"));
    FPending = std::make_shared<TInMemoryPendingTagJobs>();
    TagUpdateServices::SetPendingJobs(FPending);
  }
  // A silent MP3 (or, AExists false, none) with a row holding album "Kept".
  int AddFile(const QString &AName, bool AExists = true)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    if (AExists) {
      EXPECT_TRUE(MakeSilentMp3(file));
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, album, mixmaster) VALUES (71, ?, ?, 'Old', 'Kept', 0)"),
                  {FDir, AName});
    const int id = int(FCon->LastInsertId());
    FList->AddFileEx(QString(), file, QStringLiteral("c%1").arg(FList->Count()), id, false, AExists, false);
    return id;
  }
  QString Field(int AID, const char *AColumn)
  {
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)), {AID})
        .toString();
  }
  void TearDown() override
  {
    TagUpdateServices::SetPendingJobs(nullptr);
    TManagementEngineTest::TearDown();
  }
  std::unique_ptr<TDataEnterUpdateThread> Run(const TDataEnterModel &AModel, TDataEnterSaveServices AServices = {})
  {
    AServices.ConnectionParams = FDb->Params();
    AServices.Module = &FModule;
    auto worker = std::make_unique<TDataEnterUpdateThread>(AModel, *FList, AServices);
    bool ended = false;
    QObject context;
    TTagWriterQueue::Instance().RunHeld(worker.get(), &context, [&ended] { ended = true; });
    EXPECT_TRUE(TTagWriterQueue::Instance().Held());
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 60000));
    worker->wait();
    // The background writer went on once, when the run had ended.
    if (!TTagWriterQueue::Instance().Held())
      ++FResumed;
    return worker;
  }

  QString FDir;
  std::unique_ptr<TToolFileList> FList;
  TManagementDataModule FModule;
  std::shared_ptr<TInMemoryPendingTagJobs> FPending;
  std::atomic<int> FResumed{0};
};

} // namespace

TEST_P(DataEnterSaveWorker, RowsAreSavedInOneRunAndOfflineRowsKeepTheirOtherFields)
{
  const int a = AddFile(QStringLiteral("a.mp3"));
  const int b = AddFile(QStringLiteral("b.mp3"));
  const int gone = AddFile(QStringLiteral("gone.mp3"), false);
  TDataEnterModel model;
  DataEnterSaveFill(model, {QStringLiteral("New A"), QStringLiteral("New B"), QStringLiteral("New Gone")});
  model.MoveRows({0}, 1); // B, A, Gone: each still finds its own item
  const auto worker = Run(model);
  EXPECT_TRUE(worker->Error().isEmpty()) << worker->Error().toStdString();
  EXPECT_TRUE(worker->Committed());
  EXPECT_EQ(Field(a, "title"), QStringLiteral("New A"));
  EXPECT_EQ(Field(b, "title"), QStringLiteral("New B"));
  EXPECT_EQ(Field(gone, "title"), QStringLiteral("New Gone"));
  // The offline row started from its library row: the album it has no column for stays.
  EXPECT_EQ(Field(gone, "album"), QStringLiteral("Kept"));
  // The files on disc were written from the same edit, directly: no cache is left behind.
  EXPECT_EQ(DataEnterSaveMutagenTitle(FList->GetFilename(0)), QStringLiteral("New A"));
  EXPECT_EQ(DataEnterSaveMutagenTitle(FList->GetFilename(1)), QStringLiteral("New B"));
  EXPECT_TRUE(worker->FileErrors().isEmpty());
  for (int i = 0; i < FList->Count(); ++i)
    EXPECT_FALSE(QFileInfo::exists(FList->GetID3v2CacheFilename(i))) << i;
  EXPECT_TRUE(FPending->Jobs().isEmpty());
  EXPECT_EQ(FResumed, 1);
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
}

TEST_P(DataEnterSaveWorker, AFailingRowRollsTheRunBackAndTheWriterGoesOn)
{
  const int a = AddFile(QStringLiteral("a.mp3"));
  const int b = AddFile(QStringLiteral("b.mp3"));
  if (IsMySql())
    FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail FOR EACH ROW BEGIN IF NEW.title = "
                                 "'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
  else
    FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail WHEN NEW.title = 'boom' BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END"));
  TDataEnterModel model;
  DataEnterSaveFill(model, {QStringLiteral("New A"), QStringLiteral("boom")});
  const auto worker = Run(model);
  EXPECT_FALSE(worker->Committed());
  EXPECT_TRUE(worker->Error().contains(QLatin1String("refused"))) << worker->Error().toStdString();
  EXPECT_EQ(Field(a, "title"), QStringLiteral("Old"));
  EXPECT_EQ(Field(b, "title"), QStringLiteral("Old"));
  // Rows rolled back: no file takes the edit either.
  EXPECT_NE(DataEnterSaveMutagenTitle(FList->GetFilename(0)), QStringLiteral("New A"));
  EXPECT_EQ(FResumed, 1);
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
}

TEST_P(DataEnterSaveWorker, TwoRunsOverTheSameFilesAddUp)
{
  const int a = AddFile(QStringLiteral("a.mp3"));
  const int b = AddFile(QStringLiteral("b.mp3"));
  // The first run edits the titles, the second the genres.
  TDataEnterModel titles;
  DataEnterSaveFill(titles, {QStringLiteral("Title A"), QStringLiteral("Title B")});
  ASSERT_TRUE(Run(titles)->Committed());
  TDataEnterModel genres;
  genres.SetColumns({DataEnterTestColumn("cn_genre")});
  std::vector<TEditNode> rows(2);
  for (int i = 0; i < 2; ++i) {
    rows[size_t(i)].Data[0] = QStringLiteral("Genre %1").arg(i);
    rows[size_t(i)].Data[kSlotFileIndex] = i;
  }
  genres.SetRows(std::move(rows));
  ASSERT_TRUE(Run(genres)->Committed());
  EXPECT_EQ(Field(a, "title"), QStringLiteral("Title A"));
  EXPECT_EQ(Field(b, "title"), QStringLiteral("Title B"));
  EXPECT_EQ(Field(a, "genre"), QStringLiteral("Genre 0"));
  EXPECT_EQ(Field(b, "genre"), QStringLiteral("Genre 1"));
  // The file holds both edits.
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "sys.stdout.write(str(t['TIT2']) + '|' + str(t['TCON']))"),
                        FList->GetFilename(1)},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("Title B|Genre 1"));
}

// A file the player holds is not written now: its row takes the edit, the file stays as it was and waits as a
// pending job whose cache holds the edit; the free file beside it is written.
TEST_P(DataEnterSaveWorker, AFileThePlayerHoldsWaitsAsAPendingJob)
{
  const int held = AddFile(QStringLiteral("held.mp3"));
  AddFile(QStringLiteral("free.mp3"));
  const QString heldFile = FList->GetFilename(0);
  const QString before = DataEnterSaveMutagenTitle(heldFile);
  TagUpdateServices::SetPlayer(std::make_shared<TActiveFilePlayer>(heldFile));
  TDataEnterModel model;
  DataEnterSaveFill(model, {QStringLiteral("Held Title"), QStringLiteral("Free Title")});
  TDataEnterSaveServices services;
  services.WriteSettings = TTagWriteService::TSettings::FromSession();
  const auto worker = Run(model, services);
  TagUpdateServices::SetPlayer(nullptr);
  EXPECT_TRUE(worker->Committed());
  EXPECT_TRUE(worker->FileErrors().isEmpty());
  EXPECT_EQ(Field(held, "title"), QStringLiteral("Held Title"));
  EXPECT_EQ(DataEnterSaveMutagenTitle(heldFile), before);
  EXPECT_EQ(DataEnterSaveMutagenTitle(FList->GetFilename(1)), QStringLiteral("Free Title"));
  const QList<TPendingTagJob> jobs = FPending->Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].Filename, heldFile);
  EXPECT_EQ(jobs[0].DatabaseID, held);
  EXPECT_EQ(DataEnterSaveMutagenTitle(jobs[0].ID3v2CacheFile), QStringLiteral("Held Title"));
  QFile::remove(jobs[0].ID3v2CacheFile);
}

// A file whose writer gives up is left as it was and named; its row, which took the edit, is read back from it.
TEST_P(DataEnterSaveWorker, AFileThatCannotBeWrittenIsNamedAndItsRowReadBack)
{
  const int id = AddFile(QStringLiteral("a.mp3"));
  const QString before = DataEnterSaveMutagenTitle(FList->GetFilename(0));
  TagCacheWriters::Override(TCacheWriterKind::MPEG,
                            [](const TCacheWriteJob &) { throw Exception(QStringLiteral("disc gone half way")); });
  const auto restore = qScopeGuard([] { TagCacheWriters::Override(TCacheWriterKind::MPEG, {}); });
  TDataEnterModel model;
  DataEnterSaveFill(model, {QStringLiteral("Never Written")});
  const auto worker = Run(model);
  EXPECT_TRUE(worker->Committed());
  ASSERT_EQ(worker->FileErrors().size(), 1);
  EXPECT_EQ(worker->FileErrors()[0].ExceptionFile, FList->GetFilename(0));
  EXPECT_EQ(DataEnterSaveMutagenTitle(FList->GetFilename(0)), before);
  EXPECT_NE(Field(id, "title"), QStringLiteral("Never Written"));
  EXPECT_TRUE(FPending->Jobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataEnterSaveWorker, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

namespace {

// A file of each kind, tagged by mutagen's easy interface.
const char *const kDataEnterSaveTagger = R"(
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
if f.tags is None:
    f.add_tags()
f['title'] = sys.argv[2]
f['artist'] = 'Ärtist'
f['tracknumber'] = '3/12'
f.save()
)";

} // namespace

TEST_P(DataEnterSaveWorker, LoadingFillsRowsFromFilesAndOfflineItemsFromTheLibrary)
{
  const QStringList names{QStringLiteral("a.mp3"), QStringLiteral("b.flac"), QStringLiteral("c.ogg"),
                          QStringLiteral("d.m4a")};
  for (const QString &name : names) {
    const QString file = FDir + QLatin1Char('/') + name;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                    QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                                                    QStringLiteral("0.3"), file}),
              0);
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromUtf8(kDataEnterSaveTagger), file,
                                          QStringLiteral("Title of ") + name},
                         nullptr, &err),
              0)
        << err.toStdString();
    FList->AddFileEx(QString(), file, QStringLiteral("l%1").arg(FList->Count()), 0, false, true, false);
  }
  AddFile(QStringLiteral("gone.mp3"), false); // offline: row 4 comes from the library
  TDataEnterModel model;
  model.SetColumns({DataEnterTestColumn("cn_title"), DataEnterTestColumn("cn_artist"), DataEnterTestColumn("cn_album"),
                    DataEnterTestColumn("cn_currenttrack"), DataEnterTestColumn("cn_totaltracks"),
                    DataEnterTestColumn("cn_filename")});
  model.SetRows(std::vector<TEditNode>(6)); // one row more than items: it stays empty
  TDataEnterLoadServices services;
  services.Module = &FModule;
  DataEnterLoadNodesFromFileList(model, *FList, services);
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    EXPECT_EQ(model.GetContent(u"cn_title", i), QStringLiteral("Title of ") + names[i]);
    EXPECT_EQ(model.GetContent(u"cn_artist", i), QStringLiteral("Ärtist"));
    EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", i), 3);
    EXPECT_EQ(model.GetContentInt(u"cn_totaltracks", i), 12);
    EXPECT_EQ(model.GetContent(u"cn_filename", i), names[i]);
    EXPECT_EQ(model.Rows()[size_t(i)].Data[kSlotFileIndex].toInt(), i);
  }
  EXPECT_EQ(model.GetContent(u"cn_title", 4), QStringLiteral("Old"));
  EXPECT_EQ(model.GetContent(u"cn_album", 4), QStringLiteral("Kept"));
  EXPECT_TRUE(model.GetContent(u"cn_title", 5).isEmpty());

  // On a worker with a connection of its own: the same rows, and no file or library row read on this thread.
  QMutex lock;
  QList<QThread *> readers;
  SetDataEnterTagReadHook([&](const QString &) {
    QMutexLocker locker(&lock);
    readers << QThread::currentThread();
  });
  TDataEnterModel onWorker;
  onWorker.SetColumns(model.Columns());
  onWorker.SetRows(std::vector<TEditNode>(6));
  QObject context;
  TDataEnterLoadThread worker(*FList, services, FDb->Params(), &context,
                              [&](int AFirst, const std::vector<TDataEnterLoadedTags> &ATags) {
                                for (int i = 0; i < int(ATags.size()); ++i)
                                  DataEnterFillNode(onWorker, AFirst + i, FList->GetFilename(AFirst + i),
                                                    ATags[size_t(i)]);
                              });
  QSignalSpy finished(&worker, &QThread::finished);
  worker.start();
  ASSERT_TRUE(finished.wait(60000));
  worker.wait();
  QCoreApplication::processEvents();
  SetDataEnterTagReadHook({});
  EXPECT_EQ(readers.size(), FList->Count());
  EXPECT_FALSE(readers.contains(QThread::currentThread()));
  for (int r = 0; r < model.rowCount(); ++r)
    for (const TListColumn &column : model.Columns())
      EXPECT_EQ(onWorker.GetContent(column.Key, r), model.GetContent(column.Key, r))
          << r << " " << column.Key.toStdString();
}

// A save killed with SIGKILL halfway through its rows leaves a library that passes its integrity check and holds
// every row as it was before (the rows are written in one transaction).
TEST(DataEnterSaveKilled, AKilledSaveLeavesTheLibraryAsItWas)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("dtekill"));
  const QString source = dir + QStringLiteral("/source.mp3");
  ASSERT_TRUE(MakeSilentMp3(source));
  TAdoConnectParams params;
  params.File = dir + QStringLiteral("/library.db");
  {
    TAdoConnection con(params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
    for (int i = 0; i < 400; ++i) {
      const QString name = QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
      ASSERT_TRUE(QFile::copy(source, dir + QLatin1Char('/') + name));
      con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, mixmaster) VALUES (1, ?, ?, 'Old', 0)"),
                  {dir, name});
    }
  }
  const QString report = dir + QStringLiteral("/report.txt");
  QProcess saver;
  saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  saver.start(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY),
              {QStringLiteral("--save-run"), params.File, dir, QStringLiteral("--report"), report});
  ASSERT_TRUE(saver.waitForStarted(20000));
  const auto lines = [&report] {
    QFile f(report);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines().contains(QStringLiteral("row 40")); }, 60000));
  ::kill(pid_t(saver.processId()), SIGKILL);
  ASSERT_TRUE(saver.waitForFinished(20000));
  if (!lines().filter(QStringLiteral("done")).isEmpty())
    GTEST_SKIP() << "the save ended before it could be killed";

  TAdoConnection con(params);
  con.Open();
  EXPECT_EQ(con.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  EXPECT_EQ(con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE title = 'Old'")).toInt(), 400);
}
