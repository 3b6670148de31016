#pragma once

// The selection of the active track list as every command reads it: ids, paths, file lists, totals and the
// checks a tool makes before it runs, and the selection operations (all, none, inverted, by format, missing
// files, stored and restored). The rows are those of a tree view over a track node model (kind, detail id per
// row); each row is resolved to its cached track. Walks go over the selection's ranges, never over one index
// per cell: selecting all is one range per parent.
//
// One process-wide instance (GetInstance); a view with a tree of its own (the cover flow) owns another one bound
// to that tree through SetActiveTree. Main thread only.

#include "core/global/Z9DataTypes.h"
#include "database/cache/TrackDictionary.h"
#include "database/cache/TrackNodeModel.h"
#include "foundation/JobList.h"
#include "shell/commands/ToolJobChecks.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class IPlaylistExportTarget;
class TAdoConnection;
class TFileListItemEx;
class TIntegerList;
class TToolFileList;

// The summary the list views show of a selection; ItemInformation is the first selected cached track.
struct TSelectedItems
{
  int32_t NumberOfItems = 0;
  bool ItemExist = false;
  bool ItemHasPictures = false;
  TTrackPtr ItemInformation;
  TSelectionStruct MultipleInformation;
};

class TSelectionManager
{
public:
  // The tool's collector: takes (full path, detail id) and answers whether it took the file.
  using TFileCallback = std::function<bool(const QString &AFilename, int32_t AID)>;

  static TSelectionManager &GetInstance();
  // ACache is where rows are resolved; the process-wide track cache when null.
  explicit TSelectionManager(TTrackDictionary *ACache = nullptr);

  // Binds a tree (nullptr: resolve anew at every call); the previous binding is kept as the old tree.
  void SetActiveTree(QAbstractItemView *ATree);
  QAbstractItemView *OldTree() const { return FOldTree; }
  // The tree every call works on: the bound one, else the browser frame's active list while the frame is the
  // active view; nullptr when none.
  QAbstractItemView *VirtualStringTree() const;

  int SelectedCount() const;
  int VisibleCount() const;
  TTrackPtr SelectedData() const;
  int32_t SelectedID() const;
  int32_t SelectedAlbumID() const;
  QString SelectedFilename() const;
  bool SelectedItemExists() const;
  int32_t SelectedIDParentIfSubtrack() const;
  TTrackPtr GetNodeInfo(const QModelIndex &ANode) const;
  static QString FullPath(const TKVXTrack &ATrack);

  int64_t GetTotalLengthAsInt() const;
  QString GetTotalLength() const;
  int64_t TotalSize() const;
  QString GetInSQLListForSelectedFiles() const;
  QString GetInSQLListForSelectedFilesByEntryID() const;
  void GetSelectedIDList(TIntegerList &AList, bool AExistCheck) const;
  void GetSelectedFileList(QStringList &AList, bool AExistCheck) const;
  // True when a selected file was missing (only asked with AExistCheck).
  bool GetSelectedList(QStringList &AList, bool AExistCheck, bool ANoMPCFiles) const;
  void GetSelectedFiles(TToolFileList &AFileList, bool AExistCheck);
  bool GetSelectedFileItemList(std::vector<std::unique_ptr<TFileListItemEx>> &AList) const;
  void GetSelectedListForExport(IPlaylistExportTarget &ATarget, const QString &AExportFormat) const;
  void GetDistinctAlbumIDs(TIntegerList &AList, bool ASelected) const;
  // The ids of the distinct artist texts of the selected rows (all rows when not ASelected), in first-seen order;
  // an artist the artist table has no row for gives none (nothing is added to the table). On the main
  // connection when none is given.
  void GetDistinctArtistIDs(TIntegerList &AList, bool ASelected, TAdoConnection *AConnection = nullptr) const;
  void GetMultipleSelectionInfo(TSelectionStruct &AInfo) const;
  void PopulateSelectedItem(TSelectedItems &ASelectedItems) const;
  void PopulateMultipleSelection(TSelectedItems &ASelectedItems) const;
  bool SelectionContainsNonMP3ItemsEx() const;
  bool SelectionContainsPictures() const;

  // Gathers a tool's input, one callback per file; false when the tool must not run (see the .cpp).
  bool CheckMissingFiles(bool AAddUnavailable, bool AAcceptNoFiles, const TFileCallback &ACallback);
  // Renames a tool made, carried into the cached tracks.
  void UpdateSelectedItems(const TToolFileList &AFileList, bool AFRWMode);

  void SelectAll();
  void SelectNone();
  void SelectInvert();
  void SelectFirst();
  void SelectAllEx(bool AAcceptOgg, bool AAcceptMPC, bool AAcceptWMA, bool AAcceptFLAC, bool AAcceptAPE,
                   bool AAcceptMPEG4, bool AAcceptWAVE);
  void SelectAllUnavailable();
  bool SelectAllWhenNothingIsSelected();
  // Makes sure rows are selected before a command runs: an empty list with AFailOnNoItems is refused (text 63);
  // a selection stays; without one all rows of the accepted kinds are selected when the session says so, else
  // after the user agreed (text 64). False when nothing may be used.
  bool SelectListViewItemsEx(bool AFailOnNoItems, bool AAcceptOgg, bool AAcceptMPC, bool AAcceptWMA,
                             bool AAcceptFLAC);
  // The selected files that exist with their detail ids, after SelectListViewItemsEx of every kind (without a
  // selection the list's rows when the user agrees); empty when nothing may be used.
  QList<QPair<QString, int>> SelectedCommandFiles(bool AFailOnNoItems);
  void StoreSelection();
  void RestoreSelection();
  const std::vector<int32_t> &StoredSelection() const { return FStoredSelectionID; }

  // One selected row as the walks see it.
  struct TRow
  {
    QModelIndex Index;
    int32_t ID = 0;
    TTrackNodeKind Kind = tnkTrack;
  };
  // Every selected row once, in tree order.
  std::vector<TRow> SelectedRows() const;

private:
  template <class Each> void ForEachSelected(Each AEach) const;
  template <class Each> void ForEachRow(Each AEach) const;
  TRow RowOf(const QModelIndex &AIndex) const;
  TTrackPtr Track(int32_t AID) const { return FCache.Find(AID); }
  // Selects the top-level rows AAccept takes, after clearing the selection.
  template <class Accept> void SelectTopLevel(Accept AAccept, QItemSelectionModel::SelectionFlags AFlags);
  QString FilenameForRow(const TRow &ARow, TDatabaseItemTypes &AItemType) const;

  TTrackDictionary &FCache;
  QPointer<QAbstractItemView> FActiveTree, FOldTree;
  std::vector<int32_t> FStoredSelectionID;
};

} // namespace tavrin
