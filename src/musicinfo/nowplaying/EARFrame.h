#pragma once

// The right sidebar's now-playing page ("EAR"): the page the metadata manager built for the playing track, in a
// web view with the music-information pages' bridge and navigation (the page scheme in place, http and https on
// the desktop, nothing else). A right click over a page with suggested or favourite tracks opens the track menu:
// play them next, queue them next, add them at the end. A page that is gone by the time it is shown (a newer
// build removed it) gives way to the newest page, or the empty one.
//
//   RegisterEARView(controller, [] { return ProgramQueue(); });   // the browser frame makes it as "EAR"

#include "services/musicinfo/nowplaying/NowPlayingQueue.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

#include <functional>
#include <memory>

class QMenu;

namespace tavrin {

class INowPlayingPageBuild;
class IPageController;
class TMIBExternal;
class TPLSDataModule;
class TWebView;

struct TEARFrameSources
{
  std::function<INowPlayingPageBuild *()> Page;   // the metadata manager's page (null: none)
  std::function<TPLSDataModule *()> Queue;         // the play queue (null: none)
  std::function<bool()> Active;                    // the page is the right sidebar's active view
  std::shared_ptr<IPageController> Controller;     // what the pages' links and window.external call
  // The pages' folders for the page scheme, the shown page's folder before them.
  std::function<QStringList()> PageRoots;
};

class TEARFrame : public TTavrinAbstractBrowserSubViewFrame, public INowPlayingPageView
{
public:
  explicit TEARFrame(TEARFrameSources ASources);
  ~TEARFrame() override;

  void ShowView() override;
  // Shows the newest page now when the view is the active one, else flags it.
  void ReloadData() override;
  void ReloadActiveDocument();
  QString ActiveDocument() const { return FActiveDoc; }
  // The page shown last, as a file name (empty before the first).
  QString ShownDocument() const { return FShownDoc; }
  // Whether the web view is made (it is once a page about a track is shown).
  bool HasWebView() const { return FWb != nullptr; }

  // The track menu for the page's tracks; none without suggested or favourite tracks.
  std::unique_ptr<QMenu> TrackMenu();
  // The page's suggested (ASuggested) or favourite tracks into the play queue.
  void QueueTracks(bool ASuggested, TNowPlayingQueueMode AMode);
  // A navigation the page started itself: true when it loads in place.
  bool AllowNavigation(const QUrl &AUrl, bool AMainFrame);

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  TWebView *Wb();
  void Navigate(const QString &ADocument);
  void ShowContextMenu(const QPoint &AGlobalPos);

  TEARFrameSources FSources;
  std::unique_ptr<TMIBExternal> FExternal;
  TWebView *FWb = nullptr;
  QString FActiveDoc, FShownDoc;
};

// Registers the view's factory under "EAR": its pages call AController, its track menu fills AQueue's queue.
void RegisterEARView(std::shared_ptr<IPageController> AController, std::function<TPLSDataModule *()> AQueue);

} // namespace tavrin
