#pragma once

// What the track-list tests stand in for: a tree the list manager drives (a tree view over a node model) and
// the browser frame as the global object asks it (shown, one browser active), a browser's event object.

#include "core/global/ActiveViewQueries.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/ActionDataModule.h"
#include "database/DatabaseCommandHelper.h"
#include "database/VTManager.h"
#include "database/cache/TrackNodeModel.h"

#include <QCoreApplication>
#include <QThread>
#include <QTreeView>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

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

// A worker connection for a data module that counts how often it was opened, and how often on the main thread.
struct TWorkerConnectionProbe
{
  std::atomic<int> Opened{0};
  std::atomic<int> OpenedOnMain{0};
  std::function<TConnectionLease()> To(const TAdoConnectParams &AParams)
  {
    return [this, AParams] {
      ++Opened;
      if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++OpenedOnMain;
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(AParams));
    };
  }
};


// A command module registered for a test's picture drops, its workers opening the test's database: chosen
// pictures left where they are, dropped picture data placed in ADropFolder; the session and the registration put
// back when the test ends.
struct TrackListPictureCommands
{
  TTavrinSession &S = *TTavrinSession::GetInstance();
  TDatabaseType Type = TDatabaseType(S.DatabaseType());
  TAdoConnectParams Params = S.ConnectionParams();
  TManualPictureOption Mode = S.Pictures_ManualMode();
  bool ToAlbumFolder = S.Pictures_DownloadToAlbumFolder();
  QString Custom = S.Pictures_CustomAlbumPictureFolder();
  TActionDataModule Actions{nullptr};
  TrackListPictureCommands(TDatabaseType AType, const TAdoConnectParams &AParams, const QString &ADropFolder)
  {
    S.SetDatabaseType(AType);
    S.SetConnectionParams(AParams);
    S.SetPictures_ManualMode(mpoLeavePictureAsIs);
    S.SetPictures_DownloadToAlbumFolder(false);
    S.SetPictures_CustomAlbumPictureFolder(ADropFolder);
    TActionDataModule::SetInstance(&Actions);
  }
  ~TrackListPictureCommands()
  {
    TActionDataModule::SetInstance(nullptr);
    S.SetDatabaseType(Type);
    S.SetConnectionParams(Params);
    S.SetPictures_ManualMode(Mode);
    S.SetPictures_DownloadToAlbumFolder(ToAlbumFolder);
    S.SetPictures_CustomAlbumPictureFolder(Custom);
  }
};

} // namespace tavrin
