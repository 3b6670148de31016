#include "shell/commands/ActionDataModule.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/ContentCache.h"
#include "shell/library/AddMusicWizardForm.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/FormLook.h"
#include "shell/ShellServices.h"
#include "ui/forms/AboutForm.h"
#include "ui/look/QWJGraphicHelper.h"

#include "ShellFixture.h"
#include "common/UrlRecorder.h"
#include "ui/forms/AboutFormTesting.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using namespace tavrin;
using namespace tavrin::test;

namespace {

int gAboutShown = 0;

// A disabled action is one designed without a handler.
#define ADD_FAILURE_IF_HANDLED(m, a) EXPECT_EQ((m).GroupOf(a), TActionHandlerGroup::NoHandler) << "disabled"

struct EventCounter : ITavrinEventListener
{
  QList<int> Events;
  QString ListenerUniqueID() const override { return QStringLiteral("counter"); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &, QObject *) override { Events << int(e); }
};

class ActionListTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &FUrls, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &FUrls, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &FUrls, "Open");
    SetAboutFormShowHook([](TAboutForm *f) {
      ++gAboutShown;
      EXPECT_FALSE(f->VersionLabel()->text().isEmpty());
    });
    ApplicationEventManager().RegisterListener(&FEvents);
    BrowserEventManager().RegisterListener(&FEvents);
  }
  void TearDown() override
  {
    ApplicationEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    BrowserEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    SetAboutFormShowHook(nullptr);
    for (const char *s : {"http", "https", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    ShellTest::TearDown();
  }
  UrlRecorder FUrls;
  EventCounter FEvents;
};

} // namespace

TEST_F(ActionListTest, TheTableHasEveryActionOnce)
{
  const auto &rows = TActionDataModule::Table();
  ASSERT_EQ(rows.size(), 236u);
  QSet<QString> names;
  for (const TActionRow &r : rows)
    names.insert(QString::fromLatin1(r.Name));
  EXPECT_EQ(names.size(), 236);
  TActionDataModule m(nullptr);
  EXPECT_EQ(m.ExitAction->objectName(), QStringLiteral("ExitAction"));
  EXPECT_EQ(m.AddFilesWizardAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Ins")));
  EXPECT_EQ(m.EnqueueAndPlayAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
  EXPECT_EQ(m.DeviceSyncAction->toolTip(), QStringLiteral(" Synchronize music to an iPod, iPhone or other portable device"));
  EXPECT_TRUE(m.InternalPlayerAction->isChecked());
  EXPECT_TRUE(m.ViewDetailsAction->isChecked());
  EXPECT_FALSE(m.CDRipAction->isVisible());
  EXPECT_TRUE(m.ReportsAction->isVisible()) << "designed hidden, shown by the constructor";
  EXPECT_FALSE(m.actAddToDefaultPlaylist->isEnabled()) << "no handler of its own";
  EXPECT_EQ(m.CorrectActionImageIndex(m.PlayAction, m.actApplyFrontCover, nullptr), 1);
  EXPECT_EQ(m.CorrectActionImageIndex(m.actApplyFrontCover, m.actApplyFrontCover, m.AddAlbumPicturesWizardAction), 6);
  EXPECT_EQ(m.CorrectActionImageIndex(m.AddAlbumPicturesWizardAction, m.actApplyFrontCover, m.AddAlbumPicturesWizardAction), 72);
}

TEST_F(ActionListTest, EveryActionRunsItsHandlerOrSaysItIsNotThereYet)
{
  QWidget owner;
  TActionDataModule m(&owner);
  bool closed = false;
  m.SetCloseMainWindow([&] { closed = true; });
  // Hidden actions cannot run: the main window shows these two at its first activation.
  m.CDRipAction->setVisible(true);
  m.TranscodeAction->setVisible(true);
  int handled = 0, notAvailable = 0, disabled = 0;
  for (QAction *a : m.Actions()) {
    SCOPED_TRACE(a->objectName().toStdString());
    if (!a->isEnabled()) {
      ADD_FAILURE_IF_HANDLED(m, a);
      ++disabled;
      continue;
    }
    Messages.clear();
    const int urls = int(FUrls.Urls.size()), events = int(FEvents.Events.size()), about = gAboutShown;
    const bool closedBefore = closed;
    a->trigger();
    // The options commands open the options dialog (window-modal; it is closed again here).
    bool opened = false;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *f = qobject_cast<TSettingsForm *>(w); f && f->isVisible()) {
        opened = true;
        f->reject();
      } else if (auto *c = dynamic_cast<TAddMusicWizardForm *>(w); c && c->isVisible()) {
        opened = true;
        c->close();
      }
    const bool didSomething = FUrls.Urls.size() > urls || FEvents.Events.size() > events || gAboutShown > about ||
                              closed != closedBefore || opened;
    if (m.HasHandler(a)) {
      ++handled;
      // Cancelling the add job or the synchronisation does nothing while none runs; the navigation bar's command nothing before the
      // program is loaded (tested with the browser views below).
      // The navigation and find-more commands end without a word when nothing is selected, as here (their
      // casts are tested with a selection in NavigationCommandsTest); their tool windows say they are not there.
      const bool navigation = m.GroupOf(a) == TActionHandlerGroup::Navigation ||
                              m.GroupOf(a) == TActionHandlerGroup::FindMore;
      // (An empty title is a value: it looks for the tracks without one.) The attached pictures of no selected
      // file are none to show.
      // The analyser, the converter, the Lyrics3 editor and the splitter need selected files, and no list hands
      // any over here.
      const bool needsFiles = a == m.actMPEGAnalyzer || a == m.actLyrics3TagEditor || a == m.SubtrackSplitterAction ||
                              a == m.TranscodeAction || a == m.TranscodeMP3Action ||
                              a == m.TranscodeFLACAction || a == m.TranscodeOggAction || a == m.TranscodeWAVAction;
      if ((navigation && a != m.BrowseFolderAction && a != m.FindMoreFromSameTitleAction) || a == m.ViewPicturesAction ||
          needsFiles) {
        EXPECT_EQ(FEvents.Events.size(), events);
        EXPECT_LE(Messages.size(), 1);
      } else if (a != m.StopAddThreadAction && a != m.StopSynchronizeThreadAction && a != m.ViewMainMenuBarAction) {
        EXPECT_TRUE(didSomething || !Messages.isEmpty());
      }
    } else {
      ++notAvailable;
      ASSERT_EQ(Messages.size(), 1);
      EXPECT_EQ(Messages[0], TActionDataModule::NotAvailableText(a->text().isEmpty() ? a->objectName() : a->text()));
      EXPECT_FALSE(didSomething);
    }
  }
  EXPECT_EQ(handled + notAvailable + disabled, 236);
  EXPECT_EQ(disabled, 7);
  EXPECT_TRUE(closed);
  EXPECT_GE(handled, 17);
}

TEST_F(ActionListTest, BrowserViewsAndWebCommands)
{
  TActionDataModule m(nullptr);
  struct Row
  {
    QAction *action;
    TTavrinEvent event;
  } views[] = {{m.MusicExplorerAction, heChangeToMusicLibrary}, {m.ArtistBrowserAction, heChangeToArtistBrowser},
               {m.AlbumBrowserAction, heChangeToAlbumBrowser},  {m.PlaylistBrowserAction, heChangeToPlaylistBrowser},
               {m.MusicBrowserAction, heChangeToMIB},           {m.SearchViewAction, heChangeToSimpleSearch}};
  for (const Row &r : views) {
    SCOPED_TRACE(r.action->objectName().toStdString());
    FEvents.Events.clear();
    r.action->trigger();
    EXPECT_EQ(FEvents.Events, QList<int>{int(r.event)});
  }
  // The track-list modes store the mode, check one of the four and tell the views.
  struct ModeRow
  {
    QAction *action;
    TTavrinEvent event;
    int mode;
  } modes[] = {{m.ViewThumbnailsAction, dvgViewThumbnails, 2}, {m.ViewCoverflowAction, dvgViewCoverflow, 3},
               {m.ViewAlbumDetailsAction, dvgViewAlbumDetails, 1}, {m.ViewDetailsAction, dvgViewDetails, 0}};
  for (const ModeRow &r : modes) {
    SCOPED_TRACE(r.action->objectName().toStdString());
    FEvents.Events.clear();
    r.action->trigger();
    EXPECT_EQ(FEvents.Events, QList<int>{int(r.event)});
    EXPECT_EQ(Glo()->Reg()->PREFS_TracklistMode(), r.mode);
    for (const ModeRow &o : modes)
      EXPECT_EQ(o.action->isChecked(), o.action == r.action);
  }
  FEvents.Events.clear();
  m.ViewFBAction->trigger();
  EXPECT_EQ(FEvents.Events, QList<int>{int(dvgViewFB)});
  // Fullscreen asks the main window for the other state and shows the state asked for.
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    TTavrinSession::GetInstance()->SetInFullscreen(full);
    FEvents.Events.clear();
    m.ToggleFullscreenAction->trigger();
    EXPECT_EQ(FEvents.Events, QList<int>{int(full ? heViewNormal : heViewFullscreen)});
    EXPECT_EQ(m.ToggleFullscreenAction->isChecked(), !full);
  }
  TTavrinSession::GetInstance()->SetInFullscreen(false);
  // The navigation bar's command does nothing before the program is loaded, then toggles the bar.
  FEvents.Events.clear();
  m.ViewMainMenuBarAction->setChecked(true);
  TTavrinSession::GetInstance()->SetAppLoaded(false);
  m.ViewMainMenuBarAction->trigger();
  EXPECT_TRUE(FEvents.Events.isEmpty());
  EXPECT_TRUE(m.ViewMainMenuBarAction->isChecked());
  TTavrinSession::GetInstance()->SetAppLoaded(true);
  m.ViewMainMenuBarAction->trigger();
  m.ViewMainMenuBarAction->trigger();
  EXPECT_EQ(FEvents.Events, (QList<int>{int(dvgHideMainMenuBar), int(dvgShowMainMenuBar)}));
  EXPECT_TRUE(m.ViewMainMenuBarAction->isChecked());
  TTavrinSession::GetInstance()->SetAppLoaded(false);
  m.ForumsAction->trigger();
  ASSERT_FALSE(FUrls.Urls.isEmpty());
  EXPECT_EQ(FUrls.Urls.last().path(), QStringLiteral("/forum/"));
  // Help asks first; No opens nothing, Yes with the tick opens the help and is not asked again.
  Answers = {{mrNo, false}};
  const int before = int(FUrls.Urls.size());
  m.HelpTOCAction->trigger();
  EXPECT_EQ(FUrls.Urls.size(), before);
  Answers = {{mrYes, true}};
  m.HelpTOCAction->trigger();
  ASSERT_EQ(FUrls.Urls.size(), before + 1);
  EXPECT_EQ(FUrls.Urls.last().path(), QStringLiteral("/help-and-tutorials/"));
  EXPECT_EQ(FUrls.Urls.last().query(), QStringLiteral("toc-id=999"));
  Messages.clear();
  m.HelpTOCAction->trigger();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(FUrls.Urls.size(), before + 2);
  m.TellAFriendAction->trigger();
  EXPECT_EQ(FUrls.Urls.last().scheme(), QStringLiteral("mailto"));
}

// "Get Support" writes a new mail to the address the session holds: the address is the recipient only, whatever
// it holds; without one nothing opens.
TEST_F(ActionListTest, GetSupportWritesToTheSessionsSupportAddress)
{
  TActionDataModule m(nullptr);
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const QString held = session.SupportMail();
  EXPECT_TRUE(held.contains(QLatin1Char('@'))) << "the program holds an address from the start";
  struct Case
  {
    const char *Address;
    const char *Recipient; // nullptr: nothing opened
  } cases[] = {
      {"help@example.net", "help@example.net"},
      {" help@example.net ", "help@example.net"},
      {"a?subject=x&body=y@example.net", "a?subject=x&body=y@example.net"},
      {"Zoë@exämple.net", "Zoë@exämple.net"},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Address);
    session.SetSupportMail(QString::fromUtf8(c.Address));
    FUrls.Urls.clear();
    m.SupportAction->trigger();
    if (!c.Recipient) {
      EXPECT_TRUE(FUrls.Urls.isEmpty());
      continue;
    }
    ASSERT_EQ(FUrls.Urls.size(), 1);
    const QUrl &mail = FUrls.Urls[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(QUrl::FullyDecoded), QString::fromUtf8(c.Recipient));
    EXPECT_FALSE(mail.hasQuery()) << "no subject or body slips in through the address";
  }
  session.SetSupportMail(held);
}

// The options open on the page a caller set, once; the auto-correction command on its page. Before they open, the
// messenger link is found missing and the content cache's values are read.
TEST_F(ActionListTest, TheOptionsOpenOnThePageSetOnceAndAutoCorrectionOnItsOwn)
{
  TActionDataModule m(nullptr);
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const auto openedPage = [] {
    int page = -2;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *f = qobject_cast<TSettingsForm *>(w); f && f->isVisible()) {
        page = f->ActivePage();
        f->reject();
      }
    return page;
  };
  session.SetCanUseMSNMessenger(true);
  TContentCacheManager::GetInstance().Clear();
  m.ActiveSettingsPage = 2;
  m.actSettings->trigger();
  EXPECT_EQ(openedPage(), 2);
  EXPECT_FALSE(session.CanUseMSNMessenger());
  EXPECT_TRUE(TContentCacheManager::GetInstance().IsPopulated());
  EXPECT_EQ(m.ActiveSettingsPage, 0);
  m.actSettings->trigger();
  EXPECT_EQ(openedPage(), 0);
  m.WordReplacerAction->trigger();
  EXPECT_EQ(openedPage(), 5);
  EXPECT_EQ(m.ActiveSettingsPage, 0);
}

TEST_F(ActionListTest, OldShortcutsSwapTheTagEditors)
{
  for (bool old : {false, true}) {
    SCOPED_TRACE(old);
    Glo()->Reg()->SetUseOldShortCuts(old);
    TActionDataModule m(nullptr);
    const QKeySequence ctrlE(Qt::CTRL | Qt::Key_E), shiftCtrlE(Qt::SHIFT | Qt::CTRL | Qt::Key_E);
    EXPECT_EQ(m.TagEditorAction->shortcut(), old ? ctrlE : shiftCtrlE);
    EXPECT_EQ(m.FileListTaggerAction->shortcut(), old ? shiftCtrlE : ctrlE);
  }
}

TEST_F(ActionListTest, EveryMenuItemIsBound)
{
  QWidget window;
  TActionDataModule m(&window);
  std::unique_ptr<TTavrinBrowserViewFrameBase> frame(TTavrinBrowserViewFrameFactory().Create(m));
  int items = 0;
  std::function<void(QMenu *)> walk = [&](QMenu *menu) {
    for (QAction *a : menu->actions()) {
      if (a->isSeparator())
        continue;
      if (a->menu()) {
        walk(a->menu());
        continue;
      }
      if (a->objectName().endsWith(QStringLiteral("EmptyItem")))
        continue; // the "no items yet" line of a menu that has none
      ++items;
      const QString command = a->property("BoundCommand").toString();
      SCOPED_TRACE(command.toStdString());
      EXPECT_FALSE(command.isEmpty());
      EXPECT_TRUE(m.FindAction(command) || frame->FrameAction(command));
    }
  };
  for (QAction *top : frame->MainMenu()->actions())
    walk(top->menu());
  EXPECT_EQ(items, 137 + 43) << "one per bound row of the menu, and the 43 items of the four value menus";
  struct Key
  {
    const char *action;
    QKeySequence key;
    TBrowserSubViews view;
  } keys[] = {{"CustomBrowserViewAction", QKeySequence(Qt::Key_F8), bsvCustomBrowser},
              {"AlbumBrowserAction", QKeySequence(Qt::Key_F10), bsvAlbumBrowser},
              {"SimpleSearchAction", QKeySequence(Qt::Key_F3), bsvSimpleSearch}};
  for (const Key &k : keys) {
    SCOPED_TRACE(k.action);
    QAction *a = frame->FrameAction(QString::fromLatin1(k.action));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), k.key);
    a->trigger();
    EXPECT_EQ(frame->ActiveSubView(), k.view);
  }
  // The two commands that move the play queue never show in the menu.
  auto *f = static_cast<TTavrinBrowserViewFrame *>(frame.get());
  for (QAction *a : f->SubMenu(QStringLiteral("PlayQueueSubmenuItem"))->actions())
    if (a->property("BoundCommand").toString().startsWith(QStringLiteral("DockAP"))) {
      EXPECT_FALSE(a->isVisible());
    }
}

TEST_F(ActionListTest, CoreWindowsTakeTheToolWindowLook)
{
  InstallShellServices();
  QWidget plain;
  plain.setObjectName(QStringLiteral("SomeCoreForm"));
  ApplyFormLook(&plain);
  EXPECT_EQ(plain.palette().color(QPalette::Window), ToQColor(0xF0F0F0));
  SetFormLook(nullptr);
  SetDatabaseUserInterface(nullptr);
  // Without the shell's look a window keeps Qt's.
  QWidget untouched;
  const QColor before = untouched.palette().color(QPalette::Window);
  ApplyFormLook(&untouched);
  ApplyFormLook(nullptr);
  EXPECT_EQ(untouched.palette().color(QPalette::Window), before);
}

TEST_F(ActionListTest, AMenuWithoutItemsSaysSoInADisabledItemUntilItHasOne)
{
  QWidget window;
  TActionDataModule m(&window);
  std::unique_ptr<TTavrinBrowserViewFrameBase> frame(TTavrinBrowserViewFrameFactory().Create(m));
  auto *f = static_cast<TTavrinBrowserViewFrame *>(frame.get());
  auto shown = [](QMenu *menu) {
    QStringList texts;
    for (QAction *a : menu->actions())
      if (a->isVisible() && !a->isSeparator())
        texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    return texts;
  };
  for (const char *name : {"BSTBXSubmenuItem", "AddToPlaylisTSpTBXSubmenuItem", "ImportMMSpTBXSubmenuItem"}) {
    SCOPED_TRACE(name);
    QMenu *menu = f->SubMenu(QString::fromLatin1(name));
    ASSERT_TRUE(menu);
    EXPECT_EQ(shown(menu), QStringList{QStringLiteral("(No items yet) (disabled)")});
    EXPECT_FALSE(menu->isEmpty()) << "an empty menu does not open";
  }
  // A menu filled later shows its own items only.
  // What a screen reader lists: every item of the menu, hidden ones too.
  const auto read = [](QMenu *menu) {
    QStringList names;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; a && i < a->childCount(); ++i)
      names << a->child(i)->text(QAccessible::Name);
    return names.join(QLatin1Char('|'));
  };
  QMenu *playlists = f->SubMenu(QStringLiteral("AddToPlaylisTSpTBXSubmenuItem"));
  EXPECT_EQ(read(playlists), QStringLiteral("(No items yet)"));
  playlists->addAction(QStringLiteral("Party"));
  EXPECT_EQ(shown(playlists), QStringList{QStringLiteral("Party")});
  EXPECT_EQ(read(playlists), QStringLiteral("Party"));
  playlists->clear();
  EXPECT_EQ(shown(playlists), QStringList{QStringLiteral("(No items yet) (disabled)")}) << "emptied again";
  // Menus that have items show no such line, and carry none a screen reader would read.
  for (const char *name : {"HelpSubmenuItem", "FileTBXSubmenuItem", "ViewSubmenuItem", "EdiTSpTBXSubmenuItem"}) {
    SCOPED_TRACE(name);
    QMenu *menu = f->SubMenu(QString::fromLatin1(name));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(shown(menu).join(QLatin1Char('|')).contains(QStringLiteral("No items")));
    EXPECT_FALSE(read(menu).contains(QStringLiteral("No items")));
  }
}

TEST_F(ActionListTest, ViewCommandsShowTheirPageAndCommandsWithoutAWindowSaySo)
{
  QWidget window;
  TActionDataModule m(&window);
  std::unique_ptr<TTavrinBrowserViewFrameBase> frame(TTavrinBrowserViewFrameFactory().Create(m));
  // The frame's view and panel commands work: a view not built yet shows a page that says so, no message.
  for (const char *name : {"CustomBrowserViewAction", "ArtistBrowserAction", "AlbumBrowserAction", "MIBViewAction",
                           "PlaylistViewAction", "SimpleSearchAction", "LeftSidebarAction", "RefreshAction"}) {
    SCOPED_TRACE(name);
    Messages.clear();
    QAction *a = frame->FrameAction(QString::fromLatin1(name));
    ASSERT_TRUE(a);
    a->trigger();
    EXPECT_TRUE(Messages.isEmpty());
  }
  EXPECT_EQ(frame->ActiveSubView(), bsvSimpleSearch);
  // A command of the command module without its window says so.
  Messages.clear();
  m.FileListTaggerAction->trigger();
  EXPECT_EQ(Messages, QStringList{TActionDataModule::NotAvailableText(m.FileListTaggerAction->text())});
}
