/*
 * Shows the now playing page, an HTML document built elsewhere, in a web view inside a browser sub
 * view. ReloadData takes the newest document name from the page build and ReloadActiveDocument
 * shows the known one again; both go through Navigate, which creates the web view when it is first
 * needed. The refresh flag carries a reload over to the next ShowView when the view is inactive or
 * hidden. The context menu queues the suggested or favourite tracks that belong to the page. What
 * the frame depends on comes as functions in FSources, which may be empty and are asked anew at
 * each use; RegisterEARView supplies them.
 */
#include "musicinfo/nowplaying/EARFrame.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "musicinfo/view/MIBExternal.h"
#include "musicinfo/view/MIBNavigation.h"
#include "platform/webview/WebView.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/ViewNames.h"
#include "ui/look/ResourceDataModule.h"

#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString NowPlayingText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().NowPlayingString(AIndex);
}

} // namespace

TEARFrame::TEARFrame(TEARFrameSources ASources) : FSources(std::move(ASources))
{
  setObjectName(QStringLiteral("EARFrame"));
}

// Members such as FExternal are destroyed before QWidget deletes its children, so the web view
// would outlive the object published to it.
TEARFrame::~TEARFrame()
{
  // The page goes before the object it calls.
  if (FWb)
    FWb->Publish(nullptr);
}

// No web view is made here. The layout has to exist, though, since Wb adds the view to it later.
void TEARFrame::CreateAndRegister(bool ARegister)
{
  AddToLog(QStringLiteral("TEARFrame.CreateAndRegister"), elBegin);
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (FSources.Controller)
    FExternal = std::make_unique<TMIBExternal>(*FSources.Controller);
  // Makes the first ShowView a full ReloadData.
  SetNeedsRefresh(true);
  const INowPlayingPageBuild *page = FSources.Page ? FSources.Page() : nullptr;
  if (page) {
    AddToLog(QStringLiteral("ResDoc: ") + page->EARHTMLName(), elInfo, true);
    FActiveDoc = page->EARHTMLName();
  }
  AddToLog(QStringLiteral("TEARFrame.CreateAndRegister"), elEnd);
}

// Created on first use, with the navigation policy and the published object in place before any
// page is loaded.
TWebView *TEARFrame::Wb()
{
  if (!FWb) {
    FWb = new TWebView(this);
    FWb->setObjectName(QStringLiteral("Wb"));
    FWb->setAccessibleName(QStringLiteral("Now playing page"));
    FWb->SetNavigationPolicy([this](const QUrl &AUrl, bool AMainFrame) { return AllowNavigation(AUrl, AMainFrame); });
    FWb->SetContextMenuHandler([this](const QPoint &APos) { ShowContextMenu(APos); });
    if (FExternal)
      FWb->Publish(FExternal.get());
    FWb->setAcceptDrops(false);
    layout()->addWidget(FWb);
  }
  return FWb;
}

// Without a controller every navigation is refused.
bool TEARFrame::AllowNavigation(const QUrl &AUrl, bool AMainFrame)
{
  if (!FSources.Controller)
    return false;
  return FollowMIBNavigation(AUrl, AMainFrame, *FSources.Controller, QStringLiteral("Now playing page"));
}

// An empty name counts as a missing file and takes the same way.
void TEARFrame::Navigate(const QString &ADocument)
{
  // A page removed meanwhile (a newer build clears the old ones) gives way to the newest, else the empty page.
  QString document = ADocument;
  INowPlayingPageBuild *page = FSources.Page ? FSources.Page() : nullptr;
  if (!QFileInfo(document).isFile() && page) {
    document = page->EARHTMLName();
    if (!QFileInfo(document).isFile()) {
      page->RenderEmptyEARDocument();
      // Asked again, because rendering the empty page may have changed the name.
      document = page->EARHTMLName();
    }
    // Remembered, so the next ReloadActiveDocument starts from the page that exists.
    FActiveDoc = document;
  }
  if (!QFileInfo(document).isFile())
    return;  // nothing to show: the view keeps what it shows
  FShownDoc = document;
  AddToLog(QStringLiteral("TEARFrame.Navigate: ") + document);
  // Until a track plays, the page says only that nothing does: the web engine (and its memory) waits for a page
  // with something on it.
  if (!FWb && page && page->NothingPlaying())
    return;
  // The document's own folder comes first, then the folders its sources name; they are set before
  // ShowUrl, so they hold when the page loads.
  QStringList roots{QFileInfo(document).absolutePath()};
  if (FSources.PageRoots)
    roots += FSources.PageRoots();
  TWebView::SetPageRoots(roots);
  Wb()->ShowUrl(MIBPageAddress(document));
}

// While inactive, only the flag is set and ShowView does the work later. A missing Active function
// counts as inactive.
void TEARFrame::ReloadData()
{
  if (!FSources.Active || !FSources.Active()) {
    SetNeedsRefresh(true);
    return;
  }
  SetNeedsRefresh(false);
  const INowPlayingPageBuild *page = FSources.Page ? FSources.Page() : nullptr;
  FActiveDoc = page ? page->EARHTMLName() : QString();
  Navigate(FActiveDoc);
}

// Unlike ReloadData, it does not ask for a newer name and leaves no flag when inactive; an active
// but hidden view is marked for ShowView.
void TEARFrame::ReloadActiveDocument()
{
  if (!FSources.Active || !FSources.Active())
    return;
  if (isVisible())
    Navigate(FActiveDoc);
  else
    SetNeedsRefresh(true);
}

void TEARFrame::ShowView()
{
  if (NeedsRefresh())
    ReloadData();
  else
    ReloadActiveDocument();
}

// Null without a page or when both lists are empty. If only one list has tracks, both submenus are
// still built.
std::unique_ptr<QMenu> TEARFrame::TrackMenu()
{
  const INowPlayingPageBuild *page = FSources.Page ? FSources.Page() : nullptr;
  if (!page)
    return nullptr;
  const TExternalDataHolder &holder = page->ExternalDataHolder();
  if (holder.SuggestedCount() == 0 && holder.FavouriteCount() == 0)
    return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("TBXPopupMenu"));
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  for (const bool suggested : {true, false}) {
    QMenu *sub = menu->addMenu(NowPlayingText(suggested ? 10 : 14));
    sub->setObjectName(QLatin1String(suggested ? "SuggestedTracksMenu" : "FavouriteTracksMenu"));
    const struct
    {
      int Text, Image;
      TNowPlayingQueueMode Mode;
    } items[] = {{11, 61, TNowPlayingQueueMode::PlayNext},
                 {12, 291, TNowPlayingQueueMode::Next},
                 {13, 247, TNowPlayingQueueMode::End}};
    for (const auto &item : items) {
      QAction *a = sub->addAction(NowPlayingText(item.Text));
      if (resources)
        a->setIcon(resources->SmallPngImageList.Icon(item.Image));
      // Copied, since the items array is gone by the time the action is triggered.
      const TNowPlayingQueueMode mode = item.Mode;
      // Holds which list and mode, not the tracks: QueueTracks reads them when clicked, so they
      // are those of the page at that moment.
      connect(a, &QAction::triggered, this, [this, suggested, mode] { QueueTracks(suggested, mode); });
    }
  }
  return menu;
}

void TEARFrame::ShowContextMenu(const QPoint &AGlobalPos)
{
  std::unique_ptr<QMenu> menu = TrackMenu();
  if (!menu)
    return;
  // popup returns at once, and the unique_ptr would delete the menu while it is open; from here on
  // the menu deletes itself on closing.
  QMenu *shown = menu.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->popup(AGlobalPos);
}

// Page and queue are fetched again, as either may have gone since the menu was built.
void TEARFrame::QueueTracks(bool ASuggested, TNowPlayingQueueMode AMode)
{
  const INowPlayingPageBuild *page = FSources.Page ? FSources.Page() : nullptr;
  TPLSDataModule *queue = FSources.Queue ? FSources.Queue() : nullptr;
  if (!page || !queue)
    return;
  QueueNowPlayingTracks(*queue, TracksOf(page->ExternalDataHolder(), ASuggested), AMode);
}

// The factory keeps the controller and the queue function and copies them into each frame, so
// Create can run more than once.
void RegisterEARView(std::shared_ptr<IPageController> AController, std::function<TPLSDataModule *()> AQueue)
{
  class TFactory : public TBrowserSubViewFactory
  {
  public:
    TFactory(std::shared_ptr<IPageController> AController, std::function<TPLSDataModule *()> AQueue)
        : FController(std::move(AController)), FQueue(std::move(AQueue))
    {
    }
    std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
    {
      TEARFrameSources sources;
      sources.Page = [] { return TNowPlayingMetaDataManager::GetInstance().PageBuild(); };
      sources.Queue = FQueue;
      sources.Active = [] { return Glo()->IsNowPlayingActive(); };
      sources.Controller = FController;
      // Evaluated at each Navigate, so a changed template or skin folder applies from the next
      // page on.
      sources.PageRoots = [] {
        return QStringList{Glo()->GetNowPlayingTemplatePath(), TMIBRenderSettings::FromProgram().SkinFolder};
      };
      return TTavrinAbstractBrowserSubViewFrame::CreateView<TEARFrame>(ARegister, std::move(sources));
    }

  private:
    std::shared_ptr<IPageController> FController;
    std::function<TPLSDataModule *()> FQueue;
  };
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::EAR),
                           std::make_unique<TFactory>(std::move(AController), std::move(AQueue)));
}

} // namespace tavrin
