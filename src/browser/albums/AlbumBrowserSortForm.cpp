/*
 * Edits an album browser template in a dialog with three pages: grouping and sorting, eight visual
 * fields, and the active field. The constructor builds the widgets, then FillLists fills the boxes
 * and loads the active template. LoadTemplateFile turns stored values into shown names and Collect
 * turns them back, so both must keep the same order of fields. The file name and description held
 * by the dialog change with Load and Save, and OK writes to that file and makes it the active
 * template.
 */
#include "browser/albums/AlbumBrowserSortForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/browse/AlbumTranslators.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// The names sorted, an empty entry first.
QStringList SortedWithEmpty(QStringList ANames)
{
  // Removing every empty name first leaves exactly one, at index 0, where SelectText expects it:
  // {"Title", "", "Artist"} becomes {"", "Artist", "Title"}.
  ANames.removeAll(QString());
  std::sort(ANames.begin(), ANames.end(), [](const QString &a, const QString &b) {
    return QString::localeAwareCompare(a, b) < 0;
  });
  ANames.prepend(QString());
  return ANames;
}

// A stored sort-order field is shown as the name field it sorts (the browser turns the name into its sort order
// again when it loads the template): the default template's "tblAlbums.AlbumSortOrder" would otherwise show as
// no sort at all, and OK would drop it.
QString ShownSortField(const QString &AField)
{
  // Compared without regard to case; any field other than these two passes through unchanged.
  // Collect later stores the name field that is shown, not the sort order it came from.
  if (AField.compare(QLatin1String("tblAlbums.AlbumSortOrder"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.AlbumName");
  if (AField.compare(QLatin1String("tblAlbums.ArtistSortOrder"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.AlbumArtist");
  return AField;
}

void SelectText(QComboBox *ABox, const QString &AText)
{
  // Empty text picks the empty entry at index 0. Text that is not in the list gives -1, which
  // clears the selection instead of keeping the previous template's value, and Collect then reads
  // it as empty text. The match ignores case.
  ABox->setCurrentIndex(AText.isEmpty() ? 0 : ABox->findText(AText, Qt::MatchFixedString));
}

} // namespace

// Every box and radio button must exist before FillLists runs at the end, since it goes through
// the whole arrays.
TAlbumBrowserSortForm::TAlbumBrowserSortForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("AlbumBrowserSortForm"))
{
  setWindowTitle(QStringLiteral("Album Sorting and Grouping"));
  ToolNameLabel()->setText(QStringLiteral("Album Sorting and Grouping"));
  HeaderInfoLabel()->setText(QStringLiteral("Define the sorting and grouping you would like to use in the Album view."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FPages = new QTabWidget(EmbedPanel());
  FPages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPages);
  // The object name also serves as the accessible name.
  const auto combo = [](QWidget *AParent, const QString &AName) {
    auto *box = new QComboBox(AParent);
    box->setObjectName(AName);
    box->setAccessibleName(AName);
    return box;
  };
  // Adds one Ascending/Descending pair in columns 2 and 3 of a grid row. AIndex 0 is the grouping,
  // 1 to 3 are the sort levels; LoadTemplateFile and Collect rely on the same numbering.
  const auto directions = [this](QWidget *AParent, QGridLayout *AGrid, int ARow, int AIndex) {
    FAscending[AIndex] = new QRadioButton(QStringLiteral("Ascending"), AParent);
    FDescending[AIndex] = new QRadioButton(QStringLiteral("Descending"), AParent);
    // Each pair needs a group of its own: the three sort pairs share one parent, and Qt would
    // otherwise treat their six buttons as one exclusive set, leaving a single direction for all
    // levels.
    auto *group = new QButtonGroup(AParent);
    group->addButton(FAscending[AIndex]);
    group->addButton(FDescending[AIndex]);
    FAscending[AIndex]->setChecked(true);
    AGrid->addWidget(FAscending[AIndex], ARow, 2);
    AGrid->addWidget(FDescending[AIndex], ARow, 3);
  };

  // Sorting && Grouping.
  auto *sorting = new QWidget(FPages);
  auto *sortingLayout = new QVBoxLayout(sorting);
  auto *grouping = new QGroupBox(QStringLiteral(" Grouping "), sorting);
  auto *groupingGrid = new QGridLayout(grouping);
  FGrouping = combo(grouping, QStringLiteral("GroupingComboBox"));
  auto *groupBy = new QLabel(QStringLiteral("&Group By:"), grouping);
  groupBy->setBuddy(FGrouping);
  groupingGrid->addWidget(groupBy, 0, 0);
  groupingGrid->addWidget(FGrouping, 0, 1);
  directions(grouping, groupingGrid, 0, 0);
  auto *sort = new QGroupBox(QStringLiteral(" Sort "), sorting);
  auto *sortGrid = new QGridLayout(sort);
  const QString sortLabels[] = {QStringLiteral("&Sort By:"), QStringLiteral("&Then By:"), QStringLiteral("T&hen By:")};
  for (int i = 0; i < 3; ++i) {
    FSort[i] = combo(sort, QStringLiteral("Sort%1ComboBox").arg(i + 1));
    auto *label = new QLabel(sortLabels[i], sort);
    label->setBuddy(FSort[i]);
    sortGrid->addWidget(label, i, 0);
    sortGrid->addWidget(FSort[i], i, 1);
    // The index is one higher than the row because pair 0 belongs to the grouping.
    directions(sort, sortGrid, i, i + 1);
  }
  sortingLayout->addWidget(grouping);
  sortingLayout->addWidget(sort);
  sortingLayout->addStretch();
  FPages->addTab(sorting, QStringLiteral("Sorting && Grouping"));

  // Visual Fields.
  auto *visual = new QWidget(FPages);
  auto *visualLayout = new QVBoxLayout(visual);
  auto *fields = new QGroupBox(QStringLiteral(" Visual Fields "), visual);
  auto *fieldsGrid = new QGridLayout(fields);
  // Each band is a note on the picture sizes followed by the fields it applies to. First and Last
  // are inclusive, zero-based indexes into FFields, and together the bands have to cover 0 to 7,
  // or a box would stay uncreated.
  const struct
  {
    int First, Last;
    const char *Note;
  } bands[] = {{0, 1, "32*32, 64*64, 96*96 and 128*128 pixels"},
               {2, 4, "64*64, 96*96 and 128*128 pixels"},
               {5, 5, "96*96 and 128*128 pixels"},
               {6, 7, "128*128 pixels"}};
  // Runs on across the bands: the first note takes row 0, fields 1 and 2 take rows 1 and 2, and
  // the next note lands on row 3. Four notes and eight fields fill rows 0 to 11.
  int row = 0;
  for (const auto &band : bands) {
    fieldsGrid->addWidget(new QLabel(QString::fromLatin1(band.Note), fields), row++, 0, 1, 2);
    for (int i = band.First; i <= band.Last; ++i) {
      FFields[i] = combo(fields, QStringLiteral("Field%1ComboBox").arg(i + 1));
      auto *label = new QLabel(i == 0 ? QStringLiteral("Field &1 (bold)") : QStringLiteral("Field &%1").arg(i + 1), fields);
      label->setBuddy(FFields[i]);
      // The label does not advance the row; the box after it does, so both share one line.
      fieldsGrid->addWidget(label, row, 0);
      fieldsGrid->addWidget(FFields[i], row++, 1);
    }
  }
  visualLayout->addWidget(fields);
  visualLayout->addStretch();
  FPages->addTab(visual, QStringLiteral("Visual Fields"));

  // Active Field.
  auto *active = new QWidget(FPages);
  auto *activeLayout = new QVBoxLayout(active);
  auto *activeGroup = new QGroupBox(QStringLiteral(" Active Field "), active);
  auto *activeGrid = new QGridLayout(activeGroup);
  FActiveField = combo(activeGroup, QStringLiteral("ActiveFieldComboBox"));
  auto *activeLabel = new QLabel(QStringLiteral("&Active Field:"), activeGroup);
  activeLabel->setBuddy(FActiveField);
  activeGrid->addWidget(activeLabel, 0, 0);
  activeGrid->addWidget(FActiveField, 0, 1);
  auto *note = new QLabel(QStringLiteral("The active field is used to match results when an incremental search is "
                                         "performed in the Album view."),
                          activeGroup);
  note->setWordWrap(true);
  activeGrid->addWidget(note, 1, 0, 1, 2);
  activeLayout->addWidget(activeGroup);
  activeLayout->addStretch();
  FPages->addTab(active, QStringLiteral("Active Field"));

  FLoad = new QPushButton(QStringLiteral("&Load..."), this);
  FLoad->setObjectName(QStringLiteral("LoadButton"));
  FLoad->setToolTip(QStringLiteral("Load a template"));
  FSave = new QPushButton(QStringLiteral("&Save..."), this);
  FSave->setObjectName(QStringLiteral("SaveButton"));
  FSave->setToolTip(QStringLiteral("Save the current template"));
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(FLoad);
  ButtonBar()->addWidget(FSave);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  connect(FLoad, &QPushButton::clicked, this, &TAlbumBrowserSortForm::LoadClick);
  connect(FSave, &QPushButton::clicked, this, &TAlbumBrowserSortForm::SaveClick);
  // The dialog closes only after a successful save. On failure it stays open with the user's
  // choices intact.
  connect(FOK, &QPushButton::clicked, this, [this] {
    if (ApplyOK())
      accept();
  });
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  AfterConstruction();
  FillLists();
  FGrouping->setFocus();
}

// Fills the boxes from the translators' full names, the same names that GetTranslated and GetShort
// work with when a template is loaded or collected.
void TAlbumBrowserSortForm::FillLists()
{
  const QStringList sorts = SortedWithEmpty(TAlbumColumnTranslator().FullNames());
  for (QComboBox *box : FSort)
    box->addItems(sorts);
  FGrouping->addItems(SortedWithEmpty(TAlbumTableTranslator().FullNames()));
  FActiveField->addItems(SortedWithEmpty(TAlbumActiveFieldTranslator().FullNames()));
  const QStringList visual = SortedWithEmpty(TAlbumVisualFieldTranslator().FullNames());
  for (QComboBox *box : FFields)
    box->addItems(visual);
  // Has to come last: the template's values are selected by searching the entries, and in empty
  // boxes none would be found.
  LoadTemplateFile(Glo()->Reg()->PREFS_ActiveAlbumBrowserTemplate());
}

// Replaces everything the dialog shows with the template's values and remembers its file and
// description for a later save. Nothing is written here.
void TAlbumBrowserSortForm::LoadTemplateFile(const QString &AFilename)
{
  TAlbumBrowserTemplate loaded;
  // The stored columns as they are: the sort-order form is the browser's business when it loads the template.
  loaded.LoadTemplate(AFilename, true);
  // An empty name stands for the default template. The name stays relative here; ApplyOK places it
  // in the template folder.
  FActiveFilename = AFilename.isEmpty() ? QStringLiteral("default.xml") : AFilename;
  FActiveDescription = loaded.Description().isEmpty() ? QStringLiteral("Default") : loaded.Description();
  const TAlbumBrowserTemplateRecord r = loaded.GetData();
  const TAlbumColumnTranslator columns;
  SelectText(FGrouping, TAlbumTableTranslator().GetTranslated(r.GroupingField));
  const QString sorts[] = {r.SortField1, r.SortField2, r.SortField3};
  // Only the sort fields go through ShownSortField; the grouping has its own translator.
  for (int i = 0; i < 3; ++i)
    SelectText(FSort[i], columns.GetTranslated(ShownSortField(sorts[i])));
  // In the order of the radio pairs, grouping first, so index i fits both arrays.
  const bool ascending[] = {r.AscendingGrouping, r.Ascending1, r.Ascending2, r.Ascending3};
  // Checking one button is enough, as its group clears the other.
  for (int i = 0; i < 4; ++i)
    (ascending[i] ? FAscending[i] : FDescending[i])->setChecked(true);
  const TAlbumVisualFieldTranslator visual;
  // Field1 is index 0 here and in Collect; a different order in either place would swap fields on
  // each load and save.
  const TAlbumBrowserVisualField values[] = {r.Field1, r.Field2, r.Field3, r.Field4,
                                             r.Field5, r.Field6, r.Field7, r.Field8};
  for (int i = 0; i < 8; ++i)
    SelectText(FFields[i], visual.GetTranslated(values[i]));
  SelectText(FActiveField, TAlbumActiveFieldTranslator().GetTranslated(r.ActiveField));
}

// Reads the dialog back into a record, turning each shown name into its stored form. It changes
// nothing, so OK and Save can both use it.
TAlbumBrowserTemplateRecord TAlbumBrowserSortForm::Collect() const
{
  TAlbumBrowserTemplateRecord r;
  const TAlbumColumnTranslator columns;
  r.GroupingField = TAlbumTableTranslator().GetShort(FGrouping->currentText());
  r.AscendingGrouping = FAscending[0]->isChecked();
  r.SortField1 = columns.GetShort(FSort[0]->currentText());
  r.SortField2 = columns.GetShort(FSort[1]->currentText());
  r.SortField3 = columns.GetShort(FSort[2]->currentText());
  r.Ascending1 = FAscending[1]->isChecked();
  r.Ascending2 = FAscending[2]->isChecked();
  r.Ascending3 = FAscending[3]->isChecked();
  const TAlbumVisualFieldTranslator visual;
  // Pointers to the record's members let the loop below write them by index.
  TAlbumBrowserVisualField *fields[] = {&r.Field1, &r.Field2, &r.Field3, &r.Field4,
                                        &r.Field5, &r.Field6, &r.Field7, &r.Field8};
  for (int i = 0; i < 8; ++i)
    *fields[i] = visual.GetShort(FFields[i]->currentText());
  r.ActiveField = TAlbumActiveFieldTranslator().GetShort(FActiveField->currentText());
  return r;
}

// Saves to the current file and, only if that worked, makes it the active template. The return
// value tells the OK button whether to close.
bool TAlbumBrowserSortForm::ApplyOK()
{
  // A bare name ("default.xml") lives in the album browser template folder.
  QString file = FActiveFilename;
  // "default.xml" becomes a path inside the template folder, while an absolute path from Load or
  // Save is kept.
  if (QFileInfo(file).isRelative())
    file = QDir(Glo()->GetAlbumBrowserTemplatesPath()).filePath(file);
  // The folder may not exist yet when the first template is saved.
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!TAlbumBrowserTemplate::SaveTemplate(file, FActiveDescription, Collect())) {
    MessageDlg(QStringLiteral("The template could not be saved: %1").arg(file), mtError, QMessageBox::Ok);
    return false;
  }
  // Reached only after a successful save, so a failed one leaves the active template setting as it
  // was. From here on the held name is the resolved path.
  FActiveFilename = file;
  Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(file);
  return true;
}

void TAlbumBrowserSortForm::LoadClick()
{
  QString file, description;
  // Cancelling or an empty file name leaves the present choices alone. A loaded template becomes
  // the file that OK writes to, but the setting changes only with OK.
  if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(ttAlbumBrowser, file, QString(), description) == QDialog::Accepted &&
      !file.isEmpty())
    LoadTemplateFile(file);
}

void TAlbumBrowserSortForm::SaveClick()
{
  // The save dialog starts from the current description and may hand back another, which goes into
  // the file.
  QString file, description = FActiveDescription;
  if (TSaveWizardTemplateDialogForm::SaveWizardTemplate(ttAlbumBrowser, file, QString(), description) != QDialog::Accepted ||
      file.isEmpty())
    return;
  // Writes the choices as they are now without closing the form or changing the active template
  // setting.
  if (!TAlbumBrowserTemplate::SaveTemplate(file, description, Collect())) {
    MessageDlg(QStringLiteral("The template could not be saved: %1").arg(file), mtError, QMessageBox::Ok);
    return;
  }
  // Taken over only after the file was written, so after a failed save OK still goes to the
  // previous file. After a good one, OK writes to the new file.
  FActiveFilename = file;
  FActiveDescription = description;
}

// The outcome reaches the caller through ADone; the return value is just the form itself.
TAlbumBrowserSortForm *TAlbumBrowserSortForm::ChangeAlbumBrowserSort(QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TAlbumBrowserSortForm(AOwner);
  OpenModal(form, AOwner, std::move(ADone));
  return form;
}

} // namespace tavrin
