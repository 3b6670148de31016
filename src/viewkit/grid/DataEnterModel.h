#pragma once

// The data-entry grid's rows and columns as one table model: a row is a TEditNode, the column at index i keeps its
// value in slot i. Every filling operation writes through the cell primitives, which stamp the cell with the
// model's changed-by mode; StoreOriginalData makes the current values the originals and a cell counts as changed
// against them. One undo snapshot is the grid data XML of all rows.
//
//   TDataEnterModel m;
//   m.SetColumns(TFieldEditorTemplateManager::BuildColumnsFromFile(file, ttCustomFiles));
//   m.SetRows(std::vector<TEditNode>(3));
//   m.SetTextCell(u"cn_title"_s, u"Song"_s, false, false, 0);
//   m.StoreOriginalData();

#include "viewkit/grid/EditNode.h"
#include "viewkit/columns/ColumnCatalogue.h"  // TVTEditNodeType
#include "viewkit/columns/ColumnTemplate.h"   // TListColumn

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

namespace tavrin {

// Who hosts the grid: adding audio CDs, items without files, the spreadsheet tag editor, subtracks of one file,
// ripping a CD, downloaded track lists, filename-to-tag.
enum TWorkingMode { wmUndefined, wmCDA, wmCustomItems, wmAudioFiles, wmSubtracks, wmCDRip, wmDownloadTracks, wmFN2T };

// Whether the file's format cannot hold the key's field (the band/orchestra of an MPEG file when iTunes-compatible
// tags put the album artist there).
bool DataEnterFormatRefusesKey(const QString &AFilename, QStringView AKey, bool AITunesTags);

class TDataEnterModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using TCapitalizer = std::function<QString(const QString &AText)>;

  explicit TDataEnterModel(QObject *AParent = nullptr);

  // The grid's columns; a template holds at most kEditNodeColumns, further columns are not taken. The rows keep
  // their slots.
  void SetColumns(std::vector<TListColumn> AColumns);
  const std::vector<TListColumn> &Columns() const { return FColumns; }
  void SetRows(std::vector<TEditNode> ARows);
  const std::vector<TEditNode> &Rows() const { return FRows; }
  TEditNode &Row(int ARow) { return FRows.at(static_cast<size_t>(ARow)); }

  // The first column with the key, or -1.
  int ColumnIndexByKey(QStringView AKey) const;
  bool ColumnVisible(QStringView AKey) const;
  TVTEditNodeType ColumnKind(int AColumn) const;
  // One cell by key: "" and -1 without a column (or a value of the other type).
  QString GetContent(QStringView AKey, int ARow) const;
  int GetContentInt(QStringView AKey, int ARow) const;

  // Who is stamped on every cell written; StoreOriginalData sets it back to cbcManual.
  TChangedByCommand ChangedByMode() const { return FChangedByMode; }
  void SetChangedByMode(TChangedByCommand AMode) { FChangedByMode = AMode; }
  // Texts written to ordinary columns pass through it when set (the Use Capitalizer toggle).
  void SetCapitalizer(TCapitalizer ACapitalizer) { FCapitalizer = std::move(ACapitalizer); }
  // The Auto-extract multiple artists toggle: artists written to the artist column are split into slots
  // kSlotMultipleArtists and kSlotHasMultipleArtists; switching it on splits every row's artist at once.
  void SetExtractArtists(bool AValue);
  void ExtractArtistsInCell(int ARow, const QString &AText, int AColumn);
  void SetForcedOverwriteMode(bool AValue) { FForcedOverwriteMode = AValue; }
  bool ForcedOverwriteMode() const { return FForcedOverwriteMode; }
  void SetAddToNonVisibleColumns(bool AValue) { FAddToNonVisibleColumns = AValue; }
  // Files as the spreadsheet tag editor and filename-to-tag show them: cells whose format cannot hold the field
  // are painted unavailable, and refused for editing with files. ARowFile answers a row's file.
  void SetWorkingMode(TWorkingMode AMode);
  TWorkingMode WorkingMode() const { return FWorkingMode; }
  void SetRowFile(std::function<QString(int ARow)> ARowFile) { FRowFile = std::move(ARowFile); }
  bool CellUnavailable(int ARow, int AColumn) const;
  // The background of a changed cell per changer (manual, filename-to-tag, look-up).
  void SetChangedColors(QColor AManual, QColor AFN2T, QColor ADownload);

  // The cell primitives; each answers whether it wrote.
  bool SetTextCell(QStringView AKey, const QString &AText, bool AAllowEmpty, bool AVisibleOnly, int ARow);
  bool SetIntCell(QStringView AKey, int AValue, bool AVisibleOnly, int ARow);
  bool SetTextCellFromLookup(QStringView AKey, const QString &AText, bool AOverwrite, int ARow);
  bool SetIntCellFromLookup(QStringView AKey, int AValue, int ARow);
  void StampCell(int ARow, int AColumn);

  void StoreOriginalData();
  bool CellChanged(int ARow, int AColumn) const;

  // The undo snapshot: every row as it is. Restoring reloads every row from it (by column key when the columns
  // changed meanwhile) and keeps it; the rows get back their file index and database id too.
  void CreateUndoData();
  bool HasUndoData() const { return FHasUndoData; }
  bool RestoreUndoData();

  // Check boxes in the first column, one per row (TEditNode::Checked); off by default.
  void SetCheckBoxes(bool AValue);
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetAllChecked(bool AChecked);
  std::vector<int> CheckedRows() const;

  // The Auto set sort order toggle: artist, album, album artist and title give their sort-order cells.
  void SetAutoSetSortOrder(bool AValue) { FAutoSetSortOrder = AValue; }
  bool AutoSetSortOrderOn() const { return FAutoSetSortOrder; }
  // Applies a row's own filename-to-tag template to it ("cn_template" edits); none until the parser is set.
  void SetTemplateApplier(std::function<void(int ARow)> AApplier) { FTemplateApplier = std::move(AApplier); }
  void ApplyRowTemplate(int ARow);
  // Whether the row's file is MPEG while iTunes-compatible tags are saved: its band/orchestra then carries the
  // album artist and is not the user's to edit.
  bool RowKeepsBandOrchestra(int ARow) const;
  QString RowFile(int ARow) const { return FRowFile ? FRowFile(ARow) : QString(); }

  // Editing commands (DataEnterCommands.cpp). Rows are given in grid order; commands that change many cells take
  // the undo snapshot first where the grid's menu promises an undo.
  void ApplyToColumn(int AColumn, int ASourceRow, const std::vector<int> &ATargets);
  void AutoTrack(int AColumn, const std::vector<int> &ARows);
  // The four sort-order cells of every row from artist, album, album artist and title (when the toggle is on).
  void AutoSetSortOrder();
  void AutoSetSortOrderOfRow(int ARow);
  // A sort-order cell's button: its own text, or its main cell's when empty, in the extended form.
  void SetSortOrderFromCell(QStringView ASortKey, int ARow);
  void SwitchColumns(QStringView ATargetKey, int AColumn, const std::vector<int> &ARows);
  void ClearColumn(QStringView AKey);
  void ClearColumnInt(QStringView AKey);
  // An empty cell of its kind: "" for text, -1 for a number, 0 for rating, quality, release type, obscure and
  // length; the artist's multiple artists and, with the toggle, the sort-order cell go with it. Stamped.
  void EmptyCell(int ARow, int AColumn);
  // The clipboard text of one cell (Copy); APUIDSlot: the "puid" column gives slot 96.
  QString CopyCellText(int ARow, int AColumn, bool APUIDSlot) const;
  // Paste into the selected rows' cells of one column; answers false when a choice column got a text that is
  // no number, which ends the paste there.
  bool PasteIntoColumn(int AColumn, const std::vector<int> &ARows, const QString &AText);
  // Copy to Excel: 1 the focused column of every row, 2 every column of one row, 3 every visible column of every
  // row; tab-separated, CR LF after each line.
  QString CopyToSpreadsheet(int AMode, int AColumn, int ARow) const;
  // Paste from Excel: line i into row AStartRow + i, cells from AStartColumn on; answers the lines used (0: no
  // compatible data).
  int PasteFromSpreadsheet(const QString &AText, int AStartRow, int AStartColumn);
  // Album values from the host into every row, hidden columns too.
  void ApplyContentToColumn(const QString &AText, QStringView AKey);
  void ApplyContentToColumnInt(int AValue, QStringView AKey);
  void ApplyPictureToColumn(const QString &AFile, const QString &ADescription, int AType);
  // After an in-place edit of a row: multiple artists, sort orders, band/orchestra in iTunes mode.
  void CellEditFinished(int ARow, int AColumn);

  // Rows: a new row (track number = row count; in wmCDA its CD track name on ACDDrive); removing answers the
  // database ids of removed rows; moving answers the rows' new places; sorting renumbers slot 95 by the new order
  // and answers, per new row, the slot-95 value it had before.
  int AddTrack(const QString &ACDDrive);
  std::vector<int> RemoveTracks(std::vector<int> ARows);
  std::vector<int> MoveRows(std::vector<int> ARows, int ADistance);
  std::vector<int> SortRows(int AColumn, Qt::SortOrder AOrder);

  int rowCount(const QModelIndex &AParent = {}) const override;
  int columnCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  // Edit role: an empty value clears the cell (-1 for a number, 0 for rating, quality, release type, obscure and
  // length); the cell is stamped.
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

  // The cell's text and background as the grid shows them.
  QString DisplayText(int ARow, int AColumn) const;
  QVariant CellBackground(int ARow, int AColumn) const;

private:
  // Whether the key's column may be written: it exists, and is visible when AVisibleOnly.
  int WritableColumn(QStringView AKey, bool AVisibleOnly) const;
  void CellWritten(int ARow, int AColumn);
  // Puts the rows in the order given (AOrder[new place] = old place), persistent indexes with them; answers the
  // new place of each old row.
  std::vector<int> ReorderRows(const std::vector<int> &AOrder);

  std::vector<TListColumn> FColumns;
  std::vector<TVTEditNodeType> FKinds;
  std::vector<TEditNode> FRows;
  TChangedByCommand FChangedByMode = cbcManual;
  TCapitalizer FCapitalizer;
  bool FExtractArtists = false;
  bool FForcedOverwriteMode = false;
  bool FAddToNonVisibleColumns = false;
  QColor FChangedColor[3];
  TWorkingMode FWorkingMode = wmUndefined;
  std::function<QString(int ARow)> FRowFile;
  std::vector<TListColumn> FUndoColumns;
  std::vector<TEditNode> FUndoRows;
  bool FHasUndoData = false;
  bool FAutoSetSortOrder = false;
  bool FCheckBoxes = false;
  std::function<void(int ARow)> FTemplateApplier;
};

} // namespace tavrin
