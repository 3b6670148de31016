#include "ui/forms/TreeDropDownForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTreeView>

namespace tavrin {

namespace {
using TTreeRoles = TDropDownTreeModel;

QString MiscText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
}
} // namespace

bool TDropDownTreeModel::hasChildren(const QModelIndex &AParent) const
{
  if (AParent.isValid() && AParent.data(HasChildrenRole).toBool() && !AParent.data(LoadedRole).toBool())
    return true;
  return QStandardItemModel::hasChildren(AParent);
}

bool TDropDownTreeModel::canFetchMore(const QModelIndex &AParent) const
{
  return AParent.isValid() && AParent.data(HasChildrenRole).toBool() && !AParent.data(LoadedRole).toBool();
}

void TDropDownTreeModel::fetchMore(const QModelIndex &AParent)
{
  if (!canFetchMore(AParent))
    return;
  QStandardItem *item = itemFromIndex(AParent);
  item->setData(true, LoadedRole);
  if (FLoader)
    FLoader(item);
}

TTreeDropDownForm::TTreeDropDownForm(QWidget *AOwner)
    : TfmDropDown(AOwner, QStringLiteral("TreeDropDownForm")), FVST(new QTreeView(this)),
      FModel(new TDropDownTreeModel(this))
{
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setModel(FModel);
  FVST->setHeaderHidden(true);
  FVST->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVST->setSelectionMode(QAbstractItemView::SingleSelection);
  FVST->setFrameShape(QFrame::NoFrame);
  FVST->setUniformRowHeights(true);
  FVST->viewport()->installEventFilter(this);
  FVST->installEventFilter(this);
  ContentLayout()->addWidget(FVST);
  setFocusProxy(FVST);
  FModel->SetLoader([this](QStandardItem *AItem) { LoadCategories(AItem, AItem->data(TTreeRoles::IdRole).toInt()); });
  connect(FModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *AItem) {
    if (FCheckBoxes && AItem->isCheckable())
      UpdateSelectedVolumes();
  });
  // Expanding an entry loads its children once, however the view expands it.
  connect(FVST, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
    if (FModel->canFetchMore(AIndex))
      FModel->fetchMore(AIndex);
  });
  connect(FVST->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Q_EMIT SelectionChanged(); });
}

QStandardItem *TTreeDropDownForm::NewEntry(const QString &ACaption, int AImage, int AId, bool AVolume)
{
  auto *item = new QStandardItem(ACaption);
  item->setData(AVolume, TTreeRoles::IsVolumeRole);
  item->setData(AId, TTreeRoles::IdRole);
  item->setData(AImage, TTreeRoles::ImageRole);
  item->setEditable(false);
  if (FImages && AImage >= 0 && AImage < FImages->size())
    item->setIcon(FImages->at(AImage));
  if (FCheckBoxes && AId != -1) {
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
  }
  return item;
}

void TTreeDropDownForm::BuildTree(TAdoConnection *AConnection)
{
  FCategories = false;
  FModel->clear();
  if (!FCheckBoxes)
    FModel->appendRow(NewEntry(MiscText(138), -1, -1, false));
  auto rows = TDatabaseCommandHelper::OpenDataSet(
      AConnection, QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblVolumes.IconIndex, "
                                  "tblLibraries.Library_ID, tblVolumes.Volume_ID, tblLibraries.IconIndex "
                                  "FROM tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                                  "tblVolumes.Library_ID ORDER BY tblLibraries.LibraryName, tblVolumes.VolumeName"));
  QStandardItem *library = nullptr;
  QString previous;
  for (; !rows->Eof(); rows->MoveNext()) {
    const QString name = rows->Field(0).toString();
    if (library == nullptr || name != previous) {
      library = NewEntry(name, rows->Field(5).toInt(), rows->Field(3).toInt(), false);
      FModel->appendRow(library);
      previous = name;
    }
    library->appendRow(NewEntry(rows->Field(1).toString(), rows->Field(2).toInt(), rows->Field(4).toInt(), true));
  }
  FVST->expandAll();
  if (FModel->rowCount() > 0)
    Select(FModel->item(0));
  UpdateSelectedVolumes();
}

void TTreeDropDownForm::BuildCategoryTree(TAdoConnection *AConnection)
{
  FCategories = true;
  FCategoryConnection = AConnection;
  FModel->clear();
  LoadCategories(nullptr, -1);
}

void TTreeDropDownForm::LoadCategories(QStandardItem *AParent, int AParentID)
{
  auto rows = TDatabaseCommandHelper::OpenDataSet(
      FCategoryConnection,
      QStringLiteral("SELECT Category_ID, Category_Parent_ID, Category_name, Category_icon FROM tblCategories "
                     "WHERE Category_Parent_ID = ?"),
      {AParentID});
  QList<QStandardItem *> items;
  for (; !rows->Eof(); rows->MoveNext()) {
    QStandardItem *item = NewEntry(rows->Field(2).toString(), rows->Field(3).toInt(), rows->Field(0).toInt(), false);
    item->setData(rows->Field(1).toInt(), TTreeRoles::ParentIdRole);
    item->setData(true, TTreeRoles::HasChildrenRole);
    items << item;
  }
  if (AParent == nullptr) {
    for (QStandardItem *item : items)
      FModel->appendRow(item);
    return;
  }
  AParent->setData(true, TTreeRoles::LoadedRole);
  for (QStandardItem *item : items)
    AParent->appendRow(item);
}

void TTreeDropDownForm::EnableCheckBoxes()
{
  FCheckBoxes = true;
  if (FModel->rowCount() > 0 && FModel->item(0)->data(TTreeRoles::IdRole).toInt() == -1)
    FModel->removeRow(0);
  // Entries made before get their boxes now.
  std::function<void(QStandardItem *)> walk = [&](QStandardItem *AParent) {
    for (int i = 0; i < AParent->rowCount(); ++i) {
      QStandardItem *item = AParent->child(i);
      if (!item->isCheckable()) {
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
      }
      walk(item);
    }
  };
  walk(FModel->invisibleRootItem());
  UpdateSelectedVolumes();
}

QList<QStandardItem *> TTreeDropDownForm::CheckedVolumeItems() const
{
  QList<QStandardItem *> out;
  std::function<void(QStandardItem *)> walk = [&](QStandardItem *AParent) {
    for (int i = 0; i < AParent->rowCount(); ++i) {
      QStandardItem *item = AParent->child(i);
      if (item->isCheckable() && item->checkState() == Qt::Checked && item->data(TTreeRoles::IsVolumeRole).toBool() &&
          item->data(TTreeRoles::IdRole).toInt() != -1)
        out << item;
      walk(item);
    }
  };
  walk(FModel->invisibleRootItem());
  return out;
}

void TTreeDropDownForm::UpdateSelectedVolumes()
{
  FSelectedVolumes.Clear();
  for (QStandardItem *item : CheckedVolumeItems())
    FSelectedVolumes.Add(item->data(TTreeRoles::IdRole).toInt());
}

void TTreeDropDownForm::CheckItemsFromList(const QStringList &ALines)
{
  for (const QString &line : ALines) {
    bool ok = false;
    const int id = line.trimmed().toInt(&ok);
    if (!ok)
      continue;
    const QModelIndexList found =
        FModel->match(FModel->index(0, 0), TTreeRoles::IdRole, id, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex &index : found) {
      QStandardItem *item = FModel->itemFromIndex(index);
      if (item->data(TTreeRoles::IsVolumeRole).toBool() && item->isCheckable()) {
        const QSignalBlocker block(FModel);
        item->setCheckState(Qt::Checked);
        break;
      }
    }
  }
  UpdateSelectedVolumes();
  FVST->viewport()->update();
}

QStandardItem *TTreeDropDownForm::SelectedItem() const
{
  const QModelIndex current = FVST->currentIndex();
  if (!current.isValid() || !FVST->selectionModel()->isSelected(current))
    return nullptr;
  return FModel->itemFromIndex(current);
}

void TTreeDropDownForm::Select(QStandardItem *AItem)
{
  if (AItem == nullptr)
    return;
  const QModelIndex index = AItem->index();
  FVST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FVST->scrollTo(index);
}

void TTreeDropDownForm::SetLibraryAndVolume(int ALibraryID, int AVolumeID)
{
  FLibraryID = ALibraryID;
  FVolumeID = AVolumeID;
  if (ALibraryID == -1) {
    if (FModel->rowCount() > 0)
      Select(FModel->item(0));
    return;
  }
  for (int i = 0; i < FModel->rowCount(); ++i) {
    QStandardItem *library = FModel->item(i);
    if (library->data(TTreeRoles::IsVolumeRole).toBool() || library->data(TTreeRoles::IdRole).toInt() != ALibraryID)
      continue;
    Select(library);
    if (AVolumeID != -1)
      for (int j = 0; j < library->rowCount(); ++j)
        if (library->child(j)->data(TTreeRoles::IdRole).toInt() == AVolumeID) {
          Select(library->child(j));
          break;
        }
    return;
  }
}

void TTreeDropDownForm::SetCategoryByID(int ACategoryID)
{
  // The chain from the category up to the top. A loop in the parents ends at the first id seen twice.
  QList<int> chain;
  QSet<int> seen;
  for (int id = ACategoryID; id != -1 && !seen.contains(id);) {
    chain.prepend(id);
    seen.insert(id);
    auto rows = TDatabaseCommandHelper::OpenDataSet(
        FCategoryConnection, QStringLiteral("SELECT Category_Parent_ID FROM tblCategories WHERE Category_ID = ?"),
        {id});
    if (rows->Eof())
      break;
    id = rows->Field(0).toInt();
  }
  // From the top down: expand each ancestor (which loads its children) and look among them.
  QStandardItem *level = FModel->invisibleRootItem();
  QStandardItem *found = nullptr;
  for (int id : chain) {
    QStandardItem *next = nullptr;
    for (int i = 0; i < level->rowCount(); ++i)
      if (level->child(i)->data(TTreeRoles::IdRole).toInt() == id) {
        next = level->child(i);
        break;
      }
    if (next == nullptr)
      break;
    found = next;
    if (id == ACategoryID)
      break;
    if (!next->data(TTreeRoles::LoadedRole).toBool())
      FModel->fetchMore(next->index());
    FVST->expand(next->index());
    level = next;
  }
  if (found && found->data(TTreeRoles::IdRole).toInt() == ACategoryID)
    Select(found);
}

void TTreeDropDownForm::ResetTreeView()
{
  if (FCheckBoxes) {
    std::function<void(QStandardItem *)> walk = [&](QStandardItem *AParent) {
      for (int i = 0; i < AParent->rowCount(); ++i) {
        if (AParent->child(i)->isCheckable())
          AParent->child(i)->setCheckState(Qt::Unchecked);
        walk(AParent->child(i));
      }
    };
    const QSignalBlocker block(FModel);
    walk(FModel->invisibleRootItem());
  }
  UpdateSelectedVolumes();
  if (FModel->rowCount() > 0)
    Select(FModel->item(0));
  if (!FCheckBoxes) {
    FLibraryID = -1;
    FVolumeID = -1;
  }
  FVST->scrollToTop();
  FVST->viewport()->update();
}

int TTreeDropDownForm::SelectionID() const
{
  const QStandardItem *item = SelectedItem();
  return item ? item->data(TTreeRoles::IdRole).toInt() : -1;
}

int TTreeDropDownForm::SelectedLibraryID() const
{
  const QStandardItem *item = SelectedItem();
  if (item == nullptr)
    return -1;
  if (item->data(TTreeRoles::IsVolumeRole).toBool())
    return item->parent() ? item->parent()->data(TTreeRoles::IdRole).toInt() : -1;
  return item->data(TTreeRoles::IdRole).toInt();
}

int TTreeDropDownForm::SelectedVolumeID() const
{
  const QStandardItem *item = SelectedItem();
  return item && item->data(TTreeRoles::IsVolumeRole).toBool() ? item->data(TTreeRoles::IdRole).toInt() : -1;
}

bool TTreeDropDownForm::IsNoFilterSelected() const
{
  const QStandardItem *item = SelectedItem();
  return !FCheckBoxes && item != nullptr && item->parent() == nullptr && item->row() == 0;
}

QString TTreeDropDownForm::SelectedCaption() const
{
  if (FCheckBoxes) {
    const QList<QStandardItem *> checked = CheckedVolumeItems();
    if (checked.isEmpty())
      return MiscText(138);
    if (checked.size() == 1)
      return checked.first()->text();
    QStringList captions;
    for (const QStandardItem *item : checked)
      captions << item->text();
    return MiscText(541) + QStringLiteral(": ") + captions.join(QLatin1Char(','));
  }
  const QStandardItem *item = SelectedItem();
  return item ? item->text() : QString();
}

int TTreeDropDownForm::SelectedImageIndex() const
{
  if (FCheckBoxes) {
    const QList<QStandardItem *> checked = CheckedVolumeItems();
    return checked.size() == 1 ? checked.first()->data(TTreeRoles::ImageRole).toInt() : -1;
  }
  const QStandardItem *item = SelectedItem();
  return item ? item->data(TTreeRoles::ImageRole).toInt() : -1;
}

QString TTreeDropDownForm::SelectedVolumesString() const
{
  if (!FCheckBoxes || FSelectedVolumes.Count() == 0)
    return QString();
  // The ids are integers of our own tree, never text from outside.
  QStringList parts;
  for (int32_t id : FSelectedVolumes.Values())
    parts << QStringLiteral("(tblVolumes.Volume_ID=%1)").arg(id);
  const QString joined = parts.join(QStringLiteral(" OR "));
  return parts.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

bool TTreeDropDownForm::PressOnEntry(const QPoint &APos) const
{
  const QModelIndex index = FVST->indexAt(APos);
  if (!index.isValid())
    return false;
  const QRect row = FVST->visualRect(index);
  if (APos.x() < row.left())
    return true; // the expand button and the indentation
  // Check box, picture and caption: as wide as the caption's text after them.
  int used = FVST->fontMetrics().horizontalAdvance(index.data().toString()) + 8;
  if (index.flags() & Qt::ItemIsUserCheckable)
    used += FVST->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
  if (!index.data(Qt::DecorationRole).isNull())
    used += FVST->iconSize().width() > 0 ? FVST->iconSize().width() + 4 : 20;
  return APos.x() < row.left() + used;
}

bool TTreeDropDownForm::eventFilter(QObject *o, QEvent *e)
{
  if (o == FVST && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(e)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectedItem() != nullptr) {
      close();
      return true;
    }
  } else if (o == FVST->viewport()) {
    if (e->type() == QEvent::MouseButtonDblClick && SelectedItem() != nullptr) {
      close();
      return true;
    }
    if (e->type() == QEvent::MouseButtonPress && !PressOnEntry(static_cast<QMouseEvent *>(e)->position().toPoint())) {
      close();
      return true;
    }
  }
  return TfmDropDown::eventFilter(o, e);
}

} // namespace tavrin
