/*
 * Asks for the description, file and type of one attached picture and hands the accepted values to
 * a callback. The static entry point builds the dialog, fills it while change handling is switched
 * off, then switches it on and runs the check once. From then on edits of either text field go
 * through the same check, which decides whether OK can be pressed. The description is also run
 * through the capitalizer when its field is left and again on OK, so the check sees the text that
 * will be returned.
 */
#include "tageditor/APICEditForm.h"

#include "viewkit/grid/EditDialogs.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/Lists.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "ui/forms/FormLook.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tavrin {

TAPICEditForm::TAPICEditForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("APICEditForm"));
  setWindowTitle(QStringLiteral("Attached Picture"));
  FGroup = new QGroupBox(QStringLiteral(" Picture "), this);
  FGroup->setObjectName(QStringLiteral("GroupBox1"));
  FDescriptionLabel = new QLabel(QStringLiteral("&Description:"), FGroup);
  FDescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
  FDescriptionEdit = new QLineEdit(FGroup);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FDescriptionLabel->setBuddy(FDescriptionEdit);
  auto *pictureLabel = new QLabel(QStringLiteral("&Picture:"), FGroup);
  pictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  FPictureEdit = new QLineEdit(FGroup);
  FPictureEdit->setObjectName(QStringLiteral("PictureEdit"));
  pictureLabel->setBuddy(FPictureEdit);
  FBrowseButton = new QPushButton(QStringLiteral("&Browse..."), FGroup);
  FBrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  FTypeLabel = new QLabel(QStringLiteral("Picture &Type:"), FGroup);
  FTypeLabel->setObjectName(QStringLiteral("TypeLabel"));
  FPictureTypeComboBox = new QComboBox(FGroup);
  FPictureTypeComboBox->setObjectName(QStringLiteral("PictureTypeComboBox"));
  // The row index serves as the picture type number in both directions, in ModifyPicture and in
  // its result, so the entries must stay in the order of those numbers; sorting the box would
  // change the type of edited pictures.
  FPictureTypeComboBox->addItems(TPictureTypeList(TTavrinTranslationEngine::GetInstance()).FieldList());
  FTypeLabel->setBuddy(FPictureTypeComboBox);
  auto *grid = new QGridLayout(FGroup);
  grid->addWidget(FDescriptionLabel, 0, 0);
  grid->addWidget(FDescriptionEdit, 0, 1, 1, 2);
  grid->addWidget(pictureLabel, 1, 0);
  grid->addWidget(FPictureEdit, 1, 1);
  grid->addWidget(FBrowseButton, 1, 2);
  grid->addWidget(FTypeLabel, 2, 0);
  grid->addWidget(FPictureTypeComboBox, 2, 1, 1, 2);
  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FGroup);
  layout->addLayout(buttons.Row);
  resize(460, 190);
  // Correcting the text can turn it into a description that is already taken, and DescriptionExit
  // then disables OK; that is why the button's state is tested again before accepting.
  connect(FOKButton, &QPushButton::clicked, this, [this] {
    // The description is corrected as on leaving its field before it is handed out.
    DescriptionExit();
    if (FOKButton->isEnabled())
      accept();
  });
  connect(FBrowseButton, &QPushButton::clicked, this, &TAPICEditForm::Browse);
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, &TAPICEditForm::FieldsChanged);
  connect(FDescriptionEdit, &QLineEdit::editingFinished, this, &TAPICEditForm::DescriptionExit);
  connect(FPictureEdit, &QLineEdit::textChanged, this, &TAPICEditForm::FieldsChanged);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
  FInitialised = true;
}

TAPICEditForm *TAPICEditForm::ModifyPicture(QWidget *AOwner, bool AModifying, const QString &ADescriptions,
                                            quint8 APictureType, const QString &AFilename, const QString &ADescription,
                                            bool AM4AMode, TDone AOnOK)
{
  auto *form = new TAPICEditForm(AOwner);
  // The constructor leaves the flag set, so it is cleared here: the setText calls below emit
  // textChanged, and FieldsChanged would otherwise judge half-filled fields.
  form->FInitialised = false;
  // Empty lines are dropped, so the list holds no empty entry and an empty description never
  // counts as taken.
  form->FDescriptions = ADescriptions.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  form->FFilename = TTavrinSession::GetInstance()->TagEditorActiveFile();
  form->FModifying = AModifying;
  form->FDescriptionEdit->setText(ADescription);
  form->FPictureEdit->setText(AFilename);
  form->FM4AMode = AM4AMode;
  // A type number with no entry in the list leaves the box at the row it already has.
  if (APictureType < form->FPictureTypeComboBox->count())
    form->FPictureTypeComboBox->setCurrentIndex(APictureType);
  for (QWidget *w : {static_cast<QWidget *>(form->FDescriptionEdit), static_cast<QWidget *>(form->FDescriptionLabel),
                     static_cast<QWidget *>(form->FTypeLabel), static_cast<QWidget *>(form->FPictureTypeComboBox)})
    w->setEnabled(!AM4AMode);
  form->FOrgDescription = ADescription;
  form->FInitialised = true;
  form->FieldsChanged();
  OpenEditDialog(form, AOwner, [form, onOK = std::move(AOnOK)] {
    // An empty std::function would throw when called. An index of -1 (no entry chosen) is raised
    // to 0, since as quint8 it would become 255.
    if (onOK)
      onOK(quint8(qMax(0, form->FPictureTypeComboBox->currentIndex())), form->FPictureEdit->text(),
           form->FDescriptionEdit->text());
  });
  return form;
}

void TAPICEditForm::FieldsChanged()
{
  if (!FInitialised)
    return;
  const bool exists = !FPictureEdit->text().isEmpty() && QFileInfo(FPictureEdit->text()).isFile();
  if (FM4AMode) {
    FOKButton->setEnabled(exists);
    return;
  }
  const QString description = FDescriptionEdit->text();
  // The list may hold the picture's own text, so that is compared first: changing "Cover" to
  // "cover" passes when modifying, while a new picture called "cover" is refused if "Cover" is
  // listed.
  const bool acceptable = (FModifying && description.compare(FOrgDescription, Qt::CaseInsensitive) == 0) ||
                          !FDescriptions.contains(description, Qt::CaseInsensitive);
  FOKButton->setEnabled(acceptable && exists);
}

void TAPICEditForm::DescriptionExit()
{
  const QString corrected =
      TZ9GlobalNames::DoCapitalize(Glo()->Reg()->PREFS_UseCapitalizer(), FDescriptionEdit->text(), false);
  if (corrected != FDescriptionEdit->text())
    FDescriptionEdit->setText(corrected);
  FieldsChanged();
}

void TAPICEditForm::Browse()
{
  if (!FOpenPictureDialog) {
    FOpenPictureDialog = new QFileDialog(this, QStringLiteral("Open Picture"));
    FOpenPictureDialog->setObjectName(QStringLiteral("OpenPictureDialog"));
    FOpenPictureDialog->setFileMode(QFileDialog::ExistingFile);
    FOpenPictureDialog->setNameFilters({QStringLiteral("Pictures (*.jpg *.jpeg *.jpe *.png *.gif *.bmp)"),
                                        QStringLiteral("All files (*)")});
    // open() below returns at once, so the choice arrives here. FieldsChanged is called outright
    // because setText emits nothing when the same path is picked again, and the file may have
    // appeared on disk since.
    connect(FOpenPictureDialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) {
      FPictureEdit->setText(AFile);
      FieldsChanged();
    });
  }
  if (!FFilename.isEmpty())
    FOpenPictureDialog->setDirectory(paths::FolderOf(FFilename));
  FOpenPictureDialog->open();
}

} // namespace tavrin
