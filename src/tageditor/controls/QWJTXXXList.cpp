#include "tageditor/controls/QWJTXXXList.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

int TTXXXListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FItems.size()); }

int TTXXXListModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 2; }

QVariant TTXXXListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FItems.size() || (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole))
    return QVariant();
  const TTXXXTagItem &item = FItems[AIndex.row()];
  return AIndex.column() == 0 ? item.Description : item.Content;
}

QVariant TTXXXListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection > 1)
    return QVariant();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const QString text = ASection == 0 ? tr.MiscString(317) : tr.TagEditorString(41);
  if (!text.isEmpty())
    return text;
  return ASection == 0 ? QStringLiteral("Description") : QStringLiteral("Content");
}

void TTXXXListModel::Append(const TTXXXTagItem &AItem)
{
  beginInsertRows(QModelIndex(), int(FItems.size()), int(FItems.size()));
  FItems << AItem;
  endInsertRows();
}

void TTXXXListModel::Replace(int ARow, const TTXXXTagItem &AItem)
{
  FItems[ARow] = AItem;
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, 1));
}

void TTXXXListModel::RemoveRows(QList<int> ARows)
{
  std::sort(ARows.begin(), ARows.end(), std::greater<int>());
  for (int row : ARows) {
    beginRemoveRows(QModelIndex(), row, row);
    FItems.removeAt(row);
    endRemoveRows();
  }
}

void TTXXXListModel::Clear()
{
  beginResetModel();
  FItems.clear();
  endResetModel();
}

TQWJTXXXList::TQWJTXXXList(QWidget *AOwner) : TQWJFieldPanel(AOwner, false)
{
  FCheckBox->setObjectName(QStringLiteral("FCheckBox"));
  FCheckBox->setGeometry(0, 0, 125, 21);
  FModel = new TTXXXListModel(this);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("FList"));
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setIndentation(0);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setStretchLastSection(true);
  FList->setColumnWidth(0, 120);
  FList->setAccessibleName(QStringLiteral("User-defined texts"));
  FList->installEventFilter(this);
  FList->viewport()->installEventFilter(this);
  resize(160, 150);
  FRightGap = -1;
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateColor(); });
  UpdateColor();
}

void TQWJTXXXList::resizeEvent(QResizeEvent *AEvent)
{
  QFrame::resizeEvent(AEvent);
  FList->setGeometry(0, 28, width(), qMax(0, height() - 28));
}

void TQWJTXXXList::AddItem(const QString &ADescription, const QString &AContent)
{
  for (const TTXXXTagItem &item : FModel->Items())
    if (item.Description == ADescription && item.Content == AContent)
      return;
  FModel->Append({ADescription, AContent});
  FOrgCount = FModel->rowCount();
  UpdateColor();
}

void TQWJTXXXList::SetDefault()
{
  FOrgContent = Content();
  FOrgCount = FModel->rowCount();
}

QString TQWJTXXXList::Content() const
{
  QString content;
  for (const TTXXXTagItem &item : FModel->Items())
    content += item.Content + QStringLiteral("\r\n");
  return content;
}

bool TQWJTXXXList::State() const { return Content() != FOrgContent || FModel->rowCount() != FOrgCount; }

void TQWJTXXXList::UpdateColor()
{
  TFieldColour colour = TFieldColour::Disabled;
  if (FLocked)
    colour = TFieldColour::Locked;
  else if (FcEnabled)
    colour = State() ? TFieldColour::Changed : TFieldColour::Normal;
  PaintControl(FList, FieldColour(colour));
  PaintControl(FList->viewport(), FieldColour(colour));
}

void TQWJTXXXList::SetLocked(bool AValue)
{
  FLocked = AValue;
  TQWJFieldPanel::SetLocked(AValue);
}

void TQWJTXXXList::CheckBoxClick() { SetLocked(FCheckBox->Checked()); }

void TQWJTXXXList::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  UpdateColor();
}

void TQWJTXXXList::Clear()
{
  if (Locked())
    return;
  FModel->Clear();
}

QList<int> TQWJTXXXList::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TQWJTXXXList::DeleteSelected()
{
  if (!FList->currentIndex().isValid())
    return;
  FModel->RemoveRows(SelectedRows());
  UpdateColor();
}

void TQWJTXXXList::AppendEdited(const TTXXXTagItem &AItem)
{
  FModel->Append(AItem);
  FState = true;
  UpdateColor();
}

void TQWJTXXXList::ReplaceSelected(const TTXXXTagItem &AItem)
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  FModel->Replace(rows.first(), AItem);
  FState = true;
  UpdateColor();
}

const TTXXXTagItem *TQWJTXXXList::First()
{
  FIndexNode = FModel->rowCount() > 0 ? 0 : -1;
  return CurrentData();
}

const TTXXXTagItem *TQWJTXXXList::Next()
{
  if (FIndexNode >= 0)
    ++FIndexNode;
  if (FIndexNode >= FModel->rowCount())
    FIndexNode = -1;
  return CurrentData();
}

const TTXXXTagItem *TQWJTXXXList::CurrentData() const
{
  return FIndexNode >= 0 && FIndexNode < FModel->rowCount() ? &FModel->Items()[FIndexNode] : nullptr;
}

const TTXXXTagItem *TQWJTXXXList::GetSelectedData() const
{
  const QList<int> rows = SelectedRows();
  return rows.isEmpty() ? nullptr : &FModel->Items()[rows.first()];
}

void TQWJTXXXList::SelectFirst()
{
  if (FModel->rowCount() == 0)
    return;
  FList->setCurrentIndex(FModel->index(0, 0));
  FList->selectionModel()->select(FModel->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TQWJTXXXList::SetCheckBoxCaption(const QString &AValue)
{
  FCheckBoxCaption = AValue;
  SetChkCaption(AValue);
  FList->setAccessibleName(QString(AValue).remove(QLatin1Char('&')));
}

bool TQWJTXXXList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // A disabled list takes neither keys nor double-clicks.
  if (AWatched == FList && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_L && mods == Qt::AltModifier) {
      SetLocked(!Locked());
      return true;
    }
    if (!FcEnabled)
      return key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete || (key->key() == Qt::Key_A && mods == Qt::ControlModifier);
    if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
      Q_EMIT AddRequested(this);
      return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
      DeleteSelected();
      return true;
    }
    if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
      FList->selectAll();
      return true;
    }
  }
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseButtonDblClick) {
    if (!FcEnabled)
      return true;
    if (SelectedRows().isEmpty())
      Q_EMIT AddRequested(this);
    else
      Q_EMIT EditRequested(this);
    return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
