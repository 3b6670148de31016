// The tag editor's database worker on both engines: one transaction, an injected failure rolled back with the
// writer resumed, offline rows by detail id, an album's picture kept, and the front cover of a FLAC file whose
// pictures have the types 4 and 3.
#include "services/tagwrite/TagEditorUpdateThread.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tageditor/ToneFixtures.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ToolFileList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Two pictures, back cover (type 4, bytes "back") first, front cover (type 3, bytes "front") second.
const char *const kTwoPictureFlac = R"(
import sys
from mutagen.flac import FLAC, Picture
f = FLAC(sys.argv[1])
f['TITLE'] = 'Original'
for kind, data in ((4, b'back'), (3, b'front')):
    p = Picture()
    p.type = kind
    p.mime = 'image/png'
    p.data = b'\x89PNG\r\n\x1a\n' + data * 16
    f.add_picture(p)
f.save()
)";

class TRecordingPictureStore : public IAlbumPictureStore
{
public:
  QList<QPair<int, QByteArray>> Stored;
  void StoreAlbumPicture(int AAlbumID, const QString &APicture) override
  {
    QFile f(APicture);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    Stored << qMakePair(AAlbumID, f.readAll());
  }
};

class TagEditorDatabaseThread : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("flac")))
      GTEST_SKIP() << "ffmpeg or flac missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("tagdbthread"));
    FList = std::make_unique<TToolFileList>(FDir);
    FPictures = std::make_shared<TRecordingPictureStore>();
    TTavrinSession::GetInstance()->SetUpdatingDatabase(true);
  }

  // A silent MP3 with a row in an album; its cache titled ATitle, added to the list as modified.
  int AddEdited(const QString &AName, const QString &ATitle, int AAlbum = -1)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    EXPECT_TRUE(MakeSilentMp3(file));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, album_id, mixmaster) VALUES (?, ?, 'Old', ?, 0)"),
                  {FDir, AName, AAlbum == -1 ? QVariant() : QVariant(AAlbum)});
    const int id = int(FCon->LastInsertId());
    const QString cache = QStringLiteral("c%1").arg(FList->Count());
    FList->AddFileEx(QString(), file, cache, id, true, true, true);
    TQWJAudioFile edit;
    edit.LoadFromFile(file);
    edit.RemapTagContentsToID3v2();
    edit.SetTitle(ATitle);
    edit.SaveID3v2CacheAsFile(FList->GetID3v2CacheFilename(FList->Count() - 1));
    return id;
  }
  // An album of that name in the test's folder, where the row of a file tagged with that album stays.
  int AddAlbum(const QString &AName, bool AWithPicture)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath, AlbumPicture) VALUES (?, ?, ?)"),
                  {AName, FDir, AWithPicture ? QVariant(QByteArray("jpeg")) : QVariant()});
    return int(FCon->LastInsertId());
  }
  QString Title(int AID)
  {
    return FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id = ?"), {AID}).toString();
  }
  // Runs the worker to its end; answers it for its results.
  std::unique_ptr<TTagEditorUpdateThread> Run(bool AOffline = false)
  {
    TTagEditorUpdateServices services;
    services.ConnectionParams = FDb->Params();
    services.Module = &FModule;
    services.AlbumModule = &FAlbums;
    services.Pictures = FPictures;
    services.OfflineMode = AOffline;
    bool ended = false;
    int progress = 0;
    QObject context;
    std::unique_ptr<TTagEditorUpdateThread> worker(TTagEditorUpdateThread::Start(
        *FList, services, std::move(FEdits), &context, [&progress](int, int, const QString &, const QString &) { ++progress; },
        [&ended] { ended = true; }));
    FEdits.clear();
    EXPECT_TRUE(TTagWriterQueue::Instance().Held());
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 60000));
    worker->wait();
    FResumed = !TTagWriterQueue::Instance().Held();
    FProgress = progress;
    return worker;
  }

  QString FDir;
  std::unique_ptr<TToolFileList> FList;
  // The edits held in memory that the next run is handed, by list index.
  std::map<int, TTagWriteItem> FEdits;
  std::shared_ptr<TRecordingPictureStore> FPictures;
  TManagementDataModule FModule;
  TAlbumDetailUpdateDataModule FAlbums{FModule};
  // The background writer went on once the run had ended.
  bool FResumed = false;
  int FProgress = 0;
};

} // namespace

TEST_P(TagEditorDatabaseThread, RowsFollowTheirCachesInOneRun)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("New A"));
  const int b = AddEdited(QStringLiteral("b.mp3"), QStringLiteral("New B"));
  FList->AddFileEx(QString(), FDir + QStringLiteral("/untouched.mp3"), QStringLiteral("cu"), 99, false, true, false);
  const auto worker = Run();
  EXPECT_TRUE(worker->Error().isEmpty()) << worker->Error().toStdString();
  EXPECT_TRUE(worker->Committed());
  EXPECT_EQ(Title(a), QStringLiteral("New A"));
  EXPECT_EQ(Title(b), QStringLiteral("New B"));
  EXPECT_EQ(FProgress, 3); // two modified files and the last phase
  EXPECT_TRUE(FResumed);
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
  // The worker asked for the track cache first; the cache still lives on the main thread, where its reloads end.
  EXPECT_EQ(TDataCacheManager::GetInstance().thread(), QCoreApplication::instance()->thread());
}

TEST_P(TagEditorDatabaseThread, AFailingRowRollsTheRunBackAndTheWriterGoesOn)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("New A"));
  const int b = AddEdited(QStringLiteral("b.mp3"), QStringLiteral("boom"));
  if (IsMySql())
    FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail FOR EACH ROW BEGIN IF NEW.title = "
                                 "'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
  else
    FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail WHEN NEW.title = 'boom' BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END"));
  QFile fileA(FDir + QStringLiteral("/a.mp3"));
  ASSERT_TRUE(fileA.open(QIODevice::ReadOnly));
  const QByteArray bytesA = fileA.readAll();
  fileA.close();
  const auto worker = Run();
  EXPECT_FALSE(worker->Committed());
  EXPECT_TRUE(worker->Error().contains(QLatin1String("refused"))) << worker->Error().toStdString();
  EXPECT_EQ(Title(a), QStringLiteral("Old"));
  EXPECT_EQ(Title(b), QStringLiteral("Old"));
  // The rows rolled back, no file was written: a's row took its edit before b's failed.
  ASSERT_TRUE(fileA.open(QIODevice::ReadOnly));
  EXPECT_EQ(fileA.readAll(), bytesA);
  EXPECT_TRUE(FResumed);
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
}

TEST_P(TagEditorDatabaseThread, OfflineRowsAreFoundByTheirDetailID)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("New A"));
  // The row's folder does not name the file: only the detail id finds it.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET path = '/elsewhere' WHERE detail_id = ?"), {a});
  EXPECT_TRUE(Run(true)->Committed());
  EXPECT_EQ(Title(a), QStringLiteral("New A"));
  EXPECT_TRUE(FPictures->Stored.isEmpty());
}

TEST_P(TagEditorDatabaseThread, TheFrontCoverOfTheFileBecomesThePictureOfAnAlbumWithout)
{
  const QString flac = FDir + QStringLiteral("/pics.flac");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                                                  QStringLiteral("0.5"), flac}),
            0);
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kTwoPictureFlac), flac}, nullptr, &err), 0)
      << err.toStdString();
  struct Case
  {
    const char *Name;
    bool Stored;
  };
  // Each album is made just before its run: a run drops the albums no track uses.
  for (const Case &c : {Case{"Bare", true}, Case{"Pictured", false}}) {
    SCOPED_TRACE(c.Name);
    const int album = AddAlbum(QString::fromLatin1(c.Name), !c.Stored);
    FList->ClearList();
    FPictures->Stored.clear();
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, album_id, mixmaster) VALUES (?, 'pics.flac', ?, 0)"),
                  {FDir, album});
    const int id = int(FCon->LastInsertId());
    FList->AddFileEx(QString(), flac, QStringLiteral("cf%1").arg(album), id, true, true, false);
    TQWJAudioFile edit;
    edit.LoadFromFile(flac);
    edit.RemapTagContentsToID3v2();
    edit.RemapVorbisPicturesToID3v2();
    edit.SetAlbum(QString::fromLatin1(c.Name));
    edit.SaveID3v2CacheAsFile(FList->GetID3v2CacheFilename(0));
    EXPECT_TRUE(Run()->Committed());
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {id}).toInt(), album);
    ASSERT_EQ(FPictures->Stored.size(), c.Stored ? 1 : 0);
    if (c.Stored) {
      EXPECT_EQ(FPictures->Stored[0].first, album);
      EXPECT_TRUE(FPictures->Stored[0].second.contains("front"));
    }
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {id});
  }
}

// The rows go in first; then each file is written from the same edit. A file whose writer fails keeps its bytes,
// its row follows the file again, and the run names it; the other files and rows carry the edit.
TEST_P(TagEditorDatabaseThread, AFileWhoseWriteFailsKeepsItsBytesAndItsRowFollowsItAgain)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("New A"));
  const int b = AddEdited(QStringLiteral("b.mp3"), QStringLiteral("New B"));
  const QString fileA = FDir + QStringLiteral("/a.mp3"), fileB = FDir + QStringLiteral("/b.mp3");
  // Both files hold the title their rows hold.
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, mutagen\nfor p in sys.argv[1:]:\n    f = mutagen.File(p, easy=True)\n"
                                       "    f.add_tags() if f.tags is None else None\n    f['title'] = 'Old'\n    f.save()"),
                        fileA, fileB},
                       nullptr, &err),
            0)
      << err.toStdString();
  QFile original(fileB);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytesB = original.readAll();
  original.close();
  TagCacheWriters::Override(TCacheWriterKind::MPEG, [fileB](const TCacheWriteJob &AJob) {
    if (AJob.Filename == fileB)
      throw Exception(QStringLiteral("no room left half way"));
    WriteMPEGTags(AJob);
  });
  const auto restore = qScopeGuard([] { TagCacheWriters::Override(TCacheWriterKind::MPEG, {}); });
  const auto worker = Run();
  EXPECT_TRUE(worker->Committed());
  EXPECT_TRUE(worker->Error().isEmpty()) << worker->Error().toStdString();
  EXPECT_EQ(MutagenTitleOf(fileA), QStringLiteral("New A"));
  EXPECT_EQ(Title(a), QStringLiteral("New A"));
  ASSERT_EQ(worker->WriteFailures().size(), 1);
  EXPECT_EQ(worker->WriteFailures()[0].ExceptionFile, fileB);
  EXPECT_TRUE(worker->WriteFailures()[0].ExceptionMessage.contains(QLatin1String("no room left")));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), bytesB);
  EXPECT_EQ(Title(b), QStringLiteral("Old"));
  EXPECT_TRUE(worker->Deferred().isEmpty());
}

// The shown file's edit comes as the editor's facade, never written as a cache: the run renders it once, and the
// row and the file both get it.
TEST_P(TagEditorDatabaseThread, AnEditHeldInMemoryReachesTheRowAndTheFile)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("From the cache"));
  const QString file = FDir + QStringLiteral("/a.mp3");
  ASSERT_TRUE(QFile::remove(FList->GetID3v2CacheFilename(0)));
  auto edited = std::make_shared<TQWJAudioFile>();
  ASSERT_TRUE(edited->LoadFromFile(file));
  edited->RemapTagContentsToID3v2();
  edited->SetTitle(QStringLiteral("From memory"));
  TTagWriteItem item;
  item.Edited = edited;
  FEdits[0] = item;
  const auto worker = Run();
  EXPECT_TRUE(worker->Committed());
  EXPECT_TRUE(worker->Error().isEmpty()) << worker->Error().toStdString();
  EXPECT_TRUE(worker->WriteFailures().isEmpty());
  EXPECT_EQ(Title(a), QStringLiteral("From memory"));
  EXPECT_EQ(MutagenTitleOf(file), QStringLiteral("From memory"));
}

// A kept edit that does not read as one whole tag (cut short on a full disc) is no edit: taken for an empty one, it
// would empty the file's tags and its row. The file is named, and both stay as they were.
TEST_P(TagEditorDatabaseThread, AnEditCacheCutShortLeavesTheFileAndItsRow)
{
  const int a = AddEdited(QStringLiteral("a.mp3"), QStringLiteral("New A"));
  const QString file = FDir + QStringLiteral("/a.mp3"), cache = FList->GetID3v2CacheFilename(0);
  QFile edit(cache);
  ASSERT_TRUE(edit.open(QIODevice::ReadOnly));
  const QByteArray whole = edit.readAll();
  edit.close();
  ASSERT_TRUE(edit.resize(whole.size() / 2));
  QFile audio(file);
  ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
  const QByteArray bytes = audio.readAll();
  audio.close();
  const auto worker = Run();
  EXPECT_TRUE(worker->Error().isEmpty()) << worker->Error().toStdString();
  ASSERT_EQ(worker->UnwritableFiles().size(), 1u);
  EXPECT_EQ(worker->UnwritableFiles()[0].Index, 0);
  EXPECT_EQ(Title(a), QStringLiteral("Old"));
  ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
  EXPECT_EQ(audio.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Engines, TagEditorDatabaseThread,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);
