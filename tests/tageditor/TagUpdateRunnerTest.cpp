// A manager run on its worker: it works on a connection of its own off the main thread, the steps reach the
// window on the main thread, which counts them and closes at the end, the file and its row are changed (the file
// read back by mutagen), and a run that fails as a whole says so in its result.
#include "viewkit/tagging/TagUpdateRunner.h"
#include "tageditor/TagFieldCommand.h"
#include "viewkit/tagging/TagProgressForm.h"

#include "common/TestSupport.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs tag updates end to end on each engine: silent MP3s are made in a temporary folder, rows for
// them go in through FCon, and an update then runs through a TTagFieldCommand or a
// TTagUpdateRunner. Each test waits in a way that keeps the main thread's event loop turning,
// because progress and window closing are delivered there. The outcome is then compared in up to
// three places: the result object, the file's tags as a separate Python process reads them, and
// the row.
class TagUpdateRunners : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp, so without ffmpeg the base class's SetUp is never reached.
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TManagementEngineTest::SetUp();
  }

  // Handed out by address to the commands and runners, so it has to outlive them; as a fixture
  // member it outlasts every local of a test body.
  TManagementDataModule FModule;
};

// The exit code isn't looked at: without a TCON frame the script raises before it prints, and the
// empty string returned then fails the caller's comparison.
QString Id3GenreOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TCON'].text[0])"), AFile}, &out);
  return QString::fromUtf8(out).trimmed();
}

// Gives the rating of the first POPM frame as stored, or -1 when the file has none. A script that
// fails prints nothing, which toInt turns into 0, so 0 doesn't prove that a frame exists.
int PopmRatingOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import sys\nfrom mutagen.id3 import ID3\np = ID3(sys.argv[1]).getall('POPM')\nprint(p[0].rating if p else -1)"), AFile}, &out);
  return QString::fromUtf8(out).trimmed().toInt();
}

} // namespace

// The unwritable entry stands between two good ones, so b.mp3 being written shows that the run
// goes on after a failure.
TEST_P(TagUpdateRunners, TheRatingCommandWritesCachesRowsAndFilesAndShowsTheFileThatFailed)
{
  const QString dir = MakeTempDir(QStringLiteral("tagcommand"));
  auto list = std::make_unique<TToolFileList>();
  QList<int> ids;
  for (const char *name : {"a.mp3", "broken.mp3", "b.mp3"}) {
    const QString f = dir + QLatin1Char('/') + QLatin1StringView(name);
    if (QLatin1StringView(name) == QLatin1StringView("broken.mp3")) {
      // A folder of that name: no tag can be read from it or written into it.
      ASSERT_TRUE(QDir().mkpath(f));
    } else {
      ASSERT_TRUE(MakeSilentMp3(f));
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, rating) VALUES (?, ?, 0, 0)"),
                  {dir, QFileInfo(f).fileName()});
    // Kept in the order of the names, so ids[1] is the row of broken.mp3, whose rating must still
    // be the inserted 0 at the end.
    ids << int(FCon->LastInsertId());
    list->AddFile(f, ids.last(), false);
  }
  QStringList shown;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    shown << ARequest.Text;
    return TMessageAnswer{};
  });
  QWidget owner;
  owner.show();
  auto *command = new TTagFieldCommand(std::move(list), 204, tctRating, FDb->Params(), &FModule, &owner);
  // Nothing here deletes the command; the pointer turns null once it is destroyed, which is how
  // the test sees that it frees itself.
  QPointer<TTagFieldCommand> alive(command);
  TTagUpdateResult result;
  QList<TTagSaveError> writeErrors;
  bool finished = false;
  QObject::connect(command, &TTagFieldCommand::Finished, &owner,
                   [&](const TTagUpdateResult &AResult, const QList<TTagSaveError> &AErrors) {
                     // Copied out because the signal passes references, while the checks run after
                     // the handler has returned.
                     result = AResult;
                     writeErrors = AErrors;
                     finished = true;
                   });
  command->Start();
  // The progress window belongs to the owner while the manager runs; nothing blocks the main thread.
  EXPECT_NE(owner.findChild<TTagProgressForm *>(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
  // The interceptor refers to the local list of texts, so it is taken off before that goes; the
  // failure message must have come by now to be counted.
  SetMessageInterceptor(nullptr);
  // A second wait, since the command and its window may be destroyed only after Finished was
  // handled.
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull() && !owner.findChild<TTagProgressForm *>(); }));

  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 2);
  ASSERT_EQ(result.Failures().size(), 1);
  EXPECT_TRUE(result.Failures()[0].Filename.endsWith(QStringLiteral("broken.mp3")));
  // A file that fails within the run is reported in the result's Failures, not in this second
  // list.
  EXPECT_TRUE(writeErrors.isEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("broken.mp3"))) << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("a.mp3")));
  for (const char *name : {"a.mp3", "b.mp3"})
    EXPECT_EQ(PopmRatingOf(dir + QLatin1Char('/') + QLatin1StringView(name)), 204) << name;
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {ids[0]}).toInt(), 204);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {ids[2]}).toInt(), 204);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {ids[1]}).toInt(), 0);
}

TEST_P(TagUpdateRunners, TheRunWorksOffTheMainThreadOnItsOwnConnectionAndTheWindowFollows)
{
  const QString dir = MakeTempDir(QStringLiteral("tagrunner"));
  // Two files: a single one is written without steps.
  const QString file = dir + QStringLiteral("/one.mp3");
  const QString other = dir + QStringLiteral("/two.mp3");
  int id = -1;
  // The order matters: id is overwritten on each pass and ends as the row of one.mp3, the one
  // whose genre is checked below. The run itself gets the files the other way round, so its first
  // step is one.mp3.
  for (const QString &f : {other, file}) {
    ASSERT_TRUE(MakeSilentMp3(f));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster) VALUES (?, ?, 0)"),
                  {dir, QFileInfo(f).fileName()});
    id = int(FCon->LastInsertId());
  }

  QThread *worker = nullptr;
  TAdoConnection *used = nullptr;
  QWidget owner;
  QPointer<TTagProgressForm> form = new TTagProgressForm(&owner);
  form->show();
  // This body runs on the worker, which stores its thread and connection in the locals. They are
  // read only after the run has finished, and the connection only by its address.
  TTagUpdateRunner runner(FDb->Params(), &FModule, TTagUpdateOptions(), [&](const TTagUpdateContext &AContext) {
    worker = QThread::currentThread();
    used = AContext.Connection;
    return TTagUpdateManager::UpdateFiles({file, other}, QStringLiteral("Jazz"), tctGenre, true, true, false, AContext);
  });
  runner.FollowIn(form);
  QStringList seenOnMain;
  // With owner as context the handler is queued to owner's thread; without a context object it
  // would run on the emitting worker.
  QObject::connect(&runner, &TTagUpdateRunner::Progress, &owner, [&](int APosition, int ACount, const QString &AFile) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    seenOnMain << QStringLiteral("%1/%2 %3").arg(APosition).arg(ACount).arg(QFileInfo(AFile).fileName());
  });
  // Attached before start, so even a very quick run can't finish unnoticed.
  QSignalSpy finished(&runner, &QThread::finished);
  runner.start();
  ASSERT_TRUE(finished.wait(60000));
  // The window closes (and so is freed) on the owner's thread once the steps sent before have arrived.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
  EXPECT_NE(worker, qApp->thread());
  EXPECT_NE(used, nullptr);
  EXPECT_NE(used, FCon.get());
  ASSERT_EQ(runner.Result().Files.size(), 2);
  EXPECT_EQ(runner.Result().Count(TTagFileOutcome::Written), 2);
  EXPECT_EQ(seenOnMain, (QStringList{QStringLiteral("1/2 one.mp3"), QStringLiteral("2/2 two.mp3")}));
  EXPECT_EQ(Id3GenreOf(file), QStringLiteral("Jazz"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT genre FROM tblDetail WHERE detail_id = ?"), {id}).toString(),
            QStringLiteral("Jazz"));
}

TEST_P(TagUpdateRunners, ARunThatFailsAsAWholeSaysSo)
{
  // The return type is spelled out because a body that only throws would be deduced as void. The
  // exception has to be caught inside the run, and its what() text becomes the Reason of a single
  // failure.
  TTagUpdateRunner runner(FDb->Params(), &FModule, TTagUpdateOptions(), [](const TTagUpdateContext &) -> TTagUpdateResult {
    throw std::runtime_error("the disc went away");
  });
  QSignalSpy finished(&runner, &QThread::finished);
  runner.start();
  ASSERT_TRUE(finished.wait(60000));
  ASSERT_EQ(runner.Result().Failures().size(), 1);
  EXPECT_EQ(runner.Result().Failures()[0].Reason, QStringLiteral("the disc went away"));
  EXPECT_FALSE(runner.Result().AnyWritten());
}

INSTANTIATE_TEST_SUITE_P(Engines, TagUpdateRunners, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
