#pragma once

// The panel of the file-properties window that shows the playlists and the categories one library file belongs
// to, and takes the file out of a chosen one ("Remove...", no question asked). It reads and deletes rows of the
// collection database; RefreshNeeded() tells the host that views must be refreshed.
//
//   TFilePropertiesFrame panel(window);
//   int id = -1;
//   if (!panel.Populate(file, id)) ...;       // not in the library: both lists empty

#include <QString>
#include <QWidget>

class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

class TFilePropertiesFrame : public QWidget
{
public:
  explicit TFilePropertiesFrame(QWidget *AParent = nullptr);

  // The file's playlists and categories; false (both lists empty, AID -1) when the file is not in the library.
  bool Populate(const QString &AFilename, int &AID);
  bool RefreshNeeded() const { return FRefreshNeeded; }
  void SetRefreshNeeded(bool AValue) { FRefreshNeeded = AValue; }

  QTreeView *PlaylistList() const { return FPlaylists; }
  QTreeView *CategoryList() const { return FCategories; }
  QStandardItemModel *PlaylistModel() const { return FPlaylistModel; }
  QStandardItemModel *CategoryModel() const { return FCategoryModel; }
  QPushButton *PlaylistRemoveButton() const { return FPlaylistRemove; }
  QPushButton *CategoryRemoveButton() const { return FCategoryRemove; }
  // The selected row's removal (nothing without a selected row).
  void RemoveFromPlaylist();
  void RemoveFromCategory();

private:
  void UpdateButtons();
  // The selected row's membership (its owner's id and the file's) deleted by ADelete, and the row with it.
  void RemoveSelected(QTreeView *AList, QStandardItemModel *AModel, const QString &ADelete);

  int FDBID = -1;
  bool FRefreshNeeded = false;
  QTreeView *FPlaylists, *FCategories;
  QStandardItemModel *FPlaylistModel, *FCategoryModel;
  QPushButton *FPlaylistRemove, *FCategoryRemove;
};

} // namespace tavrin
