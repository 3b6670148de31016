/*
 * Builds and runs the dialog that edits one publisher. EditLabel is the way in: it gets the
 * publisher's id, fills the form and opens it with a callback that calls Store on OK. The logo
 * takes a separate route: a chosen or dropped file and a pasted or dropped image all end in
 * StoreLogoFile, which writes at once and redraws from the store. Logo calls go by the publisher's
 * name, the others by its id. The form keeps a reference to the data object, so that object must
 * outlive the window.
 */
#include "musicinfo/editors/LabelHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>

namespace tavrin {

namespace {

// Text, enabled state and click all follow the action, so disabling FPaste also greys its button.
// The action must already have its object name, because the button's name is built from it:
// RemovePictureAction gives RemovePictureActionButton.
QToolButton *ActionButton(QWidget *AParent, QAction *AAction)
{
  auto *button = new QToolButton(AParent);
  button->setObjectName(AAction->objectName() + QStringLiteral("Button"));
  button->setDefaultAction(AAction);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

} // namespace

TLabelHTMLEditForm::TLabelHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData, const QString &APublisher)
    : TAbstractHTMLEditForm(AOwner, QStringLiteral("LabelHTMLEditForm"), &AData), FData(AData), FPublisher(APublisher)
{
  setWindowTitle(QStringLiteral("Edit Publisher"));
  ToolNameLabel()->setText(QStringLiteral("Edit Publisher"));
  HeaderInfoLabel()->setText(QStringLiteral("Edit the publisher's properties"));

  auto *top = new QWidget(EmbedPanel());
  auto *grid = new QGridLayout(top);
  grid->setContentsMargins(0, 0, 0, 0);
  FURL = new QLineEdit(QStringLiteral("http://"), top);
  FURL->setObjectName(QStringLiteral("URLEdit"));
  auto *urlLabel = new QLabel(QStringLiteral("&Web Page:"), top);
  urlLabel->setBuddy(FURL);
  auto *visit = new QAction(QStringLiteral("Visit webpage"), this);
  visit->setObjectName(QStringLiteral("actLaunchLink"));
  connect(visit, &QAction::triggered, this, [this] {
    // Only a web address goes to the desktop's browser.
    const QUrl url(FURL->text().trimmed(), QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
      QDesktopServices::openUrl(url);
  });
  FCountry = new QComboBox(top);
  FCountry->setObjectName(QStringLiteral("CountryComboBox"));
  FCountry->setEditable(true);
  // Pressing Enter does not add the typed text to the list; Store reads the edit text, so a
  // country that is not listed is still saved.
  FCountry->setInsertPolicy(QComboBox::NoInsert);
  auto *countryLabel = new QLabel(QStringLiteral("&Country:"), top);
  countryLabel->setBuddy(FCountry);
  grid->addWidget(urlLabel, 0, 0);
  grid->addWidget(FURL, 0, 1);
  grid->addWidget(ActionButton(top, visit), 0, 2);
  grid->addWidget(countryLabel, 1, 0);
  grid->addWidget(FCountry, 1, 1, 1, 2);

  auto *imagePanel = new QWidget(top);
  imagePanel->setObjectName(QStringLiteral("ImagePanel"));
  auto *imageColumn = new QVBoxLayout(imagePanel);
  imageColumn->setContentsMargins(0, 0, 0, 0);
  FImage = new QLabel(imagePanel);
  FImage->setObjectName(QStringLiteral("PublisherImage"));
  FImage->setAccessibleName(QStringLiteral("Logo"));
  FImage->setFixedSize(130, 130);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setFrameShape(QFrame::StyledPanel);
  imageColumn->addWidget(FImage);
  auto *add = new QAction(QStringLiteral("Add/Update"), this);
  add->setObjectName(QStringLiteral("AddUpdateLogoAction"));
  connect(add, &QAction::triggered, this, [this] { ChooseLogo(); });
  FPaste = new QAction(QStringLiteral("Paste"), this);
  FPaste->setObjectName(QStringLiteral("PasteFromClipboardAction"));
  connect(FPaste, &QAction::triggered, this, [this] {
    const QImage image = QApplication::clipboard()->image();
    if (!image.isNull())
      StoreLogoImage(image);
  });
  auto *remove = new QAction(QStringLiteral("Remove"), this);
  remove->setObjectName(QStringLiteral("RemovePictureAction"));
  connect(remove, &QAction::triggered, this, [this] {
    FData.DeletePublisherPicture(FPublisher);
    LoadLogo();
  });
  auto *buttons = new QHBoxLayout;
  for (QAction *a : {add, FPaste, remove})
    buttons->addWidget(ActionButton(imagePanel, a));
  imageColumn->addLayout(buttons);
  grid->addWidget(imagePanel, 0, 3, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), top), 2, 0, 1, 3, Qt::AlignBottom);
  grid->setColumnStretch(1, 1);
  // Index 0 puts these fields above what the base class laid out. The cast relies on the panel
  // having a box layout, as a plain QLayout has no insertWidget.
  static_cast<QBoxLayout *>(EmbedPanel()->layout())->insertWidget(0, top);

  // Pictures dropped on the logo.
  imagePanel->setAcceptDrops(true);
  imagePanel->installEventFilter(this);
  FImage->installEventFilter(this);
  // "Paste" follows what the clipboard holds while the dialog is open.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdatePaste(); });
  // The signal reports only later changes, so the starting state is set here.
  UpdatePaste();
}

void TLabelHTMLEditForm::UpdatePaste()
{
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  FPaste->setEnabled(mime && mime->hasImage());
}

bool TLabelHTMLEditForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove) {
    auto *drag = static_cast<QDropEvent *>(AEvent);
    const QMimeData *mime = drag->mimeData();
    if (mime->hasImage() || (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile()))
      drag->acceptProposedAction();
    return true;
  }
  if (AEvent->type() == QEvent::Drop) {
    auto *drop = static_cast<QDropEvent *>(AEvent);
    const QMimeData *mime = drop->mimeData();
    // A local file wins over image data when a drop carries both, so the file itself is handed on
    // without the detour through a PNG. Of several files only the first is used.
    if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
      StoreLogoFile(mime->urls().first().toLocalFile());
    else if (mime->hasImage())
      StoreLogoImage(qvariant_cast<QImage>(mime->imageData()));
    drop->acceptProposedAction();
    return true;
  }
  return TAbstractHTMLEditForm::eventFilter(AWatched, AEvent);
}

void TLabelHTMLEditForm::LoadLogo()
{
  QImage logo;
  // Missing or undecodable bytes leave the image null, and the empty pixmap then clears the
  // previous logo from the label.
  logo.loadFromData(FData.PublisherPictureBytes(FPublisher), "JPEG");
  FImage->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
}

void TLabelHTMLEditForm::StoreLogoFile(const QString &AFilename)
{
  if (FData.UpdatePublisherPicture(FPublisher, AFilename) == TAlbumPictureStore::TooLarge) {
    const QString text = TTavrinTranslationEngine::GetInstance().MiscString(242);
    MessageDlg(text.isEmpty() ? QStringLiteral("The picture you are trying to add is too large.") : text, mtWarning,
               QMessageBox::Ok);
  }
  LoadLogo();
}

void TLabelHTMLEditForm::StoreLogoImage(const QImage &AImage)
{
  if (AImage.isNull())
    return;
  // Created exclusively in the private temporary folder, and gone once stored.
  QTemporaryFile file(QDir(Glo()->GetTempPath()).filePath(QStringLiteral("mib_logo_XXXXXX.png")));
  // The flush matters: the picture is read again by file name while this object is still open, and
  // buffered bytes would be missing from it. The file is deleted when the function returns, so
  // storing has to be finished by then.
  if (!file.open() || !AImage.save(&file, "PNG") || !file.flush())
    return;
  StoreLogoFile(file.fileName());
}

void TLabelHTMLEditForm::ChooseLogo()
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Add/Update"), QString(),
                                 QStringLiteral("All Picture Files (*.jpg *.jpe *.jpeg *.png *.gif *.bmp)"));
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // The signal comes only when a file is accepted, so cancelling changes nothing. The dialog
  // deletes itself on closing.
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { StoreLogoFile(AFile); });
  dialog->open();
}

void TLabelHTMLEditForm::Store()
{
  FData.UpdateLabelProfile(FLabelID, Document(), FURL->text(), FCountry->currentText().trimmed());
}

TLabelHTMLEditForm *TLabelHTMLEditForm::EditLabel(QWidget *AOwner, TMIBDataOperations &AData, const QString &ALabel,
                                                  std::function<void(bool)> ADone)
{
  const int id = AData.GetLabelID(ALabel);
  auto *form = new TLabelHTMLEditForm(AOwner, AData, ALabel);
  form->FLabelID = id;
  // The list is one string with CRLF between names; "A\r\n\r\nB\r\n" splits into A, an empty
  // string, B and an empty string, and the empty ones are dropped.
  QStringList countries = AData.GetDBList(TSelectListType::sltCountries).split(QStringLiteral("\r\n"));
  countries.removeAll(QString());
  form->FCountry->addItems(countries);
  // Must follow addItems: filling an empty combo box selects its first item, and OK would then
  // store that country for a publisher that has none.
  form->FCountry->setEditText(AData.GetCountryForLabel(id));
  form->FURL->setText(AData.GetURLForLabel(id));
  form->LoadLogo();
  form->LoadDocument(AData.GetProfileForLabel(id));
  form->AfterConstruction();
  // Store comes before ADone, so a listener that reloads the publisher sees the new values.
  // OpenModal does not wait, so the code below runs while the window is open.
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AOK) {
    if (AOK)
      form->Store();
    if (ADone)
      ADone(AOK);
  });
  form->FURL->setFocus();
  return form;
}

} // namespace tavrin
