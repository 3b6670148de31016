/*
 * Runs a modal dialog in which the user names an XML file and ticks the kinds of items to import,
 * and hands both back without reading the file. ShowImportDialog drives it: it builds the form,
 * runs it and copies the choice out after Import. Edits of the file name and changes of a tick
 * lead to UpdateImport, which decides whether Import can be pressed. ImportTypes reads the rows by
 * position, so it depends on the order of kKinds.
 */
#include "dbadmin/MIBImportDialogForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The list's rows, in the order of the dialog.
const char *const kKinds[] = {"Artists", "Relations", "Albums", "Publishers", "Styles", "Genres", "User entered items"};

} // namespace

QString ChooseMIBImportFile(QWidget *AOwner)
{
  QFileDialog dialog(AOwner, QStringLiteral("Open"));
  dialog.setNameFilter(QStringLiteral("XML Files (*.xml)"));
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Both tests end in the empty string that Browse takes as no choice; the second also keeps
  // first() from being called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().first();
}

TMIBImportDialogForm::TMIBImportDialogForm(QWidget *AOwner, TChooseFile AChooseFile)
    : QDialog(AOwner), FChooseFile(AChooseFile ? std::move(AChooseFile) : TChooseFile(ChooseMIBImportFile))
{
  setObjectName(QStringLiteral("MIBImportDialogForm"));
  setWindowTitle(QStringLiteral("Import Virer Aruviri data"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("Select the data you would like to import from the list below"), this);
  header->setWordWrap(true);
  layout->addWidget(header);

  auto *fileRow = new QHBoxLayout;
  auto *sourceLabel = new QLabel(QStringLiteral("Source File"), this);
  sourceLabel->setObjectName(QStringLiteral("SourceFileLabel"));
  FFileNameEdit = new QLineEdit(this);
  FFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  sourceLabel->setBuddy(FFileNameEdit);
  FBrowse = new QPushButton(QStringLiteral("Browse"), this);
  FBrowse->setObjectName(QStringLiteral("BrowseQWJBitBtn"));
  fileRow->addWidget(sourceLabel);
  fileRow->addWidget(FFileNameEdit, 1);
  fileRow->addWidget(FBrowse);
  layout->addLayout(fileRow);

  auto *listRow = new QHBoxLayout;
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ImportCheckListBox"));
  for (const char *kind : kKinds) {
    auto *item = new QListWidgetItem(QString::fromLatin1(kind), FList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The check state is what makes the list draw a check box; the flag alone only permits
    // ticking.
    item->setCheckState(Qt::Unchecked);
  }
  auto *side = new QVBoxLayout;
  FAll = new QPushButton(QStringLiteral("All"), this);
  FAll->setObjectName(QStringLiteral("AllButton"));
  FNone = new QPushButton(QStringLiteral("None"), this);
  FNone->setObjectName(QStringLiteral("NoneButton"));
  side->addWidget(FAll);
  side->addWidget(FNone);
  side->addStretch();
  listRow->addWidget(FList, 1);
  listRow->addLayout(side);
  layout->addLayout(listRow);

  auto *buttons = new QHBoxLayout;
  FImport = new QPushButton(QStringLiteral("Import"), this);
  FImport->setObjectName(QStringLiteral("btnImport"));
  FImport->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addStretch();
  buttons->addWidget(FImport);
  buttons->addWidget(FCancel);
  layout->addLayout(buttons);

  resize(520, 320);
  // The signals are connected after the rows are filled, so filling them does not run
  // UpdateImport; the call at the end of the constructor sets the first state, Import disabled.
  connect(FFileNameEdit, &QLineEdit::textChanged, this, [this] { UpdateImport(); });
  connect(FList, &QListWidget::itemChanged, this, [this] { UpdateImport(); });
  connect(FAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(FNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
  connect(FBrowse, &QPushButton::clicked, this, [this] {
    const QString file = FChooseFile(this);
    // A cancelled picker leaves a typed name in place; a chosen file passes through textChanged
    // and so updates Import.
    if (!file.isEmpty())
      FFileNameEdit->setText(file);
  });
  connect(FImport, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateImport();
}

void TMIBImportDialogForm::UpdateImport()
{
  // With "a.xml" named and one of the seven rows ticked, Import is enabled; clearing the name or
  // that tick disables it again.
  bool any = false;
  for (int i = 0; i < FList->count(); ++i)
    any = any || FList->item(i)->checkState() == Qt::Checked;
  FImport->setEnabled(any && !FFileNameEdit->text().isEmpty());
}

void TMIBImportDialogForm::CheckAll(bool AChecked)
{
  // Each row whose state changes emits itemChanged, so All on a fresh list runs UpdateImport seven
  // times before the call after the loop.
  for (int i = 0; i < FList->count(); ++i)
    FList->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
  UpdateImport();
}

TMIBImportTypes TMIBImportDialogForm::ImportTypes() const
{
  // The indexes follow kKinds: a row moved or inserted there must be matched here, or a tick
  // selects another kind. Row 6, "User entered items", goes into Details.
  const auto on = [this](int AIndex) { return FList->item(AIndex)->checkState() == Qt::Checked; };
  TMIBImportTypes types;
  types.Artists = on(0);
  types.Relations = on(1);
  types.Albums = on(2);
  types.Publishers = on(3);
  types.Styles = on(4);
  types.Genres = on(5);
  types.Details = on(6);
  return types;
}

int TMIBImportDialogForm::ShowImportDialog(QWidget *AOwner, QString &AFileName, TMIBImportTypes &AImportTypes,
                                           TChooseFile AChooseFile,
                                           const std::function<void(TMIBImportDialogForm &)> &AShown)
{
  TMIBImportDialogForm form(AOwner, std::move(AChooseFile));
  // The zero timer fires once the event loop of exec runs, so AShown gets a form that is already
  // up. AShown is captured by copy.
  if (AShown)
    QTimer::singleShot(0, &form, [&form, AShown] { AShown(form); });
  if (form.exec() != QDialog::Accepted)
    return 2;
  AFileName = form.FFileNameEdit->text();
  AImportTypes = form.ImportTypes();
  return 1;
}

} // namespace tavrin
