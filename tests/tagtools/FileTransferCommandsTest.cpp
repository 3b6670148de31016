// The copy and move commands take their tracks where the user works: the now-playing list while it is in use and
// holds files, the file browser's own commands while it is shown (not for the user folder), else the album views'
// or the library list's selection; the file browser's own commands copy and move its files; a move waits out a
// device synchronisation, files being added and the tag writer, also in the file browser's own command; "Rename
// File..." keeps the extension and never replaces another file.
#include "tagtools/files/FileTransferCommands.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TransferFakeViews : TToolCommandViews
{
  bool NpFocused = false, FileBrowser = false;
  int NpCount = 0;
  QStringList Ran;
  bool MusicBrowserShown() const override { return false; }
  bool NowPlayingFocused() const override { return NpFocused; }
  int NowPlayingCount() const override { return NpCount; }
  bool FileBrowserActive() const override { return FileBrowser; }
  bool ThumbnailsActive() const override { return false; }
  bool AlbumDetailsActive() const override { return false; }
  bool ExecuteViewAction(TToolCommandView AView, const QString &AName) override
  {
    Ran << QStringLiteral("%1 %2").arg(int(AView)).arg(AName);
    return true;
  }
};

struct TransferFakeQueue : TNavigationSources
{
  QList<QPair<QString, int>> Selected;
  std::optional<TKVXTrack> Track;
  QList<QPair<QString, int>> NowPlayingSelectedFiles() const override { return Selected; }
  std::optional<TKVXTrack> SelectedTrack() const override { return Track; }
};

class FileTransferCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    FRoot = MakeTempDir(QStringLiteral("transfercmd"));
    for (const char *folder : {"/lib", "/queue", "/to", "/user"})
      QDir().mkpath(FRoot + QLatin1String(folder));
    WriteAll(FRoot + QStringLiteral("/lib/a.mp3"), "a");
    WriteAll(FRoot + QStringLiteral("/queue/q.mp3"), "q");
    FActions = std::make_unique<TActionDataModule>(nullptr);
    FActions->SetSelectedToolFiles([this](bool) {
      return QList<QPair<QString, int>>{{FRoot + QStringLiteral("/lib/a.mp3"), -1}};
    });
    auto queue = std::make_unique<TransferFakeQueue>();
    queue->Selected = {{FRoot + QStringLiteral("/queue/q.mp3"), -1}};
    FQueue = queue.get();
    SetNavigationSources(std::move(queue));
    InstallFileTransferCommands(
        *FActions, [this] { return FData.get(); }, nullptr,
        [this](std::function<void(const QString &)> AChosen) {
          ++FAsked;
          AChosen(FRoot + QStringLiteral("/to/"));
        });
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{int(mrOk), false};
    });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    SetToolCommandViews(nullptr);
    SetNavigationSources(nullptr);
    RegisterToolWindow(QStringLiteral("CopyFiles"), {});
    RegisterToolWindow(QStringLiteral("MoveFiles"), {});
    TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
    TTavrinSession::GetInstance()->SetAddingFiles(false);
  }
  TransferFakeViews &Views(bool ANowPlaying, bool AFileBrowser)
  {
    auto views = std::make_unique<TransferFakeViews>();
    TransferFakeViews &fake = *views;
    fake.NpFocused = ANowPlaying;
    fake.NpCount = ANowPlaying ? 1 : 0;
    fake.FileBrowser = AFileBrowser;
    SetToolCommandViews(std::move(views));
    return fake;
  }
  QStringList Arrived(const QString &AFolder) const
  {
    return QDir(FRoot + AFolder).entryList(QDir::Files, QDir::Name);
  }

  QString FRoot;
  std::unique_ptr<TActionDataModule> FActions;
  std::unique_ptr<TTavrinDataModule> FData;
  int FAsked = 0;
  QStringList FMessages;
  TransferFakeQueue *FQueue = nullptr;
};

TEST_F(FileTransferCommandsTest, ACopyTakesTheTracksOfTheListTheUserWorksIn)
{
  struct Case
  {
    const char *Name;
    bool NowPlaying, FileBrowser, UserFolder;
    const char *Ran;    // the file browser's own command, when it took the copy
    const char *Copied; // the file that arrived
  };
  const Case cases[] = {
      {"now-playing list in use", true, true, false, "", "q.mp3"},
      {"file browser shown", false, true, false, "3 CopyFilesAction", ""},
      {"the library list", false, false, false, "", "a.mp3"},
      {"user folder from the now-playing list", true, false, true, "", "q.mp3"},
      {"user folder passes the file browser over", false, true, true, "", "a.mp3"},
  };
  Glo()->Reg()->SetPREFS_UserFolderPath(FRoot + QStringLiteral("/user/"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString folder = c.UserFolder ? QStringLiteral("/user") : QStringLiteral("/to");
    for (const QString &f : Arrived(folder))
      QFile::remove(FRoot + folder + QLatin1Char('/') + f);
    TransferFakeViews &views = Views(c.NowPlaying, c.FileBrowser);
    FAsked = 0;
    (c.UserFolder ? FActions->CopyToUserFolderAction : FActions->actCopyFiles)->trigger();
    EXPECT_EQ(views.Ran, *c.Ran ? QStringList{QString::fromLatin1(c.Ran)} : QStringList());
    // The user folder needs no question; the file browser asks in its own command.
    EXPECT_EQ(FAsked, c.UserFolder || *c.Ran ? 0 : 1);
    const QStringList expected = *c.Copied ? QStringList{QString::fromLatin1(c.Copied)} : QStringList();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Arrived(folder) == expected; }, 10000)) << Arrived(folder).join(',').toStdString();
  }
  // The file browser's own command hands its selected files over.
  TToolWindowRequest request;
  request.Files = {FRoot + QStringLiteral("/lib/a.mp3")};
  request.Argument = QVariantList{-1};
  QFile::remove(FRoot + QStringLiteral("/to/a.mp3"));
  OpenToolWindow(QStringLiteral("CopyFiles"), request, QStringLiteral("Folder (Copy)..."));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Arrived(QStringLiteral("/to")) == QStringList{QStringLiteral("a.mp3")}; }, 10000));
  EXPECT_TRUE(QFileInfo::exists(FRoot + QStringLiteral("/lib/a.mp3")));
}

TEST_F(FileTransferCommandsTest, AMoveWaitsOutBusyStatesAndTakesItsTracksAsACopyDoes)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  TToolWindowRequest fromFileBrowser;
  fromFileBrowser.Files = {FRoot + QStringLiteral("/lib/a.mp3")};
  fromFileBrowser.Argument = QVariantList{-1};
  struct Case
  {
    const char *Name;
    bool DeviceSync, Adding, FileBrowserOwn;
    QString Message;
  };
  const Case cases[] = {
      {"device synchronisation", true, false, false, tm.DeviceSyncString(35)},
      {"files being added", false, true, false, tm.ActionDMString(4)},
      {"the file browser's own move during a synchronisation", true, false, true, tm.DeviceSyncString(35)},
  };
  Views(false, false);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    session.SetDeviceSyncRunning(c.DeviceSync);
    session.SetAddingFiles(c.Adding);
    FMessages.clear();
    FAsked = 0;
    if (c.FileBrowserOwn)
      OpenToolWindow(QStringLiteral("MoveFiles"), fromFileBrowser, QStringLiteral("Folder (Move)..."));
    else
      FActions->actMoveFiles->trigger();
    ASSERT_FALSE(c.Message.isEmpty());
    EXPECT_EQ(FMessages, QStringList{c.Message});
    EXPECT_EQ(FAsked, 0);
  }
  session.SetDeviceSyncRunning(false);
  session.SetAddingFiles(false);

  // The file browser shown: its own command takes the move.
  TransferFakeViews &views = Views(false, true);
  FActions->actMoveFiles->trigger();
  EXPECT_EQ(views.Ran, QStringList{QStringLiteral("3 MoveFilesAction")});

  // Nowhere else in use: the library list's selection, after the folder was chosen.
  Views(false, false);
  FActions->actMoveFiles->trigger();
  EXPECT_EQ(FAsked, 1);
}

// "Rename File...": the box proposes the name without its extension; the answer keeps the extension, with "_" for
// each character a file name may not hold; an empty answer changes nothing, and a name taken in the folder is
// never replaced: the user is told and both files stay.
TEST_F(FileTransferCommandsTest, RenamingAFileKeepsItsExtensionAndNeverReplacesAnother)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  WriteAll(FRoot + QStringLiteral("/lib/taken.mp3"), "t");
  struct Case
  {
    const char *Answer;
    const char *Expected; // the folder's files afterwards
    bool Refused;
  };
  const Case cases[] = {
      {"", "a.mp3,taken.mp3", false},
      {"taken", "a.mp3,taken.mp3", true},
      {"What? A <b>|c:d*", "What_ A _b__c_d_.mp3,taken.mp3", false},
  };
  Views(false, false);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Answer);
    TKVXTrack track;
    track.ID = -1;
    track.SetPath(FRoot + QStringLiteral("/lib/"));
    track.SetFileName(QStringLiteral("a.mp3"));
    FQueue->Track = track;
    FMessages.clear();
    FActions->RenameListviewFileAction->trigger();
    QPointer<QInputDialog> box;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *b = qobject_cast<QInputDialog *>(w); b && b->isVisible())
        box = b;
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textValue(), QStringLiteral("a"));
    box->setTextValue(QLatin1String(c.Answer));
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000));
    EXPECT_EQ(Arrived(QStringLiteral("/lib")).join(u','), QLatin1String(c.Expected));
    EXPECT_EQ(FMessages, c.Refused ? QStringList{tm.MiscString(252)} : QStringList());
    if (!c.Refused && *c.Answer)
      QFile::rename(FRoot + QStringLiteral("/lib/") + Arrived(QStringLiteral("/lib")).first(),
                    FRoot + QStringLiteral("/lib/a.mp3"));
  }
}

// The lists' delete key goes to the list in use: the now-playing list's and the file browser's own removal; with
// neither, nothing selected in the library list removes nothing.
TEST_F(FileTransferCommandsTest, TheDeleteKeyGoesToTheListInUse)
{
  struct Case
  {
    bool NowPlaying, FileBrowser;
    const char *Ran;
  };
  for (const Case &c : {Case{true, true, "2 RemoveSelectedAction"}, Case{false, true, "3 RemoveAction"},
                        Case{false, false, ""}}) {
    SCOPED_TRACE(c.Ran);
    TransferFakeViews &views = Views(c.NowPlaying, c.FileBrowser);
    FActions->GenericDeleteAction->trigger();
    EXPECT_EQ(views.Ran, *c.Ran ? QStringList{QString::fromLatin1(c.Ran)} : QStringList());
  }
}

} // namespace
