/*
 * Runs two dialogs: one edits a single album's fields and picture, the other lists an artist's
 * albums and gathers changes until it is accepted. The list keeps its items in a vector, and each
 * row carries its item's index there (the slot), so sorting or removing rows never changes which
 * item a row means. The item dialog hands a finished copy to a callback, which appends it as a new
 * row or puts it in its slot and marks that slot as changed. Accepting calls Post, which walks the
 * remaining rows, inserts or updates what is new or changed, and then deletes the collected ids.
 */
#include "musicinfo/editors/DiscographyForm.h"

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/Lists.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "ui/forms/MessageBoxes.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Side of the square, in pixels, that SetPictureFile stores and the picture label is sized for.
constexpr int kPictureSize = 128;
// Set on the first column's cell alone: the index of the row's item in FItems. Code holding an
// index of another column has to go through siblingAtColumn(0) first.
constexpr int kSlotRole = Qt::UserRole + 1;
// Set on each cell: the value the model sorts by in place of the shown text, so that years compare
// as numbers.
constexpr int kSortRole = Qt::UserRole + 2;

// Splits a list whose entries end in CR LF. Empty parts are dropped, so an empty list gives no
// entries and "A\r\n\r\nB" gives A and B, without a blank choice in the combo box.
QStringList Lines(const QString &AList)
{
  QStringList lines = AList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return lines;
}

QComboBox *EditableCombo(QWidget *AParent, const char *AName, const QStringList &AItems, const QString &AText)
{
  auto *combo = new QComboBox(AParent);
  combo->setObjectName(QLatin1String(AName));
  combo->setEditable(true);
  // Typed names stay in the edit field and are not added to the drop-down list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(AItems);
  // Has to follow addItems: filling an empty combo box selects its first entry and shows it, which
  // would put some existing album's name into a new item.
  combo->setEditText(AText);
  return combo;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// One item

TEditDiscographyItemForm::TEditDiscographyItemForm(QWidget *AOwner, const TDiscographyItem &AItem, bool AEditing,
                                                   const QStringList &AAlbums, const QStringList &ALabels)
    : TUIBaseForm(AOwner, QStringLiteral("EditDiscographyItemForm")), FItem(AItem),
      FPictureBytes(AItem.HasPicture ? AItem.Picture : QByteArray()), FPicturePath(AItem.PicturePath)
{
  // The three leading letters are a placeholder: replacing them gives "Edit Discography" or "Add
  // Discography".
  const QString caption = QStringLiteral("zzz Discography")
                              .replace(0, 3, AEditing ? QStringLiteral("Edit") : QStringLiteral("Add"));
  setWindowTitle(caption);
  ToolNameLabel()->setText(caption);
  HeaderInfoLabel()->setText(QStringLiteral("Enter the properties for the discography item"));
  auto *columns = new QHBoxLayout(EmbedPanel());
  auto *form = new QFormLayout;
  columns->addLayout(form, 1);
  FAlbum = EditableCombo(EmbedPanel(), "AlbumComboBox", AAlbums, AEditing ? AItem.Name : QString());
  FPublisher = EditableCombo(EmbedPanel(), "PublisherComboBox", ALabels, AEditing ? AItem.RecordLabel : QString());
  FYear = new QSpinBox(EmbedPanel());
  FYear->setObjectName(QStringLiteral("ReleaseYearSpinEdit"));
  FYear->setRange(0, 9999);
  // The special text is shown at the range's minimum, so year 0, meaning no year, looks blank
  // instead of showing a zero.
  FYear->setSpecialValueText(QStringLiteral(" "));
  // A stored negative year is raised to 0 and so also shows as blank; Item() then returns 0 for
  // it.
  FYear->setValue(AEditing ? std::max(AItem.Year, 0) : 0);
  FReleaseType = new QComboBox(EmbedPanel());
  FReleaseType->setObjectName(QStringLiteral("ReleaseTypeComboBox"));
  FReleaseType->addItems(TReleaseTypeFields(TTavrinTranslationEngine::GetInstance()).FieldList());
  // A stored type beyond the end of the list falls back to the first entry. With 5 entries, type 4
  // selects the last one and type 5 selects entry 0.
  FReleaseType->setCurrentIndex(AEditing && AItem.ReleaseType < FReleaseType->count() ? AItem.ReleaseType : 0);
  form->addRow(QStringLiteral("&Album"), FAlbum);
  form->addRow(QStringLiteral("&Publisher"), FPublisher);
  form->addRow(QStringLiteral("Release &Year"), FYear);
  form->addRow(QStringLiteral("Release &Type"), FReleaseType);

  auto *pictureColumn = new QVBoxLayout;
  columns->addLayout(pictureColumn);
  FPicture = new QLabel(EmbedPanel());
  FPicture->setObjectName(QStringLiteral("QWJPictureControl"));
  // Leaves one pixel on each side of the stored square for the frame.
  FPicture->setFixedSize(kPictureSize + 2, kPictureSize + 2);
  FPicture->setAlignment(Qt::AlignCenter);
  FPicture->setFrameShape(QFrame::StyledPanel);
  pictureColumn->addWidget(FPicture);
  auto *load = new QPushButton(QStringLiteral("Add/Update"), EmbedPanel());
  load->setObjectName(QStringLiteral("AddUpdatePictureButton"));
  auto *remove = new QPushButton(QStringLiteral("Remove"), EmbedPanel());
  remove->setObjectName(QStringLiteral("RemovePictureButton"));
  pictureColumn->addWidget(load);
  pictureColumn->addWidget(remove);
  pictureColumn->addStretch();
  connect(load, &QPushButton::clicked, this, &TEditDiscographyItemForm::ChoosePicture);
  connect(remove, &QPushButton::clicked, this, &TEditDiscographyItemForm::RemovePicture);
  // The user's auto-correction rules, when they are on, once a name is typed.
  for (QComboBox *combo : {FAlbum, FPublisher})
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [combo] {
      const QString corrected =
          TZ9GlobalNames::DoCapitalize(Glo()->Reg()->PREFS_UseCapitalizer(), combo->currentText(), false);
      // Setting the text does not emit editingFinished, so the handler does not start itself
      // again; the comparison leaves text that is already right untouched.
      if (corrected != combo->currentText())
        combo->setEditText(corrected);
    });
  // The fields and FPictureBytes are filled by now, so an existing picture appears as soon as the
  // window opens.
  ShowPicture();
  AddOKCancelButtons();
  AfterConstruction();
}

// Draws from FPictureBytes, the same bytes Item() returns. No bytes, or bytes that cannot be
// decoded, leave the image null and clear the label.
void TEditDiscographyItemForm::ShowPicture()
{
  QImage image;
  if (!FPictureBytes.isEmpty())
    image.loadFromData(FPictureBytes);
  FPicture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// The new picture is prepared in local variables, and the members change after the JPEG was
// written. A file that cannot be read or encoded therefore leaves the former picture, its path and
// the changed flag as they were.
bool TEditDiscographyItemForm::SetPictureFile(const QString &AFilename)
{
  QImageReader reader(AFilename);
  // Applies the orientation stored in the file, so a photo taken sideways is upright before it is
  // measured and scaled.
  reader.setAutoTransform(true);
  const QImage loaded = reader.read();
  if (loaded.isNull())
    return false;
  // Fitted into the square, keeping its proportions, on the window's colour.
  QImage square(kPictureSize, kPictureSize, QImage::Format_RGB888);
  // A new QImage has undefined pixels. The fill supplies the margins and also what shows through
  // transparent parts, as JPEG keeps no transparency.
  square.fill(palette().color(QPalette::Window));
  // Smaller pictures are enlarged too. A 400 x 200 picture becomes 128 x 64 and is drawn at x = 0,
  // y = (128 - 64) / 2 = 32, which leaves equal bands above and below.
  const QImage fitted = loaded.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  {
    // The inner block ends the painter before the image is saved; painting has to be finished by
    // then.
    QPainter painter(&square);
    painter.drawImage((kPictureSize - fitted.width()) / 2, (kPictureSize - fitted.height()) / 2, fitted);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!square.save(&buffer, "JPEG", 80))
    return false;
  FPictureBytes = bytes;
  FPicturePath = AFilename;
  FPictureChanged = true;
  ShowPicture();
  return true;
}

// Taking the picture away counts as a change as well: Item() then reports HasPicture false
// together with PictureUpdated true, which tells a removal from a picture nobody touched.
void TEditDiscographyItemForm::RemovePicture()
{
  FPictureBytes.clear();
  FPicturePath.clear();
  FPictureChanged = true;
  ShowPicture();
}

void TEditDiscographyItemForm::ChoosePicture()
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Add/Update"), QString(),
                                 QStringLiteral("All Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
  dialog->setObjectName(QStringLiteral("OpenPictureDialog"));
  // The file dialog is opened without waiting and deletes itself on closing, so nothing here keeps
  // its pointer. Cancelling emits no fileSelected and leaves the picture alone.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { SetPictureFile(AFile); });
  dialog->open();
}

// Starts from the item the dialog was given, so values without a field here, such as AlbumID and
// DetailItems, come back unchanged. PictureUpdated is carried over as well: a picture replaced in
// one visit stays marked when the album is opened again for its name alone before the list is
// stored.
TDiscographyItem TEditDiscographyItemForm::Item() const
{
  TDiscographyItem item = FItem;
  item.Year = FYear->value();
  item.Name = FAlbum->currentText().trimmed();
  item.RecordLabel = FPublisher->currentText().trimmed();
  // An empty combo box has index -1, which would turn into 255 in an unsigned byte; the maximum
  // makes it 0.
  item.ReleaseType = quint8(std::max(FReleaseType->currentIndex(), 0));
  item.HasPicture = !FPictureBytes.isEmpty();
  item.Picture = FPictureBytes;
  item.PicturePath = FPicturePath;
  // An untouched picture is not written again.
  item.PictureUpdated = FItem.PictureUpdated || FPictureChanged;
  return item;
}

// The item is read from the fields inside the close callback, so it holds what was entered last.
// Cancelling does not call ADone, which lets callers treat each call as an accepted item.
TEditDiscographyItemForm *TEditDiscographyItemForm::Open(QWidget *AOwner, const TDiscographyItem &AItem,
                                                         bool AEditing, const QStringList &AAlbums,
                                                         const QStringList &ALabels, TDone ADone)
{
  auto *form = new TEditDiscographyItemForm(AOwner, AItem, AEditing, AAlbums, ALabels);
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AAccepted) {
    if (AAccepted && ADone)
      ADone(form->Item());
  });
  form->AlbumComboBox()->setFocus();
  return form;
}

TEditDiscographyItemForm *TEditDiscographyItemForm::AddDiscographyItem(QWidget *AOwner, const QStringList &AAlbums,
                                                                       const QStringList &ALabels, TDone ADone)
{
  TDiscographyItem item;
  // Id 0 marks an album not stored yet. It survives later edits in the list, and
  // TDiscographyForm::Post inserts such items where it updates those with an id.
  item.AlbumID = 0;
  return Open(AOwner, item, false, AAlbums, ALabels, std::move(ADone));
}

TEditDiscographyItemForm *TEditDiscographyItemForm::EditDiscographyItem(QWidget *AOwner, const TDiscographyItem &AItem,
                                                                        const QStringList &AAlbums,
                                                                        const QStringList &ALabels, TDone ADone)
{
  return Open(AOwner, AItem, true, AAlbums, ALabels, std::move(ADone));
}

// ---------------------------------------------------------------------------------------------------------------
// The list

TDiscographyForm::TDiscographyForm(QWidget *AOwner, TMIBDataOperations &AData, int AArtistID)
    : TUIBaseForm(AOwner, QStringLiteral("DiscographyForm")), FData(AData)
{
  setWindowTitle(QStringLiteral("Discography"));
  ToolNameLabel()->setText(windowTitle());
  HeaderInfoLabel()->setText(QStringLiteral("Edit the Discography for albums that don't exist in your library."));
  setSizeGripEnabled(true);
  // Needed before the first AppendItem, because FillRow looks up the names of the types here.
  FReleaseTypes = TReleaseTypeFields(TTavrinTranslationEngine::GetInstance()).FieldList();
  FModel = new QStandardItemModel(0, 5, this);
  FModel->setHorizontalHeaderLabels({QStringLiteral("Year"), QStringLiteral("Album"), QStringLiteral("Publisher"),
                                     QStringLiteral("Release Type"), QStringLiteral("Picture")});
  FModel->setSortRole(kSortRole);
  FList = new QTreeView(EmbedPanel());
  FList->setObjectName(QStringLiteral("DiscographyListView"));
  FList->setAccessibleName(windowTitle());
  FList->setRootIsDecorated(false);
  FList->setItemsExpandable(false);
  FList->setUniformRowHeights(true);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setModel(FModel);
  FList->setSortingEnabled(true);
  FList->header()->setSortIndicatorShown(true);
  FList->header()->setSortIndicator(-1, Qt::AscendingOrder);  // as read: newest first
  const std::vector<QPushButton *> buttons = MIBListWithButtons(EmbedPanel(), FList,
                                                                {{"AddButton", QStringLiteral("&Add...")},
                                                                 {"EditButton", QStringLiteral("&Edit...")},
                                                                 {"RemoveButton", QStringLiteral("&Remove")}});
  FAdd = buttons[0];
  FEdit = buttons[1];
  FRemove = buttons[2];
  AddOKCancelButtons();

  connect(FAdd, &QPushButton::clicked, this, [this] {
    TEditDiscographyItemForm::AddDiscographyItem(this, FAlbums, FLabels,
                                                 [this](const TDiscographyItem &AItem) { AppendItem(AItem); });
  });
  const auto edit = [this] {
    // Points into FItems and is valid only until the vector grows. The dialog takes its own copy,
    // and its callback goes by the slot instead of this pointer.
    const TDiscographyItem *item = Focused();
    // Double-clicking comes here without passing the Edit button, so the button being disabled is
    // not enough to protect albums with tracks.
    if (!item || item->DetailItems > 0)
      return;
    const int slot = FList->currentIndex().siblingAtColumn(0).data(kSlotRole).toInt();
    TEditDiscographyItemForm::EditDiscographyItem(this, *item, FAlbums, FLabels,
                                                  [this, slot](const TDiscographyItem &AItem) {
                                                    // The row the dialog was opened on, wherever it is now.
                                                    for (int r = 0; r < FModel->rowCount(); ++r)
                                                      if (FModel->item(r, 0)->data(kSlotRole).toInt() == slot) {
                                                        FItems[size_t(slot)] = AItem;
                                                        FChanged.insert(slot);
                                                        FillRow(r, AItem);
                                                      }
                                                  });
  };
  connect(FEdit, &QPushButton::clicked, this, edit);
  connect(FList, &QTreeView::doubleClicked, this, edit);
  connect(FRemove, &QPushButton::clicked, this, &TDiscographyForm::RemoveSelected);
  // The selection model exists only once setModel ran, so this connection cannot move above it.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TDiscographyForm::UpdateButtons);

  // Reading comes after the buttons and connections, since AppendItem calls UpdateButtons, which
  // uses FEdit and FRemove. If a query throws, the error is logged and the window still opens with
  // the rows read so far.
  try {
    FArtistName = FData.Connection()
                      .Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"), {AArtistID})
                      .toString();
    FAlbums = Lines(FData.GetDBList(TSelectListType::sltAlbums));
    FLabels = Lines(FData.GetDBList(TSelectListType::sltLabels));
    if (!FArtistName.isEmpty())
      for (const TDiscographyItem &item : FData.GetDiscography(FArtistName))
        AppendItem(item);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("DiscographyForm: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  // The album's name takes the room the other columns leave.
  FList->header()->setStretchLastSection(false);
  // Column 1 is the album's name. Stretching the last section is switched off first, or the
  // picture column would take up spare room too.
  for (int c = 0; c < 5; ++c)
    FList->header()->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  UpdateButtons();
  AfterConstruction();
  resize(size().expandedTo(QSize(640, 420)));
}

// Writes texts, sort keys and colour into cells that must already be in the model. ARow stays
// right throughout, because QStandardItemModel does not sort again when a key changes; an edited
// row keeps its place until the user sorts.
void TDiscographyForm::FillRow(int ARow, const TDiscographyItem &AItem)
{
  // Type 0 shows as blank, as does a type past the end of the list, so the cell never reads
  // outside FReleaseTypes.
  const QString type =
      AItem.ReleaseType > 0 && AItem.ReleaseType < FReleaseTypes.size() ? FReleaseTypes[AItem.ReleaseType] : QString();
  const QString texts[5] = {AItem.Year > 0 ? QString::number(AItem.Year) : QString(), AItem.Name, AItem.RecordLabel,
                            type, AItem.HasPicture ? QStringLiteral("yes") : QString()};
  // Names are sorted in lower case, so "abba" and "ABBA" stand together. An album without a year
  // sorts as its number, ahead of dated ones in ascending order.
  const QVariant keys[5] = {AItem.Year, AItem.Name.toLower(), AItem.RecordLabel.toLower(), int(AItem.ReleaseType),
                            int(AItem.HasPicture)};
  // Albums with tracks are grey: they are the library's.
  const QBrush brush = AItem.DetailItems > 0 ? palette().brush(QPalette::Disabled, QPalette::Text)
                                             : palette().brush(QPalette::Active, QPalette::Text);
  for (int c = 0; c < 5; ++c) {
    QStandardItem *cell = FModel->item(ARow, c);
    cell->setText(texts[c]);
    cell->setData(keys[c], kSortRole);
    cell->setForeground(brush);
  }
}

void TDiscographyForm::AppendItem(const TDiscographyItem &AItem)
{
  QList<QStandardItem *> cells;
  for (int c = 0; c < 5; ++c)
    cells << new QStandardItem;
  // Taken before the item is added, so it equals the item's coming index: with two items present,
  // the third gets slot 2.
  cells[0]->setData(int(FItems.size()), kSlotRole);
  FItems.push_back(AItem);
  FModel->appendRow(cells);
  // The row goes in at the end, whatever the current sorting, which is why the last row is the one
  // to fill.
  FillRow(FModel->rowCount() - 1, AItem);
  UpdateButtons();
}

void TDiscographyForm::ReplaceFocused(const TDiscographyItem &AItem)
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return;
  const int slot = current.siblingAtColumn(0).data(kSlotRole).toInt();
  FItems[size_t(slot)] = AItem;
  // Without this mark Post would skip an album that already has an id, and the edit would show in
  // the list but not be stored.
  FChanged.insert(slot);
  FillRow(current.row(), AItem);
}

const TDiscographyItem *TDiscographyForm::Focused() const
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return nullptr;
  return &FItems[size_t(current.siblingAtColumn(0).data(kSlotRole).toInt())];
}

// Goes by the model's rows, not by FItems: that gives the shown order and leaves out removed
// albums, whose items stay in the vector.
std::vector<TDiscographyItem> TDiscographyForm::Items() const
{
  std::vector<TDiscographyItem> items;
  for (int r = 0; r < FModel->rowCount(); ++r)
    items.push_back(FItems[size_t(FModel->item(r, 0)->data(kSlotRole).toInt())]);
  return items;
}

// Both buttons follow the focused row, and no focus disables them. RemoveSelected works on the
// selection instead and therefore tests each row itself.
void TDiscographyForm::UpdateButtons()
{
  const TDiscographyItem *item = Focused();
  const bool own = item && item->DetailItems <= 0;
  FEdit->setEnabled(own);
  FRemove->setEnabled(own);
}

void TDiscographyForm::RemoveSelected()
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows()) {
    const TDiscographyItem &item = FItems[size_t(index.data(kSlotRole).toInt())];
    if (item.DetailItems > 0)
      FList->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    else {
      // An album added in this window has no id and nothing stored to delete; taking its row away
      // is enough, as Post inserts from the rows.
      if (item.AlbumID > 0)
        FDeleted.push_back(item.AlbumID);
      rows << index.row();
    }
  }
  // Removing from the bottom up keeps the remaining numbers right. For rows 1 and 4, removing 1
  // first would move the other to 3, and row 4 would be a different album. FItems is not
  // shortened, so the slots of the other rows stay valid.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows)
    FModel->removeRow(row);
  UpdateButtons();
}

QStringList TDiscographyForm::Post()
{
  QStringList failures;
  // Albums added or edited here, in the list's order; the others stay as they are stored.
  for (int i = 0; i < FModel->rowCount(); ++i) {
    const int slot = FModel->item(i, 0)->data(kSlotRole).toInt();
    const TDiscographyItem &item = FItems[size_t(slot)];
    // FChanged holds slots, not row numbers, so sorting after an edit does not matter. Id 7
    // unchanged is skipped, id 7 changed is updated, and id 0 is inserted either way.
    if (item.AlbumID > 0 && !FChanged.contains(slot))
      continue;
    // The try stands inside the loop so that one failing album ends its own write and the loop
    // goes on with the next.
    try {
      if (item.AlbumID > 0)
        FData.UpdateDiscographyItem(item);
      else
        FData.InsertDiscographyItem(FArtistName, item);
    } catch (const std::exception &e) {
      const QString message = QStringLiteral("Message: %1. Class: %2").arg(QString::fromUtf8(e.what()),
                                                                            QString::fromLatin1(typeid(e).name())) +
                              QStringLiteral(" - AlbumID: %1, AlbumName: %2. I: %3")
                                  .arg(item.AlbumID)
                                  .arg(item.Name)
                                  .arg(i);
      AddToLog(QStringLiteral("DiscographyForm: %1").arg(message), elError);
      failures << message;
    }
  }
  for (int id : FDeleted) {
    try {
      FData.DeleteDiscographyItem(id);
    } catch (const std::exception &e) {
      failures << QString::fromUtf8(e.what());
    }
  }
  FDeleted.clear();
  return failures;
}

// ADone runs on cancelling too, with false. After OK the failures are shown first, and ADone then
// gets true even when some albums could not be written, so the caller can refresh for those that
// were.
TDiscographyForm *TDiscographyForm::EditDiscography(QWidget *AOwner, TMIBDataOperations &AData, int AArtistID,
                                                    std::function<void(bool)> ADone)
{
  auto *form = new TDiscographyForm(AOwner, AData, AArtistID);
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AAccepted) {
    if (AAccepted)
      for (const QString &failure : form->Post())
        MessageDlg(failure, mtError, QMessageBox::Ok);
    if (ADone)
      ADone(AAccepted);
  });
  form->List()->setFocus();
  return form;
}

} // namespace tavrin
