/*
 * Implements the explorer's window-modal dialogs for choosing a collection or volume, splitting a
 * volume root and editing a volume's properties. A static opener creates the form, connects its
 * finished signal and opens it without waiting, so results arrive through the callback. The forms
 * read the collection, volume, root and track tables directly and keep database ids in their list
 * and tree items. Volume Properties drives the other three and lists its roots again after a
 * change to them. Its root tools write to the database as they are used, while name and picture
 * wait for OK.
 */
#include "browser/explorer/VolumeDialogs.h"

#include "browser/explorer/NewCollectionForm.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/helpers/DateClass.h"
#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

using namespace collectiondialogs;

namespace {

// Gives an empty icon when the resources are not there or the index is outside the picture list,
// so a stored IconIndex of -1 or one past the end shows an entry without a picture.
QIcon VolumeDialogIcon(int AIndex)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  if (!r || AIndex < 0 || AIndex >= r->VolumeCategoryPngImageList.Count())
    return {};
  return QIcon(QPixmap::fromImage(r->VolumeCategoryPngImageList.At(AIndex)));
}

QLabel *VolumeDialogHeader(QDialog &ADialog, QVBoxLayout &ALayout, const QString &AText)
{
  auto *header = new QLabel(AText, &ADialog);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  ALayout.addWidget(header);
  return header;
}

// Opens a dialog of these modal to its owner's window; it deletes itself when closed.
void OpenVolumeDialog(QDialog &ADialog)
{
  ADialog.setAttribute(Qt::WA_DeleteOnClose);
  ADialog.setWindowModality(Qt::WindowModal);
  // open() returns at once, so a result can be read only in a finished handler, connected before
  // this call. With WA_DeleteOnClose the deletion is deferred until after that signal, and the
  // handlers can still read the form's selection.
  ADialog.open();
}

// Shows the message without waiting for an answer: code after the call runs while the box is still
// up. The box deletes itself when closed.
void ShowVolumeDialogMessage(QWidget *AOwner, QMessageBox::Icon AIcon, const QString &ATitle, const QString &AText)
{
  auto *box = new QMessageBox(AIcon, ATitle, AText, QMessageBox::Ok, AOwner);
  box->setObjectName(QStringLiteral("VolumeDialogMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The role that tells the two kinds of tree entry apart: 0 for a collection, 1 for a volume.
// Qt::UserRole holds the id, which is not enough alone, since collection 3 and volume 3 come from
// different tables and can both be in the tree.
constexpr int kVolumeEntryLevel = Qt::UserRole + 1;

} // namespace

// --- Select Collection.

TSelectLibForm::TSelectLibForm(TTavrinDataModule &AData, int ACurrentLibID, QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("SelectLibForm"));
  setWindowTitle(QStringLiteral("Select Collection"));
  auto *layout = new QVBoxLayout(this);
  VolumeDialogHeader(*this, *layout, QStringLiteral("Select a Collection from the list"));
  auto *label = new QLabel(QStringLiteral("&Available Collections:"), this);
  label->setObjectName(QStringLiteral("AvailableLabel"));
  layout->addWidget(label);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("LibraryList"));
  label->setBuddy(FList);
  layout->addWidget(FList);
  // The current collection is left out, as choosing it would change nothing. An id that no
  // collection has leaves the whole table listed.
  for (auto rs = AData.DBEConnection().Query(
           QStringLiteral("SELECT Library_ID, LibraryName, IconIndex FROM tblLibraries WHERE Library_ID <> ?"), {ACurrentLibID});
       !rs->Eof(); rs->MoveNext()) {
    auto *item = new QListWidgetItem(VolumeDialogIcon(rs->Field(2).toInt()), rs->Field(1).toString(), FList);
    item->setData(Qt::UserRole, rs->Field(0).toInt());
  }
  FOK = AddOKCancel(*this, *layout);
  // Connected before the first row is chosen, and after FOK has been created, because the handler
  // uses it.
  connect(FList, &QListWidget::itemSelectionChanged, this, [this] { FOK->setEnabled(SelectedLibraryID() >= 0); });
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  if (FList->count() > 0)
    FList->setCurrentRow(0);
  // With an empty list no selection signal comes, so this call is what greys OK in that case.
  FOK->setEnabled(SelectedLibraryID() >= 0);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Gives -1 when nothing is selected, the same value SelectLibrary reports for a cancelled dialog,
// so callers have one case to test.
int TSelectLibForm::SelectedLibraryID() const
{
  const QList<QListWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

TSelectLibForm *TSelectLibForm::SelectLibrary(TTavrinDataModule &AData, int ACurrentLibID, QWidget *AOwner,
                                              std::function<void(int)> ADone)
{
  auto *form = new TSelectLibForm(AData, ACurrentLibID, AOwner);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted ? form->SelectedLibraryID() : -1);
  });
  OpenVolumeDialog(*form);
  return form;
}

// --- Select Volume.

TSelectVolumeDialogForm::TSelectVolumeDialogForm(TTavrinDataModule &AData, const TOptions &AOptions, QWidget *AOwner)
    : QDialog(AOwner), FData(AData), FOptions(AOptions)
{
  setObjectName(QStringLiteral("SelectVolumeDialogForm"));
  setWindowTitle(QStringLiteral("Select Volume"));
  auto *layout = new QVBoxLayout(this);
  VolumeDialogHeader(*this, *layout, QStringLiteral("Select a Collection/Volume from the list."));
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("SelectLibraryVolumeToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const auto action = [this](const char *AName, const QString &ACaption, const QString &AHint) {
    QAction *a = AddToolAction(*FToolBar, *this, AName, ACaption, AHint);
    // The action is added to the dialog as well, because a WidgetWithChildrenShortcut reacts to
    // focus in the widgets that carry the action. This way Delete works while the tree has the
    // focus, not just the toolbar.
    addAction(a);
    return a;
  };
  FNewLibrary = action("actNewLibrary", QStringLiteral("New &Collection"), QStringLiteral("Create a new Collection"));
  FNewVolume = action("actNewVolume", QStringLiteral("New &Volume"), QStringLiteral("Create a new Volume"));
  FRemove = action("actRemove", QStringLiteral("Remove..."), QStringLiteral("Remove the selected item"));
  FRemove->setShortcut(QKeySequence::Delete);
  FRemove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FNewVolume->setEnabled(false);
  FRemove->setEnabled(false);
  layout->addWidget(FToolBar);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setColumnCount(1);
  FTree->setHeaderLabels({QStringLiteral("Collections/Volumes")});
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(FTree);
  FOK = AddOKCancel(*this, *layout);
  FOK->setEnabled(false);
  // The connections come after OK and the tree exist, since SelectionChanged uses both, together
  // with the three actions.
  connect(FNewLibrary, &QAction::triggered, this, &TSelectVolumeDialogForm::NewLibrary);
  connect(FNewVolume, &QAction::triggered, this, &TSelectVolumeDialogForm::NewVolume);
  connect(FRemove, &QAction::triggered, this, &TSelectVolumeDialogForm::AskRemove);
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TSelectVolumeDialogForm::SelectionChanged);
  // Switching the actions off also stops the Delete shortcut. SelectionChanged keeps them off
  // through the same option, and the handlers test it once more, so calling them directly does
  // nothing either.
  if (!FOptions.EnableNewButtons) {
    for (QAction *a : {FNewLibrary, FNewVolume, FRemove}) {
      a->setEnabled(false);
      a->setVisible(false);
    }
    FToolBar->hide();
  }
  Populate();
  // Populate holds back the tree's signals, so the ids and buttons have to be brought in line by
  // hand with what it selected.
  SelectionChanged();
  // A preselected volume comes first. A collection alone is preselected only in the
  // collections-only mode, because elsewhere OK needs a volume and selecting just the collection
  // would not enable it.
  if (FOptions.PreselectedVolume != -1)
    SelectLibraryVolumeInList(FOptions.PreselectedLibrary, FOptions.PreselectedVolume);
  else if (FOptions.LibrariesOnly && FOptions.PreselectedLibrary != -1)
    SelectLibraryVolumeInList(FOptions.PreselectedLibrary, -1);
  resize(380, 420);
  FTree->setFocus();
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Rebuilds the whole tree from the database. Item pointers from before the call are invalid
// afterwards, so callers carry ids across it and look the entries up again with
// SelectLibraryVolumeInList.
void TSelectVolumeDialogForm::Populate()
{
  // Clearing and refilling would otherwise run SelectionChanged on a half-built tree.
  const QSignalBlocker block(FTree);
  FTree->clear();
  TAdoConnection &con = FData.DBEConnection();
  for (auto rs = con.Query(QStringLiteral("SELECT DISTINCT LibraryName, library_id FROM tblLibraries ORDER BY LibraryName"));
       !rs->Eof(); rs->MoveNext()) {
    auto *library = new QTreeWidgetItem(FTree, {rs->Field(0).toString()});
    library->setIcon(0, VolumeDialogIcon(0));
    library->setData(0, Qt::UserRole, rs->Field(1).toInt());
    library->setData(0, kVolumeEntryLevel, 0);
  }
  // Every collection shows its volumes at once.
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *library = FTree->topLevelItem(i);
    for (auto rs = con.Query(QStringLiteral("SELECT DISTINCT VolumeName, volume_id, IconIndex FROM tblVolumes WHERE "
                                            "library_id = ? ORDER BY VolumeName"),
                             {library->data(0, Qt::UserRole)});
         !rs->Eof(); rs->MoveNext()) {
      auto *volume = new QTreeWidgetItem(library, {rs->Field(0).toString()});
      volume->setIcon(0, VolumeDialogIcon(rs->Field(2).toInt()));
      volume->setData(0, Qt::UserRole, rs->Field(1).toInt());
      volume->setData(0, kVolumeEntryLevel, 1);
    }
    library->setExpanded(true);
  }
  FSelectedLibraryID = FSelectedVolumeID = -1;
  // A lone collection needs no choice, so its first volume is selected, or the collection itself
  // when it has none. With one collection holding "A" and "B", "A" is chosen; with two collections
  // nothing is selected here. This also suits the collections-only mode, since SelectionChanged
  // takes the collection from a volume's parent.
  if (FTree->topLevelItemCount() == 1) {
    QTreeWidgetItem *library = FTree->topLevelItem(0);
    QTreeWidgetItem *entry = library->childCount() > 0 ? library->child(0) : library;
    FTree->setCurrentItem(entry);
    entry->setSelected(true);
  }
}

QTreeWidgetItem *TSelectVolumeDialogForm::LibraryItem(int ALibraryID) const
{
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    if (FTree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == ALibraryID)
      return FTree->topLevelItem(i);
  return nullptr;
}

// An id of -1 or one not in the tree leaves the selection as it was. A volume that is not found
// falls back to its collection, so a caller may pass -1 as the volume to mean the collection
// itself.
void TSelectVolumeDialogForm::SelectLibraryVolumeInList(int ALibraryID, int AVolumeID)
{
  if (ALibraryID == -1)
    return;
  QTreeWidgetItem *library = LibraryItem(ALibraryID);
  if (!library)
    return;
  library->setExpanded(true);
  QTreeWidgetItem *entry = library;
  if (AVolumeID != -1)
    for (int i = 0; i < library->childCount(); ++i)
      if (library->child(i)->data(0, Qt::UserRole).toInt() == AVolumeID)
        entry = library->child(i);
  FTree->setCurrentItem(entry);
}

// Turns the selected entry into the two ids that the rest of the form works with, then sets the
// buttons. A new volume needs a collection to go into, so New Volume is on only for a collection
// entry, while Remove works for both kinds.
void TSelectVolumeDialogForm::SelectionChanged()
{
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  QTreeWidgetItem *entry = selected.isEmpty() ? nullptr : selected.first();
  const bool allowNew = FOptions.EnableNewButtons;
  if (!entry) {
    FSelectedLibraryID = FSelectedVolumeID = -1;
    FNewLibrary->setEnabled(allowNew);
    FNewVolume->setEnabled(false);
    FRemove->setEnabled(false);
  } else if (entry->data(0, kVolumeEntryLevel).toInt() == 0) {
    FSelectedLibraryID = entry->data(0, Qt::UserRole).toInt();
    FSelectedVolumeID = -1;
    FNewVolume->setEnabled(allowNew);
    FRemove->setEnabled(allowNew);
  } else {
    // The volume's collection comes from the parent item, so the two ids belong together. In the
    // collections-only mode this is what makes a selected volume count as a choice of its
    // collection.
    FSelectedLibraryID = entry->parent()->data(0, Qt::UserRole).toInt();
    FSelectedVolumeID = entry->data(0, Qt::UserRole).toInt();
    FNewVolume->setEnabled(false);
    FRemove->setEnabled(allowNew);
  }
  FOK->setEnabled(ValidSelection());
}

// In the collections-only mode a collection id is enough; otherwise both ids are needed. With
// collection 2 selected and no volume the ids are 2 and -1, which passes in the first case and
// fails in the second.
bool TSelectVolumeDialogForm::ValidSelection() const
{
  if (FOptions.LibrariesOnly)
    return FSelectedLibraryID != -1;
  return FSelectedLibraryID != -1 && FSelectedVolumeID != -1;
}

void TSelectVolumeDialogForm::NewLibrary()
{
  if (!FOptions.EnableNewButtons)
    return;
  // The new-collection dialog tells the views itself.
  TNewCollectionForm::CreateNewLibrary(FData, this, [this](int AID) {
    if (AID < 0)
      return;
    // The tree is read again first, because the new collection has no entry in it until then.
    Populate();
    SelectLibraryVolumeInList(AID, -1);
  });
}

void TSelectVolumeDialogForm::NewVolume()
{
  // The id is copied because the answer comes after this method has returned, and Populate sets
  // FSelectedLibraryID to -1 before the new volume is looked up under its collection.
  const int library = FSelectedLibraryID;
  if (!FOptions.EnableNewButtons || library < 0)
    return;
  // A volume that could not be made is reported by the new-volume dialog, and the tree stays as it is.
  TNewCollectionForm::CreateNewVolume(FData, library, this, [this, library](int AID) {
    if (AID < 0)
      return;
    Populate();
    SelectLibraryVolumeInList(library, AID);
  });
}

void TSelectVolumeDialogForm::AskRemove()
{
  if (!FOptions.EnableNewButtons || FSelectedLibraryID < 0)
    return;
  // Text 109 is asked for a collection and 110 for a volume, told apart by whether a volume id is
  // set. Closing the box with Escape counts as No.
  auto *ask = new QMessageBox(QMessageBox::Question, FRemove->text(),
                              TTavrinTranslationEngine::GetInstance().MiscString(FSelectedVolumeID < 0 ? 109 : 110),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setObjectName(QStringLiteral("RemoveQuestion"));
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this](int AResult) {
    if (AResult == QMessageBox::Yes)
      RemoveSelected();
  });
  ask->open();
}

// Deletes the selected collection or volume and moves the selection to the entry before it. With
// volumes 4 and 7 in a collection, removing 7 selects 4. Removing 4, the first, leaves nextVolume
// at -1, and the collection is selected instead. For the first collection nextLibrary stays -1, so
// just Populate's own choice remains.
void TSelectVolumeDialogForm::RemoveSelected()
{
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  if (selected.isEmpty())
    return;
  QTreeWidgetItem *entry = selected.first();
  int nextLibrary = -1, nextVolume = -1;
  if (entry->data(0, kVolumeEntryLevel).toInt() == 0) {
    const int id = entry->data(0, Qt::UserRole).toInt();
    const int row = FTree->indexOfTopLevelItem(entry);
    if (row > 0)
      nextLibrary = FTree->topLevelItem(row - 1)->data(0, Qt::UserRole).toInt();
    // The data module refuses while a job of the library runs (and says so); then nothing is told.
    if (FData.DeleteLibrary(id))
      BrowserEventManager().CastNotification(dvgDeleteLibrary, id);
  } else {
    QTreeWidgetItem *library = entry->parent();
    const int id = entry->data(0, Qt::UserRole).toInt();
    const int row = library->indexOfChild(entry);
    nextLibrary = library->data(0, Qt::UserRole).toInt();
    if (row > 0)
      nextVolume = library->child(row - 1)->data(0, Qt::UserRole).toInt();
    // The views are told only after the deletion has succeeded, so that they do not drop a volume
    // that is still stored.
    if (FData.DeleteVolume(id, true))
      BrowserEventManager().CastNotification(dvgDeleteVolume, id);
  }
  // From here on the entry and its parent are deleted items, which is why the ids of the next
  // selection were read before.
  Populate();
  SelectLibraryVolumeInList(nextLibrary, nextVolume);
  // Populate may already have selected the wanted entry while signals were held back. Selecting it
  // again gives no signal, so the ids and buttons are updated explicitly.
  SelectionChanged();
}

TSelectVolumeDialogForm *TSelectVolumeDialogForm::SelectVolume(TTavrinDataModule &AData, QWidget *AOwner,
                                                               const TOptions &AOptions, TDone ADone)
{
  auto *form = new TSelectVolumeDialogForm(AData, AOptions, AOwner);
  // ADone gets a cancelled flag first and the ids after it. An accepted dialog still has to hold a
  // valid selection; anything else is reported as cancelled with -1 for both ids.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (!ADone)
      return;
    if (AResult == QDialog::Accepted && form->ValidSelection())
      ADone(false, form->SelectedLibraryID(), form->SelectedVolumeID());
    else
      ADone(true, -1, -1);
  });
  OpenVolumeDialog(*form);
  return form;
}

// --- Split Volume Root.

TSplitRootsForm::TSplitRootsForm(TTavrinDataModule &AData, const QString &APath, int AVolumeID,
                                 const QVariant &AVolumeRootID, QWidget *AOwner)
    : QDialog(AOwner), FData(AData), FPath(paths::WithTrailingSlash(APath)), FVolumeID(AVolumeID),
      FVolumeRootID(AVolumeRootID)
{
  setObjectName(QStringLiteral("SplitRootsForm"));
  setWindowTitle(QStringLiteral("Split Volume Root"));
  auto *layout = new QVBoxLayout(this);
  VolumeDialogHeader(*this, *layout, QStringLiteral("Split Volume Root"));
  auto *info = new QLabel(QStringLiteral("This tool enables you to replace a Volume Root by splitting it into multiple "
                                         "Volume Roots"),
                          this);
  info->setObjectName(QStringLiteral("InfoLabel"));
  info->setWordWrap(true);
  layout->addWidget(info);
  auto *extra = new QLabel(QStringLiteral("Splitting a Volume Root is required if you wish to move subfolders into "
                                          "different Volumes."),
                           this);
  extra->setObjectName(QStringLiteral("ExtraLabel"));
  extra->setWordWrap(true);
  layout->addWidget(extra);
  auto *panes = new QHBoxLayout;
  const auto pane = [this, panes](const QString &ACaption, QWidget *AView) {
    auto *column = new QVBoxLayout;
    auto *label = new QLabel(ACaption, this);
    // The buddy link makes the letter marked with & in the caption move the focus to the view
    // below it.
    label->setBuddy(AView);
    column->addWidget(label);
    column->addWidget(AView);
    panes->addLayout(column);
  };
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("ExistingPathsTree"));
  FTree->setHeaderHidden(true);
  FNewRoots = new QListWidget(this);
  FNewRoots->setObjectName(QStringLiteral("NewRootPathsList"));
  pane(QStringLiteral("&Existing Paths"), FTree);
  pane(QStringLiteral("&New Root Paths"), FNewRoots);
  layout->addLayout(panes);
  FOK = AddOKCancel(*this, *layout);

  // The folders below the root that hold tracks of the volume, as one tree (read at once: the whole tree is
  // shown expanded).
  auto *root = new QTreeWidgetItem(FTree, {FPath});
  // The opening bracket, closed again below, keeps the path condition together as one operand of
  // AND. Without it, an OR inside the condition could bring in tracks of other volumes.
  TSQLCondition where(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE (volume_id = ?) AND ("), {FVolumeID});
  where += TCustomBrowserViewHelper::GetPathRecursedQuery(schema::EngineOf(FData.DBEConnection()), FPath, {});
  where += QStringLiteral(")");
  for (auto rs = FData.DBEConnection().Query(where.SQL, where.Values); !rs->Eof(); rs->MoveNext()) {
    // Cuts the root off the stored path. With the root "D:/Music/" (9 characters), "D:/Music/A/A1"
    // becomes "A/A1/" and gives the names A and A1. The slash is added first so that paths stored
    // with and without one are cut alike. A track directly in the root leaves no names and adds no
    // entry.
    const QString below = paths::WithTrailingSlash(rs->Field(0).toString()).mid(FPath.size());
    QTreeWidgetItem *parent = root;
    for (const QString &name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      QTreeWidgetItem *child = nullptr;
      // An existing child of that name is reused, so "A/A1" and "A/A2" share one entry A. The
      // comparison is case-sensitive.
      for (int i = 0; i < parent->childCount() && !child; ++i)
        if (parent->child(i)->text(0) == name)
          child = parent->child(i);
      parent = child ? child : new QTreeWidgetItem(parent, {name});
    }
  }
  // Sorted before the first FocusChanged, which lists the new roots in tree order.
  FTree->sortItems(0, Qt::AscendingOrder);
  FTree->expandAll();
  connect(FTree, &QTreeWidget::currentItemChanged, this, &TSplitRootsForm::FocusChanged);
  FTree->setCurrentItem(root);
  FocusChanged();
  resize(620, 420);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Joins the names from the root down to the entry. The root's text is a full path that already
// ends in a slash, so it is joined without another one: "D:/Music/" with A and A1 gives
// "D:/Music/A/A1/".
QString TSplitRootsForm::FolderOf(const QTreeWidgetItem &AItem)
{
  QStringList names;
  const QTreeWidgetItem *item = &AItem;
  for (; item->parent(); item = item->parent())
    names.prepend(item->text(0));
  return names.isEmpty() ? item->text(0) : item->text(0) + names.join(QLatin1Char('/')) + QLatin1Char('/');
}

// Proposes the new roots from the depth of the focused entry. Take "D:/Music/" with the folders A
// (holding A1 and A2) and B (holding none). Focus on A gives A and B. Focus on A1 gives A/A1, A/A2
// and B, where B is kept because it has nothing at that depth to stand for it.
void TSplitRootsForm::FocusChanged()
{
  FNewRoots->clear();
  const QTreeWidgetItem *focused = FTree->currentItem();
  if (!focused)
    return;
  int level = 0;
  for (const QTreeWidgetItem *p = focused->parent(); p; p = p->parent())
    ++level;
  // The root itself is listed as the single path, which Save does not count as a split.
  if (level == 0) {
    FNewRoots->addItem(FolderOf(*focused));
    return;
  }
  // In tree order: the entries of the level, and from the second level on the childless ones above it.
  std::function<void(QTreeWidgetItem *, int)> visit = [&](QTreeWidgetItem *AItem, int ALevel) {
    if (ALevel == level || (ALevel >= 1 && ALevel < level && AItem->childCount() == 0)) {
      FNewRoots->addItem(FolderOf(*AItem));
      // The walk stops at a listed folder, because what lies below it is covered by that root.
      return;
    }
    for (int i = 0; i < AItem->childCount(); ++i)
      visit(AItem->child(i), ALevel + 1);
  };
  visit(FTree->topLevelItem(0), 0);
}

QStringList TSplitRootsForm::NewRootPaths() const
{
  QStringList roots;
  for (int i = 0; i < FNewRoots->count(); ++i)
    roots << FNewRoots->item(i)->text();
  return roots;
}

// Replaces the one root with the listed ones and returns false, with nothing written, when there
// are fewer than two. Deletion and insertions share a transaction, so the volume is not left with
// the old root gone and just some of the new ones stored.
bool TSplitRootsForm::Save()
{
  const QStringList roots = NewRootPaths();
  if (roots.size() <= 1)
    return false;
  TAdoConnection &con = FData.DBEConnection();
  TAdoTransaction transaction(con);
  con.Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"), {FVolumeRootID});
  for (const QString &root : roots)
    con.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                {FVolumeID, paths::WithTrailingSlash(root)});
  transaction.Commit();
  return true;
}

TSplitRootsForm *TSplitRootsForm::SplitRoots(TTavrinDataModule &AData, const QString &APath, int AVolumeID,
                                             const QVariant &AVolumeRootID, QWidget *AOwner,
                                             std::function<void(bool)> ADone)
{
  auto *form = new TSplitRootsForm(AData, APath, AVolumeID, AVolumeRootID, AOwner);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    // Saving comes before ADone, so a caller that reads the roots again in its callback already
    // finds the new rows. A cancelled dialog does not reach Save.
    const bool split = AResult == QDialog::Accepted && form->Save();
    if (ADone)
      ADone(split);
  });
  OpenVolumeDialog(*form);
  return form;
}

// --- Volume Properties.

TVolumePropertiesForm::TVolumePropertiesForm(TTavrinDataModule &AData, int ALibraryID, int AID, QWidget *AOwner)
    : QDialog(AOwner), FData(AData), FLibraryID(ALibraryID), FID(AID)
{
  setObjectName(QStringLiteral("VolumeDialogBaseForm"));
  setWindowTitle(QStringLiteral("Volume Properties"));
  TAdoConnection &con = FData.DBEConnection();
  // The stored name and picture are kept so that Save can tell whether either was changed.
  FOldName = FData.GetVolumeName(FLibraryID, FID);
  FOldIcon = con.Scalar(QStringLiteral("SELECT IconIndex FROM tblVolumes WHERE volume_id = ?"), {FID}).toInt();
  // Every root of every volume, to put back on Cancel.
  for (auto rs = con.Query(QStringLiteral("SELECT volume_id, path, AutoSync FROM tblVolumePaths")); !rs->Eof();
       rs->MoveNext())
    FKeptRoots.append({rs->Field(0), rs->Field(1), rs->Field(2)});

  auto *layout = new QVBoxLayout(this);
  FName = AddPropertiesHeaderAndName(*this, *layout, FOldName);
  FName->setMaxLength(64);
  FIcon = AddNameAndIconRows(*this, *layout, *FName, FOldIcon);

  auto *tools = new QToolBar(this);
  tools->setObjectName(QStringLiteral("RootToolBar"));
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto tool = [this, tools](const char *AName, const QString &ACaption, const QString &AHint) {
    return AddToolAction(*tools, *this, AName, ACaption, AHint);
  };
  FMove = tool("MoveToVolumeAction", QStringLiteral("&Move to Volume"), QStringLiteral("Move the selected path to another Volume"));
  FAddPath = tool("AddPathAction", QStringLiteral("Add &Path"), QStringLiteral("Add sync path"));
  FSplit = tool("SplitRootAction", QStringLiteral("&Split Root"), QString());
  FRemove = tool("RemovePathAction", QStringLiteral("&Remove"), QStringLiteral("Remove the selected path"));
  layout->addWidget(tools);
  auto *rootsLabel = new QLabel(QStringLiteral("R&oot folders:"), this);
  rootsLabel->setObjectName(QStringLiteral("RootsLabel"));
  layout->addWidget(rootsLabel);
  FRoots = new QListWidget(this);
  FRoots->setObjectName(QStringLiteral("RootList"));
  rootsLabel->setBuddy(FRoots);
  layout->addWidget(FRoots);

  const int tracks = con.Scalar(QStringLiteral("SELECT COUNT(tblDetail.Detail_ID) FROM tblVolumes INNER JOIN tblDetail ON "
                                               "tblVolumes.Volume_ID = tblDetail.Volume_ID WHERE tblVolumes.Volume_ID = ?"),
                                {FID})
                         .toInt();
  FTracks = new QLabel(QStringLiteral("Number of tracks in volume: %1").arg(tracks), this);
  FTracks->setObjectName(QStringLiteral("TracksLabel"));
  layout->addWidget(FTracks);
  const int created = con.Scalar(QStringLiteral("SELECT CreateDate FROM tblVolumes WHERE Volume_ID = ?"), {FID}).toInt();
  FCreated = new QLabel(QStringLiteral("Created: ") + TDateClass().ConvertIntToStr(created), this);
  FCreated->setObjectName(QStringLiteral("CreatedLabel"));
  layout->addWidget(FCreated);
  auto *row = new QHBoxLayout;
  FChangeCollection = new QPushButton(QStringLiteral("Change &Collection..."), this);
  FChangeCollection->setObjectName(QStringLiteral("ChangeCollectionButton"));
  // Push buttons in a dialog are auto-default, so Enter could otherwise press this button while it
  // has the focus. OK is made the default below.
  FChangeCollection->setAutoDefault(false);
  row->addWidget(FChangeCollection);
  row->addStretch();
  layout->addLayout(row);
  FOK = AddOKCancel(*this, *layout);
  FOK->setDefault(true);

  // A name of nothing but spaces counts as empty, matching Save, which trims the text and would
  // store nothing.
  connect(FName, &QLineEdit::textChanged, this, [this] { FOK->setEnabled(!FName->text().trimmed().isEmpty()); });
  connect(FRoots, &QListWidget::currentRowChanged, this, &TVolumePropertiesForm::RootChanged);
  connect(FMove, &QAction::triggered, this, &TVolumePropertiesForm::AskMoveToVolume);
  connect(FAddPath, &QAction::triggered, this, &TVolumePropertiesForm::AskAddPath);
  connect(FSplit, &QAction::triggered, this, &TVolumePropertiesForm::AskSplitRoot);
  connect(FRemove, &QAction::triggered, this, &TVolumePropertiesForm::RemoveSelectedRoot);
  connect(FChangeCollection, &QPushButton::clicked, this, &TVolumePropertiesForm::AskChangeCollection);
  ListRoots();
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Reads the volume's roots again after a change to them and works out which may be removed. If the
// volume has "D:/Music/" and "E:/Rips/" and its tracks all lie in the first, only "E:/Rips/" is
// removable. This takes one track query for each root.
void TVolumePropertiesForm::ListRoots()
{
  TAdoConnection &con = FData.DBEConnection();
  const QSignalBlocker block(FRoots);
  FRoots->clear();
  for (auto rs = con.Query(QStringLiteral("SELECT VolumePath_ID, Path FROM tblVolumePaths WHERE volume_id = ?"), {FID});
       !rs->Eof(); rs->MoveNext()) {
    const QString root = rs->Field(1).toString();
    // A root may go only while no track of this volume lies in it or below it.
    const TSQLCondition below = TCustomBrowserViewHelper::GetPathRecursedQuery(schema::EngineOf(FData.DBEConnection()), root, {});
    TSQLCondition held(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE (Volume_ID = ?) AND ("), {FID});
    held += below;
    held += QStringLiteral(")");
    const bool removable = con.Query(held.SQL, held.Values)->Eof();
    auto *item = new QListWidgetItem(root, FRoots);
    // The item carries what the tools need: the row's id, the removable flag and, as its text, the
    // path itself. The text is used in queries, so it must stay the plain stored path.
    item->setData(Qt::UserRole, rs->Field(0));
    item->setData(Qt::UserRole + 1, removable);
    // Just the colour changes. The entry can still be selected, because a root that holds tracks
    // can be moved or split.
    if (!removable)
      item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
  }
  if (FRoots->count() > 0)
    FRoots->setCurrentRow(0);
  // The row was set while signals were held back, so the tools are updated by hand. This also
  // covers an empty list, where they are switched off.
  RootChanged();
}

void TVolumePropertiesForm::RootChanged()
{
  const int row = FRoots->currentRow();
  FMove->setEnabled(row >= 0);
  FSplit->setEnabled(FRoots->count() > 0);
  FRemove->setEnabled(row >= 0 && IsRemovable(row));
}

QStringList TVolumePropertiesForm::RootPaths() const
{
  QStringList roots;
  for (int i = 0; i < FRoots->count(); ++i)
    roots << FRoots->item(i)->text();
  return roots;
}

// A row outside the list has no item and counts as not removable. The flag is as fresh as the last
// ListRoots.
bool TVolumePropertiesForm::IsRemovable(int ARow) const
{
  const QListWidgetItem *item = FRoots->item(ARow);
  return item && item->data(Qt::UserRole + 1).toBool();
}

// Returns false with AError left untouched when there is nothing to move, and with a text when the
// target is this same volume. Callers show a message only when there is a text.
bool TVolumePropertiesForm::MoveSelectedRootToVolume(int AVolumeID, QString &AError)
{
  const QListWidgetItem *item = FRoots->currentItem();
  if (!item || AVolumeID < 0)
    return false;
  if (AVolumeID == FID) {
    AError = TTavrinTranslationEngine::GetInstance().MiscString(241);
    return false;
  }
  TAdoConnection &con = FData.DBEConnection();
  // The root and the tracks in it or below it go together.
  TAdoTransaction transaction(con);
  con.Execute(QStringLiteral("UPDATE tblVolumePaths SET volume_id = ? WHERE VolumePath_ID = ?"),
              {AVolumeID, item->data(Qt::UserRole)});
  // The values must follow the order of the question marks: new volume, old volume, then those of
  // the path condition. Testing for the old volume leaves tracks of other volumes in the same
  // folders where they are.
  TSQLCondition move(QStringLiteral("UPDATE tblDetail SET volume_id = ? WHERE (volume_id = ?) AND ("), {AVolumeID, FID});
  move += TCustomBrowserViewHelper::GetPathRecursedQuery(schema::EngineOf(FData.DBEConnection()), item->text(), {});
  move += QStringLiteral(")");
  con.Execute(move.SQL, move.Values);
  transaction.Commit();
  FChanged = true;
  // The list shows the roots of this volume, so the moved one disappears from it here.
  ListRoots();
  return true;
}

bool TVolumePropertiesForm::AddPath(const QString &AFolder, QString &AError)
{
  const QString folder = paths::WithTrailingSlash(AFolder);
  if (folder.isEmpty())
    return false;
  bool isNew = false;
  const int holder = FData.CalculateVolumeIDForPath(folder, isNew);
  // A folder is accepted when it is new or when the volume found for it is this one. If this is
  // volume 3 and the folder is found to belong to volume 5, it is refused and nothing is stored.
  if (!isNew && holder != FID) {
    AError = QStringLiteral("You cannot add the selected path to this \nvolume because that would cause a \nviolation of "
                            "the data integrity.");
    return false;
  }
  FData.UpdateVolumePaths(folder, FID);
  FChanged = true;
  ListRoots();
  return true;
}

bool TVolumePropertiesForm::RemoveSelectedRoot()
{
  const int row = FRoots->currentRow();
  // Tested here as well as through the tool's state, since the method can be called without the
  // tool.
  if (row < 0 || !IsRemovable(row))
    return false;
  FData.DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"),
                                {FRoots->item(row)->data(Qt::UserRole)});
  FChanged = true;
  ListRoots();
  return true;
}

void TVolumePropertiesForm::ChangeCollection(int ALibraryID)
{
  // A negative id is what the collection dialog gives when cancelled. The present collection is
  // skipped too, so neither case marks the volume as changed.
  if (ALibraryID < 0 || ALibraryID == FLibraryID)
    return;
  FData.ChangeLibraryForVolume(FID, ALibraryID);
  // Kept up to date so that a second change in the same dialog is compared with the new
  // collection, not the first one.
  FLibraryID = ALibraryID;
  FChanged = true;
}

// Stores name and picture together when either differs. " Rips " for a volume named "Rips" is
// trimmed first and counts as unchanged. The views get the same notification for a new picture as
// for a new name.
void TVolumePropertiesForm::Save()
{
  const QString name = FName->text().trimmed();
  const int icon = FIcon->currentData().toInt();
  if (name.isEmpty() || (name == FOldName && icon == FOldIcon))
    return;
  FData.DBEConnection().Execute(QStringLiteral("UPDATE tblVolumes SET VolumeName = ?, IconIndex = ? WHERE volume_id = ?"),
                                {name, icon, FID});
  FChanged = true;
  BrowserEventManager().CastNotification(dvgChangeVolumeName, FID);
}

void TVolumePropertiesForm::RestoreRoots()
{
  TAdoConnection &con = FData.DBEConnection();
  // All or nothing: a failure leaves the roots as the tools made them.
  TAdoTransaction transaction(con);
  // The whole table is emptied because Move to Volume also alters the roots of other volumes, and
  // the kept list covers them all. The rows are inserted without their old VolumePath_ID.
  con.Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
  for (const TKeptRoot &root : FKeptRoots)
    con.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path, AutoSync) VALUES (?, ?, ?)"),
                {root.VolumeID, root.Path, root.AutoSync});
  transaction.Commit();
}

void TVolumePropertiesForm::ShowError(const QString &AText)
{
  ShowVolumeDialogMessage(this, QMessageBox::Critical, windowTitle(), AText);
}

void TVolumePropertiesForm::AskMoveToVolume()
{
  if (!FRoots->currentItem())
    return;
  TSelectVolumeDialogForm::TOptions options;
  // The dialog serves just to pick a target here, so its tools for creating and removing are
  // hidden.
  options.EnableNewButtons = false;
  TSelectVolumeDialogForm::SelectVolume(FData, this, options, [this](bool ACancelled, int, int AVolumeID) {
    QString error;
    // A cancelled choice does not reach the move, and a move that fails without a text stays
    // silent.
    if (!ACancelled && !MoveSelectedRootToVolume(AVolumeID, error) && !error.isEmpty())
      ShowError(error);
  });
}

void TVolumePropertiesForm::AskAddPath()
{
  TBrowseForFolderForm::SelectFolder(this, Glo()->Reg()->GetBasePath(), false,
                                     [this](bool AOk, const QString &AFolder) {
                                       QString error;
                                       if (AOk && !AddPath(AFolder, error) && !error.isEmpty())
                                         ShowError(error);
                                     });
}

void TVolumePropertiesForm::AskSplitRoot()
{
  const QListWidgetItem *item = FRoots->currentItem();
  if (!item)
    return;
  // The split dialog has already stored the new roots when this callback runs. Reading the list
  // again replaces the item of the old root, whose row is gone, which is why no item pointer is
  // kept in the callback.
  TSplitRootsForm::SplitRoots(FData, item->text(), FID, item->data(Qt::UserRole), this, [this](bool ASplit) {
    if (!ASplit)
      return;
    FChanged = true;
    ListRoots();
  });
}

void TVolumePropertiesForm::AskChangeCollection()
{
  // The volume's present collection is looked up in the data module, and the selection dialog
  // leaves it out of its list.
  TSelectLibForm::SelectLibrary(FData, FData.GetLibraryIDByVolumeID(FID), this,
                                [this](int ALibraryID) { ChangeCollection(ALibraryID); });
}

TVolumePropertiesForm *TVolumePropertiesForm::VolumeProperties(TTavrinDataModule &AData, int ALibraryID, int AID,
                                                               QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TVolumePropertiesForm(AData, ALibraryID, AID, AOwner);
  // Closing the window or pressing Escape counts as Cancel. Saving or restoring comes before
  // ADone, because Save may still set the flag that Changed reports and the caller should find the
  // final rows.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (AResult == QDialog::Accepted)
      form->Save();
    else
      form->RestoreRoots();
    if (ADone)
      ADone(form->Changed());
  });
  OpenVolumeDialog(*form);
  return form;
}

} // namespace tavrin
