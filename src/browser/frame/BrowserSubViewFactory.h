#pragma once

// The views of the browser frame come from factories registered by view name: the browser library links no
// subsystem above it, and the program's composition root registers each view's factory. A name without a
// factory gets a stand-in view that names the view and says it is not built yet.

#include "browser/frame/TavrinAbstractBrowserSubViewFrame.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

// The names under which the frame asks for its views (and keeps them in its view managers).
namespace BrowserViewNames {
// Left sidebar.
inline constexpr const char *SimpleSearch = "SimpleSearch";
inline constexpr const char *MIB = "MIB";
inline constexpr const char *Playlists = "Playlists";
inline constexpr const char *CustomBrowser = "CustomBrowser";
inline constexpr const char *ArtistBrowser = "ArtistBrowser";
inline constexpr const char *AlbumBrowser = "AlbumBrowser";
// The pictures panel (not in a view manager).
inline constexpr const char *PicturesPane = "PicturesPane";
// Track lists.
inline constexpr const char *DatabaseBrowserFileList = "DatabaseBrowserFileList";
inline constexpr const char *ThumbnailsFileList = "ThumbnailsFileList";
inline constexpr const char *AlbumDetailsFileList = "AlbumDetailsFileList";
inline constexpr const char *CoverflowFileList = "CoverflowFileList";
inline constexpr const char *FBFileList = "FBFileList";
inline constexpr const char *IPodList = "IPodList";
inline constexpr const char *MIBBrowserFileList = "MIBBrowserFileList";
// Right sidebar and play-queue area.
inline constexpr const char *EAR = "EAR";
inline constexpr const char *QuickEdit = "Quick Edit";
inline constexpr const char *Summary = "Summary";
inline constexpr const char *NowPlaying = "Now Playing";
// The player panel under the views (placed by the main window, not in a view manager).
inline constexpr const char *InternalPlayer = "InternalPlayer";
// The two content filters above the track lists (not in a view manager): the quick filter in its panel, the
// three-column filter in the "Content Filter" dock.
inline constexpr const char *QuickFilter = "QuickFilter";
inline constexpr const char *ITunesFilter = "ITunesFilter";
} // namespace BrowserViewNames

// Makes one kind of view. Create returns the view set up through CreateView<T>(ARegister), or nullptr when it
// cannot be made (the frame then goes on without it); an exception is treated the same way by the frame.
class TBrowserSubViewFactory
{
public:
  virtual ~TBrowserSubViewFactory() = default;
  virtual std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) = 0;
};

// The factory of a view that CreateView<T> makes with nothing more than the register flag.
template <class T>
class TBrowserSubViewFactoryOf : public TBrowserSubViewFactory
{
public:
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    return TTavrinAbstractBrowserSubViewFrame::CreateView<T>(ARegister);
  }
};

// Registers the factory of a view name, replacing any before it; nullptr puts the stand-in back.
void SetBrowserSubViewFactory(const QString &AViewName, std::unique_ptr<TBrowserSubViewFactory> AFactory);
bool HasBrowserSubViewFactory(const QString &AViewName);
// The names that have a factory, sorted.
QStringList BrowserSubViewFactoryNames();
// A new view of the name: from its factory, else a stand-in. Never nullptr unless the factory answered so.
std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> CreateBrowserSubView(const QString &AViewName, bool ARegister);

} // namespace tavrin
