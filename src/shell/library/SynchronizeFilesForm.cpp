/*
 * Lets the user choose library folders, file types and update options, and hands the choice to a
 * callback. The tree's roots come from the volume paths table; the folders below them are built
 * from track paths when a node is first expanded or searched. The selection lives in the widgets
 * themselves, with item roles carrying the volume and the loaded mark. SynchronizeFiles sets the
 * order: mode, preselection, finish handler, open. On acceptance the settings are written before
 * the callback runs, and on cancel nothing is stored.
 */
#include "shell/library/SynchronizeFilesForm.h"

#include "foundation/Paths.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "platform/ado/AdoConnection.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>

namespace tavrin {

namespace {

// Keys for the data kept on tree items. The first three belong to folder nodes and MasksRole to
// the type list. A role that was never set reads as false, which is how a node counts as not
// loaded yet.
enum TNodeRole { VolumeRole = Qt::UserRole, RootRole, LoadedRole, MasksRole };

// The file types of the type list, in order: name (translated "Formats" text), masks, image.
struct TSyncFileType
{
  int Format;
  const char *Masks;
  int Image;
};
// The mask strings double as the keys of the stored type list: FillTypeList looks for the whole
// string and SaveFiletypes writes it back. Changing a string here makes lists stored earlier no
// longer match it, and that type comes up unticked.
const TSyncFileType kSyncFileTypes[] = {
    {1, "*.MP3;*.MP2", 422},          {2, "*.FLAC;*.FLA", 420}, {3, "*.M4A;*.M4P;*.MP4;*.M4B", 421},
    {6, "*.MPC;*.MP+", 423},          {7, "*.OGG", 424},        {8, "*.WMA", 427},
    {10, "*.APE", 417},               {12, "*.WAV;*.WAVE", 425}, {13, "*.WV;*.WVC", 426},
};

// One hook shared by all forms, created at its first use. It is returned by reference so that
// SetShowSettings can assign to it in place.
std::function<void(int)> &SyncShowSettingsHook()
{
  static std::function<void(int)> hook;
  return hook;
}

// AGetter is a pointer to one of the translation engine's numbered text lookups, so the same
// fallback rule serves its different text groups: an empty translation gives way to AFallback.
QString Text(QString (TTavrinTranslationEngine::*AGetter)(int) const, int ANumber, const char *AFallback)
{
  const QString text = (Glo()->TM()->*AGetter)(ANumber);
  return text.isEmpty() ? QString::fromLatin1(AFallback) : text;
}

} // namespace

void TSynchronizeFilesForm::SetShowSettings(std::function<void(int)> AShow) { SyncShowSettingsHook() = std::move(AShow); }

TSynchronizeFilesForm::TSynchronizeFilesForm(QWidget *AOwner, TAdoConnection &ACon, TRegTavrin &AReg)
  : TUIBaseForm(AOwner, QStringLiteral("SynchronizeFilesForm")), FCon(ACon), FReg(AReg)
{
  setWindowTitle(QStringLiteral("Update Library"));
  ToolNameLabel()->setText(QStringLiteral("Update Library"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Select the folders you would like to update. Each selected folder will be recursively scanned."));
  setMinimumSize(496, 488);
  auto *layout = new QVBoxLayout(EmbedPanel());

  auto *toolbar = new QToolBar(EmbedPanel());
  toolbar->setObjectName(QStringLiteral("TreeToolbar"));
  auto *selectAll = new QAction(QStringLiteral("Select All"), this);
  selectAll->setObjectName(QStringLiteral("SelectAllPathsAction"));
  auto *selectNone = new QAction(QStringLiteral("Clear Selection"), this);
  selectNone->setObjectName(QStringLiteral("SelectNoPathsAction"));
  connect(selectAll, &QAction::triggered, this, [this] { SelectAllPaths(true); });
  connect(selectNone, &QAction::triggered, this, [this] { SelectAllPaths(false); });
  toolbar->addAction(selectAll);
  toolbar->addAction(selectNone);
  layout->addWidget(toolbar);

  FVST = new QTreeWidget(EmbedPanel());
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setHeaderHidden(true);
  // The tree's context menu consists of the actions added to it, so the toolbar and the menu share
  // the same two actions.
  FVST->setContextMenuPolicy(Qt::ActionsContextMenu);
  FVST->addAction(selectAll);
  FVST->addAction(selectNone);
  // Folders are read on expansion. Loading the whole library here would make opening the form slow
  // for large collections.
  connect(FVST, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { LoadChildren(node); });
  layout->addWidget(FVST, 1);

  FOptionsPanel = new QWidget(EmbedPanel());
  FOptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
  auto *options = new QVBoxLayout(FOptionsPanel);
  const auto box = [&](const char *AName, const char *AText) {
    auto *b = new QCheckBox(QString::fromLatin1(AText), FOptionsPanel);
    b->setObjectName(QString::fromLatin1(AName));
    options->addWidget(b);
    return b;
  };
  FRemoveUnavailable = box("RemoveUnavailableFilesCheckBox", "Remove unavailable items from Library");
  FAddPictures = box("AddPicturesCheckBox", "Search for album pictures in folders");
  FAddPicsFromTags = box("AddPicsFromTagsCheckBox", "Search for album pictures in tags");
  FForceSync = box("ForceSyncCheckBox", "Force a Library update from all files");
  layout->addWidget(FOptionsPanel);

  FTypesPanel = new QWidget(EmbedPanel());
  FTypesPanel->setObjectName(QStringLiteral("TypesPanel"));
  auto *types = new QVBoxLayout(FTypesPanel);
  types->addWidget(new QLabel(QStringLiteral("Selected filetypes:"), FTypesPanel));
  FVSTTypes = new QTreeWidget(FTypesPanel);
  FVSTTypes->setObjectName(QStringLiteral("VSTTypes"));
  FVSTTypes->setHeaderHidden(true);
  FVSTTypes->setRootIsDecorated(false);
  FVSTTypes->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *allTypes = new QAction(QStringLiteral("Select All"), this);
  allTypes->setObjectName(QStringLiteral("SelectAllAction"));
  auto *noTypes = new QAction(QStringLiteral("Clear Selection"), this);
  noTypes->setObjectName(QStringLiteral("SelectNoneAction"));
  connect(allTypes, &QAction::triggered, this, [this] { SelectAllTypes(true); });
  connect(noTypes, &QAction::triggered, this, [this] { SelectAllTypes(false); });
  FVSTTypes->addAction(allTypes);
  FVSTTypes->addAction(noTypes);
  types->addWidget(FVSTTypes);
  layout->addWidget(FTypesPanel);

  const auto button = [this](const char *AName, const char *AText) {
    auto *b = new QPushButton(QString::fromLatin1(AText), this);
    b->setObjectName(QString::fromLatin1(AName));
    ButtonBar()->addWidget(b);
    return b;
  };
  FAdvancedButton = button("AdvancedButton", "Show Advanced");
  FSettingsButton = button("SettingsButton", "Options");
  ButtonBar()->addStretch();
  FOKButton = button("OKButton", "OK");
  FOKButton->setDefault(true);
  FCancelButton = button("CancelButton", "Cancel");
  connect(FAdvancedButton, &QPushButton::clicked, this, &TSynchronizeFilesForm::AdvancedButtonClick);
  connect(FSettingsButton, &QPushButton::clicked, this, [] {
    // The hook is looked up at click time, so it may be set after the form was built. While it is
    // empty the button does nothing.
    if (SyncShowSettingsHook())
      SyncShowSettingsHook()(15);
  });
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

  FRemoveUnavailable->setChecked(FReg.DBE_RemoveUnavailableOnSync());
  FForceSync->setChecked(FReg.DBE_ForceSync());
  FAddPictures->setChecked(FReg.PREFS_SyncAddPicturesFromFolders());
  FAddPicsFromTags->setChecked(FReg.PREFS_SyncAddPicturesFromTags());
  FTypesPanel->hide();
  FOptionsPanel->hide();
  // The panels are hidden before the lists are filled, matching FAdvancedMode, which
  // AdvancedButtonClick flips on each call.
  FillFolderTree();
  FillTypeList();
  AfterConstruction();
}

// Roots are told apart by path alone. If two volumes hold the same path, one node is made and it
// carries the volume of the row read first.
void TSynchronizeFilesForm::FillFolderTree()
{
  QSet<QString> added;
  for (auto rs = FCon.Query(QStringLiteral("SELECT DISTINCT path, volume_id FROM tblVolumePaths ORDER BY path"));
       !rs->Eof(); rs->MoveNext()) {
    const QString path = paths::WithoutTrailingSlash(rs->Field(0).toString());
    if (path.isEmpty() || added.contains(path))
      continue;
    added.insert(path);
    auto *node = new QTreeWidgetItem(FVST, QStringList{path});
    node->setData(0, VolumeRole, rs->Field(1).toInt());
    node->setData(0, RootRole, true);
    // The expand arrow has to show although there are no children yet, because expanding is what
    // loads them. LoadChildren takes it away again when it finds nothing.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    node->setCheckState(0, Qt::Unchecked);
  }
}

// A root's text is its full path and a child's text is a single folder name, so the path is put
// together by walking up. Root "/music" with "rock" and then "live" below it gives
// "/music/rock/live". The texts must therefore stay untranslated and undecorated.
QString TSynchronizeFilesForm::NodePath(const QTreeWidgetItem *ANode)
{
  if (!ANode->parent())
    return paths::WithoutTrailingSlash(ANode->text(0));
  return paths::Join(NodePath(ANode->parent()), ANode->text(0));
}

// Reads the tracks' paths at or below the node's folder and makes one child for each distinct next
// folder name. The folders shown are thus those the library has tracks in, not what is on disk.
void TSynchronizeFilesForm::LoadChildren(QTreeWidgetItem *ANode)
{
  if (ANode->data(0, LoadedRole).toBool())
    return;
  // Marked before the query, so a node is read once even if nothing is found below it.
  ANode->setData(0, LoadedRole, true);
  // Qt stacks override cursors, so a return added between here and the end needs its own restore.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString folder = NodePath(ANode);
  const bool hadChildren = ANode->childCount() > 0;
  // Taken before children are added, because an auto-tristate node with checkable children derives
  // its state from them.
  const Qt::CheckState state = ANode->checkState(0);
  // In single folder mode the roots have lost this flag, and the children follow them and get no
  // check box.
  const bool checkable = ANode->flags() & Qt::ItemIsUserCheckable;
  const TSQLCondition below = sqlpaths::FolderAndBelow(schema::EngineOf(FCon), QStringLiteral("path"), folder);
  QSet<QString> names;
  QList<QTreeWidgetItem *> children;
  for (auto rs = FCon.Query(QStringLiteral("SELECT DISTINCT path, MIN(volume_id) FROM tblDetail WHERE %1 "
                                           "GROUP BY path ORDER BY path")
                                .arg(below.SQL),
                            below.Values);
       !rs->Eof(); rs->MoveNext()) {
    const QString path = rs->Field(0).toString();
    // The query also returns the folder itself, which is no child of its own.
    if (!paths::IsStrictlyInside(path, folder))
      continue;
    // Cuts out the folder name right below this node. For folder "/music" and path
    // "/music/rock/live", mid(7) leaves "rock/live" and the first section is "rock". For "/" just
    // one character is skipped, as its slash already is the separator. Deeper paths give the same
    // name again and are dropped by the next check.
    const QString name = path.mid(folder == QStringLiteral("/") ? 1 : folder.size() + 1).section(QLatin1Char('/'), 0, 0);
    if (name.isEmpty() || names.contains(name))
      continue;
    names.insert(name);
    auto *child = new QTreeWidgetItem(QStringList{name});
    child->setData(0, VolumeRole, rs->Field(1).toInt());
    child->setData(0, RootRole, false);
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (checkable) {
      child->setFlags(child->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      // New children of a checked node take its state, so the node stays as it was.
      child->setCheckState(0, !hadChildren ? state : Qt::Unchecked);
    }
    children.append(child);
  }
  ANode->addChildren(children);
  ANode->sortChildren(0, Qt::AscendingOrder);
  if (children.isEmpty())
    ANode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  QGuiApplication::restoreOverrideCursor();
}

void TSynchronizeFilesForm::FillTypeList()
{
  const QString stored = FReg.AddFileTypeList();
  const bool wmaAvailable = TTavrinSession::GetInstance()->WMAManagerAvailable();
  bool warn = false;
  for (const TSyncFileType &type : kSyncFileTypes) {
    const QString masks = QString::fromLatin1(type.Masks);
    const QString shown = masks.toLower().replace(QLatin1Char(';'), QStringLiteral(", "));
    const QString name = Text(&TTavrinTranslationEngine::FormatString, type.Format, "");
    auto *node = new QTreeWidgetItem(FVSTTypes, QStringList{QStringLiteral("%1 (%2)").arg(name, shown)});
    node->setData(0, MasksRole, masks);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    const bool wma = masks == QStringLiteral("*.WMA");
    // A type is ticked when its whole mask string occurs in the stored list, with the same case
    // and order. WMA also needs its attribute manager; without it the type is unticked and
    // disabled, and the user is told once after the loop.
    node->setCheckState(0, stored.contains(masks) && (!wma || wmaAvailable) ? Qt::Checked : Qt::Unchecked);
    if (wma && !wmaAvailable) {
      node->setDisabled(true);
      warn = true;
    }
  }
  if (warn)
    MessageDlg(Text(&TTavrinTranslationEngine::MiscString, 351, "The WMA attribute manager is not available."),
               mtInformation, QMessageBox::Ok);
}

// Writes the ticked types one after another, each closed by a semicolon: MP3 and APE give
// "*.MP3;*.MP2;*.APE;". The boxes are read whether or not the types panel is showing.
void TSynchronizeFilesForm::SaveFiletypes()
{
  QString list;
  for (int i = 0; i < FVSTTypes->topLevelItemCount(); ++i)
    if (const QTreeWidgetItem *node = FVSTTypes->topLevelItem(i); node->checkState(0) == Qt::Checked)
      list += node->data(0, MasksRole).toString() + QLatin1Char(';');
  FReg.SetAddFileTypeList(list);
}

// Setting the roots is enough. Auto-tristate passes the state on to children already loaded, and
// LoadChildren gives it to those loaded later.
void TSynchronizeFilesForm::SelectAllPaths(bool ACheck)
{
  for (int i = 0; i < FVST->topLevelItemCount(); ++i)
    FVST->topLevelItem(i)->setCheckState(0, ACheck ? Qt::Checked : Qt::Unchecked);
}

void TSynchronizeFilesForm::SelectAllTypes(bool ACheck)
{
  // Selecting all leaves disabled types alone, so WMA can't be ticked while its manager is
  // missing. Clearing touches every type.
  for (int i = 0; i < FVSTTypes->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *node = FVSTTypes->topLevelItem(i); !ACheck || !node->isDisabled())
      node->setCheckState(0, ACheck ? Qt::Checked : Qt::Unchecked);
}

void TSynchronizeFilesForm::AdvancedButtonClick()
{
  FAdvancedMode = !FAdvancedMode;
  FTypesPanel->setVisible(FAdvancedMode);
  FOptionsPanel->setVisible(FAdvancedMode);
  FAdvancedButton->setText(FAdvancedMode ? Text(&TTavrinTranslationEngine::PropString, 20, "Hide Advanced")
                                         : Text(&TTavrinTranslationEngine::PropString, 19, "Show Advanced"));
}

void TSynchronizeFilesForm::SetSelectFolderMode(bool AChangeCaption)
{
  for (QWidget *w : {static_cast<QWidget *>(FOptionsPanel), static_cast<QWidget *>(FTypesPanel),
                     static_cast<QWidget *>(FAdvancedButton)})
    w->hide();
  FVST->setMinimumHeight(339);
  // Caption and hint are neighbouring translation numbers: 299 and 300 with the changed caption,
  // 223 and 224 otherwise.
  const int caption = AChangeCaption ? 299 : 223;
  setWindowTitle(Text(&TTavrinTranslationEngine::MiscString, caption, "Select Folders"));
  ToolNameLabel()->setText(windowTitle());
  HeaderInfoLabel()->setText(Text(&TTavrinTranslationEngine::MiscString, caption + 1, "Select the folders."));
}

// Builds on the folder mode for hiding the advanced parts, then replaces its texts. It treats the
// roots alone, so it has to run before any children are loaded; they take their lack of a check
// box from the roots.
void TSynchronizeFilesForm::SetSelectSingleFolderMode()
{
  SetSelectFolderMode(false);
  setWindowTitle(Text(&TTavrinTranslationEngine::MiscString, 349, "Select Folder"));
  ToolNameLabel()->setText(windowTitle());
  HeaderInfoLabel()->setText(Text(&TTavrinTranslationEngine::MiscString, 350, "Select a folder."));
  for (int i = 0; i < FVST->topLevelItemCount(); ++i) {
    QTreeWidgetItem *node = FVST->topLevelItem(i);
    // Qt draws a check box as long as the item has check state data, so the data is removed as
    // well as the flags.
    node->setData(0, Qt::CheckStateRole, QVariant());
    node->setFlags(node->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate));
  }
  FSingleMode = true;
}

// Searches from each root and goes down only where the path lies inside a node, loading children
// on the way. For "/music/rock" the root "/music" is loaded and its child "rock" matches, while a
// root "/video" is left unread. The answer is nullptr when no root leads to the folder or the
// library has no tracks there.
QTreeWidgetItem *TSynchronizeFilesForm::FindNode(const QString &APath)
{
  const QString path = paths::WithoutTrailingSlash(APath);
  const std::function<QTreeWidgetItem *(QTreeWidgetItem *)> search = [&](QTreeWidgetItem *ANode) -> QTreeWidgetItem * {
    const QString own = NodePath(ANode);
    if (own == path)
      return ANode;
    if (!paths::IsStrictlyInside(path, own))
      return nullptr;
    LoadChildren(ANode);
    for (int i = 0; i < ANode->childCount(); ++i)
      if (QTreeWidgetItem *found = search(ANode->child(i)))
        return found;
    return nullptr;
  };
  for (int i = 0; i < FVST->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *found = search(FVST->topLevelItem(i)))
      return found;
  return nullptr;
}

void TSynchronizeFilesForm::PopulateFromList(const TFileVolumeList &AList)
{
  // A folder that isn't found is skipped. In single mode the search still loads the nodes on the
  // way, but nothing is ticked.
  for (int i = 0; i < AList.Count(); ++i)
    if (QTreeWidgetItem *node = FindNode(AList.GetItem(i).Filename()); node && !FSingleMode)
      node->setCheckState(0, Qt::Checked);
}

void TSynchronizeFilesForm::GetResult(TFileVolumeList &AResult)
{
  AResult.Clear();
  QList<QTreeWidgetItem *> checked;
  const std::function<void(QTreeWidgetItem *)> collect = [&](QTreeWidgetItem *ANode) {
    // A checked node stands for everything below it, so its children aren't visited. Partly
    // checked and unchecked nodes are searched further down.
    if (ANode->checkState(0) == Qt::Checked) {
      checked.append(ANode);
      return;
    }
    for (int i = 0; i < ANode->childCount(); ++i)
      collect(ANode->child(i));
  };
  for (int i = 0; i < FVST->topLevelItemCount(); ++i)
    collect(FVST->topLevelItem(i));
  // Only the top-most folders, each once: a root may lie inside another root.
  QSet<QString> added;
  for (QTreeWidgetItem *node : std::as_const(checked)) {
    const QString path = NodePath(node);
    // With the roots "/music" and "/music/rock" both ticked, the second lies inside the first and
    // is left out. The set handles equal paths: "rock" ticked under "/music" and the root
    // "/music/rock" name the same folder, and neither is inside the other.
    if (added.contains(path) ||
        std::any_of(checked.begin(), checked.end(),
                    [&](QTreeWidgetItem *other) { return paths::IsStrictlyInside(path, NodePath(other)); }))
      continue;
    added.insert(path);
    AResult.AddItem(path, node->data(0, VolumeRole).toInt(), true);
  }
}

// Goes by the highlighted row, not by check boxes. With no row selected the list stays empty, and
// the callback still reports acceptance.
void TSynchronizeFilesForm::GetSingleResult(TFileVolumeList &AResult)
{
  AResult.Clear();
  const QList<QTreeWidgetItem *> selected = FVST->selectedItems();
  if (!selected.isEmpty())
    AResult.AddItem(NodePath(selected.first()), selected.first()->data(0, VolumeRole).toInt(), true);
}

void TSynchronizeFilesForm::StoreOptions()
{
  FReg.SetDBE_RemoveUnavailableOnSync(FRemoveUnavailable->isChecked());
  FReg.SetDBE_ForceSync(FForceSync->isChecked());
  FReg.SetPREFS_SyncAddPicturesFromFolders(FAddPictures->isChecked());
  FReg.SetPREFS_SyncAddPicturesFromTags(FAddPicsFromTags->isChecked());
}

TSynchronizeFilesForm *TSynchronizeFilesForm::SynchronizeFiles(QWidget *AOwner, TAdoConnection &ACon, TRegTavrin &AReg,
                                                               const TFileVolumeList &AResult, bool ASelectFolderMode,
                                                               bool ASelectSingleFolder,
                                                               std::function<void(bool, const TFileVolumeList &)> ADone)
{
  auto *form = new TSynchronizeFilesForm(AOwner, ACon, AReg);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // The mode comes before PopulateFromList, which loads children and looks at FSingleMode. A
  // single folder request wins when both flags are given.
  if (ASelectSingleFolder)
    form->SetSelectSingleFolderMode();
  else if (ASelectFolderMode)
    form->SetSelectFolderMode(false);
  // Two clicks cancel each other out: the panels end up hidden, also in the folder modes, and the
  // button gets its "Show Advanced" text from the translation.
  form->AdvancedButtonClick();
  form->AdvancedButtonClick();
  if (AResult.Count() > 0)
    form->PopulateFromList(AResult);
  form->FDone = std::move(ADone);
  // Here AResult is the dialog's result code, not the list passed in. The handler runs while the
  // form still exists, since deletion on close is deferred, so the widgets can be read. After a
  // cancel the callback gets false and an empty list.
  connect(form, &QDialog::finished, form, [form](int AResult) {
    TFileVolumeList chosen;
    const bool ok = AResult == QDialog::Accepted;
    if (ok) {
      form->SaveFiletypes();
      if (form->FSingleMode)
        form->GetSingleResult(chosen);
      else
        form->GetResult(chosen);
      form->StoreOptions();
    }
    if (form->FDone)
      form->FDone(ok, chosen);
  });
  form->open();
  return form;
}

} // namespace tavrin
