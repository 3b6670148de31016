// The data-entry grid's editing commands: copy down, track numbers, sort orders, switching and clearing columns,
// the clipboard and spreadsheet exchange, album values from the host, and the row commands.

#include "viewkit/grid/DataEnterModel.h"
#include "viewkit/grid/DataEnterPictures.h"

#include "core/helpers/ExtractArtists.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tags/TagSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// The main keys whose sort-order cells follow them, and those cells.
struct TDataEnterSortPair
{
  QStringView Main;
  QStringView Sort;
};
// Both lookups below read this one table, main to sort and sort to main, so a pair added here is
// at once followed by copying, pasting, clearing and the sort-order buttons.
constexpr TDataEnterSortPair kDataEnterSortPairs[] = {{u"cn_artist", u"cn_artistsortorder"},
                                                      {u"cn_album", u"cn_albumsortorder"},
                                                      {u"cn_albumartist", u"cn_albumartistsortorder"},
                                                      {u"cn_title", u"cn_titlesortorder"}};

// A key outside the table gives an empty view. Callers test for that before they look for a
// column, so a column such as cn_genre simply has no partner cell to update.
QStringView DataEnterSortKeyOf(QStringView AMain)
{
  for (const TDataEnterSortPair &pair : kDataEnterSortPairs)
    if (pair.Main == AMain)
      return pair.Sort;
  return {};
}

QStringView DataEnterMainKeyOf(QStringView ASort)
{
  for (const TDataEnterSortPair &pair : kDataEnterSortPairs)
    if (pair.Sort == ASort)
      return pair.Main;
  return {};
}

// A range test that relies on the order of the enumerators: a new number kind has to stand between
// entValue and entObscure to count here and in the frame's UpdateFocusActions, which tests the
// same range.
bool DataEnterIsNumber(TVTEditNodeType AKind)
{
  return AKind >= entValue && AKind <= entObscure;
}

// The stored value of an emptied cell of the kind.
QVariant DataEnterEmptyValue(TVTEditNodeType AKind)
{
  // This test must come before the range test, because entValue is itself inside the range. Its
  // empty mark is -1, the same value ClearColumnInt and an unreadable pasted number leave; the
  // other number kinds use 0.
  if (AKind == entValue)
    return -1;
  if (DataEnterIsNumber(AKind))
    return 0;
  return QString();
}

// Ratings as the spreadsheet writes them: 0 to 10, each a half star.
constexpr int kDataEnterRatingSteps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

} // namespace

// Where this holds, cn_bandorch follows the album artist: ApplyToColumn and CellEditFinished copy
// the album artist into it, while pasting, cutting and deleting leave the cell as it is.
bool TDataEnterModel::RowKeepsBandOrchestra(int ARow) const
{
  return TagSettings::StoreiTunesTags() && TQWJClassHelper::IsMPEGFile(RowFile(ARow));
}

void TDataEnterModel::ApplyRowTemplate(int ARow)
{
  // The frame supplies the applier, which parses the row's file name with the row's template. A
  // model without one accepts the template text and writes no other cell.
  if (FTemplateApplier)
    FTemplateApplier(ARow);
}

// Derives the four sort-order cells from their main cells, whatever the option says. The callers
// decide whether it should run: AutoSetSortOrder and CellEditFinished both test FAutoSetSortOrder
// first.
void TDataEnterModel::AutoSetSortOrderOfRow(int ARow)
{
  for (const TDataEnterSortPair &pair : kDataEnterSortPairs)
    SetTextCell(pair.Sort, TQWJClassHelper::GetSortOrderString(GetContent(pair.Main, ARow), false), false, false,
                ARow);
}

void TDataEnterModel::AutoSetSortOrder()
{
  if (!FAutoSetSortOrder)
    return;
  for (int r = 0; r < rowCount(); ++r)
    AutoSetSortOrderOfRow(r);
}

// The command behind the sort-order buttons. It starts from the sort cell's own text and takes the
// main cell only when that is empty, and it passes true to GetSortOrderString where the automatic
// updates pass false.
void TDataEnterModel::SetSortOrderFromCell(QStringView ASortKey, int ARow)
{
  const QStringView mainKey = DataEnterMainKeyOf(ASortKey);
  if (mainKey.isEmpty())
    return;
  QString source = GetContent(ASortKey, ARow);
  if (source.isEmpty())
    source = GetContent(mainKey, ARow);
  SetTextCell(ASortKey, TQWJClassHelper::GetSortOrderString(source, true), false, false, ARow);
}

// Copies one cell down a column, together with whatever belongs to it: the artist list, the band
// cell and the sort order. Targets outside the grid are skipped, but a bad column or source row
// ends the call before an undo snapshot is taken.
void TDataEnterModel::ApplyToColumn(int AColumn, int ASourceRow, const std::vector<int> &ATargets)
{
  if (AColumn < 0 || AColumn >= columnCount() || ASourceRow < 0 || ASourceRow >= rowCount())
    return;
  CreateUndoData();
  const auto column = size_t(AColumn);
  const QString key = FColumns[column].Key;
  // A copy, not a reference: the source row may be among the targets, and applying a template can
  // rewrite its cells while later rows still need the first values.
  const TEditNode source = FRows[size_t(ASourceRow)];
  const bool sourceHasArtists = source.Data[kSlotHasMultipleArtists].toBool();
  for (const int r : ATargets) {
    if (r < 0 || r >= rowCount())
      continue;
    TEditNode &row = Row(r);
    row.Data[column] = source.Data[column];
    StampCell(r, AColumn);
    if (key == u"cn_attachedpics") {
      // The packed text is opened, marked as changed and packed again, so that the target carries
      // the changed mark even if the source's list did not.
      TDataEnterPictureList pictures = TDataEnterPictureList::FromPacked(row.Data[column].toString());
      pictures.SetChanged();
      row.Data[column] = pictures.Packed();
    } else if (key == u"cn_artist") {
      // The artist text and its two hidden slots must travel together. Otherwise a row that had
      // several artists would keep its old list beside the newly copied name.
      row.Data[kSlotMultipleArtists] = sourceHasArtists ? source.Data[kSlotMultipleArtists] : QString();
      row.Data[kSlotHasMultipleArtists] = sourceHasArtists;
      StampCell(r, kSlotMultipleArtists);
      StampCell(r, kSlotHasMultipleArtists);
    } else if (key == u"cn_template") {
      ApplyRowTemplate(r);
    }
    // Read after the template was applied, so the band and sort-order cells follow what the cell
    // holds now.
    const QString value = row.Data[column].toString();
    if (key == u"cn_albumartist" && RowKeepsBandOrchestra(r))
      SetTextCell(u"cn_bandorch", value, true, false, r);
    if (FAutoSetSortOrder && !DataEnterSortKeyOf(key).isEmpty())
      SetTextCell(DataEnterSortKeyOf(key), TQWJClassHelper::GetSortOrderString(value, false), false, false, r);
  }
  Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Numbers the given rows from 1 in the order they come. Rows outside the grid use up no number:
// rows 3, 99 and 4 of a five-row grid get 1 in row 3 and 2 in row 4.
void TDataEnterModel::AutoTrack(int AColumn, const std::vector<int> &ARows)
{
  if (AColumn < 0 || AColumn >= columnCount())
    return;
  FChangedByMode = cbcManual;
  CreateUndoData();
  int number = 1;
  for (const int r : ARows) {
    if (r < 0 || r >= rowCount())
      continue;
    // A text column stores the number as a string and the others as an integer, so the cell keeps
    // the type its column kind is read with.
    Row(r).Data[size_t(AColumn)] = ColumnKind(AColumn) == entText ? QVariant(QString::number(number)) : number;
    ++number;
    CellWritten(r, AColumn);
  }
}

// Swaps the focused text column with the named one, row by row. A missing target column or a
// focused column of another kind ends it before the undo snapshot.
void TDataEnterModel::SwitchColumns(QStringView ATargetKey, int AColumn, const std::vector<int> &ARows)
{
  const int target = ColumnIndexByKey(ATargetKey);
  if (target < 0 || AColumn < 0 || AColumn >= columnCount() || ColumnKind(AColumn) != entText)
    return;
  CreateUndoData();
  const QString focusedKey = FColumns[size_t(AColumn)].Key;
  for (const int r : ARows) {
    if (r < 0 || r >= rowCount())
      continue;
    // Both texts are read before either is written; otherwise the second write would only copy
    // back the first. Empty text is allowed through, so "A" and an empty cell become an empty cell
    // and "A".
    const QString focused = Row(r).Data[size_t(AColumn)].toString();
    const QString other = Row(r).Data[size_t(target)].toString();
    SetTextCell(focusedKey, other, true, false, r);
    SetTextCell(ATargetKey, focused, true, false, r);
  }
}

// Empties a text column in every row, and its sort-order column with it. It takes no undo snapshot
// of its own, unlike the paste and switch commands.
void TDataEnterModel::ClearColumn(QStringView AKey)
{
  const int column = ColumnIndexByKey(AKey);
  if (column < 0)
    return;
  FChangedByMode = cbcManual;
  const QStringView sortKey = DataEnterSortKeyOf(AKey);
  // Folds three cases into -1: the option is off, the key has no sort-order partner, or that
  // column is not in the grid. The loop then needs one test only.
  const int sortColumn = FAutoSetSortOrder && !sortKey.isEmpty() ? ColumnIndexByKey(sortKey) : -1;
  for (int r = 0; r < rowCount(); ++r) {
    Row(r).Data[size_t(column)] = QString();
    CellWritten(r, column);
    if (sortColumn >= 0) {
      Row(r).Data[size_t(sortColumn)] = QString();
      CellWritten(r, sortColumn);
    }
  }
}

void TDataEnterModel::ClearColumnInt(QStringView AKey)
{
  const int column = ColumnIndexByKey(AKey);
  if (column < 0)
    return;
  FChangedByMode = cbcManual;
  for (int r = 0; r < rowCount(); ++r) {
    Row(r).Data[size_t(column)] = -1;
    CellWritten(r, column);
  }
}

// Empties a single cell with the value fitting its kind, then its sort-order partner if the option
// is on. It takes no undo snapshot; Cut makes one before it calls this.
void TDataEnterModel::EmptyCell(int ARow, int AColumn)
{
  if (ARow < 0 || ARow >= rowCount() || AColumn < 0 || AColumn >= columnCount())
    return;
  const QString key = FColumns[size_t(AColumn)].Key;
  TEditNode &row = Row(ARow);
  row.Data[size_t(AColumn)] = DataEnterEmptyValue(ColumnKind(AColumn));
  // An emptied artist cell must also drop its list, since EditingAllowed refuses to edit a cell in
  // place while the several-artists slot is true.
  if (key == u"cn_artist") {
    row.Data[kSlotHasMultipleArtists] = false;
    row.Data[kSlotMultipleArtists] = QString();
  }
  CellWritten(ARow, AColumn);
  const QStringView sortKey = DataEnterSortKeyOf(key);
  const int sortColumn = FAutoSetSortOrder && !sortKey.isEmpty() ? ColumnIndexByKey(sortKey) : -1;
  if (sortColumn >= 0) {
    row.Data[size_t(sortColumn)] = QString();
    CellWritten(ARow, sortColumn);
  }
}

QString TDataEnterModel::CopyCellText(int ARow, int AColumn, bool APUIDSlot) const
{
  if (ARow < 0 || ARow >= rowCount() || AColumn < 0 || AColumn >= columnCount())
    return {};
  const TEditNode &row = FRows[size_t(ARow)];
  // With APUIDSlot the text comes from the hidden slot instead of the column's own cell. The
  // frame's Copy asks for the slot and its Cut for the cell.
  if (APUIDSlot && FColumns[size_t(AColumn)].Key == u"puid")
    return row.Data[kSlotPUID].toString();
  const QVariant &value = row.Data[size_t(AColumn)];
  switch (ColumnKind(AColumn)) {
  case entText:
  case entUndefined:
    return value.toString();
  case entRating:
    // The clamp comes before the narrowing to a byte, where 256 would turn into 0. PasteIntoColumn
    // scales the number up again, so a rating can be copied from cell to cell.
    return QString::number(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(value.toInt(), 0, 255))));
  default:
    return QString::number(value.toInt());
  }
}

// Writes one clipboard text into the column for all given rows. False means that a quality,
// release-type or popularity column got text that is no number; a blank clipboard or a column
// outside the grid gives true and changes nothing.
bool TDataEnterModel::PasteIntoColumn(int AColumn, const std::vector<int> &ARows, const QString &AClipboard)
{
  if (AColumn < 0 || AColumn >= columnCount())
    return true;
  FChangedByMode = cbcManual;
  const QString text = AClipboard.trimmed();
  if (text.isEmpty())
    return true;
  // A paste replaces what a later Undo must bring back.
  CreateUndoData();
  const QString key = FColumns[size_t(AColumn)].Key;
  const TVTEditNodeType kind = ColumnKind(AColumn);
  bool isNumber = false;
  // Read once for all rows. A refusal therefore comes at the first valid row, before any cell has
  // been written.
  const int number = text.toInt(&isNumber);
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  for (const int r : ARows) {
    if (r < 0 || r >= rowCount())
      continue;
    QVariant &cell = Row(r).Data[size_t(AColumn)];
    switch (kind) {
    case entText:
      // This continue belongs to the row loop, not the switch: the row is left out entirely and
      // CellWritten is not called for it.
      if (key == u"cn_bandorch" && RowKeepsBandOrchestra(r))
        continue;
      if (key == u"cn_attachedpics") {
        TDataEnterPictureList pictures = TDataEnterPictureList::FromPacked(text);
        pictures.SetChanged();
        cell = pictures.Packed();
      } else {
        cell = text;
        // Runs after the plain text has been stored, since the extraction works on this same cell
        // and can replace the text.
        if (key == u"cn_artist" && FExtractArtists)
          ExtractArtistsInCell(r, text, AColumn);
      }
      if (FAutoSetSortOrder && !DataEnterSortKeyOf(key).isEmpty()) {
        const int sortColumn = ColumnIndexByKey(DataEnterSortKeyOf(key));
        if (sortColumn >= 0)
          Row(r).Data[size_t(sortColumn)] = TQWJClassHelper::GetSortOrderString(text, false);
      }
      if (key == u"cn_template")
        ApplyRowTemplate(r);
      break;
    case entValue:
    case entTime:
      // Text that is no number still overwrites the cell, with the empty mark -1. "12" stores 12
      // and "abc" stores -1.
      cell = isNumber ? number : -1;
      break;
    case entRating:
      cell = int(TQWJClassHelper::UpsizeRating(uint8_t(isNumber ? std::clamp(number, 0, 255) : 0)));
      break;
    case entQuality:
      if (!isNumber)
        return false;
      // The grid paints qualities 1 to 5, so 6 and above fall back to 0, which shows nothing.
      cell = number < 6 ? number : 0;
      break;
    case entReleaseType:
      if (!isNumber)
        return false;
      // The highest number accepted is one below MaxCount: with 15 names, 14 is kept and 15
      // becomes 0.
      cell = number > TReleaseTypeFields::MaxCount(engine) - 1 ? 0 : number;
      break;
    case entObscure:
      if (!isNumber)
        return false;
      cell = number > TObscureTypeFields::MaxCount(engine) - 1 ? 0 : number;
      break;
    default:
      continue;
    }
    CellWritten(r, AColumn);
  }
  Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return true;
}

// Mode 1 gives one column over all rows, mode 2 one row with its hidden columns, and mode 3 all
// rows with the visible columns only. Any other mode, or a row or column outside the grid, gives
// an empty text.
QString TDataEnterModel::CopyToSpreadsheet(int AMode, int AColumn, int ARow) const
{
  const auto cellText = [this](int r, int c) {
    const QVariant &value = FRows[size_t(r)].Data[size_t(c)];
    switch (ColumnKind(c)) {
    case entText:
      return value.toString();
    case entRating:
      return QString::number(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(value.toInt(), 0, 255))));
    case entTime:
      // The second argument turns the hours on from 3600 seconds, one full hour.
      return TQWJClassHelper::FormatTime(value.toInt(), value.toInt() >= 3600);
    default:
      return QString::number(value.toInt());
    }
  };
  // Each cell adds a TAB and its text; the lines keep their TABs, so the columns stay where they are.
  const auto line = [&](int r, bool visibleOnly, int only) {
    QString text;
    for (int c = 0; c < columnCount(); ++c) {
      // The three filters work together: a single wanted column, visibility where the mode asks
      // for it, and no columns of undefined kind. A cell filtered out adds no TAB either.
      if ((only >= 0 && c != only) || (visibleOnly && !FColumns[size_t(c)].Visible) || ColumnKind(c) == entUndefined)
        continue;
      text += u'\t' + cellText(r, c);
    }
    return text + QStringLiteral("\r\n");
  };
  QString result;
  switch (AMode) {
  case 1:
    if (AColumn < 0 || AColumn >= columnCount())
      return {};
    for (int r = 0; r < rowCount(); ++r)
      result += line(r, false, AColumn);
    break;
  case 2:
    if (ARow >= 0 && ARow < rowCount())
      result = line(ARow, false, -1);
    break;
  case 3:
    for (int r = 0; r < rowCount(); ++r)
      result += line(r, true, -1);
    break;
  default:
    break;
  }
  return result;
}

// Spreads TAB-separated lines over the grid from the given cell, to the right and down, and
// returns the number of rows filled. The frame takes 0 as "nothing usable" and shows a message.
int TDataEnterModel::PasteFromSpreadsheet(const QString &AText, int AStartRow, int AStartColumn)
{
  // The pair comes first in the pattern, so a CR LF counts as one line end and leaves no empty
  // line between two rows.
  QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // Only empty lines at the end are dropped. One in the middle keeps its place, so the lines after
  // it still meet their own rows.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  if (lines.isEmpty() || AStartRow < 0 || AStartColumn < 0)
    return 0;
  CreateUndoData();
  int used = 0;
  for (int i = 0; i < lines.size() && AStartRow + i < rowCount(); ++i, ++used) {
    const int r = AStartRow + i;
    QStringList cells = lines[i].split(u'\t');
    // Copy to Excel puts a TAB before every cell: a line that starts with one has its first cell after it.
    if (!cells.isEmpty() && cells.first().isEmpty() && cells.size() > 1)
      cells.removeFirst();
    // Counts the model's columns, hidden ones included, and not their order on screen. Cells
    // beyond the last column are dropped.
    for (int k = 0; k < cells.size() && AStartColumn + k < columnCount(); ++k) {
      const int c = AStartColumn + k;
      const QString &text = cells[k];
      QVariant &cell = Row(r).Data[size_t(c)];
      bool isNumber = false;
      const int number = text.trimmed().toInt(&isNumber);
      switch (ColumnKind(c)) {
      case entText:
        cell = FCapitalizer ? FCapitalizer(text) : text;
        if (FExtractArtists)
          ExtractArtistsInCell(r, cell.toString(), c);
        break;
      case entValue:
        cell = isNumber ? number : -1;
        break;
      case entRating:
        // The number picks a step by its position, so 7 stores 178. Anything outside 0 to 10
        // leaves the rating as it was.
        if (isNumber && number >= 0 && number <= 10)
          cell = kDataEnterRatingSteps[number];
        break;
      case entQuality:
        if (isNumber && number >= 0 && number <= 5)
          cell = number;
        break;
      case entTime: {
        int h = -1, m = -1, s = -1;
        TQWJClassHelper::ExtractTimeFromString(text, h, m, s);
        // All three parts must have been found, otherwise the old time stays. Hours 1, minutes 2
        // and seconds 3 give 3600 + 120 + 3 = 3723.
        if (h >= 0 && m >= 0 && s >= 0)
          cell = h * 3600 + m * 60 + s;
        break;
      }
      default:
        break;
      }
      StampCell(r, c);
    }
  }
  Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return used;
}

void TDataEnterModel::ApplyContentToColumn(const QString &AText, QStringView AKey)
{
  // Both switches act on the lookup writes below and hold for the whole model, so they are put
  // back right after the loop; left on, they would also govern later lookups.
  FForcedOverwriteMode = true;
  FAddToNonVisibleColumns = true;
  CreateUndoData();
  for (int r = 0; r < rowCount(); ++r)
    SetTextCellFromLookup(AKey, AText, true, r);
  FForcedOverwriteMode = false;
  FAddToNonVisibleColumns = false;
}

void TDataEnterModel::ApplyContentToColumnInt(int AValue, QStringView AKey)
{
  // Only the hidden-column switch is used for numbers; forced overwriting stays as it was.
  FAddToNonVisibleColumns = true;
  CreateUndoData();
  for (int r = 0; r < rowCount(); ++r)
    SetIntCellFromLookup(AKey, AValue, r);
  FAddToNonVisibleColumns = false;
}

void TDataEnterModel::ApplyPictureToColumn(const QString &AFile, const QString &ADescription, int AType)
{
  FForcedOverwriteMode = true;
  FAddToNonVisibleColumns = true;
  CreateUndoData();
  for (int r = 0; r < rowCount(); ++r) {
    // Each row's own list is opened and the picture added to it, so earlier pictures stay. Forced
    // overwriting is needed because the longer packed list replaces a cell that may already be
    // filled.
    TDataEnterPictureList pictures = TDataEnterPictureList::FromPacked(GetContent(u"cn_attachedpics", r));
    pictures.Add(AFile, AType, ADescription);
    pictures.SetChanged();
    SetTextCellFromLookup(u"cn_attachedpics", pictures.Packed(), true, r);
  }
  FForcedOverwriteMode = false;
  FAddToNonVisibleColumns = false;
}

// The follow-up to an edit, in an order that matters: the template can fill the artist cell,
// artist extraction can rewrite it, and the sort orders and the band cell are then taken from the
// final texts.
void TDataEnterModel::CellEditFinished(int ARow, int AColumn)
{
  if (ARow < 0 || ARow >= rowCount())
    return;
  if (AColumn >= 0 && AColumn < columnCount() && FColumns[size_t(AColumn)].Key == u"cn_template")
    ApplyRowTemplate(ARow);
  if (FExtractArtists) {
    const int artist = ColumnIndexByKey(u"cn_artist");
    if (artist >= 0)
      ExtractArtistsInCell(ARow, GetContent(u"cn_artist", ARow), artist);
  }
  if (FAutoSetSortOrder)
    AutoSetSortOrderOfRow(ARow);
  if ((FWorkingMode == wmAudioFiles || FWorkingMode == wmFN2T) && RowKeepsBandOrchestra(ARow))
    SetTextCell(u"cn_bandorch", GetContent(u"cn_albumartist", ARow), true, false, ARow);
}

int TDataEnterModel::AddTrack(const QString &ACDDrive)
{
  const int r = rowCount();
  beginInsertRows({}, r, r);
  FRows.emplace_back();
  endInsertRows();
  const TChangedByCommand mode = FChangedByMode;
  // The starting values of a new row are written in the unchanged mode, so they do not count as
  // edits. The former mode is put back before returning.
  FChangedByMode = cbcUnchanged;
  SetIntCell(u"cn_currenttrack", r + 1, false, r);
  if (FWorkingMode == wmCDA) {
    SetTextCell(u"cn_path", ACDDrive, false, false, r);
    // Two digits at least: the first row gives track01.cda and the twelfth track12.cda.
    SetTextCell(u"cn_filename", QString::asprintf("track%.2d.cda", r + 1), false, false, r);
  }
  // Zero says that the row has no stored id yet; RemoveTracks reports only ids above 0.
  Row(r).Data[kSlotDetailID] = 0;
  StampCell(r, kSlotDetailID);
  FChangedByMode = mode;
  return r;
}

// Removes the rows and returns the ids of those that had one. The ids are collected first, while
// the row numbers still hold, and the rows then go from the bottom up, so that no removal shifts a
// row still to be removed.
std::vector<int> TDataEnterModel::RemoveTracks(std::vector<int> ARows)
{
  std::vector<int> ids;
  std::sort(ARows.begin(), ARows.end());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  for (const int r : ARows)
    if (r >= 0 && r < rowCount() && FRows[size_t(r)].Data[kSlotDetailID].toInt() > 0)
      ids.push_back(FRows[size_t(r)].Data[kSlotDetailID].toInt());
  for (auto it = ARows.rbegin(); it != ARows.rend(); ++it) {
    if (*it < 0 || *it >= rowCount())
      continue;
    beginRemoveRows({}, *it, *it);
    FRows.erase(FRows.begin() + *it);
    endRemoveRows();
  }
  return ids;
}

// Moves the rows by the distance and returns their new places. It is all or nothing: if the first
// or last row would leave the grid, no row moves and the old places come back.
std::vector<int> TDataEnterModel::MoveRows(std::vector<int> ARows, int ADistance)
{
  std::sort(ARows.begin(), ARows.end());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  ARows.erase(std::remove_if(ARows.begin(), ARows.end(), [this](int r) { return r < 0 || r >= rowCount(); }),
              ARows.end());
  if (ARows.empty() || ADistance == 0 || ARows.front() + ADistance < 0 || ARows.back() + ADistance >= rowCount())
    return ARows;
  std::vector<int> order(FRows.size());  // order[new place] = old place
  std::iota(order.begin(), order.end(), 0);
  const auto move = [&](int r) {
    const auto from = std::find(order.begin(), order.end(), r) - order.begin();
    const int value = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + from + ADistance, value);
  };
  // The row at the front of the movement goes first, so neighbours do not jump over each other.
  // Moving rows 1 and 2 of five down by one gives 0 2 1... only if done in the wrong order; done
  // this way it gives 0 3 1 2 4.
  if (ADistance > 0)
    for (auto it = ARows.rbegin(); it != ARows.rend(); ++it)
      move(*it);
  else
    for (const int r : ARows)
      move(r);
  const std::vector<int> placeOf = ReorderRows(order);
  for (int &r : ARows)
    r = placeOf[size_t(r)];
  return ARows;
}

// AOrder must name each old row exactly once, because the rows are moved out of FRows: a missing
// number would lose its row, and a repeated one would yield an emptied row. The result maps old
// places to new ones.
std::vector<int> TDataEnterModel::ReorderRows(const std::vector<int> &AOrder)
{
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The views' selection and focus hang on these indexes. They are listed before the rows change
  // and then pointed at the new places, so they stay with their rows.
  const QModelIndexList before = persistentIndexList();
  std::vector<TEditNode> rows;
  rows.reserve(FRows.size());
  std::vector<int> placeOf(FRows.size());
  for (size_t i = 0; i < AOrder.size(); ++i) {
    rows.push_back(std::move(FRows[size_t(AOrder[i])]));
    placeOf[size_t(AOrder[i])] = int(i);
  }
  FRows = std::move(rows);
  QModelIndexList after;
  for (const QModelIndex &i : before)
    after << index(placeOf[size_t(i.row())], i.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return placeOf;
}

// Sorts the rows and returns, for each new place, the file index its row had before. EnableSorting
// uses that list to bring the host's files into the same order.
std::vector<int> TDataEnterModel::SortRows(int AColumn, Qt::SortOrder AOrder)
{
  std::vector<int> order(FRows.size());
  std::iota(order.begin(), order.end(), 0);
  if (AColumn >= 0 && AColumn < columnCount()) {
    const bool puid = FColumns[size_t(AColumn)].Key == u"puid";
    const TVTEditNodeType kind = ColumnKind(AColumn);
    const size_t slot = puid ? size_t(kSlotPUID) : size_t(AColumn);
    const auto compare = [&](int a, int b) {
      const QVariant &x = FRows[size_t(a)].Data[slot];
      const QVariant &y = FRows[size_t(b)].Data[slot];
      if (puid || kind == entText)
        return QString::localeAwareCompare(x.toString(), y.toString());
      // Kinds other than text and plain numbers compare as equal, so the stable sort leaves their
      // rows in the order they had.
      if (kind == entValue)
        return x.toInt() < y.toInt() ? -1 : x.toInt() > y.toInt() ? 1 : 0;
      return 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const int c = compare(a, b);
      // Descending order turns the test round instead of reversing the result, so rows with equal
      // values keep their order in both directions.
      return AOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    });
  }
  // Must be filled before ReorderRows, since order[i] names a row by its old place. A row without
  // a stored index counts as belonging to the item at its old row number.
  std::vector<int> previousIndex(FRows.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const QVariant &slot = FRows[size_t(order[i])].Data[kSlotFileIndex];
    previousIndex[i] = slot.isValid() ? slot.toInt() : order[i];
  }
  ReorderRows(order);
  // From here on row i belongs to item i again, which holds for the host only once it has
  // reordered its files by the returned list.
  for (size_t i = 0; i < FRows.size(); ++i)
    FRows[i].Data[kSlotFileIndex] = int(i);
  return previousIndex;
}

} // namespace tavrin
