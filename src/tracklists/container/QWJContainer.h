#pragma once

// The base of the track lists whose rows are records of their own (the file browser's and the device's): one
// QTreeView over a table of TInfoStruct rows, the columns of a column template, three sort levels and sorting
// by them, reordering rows by dragging them, and the queries over the rows and the selection that the commands
// use. The descendants fill the rows; the container owns the model, not the tree.
//
// Paths compare byte for byte; column ids ignoring letter case. Sorting is stable, so several levels are made
// by sorting the least significant level first.

#include "core/global/Z9DataTypes.h"
#include "database/VTManager.h"
#include "database/cache/TrackNodeModel.h"
#include "viewkit/columns/CellText.h"
#include "viewkit/columns/ColumnTemplate.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTreeView;
class QWidget;

namespace tavrin {

// The rows of a container: one record per row and the columns' keys; the cells from the column catalogue. A
// top-level row may hold child rows of its own (the subtracks of a file); a child's parent is found by a serial
// number the row keeps for its life, so child indexes stay valid while the top-level rows are sorted or removed.
class TQWJContainerModel : public QAbstractItemModel
{
  Q_OBJECT
public:
  // The header carries each column's id under the role the database lists use.
  enum Roles { ColumnIdRole = TTrackNodeModel::ColumnIdRole };
  explicit TQWJContainerModel(QObject *AParent = nullptr);

  void SetColumns(std::vector<TTrackColumn> AColumns);
  const std::vector<TTrackColumn> &Columns() const { return FColumns; }
  int IndexOfColumnId(const QString &AId) const;
  void SetRows(std::vector<TInfoStruct> ARows);
  void AddRow(const TInfoStruct &ARow);
  void Clear();
  TInfoStruct &Row(int ARow) { return FRows[size_t(ARow)]; }
  const TInfoStruct &Row(int ARow) const { return FRows[size_t(ARow)]; }
  int Count() const { return int(FRows.size()); }
  void RemoveRows(std::vector<int> ARows);
  // Puts the rows into the order given (old row numbers), keeping persistent indexes on their rows.
  void Reorder(const std::vector<int> &AOrder);
  // Stable sort by one column.
  void SortByColumn(int AColumn, bool AAscending);
  void SetTextOptions(const TCellTextOptions &AOptions) { FOptions = AOptions; }
  // The child rows of a top-level row: replaced whole; an empty list removes them.
  void SetChildren(int ARow, std::vector<TInfoStruct> AChildren);
  const std::vector<TInfoStruct> &Children(int ARow) const { return FChildren[size_t(ARow)]; }
  // The record of any index (top-level or child); nullptr for an invalid one.
  const TInfoStruct *RecordOf(const QModelIndex &AIndex) const;
  // Roles beyond the text and its alignment (a colour, an icon), asked of the owner for each cell.
  using TRoleData = std::function<QVariant(const TInfoStruct &ARow, int AColumn, int ARole)>;
  void SetRoleData(TRoleData AValue) { FRoleData = std::move(AValue); }
  // Tells the views that a top-level row's record changed (RowsChanged: the rows AFirst..ALast, in one signal).
  void RowChanged(int ARow) { RowsChanged(ARow, ARow); }
  void RowsChanged(int AFirst, int ALast);

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &AChild) const override;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
  std::vector<TTrackColumn> FColumns;
  std::vector<const TColumnInfo *> FInfos;
  std::vector<TInfoStruct> FRows;
  std::vector<std::vector<TInfoStruct>> FChildren;  // beside FRows
  std::vector<quint64> FSerials;                    // beside FRows; never 0
  quint64 FNextSerial = 1;
  mutable QHash<quint64, int> FRowOfSerial;
  mutable bool FSerialsDirty = true;
  TCellTextOptions FOptions;
  TRoleData FRoleData;

  int RowOfSerial(quint64 ASerial) const;
};

// Extension to image index of the extension icons; extensions compare exactly (".MP3" is not ".mp3").
class TIconExtension
{
public:
  int GetImageIndexByExtension(const QString &AExtension) const;
  void Add(const QString &AExtension, int AIndex) { FItems.push_back({AExtension, AIndex}); }
  void Clear() { FItems.clear(); }

private:
  struct TItem
  {
    QString Extension;
    int Index;
  };
  std::vector<TItem> FItems;
};

class TQWJContainer : public QObject
{
  Q_OBJECT
public:
  // ATree is the list control, owned by the caller; the container sets its model and its handlers.
  TQWJContainer(QTreeView *ATree, TXMLColumnTemplateType AColumnType, QObject *AParent = nullptr);
  ~TQWJContainer() override;

  QTreeView *ListView() const { return FTree; }
  TQWJContainerModel &Model() { return *FModel; }
  TXMLColumnTemplateType ColumnType() const { return FColumnType; }

  // Colours: missing values keep their defaults and leave a journal line.
  void ReadGridColors();
  const TVTColors &Colors() const { return FColors; }

  // Sorting.
  void ReadSortColumns();
  const TSortLevels &SortLevels() const { return FSortLevels; }
  void SetSortLevels(const TSortLevels &ALevels) { FSortLevels = ALevels; }
  int SortColumn() const;
  bool SortAscending() const;
  void SetSortColumn(int AColumn, bool AAscending);
  virtual void HeaderClick(int AColumn);
  void SortByColumnEx(const QString &AColumn, bool AAscending, bool AReverseSortOrder);
  void ApplySorting(bool AUseCurrent);
  void ResortTree();
  void ClearSortColumn();
  void ApplyDefaultSorting();
  void ApplyIPodSorting();
  void SetInternalSort(bool AValue) { FInternalSort = AValue; }
  bool NoSortToggle() const { return FNoSortToggle; }
  void SetNoSortToggle(bool AValue) { FNoSortToggle = AValue; }
  virtual void AfterSort() {}

  // Moving rows by dragging them inside the list.
  void MouseDown(int ARow);
  virtual void StartDrag();
  virtual void EndDrag();
  bool Dragging() const { return FDragging; }
  bool DragOver(int ARowUnder, bool ANowhereMode, bool &AMove) const;
  void DragDrop(int ARowUnder);
  // Moves the selected rows so that the first lands at AToIndex; only during a drag.
  virtual void MoveSelection(int AToIndex);
  // The "Move Up" and "Move Down" commands: the selected rows one place, a drag or not (a command that moved
  // nothing outside a drag would be no command at all); a row at the list's end stays.
  void MoveSelectionUp();
  void MoveSelectionDown();
  const TDragReorder &DragState() const { return FDrag; }
  bool IsDirectUpdating() const { return FIsDirectUpdating; }
  void SetIsDirectUpdating(bool AValue) { FIsDirectUpdating = AValue; }
  // Files of the selected rows for dragging out: existing files that are not custom media.
  QStringList BuildDragList();

  // Selection.
  std::vector<int> SelectedRows() const;
  virtual void SelectAll();
  void SelectNone();
  int GetSelCount() const { return int(SelectedRows().size()); }
  TSelectionStruct GetSelectionInfo() const;
  QString GetSelectedIDString(bool AExistCheck) const;
  QString GetSelectedIDStringEx() const;
  // Full paths of the selected rows; with AExistCheck only existing files, and the answer tells whether one
  // was missing.
  bool GetSelectedList(QStringList &AList, bool AExistCheck, bool ANoMPCFiles) const;

  // Rows by file: paths compare byte for byte.
  void UpdateFilename(const QString &AOldName, const QString &ANewName);
  void ChangeFilename(const QString &AOldName, const QString &ANewName);
  void UpdateRatingForActiveFile(const QString &AActiveFile, int ARating);
  bool ItemExistInList(const QString &AFilename) const;

  TIconExtension &IconExtension() { return FIconExtension; }
  bool InPlaylistMode() const { return FInPlaylistMode; }
  virtual void SetInPlaylistMode(bool AValue);

  void SetOnMovedItems(std::function<void()> AHandler) { FOnMovedItems = std::move(AHandler); }

  // Columns: the template file shown last, its description, whether the user has resized a column since.
  // SaveColumns with empty arguments: the file and description loaded last.
  void SaveColumns(const QString &AFilename, const QString &ADescription);
  const QString &ColumnFile() const { return FColumnFile; }
  const QString &ColumnDescription() const { return FColumnDescription; }
  bool ColumnsModified() const { return FColumnsModified; }
  void AutoFitColumns();

protected:
  // Shows the columns of a column template of the container's kind (upgraded first; AFallback when it cannot be
  // read, the error journalled); ADescription gets its description.
  void ShowTemplateColumns(const QString &AFilename, TTranslationColumnType ATranslation, QString &ADescription,
                           const std::vector<TListColumn> &AFallback = {});
  // ShowTemplateColumns, the file and its description then the ones SaveColumns writes to.
  void ShowColumnFile(const QString &AFilename, TTranslationColumnType ATranslation,
                      const std::vector<TListColumn> &AFallback = {});
  static QString FullName(const TInfoStruct &ARow);
  void MovedItems();
  void MoveSelectedRows(int AToIndex);

  QTreeView *FTree;
  std::unique_ptr<TQWJContainerModel> FModel;
  TXMLColumnTemplateType FColumnType;
  QString FColumnFile, FColumnDescription;
  bool FColumnsModified = false;
  TVTColors FColors;
  TSortLevels FSortLevels;
  int FSortColumn = -1;
  bool FSortAscending = true;
  int FOldSortColumn = -1;
  int FStoredSortingColumn = -1;
  bool FStoredSortAscending = true;
  bool FInternalSort = false;
  bool FInternalSortAscending = true;
  bool FNoSortToggle = false;
  bool FIsDirectUpdating = false;
  bool FInPlaylistMode = false;
  TDragReorder FDrag;
  bool FDragging = false;
  QStringList FDragList;
  TIconExtension FIconExtension;
  std::function<void()> FOnMovedItems;
};

// "Change Columns...": the list's columns saved first when the user changed them, then the column chooser over its
// template; after OK the chosen template saved with its description, AChosen told its file (to store as the
// list's template and show).
void ChangeContainerColumns(QWidget *AOwner, TQWJContainer &AContainer, std::function<void(const QString &)> AChosen);

} // namespace tavrin
