// The tag editor over files that go wrong under it: one vanishes after the window opened, one can no longer be
// read (mode 000), one sits in a folder without write access, and the chosen template is another program's file.
// After Finish and the tag writer, the user has been told which files were not written, the others carry the
// edit (read back by mutagen) and the rows follow the files: a file that was not written keeps its row, and no
// vanished or unreadable file is recreated or cut. Root reads and writes anything: those rows are left out then.
#include "tageditor/editor/TagEditorWizardDialog.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tags/TagUpdateServices.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Says yes to going on with folders that cannot be written, and keeps the folders it was told.
class TBadInputFolderAnswer : public TToolFileListUserInterface
{
public:
  explicit TBadInputFolderAnswer(QStringList &AToldFolders) : FTold(AToldFolders) {}
  void ShowWMAWarning() override {}
  bool ConfirmFoldersWithoutWriteAccess(const QStringList &AFolders) override
  {
    FTold << AFolders;
    return true;
  }

private:
  QStringList &FTold;
};

class TagEditorBadInput : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (const QString missing = MissingToneEncoder(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString() << " missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("tagbadinput"));
    ASSERT_TRUE(QDir(FDir).mkdir(QStringLiteral("shut")));
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, FNames, TitledOriginalTagging, err)) << err.toStdString();
    for (const QString &name : FNames) {
      const QString file = FDir + QLatin1Char('/') + name;
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Original', 0)"),
                    {QFileInfo(file).absolutePath(), QFileInfo(file).fileName()});
      FIDs << int(FCon->LastInsertId());
    }
    Glo()->Reg()->SetDTE_AutoSetSort(false);
    Glo()->Reg()->SetDTE_AutoIncTrack(false);
    Glo()->Reg()->SetDTE_AutoTotalTrack(false);
    SetToolFileListUserInterface(std::make_unique<TBadInputFolderAnswer>(FToldFolders));
    TTagWriterQueue::Instance().SetShowFailures([this](const QList<TTagSaveError> &AErrors) { FFailures << AErrors; });
  }
  void TearDown() override
  {
    SetToolFileListUserInterface(nullptr);
    TTagWriterQueue::Instance().SetShowFailures(nullptr);
    Glo()->Reg()->SetDTE_LastTemplate(QString());
    if (!FDir.isEmpty()) {
      ::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0755);
      ::chmod(QFile::encodeName(FDir + QStringLiteral("/locked.flac")).constData(), 0644);
    }
    TManagementEngineTest::TearDown();
  }
  QString RowTitle(int AID)
  {
    return FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id = ?"), {AID}).toString();
  }

  const QStringList FNames{QStringLiteral("good.mp3"), QStringLiteral("gone.mp3"), QStringLiteral("locked.flac"),
                           QStringLiteral("shut/kept.mp3"), QStringLiteral("good.flac")};
  QString FDir;
  QList<int> FIDs;
  QStringList FToldFolders;
  QList<TTagSaveError> FFailures;
  TManagementDataModule FModule;
  TAlbumDetailUpdateDataModule FAlbums{FModule};
};

TEST_P(TagEditorBadInput, FilesThatCannotBeWrittenAreNamedAndKeepTheirRows)
{
  enum TTrouble { Fine, Vanishes, Unreadable, ShutFolder };
  struct TRow
  {
    const char *Name;
    TTrouble Trouble;
  };
  const TRow rows[] = {{"good.mp3", Fine}, {"gone.mp3", Vanishes}, {"locked.flac", Unreadable},
                       {"shut/kept.mp3", ShutFolder}, {"good.flac", Fine}};
  const bool root = ::geteuid() == 0;
  auto path = [this](const char *AName) { return FDir + QLatin1Char('/') + QLatin1String(AName); };
  // Another program's XML stands as the chosen template.
  const QString foreign = FDir + QStringLiteral("/foreign.xml");
  {
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<playlist version=\"1\"><trackList><track/></trackList></playlist>\n");
  }
  Glo()->Reg()->SetDTE_LastTemplate(foreign);
  QHash<QString, qint64> sizes;
  for (const TRow &r : rows)
    sizes[QLatin1String(r.Name)] = QFileInfo(path(r.Name)).size();
  ASSERT_EQ(::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0555), 0);

  TTagEditorWindowServices services;
  services.Update.ConnectionParams = FDb->Params();
  services.Update.Module = &FModule;
  services.Update.AlbumModule = &FAlbums;
  TTagEditorWizardDialog w(nullptr, services);
  QStringList asked, informed;
  w.Ask = [&asked](const QString &AText, const QString &) {
    asked << AText;
    return int(QMessageBox::Yes);
  };
  w.Inform = [&informed](const QString &AText, const QString &) { informed << AText; };
  QStringList shown;
  w.EditPage()->ShowMessage = [&shown](const QString &AText) { shown << AText; };
  for (int i = 0; i < FNames.size(); ++i)
    w.AddFileCallback(FDir + QLatin1Char('/') + FNames[i], FIDs[i]);
  ASSERT_TRUE(w.InitSteps());
  if (!root) {
    ASSERT_EQ(FToldFolders.size(), 1);
    EXPECT_EQ(QDir::cleanPath(FToldFolders[0]), FDir + QStringLiteral("/shut"));
  }
  w.StartWizard();
  // The page stands on the built-in fields, and the user heard why.
  ASSERT_EQ(informed.size(), 1);
  EXPECT_TRUE(informed.takeFirst().contains(foreign));
  for (const TRow &r : rows) {
    auto *title = w.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
    ASSERT_TRUE(title) << r.Name;
    title->SetEditText(QStringLiteral("Edited ") + QLatin1String(r.Name));
    // After their edits were taken in, before Finish, one file goes and another can no longer be read.
    if (&r == &rows[std::size(rows) - 1]) {
      ASSERT_TRUE(QFile::remove(path("gone.mp3")));
      ASSERT_EQ(::chmod(QFile::encodeName(path("locked.flac")).constData(), 0), 0);
    }
    w.Next();
  }
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.HasProcessed(); }, 60000));
  EXPECT_TRUE(w.Applied()) << w.ApplyError().toStdString();

  // What the user was told could not be written: by the editor, before the rows and after the writes.
  const QString told = informed.join(QLatin1Char('\n'));
  QStringList failed;
  for (const TTagSaveError &e : std::as_const(FFailures))
    failed << e.ExceptionFile;
  for (const TRow &r : rows)
    if (told.contains(path(r.Name) + QLatin1Char(':')))
      failed << path(r.Name);
  ::chmod(QFile::encodeName(path("locked.flac")).constData(), 0644);
  ::chmod(QFile::encodeName(FDir + QStringLiteral("/shut")).constData(), 0755);

  for (size_t i = 0; i < std::size(rows); ++i) {
    const TRow &r = rows[i];
    SCOPED_TRACE(r.Name);
    if ((r.Trouble == Unreadable || r.Trouble == ShutFolder) && root)
      continue;
    const QString file = path(r.Name), edited = QStringLiteral("Edited ") + QLatin1String(r.Name);
    const bool shouldFail = r.Trouble != Fine;
    EXPECT_EQ(failed.count(file), shouldFail ? 1 : 0) << told.toStdString();
    EXPECT_EQ(RowTitle(FIDs[int(i)]), shouldFail ? QStringLiteral("Original") : edited);
    if (r.Trouble == Vanishes) {
      EXPECT_FALSE(QFileInfo::exists(file)) << "recreated";
      continue;
    }
    EXPECT_EQ(MutagenTitleOf(file), shouldFail ? QStringLiteral("Original") : edited);
    if (shouldFail) {
      EXPECT_EQ(QFileInfo(file).size(), sizes[QLatin1String(r.Name)]);
    }
  }
  // No file was left behind as a job to be tried again later without a word.
  if (TagUpdateServices::PendingJobs().get() == &TagUpdateServices::DefaultPendingJobs()) {
    for (const TPendingTagJob &job : TagUpdateServices::DefaultPendingJobs().Jobs()) {
      EXPECT_FALSE(job.Filename.startsWith(FDir)) << job.Filename.toStdString();
    }
  }
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
  EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TagEditorBadInput, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace

