/*
 * Keeps a list of pictures with description, type and thumbnail, and shows it in a tree view.
 * Adding or changing a row starts a read in the global thread pool; the result is posted back to
 * the application's thread, where Answered puts it into the row. In between, a row is known by its
 * id, because positions shift when rows are removed. The delegate paints the cells from the
 * model's rows, and the functions at the end set up the view, the tool bar and the edit dialogs
 * for the windows that use the list.
 */
#include "tageditor/dialogs/APICRows.h"

#include "core/helpers/Lists.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tageditor/APICEditForm.h"
#include "tageditor/controls/QWJPictureList.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

// The fallback is read as Latin-1, so it must not contain other characters.
QString APICText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

namespace {

// The placeholder is for display; the row itself keeps its empty description, and Descriptions()
// hands on the empty line.
QString APICRowDescription(const TAPICRow &ARow)
{
  return ARow.Description.isEmpty() ? APICText(408, "<No Description>") : ARow.Description;
}

// The thumbnail in the first column, the four lines of text in the second.
class TAPICRowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The fixed height makes room for the thumbnail and the text lines, whatever the font asks for.
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), kAPICRowHeight);
  }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // The style draws the background, selection and check box. Text and icon are taken out first,
    // or it would draw the thumbnail from DecorationRole a second time.
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionViewItem::HasDecoration;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, option.widget);
    // The cast requires the view to sit directly on a TAPICRowModel; a proxy model in between
    // would break it.
    const auto *model = static_cast<const TAPICRowModel *>(AIndex.model());
    const TAPICRow &row = model->Rows().at(AIndex.row());
    const QRect cell = AOption.rect;
    if (AIndex.column() == 0) {
      // After the check box, where the row has one.
      int left = cell.left() + 3;
      if (model->CheckBoxes())
        left += style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget).width() + 4;
      APainter->drawImage(QPoint(left, cell.top() + 3), row.Thumbnail,
                          QRect(0, 0, kAPICThumbnailSide, kAPICThumbnailSide));
      return;
    }
    APainter->save();
    APainter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                  : QPalette::WindowText));
    // ATop and ABottom count from the top of the cell. The text is shortened with the metrics of
    // the font it is drawn in, as bold runs wider: in a cell 200 wide it gets 194.
    const auto line = [&](int ATop, int ABottom, const QString &AText, bool ABold) {
      QFont f = option.font;
      f.setBold(ABold);
      APainter->setFont(f);
      const QRect r(cell.left() + 6, cell.top() + ATop, cell.width() - 6, ABottom - ATop);
      APainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(f).elidedText(AText, Qt::ElideRight, r.width()));
    };
    line(0, 18, APICRowDescription(row), true);
    line(18, 36, model->TypeName(row.PictureType), false);
    // The size is known only once the picture has been read; until then these two lines stay
    // blank.
    if (row.Loaded) {
      line(36, 50, FillTemplate(APICText(409, "Width: %d"), {QString::number(row.Dimensions.width())}), false);
      line(50, 66, FillTemplate(APICText(410, "Height: %d"), {QString::number(row.Dimensions.height())}), false);
    }
    APainter->restore();
  }
};

} // namespace

TAPICRowModel::TAPICRowModel(bool ACheckBoxes, QObject *AParent) : QAbstractTableModel(AParent), FCheckBoxes(ACheckBoxes)
{
  // The names are fetched once, so a model keeps those it was created with. The picture type is
  // the index into the list.
  FTypeNames = TPictureTypeList(TTavrinTranslationEngine::GetInstance()).FieldList();
}

// Rows have no children: a valid parent has to answer 0, or the tree view would look for rows
// below each row.
int TAPICRowModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }

int TAPICRowModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 2; }

// A type beyond the list, which a tag may well hold, gives an empty name.
QString TAPICRowModel::TypeName(quint8 AType) const { return AType < FTypeNames.size() ? FTypeNames.at(AType) : QString(); }

QVariant TAPICRowModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FRows.size())
    return QVariant();
  const TAPICRow &row = FRows.at(AIndex.row());
  if (AIndex.column() == 0 && ARole == Qt::CheckStateRole && FCheckBoxes)
    return row.Checked ? Qt::Checked : Qt::Unchecked;
  if (AIndex.column() == 0 && ARole == Qt::DecorationRole)
    return row.Thumbnail;
  // The list's default text is empty: the texts are painted. Screen readers get them as one line.
  if (AIndex.column() == 1 && (ARole == Qt::ToolTipRole || ARole == Qt::AccessibleTextRole)) {
    QString text = APICRowDescription(row) + QStringLiteral(", ") + TypeName(row.PictureType);
    if (row.Loaded)
      text += QStringLiteral(", %1 x %2").arg(row.Dimensions.width()).arg(row.Dimensions.height());
    return text;
  }
  return QVariant();
}

// The check box in column 0 is the one thing the view may change. A partly checked value counts as
// unchecked.
bool TAPICRowModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!FCheckBoxes || !AIndex.isValid() || AIndex.column() != 0 || ARole != Qt::CheckStateRole ||
      AIndex.row() >= FRows.size())
    return false;
  FRows[AIndex.row()].Checked = AValue.toInt() == Qt::Checked;
  Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TAPICRowModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without this flag the delegate ignores clicks on the check box and setData is not reached.
  if (FCheckBoxes && AIndex.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

// Runs on a pool thread, so it must not touch the model's members. Id and Checked are left for
// Answered to fill in. AError may be null.
std::optional<TAPICRow> TAPICRowModel::ReadRow(const QString &ADescription, quint8 APictureType,
                                               const QString &AFilename, QString *AError)
{
  QString error;
  const std::optional<TLoadedPicture> picture = LoadPictureThumbnail(AFilename, kAPICThumbnailSide, &error);
  if (!picture) {
    if (AError)
      *AError = error;
    return std::nullopt;
  }
  TAPICRow row;
  row.Thumbnail = picture->Thumbnail;
  row.Dimensions = picture->Dimensions;
  row.Description = ADescription;
  row.PictureType = APictureType;
  row.Filename = AFilename;
  row.Loaded = true;
  return row;
}

// The row appears at once, still without a picture, and is filled or taken out again when the read
// is answered. The id returned stays good when rows before it are removed.
quint64 TAPICRowModel::AddRow(const QString &ADescription, quint8 APictureType, const QString &AFilename)
{
  TAPICRow row;
  row.Id = FNextId++;
  row.Description = ADescription;
  row.PictureType = APictureType;
  row.Filename = AFilename;
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size()));
  FRows.append(row);
  endInsertRows();
  Read(row.Id, false, ADescription, APictureType, AFilename);
  return row.Id;
}

// For a picture already read: Id and Loaded are overwritten, and since no read is started,
// LoadsSettled does not follow.
void TAPICRowModel::AddLoadedRow(TAPICRow ARow)
{
  ARow.Id = FNextId++;
  ARow.Loaded = true;
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size()));
  FRows.append(std::move(ARow));
  endInsertRows();
}

// The row keeps its old content, description included, until the new file has been read. An
// unknown id is ignored.
void TAPICRowModel::ChangeRow(quint64 AId, const QString &ADescription, quint8 APictureType, const QString &AFilename)
{
  if (RowOf(AId) >= 0)
    Read(AId, true, ADescription, APictureType, AFilename);
}

void TAPICRowModel::Read(quint64 AId, bool AChange, const QString &ADescription, quint8 APictureType,
                         const QString &AFilename)
{
  // Counted before the task starts; Answered takes it off again.
  ++FPending;
  const QPointer<TAPICRowModel> self(this);
  QThreadPool::globalInstance()->start([self, AId, AChange, ADescription, APictureType, AFilename] {
    QString error;
    std::optional<TAPICRow> row = ReadRow(ADescription, APictureType, AFilename, &error);
    // The model may be destroyed while the file is read, so the application object is the
    // receiver, and the pointer to the model is tested when the call arrives in its thread.
    QMetaObject::invokeMethod(
        qApp,
        [self, AId, AChange, AFilename, row = std::move(row), error] {
          if (self)
            self->Answered(AId, AChange, AFilename, row, error);
        },
        Qt::QueuedConnection);
  });
}

void TAPICRowModel::Answered(quint64 AId, bool AChange, const QString &AFilename, const std::optional<TAPICRow> &ARow,
                             const QString &AError)
{
  // Counts down even if the row has been removed meanwhile; otherwise LoadsSettled would never
  // come.
  --FPending;
  const int index = RowOf(AId);
  if (index >= 0) {
    if (ARow) {
      TAPICRow &row = FRows[index];
      // The user may have set the check box during the read, and the new row knows neither that
      // nor its id.
      const bool checked = row.Checked;
      row = *ARow;
      row.Id = AId;
      row.Checked = checked;
      // The local variable hides the method index(), hence this->.
      Q_EMIT dataChanged(this->index(index, 0), this->index(index, 1));
    } else if (!AChange) {
      // An added row that cannot be read disappears, while a changed one keeps its former picture.
      // The error is reported in both cases.
      RemoveRows({index});
    }
    if (!ARow && !AError.isEmpty())
      Q_EMIT PictureRefused(AFilename, AError);
  }
  // Two reads started together take the count from 2 to 1 to 0, so the signal comes once, after
  // the second.
  if (FPending == 0)
    Q_EMIT LoadsSettled();
}

// Works from the highest position down, so that a removal does not shift those still to come: {1,
// 3, 3} removes 3, then 1. Each row is announced by itself, as the positions need not be adjacent.
void TAPICRowModel::RemoveRows(QList<int> ARows)
{
  std::sort(ARows.begin(), ARows.end(), std::greater<int>());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  for (const int r : ARows) {
    if (r < 0 || r >= FRows.size())
      continue;
    beginRemoveRows(QModelIndex(), r, r);
    FRows.removeAt(r);
    endRemoveRows();
  }
}

int TAPICRowModel::RowOf(quint64 AId) const
{
  for (int i = 0; i < FRows.size(); ++i)
    if (FRows.at(i).Id == AId)
      return i;
  return -1;
}

QString TAPICRowModel::Descriptions() const
{
  QStringList lines;
  for (const TAPICRow &row : FRows)
    lines << row.Description;
  return lines.join(QStringLiteral("\r\n"));
}

void SetUpAPICRowView(QTreeView &AView, TAPICRowModel &AModel)
{
  // The header has no sections before it has a model, so the column settings below must come after
  // this.
  AView.setModel(&AModel);
  // The view does not take ownership of a delegate; the parent passed here does.
  AView.setItemDelegate(new TAPICRowDelegate(&AView));
  AView.setRootIsDecorated(false);
  AView.setUniformRowHeights(true);
  AView.setHeaderHidden(true);
  AView.setSelectionBehavior(QAbstractItemView::SelectRows);
  AView.setSelectionMode(QAbstractItemView::ExtendedSelection);
  AView.setEditTriggers(QAbstractItemView::NoEditTriggers);
  AView.setAllColumnsShowFocus(true);
  AView.header()->setStretchLastSection(true);
  AView.header()->setSectionResizeMode(0, QHeaderView::Fixed);
  // With a check box the first column is wider by the box.
  AView.header()->resizeSection(0, AModel.CheckBoxes() ? kAPICRowHeight + 24 : kAPICRowHeight);
}

void ShowPictureLoadError(QWidget *AOwner, const QString &AError)
{
  auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                              APICText(405, "The picture could not be loaded: ") + AError, QMessageBox::Ok, AOwner);
  box->setObjectName(QStringLiteral("PictureLoadErrorBox"));
  // open() returns at once, so the box has to delete itself when it is closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void AddAPICActions(QWidget &AWindow, QToolBar &AToolBar, const QList<TAPICActionDef> &ADefs)
{
  for (const TAPICActionDef &def : ADefs) {
    auto *action = new QAction(QString::fromUtf8(def.Caption), &AWindow);
    action->setObjectName(QString::fromUtf8(def.Name));
    if (!def.Keys.isEmpty()) {
      action->setShortcut(def.Keys);
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // A shortcut limited to a widget and its children works through the widget that holds the
      // action. In the tool bar alone it would work only with the focus there.
      AWindow.addAction(action);
    }
    QObject::connect(action, &QAction::triggered, &AWindow, def.Run);
    AToolBar.addAction(action);
  }
}

// The selection model lists rows in the order of selection, so they are sorted to find the topmost
// one. Answers -1 without a selection.
int FirstSelectedAPICRow(const QTreeView &AView)
{
  QModelIndexList rows = AView.selectionModel()->selectedRows();
  if (rows.isEmpty())
    return -1;
  std::sort(rows.begin(), rows.end());
  return rows.front().row();
}

void AddAPICRowByDialog(QWidget *AOwner, TAPICRowModel &AModel, bool AM4AMode, std::function<void()> AAfter)
{
  // The answer may come after the model is gone, so the callback holds a guarded pointer. AAfter
  // runs when the row has been added, not when its picture has been read.
  const QPointer<TAPICRowModel> model(&AModel);
  TAPICEditForm::ModifyPicture(AOwner, false, AModel.Descriptions(), 3, QString(), QString(), AM4AMode,
                               [model, AAfter](quint8 AType, const QString &AFile, const QString &ADescription) {
                                 if (!model)
                                   return;
                                 model->AddRow(ADescription, AType, AFile);
                                 if (AAfter)
                                   AAfter();
                               });
}

void EditAPICRowByDialog(QWidget *AOwner, TAPICRowModel &AModel, int ARow, bool AM4AMode, std::function<void()> AAfter)
{
  if (ARow < 0 || ARow >= AModel.Rows().size())
    return;
  // A copy, since the list may change while the dialog is open. For the same reason the callback
  // keeps the id and not ARow; if the row was removed meanwhile, ChangeRow does nothing, but
  // AAfter still runs.
  const TAPICRow row = AModel.Rows().at(ARow);
  const QPointer<TAPICRowModel> model(&AModel);
  TAPICEditForm::ModifyPicture(AOwner, true, AModel.Descriptions(), row.PictureType, row.Filename, row.Description,
                               AM4AMode, [model, AAfter, id = row.Id](quint8 AType, const QString &AFile, const QString &ADescription) {
                                 if (!model)
                                   return;
                                 model->ChangeRow(id, ADescription, AType, AFile);
                                 if (AAfter)
                                   AAfter();
                               });
}

} // namespace tavrin
