// Removing tracks from the library on both engines: files go to the desktop's trash (checked with gio), a file
// the trash refuses keeps its row and is named, a file already gone loses its row, "library only" keeps every
// file, and album rows no track uses any more go; the removal commands wait out the jobs that hold the library.
#include "tageditor/RemoveTracks.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/removal/RemoveItemsForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class RemoveTracksTest : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("removetracks"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('Only Album')"));
    FAlbum = int(FCon->LastInsertId());
    for (const char *name : {"kept.mp3", "refused.mp3", "gone.mp3", "trashed.mp3"}) {
      if (QLatin1String(name) != QLatin1String("gone.mp3")) {
        QFile f(File(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("audio of ", 9);
        f.write(name);
      }
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster, album_id) VALUES (?, ?, ?, 0, ?)"),
                    {FDir, QLatin1String(name), QLatin1String(name), FAlbum});
      FIDs << int(FCon->LastInsertId());
    }
  }
  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }
  int Rows(int AID) { return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?"), {AID}).toInt(); }

  QString FDir;
  QList<int> FIDs;
  int FAlbum = -1;
  TManagementDataModule FModule;
};

TEST_P(RemoveTracksTest, RowsGoOnlyForFilesThatReachedTheTrash)
{
  QStringList asked;
  const auto trash = [&asked](const QString &AFile) {
    asked << AFile;
    return !AFile.endsWith(QStringLiteral("refused.mp3")) && QFile::remove(AFile);
  };
  const TRemoveTracksResult result = RemoveTracksFromLibrary(
      {{File("refused.mp3"), FIDs[1]}, {File("gone.mp3"), FIDs[2]}, {File("trashed.mp3"), FIDs[3]}}, false, FModule,
      *FCon, trash);
  EXPECT_EQ(asked, (QStringList{File("refused.mp3"), File("trashed.mp3")})) << "a file not there is not asked for";
  EXPECT_EQ(result.NotTrashed, QStringList{File("refused.mp3")});
  EXPECT_EQ(result.Removed, (QList<int>{FIDs[2], FIDs[3]}));
  EXPECT_EQ(Rows(FIDs[0]), 1);
  EXPECT_EQ(Rows(FIDs[1]), 1) << "the refused file keeps its row";
  EXPECT_TRUE(QFileInfo::exists(File("refused.mp3")));
  EXPECT_EQ(Rows(FIDs[2]), 0);
  EXPECT_EQ(Rows(FIDs[3]), 0);

  // Library only: the files stay; with the last tracks gone, so does their album.
  const TRemoveTracksResult only =
      RemoveTracksFromLibrary({{File("kept.mp3"), FIDs[0]}, {File("refused.mp3"), FIDs[1]}}, true, FModule, *FCon, trash);
  EXPECT_TRUE(only.NotTrashed.isEmpty());
  EXPECT_EQ(asked.size(), 2) << "library only asks the trash for nothing";
  EXPECT_TRUE(QFileInfo::exists(File("kept.mp3")));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID = ?"), {FAlbum}).toInt(), 0);
}

TEST_P(RemoveTracksTest, TheDesktopTrashHoldsTheRemovedFile)
{
  if (!HaveProgram(QStringLiteral("gio")))
    GTEST_SKIP() << "no gio";
  const TRemoveTracksResult result = RemoveTracksFromLibrary({{File("trashed.mp3"), FIDs[3]}}, false, FModule, *FCon);
  EXPECT_TRUE(result.NotTrashed.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(File("trashed.mp3")));
  EXPECT_EQ(Rows(FIDs[3]), 0);
  const QString listed = DesktopTrashListing(FDir);
  // A trash on the file's own volume records the path from the volume's root.
  const QString root = QStorageInfo(FDir).rootPath();
  const QString relative = root == QLatin1String("/") ? File("trashed.mp3") : File("trashed.mp3").mid(root.size() + 1);
  EXPECT_TRUE(listed.contains(File("trashed.mp3")) || listed.contains(relative))
      << listed.toStdString();
}

// The removal commands wait out the jobs that hold the library: "Recycle Bin (Remove)..." files being added, a
// library update and a device synchronisation, "Remove..." a device synchronisation; each says why, and nothing
// is asked or removed. The delegation menu's removal goes to the file browser's own while it is shown.
TEST(RemoveCommandsWhileBusy, EachBusyStateRefusesWithItsMessage)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  TActionDataModule actions(nullptr);
  InstallRemoveTracksCommand(actions, nullptr);
  int asked = 0;
  actions.SetSelectedToolFiles([&asked](bool) {
    ++asked;
    return QList<QPair<QString, int>>();
  });
  QStringList messages;
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  TTavrinSession &session = *TTavrinSession::GetInstance();
  struct Case
  {
    QAction *Action;
    bool Adding, Updating, Syncing;
    QString Message; // empty: not refused
  };
  const Case cases[] = {
      {actions.RecycleBinListviewAction, true, false, false, tm.ActionDMString(4)},
      {actions.RecycleBinListviewAction, false, true, false, tm.ActionDMString(59)},
      {actions.RecycleBinListviewAction, false, false, true, tm.DeviceSyncString(35)},
      {actions.actDeleteFiles, false, false, true, tm.DeviceSyncString(35)},
      {actions.SendToRecycleBinAction, false, false, true, tm.DeviceSyncString(35)},
      {actions.actDeleteFiles, true, true, false, QString()},
      {actions.RemoveDelegateAction, true, false, false, tm.ActionDMString(4)},
      {actions.RemoveDelegateAction, false, false, true, tm.DeviceSyncString(35)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action->objectName().toStdString() + " " + c.Message.toStdString());
    session.SetAddingFiles(c.Adding);
    session.SetUpdateLibraryActive(c.Updating);
    session.SetDeviceSyncRunning(c.Syncing);
    messages.clear();
    asked = 0;
    c.Action->trigger();
    EXPECT_EQ(messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    EXPECT_EQ(asked, c.Message.isEmpty() && c.Action != actions.RecycleBinListviewAction ? 1 : 0);
  }
  // Not busy: the delegation menu's removal goes to the file browser's own while it is shown.
  struct RemovalFakeViews : TToolCommandViews
  {
    QStringList Ran;
    bool FileBrowserActive() const override { return true; }
    bool ExecuteViewAction(TToolCommandView AView, const QString &AName) override
    {
      Ran << QStringLiteral("%1 %2").arg(int(AView)).arg(AName);
      return true;
    }
  };
  auto views = std::make_unique<RemovalFakeViews>();
  RemovalFakeViews *fake = views.get();
  SetToolCommandViews(std::move(views));
  session.SetAddingFiles(false);
  session.SetUpdateLibraryActive(false);
  session.SetDeviceSyncRunning(false);
  actions.RemoveDelegateAction->trigger();
  EXPECT_EQ(fake->Ran, QStringList{QStringLiteral("3 DeleteAction")});
  SetToolCommandViews(nullptr);
  session.SetAddingFiles(false);
  session.SetUpdateLibraryActive(false);
  session.SetDeviceSyncRunning(false);
  SetMessageInterceptor({});
}

TEST(RemoveItemsQuestion, NamesTheCountAndPreselectsByShift)
{
  for (const bool hard : {true, false}) {
    TRemoveItemsForm form(nullptr, RemoveItemsQuestion(3, hard));
    EXPECT_TRUE(form.QueryLabel()->text().contains(QLatin1Char('3')));
    EXPECT_EQ(form.FileAndDBRadioButton()->isChecked(), hard);
    EXPECT_EQ(form.Answer().LibraryOnly, !hard);
    form.DBOnlyRadioButton()->setChecked(true);
    EXPECT_TRUE(form.Answer().LibraryOnly);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RemoveTracksTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
