/*
 * Lists the artists, publishers or countries of the music database and lets the user rename or
 * delete them. Each change goes to the database first and to the list model only after it
 * succeeded, so there is nothing left to save when the dialog closes. One class serves all three
 * kinds: the type chosen at opening selects the texts and is passed along with each database call.
 * LoadList fills the model, and UpdateButtons derives the button states from it.
 */
#include "musicinfo/editors/ArtistManagementForm.h"

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "foundation/Journal.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Each row carries its database id and in-use flag under these roles, so the handlers need no
// second list kept in step with the model.
constexpr int kEntryIDRole = Qt::UserRole + 1;
constexpr int kInUseRole = Qt::UserRole + 2;

// A number with its fallback goes through MIBText, so the language file can replace that text. The
// input caption and prompt have no number and are shown as they stand.
struct TModeTexts
{
  int Caption;
  const char *CaptionFallback;
  int Header;
  const char *HeaderFallback;
  const char *InputCaption;
  const char *InputPrompt;
  int DeleteAll;
  const char *DeleteAllFallback;
};

// The static tables are built once and live on, so returning a reference is fine. A type that is
// neither publisher nor country gets the artists' texts.
const TModeTexts &TextsOf(TDataManagementTypes AType)
{
  static const TModeTexts artists{201, "Manage Artists", 202, "Edit artists not in your library",
                                  "Enter new artist name", "Artist:", 461,
                                  "Delete every artist that is not in your library?"};
  static const TModeTexts publishers{203, "Manage Publishers", 204, "Edit publishers not in your library",
                                     "Enter new publisher name", "Publisher:", 468,
                                     "Delete every publisher that is not in your library?"};
  static const TModeTexts countries{205, "Manage Countries", 206, "Edit the countries of artists and publishers",
                                    "Enter new country name", "Country:", 469,
                                    "Delete every country that no artist or publisher has?"};
  return AType == TDataManagementTypes::dmtPublisher ? publishers
         : AType == TDataManagementTypes::dmtCountry ? countries
                                                     : artists;
}

} // namespace

// Builds the widgets only; the list stays empty until LoadList is called, as Open does.
TArtistManagementForm::TArtistManagementForm(QWidget *AOwner, TMIBDataOperations &AData, TDataManagementTypes AType)
    : TUIBaseForm(AOwner, QStringLiteral("ArtistManagementForm")), FData(AData), FType(AType)
{
  const TModeTexts &texts = TextsOf(AType);
  setWindowTitle(MIBText(texts.Caption, texts.CaptionFallback));
  ToolNameLabel()->setText(windowTitle());
  HeaderInfoLabel()->setText(MIBText(texts.Header, texts.HeaderFallback));
  setSizeGripEnabled(true);
  FModel = new QStandardItemModel(this);
  FList = new QListView(EmbedPanel());
  FList->setObjectName(QStringLiteral("ListView"));
  FList->setAccessibleName(windowTitle());
  // Double-click must not open the in-place editor, which would change the row without the
  // database. It leads to AskRename instead.
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setUniformItemSizes(true);
  FList->setModel(FModel);
  const std::vector<QPushButton *> buttons =
      MIBListWithButtons(EmbedPanel(), FList,
                         {{"RenameButton", QStringLiteral("&Rename")},
                          {"DeleteButton", QStringLiteral("&Delete")},
                          {"DeleteUnavailableButton", QStringLiteral("Delete &Unavailable")}});
  // These indexes follow the order of the list passed just above.
  FRename = buttons[0];
  FDelete = buttons[1];
  FDeleteUnavailable = buttons[2];
  // Deleting all unused entries at once is offered for artists only.
  FDeleteUnavailable->setVisible(AType == TDataManagementTypes::dmtArtist);
  auto *exit = new QPushButton(QStringLiteral("E&xit"), this);
  exit->setObjectName(QStringLiteral("ExitButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(exit);
  // Exit can simply accept, because every change has already been stored.
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  connect(FRename, &QPushButton::clicked, this, &TArtistManagementForm::AskRename);
  connect(FDelete, &QPushButton::clicked, this, &TArtistManagementForm::DeleteFocused);
  connect(FDeleteUnavailable, &QPushButton::clicked, this, &TArtistManagementForm::DeleteUnavailable);
  // setModel gives the view a new selection model, so this connection has to come after it.
  // LoadList clears and refills the same model, which keeps the connection alive.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TArtistManagementForm::UpdateButtons);
  connect(FList, &QListView::doubleClicked, this, &TArtistManagementForm::AskRename);
  AfterConstruction();
  resize(size().expandedTo(QSize(480, 420)));
}

// The exception is caught here so that the wait cursor is always taken off again. A failed read is
// only logged, without a message, and leaves the list with the rows added so far, possibly none.
void TArtistManagementForm::LoadList()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FModel->clear();
  try {
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    for (const TMIBManagedEntry &entry : FData.ManagedEntries(FType)) {
      auto *item = new QStandardItem(entry.Name);
      item->setData(entry.ID, kEntryIDRole);
      item->setData(entry.InUse, kInUseRole);
      // Entries in use are greyed as a sign that they can't be deleted; they can still be selected
      // and renamed.
      if (entry.InUse)
        item->setForeground(grey);
      FModel->appendRow(item);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistManagementForm: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  QApplication::restoreOverrideCursor();
  UpdateButtons();
}

// Reads the rows back from the model, so renames and deletions made since loading are included.
std::vector<TMIBManagedEntry> TArtistManagementForm::Entries() const
{
  std::vector<TMIBManagedEntry> entries;
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const QStandardItem *item = FModel->item(r);
    entries.push_back({item->data(kEntryIDRole).toInt(), item->text(), item->data(kInUseRole).toBool()});
  }
  return entries;
}

void TArtistManagementForm::UpdateButtons()
{
  const QModelIndex current = FList->currentIndex();
  FRename->setEnabled(current.isValid());
  // An entry in use can't be deleted, though renaming it is allowed.
  FDelete->setEnabled(current.isValid() && !current.data(kInUseRole).toBool());
  FDeleteUnavailable->setEnabled(FModel->rowCount() > 0);
}

// Only opens the input dialog and returns; RenameFocused does the work once a text was confirmed.
// It is reached by the button and by double-click, hence the check for a current row.
void TArtistManagementForm::AskRename()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return;
  const TModeTexts &texts = TextsOf(FType);
  auto *input = new QInputDialog(this);
  input->setObjectName(QStringLiteral("RenameInput"));
  input->setAttribute(Qt::WA_DeleteOnClose);
  input->setWindowTitle(QLatin1String(texts.InputCaption));
  input->setLabelText(QLatin1String(texts.InputPrompt));
  input->setTextValue(current.data().toString());
  connect(input, &QInputDialog::textValueSelected, this, [this](const QString &AText) { RenameFocused(AText); });
  input->open();
}

// The name is trimmed first, so "  Spain " is stored as "Spain", and a name of blanks alone
// changes nothing. If the database call throws, the row keeps its old text and the user sees the
// error.
void TArtistManagementForm::RenameFocused(const QString &ANewName)
{
  const QModelIndex current = FList->currentIndex();
  const QString name = ANewName.trimmed();
  if (!current.isValid() || name.isEmpty())
    return;
  const int id = current.data(kEntryIDRole).toInt();
  try {
    // The call returns the id that now holds the name. Renaming entry 7 normally gives 7 back and
    // the row gets its new text; if 12 comes back, entry 7 was merged into 12, and its row has to
    // go.
    const int into = FData.RenameManagedEntry(FType, id, name);
    if (into != id)
      FModel->removeRow(current.row());  // merged into the artist of that name
    else
      FModel->itemFromIndex(current)->setText(name);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistManagementForm: %1").arg(QString::fromUtf8(e.what())), elError);
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
  }
  UpdateButtons();
}

void TArtistManagementForm::DeleteFocused()
{
  const QModelIndex current = FList->currentIndex();
  // Checks the in-use flag again, so a direct call is refused just as the disabled button would
  // refuse it.
  if (!current.isValid() || current.data(kInUseRole).toBool())
    return;
  const int id = current.data(kEntryIDRole).toInt();
  try {
    // Relations are looked up only for artists, and the question appears only if there are some.
    // Any answer but Yes leaves both database and list untouched.
    if (FType == TDataManagementTypes::dmtArtist && FData.ArtistHasRelations(id) &&
        MessageDlg(MIBText(460, "This artist has related artists. Delete the artist and its relations?"),
                   mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
    FData.DeleteManagedEntry(FType, id);
    // Reached only when the database call did not throw, so a failed deletion keeps its row.
    FModel->removeRow(current.row());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistManagementForm: %1").arg(QString::fromUtf8(e.what())), elError);
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
  }
  // Removing the current row signals the change while that row still counts. After the last row
  // has gone, only this call sees a count of 0 and disables the button for deleting all.
  UpdateButtons();
}

// Asks first, then leaves the choice of entries to the database instead of going by the rows
// shown. The list is reloaded on success and on failure alike, so it shows what the database
// really holds afterwards.
void TArtistManagementForm::DeleteUnavailable()
{
  const TModeTexts &texts = TextsOf(FType);
  if (MessageDlg(MIBText(texts.DeleteAll, texts.DeleteAllFallback), mtConfirmation,
                 QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    FData.DeleteUnusedEntries(FType);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistManagementForm: %1").arg(QString::fromUtf8(e.what())), elError);
    // Override cursors stack up, so this one is taken off before the message appears; otherwise
    // the user would answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    LoadList();
    return;
  }
  QApplication::restoreOverrideCursor();
  LoadList();
}

// The list is filled before the dialog is shown. ADone runs however the dialog was closed, because
// changes may have been stored even if it was not closed with Exit. AData is kept by reference and
// must outlive the form.
TArtistManagementForm *TArtistManagementForm::Open(QWidget *AOwner, TMIBDataOperations &AData,
                                                   TDataManagementTypes AType, std::function<void()> ADone)
{
  auto *form = new TArtistManagementForm(AOwner, AData, AType);
  form->LoadList();
  OpenModal(form, AOwner, [ADone = std::move(ADone)](bool) {
    if (ADone)
      ADone();
  });
  form->List()->setFocus();
  return form;
}

TArtistManagementForm *TArtistManagementForm::EditArtists(QWidget *AOwner, TMIBDataOperations &AData,
                                                          std::function<void()> ADone)
{
  return Open(AOwner, AData, TDataManagementTypes::dmtArtist, std::move(ADone));
}

TArtistManagementForm *TArtistManagementForm::EditCountries(QWidget *AOwner, TMIBDataOperations &AData,
                                                            std::function<void()> ADone)
{
  return Open(AOwner, AData, TDataManagementTypes::dmtCountry, std::move(ADone));
}

TArtistManagementForm *TArtistManagementForm::EditPublishers(QWidget *AOwner, TMIBDataOperations &AData,
                                                             std::function<void()> ADone)
{
  return Open(AOwner, AData, TDataManagementTypes::dmtPublisher, std::move(ADone));
}

} // namespace tavrin
