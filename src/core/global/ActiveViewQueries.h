#pragma once

#include "core/global/Z9DataTypes.h"

#include <QString>

#include <memory>

namespace tavrin {

// What the global object asks the browser frame about the active view. The browser views register the real
// answers; until then (and whenever another view than the browser frame is active) the neutral answers below.
class TActiveViewQueries
{
public:
  virtual ~TActiveViewQueries() = default;
  // The view manager has an active view and it is the browser frame with a track list.
  virtual bool HasActiveView() const { return false; }
  virtual bool BrowserFrameActive() const { return false; }
  virtual bool HasActiveListView() const { return false; }
  virtual TBrowserSubViews ActiveSubView() const { return bsvUndefined; }
  virtual QString GetAlbumViewFilter() const { return QString(); }
  virtual QString GetCustomViewFilter() const { return QString(); }
  virtual int GetSelectedLibraryID() const { return -1; }
  virtual int GetSelectedCategoryID() const { return -1; }
  virtual int GetSelectedVolumeID() const { return -1; }
  virtual int GetSelectedPlaylistID() const { return -1; }
  virtual bool IsQuickEditorModified() const { return false; }
  virtual bool IsSummaryActive() const { return false; }
  virtual bool IsNowPlayingActive() const { return false; }
  virtual bool IsInMIB() const { return false; }
  virtual bool MusicLibraryDragNodeIsRoot() const { return true; }
  // The music explorer's dragged node into the play queue (nothing when no node is dragged).
  virtual void EnqueueAndPlayDragNodeML() const {}
  virtual QString SelectedListViewFile() const { return QString(); }
  virtual int ActiveViewMode() const { return 0; }
};

// The registered queries (neutral ones when none is registered); nullptr puts the neutral ones back.
const TActiveViewQueries &ActiveViewQueries();
void SetActiveViewQueries(std::unique_ptr<TActiveViewQueries> queries);

} // namespace tavrin
