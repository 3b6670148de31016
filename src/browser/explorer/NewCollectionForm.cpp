/*
 * Builds two window-modal dialogs, one that creates a collection or a volume and one that edits a
 * collection's name and picture, from shared helpers for their common rows and buttons. Opening a
 * dialog returns at once, and the outcome arrives through QDialog::finished. The handler does the
 * database work after OK, which announces a successful change to the browser event manager, and
 * then calls the caller's callback. The dialogs delete themselves after closing, so a returned
 * pointer must not be used beyond that.
 */
#include "browser/explorer/NewCollectionForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin {

namespace collectiondialogs {

// Captions exist for pictures 0 to 11. Any other number, such as 12 or -1, gets the general
// caption, so the table can be shorter than the picture list.
QString IconCaption(int AIndex)
{
  static const char *const captions[] = {"Collection", "Hard Disc", "Compact Disc", "Removable Media", "Audio CD",
                                         "Cassette",   "DAT",       "MiniDisc",     "Vinyl",           "DVD",
                                         "Server",     "Network Drive"};
  return AIndex >= 0 && AIndex < int(std::size(captions)) ? QString::fromLatin1(captions[AIndex])
                                                           : QStringLiteral("Custom Item");
}

// Each entry carries its picture number as item data, and callers read the choice with
// currentData() rather than from the caption.
void FillCollectionIcons(QComboBox &ABox, int AIcon)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  // The twenty pictures a collection or a volume can have; without the picture module (no window yet) the
  // entries still stand for them.
  const int icons = 20;
  for (int i = 0; i < icons; ++i)
    ABox.addItem(r && i < r->VolumeCategoryPngImageList.Count() ? QIcon(QPixmap::fromImage(r->VolumeCategoryPngImageList.At(i)))
                                                                  : QIcon(),
                 IconCaption(i), i);
  // findData gives -1 for a number that is not in the list; the first entry is then selected
  // instead of none.
  ABox.setCurrentIndex(std::max(0, ABox.findData(AIcon)));
}

QComboBox *AddNameAndIconRows(QDialog &ADialog, QVBoxLayout &ALayout, QWidget &AName, int AIcon)
{
  auto *form = new QFormLayout;
  auto *icon = new QComboBox(&ADialog);
  icon->setObjectName(QStringLiteral("IconComboBox"));
  FillCollectionIcons(*icon, AIcon);
  auto *nameLabel = new QLabel(QStringLiteral("&Name:"), &ADialog);
  nameLabel->setObjectName(QStringLiteral("NameLabel"));
  nameLabel->setBuddy(&AName);
  auto *iconLabel = new QLabel(QStringLiteral("&Icon:"), &ADialog);
  iconLabel->setObjectName(QStringLiteral("IconLabel"));
  iconLabel->setBuddy(icon);
  form->addRow(nameLabel, &AName);
  form->addRow(iconLabel, icon);
  ALayout.addLayout(form);
  return icon;
}

// Connects both buttons to the dialog and returns OK, so that the caller can disable it while the
// name is not acceptable.
QPushButton *AddOKCancel(QDialog &ADialog, QVBoxLayout &ALayout)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ADialog);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &ADialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &ADialog, &QDialog::reject);
  ALayout.addWidget(buttons);
  return ok;
}

// Adds only the title to the layout. The returned editor still has to be placed, which
// AddNameAndIconRows does. The header text is looked up under the dialog's object name, so that
// name must be set before this call.
QLineEdit *AddPropertiesHeaderAndName(QDialog &ADialog, QVBoxLayout &ALayout, const QString &AName)
{
  QString header = TTavrinTranslationEngine::GetInstance().GetStringByControlname(
      ADialog.objectName(), QStringLiteral("HeaderLabel"), QStringLiteral("Caption"));
  if (header.isEmpty())
    header = QStringLiteral("Properties of \"%s\"");
  auto *title = new QLabel(FillTemplate(header, {AName}), &ADialog);
  title->setObjectName(QStringLiteral("TitleLabel"));
  ALayout.addWidget(title);
  auto *name = new QLineEdit(AName, &ADialog);
  name->setObjectName(QStringLiteral("NameEdit"));
  return name;
}

// The action belongs to AOwner, not to the bar, and lives as long as that owner unless it is
// deleted earlier. A caption such as "&New" gives the shortcut Alt+N; a caption without a marked
// letter gives none.
QAction *AddToolAction(QToolBar &ABar, QObject &AOwner, const char *AName, const QString &ACaption, const QString &AHint)
{
  auto *action = new QAction(ACaption, &AOwner);
  action->setObjectName(QLatin1String(AName));
  action->setToolTip(AHint);
  action->setStatusTip(AHint);
  // A tool button takes no mnemonic of its own: the caption's letter works with Alt as a shortcut.
  if (const QKeySequence key = QKeySequence::mnemonic(ACaption); !key.isEmpty())
    action->setShortcut(key);
  ABar.addAction(action);
  return action;
}

} // namespace collectiondialogs

using namespace collectiondialogs;

// AVolumeOfLibrary selects the mode: zero or above makes a volume in that library, a negative
// value makes a collection. The existing names fill the drop-down list and also serve as the names
// that may not be used again.
TNewCollectionForm::TNewCollectionForm(TTavrinDataModule &AData, QWidget *AOwner, int AVolumeOfLibrary)
    : QDialog(AOwner), FData(AData), FLibraryID(AVolumeOfLibrary)
{
  const bool volume = FLibraryID >= 0;
  setObjectName(volume ? QStringLiteral("NewVolumeDialogForm") : QStringLiteral("NewCollectionToolBaseForm"));
  setWindowTitle(volume ? QStringLiteral("New Volume") : QStringLiteral("New Collection"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(volume ? QStringLiteral("Enter a name for the new Volume")
                                   : QStringLiteral("Enter a name for the new Collection"),
                            this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);
  FName = new QComboBox(this);
  FName->setObjectName(QStringLiteral("NameComboBox"));
  FName->setEditable(true);
  // Pressing Enter in the field must not add the typed text to the list.
  FName->setInsertPolicy(QComboBox::NoInsert);
  if (volume) {
    FData.GetAllVolumesInLibrary(FLibraryID, FNames, true);
    FName->lineEdit()->setMaxLength(48);
  } else {
    FData.GetAllLibraries(FNames);
  }
  FName->addItems(FNames);
  // Adding items to an empty combo box selects the first one. Clearing the selection and the text
  // makes the dialog start with an empty name.
  FName->setCurrentIndex(-1);
  FName->setEditText(QString());
  // A new volume starts at the picture chosen last (none yet: the hard disc).
  const int lastIcon = Glo()->Reg()->DBE_LastIcon();
  FIcon = AddNameAndIconRows(*this, *layout, *FName, volume ? (lastIcon > 0 ? lastIcon : 1) : 0);
  FOK = AddOKCancel(*this, *layout);
  // Connected only now because NameChanged uses FOK, which did not exist while the list was being
  // filled. The direct call that follows sets the initial state: the name is empty, so OK starts
  // disabled.
  connect(FName, &QComboBox::editTextChanged, this, &TNewCollectionForm::NameChanged);
  NameChanged();
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Compares without regard to case or surrounding blanks: with "Rock" in the list, " rock " keeps
// OK disabled. The list was read when the dialog was built, so it does not show names added since.
void TNewCollectionForm::NameChanged()
{
  const QString name = FName->currentText().trimmed();
  const bool taken = std::any_of(FNames.begin(), FNames.end(),
                                 [&name](const QString &AName) { return AName.compare(name, Qt::CaseInsensitive) == 0; });
  FOK->setEnabled(!name.isEmpty() && !taken);
}

// Returns the new id, or -1 when the name is taken. The query repeats the check against the
// database because the dialog's list may be out of date by the time OK is pressed.
int TNewCollectionForm::CreateLibrary()
{
  const QString name = FName->currentText().trimmed();
  TAdoConnection &con = FData.DBEConnection();
  if (!con.Query(QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ? AND LibraryType = 0"), {name})
           ->Eof())
    return -1;
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, 0, ?)"),
              {name, FIcon->currentData().toInt()});
  // The insert returns no id here, so the new row is found again by its name. The notification
  // follows the insert, so listeners that read the database find the collection there.
  const int id = FData.GetLibraryID(name);
  BrowserEventManager().CastNotification(dvgNewLibrary, id);
  return id;
}

// The data module reports failure through the error argument. In that case no id is looked up and
// no notification is sent.
int TNewCollectionForm::CreateVolume()
{
  bool error = false;
  const QString name = FName->currentText().trimmed();
  const int icon = FIcon->currentData().toInt();
  FData.CreateNewVolume(FLibraryID, name, icon, error);
  if (error)
    return -1;
  const int id = FData.GetVolumeID(FLibraryID, name);
  BrowserEventManager().CastNotification(dvgNewVolume, id);
  return id;
}

// QDialog's accept and reject both end here, which makes this the one place that sees either
// outcome. The picture is stored before QDialog::done emits finished, and so before the volume is
// created.
void TNewCollectionForm::done(int AResult)
{
  // The picture is kept for the next volume, also after Cancel.
  if (FLibraryID >= 0)
    Glo()->Reg()->SetDBE_LastIcon(FIcon->currentData().toInt());
  QDialog::done(AResult);
}

// Shows the form without blocking. ADone receives the new id, or -1 after Cancel or a failed
// creation.
TNewCollectionForm *TNewCollectionForm::Open(TNewCollectionForm *AForm, QWidget *AOwner, std::function<void(int)> ADone)
{
  AForm->setAttribute(Qt::WA_DeleteOnClose);
  AForm->setWindowModality(Qt::WindowModal);
  // WA_DeleteOnClose only schedules the deletion, so the form and its fields can still be read
  // while this handler runs.
  connect(AForm, &QDialog::finished, AForm, [form = AForm, AOwner, ADone = std::move(ADone)](int AResult) {
    int id = -1;
    if (AResult == QDialog::Accepted) {
      const bool volume = form->FLibraryID >= 0;
      id = volume ? form->CreateVolume() : form->CreateLibrary();
      if (id < 0) {
        // A collection of that name was made meanwhile; a volume the data module refused.
        auto *box = new QMessageBox(volume ? QMessageBox::Warning : QMessageBox::Information, form->windowTitle(),
                                    volume ? QStringLiteral("Your volume could not be properly created")
                                           : TTavrinTranslationEngine::GetInstance().MiscString(260),
                                    QMessageBox::Ok, AOwner);
        // The box is owned by AOwner because the form is about to be deleted. It opens without
        // blocking, so ADone is called while the message is still on screen.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
      }
    }
    if (ADone)
      ADone(id);
  });
  AForm->open();
  return AForm;
}

TNewCollectionForm *TNewCollectionForm::CreateNewVolume(TTavrinDataModule &AData, int ALibraryID, QWidget *AOwner,
                                                        std::function<void(int)> ADone)
{
  // The library id doubles as the mode switch, so it must not be negative; otherwise the form
  // would create a collection.
  return Open(new TNewCollectionForm(AData, AOwner, ALibraryID), AOwner, std::move(ADone));
}

TNewCollectionForm *TNewCollectionForm::CreateNewLibrary(TTavrinDataModule &AData, QWidget *AOwner,
                                                         std::function<void(int)> ADone)
{
  return Open(new TNewCollectionForm(AData, AOwner), AOwner, std::move(ADone));
}

// The old name and picture are kept so that Save can tell what was changed. OK is enabled at first
// and is switched off only while the trimmed name is empty.
TLibraryPropertiesForm::TLibraryPropertiesForm(TTavrinDataModule &AData, int ALibraryID, QWidget *AOwner)
    : QDialog(AOwner), FData(AData), FID(ALibraryID)
{
  setObjectName(QStringLiteral("LibraryDialogBaseForm"));
  setWindowTitle(QStringLiteral("Collection Properties"));
  FOldName = FData.GetLibraryName(FID);
  FOldIcon = FData.GetLibraryIcon(FID);
  TAdoConnection &con = FData.DBEConnection();
  const int volumes =
      con.Scalar(QStringLiteral("SELECT COUNT(tblVolumes.volume_id) FROM tblVolumes WHERE tblVolumes.library_id = ?"), {FID})
          .toInt();
  // Tracks refer to a volume and not to a library, so the count has to go through the library's
  // volumes.
  const int tracks = con.Scalar(QStringLiteral("SELECT COUNT(tblDetail.detail_id) FROM tblVolumes INNER JOIN tblDetail ON "
                                               "tblVolumes.volume_id = tblDetail.volume_id WHERE tblVolumes.library_id = ?"),
                                {FID})
                         .toInt();
  auto *layout = new QVBoxLayout(this);
  FName = AddPropertiesHeaderAndName(*this, *layout, FOldName);
  FIcon = AddNameAndIconRows(*this, *layout, *FName, FOldIcon);
  FCounts = new QLabel(QStringLiteral("Number of Volumes: %1\nNumber of Tracks: %2").arg(volumes).arg(tracks), this);
  FCounts->setObjectName(QStringLiteral("CountsLabel"));
  layout->addWidget(FCounts);
  FOK = AddOKCancel(*this, *layout);
  connect(FName, &QLineEdit::textChanged, this, [this] { FOK->setEnabled(!FName->text().trimmed().isEmpty()); });
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Writes only what differs and returns whether anything was written. The name comparison is
// case-sensitive, so changing "rock" to "Rock" counts as a rename.
bool TLibraryPropertiesForm::Save()
{
  const QString name = FName->text().trimmed();
  const int icon = FIcon->currentData().toInt();
  const bool renamed = !name.isEmpty() && name != FOldName;
  const bool iconChanged = icon != FOldIcon;
  if (renamed)
    FData.DBEConnection().Execute(QStringLiteral("UPDATE tblLibraries SET LibraryName = ? WHERE library_id = ?"), {name, FID});
  if (iconChanged)
    FData.UpdateLibraryIcon(FID, icon);
  if (!renamed && !iconChanged)
    return false;
  // This one event is sent for a new name, a new picture or both, so its listeners should refresh
  // the picture too.
  BrowserEventManager().CastNotification(dvgChangeLibraryName, FID);
  return true;
}

TLibraryPropertiesForm *TLibraryPropertiesForm::LibraryProperties(TTavrinDataModule &AData, int ALibraryID,
                                                                  QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TLibraryPropertiesForm(AData, ALibraryID, AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    // The short circuit keeps Save from running after Cancel. ADone gets false then, and also when
    // OK was pressed without any change.
    const bool changed = AResult == QDialog::Accepted && form->Save();
    if (ADone)
      ADone(changed);
  });
  form->open();
  return form;
}

} // namespace tavrin
