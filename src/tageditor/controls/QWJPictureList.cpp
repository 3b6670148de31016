/*
 * Shows a file's attached pictures as rows with a tick box, a thumbnail and four lines of text,
 * and lets the user add, edit, delete or drop pictures. Entries hold a file path and not the full
 * picture: appending usually reads just the image header, and the model decodes the thumbnail when
 * it is first asked for. The model owns the entries and a delegate paints them straight from it.
 * To load a file, call Clear, then AddItem for each picture, then SetDefault, which records the
 * paths and the row count that State() compares against.
 */
#include "tageditor/controls/QWJPictureList.h"

#include "tageditor/APICEditForm.h"
#include "core/helpers/Lists.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUuid>

#include <cmath>

namespace tavrin {

namespace {

// Larger pictures are not decoded: 64 MP holds any cover a tag carries.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
// A thumbnail of 64 pixels with a margin of 2 above and below.
constexpr int kPictureRowHeight = 68;

// The thumbnail and the four text lines of a row.
class TPictureRowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The fixed height goes with setUniformRowHeights, which lets the view measure one row and use
  // the result for the rest.
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), kPictureRowHeight);
  }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    if (AIndex.column() == 0) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // initStyleOption has filled in the model's text and icon. Both are removed so that the style
    // draws just the background and selection, and the content is painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionViewItem::HasDecoration;
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, APainter, option.widget);
    // The cast needs the view to sit directly on a TPictureListModel; a proxy model in between
    // would break it.
    const auto *model = static_cast<const TPictureListModel *>(AIndex.model());
    const TPictureTagItem &item = model->Items().at(AIndex.row());
    const QRect cell = AOption.rect;
    if (AIndex.column() == 1) {
      APainter->drawImage(cell.topLeft() + QPoint(2, 2), model->Thumbnail(AIndex.row()), QRect(0, 0, 64, 64));
      return;
    }
    APainter->save();
    APainter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    QFont font(QStringLiteral("Tahoma"), option.font.pointSize());
    // Draws one line between two offsets from the top of the cell. The text starts 4 pixels in and
    // ends 2 before the right edge, so a column of 190 leaves 184, and longer text is cut with an
    // ellipsis.
    const auto line = [&](int ATop, int ABottom, const QString &AText, bool ABold) {
      QFont f = font;
      f.setBold(ABold);
      APainter->setFont(f);
      const QRect r(cell.left() + 4, cell.top() + ATop, cell.width() - 6, ABottom - ATop);
      APainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(f).elidedText(AText, Qt::ElideRight, r.width()));
    };
    line(0, 18, item.Description.isEmpty() ? QStringLiteral("<No Description>") : item.Description, true);
    line(18, 36, model->TypeName(item.PictureType), false);
    line(36, 50, QStringLiteral("Width: %1").arg(item.Dimensions.width()), false);
    line(50, 66, QStringLiteral("Height: %1").arg(item.Dimensions.height()), false);
    APainter->restore();
  }
};

// A new file in the private temporary folder, made exclusively.
QString NewDroppedPictureFile(const QString &AExtension)
{
  // NewOnly makes open fail if the name exists, so another attempt takes a fresh one. Success
  // leaves an empty file behind for the caller to fill or remove; eight failures give an empty
  // name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString name = TempFolder() + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + AExtension;
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return name;
  }
  return QString();
}

} // namespace

// Decodes a picture and scales it so that its longer side is at most AMaxSide, without enlarging
// smaller ones. Dimensions keeps the size before scaling.
std::optional<TLoadedPicture> LoadPictureThumbnail(const QString &AFilename, int AMaxSide, QString *AError)
{
  QImageReader reader(AFilename);
  const QSize announced = reader.size();
  // The size comes from the header, before memory for the pixels is needed. Widening to qint64
  // first keeps the product from overflowing int. The limit itself passes: 8192 x 8192 is exactly
  // 64 * 1024 * 1024. A format that announces no size goes on to the decoder.
  if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxPicturePixels) {
    if (AError)
      *AError = QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(announced.width()).arg(announced.height());
    return std::nullopt;
  }
  const QImage picture = reader.read();
  if (picture.isNull()) {
    if (AError)
      *AError = reader.errorString();
    return std::nullopt;
  }
  // Refused only when both sides are this small: 4 x 4 fails, 5 x 1 passes. AError is not filled
  // in for this case.
  if (picture.width() <= 4 && picture.height() <= 4)
    return std::nullopt;
  TLoadedPicture loaded;
  loaded.Dimensions = picture.size();
  const int longer = qMax(picture.width(), picture.height());
  if (longer <= AMaxSide) {
    loaded.Thumbnail = picture.convertToFormat(QImage::Format_RGB32);
  } else {
    // Rounded to the nearest, halves to the even one.
    const int shorter = int(std::nearbyint(double(qMin(picture.width(), picture.height())) * AMaxSide / longer));
    // For AMaxSide 64, 1000 x 600 gives 600 * 64 / 1000 = 38.4, so 64 x 38. A strip of 2000 x 10
    // gives 0.32, which rounds to 0 and is raised to 1, because scaling to a zero side would give
    // a null image.
    const QSize size = picture.width() >= picture.height() ? QSize(AMaxSide, qMax(1, shorter)) : QSize(qMax(1, shorter), AMaxSide);
    loaded.Thumbnail = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  }
  return loaded;
}

// Checks a picture by its header alone and returns its dimensions with a null thumbnail, which
// AppendPicture takes as the sign to decode later. Formats that announce no size are decoded at
// once. The limits are those of LoadPictureThumbnail, so a picture refused there for its size is
// not listed here either.
std::optional<TLoadedPicture> LookAtPicture(const QString &AFilename)
{
  QImageReader reader(AFilename);
  const QSize announced = reader.size();
  if (!announced.isValid())
    return LoadPictureThumbnail(AFilename);
  if (!reader.canRead() || qint64(announced.width()) * announced.height() > kMaxPicturePixels ||
      (announced.width() <= 4 && announced.height() <= 4))
    return std::nullopt;
  TLoadedPicture looked;
  looked.Dimensions = announced;
  return looked;
}

// Decodes on first use although the method is const. The reference points into the entry, so do
// not hold it across a change to the list.
const QImage &TPictureListModel::Thumbnail(int ARow) const
{
  TPictureTagItem &item = FItems[ARow];
  if (item.ImagePending) {
    // Cleared before the attempt, so a file that fails to decode is tried once and not again at
    // every repaint; its image stays null.
    item.ImagePending = false;
    if (const std::optional<TLoadedPicture> loaded = LoadPictureThumbnail(item.Filename))
      item.Image = loaded->Thumbnail;
  }
  return item.Image;
}

// Rows have no children, which makes the model a flat table.
int TPictureListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FItems.size()); }

int TPictureListModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 3; }

QString TPictureListModel::TypeName(quint8 AType) const
{
  // The names are fetched at first use and then kept. The type serves as the index into them, and
  // one past the end is shown as its number.
  if (FTypeNames.isEmpty())
    const_cast<TPictureListModel *>(this)->FTypeNames = TPictureTypeList(TTavrinTranslationEngine::GetInstance()).FieldList();
  return AType < FTypeNames.size() ? FTypeNames.at(AType) : QString::number(AType);
}

QVariant TPictureListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FItems.size())
    return QVariant();
  const TPictureTagItem &item = FItems[AIndex.row()];
  if (AIndex.column() == 0 && ARole == Qt::CheckStateRole)
    return item.Checked ? Qt::Checked : Qt::Unchecked;
  // The delegate paints this column itself; the joined text serves tooltips and screen readers.
  if (AIndex.column() == 2 && (ARole == Qt::DisplayRole || ARole == Qt::ToolTipRole || ARole == Qt::AccessibleTextRole))
    return QStringLiteral("%1, %2, %3 x %4")
        .arg(item.Description.isEmpty() ? QStringLiteral("<No Description>") : item.Description, TypeName(item.PictureType))
        .arg(item.Dimensions.width())
        .arg(item.Dimensions.height());
  if (AIndex.column() == 1 && ARole == Qt::DecorationRole)
    return Thumbnail(AIndex.row());
  return QVariant();
}

bool TPictureListModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || AIndex.column() != 0 || ARole != Qt::CheckStateRole || AIndex.row() >= FItems.size())
    return false;
  // Ticking does not make the field modified, as State() looks at paths and the row count. A tick
  // does protect the row from Clear.
  FItems[AIndex.row()].Checked = AValue.toInt() == Qt::Checked;
  Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TPictureListModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (AIndex.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TPictureListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection > 2)
    return QVariant();
  if (ASection == 0)
    return QStringLiteral("*");
  return TTavrinTranslationEngine::GetInstance().MiscString(ASection == 1 ? 315 : 316);
}

void TPictureListModel::Append(const TPictureTagItem &AItem)
{
  beginInsertRows(QModelIndex(), int(FItems.size()), int(FItems.size()));
  FItems << AItem;
  endInsertRows();
}

void TPictureListModel::Replace(int ARow, const TPictureTagItem &AItem)
{
  FItems[ARow] = AItem;
  // All three columns are announced, which also makes the field update its colour through the
  // dataChanged connection.
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, 2));
}

// Takes the list by value to sort it. Going from the highest row down keeps the remaining numbers
// valid: for rows 1 and 3, removing 1 first would move the old row 4 into place 3. A row must not
// be listed twice, or its successor goes too.
void TPictureListModel::RemoveRows(QList<int> ARows)
{
  std::sort(ARows.begin(), ARows.end(), std::greater<int>());
  for (int row : ARows) {
    beginRemoveRows(QModelIndex(), row, row);
    FItems.removeAt(row);
    endRemoveRows();
  }
}

TQWJPictureList::TQWJPictureList(QWidget *AOwner)
  : TQWJListField(AOwner, new TPictureListModel, 28, QStringLiteral("Attached pictures"))
{
  // The base constructor takes the model before any member here exists, so it is created in the
  // call and fetched back from the view. A view does not own its model, hence the parent set next.
  FModel = static_cast<TPictureListModel *>(FList->model());
  FModel->setParent(this);
  FList->setItemDelegate(new TPictureRowDelegate(FList));
  FList->setUniformRowHeights(true);
  FList->setColumnWidth(0, 18);
  FList->setColumnWidth(1, 68);
  FList->setColumnWidth(2, 190);
  FList->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  FList->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  FList->header()->setFont(QFont(QStringLiteral("Tahoma")));
  FList->setAcceptDrops(true);
  FList->viewport()->setAcceptDrops(true);
  FList->setDropIndicatorShown(true);
  resize(300, 220);
  // Covers ticks and replaced entries only. Inserting and removing rows emit other signals, so the
  // methods that do so call UpdateColor themselves.
  connect(FModel, &QAbstractItemModel::dataChanged, this, [this] { UpdateColor(); });
  UpdateColor();
}

bool TQWJPictureList::AppendPicture(const QString &ADescription, const QString &AFilename, quint8 APictureType)
{
  // The page fills its list for every file it shows: the thumbnail is decoded when the list shows it.
  const std::optional<TLoadedPicture> loaded = LookAtPicture(AFilename);
  if (!loaded)
    return false;
  // A null thumbnail sets ImagePending. The new entry starts unticked. Neither the lock nor
  // duplicates are looked at here, and repainting is left to the callers.
  FModel->Append({loaded->Thumbnail, loaded->Thumbnail.isNull(), ADescription, APictureType, AFilename,
                  loaded->Dimensions, false});
  return true;
}

// Two pictures count as the same when type and description match, ignoring case; the file does not
// matter.
bool TQWJPictureList::HasPicture(const QString &ADescription, quint8 APictureType) const
{
  for (const TPictureTagItem &item : FModel->Items())
    if (item.PictureType == APictureType && item.Description.compare(ADescription, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Adds a picture as part of loading: it works on a locked field too and moves the original row
// count along. SetDefault has to follow to take over the paths as well.
bool TQWJPictureList::AddItem(const QString &ADescription, const QString &AFilename, quint8 APictureType)
{
  if (HasPicture(ADescription, APictureType))
    return false;
  const bool added = AppendPicture(ADescription, AFilename, APictureType);
  FOrgCount = FModel->rowCount();
  UpdateColor();
  return added;
}

// Adds a picture as an edit: a locked field refuses it, and the original count stays, so State()
// reports a change.
bool TQWJPictureList::AddPicture(const QString &ADescription, const QString &AFilename, quint8 APictureType)
{
  if (Locked() || HasPicture(ADescription, APictureType))
    return false;
  const bool added = AppendPicture(ADescription, AFilename, APictureType);
  UpdateColor();
  return added;
}

void TQWJPictureList::SetDefault()
{
  // The list as loaded is the original, also in its length: a file without pictures after one with them is no edit.
  FOrgContent = Content();
  FOrgCount = FModel->rowCount();
}

// One path per row in list order, so swapping a picture's file shows up as a difference.
QString TQWJPictureList::Content() const
{
  QString content;
  for (const TPictureTagItem &item : FModel->Items())
    content += item.Filename + QStringLiteral("\r\n");
  return content;
}

bool TQWJPictureList::State() const { return Content() != FOrgContent || FModel->rowCount() != FOrgCount; }

void TQWJPictureList::Clear()
{
  if (Locked())
    return;
  // Ticked pictures stay in the list when another file is loaded. The rows are collected first,
  // because removing during the loop would shift those still to be visited.
  QList<int> unchecked;
  for (int row = 0; row < FModel->rowCount(); ++row)
    if (!FModel->Items()[row].Checked)
      unchecked << row;
  FModel->RemoveRows(unchecked);
  UpdateColor();
}

void TQWJPictureList::DeleteSelected()
{
  const QModelIndex focused = FList->currentIndex();
  // The focused row decides: without one, or with a ticked one, nothing is deleted.
  if (!focused.isValid() || FModel->Items()[focused.row()].Checked)
    return;
  FModel->RemoveRows(SelectedRows());
  UpdateColor();
}

void TQWJPictureList::AddNewPicture()
{
  QString descriptions;
  for (const TPictureTagItem &item : FModel->Items())
    descriptions += item.Description + QLatin1Char('\n');
  TAPICEditForm::ModifyPicture(window(), false, descriptions, 3, QString(), QString(), FM4AMode,
                               [this](quint8 AType, const QString &AFilename, const QString &ADescription) {
                                 AppendPicture(ADescription, AFilename, AType);
                                 UpdateColor();
                               });
  UpdateColor();
}

void TQWJPictureList::EditSelectedPicture()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  // With several rows selected, the topmost is edited.
  const int row = rows.first();
  // A copy, so the values handed to the form do not depend on the list staying unchanged.
  const TPictureTagItem item = FModel->Items()[row];
  QString descriptions;
  for (const TPictureTagItem &other : FModel->Items())
    descriptions += other.Description + QLatin1Char('\n');
  TAPICEditForm::ModifyPicture(window(), true, descriptions, item.PictureType, item.Filename, item.Description, FM4AMode,
                               [this, row](quint8 AType, const QString &AFilename, const QString &ADescription) {
                                 const std::optional<TLoadedPicture> loaded = LoadPictureThumbnail(AFilename);
                                 // The row number was taken before the form ran, so it is checked
                                 // against the present length. A picture that cannot be loaded
                                 // leaves the entry as it was.
                                 if (loaded && row < FModel->rowCount()) {
                                   // Starting from the present entry keeps its tick.
                                   TPictureTagItem changed = FModel->Items()[row];
                                   changed.Image = loaded->Thumbnail;
                                   // The thumbnail has just been decoded, so a pending request
                                   // must not load it again.
                                   changed.ImagePending = false;
                                   changed.Dimensions = loaded->Dimensions;
                                   changed.Description = ADescription;
                                   changed.Filename = AFilename;
                                   changed.PictureType = AType;
                                   FModel->Replace(row, changed);
                                 }
                                 UpdateColor();
                               });
  UpdateColor();
}

// Loop with First and then Next until nullptr. With two pictures the calls give row 0, row 1,
// nullptr.
const TPictureTagItem *TQWJPictureList::First()
{
  StartIteration(FModel->rowCount());
  return CurrentData();
}

const TPictureTagItem *TQWJPictureList::Next()
{
  AdvanceIteration(FModel->rowCount());
  return CurrentData();
}

const TPictureTagItem *TQWJPictureList::CurrentData() const
{
  // The pointer leads into the model's list and is good only until entries are added or removed.
  return AtRow(FModel->rowCount()) ? &FModel->Items()[FIndexNode] : nullptr;
}

const TPictureTagItem *TQWJPictureList::GetSelectedData() const
{
  const QList<int> rows = SelectedRows();
  return rows.isEmpty() ? nullptr : &FModel->Items()[rows.first()];
}

void TQWJPictureList::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  UpdateColor();
}

void TQWJPictureList::ListAdd() { AddNewPicture(); }

void TQWJPictureList::ListEdit() { EditSelectedPicture(); }

void TQWJPictureList::ListDelete() { DeleteSelected(); }

void TQWJPictureList::DropMime(const QMimeData *AData)
{
  // File URLs win over image data, so a dropped file is listed by its own path and not copied. The
  // description is the name without its last suffix: "front.cover.jpg" gives "front.cover". URLs
  // that are not local are passed over.
  if (AData->hasUrls()) {
    for (const QUrl &url : AData->urls())
      if (url.isLocalFile())
        AppendPicture(QFileInfo(url.toLocalFile()).completeBaseName(), url.toLocalFile(), 0);
  } else if (AData->hasImage()) {
    const QImage image = qvariant_cast<QImage>(AData->imageData());
    // The text dropped along with the image is used only for its suffix: "photo.JPEG" is saved as
    // JPEG in a .jpg file, and anything else becomes PNG.
    const QString suffix = QFileInfo(AData->text().trimmed()).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    const QString file = NewDroppedPictureFile(jpeg ? QStringLiteral("jpg") : QStringLiteral("png"));
    if (!image.isNull() && !file.isEmpty()) {
      // On success the file has to stay, since the entry refers to it by path and decodes from it
      // later.
      if (image.save(file, jpeg ? "JPEG" : "PNG"))
        AppendPicture(QFileInfo(file).completeBaseName(), file, 0);
      else
        QFile::remove(file);
    }
  }
  UpdateColor();
}

bool TQWJPictureList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FList->viewport()) {
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // Enter and move events derive from QDropEvent, so one cast serves all three. Returning true
      // keeps the view from judging the drag by its own rules, which could refuse it.
      static_cast<QDropEvent *>(AEvent)->acceptProposedAction();
      return true;
    case QEvent::Drop:
      DropMime(static_cast<QDropEvent *>(AEvent)->mimeData());
      static_cast<QDropEvent *>(AEvent)->acceptProposedAction();
      return true;
    default:
      break;
    }
  }
  // Keys and double-clicks are handled by the base class, so this call must remain for everything
  // not taken above.
  return TQWJListField::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
