#pragma once

// The music-information view ("MIBBrowserFileList"): the pages the render worker makes from the library through
// the active skin, shown in the program's web view. Events, actions, keys and the pages' own links become page
// requests; one render is followed at a time (a new request abandons the running one); every page shown enters
// the process's one page history. The view publishes one object to its own pages (window.external), whose
// members go to the page controller; web links open in the desktop's browser, and nothing else leaves the page.
// A start address of the user's own (CustomMIBURL) is shown in a second page without any of that.

#include "musicinfo/view/MIBKeys.h"
#include "services/musicinfo/history/MIBHistory.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

#include <QHash>
#include <QUrl>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace tavrin {

class IPageController;
class TMIBExternal;
class TWebView;

// The record of an album that the view hands on with qeAlbumSelected (for the summary page); nothing when the
// album is not there.
using TMIBAlbumItemSource = std::function<std::unique_ptr<QObject>(int AAlbumID)>;

class TMIBBrowserFileList : public TTavrinAbstractBrowserSubViewFrame, public ITrackListView
{
  Q_OBJECT

public:
  TMIBBrowserFileList(std::shared_ptr<TMIBHistory> AHistory, std::shared_ptr<IPageController> AController,
                      TMIBAlbumItemSource AAlbumItems = {});
  ~TMIBBrowserFileList() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void ShowView() override;
  void RefreshView() override;
  void UpdateSettings() override;
  QString GetViewName() const override;

  // ITrackListView.
  void SetNoRefreshOnShow(bool AValue) override { FNoRefreshOnShow = AValue; }
  void ExecuteRefreshAction() override;
  int SelectedAlbumID() const override;

  void RenderPage(TMIBPageType AType, const QString &AValue, int AIntValue);
  TMIBPageType ActivePage() const { return FActivePage.MIBPageType(); }
  const TMIBHistoryItem &ActivePageItem() const { return FActivePage; }
  bool Rendering() const { return FRendering; }
  bool IsSpecURL() const { return FIsSpecURL; }
  TMIBHistory &History() { return *FHistory; }
  QAction *Action(const QString &AName) const { return FActions.value(AName); }
  TMIBKeys &Keys() { return *FKeys; }
  // The web view, made with the first page (a program that never shows this view loads no web engine).
  TWebView *Wb();
  // The favourites menu: "Add to Favourites", "Manage Favourites..." and the stored favourites in their order,
  // read anew each time it opens; a favourite opens its page as a new step of the history.
  QMenu *FavouritesMenu() const { return FFavouritesMenu; }
  void FillFavouritesMenu();
  // The view's own "File", "Edit", "Tools" and "Advanced" menus (for the main menu while the view is active),
  // made the first time one is asked for; "File" holds "Import", filled anew from the importers as it opens.
  QMenu *ViewMenu(const QString &AName) override;
  // Where a page's navigation goes (the web view's policy).
  bool AllowNavigation(const QUrl &AUrl, bool AMainFrame);
  // Called with every page file shown (the tests wait for it).
  void SetPageShown(std::function<void(const QString &)> AShown) { FPageShown = std::move(AShown); }
  // Where the renders get their connection; by default each opens its own from the session's.
  void SetConnectionFactory(TMIBRenderWorker::TConnectionFactory AFactory)
  {
    FWorker = std::make_unique<TMIBRenderWorker>(TMIBRenderSettings(), std::move(AFactory));
  }
  // The render settings of each request; by default read from the program.
  void SetSettingsSource(std::function<TMIBRenderSettings()> ASource) { FSettingsSource = std::move(ASource); }

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  void CreateActions();
  void CreatePageCommands();
  void CreatePopupMenu();
  void CreateViewMenus();
  // The downloads on the page's artist and album: the information window for the artist (the page refreshed
  // when information came back), the picture search for the album (party mode asked first; the page refreshed
  // once a picture was stored).
  void DownloadArtistInfo();
  void DownloadAlbumArtistsInfo();
  // The artist information window on one name (a text) or several (a list).
  void DownloadArtistsInfo(const QVariant &AArtists, const QString &ACaption);
  void DownloadAlbumInfo();
  // The active page's artist name (resolved) on an artist page, its album id on an album page; empty and -1
  // elsewhere.
  QString PageArtist() const;
  int PageAlbumID() const;
  QAction *AddAction(const char *AName, const QString &ACaption, std::function<void()> AHandler,
                     const QKeySequence &AShortcut = QKeySequence());
  void RenderDone(const TMIBRenderResult &AResult);
  void SetActivePage(TMIBPageType AType, const QString &AValue, int AIntValue);
  void ShowHistoryItem(const TMIBHistoryItem &AItem);
  // The item's page requested (recorded in the history unless the history says it is navigating).
  void RequestItem(const TMIBHistoryItem &AItem);
  void AddToFavourites();
  void ManageFavourites();
  void UpdateActions();
  void FocusDocument();
  void ShowContextMenu(const QPoint &AGlobalPos);
  void Print();
  void PageSetup();
  void Suggest(bool AArtist);
  QString RenderingCaption(TMIBPageType AType, const QString &AValue, int AIntValue) const;
  TMIBPageNames PageNames() const;

  std::shared_ptr<TMIBHistory> FHistory;
  std::shared_ptr<IPageController> FController;
  TMIBAlbumItemSource FAlbumItems;
  std::unique_ptr<TMIBExternal> FExternal;
  std::unique_ptr<TMIBKeys> FKeys;
  std::unique_ptr<TMIBRenderWorker> FWorker;
  QLabel *FTitleCaptionLabel = nullptr;
  TWebView *FWb = nullptr;
  QMenu *FPopupMenu = nullptr;
  QMenu *FFavouritesMenu = nullptr;
  QHash<QString, QAction *> FActions;
  QHash<QString, QMenu *> FViewMenus;
  std::function<void(const QString &)> FPageShown;
  std::function<TMIBRenderSettings()> FSettingsSource;

  TMIBHistoryItem FActivePage;
  TMIBPageType FActivePageType = mptUndefined;
  QString FValue;
  int FIntValue = -1;
  bool FRendering = false;
  QString FResultDoc;
  bool FIsSpecURL = false;
  bool FInitiated = false;
  bool FNoRefreshOnShow = false;
};

// Registers the view's factory under "MIBBrowserFileList" (from the composition root, which makes the one history
// of the process and the page controller, and names where album records come from).
void RegisterMIBBrowserView(std::shared_ptr<TMIBHistory> AHistory, std::shared_ptr<IPageController> AController,
                            TMIBAlbumItemSource AAlbumItems = {});

} // namespace tavrin
