/*
 * Builds and edits a category tree over the database, and lets the user pick one category from it.
 * The model turns query rows into items that carry the category's id, and the dialog acts on those
 * ids. Adding, renaming and deleting each ask first through a replaceable callback, then write to
 * the database and end in Changed(), which rereads the tree and tells the outside. A drag writes
 * in the model itself and reaches Changed() by a queued signal. A reload invalidates the indexes
 * held before it, so the pending callbacks keep ids.
 */
#include "browser/explorer/AddToCategoryForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ToolCommands.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &CategoryFormTr() { return TTavrinTranslationEngine::GetInstance(); }

} // namespace

// Cancelling, or confirming a blank name, closes the dialog without calling ADone, so a caller
// must not wait for an answer.
void AskCategoryName(QWidget *AOwner, const QString &ATitle, const QString &AInitial,
                     std::function<void(const QString &)> ADone)
{
  auto *dialog = new QInputDialog(AOwner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(ATitle);
  dialog->setLabelText(CategoryFormTr().MiscString(5));
  dialog->setTextValue(AInitial);
  // No nested event loop: the name comes back by the signal.
  QObject::connect(dialog, &QInputDialog::textValueSelected, dialog, [ADone = std::move(ADone)](const QString &AText) {
    // "  Jazz " is passed on as "Jazz"; three spaces trim to nothing and are dropped.
    const QString name = AText.trimmed();
    if (!name.isEmpty())
      ADone(name);
  });
  dialog->open();
}

// ---- The model --------------------------------------------------------------------------------------------------

TCategoryTreeModel::TCategoryTreeModel(TTavrinDataModule &AData, QObject *AParent)
    : QStandardItemModel(AParent), FData(AData)
{
}

// Appends the categories stored under AParentID to AParent, in name order; -1 is the parent id of
// top-level categories. The result set is read to its end before the first row enters the tree.
void TCategoryTreeModel::AddRows(QStandardItem *AParent, int AParentID)
{
  auto rs = FData.DBEConnection().Query(
      QStringLiteral("SELECT category_name, category_icon, category_id FROM tblCategories WHERE category_parent_id = ? "
                     "ORDER BY category_name"),
      {AParentID});
  QList<QStandardItem *> rows;
  for (; !rs->Eof(); rs->MoveNext()) {
    auto *item = new QStandardItem(rs->Field(0).toString());
    item->setData(rs->Field(1).toInt(), IconRole);
    item->setData(rs->Field(2).toInt(), IDRole);
    item->setData(false, LoadedRole);
    // Every category shows an expander until it is first expanded.
    item->appendRow(new QStandardItem);
    rows << item;
  }
  for (QStandardItem *item : rows)
    AParent->appendRow(item);
}

// clear() resets the model: the items are destroyed, and with them go the selection and the
// expanded state of the view. Ids to be used after this call must be read from the indexes before
// it.
void TCategoryTreeModel::LoadTopLevel()
{
  clear();
  AddRows(invisibleRootItem(), -1);
}

void TCategoryTreeModel::LoadChildren(const QModelIndex &AIndex)
{
  QStandardItem *item = itemFromIndex(AIndex);
  if (!item || item->data(LoadedRole).toBool())
    return;
  // Marked as loaded even when the query finds nothing: expanding a category without
  // sub-categories removes its placeholder and its expander goes too, with no second query.
  item->setData(true, LoadedRole);
  item->removeRows(0, item->rowCount());
  AddRows(item, item->data(IDRole).toInt());
}

Qt::ItemFlags TCategoryTreeModel::flags(const QModelIndex &AIndex) const
{
  // The invalid index stands for the empty space of the view; without this flag a category could
  // not be dropped there to reach the top level.
  if (!AIndex.isValid())
    return Qt::ItemIsDropEnabled;
  if (!AIndex.data(IDRole).isValid()) // the expander's placeholder
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TCategoryTreeModel::mimeTypes() const { return {QLatin1String(MimeType)}; }

// Carries the id of the first index as decimal text, 42 as "42". An empty list or a placeholder
// gives null, and the view then starts no drag.
QMimeData *TCategoryTreeModel::mimeData(const QModelIndexList &AIndexes) const
{
  const QModelIndex index = AIndexes.value(0);
  if (!index.data(IDRole).isValid())
    return nullptr;
  auto *mime = new QMimeData;
  mime->setData(QLatin1String(MimeType), QByteArray::number(index.data(IDRole).toInt()));
  return mime;
}

// Searches the loaded items only: a category in a branch not yet expanded gives an invalid index.
QModelIndex TCategoryTreeModel::IndexOfID(int AID) const
{
  const QModelIndexList found =
      match(index(0, 0), IDRole, AID, 1, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
  return found.value(0);
}

// Take 1 holding 2, and 2 holding 3. Dragging 2 onto 1 is refused as it is there already, onto 2
// as itself, and onto 3 because the walk up from 3 meets 2; dragging 3 onto 1 is accepted. Row and
// column are ignored, since siblings are ordered by name and only the parent counts.
bool TCategoryTreeModel::canDropMimeData(const QMimeData *AData, Qt::DropAction, int, int,
                                         const QModelIndex &AParent) const
{
  if (!AData || !AData->hasFormat(QLatin1String(MimeType)))
    return false;
  if (!AParent.isValid())
    return true; // empty space: the category becomes a top-level one
  if (!AParent.data(IDRole).isValid())
    return false;
  bool ok = false;
  const int dragged = AData->data(QLatin1String(MimeType)).toInt(&ok);
  if (!ok)
    return false;
  const QModelIndex source = IndexOfID(dragged);
  // Not onto itself or its own parent; not below itself, which would cut the branch off the tree.
  if (source.parent().isValid() && source.parent() == AParent)
    return false;
  // The walk begins at the target itself, so this one loop refuses both the dragged category and
  // its descendants. It is complete without further reading, as a row is loaded only beneath its
  // loaded parent.
  for (QModelIndex at = AParent; at.isValid(); at = at.parent())
    if (at.data(IDRole).toInt() == dragged)
      return false;
  return true;
}

bool TCategoryTreeModel::dropMimeData(const QMimeData *AData, Qt::DropAction AAction, int ARow, int AColumn,
                                      const QModelIndex &AParent)
{
  if (!canDropMimeData(AData, AAction, ARow, AColumn, AParent))
    return false;
  const int dragged = AData->data(QLatin1String(MimeType)).toInt();
  // Only the database changes here; the items stay in their old place until the queued signal
  // leads to a reload. Dropping 7 onto 3 stores parent 3, onto empty space -1, the value
  // LoadTopLevel() queries for.
  FData.UpdateCategoryParentID(dragged, AParent.isValid() ? AParent.data(IDRole).toInt() : -1);
  // The view still works on the dropped rows: the tree is read again once the drop is over. False: the view
  // removes nothing itself.
  QMetaObject::invokeMethod(this, [this] { Q_EMIT CategoryMoved(); }, Qt::QueuedConnection);
  return false;
}

// ---- The dialog -------------------------------------------------------------------------------------------------

TAddToCategoryForm::TAddToCategoryForm(TTavrinDataModule &AData, QWidget *AOwner) : QDialog(AOwner), FData(AData)
{
  setObjectName(QStringLiteral("AddToCategoryForm"));
  setWindowTitle(QStringLiteral("Add To Category"));
  auto *layout = new QVBoxLayout(this);
  FTitle = new QLabel(QStringLiteral("Add To Category"), this);
  FTitle->setObjectName(QStringLiteral("HeaderTitleLabel"));
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FInfo = new QLabel(QStringLiteral("Select which category the items should be placed in."), this);
  FInfo->setObjectName(QStringLiteral("HeaderInfoLabel"));
  layout->addWidget(FTitle);
  layout->addWidget(FInfo);

  auto *toolbar = new QToolBar(this);
  FAdd = toolbar->addAction(QStringLiteral("Add Category"), this, [this] { AddCategory(); });
  FAdd->setObjectName(QStringLiteral("AddCatAction"));
  FEdit = toolbar->addAction(QStringLiteral("Edit Category"), this, [this] { EditCategory(); });
  FEdit->setObjectName(QStringLiteral("EditCatAction"));
  FDelete = toolbar->addAction(QStringLiteral("Delete Category"), this, [this] { DeleteCategory(); });
  FDelete->setObjectName(QStringLiteral("DelCatAction"));
  FAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  FEdit->setShortcut(QKeySequence(Qt::Key_F2));
  FDelete->setShortcut(QKeySequence::Delete);
  layout->addWidget(toolbar);

  FModel = new TCategoryTreeModel(AData, this);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setAccessibleName(QStringLiteral("Categories"));
  FTree->setHeaderHidden(true);
  FTree->setModel(FModel);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  FTree->setDragDropMode(QAbstractItemView::DragDrop);
  FTree->setDefaultDropAction(Qt::MoveAction);
  layout->addWidget(FTree, 1);
  // Expanding is what triggers the reading of the next level.
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) { FModel->LoadChildren(AIndex); });
  connect(FModel, &TCategoryTreeModel::CategoryMoved, this, [this] { Changed(); });

  auto *buttons = new QDialogButtonBox(this);
  FOK = buttons->addButton(QDialogButtonBox::Ok);
  FCancel = buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  AskName = [this](const QString &ATitle, const QString &AInitial, std::function<void(const QString &)> ADone) {
    AskCategoryName(this, ATitle, AInitial, std::move(ADone));
  };
  // AYes runs on Yes alone; any other way of closing the box drops it.
  ConfirmDelete = [this](std::function<void()> AYes) {
    auto *ask = new QMessageBox(QMessageBox::Question, FDelete->text(), CategoryFormTr().MiscString(117),
                                QMessageBox::Yes | QMessageBox::No, this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QMessageBox::finished, this, [AYes = std::move(AYes)](int AResult) {
      if (AResult == QMessageBox::Yes)
        AYes();
    });
    ask->open();
  };

  // The selection model exists only once setModel() has run, and another setModel() would replace
  // it and leave these connections behind.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  // A model reset clears the selection without sending the selection signals, so the buttons would
  // stay enabled after a reload without this connection.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateButtons(); });
  FModel->LoadTopLevel();
  UpdateButtons();
  FTree->setFocus();
  resize(360, 420);
}

int TAddToCategoryForm::CategoryID() const
{
  const QModelIndex selected = SelectedCategory();
  return selected.isValid() ? selected.data(TCategoryTreeModel::IDRole).toInt() : -1;
}

// The index returned is good only until the next reload.
QModelIndex TAddToCategoryForm::SelectedCategory() const
{
  for (const QModelIndex &index : FTree->selectionModel()->selectedIndexes())
    if (index.data(TCategoryTreeModel::IDRole).isValid())
      return index;
  return QModelIndex();
}

// Add stays enabled at all times, because without a selection it creates a top-level category.
void TAddToCategoryForm::UpdateButtons()
{
  const bool selected = SelectedCategory().isValid();
  FOK->setEnabled(selected);
  FEdit->setEnabled(selected);
  FDelete->setEnabled(selected);
}

void TAddToCategoryForm::SetManagementMode()
{
  const QString caption = CategoryFormTr().MiscString(506);
  setWindowTitle(caption);
  FTitle->setText(caption);
  FInfo->setText(CategoryFormTr().MiscString(507));
  FOK->hide();
  // The hidden OK must neither be the default button nor become it again by itself, so that Enter
  // goes to Close. Close keeps Cancel's connection and still rejects.
  FOK->setDefault(false);
  FOK->setAutoDefault(false);
  FCancel->setText(QStringLiteral("Close"));
  FCancel->setDefault(true);
}

// Each successful change ends here. The tree is reread first, so OnChanged already sees the new
// rows, with nothing selected.
void TAddToCategoryForm::Changed()
{
  FModel->LoadTopLevel();
  FTree->setFocus();
  // The cached track lists of categories go (a moved category changes what its ancestors hold too), and a shown
  // music explorer is refreshed.
  CategoriesChanged();
  if (OnChanged)
    OnChanged();
}

void TAddToCategoryForm::AddCategory()
{
  // Below the selected category, else at the top.
  const int parent = CategoryID();
  // The answer may come after the dialog is gone; the guarded pointer is then null and nothing is
  // written.
  QPointer<TAddToCategoryForm> self(this);
  AskName(FAdd->text(), QString(), [self, parent](const QString &AName) {
    if (!self)
      return;
    // The new category takes the first picture until categories have pictures of their own to choose from.
    self->FData.CreateNewCategory(AName, parent, 0);
    self->Changed();
  });
}

void TAddToCategoryForm::EditCategory()
{
  const QModelIndex current = SelectedCategory();
  if (!current.isValid())
    return;
  const int id = current.data(TCategoryTreeModel::IDRole).toInt();
  // The icon is written back together with the name, so it has to be read here to survive a
  // rename; 4 stays 4, while a negative value becomes 0.
  const int icon = std::max(current.data(TCategoryTreeModel::IconRole).toInt(), 0);
  QPointer<TAddToCategoryForm> self(this);
  AskName(FEdit->text(), current.data().toString(), [self, id, icon](const QString &AName) {
    if (!self)
      return;
    self->FData.UpdateCategory(id, AName, icon);
    self->Changed();
  });
}

void TAddToCategoryForm::DeleteCategory()
{
  const QModelIndex selected = SelectedCategory();
  if (!selected.isValid())
    return;
  // The id is taken before the question is asked, so the deletion hits the category chosen then,
  // even if the selection changes or the tree is reread meanwhile.
  const int id = selected.data(TCategoryTreeModel::IDRole).toInt();
  QPointer<TAddToCategoryForm> self(this);
  ConfirmDelete([self, id] {
    if (!self)
      return;
    self->FData.DeleteCategory(id);
    self->Changed();
  });
}

TAddToCategoryForm *TAddToCategoryForm::AddToCategory(TTavrinDataModule &AData, QWidget *AOwner,
                                                      std::function<void(int)> ADone)
{
  auto *form = new TAddToCategoryForm(AData, AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  // Deletion on close is deferred, so the form and its selection can still be read in this
  // handler. The pointer returned below must not be used once the dialog has closed.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted ? form->CategoryID() : -1);
  });
  form->open();
  return form;
}

// Has no result callback, as changes are stored when they are made. A caller that wants to follow
// them can set OnChanged on the returned form, since open() does not wait.
TAddToCategoryForm *TAddToCategoryForm::ManageCategories(TTavrinDataModule &AData, QWidget *AOwner)
{
  auto *form = new TAddToCategoryForm(AData, AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  form->SetManagementMode();
  form->open();
  return form;
}

} // namespace tavrin
