/*
 * Builds a dialog with two alike group boxes, fills them from a template file and writes the
 * choice back. The constructor creates the controls and then calls Populate, which loads the
 * record; Collect reads the controls back into a record and StoreChanges saves it. A field is
 * stored as the position of its entry in the combo box, so the lists of entries are part of the
 * file's format. The dialog reads and writes the same file name, fixed at construction.
 */
#include "browser/artists/ArtistGroupingForm.h"

#include "foundation/Journal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// One group box: "Group By:", the list of kinds and the two directions.
QComboBox *ArtistGroupingBox(QWidget *AParent, QVBoxLayout *ALayout, const QString &ATitle, const char *AComboName,
                             const QStringList &AItems, QRadioButton *&AAscending, QRadioButton *&ADescending)
{
  // The box owns all the controls made here through Qt's parent links. The combo box is returned
  // and the two radio buttons come back through the reference parameters, because the form needs
  // all three later.
  auto *box = new QGroupBox(ATitle, AParent);
  auto *grid = new QGridLayout(box);
  auto *combo = new QComboBox(box);
  combo->setObjectName(QLatin1String(AComboName));
  combo->setAccessibleName(QLatin1String(AComboName));
  combo->addItems(AItems);
  auto *label = new QLabel(QStringLiteral("&Group By:"), box);
  label->setBuddy(combo);
  AAscending = new QRadioButton(QStringLiteral("Ascending"), box);
  ADescending = new QRadioButton(QStringLiteral("Descending"), box);
  // The button group makes the two directions exclude each other, so checking one is enough to
  // clear the other, as Populate relies on. Ascending is the start value.
  auto *directions = new QButtonGroup(box);
  directions->addButton(AAscending);
  directions->addButton(ADescending);
  AAscending->setChecked(true);
  grid->addWidget(label, 0, 0);
  grid->addWidget(combo, 0, 1, 1, 2);
  grid->addWidget(AAscending, 1, 1);
  grid->addWidget(ADescending, 1, 2);
  ALayout->addWidget(box);
  return combo;
}

} // namespace

// An empty file name selects the one TArtistBrowserTemplate gives, which is how
// ChangeArtistGrouping opens the dialog.
TArtistGroupingForm::TArtistGroupingForm(QWidget *AOwner, const QString &AFilename)
    : TUIBaseForm(AOwner, QStringLiteral("ARBGroupingForm")),
      FFilename(AFilename.isEmpty() ? TArtistBrowserTemplate::GetFilename() : AFilename)
{
  setWindowTitle(QStringLiteral("Artist Grouping"));
  ToolNameLabel()->setText(QStringLiteral("Artist Grouping"));
  HeaderInfoLabel()->setText(QStringLiteral("Choose how the artist browser groups the artists and their albums."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  // Collect stores the index of the entry and Populate selects by it, so inserting or moving an
  // entry changes the meaning of files already written. Genre, for example, is stored as "6" and
  // the blank entry as "0".
  FGrouping = ArtistGroupingBox(EmbedPanel(), layout, QStringLiteral(" Grouping "), "GroupingComboBox",
                                {QString(), QStringLiteral("Artist (First Letter)"), QStringLiteral("Country"),
                                 QStringLiteral("Publisher"), QStringLiteral("Formed/Born Year"),
                                 QStringLiteral("Disbanded/Died Year"), QStringLiteral("Genre"),
                                 QStringLiteral("Release Year")},
                                FAscGrouping, FDescGrouping);
  FAscGrouping->setObjectName(QStringLiteral("AscGroupingRadioButton"));
  FDescGrouping->setObjectName(QStringLiteral("DescGroupingRadioButton"));
  // These positions are also the sub-grouping kinds TArtistItemDelegate works with: 1 is Release
  // Type, and 10 to 14 are the five custom fields. A change of order here needs the same change in
  // SubGroupIcon.
  FSubGrouping = ArtistGroupingBox(
      EmbedPanel(), layout, QStringLiteral(" Sub Grouping "), "SubGroupingComboBox",
      {QString(), QStringLiteral("Release Type"), QStringLiteral("Release Year"), QStringLiteral("Genre"),
       QStringLiteral("Recording Year"), QStringLiteral("Tempo"), QStringLiteral("Mood"), QStringLiteral("Preference"),
       QStringLiteral("Situation"), QStringLiteral("Publisher"), QStringLiteral("Custom 1"), QStringLiteral("Custom 2"),
       QStringLiteral("Custom 3"), QStringLiteral("Custom 4"), QStringLiteral("Custom 5")},
      FAscSubGrouping, FDescSubGrouping);
  FAscSubGrouping->setObjectName(QStringLiteral("SubGAscRadioButton"));
  FDescSubGrouping->setObjectName(QStringLiteral("SubGDescRadioButton"));
  layout->addStretch();
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  // The dialog closes as accepted only after the file was written. On failure it logs the file
  // name and stays open with the choices intact, so the user can try again or cancel.
  connect(FOK, &QPushButton::clicked, this, [this] {
    if (StoreChanges())
      accept();
    else
      AddToLog(QStringLiteral("Artist Grouping: %1 could not be written").arg(FFilename), elError);
  });
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  AfterConstruction();
  // Populate uses the combo boxes and radio buttons directly, so it has to come after all of them
  // exist.
  Populate();
  FGrouping->setFocus();
}

void TArtistGroupingForm::Populate()
{
  TArtistBrowserTemplate loaded;
  loaded.LoadTemplate(FFilename, false);
  const TArtistBrowserTemplateRecord record = loaded.GetData();
  // Text that is not a number, or a number outside the list, falls back to the blank first entry.
  // In the grouping box "6" selects Genre, while "8" or an empty text selects index 0.
  const auto place = [](QComboBox *ABox, const QString &AValue) {
    bool ok = false;
    const int kind = AValue.toInt(&ok);
    ABox->setCurrentIndex(ok && kind >= 0 && kind < ABox->count() ? kind : 0);
  };
  place(FGrouping, record.GroupingField);
  place(FSubGrouping, record.SubGroupField);
  (record.AscendingGrouping ? FAscGrouping : FDescGrouping)->setChecked(true);
  (record.SubGroupingAscending ? FAscSubGrouping : FDescSubGrouping)->setChecked(true);
}

TArtistBrowserTemplateRecord TArtistGroupingForm::Collect() const
{
  // The reverse of Populate: the indexes go back to decimal text. One flag per direction is enough
  // because the two buttons of a box exclude each other.
  TArtistBrowserTemplateRecord record;
  record.GroupingField = QString::number(FGrouping->currentIndex());
  record.AscendingGrouping = FAscGrouping->isChecked();
  record.SubGroupField = QString::number(FSubGrouping->currentIndex());
  record.SubGroupingAscending = FAscSubGrouping->isChecked();
  return record;
}

bool TArtistGroupingForm::StoreChanges()
{
  return TArtistBrowserTemplate::SaveTemplate(FFilename, QStringLiteral("Default Template"), Collect());
}

TArtistGroupingForm *TArtistGroupingForm::ChangeArtistGrouping(QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TArtistGroupingForm(AOwner);
  // The result arrives through ADone, not through the returned pointer. ADone is moved from here
  // and must not be used afterwards.
  OpenModal(form, AOwner, std::move(ADone));
  return form;
}

} // namespace tavrin
