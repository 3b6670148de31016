/*
 * Checks an import of tracks from the choice of a volume, through the run of an importer, to the
 * hand-over to the add job. One fixture gives the manager lambdas that record what it hands on;
 * the other uses the program's own services over a library database and reads the rows back. The
 * cancel tests depend on order: the gate is set before the import starts, the progress handler is
 * connected before the gate opens, and the run is released only after the click.
 */
#include "shell/library/ImportManager.h"

#include "ShellFixture.h"
#include "common/TestSupport.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tavrin {
namespace {

using test::MakeImporter;

// While one lives, the importers wait for a gate before they print anything, so that a run cannot reach its
// extraction before the test watches its progress; CancelDuringExtraction opens the gate.
constexpr char kImporterGate[] = "TAVRIN_TEST_IMPORTER_GATE";
struct TImporterHold
{
  explicit TImporterHold(const QString &AFolder)
  {
    const QString gate = AFolder + QStringLiteral("/importer.go");
    // A gate file left by an earlier hold on the same folder would let the next importer through
    // at once: the cancel test makes two holds over one FDir, and its first round creates the
    // file.
    QFile::remove(gate);
    qputenv(kImporterGate, QFile::encodeName(gate));
  }
  ~TImporterHold() { qunsetenv(kImporterGate); }
  TImporterHold(const TImporterHold &) = delete;
  TImporterHold &operator=(const TImporterHold &) = delete;
};

// Clicks Cancel once the run has reached its first item of the extraction, holding the run there until the
// click (and the answer to the question it asks) is done.
void CancelDuringExtraction(TKVXImportManager &AManager)
{
  std::mutex lock;
  std::condition_variable answered;
  bool clicked = false;
  TKVXImportThread *thread = AManager.ImportThread();
  ASSERT_TRUE(thread);
  // The direct connection runs the handler on the thread that emits Progress, so the wait blocks
  // the run. A queued one would run it on the test's thread, which has to stay free to click.
  const QMetaObject::Connection held = QObject::connect(
      thread, &TKVXImportThread::Progress, thread,
      [&](int AState, int ACurrent, int) {
        if (AState != isExtractingFiles || ACurrent != 0)
          return;
        std::unique_lock wait(lock);
        // The predicate covers a click that is over before the handler gets here: clicked is then
        // already true and the wait returns at once.
        answered.wait(wait, [&] { return clicked; });
      },
      Qt::DirectConnection);
  // The gate opens only now that the handler is connected, and an empty file is enough to open it.
  // Without a hold the variable is empty and no file is written.
  if (const QByteArray gate = qgetenv(kImporterGate); !gate.isEmpty())
    test::WriteAll(QFile::decodeName(gate), QByteArray());
  QPushButton *cancel = AManager.ProgressForm()->CancelButton();
  EXPECT_FALSE(cancel->isEnabled());
  const bool enabled = QTest::qWaitFor([&] { return bool(cancel->isEnabled()); }, 20000);
  if (enabled)
    QTest::mouseClick(cancel, Qt::LeftButton);
  {
    // The run is released even when the button was never enabled; checking that first would leave
    // the thread blocked on variables of a frame that is gone.
    std::lock_guard done(lock);
    clicked = true;
  }
  answered.notify_all();
  ASSERT_TRUE(enabled);
  // The run has passed the held item once its end is seen; the handler refers to this frame.
  ASSERT_TRUE(thread->wait(20000));
  QObject::disconnect(held);
}

class ImportManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir(QStringLiteral("importcmd"));
    QDir().mkpath(FDir + "/caches");
    SetMessageInterceptor([this](const TMessageRequest &r) {
      FMessages << r.Text;
      return TMessageAnswer{FAnswer, false};
    });
  }
  // The interceptor keeps a pointer to this fixture, so it must be cleared before the fixture is
  // destroyed.
  void TearDown() override { SetMessageInterceptor({}); }

  // AHasTracks decides where the volume comes from: FirstVolume gives 1, the picker gives APicked,
  // where -1 means no choice. The picker calls ADone before it returns.
  TKVXImportManager::TServices Services(bool AHasTracks, int APicked)
  {
    TKVXImportManager::TServices s;
    s.LibraryHasTracks = [AHasTracks] { return AHasTracks; };
    s.SelectVolume = [APicked](QWidget *, std::function<void(int)> ADone) { ADone(APicked); };
    s.FirstVolume = [] { return 1; };
    s.AddTracks = [this](TKVXImportTrackList &AItems, int AVolume) -> TAddFilesWaitThread * {
      FAddedCount = int(AItems.size());
      FAddedVolume = AVolume;
      return nullptr;
    };
    s.CacheFolder = FDir + "/caches";
    return s;
  }

  QString FDir;
  QStringList FMessages;
  int FAnswer = mrYes;
  // -1 tells a hand-over that never happened from one with zero tracks.
  int FAddedCount = -1;
  int FAddedVolume = -1;
};

TEST_F(ImportManagerTest, TheTracksGoToTheAddJobForTheVolume)
{
  struct Case
  {
    const char *name;
    bool hasTracks;
    int volume;
  };
  // Both rounds offer 7 in the picker. With an empty library the result must be 1 from
  // FirstVolume, which shows that the picker's answer was not used.
  for (const Case &c : {Case{"an empty library takes the first volume", false, 1},
                        Case{"otherwise the picked one", true, 7}}) {
    SCOPED_TRACE(c.name);
    FAddedCount = FAddedVolume = -1;
    TKVXImportManager manager(Services(c.hasTracks, 7));
    QSignalSpy finished(&manager, &TKVXImportManager::Finished);
    ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 3), 0}));
    ASSERT_TRUE(manager.ProgressForm());
    EXPECT_TRUE(manager.ProgressForm()->isVisible());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(FAddedCount, 3);
    EXPECT_EQ(FAddedVolume, c.volume);
    EXPECT_TRUE(FMessages.isEmpty());
  }
}

TEST_F(ImportManagerTest, NoVolumePickedStartsNothing)
{
  TKVXImportManager manager(Services(true, -1));
  EXPECT_FALSE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 1), 0}));
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_EQ(manager.ImportThread(), nullptr);
}

TEST_F(ImportManagerTest, AFailedImporterIsToldAndHandsNothingOn)
{
  TKVXImportManager manager(Services(false, 1));
  QSignalSpy finished(&manager, &TKVXImportManager::Finished);
  // The importer has two tracks but ends with exit code 1; the count staying at -1 shows that not
  // even a part of them is passed on.
  ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 2, "exit 1"), 0}));
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_FALSE(finished.first().first().toBool());
  EXPECT_EQ(FAddedCount, -1);
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages.first().startsWith(QStringLiteral("The import failed")));
}

TEST_F(ImportManagerTest, CancelDuringExtractionAsksAndYesEndsWithoutAdding)
{
  // No lets the held run go on: all 4 tracks are added and Finished carries true. Yes ends it: the
  // count stays -1, Finished carries false and Cancelled is set.
  for (int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    FAnswer = answer;
    FAddedCount = -1;
    FMessages.clear();
    TKVXImportManager manager(Services(false, 1));
    QSignalSpy finished(&manager, &TKVXImportManager::Finished);
    const TImporterHold hold(FDir);
    ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 4), 0}));
    CancelDuringExtraction(manager);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(FMessages, QStringList{QStringLiteral("Cancel import?")});
    EXPECT_EQ(finished.first().first().toBool(), answer == mrNo);
    EXPECT_EQ(FAddedCount, answer == mrNo ? 4 : -1);
    EXPECT_EQ(manager.Cancelled(), answer == mrYes);
  }
}

// The program's own services over a library database: the volume, the add job's rows, the picker.
class ImportIntoTheLibrary : public test::ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    FDm = std::make_unique<TTavrinDataModule>();
    ASSERT_TRUE(FDm->ConnectDBE(QString()));
    FMm = std::make_unique<TManagementDataModule>();
    FImporters = test::MakeTempDir(QStringLiteral("importers"));
  }
  // Taken down in the reverse order of SetUp. The picker goes first, as its lambda may refer to
  // locals of a finished test.
  void TearDown() override
  {
    SetSelectVolume({});
    FMm.reset();
    FDm.reset();
    ShellTest::TearDown();
  }
  // Gives each row as volume, space, path, slash and file name: volume 1 with path /music/A and
  // file 0.mp3 becomes 1 /music/A/0.mp3. The fixed order lets a test compare the whole list.
  QStringList Rows()
  {
    QStringList rows;
    for (auto rs = FDm->DBEConnection().Query(
             QStringLiteral("SELECT volume_id, path, filename FROM tblDetail ORDER BY path, filename"));
         !rs->Eof(); rs->MoveNext())
      rows << QStringLiteral("%1 %2/%3").arg(rs->Field(0).toInt()).arg(rs->Field(1).toString(), rs->Field(2).toString());
    return rows;
  }
  // Runs the importer to the end of its add job; answers whether its tracks were handed on.
  bool Run(TKVXImportManager &AManager, const QString &AImporter, bool ACancel)
  {
    QSignalSpy finished(&AManager, &TKVXImportManager::Finished);
    // Optional, so that a plain run meets no gate; once made it lives until Run returns, on an
    // early return too.
    std::optional<TImporterHold> hold;
    if (ACancel)
      hold.emplace(FImporters);
    if (!AManager.Import({QStringLiteral("Test"), AImporter, 0}))
      return false;
    if (ACancel)
      CancelDuringExtraction(AManager);
    // QSignalSpy::wait counts only signals that come after the call, so a Finished that was
    // already caught must be looked for first.
    if (finished.isEmpty() && !finished.wait(20000))
      return false;
    // Finished marks the hand-over, while the job may still have rows to write; waiting for Done
    // lets the caller read them.
    if (TAddFilesWaitThread *job = AManager.AddJob()) {
      QSignalSpy done(job, &TAddFilesWaitThread::Done);
      EXPECT_TRUE(done.wait(60000));
    }
    return finished.first().first().toBool();
  }

  std::unique_ptr<TTavrinDataModule> FDm;
  std::unique_ptr<TManagementDataModule> FMm;
  QString FImporters;
};

TEST_F(ImportIntoTheLibrary, TracksReachTheVolumeThroughTheAddJobAndACancelAddsNothing)
{
  const QString importer = MakeImporter(FImporters, 3);
  const TKVXImportManager::TServices services = TKVXImportManager::ProgramServices(*FDm, *FMm);
  {
    // Cancelled while the caches are written: no row, and no cache file left over.
    SCOPED_TRACE("cancelled");
    Answers << TMessageAnswer{mrYes, false};
    TKVXImportManager manager(services);
    EXPECT_FALSE(Run(manager, importer, true));
    EXPECT_TRUE(manager.Cancelled());
    EXPECT_EQ(manager.AddJob(), nullptr);
    EXPECT_EQ(Rows(), QStringList());
  }
  const int first = FDm->GetFirstVolumeID();
  {
    // An empty library takes the first volume, without asking.
    SCOPED_TRACE("empty library");
    SetSelectVolume([](QWidget *, int, std::function<void(int)>) { ADD_FAILURE() << "asked for a volume"; });
    TKVXImportManager manager(services);
    EXPECT_TRUE(Run(manager, importer, false));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("%1 /music/A/0.mp3").arg(first),
                                   QStringLiteral("%1 /music/A/1.mp3").arg(first),
                                   QStringLiteral("%1 /music/A/2.mp3").arg(first)}));
  }
  bool error = false;
  const int second = FDm->CreateNewVolume(FDm->GetLibraryIDByVolumeID(first), QStringLiteral("Second"), 0, error);
  ASSERT_FALSE(error);
  {
    // Now the user picks the volume, with no library preselected.
    SCOPED_TRACE("picked");
    QList<int> asked;
    SetSelectVolume([&](QWidget *, int ALibrary, std::function<void(int)> ADone) {
      asked << ALibrary;
      // The picker's window answers later, from the event loop.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [ADone, second] { ADone(second); }, Qt::QueuedConnection);
    });
    TKVXImportManager manager(services);
    EXPECT_TRUE(Run(manager, MakeImporter(FImporters, 1, "exit 0", "/music/B"), false));
    EXPECT_EQ(asked, QList<int>{-1});
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_TRUE(Rows().contains(QStringLiteral("%1 /music/B/0.mp3").arg(second)));
  }
  {
    // No volume picked: the user is told and nothing runs.
    SCOPED_TRACE("none picked");
    SetSelectVolume([](QWidget *, int, std::function<void(int)> ADone) { ADone(-1); });
    Messages.clear();
    TKVXImportManager manager(services);
    QSignalSpy finished(&manager, &TKVXImportManager::Finished);
    EXPECT_FALSE(manager.Import({QStringLiteral("Test"), importer, 0}));
    EXPECT_EQ(manager.ImportThread(), nullptr);
    EXPECT_EQ(Messages.size(), 1);
    // Nothing turns the event loop after Import, so this single Finished must have been emitted
    // inside the call.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(Rows().size(), 4);
  }
}
} // namespace
} // namespace tavrin
