#pragma once

// What the track-list tests stand in for: a tree the list manager drives (a tree view over a node model) and
// the browser frame as the global object asks it (shown, one browser active), a browser's event object.

#include "core/global/ActiveViewQueries.h"
#include "database/VTManager.h"
#include "database/cache/TrackNodeModel.h"

#include <QTreeView>
#include <QVariant>

namespace tavrin {

class TrackListTestTree : public TVTTree
{
public:
  TrackListTestTree()
  {
    View.setModel(&Model);
    View.setSelectionMode(QAbstractItemView::ExtendedSelection);
    View.setSelectionBehavior(QAbstractItemView::SelectRows);
  }
  TTrackNodeModel &NodeModel() override { return Model; }
  QItemSelectionModel *SelectionModel() const override { return View.selectionModel(); }
  int SortColumn() const override { return -1; }
  bool SortAscending() const override { return true; }
  void SetSortColumn(int, bool) override {}
  void SetChangeEventsEnabled(bool AEnabled) override { Events += AEnabled ? 1 : -1; }
  void ScrollToNode(TTrackNodeModel::TNode, bool) override {}
  void SetNodeExpanded(TTrackNodeModel::TNode, bool) override {}

  TTrackNodeModel Model;
  QTreeView View;
  int Events = 0;
};

class TrackListTestViews : public TActiveViewQueries
{
public:
  explicit TrackListTestViews(TBrowserSubViews AView) : FView(AView) {}
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  TBrowserSubViews ActiveSubView() const override { return FView; }

private:
  TBrowserSubViews FView;
};

// A browser's own event object: what it hands the lists as declared properties.
class TrackListTestPlaylistItem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QVariant SQL MEMBER FSQL)
  Q_PROPERTY(QString SubSQL MEMBER FSubSQL)
  Q_PROPERTY(bool PlaylistItem MEMBER FPlaylistItem)

public:
  QVariant FSQL;
  QString FSubSQL;
  bool FPlaylistItem = false;
};

} // namespace tavrin
