/*
 * Shows three sort levels and one grouping level in a dialog and saves them only when the user
 * accepts. Fill() derives the column set from the current music explorer view and keeps it in
 * FKind, which Store() reads again, so Fill() has to run before Store(). The combos hold
 * translated column names while the settings hold short ones, and TColumnTranslator converts in
 * both directions. ChangeFileListSort() ties the steps together: construct, fill, connect, open.
 */
#include "tracklists/dialogs/FileListSortForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/browse/ColumnTranslator.h"
#include "shell/options/SmallSettingsDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The display names of a column set, sorted, after an empty entry (the level left out).
QStringList SortFormEntries(TTranslationColumnType AKind)
{
  // Skipping empty parts keeps a trailing separator from adding a second blank entry:
  // "Title\r\nArtist\r\n" ends up as "", "Artist", "Title". The blank is prepended after the sort.
  QStringList names = TColumnTranslator::GetNamedList(AKind).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  names.sort(Qt::CaseInsensitive);
  names.prepend(QString());
  return names;
}

// The settings of one list's three sort levels: the column id and whether it is ascending.
struct TSortFormSettings
{
  // Member function pointers, called as (reg.*Field)() on the settings object, so one loop in
  // Fill() and one in Store() serve both lists.
  QString (TRegTavrin::*Field)();
  void (TRegTavrin::*SetField)(const QString &);
  bool (TRegTavrin::*Ascending)();
  void (TRegTavrin::*SetAscending)(const bool &);
};

// Row i belongs to FSort[i], so the row order is the sort priority, and the loops over it expect
// exactly three rows.
const TSortFormSettings kSortFormDatabase[3] = {
    {&TRegTavrin::SortField1, &TRegTavrin::SetSortField1, &TRegTavrin::AscendingSort1, &TRegTavrin::SetAscendingSort1},
    {&TRegTavrin::SortField2, &TRegTavrin::SetSortField2, &TRegTavrin::AscendingSort2, &TRegTavrin::SetAscendingSort2},
    {&TRegTavrin::SortField3, &TRegTavrin::SetSortField3, &TRegTavrin::AscendingSort3, &TRegTavrin::SetAscendingSort3},
};
const TSortFormSettings kSortFormFileBrowser[3] = {
    {&TRegTavrin::SortAFEField1, &TRegTavrin::SetSortAFEField1, &TRegTavrin::AscendingSortAFE1,
     &TRegTavrin::SetAscendingSortAFE1},
    {&TRegTavrin::SortAFEField2, &TRegTavrin::SetSortAFEField2, &TRegTavrin::AscendingSortAFE2,
     &TRegTavrin::SetAscendingSortAFE2},
    {&TRegTavrin::SortAFEField3, &TRegTavrin::SetSortAFEField3, &TRegTavrin::AscendingSortAFE3,
     &TRegTavrin::SetAscendingSortAFE3},
};

// The level settings of a list kind; none for other views.
const TSortFormSettings *SortFormSettingsOf(TTranslationColumnType AKind)
{
  // A null result is what makes Fill() and Store() return early.
  return AKind == ttctDBE ? kSortFormDatabase : AKind == ttctAFE ? kSortFormFileBrowser : nullptr;
}

// Any view but these two gives ttctUndefined, for which there are no level settings: the form then
// opens with nothing selected and accepting it writes nothing.
TTranslationColumnType SortFormKindOfView(TMusicExplorerView AView)
{
  switch (AView) {
  case mevDatabase:
    return ttctDBE;
  case mevFileBrowser:
    return ttctAFE;
  default:
    return ttctUndefined;
  }
}

} // namespace

// Builds the widgets only; the combos have no entries until Fill() runs.
TFileListSortForm::TFileListSortForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("FileListSortForm"))
{
  setWindowTitle(QStringLiteral("Sorting & Grouping"));
  ToolNameLabel()->setText(QStringLiteral("Sorting & Grouping"));
  HeaderInfoLabel()->setText(QStringLiteral("Define the sorting and grouping you would like to use"));
  auto *content = new QVBoxLayout(EmbedPanel());

  FSortBox = new QGroupBox(QStringLiteral(" Sort "), EmbedPanel());
  FSortBox->setObjectName(QStringLiteral("GroupBox1"));
  auto *sortGrid = new QGridLayout(FSortBox);
  // The second and third captions read alike but differ in their mnemonic, T against H, so each
  // combo has its own shortcut. The accessible names tell them apart by wording.
  const char *captions[] = {"&Sort By:", "&Then By:", "T&hen By:"};
  const char *accessible[] = {"Sort by", "Then by", "Finally by"};
  for (int i = 0; i < 3; ++i) {
    // Object names count from 1 while the array counts from 0: i = 0 gives "Sort1ComboBox",
    // "Asc1RadioButton" and "Label1". The grouping label continues the series as "Label4".
    const QString n = QString::number(i + 1);
    FSort[i] = MakeLevel(FSortBox, QString::fromLatin1(captions[i]), QStringLiteral("Sort%1ComboBox").arg(n),
                         QStringLiteral("Sort%1Panel").arg(n), QStringLiteral("Asc%1RadioButton").arg(n),
                         QStringLiteral("Desc%1RadioButton").arg(n), QString::fromLatin1(accessible[i]));
    FSort[i].Label->setObjectName(QStringLiteral("Label%1").arg(n));
    sortGrid->addWidget(FSort[i].Label, i, 0);
    sortGrid->addWidget(FSort[i].Combo, i, 1);
    sortGrid->addWidget(FSort[i].Panel, i, 2);
  }
  sortGrid->setColumnStretch(1, 1);
  content->addWidget(FSortBox);

  FGroupBox = new QGroupBox(QStringLiteral(" Grouping "), EmbedPanel());
  FGroupBox->setObjectName(QStringLiteral("GroupBox2"));
  auto *groupGrid = new QGridLayout(FGroupBox);
  FGrouping = MakeLevel(FGroupBox, QStringLiteral("&Group By:"), QStringLiteral("GroupingComboBox"),
                        QStringLiteral("Panel1"), QStringLiteral("AscGroupingRadioButton"),
                        QStringLiteral("DescGroupingRadioButton"), QStringLiteral("Group by"));
  FGrouping.Label->setObjectName(QStringLiteral("Label4"));
  groupGrid->addWidget(FGrouping.Label, 0, 0);
  groupGrid->addWidget(FGrouping.Combo, 0, 1);
  groupGrid->addWidget(FGrouping.Panel, 0, 2);
  groupGrid->setColumnStretch(1, 1);
  content->addWidget(FGroupBox);
  content->addStretch(1);

  AddOkCancelButtons(this);
  AfterConstruction();
}

// Creates one level's widgets under AParent, which owns them; the returned struct only carries
// pointers. Placing label, combo and panel in a grid is left to the caller.
TFileListSortForm::TLevel TFileListSortForm::MakeLevel(QWidget *AParent, const QString &ALabel,
                                                       const QString &AComboName, const QString &APanelName,
                                                       const QString &AAscName, const QString &ADescName,
                                                       const QString &AAccessible)
{
  TLevel level;
  level.Label = new QLabel(ALabel, AParent);
  level.Combo = new QComboBox(AParent);
  level.Combo->setObjectName(AComboName);
  level.Combo->setAccessibleName(AAccessible);
  level.Combo->setMinimumContentsLength(18);
  // The buddy link is what sends the label's mnemonic to the combo.
  level.Label->setBuddy(level.Combo);
  level.Panel = new QWidget(AParent);
  level.Panel->setObjectName(APanelName);
  auto *row = new QHBoxLayout(level.Panel);
  row->setContentsMargins(0, 0, 0, 0);
  // The two buttons share their panel, so each pair excludes only itself.
  level.Asc = new QRadioButton(QStringLiteral("Ascending"), level.Panel);
  level.Asc->setObjectName(AAscName);
  level.Asc->setAccessibleName(AAccessible + QStringLiteral(", ascending"));
  // One button of the pair starts checked, so a level that ShowLevel() never touches still has a
  // direction.
  level.Asc->setChecked(true);
  level.Desc = new QRadioButton(QStringLiteral("Descending"), level.Panel);
  level.Desc->setObjectName(ADescName);
  level.Desc->setAccessibleName(AAccessible + QStringLiteral(", descending"));
  row->addWidget(level.Asc);
  row->addWidget(level.Desc);
  return level;
}

// A name missing from the combo gives index -1, which leaves the combo without a selection instead
// of picking a wrong column.
void TFileListSortForm::ShowLevel(const TLevel &ALevel, const QString &ATranslated, bool AAscending)
{
  ALevel.Combo->setCurrentIndex(ALevel.Combo->findText(ATranslated, Qt::MatchExactly));
  (AAscending ? ALevel.Asc : ALevel.Desc)->setChecked(true);
}

void TFileListSortForm::Fill()
{
  FKind = SortFormKindOfView(TTavrinSession::GetInstance()->MusicExplorerView());
  const QStringList entries = SortFormEntries(FKind);
  for (const TLevel &level : FSort) {
    level.Combo->clear();
    level.Combo->addItems(entries);
    // Adding items to an empty combo selects the first one; -1 undoes that, so a level stays
    // unselected until ShowLevel() sets it.
    level.Combo->setCurrentIndex(-1);
  }
  FGrouping.Combo->clear();
  FGrouping.Combo->addItems(SortFormEntries(ttctTrackDetailsGrouping));
  FGrouping.Combo->setCurrentIndex(-1);

  TRegTavrin &reg = *Glo()->Reg();
  const TColumnTranslator columns(FKind);
  const TSortFormSettings *settings = SortFormSettingsOf(FKind);
  if (!settings)
    return;
  for (int i = 0; i < 3; ++i)
    ShowLevel(FSort[i], columns.GetTranslated((reg.*settings[i].Field)()), (reg.*settings[i].Ascending)());
  // Returning here also skips the album browser check below, so the sort levels stay enabled for
  // files.
  if (FKind == ttctAFE) {
    // Files are not grouped: the sort box takes the grouping box's place.
    FGroupBox->hide();
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    setWindowTitle(tm.MiscString(581));
    ToolNameLabel()->setText(tm.MiscString(581));
    HeaderInfoLabel()->setText(tm.MiscString(580));
    adjustSize();
    return;
  }
  // In the album browser the albums keep the tracks' order: only the grouping can change there.
  const bool albumBrowser = Glo()->ActiveSubView() == bsvAlbumBrowser;
  // Disabled widgets keep their text and check state, so the sort levels remain readable and
  // Store() still writes them back as shown.
  for (const TLevel &level : FSort)
    for (QWidget *w : {static_cast<QWidget *>(level.Combo), static_cast<QWidget *>(level.Asc),
                       static_cast<QWidget *>(level.Desc), level.Panel})
      w->setEnabled(!albumBrowser);
  ShowLevel(FGrouping, TColumnTranslator(ttctTrackDetailsGrouping).GetTranslated(reg.GroupField1()),
            reg.AscendingGroup1());
}

void TFileListSortForm::Store() const
{
  // Uses the kind Fill() remembered, not the current view, so the values go to the list they were
  // loaded from.
  const TSortFormSettings *settings = SortFormSettingsOf(FKind);
  if (!settings)
    return;
  TRegTavrin &reg = *Glo()->Reg();
  const TColumnTranslator columns(FKind);
  // For i = 1 this writes SortField2 and AscendingSort2 for the library list, or SortAFEField2 and
  // AscendingSortAFE2 for the file browser.
  for (int i = 0; i < 3; ++i) {
    (reg.*settings[i].SetField)(columns.GetShort(FSort[i].Combo->currentText()));
    (reg.*settings[i].SetAscending)(FSort[i].Asc->isChecked());
  }
  // In the file browser the grouping combo is hidden and never loaded with the saved value;
  // storing it would overwrite the library's grouping.
  if (FKind == ttctDBE) {
    reg.SetGroupField1(TColumnTranslator(ttctTrackDetailsGrouping).GetShort(FGrouping.Combo->currentText()));
    reg.SetAscendingGroup1(FGrouping.Asc->isChecked());
  }
}

// Returns while the dialog is still open; the outcome arrives through ADone, true for accepted and
// false otherwise. ADone may be empty.
TFileListSortForm *TFileListSortForm::ChangeFileListSort(QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TFileListSortForm(AOwner);
  // The form deletes itself once closed, so callers must not delete it or keep the returned
  // pointer beyond that.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->Fill();
  // Store() runs before ADone, so the callback already reads the new settings.
  QObject::connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    const bool ok = AResult == QDialog::Accepted;
    if (ok)
      form->Store();
    if (ADone)
      ADone(ok);
  });
  form->open();
  // The keyboard starts at the first level that may change.
  (form->FSort[0].Combo->isEnabled() ? form->FSort[0].Combo : form->FGrouping.Combo)->setFocus();
  return form;
}

} // namespace tavrin
