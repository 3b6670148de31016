/*
 * Builds a dialog for the three sort levels and the caption order of the cover flow, and keeps
 * them in a template file. ChangeCoverflowSort is the entry: it creates the form, has FillLists
 * load the column names and the active template, and opens it without waiting. When the dialog
 * finishes with OK, StoreActive writes the controls back through SaveControls. LoadTemplateFile
 * remembers the file name and description that StoreActive later uses, so a load must come before
 * a store.
 */
#include "browser/coverflow/CoverflowSortForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/browse/AlbumTranslators.h"
#include "foundation/Paths.h"
#include "shell/options/SmallSettingsDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

// Only the widgets are made here; the combo boxes stay empty until FillLists runs.
TCoverflowSortForm::TCoverflowSortForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("CoverflowSortForm"))
{
  setWindowTitle(QStringLiteral("Coverflow Sorting"));
  ToolNameLabel()->setText(QStringLiteral("Coverflow Sorting"));
  HeaderInfoLabel()->setText(QStringLiteral("Define the sorting and grouping you would like to use in the Coverflow view."));
  auto *content = new QVBoxLayout(EmbedPanel());

  auto *sortBox = new QGroupBox(QStringLiteral(" Sort "), EmbedPanel());
  sortBox->setObjectName(QStringLiteral("SortGroupBox"));
  auto *grid = new QGridLayout(sortBox);
  const char *captions[] = {"&Sort By:", "&Then By:", "T&hen By:"};
  const char *accessible[] = {"Sort by", "Then by", "Finally by"};
  for (int i = 0; i < 3; ++i) {
    // Object names count from 1 while the arrays count from 0: i = 0 gives Sort1ComboBox,
    // Asc1RadioButton and Desc1RadioButton.
    const QString n = QString::number(i + 1);
    auto *label = new QLabel(QString::fromLatin1(captions[i]), sortBox);
    FSort[i] = new QComboBox(sortBox);
    FSort[i]->setObjectName(QStringLiteral("Sort%1ComboBox").arg(n));
    FSort[i]->setAccessibleName(QString::fromLatin1(accessible[i]));
    FSort[i]->setMinimumContentsLength(18);
    // The buddy lets the label's shortcut, such as Alt+S for "&Sort By:", move the focus to the
    // combo box.
    label->setBuddy(FSort[i]);
    // Each pair of buttons has a panel of its own, so that it excludes only itself.
    auto *panel = new QWidget(sortBox);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    FAsc[i] = new QRadioButton(QStringLiteral("Ascending"), panel);
    FAsc[i]->setObjectName(QStringLiteral("Asc%1RadioButton").arg(n));
    FAsc[i]->setAccessibleName(QString::fromLatin1(accessible[i]) + QStringLiteral(", ascending"));
    FAsc[i]->setChecked(true);
    FDesc[i] = new QRadioButton(QStringLiteral("Descending"), panel);
    FDesc[i]->setObjectName(QStringLiteral("Desc%1RadioButton").arg(n));
    FDesc[i]->setAccessibleName(QString::fromLatin1(accessible[i]) + QStringLiteral(", descending"));
    row->addWidget(FAsc[i]);
    row->addWidget(FDesc[i]);
    grid->addWidget(label, i, 0);
    grid->addWidget(FSort[i], i, 1);
    grid->addWidget(panel, i, 2);
  }
  grid->setColumnStretch(1, 1);
  content->addWidget(sortBox);

  auto *visualBox = new QGroupBox(QStringLiteral(" Visual options "), EmbedPanel());
  visualBox->setObjectName(QStringLiteral("VisualGroupBox"));
  auto *visual = new QVBoxLayout(visualBox);
  FArtistAlbum = new QRadioButton(QStringLiteral("Display \"&Artist - Album\""), visualBox);
  FArtistAlbum->setObjectName(QStringLiteral("CFArtistAlbumRadioButton"));
  FArtistAlbum->setChecked(true);
  FAlbumArtist = new QRadioButton(QStringLiteral("Display \"Al&bum - Artist\""), visualBox);
  FAlbumArtist->setObjectName(QStringLiteral("CFAlbumArtistRadioButton"));
  visual->addWidget(FArtistAlbum);
  visual->addWidget(FAlbumArtist);
  content->addWidget(visualBox);
  content->addStretch(1);

  AddOkCancelButtons(this);
  AfterConstruction();
}

void TCoverflowSortForm::FillLists()
{
  QStringList names = TAlbumColumnTranslator::GetNamedList().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  names.sort(Qt::CaseInsensitive);
  // The blank entry lets the user clear a level again. It is added after the sort and stays on
  // top.
  names.prepend(QString());
  for (QComboBox *combo : FSort) {
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(-1);
  }
  LoadTemplateFile(Glo()->Reg()->PREFS_ActiveCoverflowTemplate());
}

void TCoverflowSortForm::LoadTemplateFile(const QString &AFilename)
{
  // The stored columns are shown as stored: no sort-order conversion.
  TCoverflowTemplate t;
  t.LoadTemplate(AFilename, true);
  // An empty name means no template is set, so OK will write to default.xml in the templates
  // folder.
  FActiveFilename = AFilename.isEmpty() ? paths::Join(Glo()->GetCoverflowTemplatesPath(), QStringLiteral("default.xml"))
                                        : AFilename;
  FActiveDescription = t.Description().isEmpty() ? QStringLiteral("Default") : t.Description();
  const TCoverflowTemplateRecord data = t.GetData();
  const TAlbumColumnTranslator columns;
  const QString fields[] = {data.SortField1, data.SortField2, data.SortField3};
  const bool ascending[] = {data.Ascending1, data.Ascending2, data.Ascending3};
  for (int i = 0; i < 3; ++i) {
    const QString name = fields[i].isEmpty() ? QString() : columns.GetTranslated(fields[i]);
    // Index -1 leaves the box without a choice, both for an empty field and for a name the list
    // doesn't hold. MatchFixedString compares without regard to case.
    FSort[i]->setCurrentIndex(name.isEmpty() ? -1 : FSort[i]->findText(name, Qt::MatchFixedString));
    (ascending[i] ? FAsc[i] : FDesc[i])->setChecked(true);
  }
  (data.DisplayMode == 1 ? FAlbumArtist : FArtistAlbum)->setChecked(true);
}

bool TCoverflowSortForm::SaveControls(const QString &AFilename, const QString &ADescription) const
{
  const TAlbumColumnTranslator columns;
  // Reverses the translation in LoadTemplateFile: the shown name becomes the short column name
  // again. The blank entry and index -1 both have an empty text and are stored as an empty field.
  const auto field = [&](int ALevel) {
    const QString text = FSort[ALevel]->currentText();
    return text.isEmpty() ? QString() : columns.GetShort(text);
  };
  TCoverflowTemplateRecord data;
  data.SortField1 = field(0);
  data.SortField2 = field(1);
  data.SortField3 = field(2);
  data.Ascending1 = FAsc[0]->isChecked();
  data.Ascending2 = FAsc[1]->isChecked();
  data.Ascending3 = FAsc[2]->isChecked();
  // Loading treats every mode but 1 as "Artist - Album", so a stored 2 would be saved as 0.
  data.DisplayMode = FArtistAlbum->isChecked() ? 0 : 1;
  return TCoverflowTemplate::SaveTemplate(AFilename, ADescription, data);
}

bool TCoverflowSortForm::StoreActive() const
{
  TRegTavrin &reg = *Glo()->Reg();
  // The setting is written first because the next line reads the path back from it. The result
  // tells only whether the template was saved.
  reg.SetPREFS_ActiveCoverflowTemplate(FActiveFilename);
  return SaveControls(reg.PREFS_ActiveCoverflowTemplate(), FActiveDescription);
}

TCoverflowSortForm *TCoverflowSortForm::ChangeCoverflowSort(QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TCoverflowSortForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->FillLists();
  // StoreActive runs only after OK; ADone gets false on Cancel and also when saving fails.
  // WA_DeleteOnClose deletes through the event loop, so the form still exists in this handler.
  QObject::connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    const bool ok = AResult == QDialog::Accepted && form->StoreActive();
    if (ADone)
      ADone(ok);
  });
  // open() returns at once, so the caller learns the outcome through ADone. The returned pointer
  // is no longer valid once the closed form has been deleted.
  form->open();
  form->FSort[0]->setFocus();
  return form;
}

} // namespace tavrin
