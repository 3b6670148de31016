/*
 * Runs the browser frame without real views: before each test every known view name gets a
 * factory, and the frame made by the test then creates its views through these factories.
 * Factories and views hold a reference to the one log owned by the fixture, write their calls into
 * it in the order they happen and read their answers from it. A test therefore sets answers or
 * settings, makes the frame, often clears the calls, triggers an action and compares what was
 * recorded. The factories have to be removed again and the frame destroyed before the log goes.
 */
#pragma once

// The browser frame over fake views: every view name gets a factory whose view records each call the frame
// makes of it (and each browser event it hears) in one shared log, as "<view>:<call>". A fresh user per test.

#include "../shell/ShellFixture.h"

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TrackListRequest.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/ActionDataModule.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tavrin::test {

// Answers are read at the moment of the call, so a test may change them while the frame is
// running. Failing is the exception in effect: it is looked at when a view is created and has to
// be filled before the frame is made.
struct TFakeViewLog
{
  // One list for all views, so it also shows the order of calls between different views.
  QStringList Calls;
  // What the fakes answer.
  QString RecentSQL;
  int SelectedAlbumID = -1;
  QString SelectedFilename;
  int ExplorerLibraryID = 7;
  bool QuickEditModified = false;
  bool DragNodeIsRoot = false;
  // Names whose creation raises.
  QStringList Failing;
  // A view whose refresh command raises.
  QString RefreshRaises;
  // The track-list commands: whether a list holds rows, what its selection commands answer, the OK of its
  // sorting window, the template its column chooser gives (empty: Cancel).
  bool ListHasItems = true;
  // Shared by the fakes and by any other recorder that is given this log; false stands for a list
  // that refused the command.
  bool SelectionAnswer = true;
  bool SortingOk = true;
  QString ChosenTemplate;
};

// One class implements all these view interfaces, so a single factory type can serve every name.
// Since each fake could take a call meant for another kind of view, only the name in front of the
// log entry tells which view the frame really chose.
class TFakeView : public TTavrinAbstractBrowserSubViewFrame,
                  public ILeftBrowserView,
                  public ITrackListView,
                  public IPlayQueueView,
                  public INowPlayingPageView,
                  public IQuickEditView,
                  public IQuickFilterView,
                  public IThreeColumnFilterView,
                  public IBrowserMessageHandlerView,
                  public ITrackListCommands
{
public:
  // AName is moved from here, so the body has to use FName.
  TFakeView(QString AName, TFakeViewLog &ALog) : FName(std::move(AName)), FLog(ALog)
  {
    // remove() changes the string in place, hence the copy. "Quick Edit" gives the object name
    // "FakeQuickEdit", while FName keeps its space for the log.
    setObjectName(QStringLiteral("Fake") + QString(FName).remove(QLatin1Char(' ')));
  }

  // Can be const although it appends: the log is held by reference and is no part of the view's
  // own state.
  void Log(const QString &ACall) const { FLog.Calls << FName + QLatin1Char(':') + ACall; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    // The value is part of the entry, as in "MIB:event <name> -1", and a test that looks for a
    // whole entry must give it too.
    Log(QStringLiteral("event %1 %2").arg(QString::fromLatin1(TavrinEventName(AEventType)), AValue.toString()));
  }
  QString GetViewName() const override { return QStringLiteral("View ") + FName; }
  void ShowView() override { Log(QStringLiteral("ShowView")); }
  void RefreshView() override
  {
    // The base runs first, so anything logged during its refresh stands before this entry.
    TTavrinAbstractBrowserSubViewFrame::RefreshView();
    Log(QStringLiteral("RefreshView"));
  }
  void UpdateSettings() override { Log(QStringLiteral("UpdateSettings")); }
  void Delete() override { Log(QStringLiteral("Delete")); }
  // The music browser's list has menus of its own ("MIBFile", "MIBEdit", ...); the other views none.
  QMenu *ViewMenu(const QString &AName) override
  {
    if (FName != QLatin1String("MIBBrowserFileList") || AName == QLatin1String("Tools"))
      return nullptr;
    // operator[] puts in a null pointer for a new name, and the reference lets the new menu be
    // stored in that slot. Asking twice for "File" gives the same menu, which the view owns as its
    // parent.
    QMenu *&menu = FMenus[AName];
    if (!menu) {
      menu = new QMenu(AName, this);
      menu->setObjectName(QStringLiteral("MIB") + AName);
    }
    return menu;
  }

  // Left browsers.
  void ExecuteRefreshAction() override
  {
    // Logged before raising, so the attempt shows even when the refresh fails.
    Log(QStringLiteral("ExecuteRefreshAction"));
    if (FLog.RefreshRaises == FName)
      throw std::runtime_error("refresh failed");
  }
  void SetRebuildList(bool v) override { Log(QStringLiteral("SetRebuildList(%1)").arg(v)); }
  void SetFilterPanelVisible(bool v) override { Log(QStringLiteral("SetFilterPanelVisible(%1)").arg(v)); }
  void SetToolbarVisible(bool v) override { Log(QStringLiteral("SetToolbarVisible(%1)").arg(v)); }
  void ResetPosition() override { Log(QStringLiteral("ResetPosition")); }
  int SelectedAlbumID() const override { return FLog.SelectedAlbumID; }
  int SelectedLibraryID() const override { return FLog.ExplorerLibraryID; }
  bool MusicLibraryDragNodeIsRoot() const override { return FLog.DragNodeIsRoot; }
  void EnqueueAndPlayDragNode() override { Log(QStringLiteral("EnqueueAndPlayDragNode")); }
  // Track lists.
  void PopulateView() override { Log(QStringLiteral("PopulateView")); }
  void PopulateAlbumView(bool v) override { Log(QStringLiteral("PopulateAlbumView(%1)").arg(v)); }
  void RefreshSummary() override { Log(QStringLiteral("RefreshSummary")); }
  void ClearItems() override { Log(QStringLiteral("ClearItems")); }
  void ReconnectDataSets() override { Log(QStringLiteral("ReconnectDataSets")); }
  void RateFiles(int v) override { Log(QStringLiteral("RateFiles(%1)").arg(v)); }
  QString RecentSQL() const override { return FLog.RecentSQL; }
  void RequeryForAlbumDetails() override { Log(QStringLiteral("RequeryForAlbumDetails")); }
  QString SelectedFilename() const override { return FLog.SelectedFilename; }
  // Play queue.
  void PlayItem(int v) override { Log(QStringLiteral("PlayItem(%1)").arg(v)); }
  void PlayActiveItem() override { Log(QStringLiteral("PlayActiveItem")); }
  void ClearAll() override
  {
    // The session's flag is read during the call: "ClearAll changing=1" means that the queue was
    // emptied while a database change was under way.
    Log(QStringLiteral("ClearAll changing=%1").arg(TTavrinSession::GetInstance()->ChangingDatabaseInProgress()));
  }
  // Now-playing page and quick editor.
  void ReloadData() override { Log(QStringLiteral("ReloadData")); }
  void Populate() override { Log(QStringLiteral("Populate")); }
  bool IsModified() const override { return FLog.QuickEditModified; }
  // Quick filter.
  bool DoNotRefresh() const override { return FDoNotRefresh; }
  void SetDoNotRefresh(bool v) override
  {
    // The value is kept as well as logged, so the frame reads back what it set last.
    FDoNotRefresh = v;
    Log(QStringLiteral("SetDoNotRefresh(%1)").arg(v));
  }
  void ResetClick() override { Log(QStringLiteral("ResetClick")); }
  void SetCollapsed(bool v) override
  {
    FCollapsed = v;
    Log(QStringLiteral("SetCollapsed(%1)").arg(v));
  }
  bool Collapsed() const override { return FCollapsed; }
  void SetCaptionPanelVisible(bool v) override { Log(QStringLiteral("SetCaptionPanelVisible(%1)").arg(v)); }
  void Anchorize() override { Log(QStringLiteral("Anchorize")); }
  // Three-column filter.
  void ClearFilter() override { Log(QStringLiteral("ClearFilter")); }
  void SetCustomArg(const QVariant &v) override
  {
    // Only the SQL of the condition is logged; the variant itself has no useful text.
    Log(QStringLiteral("SetCustomArg(%1)").arg(TTrackListRequest::ConditionOf(v).SQL));
  }
  void RebuildFieldMenus() override { Log(QStringLiteral("RebuildFieldMenus")); }
  void ExecuteDefaultAction() override { Log(QStringLiteral("ExecuteDefaultAction")); }
  void SetMessageHandlersEnabled(bool v) override { Log(QStringLiteral("SetMessageHandlersEnabled(%1)").arg(v)); }
  // Track-list commands.
  bool HasItems() const override { return FLog.ListHasItems; }
  bool SelectAll() override { return Logged(QStringLiteral("SelectAll")); }
  bool SelectNone() override { return Logged(QStringLiteral("SelectNone")); }
  bool SelectInvert() override { return Logged(QStringLiteral("SelectInvert")); }
  bool SelectUnavailable() override { return Logged(QStringLiteral("SelectUnavailable")); }
  void MoveUp() override { Log(QStringLiteral("MoveUp")); }
  void MoveDown() override { Log(QStringLiteral("MoveDown")); }
  void AutoFitColumns() override { Log(QStringLiteral("AutoFitColumns")); }
  void ConfigureColumns(std::function<void(const QString &)> AStore) override
  {
    Log(QStringLiteral("ConfigureColumns"));
    if (AStore && !FLog.ChosenTemplate.isEmpty())
      AStore(FLog.ChosenTemplate);
  }
  void ChangeSorting(std::function<void(bool)> ADone) override
  {
    // ADone is called before this method returns, so whatever the frame does after OK is logged
    // directly behind this entry.
    Log(QStringLiteral("ChangeSorting"));
    if (ADone)
      ADone(FLog.SortingOk);
  }
  void ResortView() override { Log(QStringLiteral("ResortView")); }
  bool Logged(const QString &ACall)
  {
    // The entry is written whatever the answer is, so a refused command can still be seen to have
    // arrived.
    Log(ACall);
    return FLog.SelectionAnswer;
  }

private:
  QString FName;
  TFakeViewLog &FLog;
  QHash<QString, QMenu *> FMenus;
  bool FDoNotRefresh = false, FCollapsed = false;
};

class TFakeViewFactory : public TBrowserSubViewFactory
{
public:
  TFakeViewFactory(QString AName, TFakeViewLog &ALog) : FName(std::move(AName)), FLog(ALog) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    // Raises before logging: a failing view leaves no Create entry.
    if (FLog.Failing.contains(FName))
      throw std::runtime_error("cannot make " + FName.toStdString());
    FLog.Calls << FName + QStringLiteral(":Create(%1)").arg(ARegister);
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TFakeView>(ARegister, FName, FLog);
  }

private:
  QString FName;
  TFakeViewLog &FLog;
};

// This one list drives both registering and removing the factories. A view name missing here gets
// no fake and is not checked by the tests that walk the list.
inline const QStringList &AllFrameViewNames()
{
  static const QStringList names = {
      "SimpleSearch", "MIB", "Playlists", "CustomBrowser", "ArtistBrowser", "AlbumBrowser", "PicturesPane",
      "DatabaseBrowserFileList", "ThumbnailsFileList", "AlbumDetailsFileList", "CoverflowFileList", "FBFileList",
      "IPodList", "MIBBrowserFileList", "EAR", "Quick Edit", "Summary", "Now Playing", "QuickFilter", "ITunesFilter"};
  return names;
}

class BrowserFrameTest : public ShellTest
{
protected:
  // The frame is not made here, so that a test can still change settings, answers or factories
  // which matter at its creation.
  void SetUp() override
  {
    ShellTest::SetUp();
    for (const QString &name : AllFrameViewNames())
      SetBrowserSubViewFactory(name, std::make_unique<TFakeViewFactory>(name, Log));
  }
  void TearDown() override
  {
    // The frame works on the actions and is a child widget of the window, which would delete it a
    // second time if the window went first. So the order is frame, actions, window.
    Frame.reset();
    Actions.reset();
    Window.reset();
    // The factories refer to this fixture's Log and must not stay registered after it.
    for (const QString &name : AllFrameViewNames())
      SetBrowserSubViewFactory(name, nullptr);
    ShellTest::TearDown();
  }

  // A frame in a shown window, as the main window makes and starts it.
  TTavrinBrowserViewFrame &Make(bool AStart = true)
  {
    // End has to be called before a second Make: replacing the window deletes its child widgets,
    // and the old frame would be among them while Frame still points to it.
    Window = std::make_unique<QWidget>();
    Window->resize(1280, 800);
    auto *layout = new QVBoxLayout(Window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Actions = std::make_unique<TActionDataModule>(Window.get());
    Frame.reset(new TTavrinBrowserViewFrame(*Actions));
    layout->addWidget(Frame.get());
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // Docks come back first, then the last view, and only then is the frame shown. With AStart
    // false the test gets a frame that has done none of this.
    if (AStart) {
      Frame->RestoreDocks();
      Frame->RestoreLastView();
      Frame->ShowView();
    }
    // Lets pending layout and show events run, so that sizes and visibility are settled when the
    // test reads them.
    QApplication::processEvents();
    return *Frame;
  }
  // Ends the frame as the program's end does (it writes "toolbars.ini").
  void End()
  {
    // Same order as in TearDown, but the factories stay, so Make can be called again in the same
    // test.
    Frame.reset();
    Actions.reset();
    Window.reset();
  }
  TFakeView *Fake(const QString &AName) const { return dynamic_cast<TFakeView *>(Frame->View(AName)); }
  QStringList CallsOf(const QString &AView) const
  {
    QStringList out;
    // The colon belongs to the prefix, so "MIB" does not pick up "MIBBrowserFileList:ShowView".
    // From "MIB:ShowView" the first 3 + 1 characters are cut and "ShowView" is left.
    for (const QString &c : Log.Calls)
      if (c.startsWith(AView + QLatin1Char(':')))
        out << c.mid(AView.size() + 1);
    return out;
  }
  QAction *FrameAction(const char *AName) const { return Frame->FrameAction(QString::fromLatin1(AName)); }

  // Declared before the frame, so it is destroyed after it and the views' references stay valid to
  // the end.
  TFakeViewLog Log;
  std::unique_ptr<QWidget> Window;
  std::unique_ptr<TActionDataModule> Actions;
  std::unique_ptr<TTavrinBrowserViewFrame> Frame;
};

} // namespace tavrin::test
