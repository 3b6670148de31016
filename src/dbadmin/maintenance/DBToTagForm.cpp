/*
 * Lets the user tick library folders in a tree and prepares the tags of their tracks for writing
 * to the files. Folders are read from the database one level at a time as they are expanded, and
 * ticks spread to loaded children and back up to parents, with FSettingStates keeping the code's
 * own changes from being taken for clicks. After OK, GetResult collects the tracks of the ticked
 * folders and prepares their caches behind a progress window. InstallLibraryToFilesCommand ties
 * this to the menu action and passes the prepared files to the tag writer's queue.
 */
#include "dbadmin/maintenance/DBToTagForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "services/dbadmin/maintenance/LibraryToTags.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "shell/commands/ActionDataModule.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace tavrin {

namespace {

// Data kept on column 0 of each tree item: the folder's path, its volume, and whether its
// subfolders have been read.
constexpr int kFolderRole = Qt::UserRole;
constexpr int kVolumeRole = Qt::UserRole + 1;
constexpr int kLoadedRole = Qt::UserRole + 2;

void ForEachLoadedBelow(QTreeWidgetItem *AItem, const std::function<void(QTreeWidgetItem *)> &AEach)
{
  // Visits children before their own descendants and leaves out AItem itself. Folders not yet
  // expanded have no items and are not visited; they take over their parent's state when
  // VSTExpanding creates them.
  for (int i = 0; i < AItem->childCount(); ++i) {
    AEach(AItem->child(i));
    ForEachLoadedBelow(AItem->child(i), AEach);
  }
}

QCheckBox *AddChoice(QVBoxLayout *ALayout, QWidget *AParent, const QString &ACaption, const QString &AExplanation,
                     bool AChecked)
{
  auto *box = new QCheckBox(ACaption, AParent);
  box->setChecked(AChecked);
  auto *text = new QLabel(AExplanation, AParent);
  text->setWordWrap(true);
  text->setContentsMargins(22, 0, 0, 6);
  ALayout->addWidget(box);
  ALayout->addWidget(text);
  return box;
}

} // namespace

TDBToTagForm::TDBToTagForm(QWidget *AOwner, TAdoConnection &AConnection, TDatabaseType AEngine,
                           TManagementDataModule &AModule)
    : TUIBaseForm(AOwner, QStringLiteral("DBToTagForm")), FConnection(AConnection), FEngine(AEngine), FModule(AModule)
{
  setWindowTitle(QStringLiteral("Synchronize Library Data To Files"));
  ToolNameLabel()->setText(QStringLiteral("Synchronize Library Data To Files"));
  HeaderInfoLabel()->setText(QStringLiteral("Synchronize tags on the selected files with Library contents."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FTree = new QTreeWidget(EmbedPanel());
  FTree->setHeaderHidden(true);
  FTree->setAccessibleName(QStringLiteral("Library folders"));
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(FTree, 1);
  TRegTavrin &reg = *Glo()->Reg();
  FMerge = AddChoice(layout, EmbedPanel(), QStringLiteral("Merge tag contents with Library data"),
                     QStringLiteral("If selected, the library contents will be merged with the current tag contents. "
                                    "If not selected, the current tag contents will be overwritten."),
                     reg.DBToTag_Merge());
  FID3v1 = AddChoice(layout, EmbedPanel(), QStringLiteral("Store ID3 v1.1 tags"),
                     QStringLiteral("If selected, ID3 v1.1 tags will be written (if the resuting file type supports "
                                    "it)."),
                     reg.DBToTag_ID31());
  FNewer = AddChoice(layout, EmbedPanel(), QStringLiteral("Synchronize only files with newer library timestamps"),
                     QStringLiteral("Select this option to only synchronize files which library timestamps are newer "
                                    "than the timestamp on the file itself."),
                     reg.DBToTag_DifferingTimeStamps());

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *menu = new QMenu(this);
  menu->addAction(QStringLiteral("Select All"), this, &TDBToTagForm::SelectAllActionExecute);
  menu->addAction(QStringLiteral("Clear Selection"), this, &TDBToTagForm::SelectNoneActionExecute);
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &APos) { menu->popup(FTree->viewport()->mapToGlobal(APos)); });
  connect(FTree, &QTreeWidget::itemExpanded, this, &TDBToTagForm::VSTExpanding);
  // itemChanged reports every change of an item, including those made by this class.
  // FSettingStates filters them out, so VSTChecked runs for the user's clicks only.
  connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *AItem, int AColumn) {
    if (!FSettingStates && AColumn == 0)
      VSTChecked(AItem);
  });

  // One top entry per root of the volumes.
  for (const TLibraryTagFolder &root : TLibraryToTags(FConnection, FEngine).RootFolders())
    AddEntry(nullptr, root.Name, root.Path, root.VolumeID, Qt::Unchecked);
  AfterConstruction();
}

TDBToTagForm::~TDBToTagForm()
{
  // The three choices are saved however the window was closed, Cancel included. The check boxes
  // still exist here, because child widgets are deleted later, by the base class's destructor.
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetDBToTag_Merge(FMerge->isChecked());
  reg.SetDBToTag_ID31(FID3v1->isChecked());
  reg.SetDBToTag_DifferingTimeStamps(FNewer->isChecked());
}

QTreeWidgetItem *TDBToTagForm::AddEntry(QTreeWidgetItem *AParent, const QString &AName, const QString &APath,
                                        int AVolume, Qt::CheckState AState)
{
  // The item joins the tree on creation, so each setter below emits itemChanged. Without the flag,
  // setText would reach VSTChecked while the item has no check state yet, which reads as
  // Unchecked, and would turn a ticked parent into a partly ticked one.
  FSettingStates = true;
  auto *item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(FTree);
  item->setText(0, AName);
  item->setData(0, kFolderRole, APath);
  item->setData(0, kVolumeRole, AVolume);
  item->setData(0, kLoadedRole, false);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(0, AState);
  // Shows the expander although no children are loaded; without it the user could not open the
  // folder, and VSTExpanding would not run.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  FSettingStates = false;
  return item;
}

void TDBToTagForm::SetState(QTreeWidgetItem *AItem, Qt::CheckState AState)
{
  // Puts back the earlier value instead of false, so a call made while the flag is already set
  // does not end the outer suppression.
  const bool before = FSettingStates;
  FSettingStates = true;
  AItem->setCheckState(0, AState);
  FSettingStates = before;
}

void TDBToTagForm::VSTExpanding(QTreeWidgetItem *AItem)
{
  // Subfolders are read once per item; later expansions use the items already there.
  if (AItem->data(0, kLoadedRole).toBool())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // New children are ticked only under a fully ticked folder; under any other state they start
  // unticked.
  const Qt::CheckState state = AItem->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  QList<TLibraryTagFolder> children;
  try {
    children = TLibraryToTags(FConnection, FEngine).SubFolders(AItem->data(0, kFolderRole).toString());
  } catch (const std::exception &e) {
    // The loaded mark is not set on this path, so the next expansion asks the database again. The
    // cursor is restored before the message appears.
    QApplication::restoreOverrideCursor();
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return;
  }
  for (const TLibraryTagFolder &child : children)
    AddEntry(AItem, child.Name, child.Path, child.VolumeID, state);
  // setData and the indicator change are made under the flag too, as the loaded mark would
  // otherwise arrive in VSTChecked as a click. A folder without subfolders loses its expander
  // here.
  FSettingStates = true;
  AItem->setData(0, kLoadedRole, true);
  if (children.isEmpty())
    AItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  FSettingStates = false;
  QApplication::restoreOverrideCursor();
}

void TDBToTagForm::VSTChecked(QTreeWidgetItem *AItem)
{
  const Qt::CheckState state = AItem->checkState(0);
  // The new state goes down to the loaded descendants first, then the ancestors are adjusted.
  ForEachLoadedBelow(AItem, [this, state](QTreeWidgetItem *AChild) { SetState(AChild, state); });
  if (state == Qt::Unchecked) {
    // Say Music is ticked with Rock and Jazz below it. Unticking Jazz makes Music partly ticked,
    // and so on upwards through ticked ancestors; the climb ends at the first one that is not
    // fully ticked.
    for (QTreeWidgetItem *p = AItem->parent(); p && p->checkState(0) == Qt::Checked; p = p->parent())
      SetState(p, Qt::PartiallyChecked);
  } else if (state == Qt::Checked) {
    // Ticking Jazz again finds all of Music's children ticked and makes Music ticked, then looks
    // at its parent. Only partly ticked ancestors are raised: a Music that was unticked stays so,
    // even when each of its children is ticked by hand.
    for (QTreeWidgetItem *p = AItem->parent(); p && p->checkState(0) == Qt::PartiallyChecked; p = p->parent()) {
      bool all = true;
      for (int i = 0; all && i < p->childCount(); ++i)
        all = p->child(i)->checkState(0) == Qt::Checked;
      if (!all)
        break;
      SetState(p, Qt::Checked);
    }
  }
}

void TDBToTagForm::SelectAllActionExecute()
{
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    // SetState suppresses the signal, so VSTChecked has to be called directly to carry the state
    // to the loaded children.
    SetState(FTree->topLevelItem(i), Qt::Checked);
    VSTChecked(FTree->topLevelItem(i));
  }
}

void TDBToTagForm::SelectNoneActionExecute()
{
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    SetState(FTree->topLevelItem(i), Qt::Unchecked);
    VSTChecked(FTree->topLevelItem(i));
  }
}

QStringList TDBToTagForm::TickedFolders() const
{
  QStringList folders;
  // Walks the loaded items only: a ticked folder that was never expanded contributes its own path
  // and none for its subfolders.
  for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::Checked); *it; ++it)
    folders << (*it)->data(0, kFolderRole).toString();
  return folders;
}

int TDBToTagForm::GetResult(TToolFileList &AResult)
{
  // AResult receives the collected tracks, whereas the return value counts those marked modified
  // afterwards, so it can be smaller than AResult.Count(). With no tracks the method returns 0
  // before a progress window is opened.
  TLibraryToTags(FConnection, FEngine).CollectTracks(TickedFolders(), FNewer->isChecked(), AResult);
  if (AResult.Count() == 0)
    return 0;
  TLibraryTagOptions options;
  options.Merge = FMerge->isChecked();
  options.ID3v1 = FID3v1->isChecked();
  options.OnlyNewer = FNewer->isChecked();
  TNewProgressForm::ShowProgressDialog(AResult.Count(), ptDiscActivity, false);
  try {
    TLibraryToTags::PrepareCaches(AResult, options, FModule, &FConnection,
                                  [](const QString &AFile) { TNewProgressForm::UpdateProgress(AFile); });
  } catch (...) {
    // The progress window has to go on failure as well; the exception then travels on to the
    // caller, which shows its text.
    TNewProgressForm::DeleteProgress();
    throw;
  }
  TNewProgressForm::DeleteProgress();
  int prepared = 0;
  for (int i = 0; i < AResult.Count(); ++i)
    prepared += AResult.GetModified(i) ? 1 : 0;
  return prepared;
}

void InstallLibraryToFilesCommand(TActionDataModule &AActions, TManagementDataModule *AModule)
{
  // The handler keeps plain pointers, so AActions and AModule must outlive it. A null AModule or a
  // missing main connection ends the command without a message, while offline mode tells the user
  // why nothing happens.
  AActions.SetHandler(AActions.WriteTagsFromDatabaseAction, [actions = &AActions, AModule] {
    if (!actions->CommandAllowed(false))
      return;
    if (TTavrinSession::GetInstance()->OfflineMode()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(337), mtInformation, QMessageBox::Ok);
      return;
    }
    TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
    if (!connection || !AModule)
      return;
    auto *form = new TDBToTagForm(actions->Owner(), *connection, TDatabaseConnection::ConnectionType(), *AModule);
    TUIBaseForm::OpenModal(form, actions->Owner(), [form](bool AOk) {
      if (!AOk)
        return;
      TToolFileList prepared;
      try {
        form->GetResult(prepared);
      } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
        return;
      }
      // Only the files that got their caches go to the writer.
      TToolFileList caches;
      // When no file was prepared, the writer is not started at all.
      caches.CopyFrom(prepared, true);
      if (caches.Count() > 0)
        TTagWriterQueue::Instance().Start(caches);
    });
  });
}

} // namespace tavrin
