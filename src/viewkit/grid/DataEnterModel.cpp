/*
 * Keeps the rows of the data-entry grid and serves them to Qt views as a flat table. A cell is
 * found by column key and lives at the column's position in the row's Data, with its starting
 * value in OriginalData and the source of its last write in ChangedBy; slots past the columns hold
 * row values such as the split artists. The setters by key and setData end in CellWritten, which
 * stamps the current change mode and tells the views. CellChanged compares a cell with its
 * original, and CellBackground turns the result and the stamp into a colour. StoreOriginalData
 * sets a new starting point, while CreateUndoData has to run before RestoreUndoData can bring rows
 * back.
 */
#include "viewkit/grid/DataEnterModel.h"

#include "foundation/SmallRoutines.h"  // FormatSecondsToTime
#include "core/helpers/ExtractArtists.h"
#include "core/helpers/QWJClassHelper.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tags/TagSettings.h"


#include <algorithm>

namespace tavrin {

namespace {

// Texts stored as given by SetTextCell: multi-line and packed cells, and the file's own name and folder.
bool DataEnterRawTextKey(QStringView AKey)
{
  // SetTextCell neither capitalises these keys nor looks for several artists in them.
  static const QStringView kKeys[] = {u"cn_lyricstesm", u"cn_tesmipl", u"cn_tesmmcl", u"cn_multiplecomments",
                                      u"cn_biography", u"cn_attachedpics", u"cn_filename", u"cn_path"};
  return std::find(std::begin(kKeys), std::end(kKeys), AKey) != std::end(kKeys);
}

// Texts a look-up stores without capitalising them.
bool DataEnterRawLookupKey(QStringView AKey)
{
  // Not the same set as above: cn_template is raw only here, while cn_multiplecomments,
  // cn_biography and cn_attachedpics from a look-up do get capitalised.
  static const QStringView kKeys[] = {u"cn_tesmipl", u"cn_tesmmcl", u"cn_lyricstesm", u"cn_template", u"cn_path",
                                      u"cn_filename"};
  return std::find(std::begin(kKeys), std::end(kKeys), AKey) != std::end(kKeys);
}

// Relies on the order of the enumerators: a kind placed between entValue and entObscure is treated
// as a number by CellChanged and setData.
bool DataEnterNumberKind(TVTEditNodeType AKind)
{
  return AKind >= entValue && AKind <= entObscure;
}

// Light red for a field the file cannot hold (and a template that does not match the file name), light green
// for a template that does, grey for the cells that only show the file.
const QColor kDataEnterUnavailableColor(0xFF, 0xEF, 0xEF);
const QColor kDataEnterTemplateMatchColor(0xEF, 0xFF, 0xEF);
const QColor kDataEnterReadOnlyColor(0xEE, 0xEE, 0xEE);

// DisplayText cuts these keys to their first line. cn_attachedpics is not among them because it is
// shown by its last line.
bool DataEnterMultiLineKey(QStringView AKey)
{
  static const QStringView kKeys[] = {u"cn_lyricstesm", u"cn_multiplecomments", u"cn_biography", u"cn_tesmipl",
                                      u"cn_tesmmcl"};
  return std::find(std::begin(kKeys), std::end(kKeys), AKey) != std::end(kKeys);
}

// Falls back to the English words when the translation is empty or starts with "<".
QString DataEnterNoPicturesText()
{
  const QString text = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("Misc Strings"), 151);
  return text.isEmpty() || text.startsWith(u'<') ? QStringLiteral("No pictures") : text;
}

} // namespace

// Tells whether the format of AFilename has no place for the field AKey. The first format that
// matches decides, and a file of no listed format refuses nothing. CellUnavailable uses the answer
// for colouring and for blocking edits.
bool DataEnterFormatRefusesKey(const QString &AFilename, QStringView AKey, bool AITunesTags)
{
  using H = TQWJClassHelper;
  static const QStringView kM4A[] = {u"cn_CatalogID", u"cn_multiplecomments", u"cn_ISRC", u"cn_encoder",
                                     u"cn_produced", u"cn_softwaresettings"};
  static const QStringView kWMA[] = {u"cn_language", u"cn_multiplecomments"};
  static const QStringView kNoPictures[] = {u"cn_language", u"cn_attachedpics", u"cn_multiplecomments"};
  static const QStringView kVorbis[] = {u"cn_multiplecomments"};
  // The arrays are taken by reference to keep their length, since std::end does not work on a
  // plain pointer.
  const auto in = [AKey](const auto &AKeys) {
    return std::find(std::begin(AKeys), std::end(AKeys), AKey) != std::end(AKeys);
  };
  if (H::IsMPEGFile(AFilename))
    return AITunesTags && AKey == u"cn_bandorch";
  if (H::IsM4AFile(AFilename))
    return in(kM4A);
  if (H::IsWMAFile(AFilename))
    return in(kWMA);
  if (H::IsMPEGPlusFile(AFilename) || H::IsAPEFile(AFilename) || H::IsWAVEFile(AFilename))
    return in(kNoPictures);
  if (H::IsFLACFile(AFilename) || H::IsOggFile(AFilename))
    return in(kVorbis);
  return false;
}

TDataEnterModel::TDataEnterModel(QObject *AParent) : QAbstractTableModel(AParent)
{
}

// Replaces the columns but leaves the rows' cells where they are. Cells are addressed by column
// position, so after a change of order the rows have to be supplied again to match.
void TDataEnterModel::SetColumns(std::vector<TListColumn> AColumns)
{
  beginResetModel();
  // Surplus columns are cut off because the slots from kEditNodeColumns on belong to the row's
  // extra values.
  if (AColumns.size() > static_cast<size_t>(kEditNodeColumns))
    AColumns.resize(kEditNodeColumns);
  FColumns = std::move(AColumns);
  // FKinds runs parallel to FColumns and is rebuilt with it, so ColumnKind can answer by position
  // without a search by key.
  FKinds.clear();
  for (const TListColumn &column : FColumns)
    FKinds.push_back(TQWJTreeHelper::GetEditType(column.Key));
  endResetModel();
}

void TDataEnterModel::SetRows(std::vector<TEditNode> ARows)
{
  beginResetModel();
  FRows = std::move(ARows);
  endResetModel();
}

int TDataEnterModel::ColumnIndexByKey(QStringView AKey) const
{
  // The comparison is exact, including upper and lower case, and the first column wins if a key
  // occurs twice.
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].Key == AKey)
      return static_cast<int>(i);
  return -1;
}

bool TDataEnterModel::ColumnVisible(QStringView AKey) const
{
  const int column = ColumnIndexByKey(AKey);
  return column >= 0 && FColumns[static_cast<size_t>(column)].Visible;
}

TVTEditNodeType TDataEnterModel::ColumnKind(int AColumn) const
{
  // A position outside the columns gives entUndefined, which flags treats as not editable.
  return AColumn >= 0 && AColumn < static_cast<int>(FKinds.size()) ? FKinds[static_cast<size_t>(AColumn)]
                                                                     : entUndefined;
}

// A missing column, a row out of range and an empty cell all give an empty string, so callers
// cannot tell them apart.
QString TDataEnterModel::GetContent(QStringView AKey, int ARow) const
{
  const int column = ColumnIndexByKey(AKey);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return {};
  return FRows[static_cast<size_t>(ARow)].Data[static_cast<size_t>(column)].toString();
}

// Returns -1 for a missing column or row and for a cell that holds no number, while a stored 0
// comes back as 0.
int TDataEnterModel::GetContentInt(QStringView AKey, int ARow) const
{
  const int column = ColumnIndexByKey(AKey);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return -1;
  bool ok = false;
  const int value = FRows[static_cast<size_t>(ARow)].Data[static_cast<size_t>(column)].toInt(&ok);
  return ok ? value : -1;
}

void TDataEnterModel::SetChangedColors(QColor AManual, QColor AFN2T, QColor ADownload)
{
  // CellBackground picks the colour with by - cbcManual, so this order has to follow the order of
  // the values in TChangedByCommand.
  FChangedColor[0] = AManual;
  FChangedColor[1] = AFN2T;
  FChangedColor[2] = ADownload;
  // Without a row or a column there is no valid index to build the range from.
  if (!FRows.empty() && !FColumns.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void TDataEnterModel::SetExtractArtists(bool AValue)
{
  // Just the change from off to on splits the artists already in the grid. Switching off leaves
  // existing splits as they are.
  const bool switchedOn = AValue && !FExtractArtists;
  FExtractArtists = AValue;
  const int column = ColumnIndexByKey(u"cn_artist");
  if (!switchedOn || column < 0)
    return;
  for (int r = 0; r < rowCount(); ++r)
    ExtractArtistsInCell(r, FRows[static_cast<size_t>(r)].Data[static_cast<size_t>(column)].toString(), column);
}

// Splits AText and keeps two forms: the display form replaces the cell, the form for saving goes
// into kSlotMultipleArtists. With a single artist the cell stays as it is and an earlier split is
// cleared. Keys other than cn_artist are ignored, so setters can call this without checking the
// column.
void TDataEnterModel::ExtractArtistsInCell(int ARow, const QString &AText, int AColumn)
{
  if (AColumn < 0 || AColumn >= columnCount() || FColumns[static_cast<size_t>(AColumn)].Key != u"cn_artist")
    return;
  TEditNode &row = Row(ARow);
  const TExtractArtistsClass artists(AText);
  const bool several = artists.HasMultipleArtists();
  row.Data[kSlotHasMultipleArtists] = several;
  row.Data[kSlotMultipleArtists] = several ? artists.FullStringForSave() : QString();
  if (several)
    row.Data[static_cast<size_t>(AColumn)] = artists.FullString();
  // The two slots are stamped as manual whatever the current change mode is; the visible cell gets
  // its stamp from the caller's CellWritten.
  row.ChangedBy[kSlotHasMultipleArtists] = cbcManual;
  row.ChangedBy[kSlotMultipleArtists] = cbcManual;
  const QModelIndex cell = index(ARow, AColumn);
  Q_EMIT dataChanged(cell, cell);
}

void TDataEnterModel::SetWorkingMode(TWorkingMode AMode)
{
  FWorkingMode = AMode;
  // Backgrounds depend on the working mode, so the whole grid has to be repainted.
  if (!FRows.empty() && !FColumns.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool TDataEnterModel::CellUnavailable(int ARow, int AColumn) const
{
  // A verdict needs a file per row: without the FRowFile callback, or in other working modes, each
  // cell counts as available.
  if ((FWorkingMode != wmAudioFiles && FWorkingMode != wmFN2T) || !FRowFile || AColumn < 0 ||
      AColumn >= columnCount())
    return false;
  return DataEnterFormatRefusesKey(FRowFile(ARow), FColumns[static_cast<size_t>(AColumn)].Key,
                                   TagSettings::StoreiTunesTags());
}

int TDataEnterModel::WritableColumn(QStringView AKey, bool AVisibleOnly) const
{
  const int column = ColumnIndexByKey(AKey);
  if (column < 0 || (AVisibleOnly && !FColumns[static_cast<size_t>(column)].Visible))
    return -1;
  return column;
}

void TDataEnterModel::StampCell(int ARow, int AColumn)
{
  // The at() calls throw on a bad position, so callers check the row and column first.
  FRows.at(static_cast<size_t>(ARow)).ChangedBy.at(static_cast<size_t>(AColumn)) = FChangedByMode;
}

void TDataEnterModel::CellWritten(int ARow, int AColumn)
{
  // The stamp comes before the signal, because a view that repaints at once reads it through
  // CellBackground.
  StampCell(ARow, AColumn);
  const QModelIndex cell = index(ARow, AColumn);
  Q_EMIT dataChanged(cell, cell);
}

bool TDataEnterModel::SetTextCell(QStringView AKey, const QString &AText, bool AAllowEmpty, bool AVisibleOnly,
                                  int ARow)
{
  // An empty text is refused unless the caller allows it, so a missing value does not wipe a cell
  // by accident.
  if (AText.isEmpty() && !AAllowEmpty)
    return false;
  const int column = WritableColumn(AKey, AVisibleOnly);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return false;
  const bool raw = DataEnterRawTextKey(AKey);
  QVariant &cell = Row(ARow).Data[static_cast<size_t>(column)];
  // Capitalising comes before the split into artists, so that both artist forms are built from the
  // final spelling.
  cell = !raw && FCapitalizer ? FCapitalizer(AText) : AText;
  if (!raw && FExtractArtists)
    ExtractArtistsInCell(ARow, cell.toString(), column);
  CellWritten(ARow, column);
  return true;
}

bool TDataEnterModel::SetIntCell(QStringView AKey, int AValue, bool AVisibleOnly, int ARow)
{
  // Only positive numbers are stored; a cell cannot be cleared or set to 0 this way.
  if (AValue <= 0)
    return false;
  const int column = WritableColumn(AKey, AVisibleOnly);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return false;
  Row(ARow).Data[static_cast<size_t>(column)] = AValue;
  CellWritten(ARow, column);
  return true;
}

// The look-up's counterpart of SetTextCell. Hidden columns are skipped unless
// FAddToNonVisibleColumns is on, and an empty text passes only in forced mode. True means that the
// cell was accepted, not that its text changed.
bool TDataEnterModel::SetTextCellFromLookup(QStringView AKey, const QString &AText, bool AOverwrite, int ARow)
{
  if (AText.isEmpty() && !FForcedOverwriteMode)
    return false;
  const int column = WritableColumn(AKey, !FAddToNonVisibleColumns);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return false;
  QVariant &cell = Row(ARow).Data[static_cast<size_t>(column)];
  // Without overwriting, a cell is filled only if it is empty; blanks alone count as empty.
  if (AOverwrite || cell.toString().trimmed().isEmpty())
  {
    cell = !DataEnterRawLookupKey(AKey) && FCapitalizer ? FCapitalizer(AText) : AText;
    if (FExtractArtists)
      ExtractArtistsInCell(ARow, cell.toString(), column);
  }
  CellWritten(ARow, column);
  return true;
}

bool TDataEnterModel::SetIntCellFromLookup(QStringView AKey, int AValue, int ARow)
{
  // Forced mode lets 0 and negative numbers through, which is how a look-up can clear a number.
  // There is no test for a filled cell: a year 2005 replaces 1999 even where texts would be kept.
  if (AValue <= 0 && !FForcedOverwriteMode)
    return false;
  const int column = WritableColumn(AKey, !FAddToNonVisibleColumns);
  if (column < 0 || ARow < 0 || ARow >= rowCount())
    return false;
  Row(ARow).Data[static_cast<size_t>(column)] = AValue;
  CellWritten(ARow, column);
  return true;
}

void TDataEnterModel::StoreOriginalData()
{
  for (TEditNode &row : FRows) {
    // Runs over the extra slots too, since CellChanged also compares the split artists with their
    // original.
    for (size_t slot = 0; slot < row.Data.size(); ++slot) {
      const QVariant &value = row.Data[slot];
      // Booleans and whole numbers are stored as int and other valid values as text, the two forms
      // in which CellChanged compares them.
      if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int ||
          value.typeId() == QMetaType::LongLong)
        row.OriginalData[slot] = value.toInt();
      else if (value.isValid())
        row.OriginalData[slot] = value.toString();
    }
    row.ChangedBy.fill(cbcUnchanged);
  }
  // Later writes count as the user's own until another mode is set.
  FChangedByMode = cbcManual;
  if (!FRows.empty() && !FColumns.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool TDataEnterModel::CellChanged(int ARow, int AColumn) const
{
  if (ARow < 0 || ARow >= rowCount() || AColumn < 0 || AColumn >= columnCount())
    return false;
  const TEditNode &row = FRows[static_cast<size_t>(ARow)];
  const auto column = static_cast<size_t>(AColumn);
  if (DataEnterNumberKind(ColumnKind(AColumn))) {
    const int original = row.OriginalData[column].toInt();
    const int value = row.Data[column].toInt();
    // An original of 0 or none counts as empty, so just a positive value is a change: 0 to -1 is
    // none, 0 to 5 is one, and 5 to 0 is one as well.
    return original != 0 ? value != original : value > 0;
  }
  if (row.Data[column].toString() != row.OriginalData[column].toString())
    return true;
  // An artist cell can read the same while the split behind it differs, so the split counts as a
  // change too.
  return FColumns[column].Key == u"cn_artist" &&
         row.Data[kSlotMultipleArtists].toString() != row.OriginalData[kSlotMultipleArtists].toString();
}

void TDataEnterModel::CreateUndoData()
{
  // The rows themselves, with the columns they were under: a copy is taken in a blink where writing and reading
  // grid data of thousands of rows takes seconds, and it keeps every slot (file index and database id too).
  FUndoColumns = FColumns;
  FUndoRows = FRows;
  FHasUndoData = true;
}

// Puts back the copy from CreateUndoData, with its original values and change marks. Returns false
// if there is no copy or its conversion fails. The copy is kept, so it can be restored again.
bool TDataEnterModel::RestoreUndoData()
{
  if (!FHasUndoData)
    return false;
  // Keys and their order must match for the cells to be used by position; a changed caption or
  // visibility does not matter.
  const auto sameKeys = [this] {
    if (FUndoColumns.size() != FColumns.size())
      return false;
    for (size_t c = 0; c < FColumns.size(); ++c)
      if (FUndoColumns[c].Key != FColumns[c].Key)
        return false;
    return true;
  };
  std::vector<TEditNode> rows = FUndoRows;
  if (!sameKeys()) {
    // The columns changed since: the cells go over by key, through the grid data.
    try {
      const QString data = TFieldEditorTemplateManager::SaveTreeDataToFile({}, FUndoColumns, FUndoRows, false);
      std::vector<TEditNode> keyed;
      TFieldEditorTemplateManager::LoadTreeDataFromFile(data, FColumns, keyed, false, false);
      // The slots past the columns are copied directly, row by row, because they have no column
      // key to be carried over by.
      for (size_t r = 0; r < keyed.size() && r < rows.size(); ++r)
        for (int slot = kEditNodeColumns; slot < kEditNodeSlots; ++slot) {
          keyed[r].Data[size_t(slot)] = rows[r].Data[size_t(slot)];
          keyed[r].OriginalData[size_t(slot)] = rows[r].OriginalData[size_t(slot)];
          keyed[r].ChangedBy[size_t(slot)] = rows[r].ChangedBy[size_t(slot)];
        }
      rows = std::move(keyed);
    } catch (...) {
      // SetRows has not run yet at this point, so a failed conversion leaves the grid as it was.
      return false;
    }
  }
  SetRows(std::move(rows));
  return true;
}

// Expects a valid row and column; data() checks them before the call.
QString TDataEnterModel::DisplayText(int ARow, int AColumn) const
{
  const TEditNode &row = FRows[size_t(ARow)];
  const QString &key = FColumns[size_t(AColumn)].Key;
  const QVariant &value = row.Data[size_t(AColumn)];
  switch (ColumnKind(AColumn)) {
  case entRating:
  case entQuality:
  case entReleaseType:
  case entObscure:
    return {};  // painted as a picture and a name
  case entValue: {
    const int number = value.toInt();
    // 0 and -1 both show as an empty cell, so the marker that setData stores for an unreadable
    // number stays out of sight.
    return number <= 0 ? QString() : QString::number(number);
  }
  case entTime: {
    const int seconds = value.toInt();
    // Hours are asked for from 3600 seconds on; 3599 is still shown without them.
    return seconds <= 0 ? QString() : FormatSecondsToTime(seconds, seconds >= 3600);
  }
  default:
    break;
  }
  // The text comes from the row's own slot, not from the cell under the column.
  if (key == u"puid")
    return row.Data[kSlotPUID].toString();
  const QString text = value.toString();
  if (key == u"cn_attachedpics") {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
      return DataEnterNoPicturesText();
    // The last line of the text is what gets shown: "a\nb" gives "b". A text of one line shows
    // nothing.
    const qsizetype lineBreak = trimmed.lastIndexOf(u'\n');
    return lineBreak < 0 ? QString() : trimmed.mid(lineBreak + 1).trimmed();
  }
  if (DataEnterMultiLineKey(key)) {
    // Either line-end character ends the first line, so "one\r\ntwo" is shown as "one(...)".
    const auto lineBreak = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    return lineBreak == text.cend() ? text : text.left(lineBreak - text.cbegin()) + QStringLiteral("(...)");
  }
  return text;
}

// The first rule that fits wins: the template's match, then cells that only show the file, then
// unavailable fields, and last the change colours. A changed cell the file cannot hold is
// therefore red and not in its change colour.
QVariant TDataEnterModel::CellBackground(int ARow, int AColumn) const
{
  const TEditNode &row = FRows[size_t(ARow)];
  const QString &key = FColumns[size_t(AColumn)].Key;
  if (key == u"cn_template")
    return row.Data[kSlotFN2TValid].toBool() ? kDataEnterTemplateMatchColor : kDataEnterUnavailableColor;
  if (FWorkingMode == wmAudioFiles || FWorkingMode == wmFN2T) {
    if (FRowFile) {
      if (key == u"cn_filename" || key == u"cn_path" || key == u"puid" ||
          (key == u"cn_bandorch" && RowKeepsBandOrchestra(ARow)))
        return kDataEnterReadOnlyColor;
      if (CellUnavailable(ARow, AColumn) || (key == u"cn_attachedpics" && RowFile(ARow) == u"\\"))
        return kDataEnterUnavailableColor;
    } else if (key == u"cn_attachedpics") {
      return kDataEnterUnavailableColor;
    }
  }
  const TChangedByCommand by = row.ChangedBy[size_t(AColumn)];
  if (!CellChanged(ARow, AColumn))
    return {};
  // cbcUnchanged has no colour of its own, so it is dealt with before by - cbcManual serves as an
  // index.
  if (by == cbcUnchanged)  // an artist whose multiple artists changed
    return key == u"cn_artist" && FChangedColor[0].isValid() ? QVariant(FChangedColor[0]) : QVariant();
  const QColor &color = FChangedColor[by - cbcManual];
  return color.isValid() ? QVariant(color) : QVariant();
}

int TDataEnterModel::rowCount(const QModelIndex &AParent) const
{
  // A valid parent is a cell, and cells of a flat table have no children; Qt expects 0 for them.
  return AParent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDataEnterModel::columnCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataEnterModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const TEditNode &row = FRows[static_cast<size_t>(AIndex.row())];
  const auto column = static_cast<size_t>(AIndex.column());
  const QVariant &value = row.Data[column];
  // Handled before the other roles: a check state exists only in the first column and while check
  // boxes are on.
  if (ARole == Qt::CheckStateRole)
    return FCheckBoxes && column == 0 ? QVariant(row.Checked ? Qt::Checked : Qt::Unchecked) : QVariant();
  switch (ARole) {
  case Qt::EditRole:
    // Editors get the stored value, not the shortened or formatted display text.
    return value;
  case Qt::DisplayRole:
    return DisplayText(AIndex.row(), AIndex.column());
  case Qt::ForegroundRole:
    // The artists of a row with several are the dialog's to edit; their display form is shown greyed.
    if (FColumns[column].Key == u"cn_artist" && row.Data[kSlotHasMultipleArtists].toBool())
      return QColor(0x8D, 0x8D, 0x8D);
    return {};
  case Qt::BackgroundRole:
    return CellBackground(AIndex.row(), AIndex.column());
  case Qt::TextAlignmentRole:
    return FColumns[column].RightAligned ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  default:
    return {};
  }
}

// Takes what a view's editor or check box delivers. Texts are stored as typed: unlike SetTextCell,
// this path neither capitalises nor splits artists.
bool TDataEnterModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (ARole == Qt::CheckStateRole) {
    if (!FCheckBoxes || !checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        AIndex.column() != 0)
      return false;
    // The tick belongs to the row and not to a cell, so it gets no change stamp.
    Row(AIndex.row()).Checked = AValue.toInt() == Qt::Checked;
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
    return true;
  }
  // Asks flags() too, so a cell that views may not edit cannot be written by a direct call either.
  if (ARole != Qt::EditRole ||
      !checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
      !flags(AIndex).testFlag(Qt::ItemIsEditable))
    return false;
  const TVTEditNodeType kind = ColumnKind(AIndex.column());
  QVariant value = AValue;
  if (DataEnterNumberKind(kind)) {
    bool ok = false;
    const int number = AValue.toInt(&ok);
    // Input that is not a number becomes -1 in an entValue column and 0 in the other number kinds;
    // DisplayText shows both as empty for values and times.
    value = ok ? number : (kind == entValue ? -1 : 0);
  } else {
    value = AValue.toString();
  }
  Row(AIndex.row()).Data[static_cast<size_t>(AIndex.column())] = value;
  CellWritten(AIndex.row(), AIndex.column());
  return true;
}

Qt::ItemFlags TDataEnterModel::flags(const QModelIndex &AIndex) const
{
  Qt::ItemFlags result = QAbstractTableModel::flags(AIndex);
  if (AIndex.isValid() && ColumnKind(AIndex.column()) != entUndefined &&
      !(FWorkingMode == wmAudioFiles && CellUnavailable(AIndex.row(), AIndex.column())))
    result |= Qt::ItemIsEditable;
  if (FCheckBoxes && AIndex.isValid() && AIndex.column() == 0)
    result |= Qt::ItemIsUserCheckable;
  return result;
}

void TDataEnterModel::SetCheckBoxes(bool AValue)
{
  if (FCheckBoxes == AValue)
    return;
  FCheckBoxes = AValue;
  if (rowCount() > 0 && columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

void TDataEnterModel::SetAllChecked(bool AChecked)
{
  // The ticks are set even while the check boxes are hidden; the views are told only when they
  // show them.
  for (TEditNode &row : FRows)
    row.Checked = AChecked;
  if (FCheckBoxes && rowCount() > 0 && columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

// Gives the row numbers in ascending order, whether or not check boxes are shown.
std::vector<int> TDataEnterModel::CheckedRows() const
{
  std::vector<int> rows;
  for (int r = 0; r < int(FRows.size()); ++r)
    if (FRows[size_t(r)].Checked)
      rows.push_back(r);
  return rows;
}

QVariant TDataEnterModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  // Row headers and sections out of range are left to the Qt base class.
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= columnCount())
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
  if (ARole == Qt::DisplayRole)
    return FColumns[static_cast<size_t>(ASection)].Caption;
  return {};
}

} // namespace tavrin
