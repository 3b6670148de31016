// A field command over files that go wrong while it runs: after the manager has made their caches one file
// vanishes and another can no longer be read, and a third sits in a folder that takes no new file. The tag writer
// then finds them; the user is told each of them in the command's one message, none is left behind as a pending
// job that nothing would ever free, none is recreated or changed, and the good file carries the change (read back
// by mutagen). Root reads and writes anything: the unreadable and shut-folder rows are left out then.
#include "tageditor/TagFieldCommand.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "tags/TagUpdateServices.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class FieldCommandUnwritable : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (const QString missing = MissingToneEncoder(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString() << " missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("fieldunwritable"));
    ASSERT_TRUE(QDir(FDir).mkdir(QStringLiteral("shut")));
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, FNames, TitledOriginalTagging, err)) << err.toStdString();
    for (const QString &name : FNames) {
      const QString file = FDir + QLatin1Char('/') + name;
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Original', 0)"),
                    {QFileInfo(file).absolutePath(), QFileInfo(file).fileName()});
      FIDs << int(FCon->LastInsertId());
    }
  }
  void TearDown() override
  {
    SetMessageInterceptor(nullptr);
    if (!FDir.isEmpty()) {
      ::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0755);
      ::chmod(QFile::encodeName(FDir + QStringLiteral("/locked.flac")).constData(), 0644);
    }
    TManagementEngineTest::TearDown();
  }

  const QStringList FNames{QStringLiteral("good.mp3"), QStringLiteral("gone.mp3"), QStringLiteral("locked.flac"),
                           QStringLiteral("shut/kept.flac")};
  QString FDir;
  QList<int> FIDs;
  TManagementDataModule FModule;
};

TEST_P(FieldCommandUnwritable, FilesTheWriterCannotOpenAreNamedNotLeftPending)
{
  const bool root = ::geteuid() == 0;
  auto path = [this](const QString &AName) { return FDir + QLatin1Char('/') + AName; };
  QHash<QString, QByteArray> before;
  for (const QString &name : FNames)
    before[name] = ReadAll(path(name));
  ASSERT_EQ(::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0555), 0);
  QStringList told;
  SetMessageInterceptor([&told](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{};
  });
  const qsizetype pendingBefore = TagUpdateServices::DefaultPendingJobs().Jobs().size();

  auto list = std::make_unique<TToolFileList>();
  for (int i = 0; i < FNames.size(); ++i)
    list->AddFileEx(QString(), path(FNames[i]), TQWJClassHelperBase::GetNewGUID(), FIDs[i], false, true, false);
  auto *command = new TTagFieldCommand(std::move(list), QVariant(QStringLiteral("Edited")), tctTitle, FDb->Params(), &FModule, nullptr);
  // Runs after the manager, before the writer.
  command->SetFollowUp([&](const TTagUpdateContext &) {
    QFile::remove(path(QStringLiteral("gone.mp3")));
    ::chmod(QFile::encodeName(path(QStringLiteral("locked.flac"))).constData(), 0);
  });
  QList<TTagSaveError> writeErrors;
  QObject::connect(command, &TTagFieldCommand::Finished, command,
                   [&writeErrors](const TTagUpdateResult &, const QList<TTagSaveError> &AErrors) { writeErrors = AErrors; });
  QPointer<TTagFieldCommand> alive(command);
  command->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000));
  ::chmod(QFile::encodeName(path(QStringLiteral("locked.flac"))).constData(), 0644);
  ::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0755);

  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith(QStringLiteral("These files could not be changed:"))) << told[0].toStdString();
  struct TCase
  {
    const char *Name;
    bool Fails;
    bool SkipAsRoot;
  };
  for (const TCase &c : {TCase{"good.mp3", false, false}, TCase{"gone.mp3", true, false}, TCase{"locked.flac", true, true},
                         TCase{"shut/kept.flac", true, true}}) {
    SCOPED_TRACE(c.Name);
    if (c.SkipAsRoot && root)
      continue;
    const QString name = QLatin1String(c.Name), file = path(name);
    int named = 0;
    for (const TTagSaveError &e : std::as_const(writeErrors))
      named += e.ExceptionFile == file ? 1 : 0;
    EXPECT_EQ(named, c.Fails ? 1 : 0);
    EXPECT_EQ(told[0].count(QFileInfo(file).fileName() + QLatin1Char(':')), c.Fails ? 1 : 0) << told[0].toStdString();
    if (name == QLatin1String("gone.mp3")) {
      EXPECT_FALSE(QFileInfo::exists(file)) << "recreated";
      continue;
    }
    EXPECT_EQ(MutagenTitleOf(file), c.Fails ? QStringLiteral("Original") : QStringLiteral("Edited"));
    if (c.Fails) {
      EXPECT_EQ(ReadAll(file), before[name]);
    }
  }
  // Nothing waits to be tried again later without a word.
  EXPECT_EQ(TagUpdateServices::DefaultPendingJobs().Jobs().size(), pendingBefore);
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldCommandUnwritable, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
