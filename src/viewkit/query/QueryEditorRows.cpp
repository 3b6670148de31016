/*
 * Keeps the stack of condition rows and is the controller's live source of conditions, read from
 * the panels through Entries(). Adding, removing and loading change the row list first and end in
 * Arrange, which places the panels, chains Tab through them and runs UpdateOperators, where the
 * boolean operators and the bracket check follow the new order. The controller must outlive this
 * object, because the destructor still calls it.
 */
#include "viewkit/query/QueryEditorRows.h"

#include "viewkit/query/QueryPanel.h"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace tavrin {

TQueryEditorRows::TQueryEditorRows(TQueryController &AController, QWidget *AHost, const TPngImageList *ARelTypeImages,
                                   const TPngImageList *ARatingImages, const TPngImageList *AQualityImages,
                                   const TPngImageList *APopularityImages)
    : FController(AController), FHost(AHost), FRelTypeImages(ARelTypeImages), FRatingImages(ARatingImages),
      FQualityImages(AQualityImages), FPopularityImages(APopularityImages)
{
  FRemoveTimer.setInterval(kRemoveDelayMs);
  FRemoveTimer.setSingleShot(true);
  connect(&FRemoveTimer, &QTimer::timeout, this, &TQueryEditorRows::RemoveTimerFired);
  // Set before the first rows, because Arrange below ends in a bracket check by the controller.
  FController.SetVisualEntrySource([this] { return Entries(); });
  AddRow(-1);
  AddRow(0);
  AddRow(1);
  Arrange();
}

// The entry source captures this object, so the controller must let go of it here. The panels are
// not deleted: they are children of the host.
TQueryEditorRows::~TQueryEditorRows()
{
  FRemoveTimer.stop();
  FController.SetVisualEntrySource({});
  FController.SetVisualMode(false);
}

TQueryFieldList TQueryEditorRows::Entries() const
{
  TQueryFieldList entries;
  for (TQueryPanel *row : FRows)
    entries.push_back(row->GetFieldAsClass());
  return entries;
}

namespace {

void ScrollHostToTop(QWidget *AHost)
{
  for (QWidget *w = AHost->parentWidget(); w; w = w->parentWidget())
    if (auto *area = qobject_cast<QScrollArea *>(w)) {
      area->ensureVisible(0, 0);
      break;
    }
}

} // namespace

// An index below 0 or past the end appends. The position set here is provisional, so callers
// finish with Arrange.
TQueryPanel *TQueryEditorRows::AddRow(int AIndex)
{
  // Rows of a loaded query are placed and the area scrolled once, after the last.
  if (!FShowingLoaded) {
    ScrollHostToTop(FHost);
    FHost->resize(FHost->width(), kRowPitch * Count());
  }
  auto *row = new TQueryPanel(FHost);
  row->Populate();
  row->SetReleaseTypeImageList(FRelTypeImages);
  row->SetRatingImageList(FRatingImages);
  row->SetQualityImageList(FQualityImages);
  row->SetPopularityImageList(FPopularityImages);
  row->move(kRowLeft, AIndex < 0 ? 0 : AIndex * kRowPitch);
  row->OnAddButtonClick = [this](TQueryPanel *ARow) {
    // Looked up at each click, since a row's index moves as others come and go; a click on row 1
    // puts the new row at 2.
    const auto at = std::find(FRows.begin(), FRows.end(), ARow);
    if (at == FRows.end())
      return;
    AddRow(int(at - FRows.begin()) + 1);
    Arrange();
    if (OnAddItem)
      OnAddItem();
  };
  row->OnRemoveButtonClick = [this](TQueryPanel *ARow) {
    const auto at = std::find(FRows.begin(), FRows.end(), ARow);
    if (at == FRows.end() || FRemoveTimer.isActive())
      return;
    // Removal waits for the timer, because RemoveRow deletes the panel whose button is still
    // handling this click.
    FRemoveIndex = int(at - FRows.begin());
    FRemoveTimer.start();
  };
  row->OnFieldTypeChange = [this](TQueryPanel *) {
    if (!FShowingLoaded)
      UpdateOperators();
  };
  if (AIndex < 0 || AIndex >= Count())
    FRows.push_back(row);
  else
    FRows.insert(FRows.begin() + AIndex, row);
  row->show();
  return row;
}

void TQueryEditorRows::RemoveTimerFired()
{
  if (FRemoveIndex < 0 || FRemoveIndex >= Count())
    return;
  RemoveRow(FRemoveIndex);
  FRemoveIndex = -1;
  if (OnRemoveItem)
    OnRemoveItem();
}

void TQueryEditorRows::RemoveRow(int AIndex)
{
  TQueryPanel *row = FRows.at(size_t(AIndex));
  // Taken out of the list before the delete, so Entries() cannot reach a freed panel.
  FRows.erase(FRows.begin() + AIndex);
  delete row;
  ScrollHostToTop(FHost);
  Arrange();
}

void TQueryEditorRows::ShowLoadedFields()
{
  // A pending removal holds an index into the old rows.
  FRemoveTimer.stop();
  FRemoveIndex = -1;
  // Rows nobody has touched (the ones a new editor starts with) take the first conditions; any others go.
  std::vector<TQueryPanel *> reused;
  if (std::all_of(FRows.begin(), FRows.end(), [](const TQueryPanel *ARow) { return ARow->Untouched(); }))
    reused.swap(FRows);
  for (TQueryPanel *row : FRows)
    delete row;
  FRows.clear();
  // Each row's field would check every row again: the check runs once, when Arrange places the last.
  FShowingLoaded = true;
  size_t next = 0;
  // With three untouched rows, five conditions fill those and append two more, while a single
  // condition fills the first and the other two are deleted below.
  for (const auto &field : FController.Fields()) {
    TQueryPanel *row = nullptr;
    if (next < reused.size()) {
      row = reused[next++];
      FRows.push_back(row);
    } else {
      row = AddRow(-1);
    }
    if (field)
      row->SetPropertiesFromFieldType(*field);
  }
  for (; next < reused.size(); ++next)
    delete reused[next];
  // An empty query still gets one blank row, so there is something to edit and to add from.
  if (FRows.empty())
    AddRow(-1);
  FShowingLoaded = false;
  ScrollHostToTop(FHost);
  Arrange();
  // The rows hold the query now; the loaded objects are not read in visual mode.
  FController.ClearFields();
}

void TQueryEditorRows::Arrange()
{
  QWidget *previous = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TQueryPanel *row = FRows[size_t(i)];
    row->move(kRowLeft, i * kRowPitch);
    // Each row's controls follow the row above's, however late either was made.
    previous = row->ChainTabsAfter(previous);
    // Only the top row can be the sole one. New rows go below the one clicked, so a row whose
    // button was disabled is still on top when it has to be enabled again.
    if (i == 0) {
      if (Count() == 1)
        row->DisableRemoveButton();
      else
        row->EnableRemoveButton();
    }
  }
  FHost->resize(FHost->width(), kRowPitch * Count());
  FHost->setMinimumHeight(kRowPitch * Count());
  UpdateOperators();
}

void TQueryEditorRows::UpdateOperators()
{
  if (Count() < 2)
    return;
  // An operator joins a row to the next: for "(", A, ")", B it is hidden on "(" and, because a
  // closing bracket follows, on A, but shown on ")".
  for (int i = 0; i + 1 < Count(); ++i) {
    TQueryPanel *row = FRows[size_t(i)];
    const auto field = row->GetFieldAsClass();
    if (!field || field->FieldType() == qdtOpenPara || field->FieldType() == qdtUndefined) {
      row->SetBooleanOperatorsVisibleState(false);
      continue;
    }
    if (const auto next = FRows[size_t(i) + 1]->GetFieldAsClass())
      row->SetBooleanOperatorsVisibleState(next->FieldType() != qdtClosePara);
  }
  FController.CheckBrackets(TQueryContext::FromSession(nullptr));
}

} // namespace tavrin
