/*
 * Shows playlists, smart playlists and web radio channels in one tree and turns the current node
 * into a request for the track list. A change of the current node runs ApplyNode, which builds the
 * statement and casts it. Commands act on ContextNode instead: the right-clicked node while there
 * is one, else the current node. They change the database, the play queue or the smart-playlist
 * folder first, then the tree, and cast notifications; OnTavrinEvent takes in changes announced by
 * others. CreateAndRegister has to run before the rest, since it makes the model, the tree and the
 * actions.
 */
#include "playlists/views/PlaylistFrame.h"
#include "playlists/views/PlaylistExport.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "ui/dragdrop/DragTypes.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TrackListRequest.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/VTManager.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "playlists/StreamAddressDialog.h"
#include "playlists/nowplaying/NowPlayingFolderScan.h"
#include "playlists/views/NewPlaylistDialog.h"
#include "playlists/views/PlaylistTreeModel.h"
#include "playlists/views/PlaylistTreeStore.h"
#include "playlists/views/TrackPicker.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "viewkit/query/QueryFolderForm.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr const char *kPlaylistNodeMime = kPlaylistNodeMimeType;

// The event object handed to the track lists with each selection.
class TPlaylistEventItem : public QObject
{
public:
  TTrackListRequest Request;
  // Writes the request onto this object as it stands now, so ApplyNode fills in the statement, the
  // limiter and the playlist flag before calling it.
  void Apply() { Request.WriteTo(*this); }
};

class TPlaylistsViewFactory : public TBrowserSubViewFactory
{
public:
  explicit TPlaylistsViewFactory(std::function<TPLSDataModule *()> AQueue) : FQueue(std::move(AQueue)) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override;

private:
  // Called by Create and not at registration, so the queue's module need not exist yet when the
  // factory is installed.
  std::function<TPLSDataModule *()> FQueue;
};

QString TM(int ANumber) { return PlaylistBrowserText(ANumber); }

QString Misc(int ANumber)
{
  return Glo()->TM()->MiscString(ANumber);
}

} // namespace

// ---- The program's dialogs ---------------------------------------------------------------------------------

bool IPlaylistFrameDialogs::Confirm(const QString &AText)
{
  // Only Yes counts as consent; another way out of the box gives false and the caller leaves
  // everything as it was.
  return MessageDlg(AText, mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
}

void IPlaylistFrameDialogs::Error(const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); }

bool IPlaylistFrameDialogs::AskName(const QString &ACaption, const QString &ALabel, QString &AValue,
                                    const QString &AWarning, const QStringList &AExisting)
{
  // The form takes the names already in use as one text with a name on each line, hence the join
  // with line feeds.
  return TQueryFolderForm::QryDlg(ACaption, ALabel, AValue, AWarning, AExisting.join(QLatin1Char('\n')));
}

bool IPlaylistFrameDialogs::PlaylistDetails(TPLSDataModule &AModule, QString &AName, QString &AComment, bool AEditMode)
{
  return TNewPlaylistDialogBaseForm::NewPlaylist(AModule, AName, AComment, AEditMode) == QDialog::Accepted;
}

bool IPlaylistFrameDialogs::StreamAddress(QString &AAddress, QString &ATitle, bool AEdit)
{
  return (AEdit ? TAddURLForm::EditURL(nullptr, AAddress, ATitle) : TAddURLForm::GetURL(nullptr, AAddress, ATitle)) ==
         QDialog::Accepted;
}

void IPlaylistFrameDialogs::PickTracks(QWidget *AParent, TSelectDBTrackForm::TPickedHandler ADone)
{
  TSelectDBTrackForm::SelectTracks(QStringLiteral("*.mp3;*.m4a;*.flac;*.ogg;*.wma;*.m4b;*.m4p;*.mp4"), true, AParent,
                                   std::move(ADone));
}

void IPlaylistFrameDialogs::NewSmartPlaylist(const QString &AFolder, std::function<void(bool ASaved)> ADone)
{
  TQueryBuilderDialogForm::CreateNewSmartPlaylist(AFolder, std::move(ADone));
}

void IPlaylistFrameDialogs::EditSmartPlaylist(const QString &AFilename, std::function<void(bool ASaved)> ADone)
{
  TQueryBuilderDialogForm::EditSmartPlaylist(AFilename, std::move(ADone));
}

// ---- The view ------------------------------------------------------------------------------------------------

TPlaylistFrame::TPlaylistFrame(TPLSDataModule *APLSDM, TTavrinSession *ASession,
                               std::unique_ptr<TPlaylistTreeStore> AStore)
    : FPLSDM(APLSDM), FSession(ASession), FStore(std::move(AStore)), FDialogs(std::make_unique<IPlaylistFrameDialogs>()),
      FRequest(std::make_unique<TPlaylistEventItem>())
{
}

// Stores the open folders and the height, which CreateAndRegister reads back for the next view,
// and then takes the model from the tree.
TPlaylistFrame::~TPlaylistFrame()
{
  // The settings calls may throw, and an exception leaving a destructor would end the program, so
  // a failure here is logged and the teardown goes on.
  try {
    SaveExpandedFolders();
    Glo()->Reg()->SetPREFS_PlaylistBrowserSplitter(height());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Playlists: the view's state was not saved: ") + QString::fromUtf8(e.what()), elError);
  }
  // The model is a member and dies before the child widgets, which the QObject base class deletes
  // later. Without this the tree would still hold a model that is being destroyed.
  if (FTree)
    FTree->setModel(nullptr);
}

// Builds the view in an order the steps depend on: the model before the tree that shows it, the
// actions and the toolbar before the layout that takes the toolbar, and the settings and command
// states last, because they reach into the toolbar, the tree and the action table. The tree stays
// unfilled by this method; ShowView does that through RebuildTree.
void TPlaylistFrame::CreateAndRegister(bool ARegister)
{
  AddToLog(QStringLiteral("TPlaylistFrame.CreateAndRegister"), elInfo);
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  setObjectName(QStringLiteral("PlaylistFrame"));
  // Keeps RebuildTree from saving the open folders while the tree has not been shown yet; it would
  // overwrite the stored list with an empty one. ShowView lifts this at its end.
  FDoNotStoreExpanded = true;
  FModel = std::make_unique<TPlaylistTreeModel>(*FStore);
  FModel->SetIconSource(&PlaylistNodeIcon);
  FModel->DropHandler = [this](const QMimeData *AData, const QModelIndex &ATarget, bool ADrop) {
    return DropMime(AData, ATarget, ADrop);
  };
  FModel->DragData = [this](const QModelIndexList &AIndexes) {
    auto *data = new QMimeData;
    // The bytes are a mere marker. What is dragged is kept in FDraggedNode and in the session by
    // StartNodeDrag, and DropMime looks there once it sees this format.
    data->setData(QLatin1String(kPlaylistNodeMime), QByteArray("node"));
    if (!AIndexes.isEmpty())
      StartNodeDrag(AIndexes.first());
    return data;
  };
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VSTSmart"));
  FTree->setAccessibleName(GetViewName());
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setDragDropMode(QAbstractItemView::DragDrop);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  FTree->setExpandsOnDoubleClick(false);
  FTree->setContextMenuPolicy(Qt::DefaultContextMenu);
  FTree->setItemDelegate(new TPlaylistNodeDelegate(FTree));
  FTree->setModel(FModel.get());
  // Mouse and context menu events arrive at the viewport while keys arrive at the tree itself, so
  // the filter goes on both.
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);
  // Connected after setModel, because setting a model gives the view a new selection model and a
  // connection to the earlier one would no longer fire.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &ACurrent) {
    UpdateCommandStates();
    ApplyNode(ACurrent);
  });
  connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    const TPlaylistNode *node = FModel->NodeOf(AIndex);
    if (!node || node->ItemType != ptPlaylist || node->PlaylistNodeType == pntWebradio)
      return;
    // Drops a node left over from a context menu, so that ContextNode falls back to the current
    // node, the one double-clicked.
    FContextNode = QPersistentModelIndex();
    if (node->PlaylistNodeType == pntPlaylist)
      EnqueuePlaylist(emPlay);
    else
      EnqueueSmartPlaylist(emPlay);
  });
  // CreateActions also makes FToolbar, which the layout below needs.
  CreateActions();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolbar);
  layout->addWidget(FTree);
  // The height is the one the destructor stored when the last view was closed; the width stays as
  // it is.
  resize(width(), Glo()->Reg()->PREFS_PlaylistBrowserSplitter());
  UpdateSettings();
  UpdateCommandStates();
}

// A session given to the constructor takes precedence; with null the program-wide one is used, so
// callers get a reference in either case.
TTavrinSession &TPlaylistFrame::Session() const { return FSession ? *FSession : *TTavrinSession::GetInstance(); }

void TPlaylistFrame::SetDialogs(std::unique_ptr<IPlaylistFrameDialogs> ADialogs)
{
  // Null brings the program's own dialogs back, which keeps FDialogs set: the commands use it
  // without testing it.
  FDialogs = ADialogs ? std::move(ADialogs) : std::make_unique<IPlaylistFrameDialogs>();
}

// Asks whether a command may run now. An installed guard decides alone; otherwise the action list
// does, and with no action list there is no restriction.
bool TPlaylistFrame::Allowed(bool AAllowOnNormalRestriction) const
{
  if (FGuard)
    return FGuard(AAllowOnNormalRestriction);
  TActionDataModule *actions = TActionDataModule::Instance();
  return actions == nullptr || actions->CommandAllowed(AAllowOnNormalRestriction);
}

QString TPlaylistFrame::GetViewName() const { return TM(4).isEmpty() ? QStringLiteral("Playlists") : TM(4); }

void TPlaylistFrame::UpdateSettings()
{
  FToolbar->setVisible(Glo()->Reg()->PREFS_ExplorersShowToolbars());
  FTree->setRootIsDecorated(true);
}

// Creates an action and files it in FActions under its name. That name is the key by which the
// toolbar, the popup menus and UpdateCommandStates find it again.
QAction *TPlaylistFrame::AddAction(const QString &AName, const QString &ACaption, std::function<void()> ARun)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(AName);
  // The context node is cleared after the command and not before, as the command reads it through
  // ContextNode. Left in place, it would also be the target of the next toolbar command.
  connect(action, &QAction::triggered, this, [this, run = std::move(ARun)] {
    run();
    // A command run from the node's menu is done with that node.
    FContextNode = QPersistentModelIndex();
  });
  FActions.insert(AName, action);
  return action;
}

void TPlaylistFrame::CreateActions()
{
  // The names are matched as plain strings by the popup menus and by UpdateCommandStates. A name
  // changed here but not there raises no error: the menu entry goes missing, or the state is no
  // longer updated.
  const struct
  {
    const char *Name, *Caption;
    std::function<void()> Run;
  } table[] = {
      {"NewPlaylistAction", "New Playlist...", [this] { NewPlaylist(); }},
      {"EditPlaylistAction", "Edit Playlist...", [this] { EditPlaylist(); }},
      {"RemovePlaylistAction", "Remove Playlist", [this] { RemovePlaylist(); }},
      {"ExportPlaylistAction", "Export Playlist", [this] {
         // The action can be triggered with a node of another kind in context, so section and kind
         // are tested here before the ID is used as a playlist's.
         const TPlaylistNode *node = ContextData();
         if (node && node->PlaylistNodeType == pntPlaylist && node->ItemType == ptPlaylist && Allowed())
           PlaylistExport::ExportPlaylistUsingSQL(FPLSDM->GetExportSQLString(node->ID));
       }},
      {"PlayPlaylistAction", "Enqueue and Play", [this] { EnqueuePlaylist(emPlay); }},
      {"EnqueuePLSNextAction", "Enqueue Next", [this] { EnqueuePlaylist(emNext); }},
      {"EnqueuePlaylistAction", "Enqueue Last", [this] { EnqueuePlaylist(emLast); }},
      {"AddFilesAction", "Add files/folders...", [this] { AddFilesToPlaylist(); }},
      {"RandomizeAction", "Randomize Playlist", [this] { RandomizePlaylist(); }},
      {"NewPLSFolderAction", "New Folder...", [this] { NewFolder(); }},
      {"RenamePLSFolderAction", "Rename Folder...", [this] { RenameFolder(); }},
      {"RemovePLSFolderAction", "Delete Folder", [this] { DeleteFolder(); }},
      {"NewSmartPlaylistAction", "New Smart Playlist...", [this] { NewSmartPlaylist(); }},
      {"EditSmartPlaylistAction", "Edit Smart Playlist...", [this] { EditSmartPlaylist(); }},
      {"RenameSMPAction", "Rename Smart Playlist...", [this] { RenameSmartPlaylist(); }},
      {"RemoveSmartPlaylistAction", "Remove Smart Playlist", [this] { RemoveSmartPlaylist(); }},
      {"PlaySmartPlaylistAction", "Enqueue and Play", [this] { EnqueueSmartPlaylist(emPlay); }},
      {"EnqueueSMPNextAction", "Enqueue Next", [this] { EnqueueSmartPlaylist(emNext); }},
      {"EnqueueSMPAction", "Enqueue Last", [this] { EnqueueSmartPlaylist(emLast); }},
      {"NewSMPFolderAction", "New Folder...", [this] { NewFolder(); }},
      {"RenameSMPFolderAction", "Rename Folder...", [this] { RenameFolder(); }},
      {"DeleteSMPFolderAction", "Delete Folder...", [this] { DeleteFolder(); }},
      {"NewWRChannelAction", "Add Webradio Channel...", [this] { AddChannel(); }},
      {"EditWRAction", "Edit Webradio Channel...", [this] { EditChannel(); }},
      {"RemoveWRAction", "Remove Webradio Channel", [this] { RemoveChannel(); }},
      {"EnqueueAndPlayNowWRAction", "Enqueue and Play", [this] { EnqueueChannel(emPlay); }},
      {"EnqueueWRNextAction", "Enqueue Next", [this] { EnqueueChannel(emNext); }},
      {"EnqueueWRAction", "Enqueue Last", [this] { EnqueueChannel(emLast); }},
      {"NewWRFolderAction", "New Folder...", [this] { NewFolder(); }},
      {"RenameWRFolderAction", "Rename Folder...", [this] { RenameFolder(); }},
      {"RemoveWRFolderAction", "Delete Folder", [this] { DeleteFolder(); }},
      {"GenEditAction", "Edit", [this] { GenEdit(); }},
      {"GenDeleteAction", "Remove", [this] { GenRemove(); }},
      {"GenEnqueueAndPlayAction", "Enqueue and Play", [this] { GenEnqueue(emPlay); }},
      {"GenEnqueueNextAction", "Enqueue Next", [this] { GenEnqueue(emNext); }},
      {"GenEnqueueAction", "Enqueue Last", [this] { GenEnqueue(emLast); }},
      {"GenNewFolderAction", "New Folder...", [this] { NewFolder(); }},
      {"ExpandCollapseAction", "Expand/Collapse", [this] { ExpandCollapse(); }},
      {"RefreshAction", "Refresh", [this] { RefreshActionExecute(); }},
  };
  for (const auto &row : table)
    AddAction(QLatin1String(row.Name), QLatin1String(row.Caption), row.Run);

  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("PlaylistToolbar"));
  FToolbar->setAccessibleName(GetViewName());
  auto *newMenu = new QMenu(QStringLiteral("New"), FToolbar);
  newMenu->addAction(FActions.value(QStringLiteral("NewSmartPlaylistAction")));
  newMenu->addAction(FActions.value(QStringLiteral("NewPlaylistAction")));
  newMenu->addAction(FActions.value(QStringLiteral("NewWRChannelAction")));
  newMenu->addSeparator();
  newMenu->addAction(FActions.value(QStringLiteral("GenNewFolderAction")));
  auto *newButton = new QToolButton(FToolbar);
  newButton->setText(QStringLiteral("New"));
  newButton->setMenu(newMenu);
  newButton->setPopupMode(QToolButton::InstantPopup);
  FToolbar->addWidget(newButton);
  for (const char *name : {"GenEditAction", "GenDeleteAction", "GenEnqueueAndPlayAction", "GenEnqueueNextAction",
                           "GenEnqueueAction", "ExpandCollapseAction"})
    FToolbar->addAction(FActions.value(QLatin1String(name)));
}

// Builds the menu for a node from a table of action names keyed by section and kind. Gives null
// for an index without a node; otherwise the caller gets a new menu and has to see to its
// deletion.
QMenu *TPlaylistFrame::BuildPopupMenu(const QModelIndex &ANode)
{
  const TPlaylistNode *node = FModel->NodeOf(ANode);
  if (!node)
    return nullptr;
  // The key is the section times ten plus the kind, so a section numbered 2 and a kind numbered 1
  // give 21. Keys stay distinct as long as the kinds are numbered below ten. A dash stands for a
  // separator.
  static const QHash<int, QStringList> kMenus = {
      {pntSmartPlaylist * 10 + ptRoot, {"NewSMPFolderAction", "NewSmartPlaylistAction", "-", "ExportSMPsAction"}},
      {pntSmartPlaylist * 10 + ptFolder,
       {"NewSMPFolderAction", "RenameSMPFolderAction", "DeleteSMPFolderAction", "-", "NewSmartPlaylistAction", "-",
        "ExportSMPsAction"}},
      {pntSmartPlaylist * 10 + ptPlaylist,
       {"NewSmartPlaylistAction", "EditSmartPlaylistAction", "RenameSMPAction", "-", "RemoveSmartPlaylistAction", "-",
        "PlaySmartPlaylistAction", "EnqueueSMPNextAction", "EnqueueSMPAction", "-", "ExportSMPsAction"}},
      {pntPlaylist * 10 + ptRoot,
       {"NewPLSFolderAction", "NewPlaylistAction", "-", "ImportPlaylistsAction", "ExportPlaylistsAction"}},
      {pntPlaylist * 10 + ptFolder,
       {"NewPLSFolderAction", "RenamePLSFolderAction", "RemovePLSFolderAction", "-", "NewPlaylistAction", "-",
        "ImportPlaylistsAction", "ExportPlaylistsAction"}},
      {pntPlaylist * 10 + ptPlaylist,
       {"NewPlaylistAction", "EditPlaylistAction", "-", "RemovePlaylistAction", "-", "AddFilesAction", "-",
        "PlayPlaylistAction", "EnqueuePLSNextAction", "EnqueuePlaylistAction", "-", "RandomizeAction", "-",
        "ImportPlaylistsAction", "ExportPlaylistAction"}},
      {pntWebradio * 10 + ptRoot, {"NewWRFolderAction", "-", "NewWRChannelAction"}},
      {pntWebradio * 10 + ptFolder,
       {"NewWRFolderAction", "RenameWRFolderAction", "RemoveWRFolderAction", "-", "NewWRChannelAction"}},
      {pntWebradio * 10 + ptPlaylist,
       {"NewWRChannelAction", "EditWRAction", "-", "RemoveWRAction", "-", "EnqueueAndPlayNowWRAction",
        "EnqueueWRNextAction", "EnqueueWRAction"}},
  };
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PlaylistPopupMenu"));
  TActionDataModule *shell = TActionDataModule::Instance();
  // A pair missing from the table gives an empty list and so an empty menu, not an error.
  for (const QString &name : kMenus.value(node->PlaylistNodeType * 10 + node->ItemType)) {
    if (name == QLatin1String("-")) {
      menu->addSeparator();
      continue;
    }
    // The commands between views (import and export) are the action list's.
    QAction *action = FActions.value(name);
    // ImportPlaylistsAction, for one, is not in the view's own table, so it is looked up in the
    // action list. A name found in neither place is left out of the menu.
    if (!action && shell)
      action = shell->FindAction(name);
    if (action) {
      // Enabled for the node the menu is for, whatever the focused node is.
      menu->addAction(action);
      // UpdateCommandStates goes by the current node, which may be of another kind than the
      // right-clicked one. It runs again after the menu has closed and sets the view's own actions
      // back.
      action->setEnabled(true);
    }
  }
  // From here on ApplyNode works again; the right click had held it back until the menu was up.
  connect(menu, &QMenu::aboutToShow, this, [this] { FShowPopup = false; });
  return menu;
}

// The node commands work on: the right-clicked one while it exists, else the current one. The
// persistent index turns invalid when its node is removed, which also leads to the current node.
QModelIndex TPlaylistFrame::ContextNode() const
{
  if (FContextNode.isValid())
    return FContextNode;
  return FTree ? FTree->currentIndex() : QModelIndex();
}

const TPlaylistNode *TPlaylistFrame::ContextData() const { return FModel->NodeOf(ContextNode()); }

int TPlaylistFrame::SelectedPlaylistID() const
{
  const TPlaylistNode *node = ContextData();
  return node ? node->ID : -1;
}

// Makes a right click pick a node for the menu without selecting it, opens that menu, and handles
// the editing keys. Returning true keeps the event from the tree.
bool TPlaylistFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FTree->viewport()) {
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(AEvent);
      // A press with another button ends the hold of an earlier context node, so that the
      // following command goes to the current node.
      FContextNode = QPersistentModelIndex();
      if (mouse->button() == Qt::RightButton) {
        // The node under the pointer becomes the context node; the selection stays where it is.
        const QModelIndex hit = FTree->indexAt(mouse->position().toPoint());
        // A click beside the nodes gives an invalid index, which clears the context node and
        // leaves FShowPopup false.
        FContextNode = hit;
        FShowPopup = hit.isValid();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // The press was swallowed, so its release is too; the tree would otherwise see half a click.
      if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::RightButton)
        return true;
      break;
    case QEvent::ContextMenu: {
      auto *e = static_cast<QContextMenuEvent *>(AEvent);
      // A menu asked for by key has no meaningful pointer position, so it belongs to the current
      // node.
      const QModelIndex node = e->reason() == QContextMenuEvent::Keyboard ? FTree->currentIndex()
                                                                          : FTree->indexAt(e->pos());
      if (!node.isValid())
        return true;
      FContextNode = node;
      QMenu *menu = BuildPopupMenu(node);
      if (!menu)
        return true;
      // popup returns while the menu is still open, so the menu cannot be deleted here and does it
      // itself on closing.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      QPersistentModelIndex kept(node);
      connect(menu, &QMenu::aboutToHide, this, [this, kept] {
        // The chosen command runs after the menu hid: keep its node until then.
        QTimer::singleShot(0, this, [this, kept] {
          // Compared first, because another right click may have set a new context node before the
          // timer fires, and that one must stay.
          if (FContextNode == kept)
            FContextNode = QPersistentModelIndex();
          // Puts the view's actions back to the states for the current node, as the menu had
          // enabled its entries for the context node.
          UpdateCommandStates();
        });
      });
      menu->popup(e->globalPos());
      return true;
    }
    default:
      break;
    }
  } else if (AWatched == FTree && AEvent->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    const TPlaylistNode *node = FModel->NodeOf(FTree->currentIndex());
    // Section roots and web radio channels are left out, so Delete and F2 do nothing on them;
    // their key events go on to the base class.
    if (node && node->PlaylistNodeType != pntWebradio && node->ItemType != ptRoot) {
      if (key->key() == Qt::Key_Delete) {
        GenRemove();
        return true;
      }
      if (key->key() == Qt::Key_F2) {
        GenEdit();
        return true;
      }
      // L opens the track picker for the current playlist, and for that kind of node alone.
      if (key->key() == Qt::Key_L && node->PlaylistNodeType == pntPlaylist && node->ItemType == ptPlaylist) {
        AddFilesToPlaylist();
        return true;
      }
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Sets the enabled states from the current node, not from the context node; the popup menu enables
// its own entries. Without a current node both the tests by section and those by kind fail, and
// the commands listed here are disabled.
void TPlaylistFrame::UpdateCommandStates()
{
  const TPlaylistNode *node = FModel->NodeOf(FTree->currentIndex());
  const auto is = [node](TPlaylistNodeType ASection, TPlaylistItemType AKind) {
    return node && node->PlaylistNodeType == ASection && node->ItemType == AKind;
  };
  const auto set = [this](const char *AName, bool AEnabled) {
    if (QAction *a = FActions.value(QLatin1String(AName)))
      a->setEnabled(AEnabled);
  };
  const bool smp = is(pntSmartPlaylist, ptPlaylist), pls = is(pntPlaylist, ptPlaylist), wr = is(pntWebradio, ptPlaylist);
  for (const char *n : {"EditSmartPlaylistAction", "RemoveSmartPlaylistAction", "PlaySmartPlaylistAction", "EnqueueSMPAction",
                        "RenameSMPAction", "EnqueueSMPNextAction"})
    set(n, smp);
  for (const char *n : {"EditPlaylistAction", "RemovePlaylistAction", "PlayPlaylistAction", "EnqueuePlaylistAction",
                        "EnqueuePLSNextAction", "AddFilesAction", "RandomizeAction", "ExportPlaylistAction"})
    set(n, pls);
  for (const char *n : {"EditWRAction", "RemoveWRAction", "EnqueueAndPlayNowWRAction", "EnqueueWRAction", "EnqueueWRNextAction"})
    set(n, wr);
  set("RenameSMPFolderAction", is(pntSmartPlaylist, ptFolder));
  set("DeleteSMPFolderAction", is(pntSmartPlaylist, ptFolder));
  set("RenamePLSFolderAction", is(pntPlaylist, ptFolder));
  set("RemovePLSFolderAction", is(pntPlaylist, ptFolder));
  set("RenameWRFolderAction", is(pntWebradio, ptFolder));
  set("RemoveWRFolderAction", is(pntWebradio, ptFolder));
  // The general edit and remove commands also serve folders of the three sections, while the
  // general enqueue commands need an item.
  const bool folder = node && node->ItemType == ptFolder;
  set("GenEditAction", smp || pls || wr || folder);
  set("GenDeleteAction", smp || pls || wr || folder);
  set("GenEnqueueAndPlayAction", smp || pls || wr);
  set("GenEnqueueNextAction", smp || pls || wr);
  set("GenEnqueueAction", smp || pls || wr);
  set("NewSmartPlaylistAction", node && node->PlaylistNodeType == pntSmartPlaylist);
  set("NewPlaylistAction", node && node->PlaylistNodeType == pntPlaylist);
  set("NewWRChannelAction", node && node->PlaylistNodeType == pntWebradio);
}

// ---- Building, showing and handing on ------------------------------------------------------------------------

void TPlaylistFrame::WalkExpanding(const std::function<bool(const QModelIndex &)> &AOpen)
{
  // In tree order; a node opened reads its children, which come next.
  std::vector<QModelIndex> stack;
  // The rows are pushed from last to first because the stack hands out the latest first. With rows
  // 0, 1, 2 the order is push 2, 1, 0 and pop 0, 1, 2, which is tree order.
  const auto push = [this, &stack](const QModelIndex &AParent) {
    for (int r = FModel->rowCount(AParent) - 1; r >= 0; --r)
      stack.push_back(FModel->index(r, 0, AParent));
  };
  push(QModelIndex());
  while (!stack.empty()) {
    const QModelIndex node = stack.back();
    stack.pop_back();
    // AOpen decides and may keep a count of its own, as RestoreExpandedFolders does, so it is
    // called once per node and in order. A node it refuses stays as it is and its children are not
    // visited.
    if (AOpen(node)) {
      ExpandNode(node);
      push(node);
    }
  }
}

// Opens the nodes whose key is in the set. The key is the section's number followed by the path of
// names, as RebuildTree writes it; the number keeps equal folder names in two sections apart. Both
// places have to build it alike.
void TPlaylistFrame::ExpandInOrder(const QSet<QString> &APaths)
{
  WalkExpanding([this, &APaths](const QModelIndex &ANode) {
    const TPlaylistNode *n = FModel->NodeOf(ANode);
    return n && n->ItemType != ptPlaylist && APaths.contains(QString::number(n->PlaylistNodeType) + FModel->NamePath(ANode));
  });
}

// Reading comes before expanding and does not wait for the view. WalkExpanding counts the node's
// rows right after this call and would find none if the children were still unread.
void TPlaylistFrame::ExpandNode(const QModelIndex &ANode)
{
  // The children are read now, whether the tree is laid out yet or not.
  if (FModel->canFetchMore(ANode))
    FModel->fetchMore(ANode);
  FTree->expand(ANode);
}

// Reads the whole tree anew and brings back what was open and current. Nodes are recognised by
// their contents, since indexes do not survive the reset. When the old current node is not found
// among the nodes read, the folders stored in the settings are opened instead.
void TPlaylistFrame::RebuildTree()
{
  // In this mode the track list is refreshed from the old tree first, so it does not wait for the
  // tree to be rebuilt.
  if (Session().OptimizedRefresh() && FTree->currentIndex().isValid()) {
    FForceRefresh = true;
    ApplyNode(FTree->currentIndex(), true);
    FForceRefresh = false;
  }
  if (!FDoNotStoreExpanded)
    SaveExpandedFolders();
  // A copy, not a pointer: the reset below discards the node it comes from.
  std::optional<TPlaylistNode> selected;
  if (const TPlaylistNode *n = FModel->NodeOf(FTree->currentIndex()))
    selected = *n;
  // Collected before the reset for the same reason, as path keys that can be matched against the
  // new nodes.
  QSet<QString> open;
  for (const QModelIndex &node : FModel->AllNodes())
    if (FTree->isExpanded(node))
      open.insert(QString::number(FModel->NodeOf(node)->PlaylistNodeType) + FModel->NamePath(node));
  FModel->Reset();
  // With no last node, the next ApplyNode cannot take its node for the one already shown and
  // return early.
  FLastBrowsingNode = QPersistentModelIndex();
  if (!open.isEmpty())
    ExpandInOrder(open);
  if (selected) {
    for (const QModelIndex &node : FModel->AllNodes()) {
      const TPlaylistNode *n = FModel->NodeOf(node);
      // Name and comment are compared along with the ID, so a node whose texts were changed in the
      // meantime does not count as the same one.
      if (n->PlaylistNodeType == selected->PlaylistNodeType && n->ItemType == selected->ItemType &&
          n->Name == selected->Name && n->Comment == selected->Comment && n->ID == selected->ID) {
        // This changes the current index, and the connected signal runs ApplyNode, which fills the
        // track list again.
        FTree->setCurrentIndex(node);
        return;
      }
    }
  }
  RestoreExpandedFolders();
}

// Stores the IDs of the open playlist folders, for example "7,12". The other two sections are not
// stored. The order of the list matters to RestoreExpandedFolders. Does nothing before
// CreateAndRegister has made the model.
void TPlaylistFrame::SaveExpandedFolders()
{
  if (!FModel)
    return;
  QStringList ids;
  for (const QModelIndex &node : FModel->AllNodes()) {
    const TPlaylistNode *n = FModel->NodeOf(node);
    if (n->PlaylistNodeType == pntPlaylist && n->ItemType == ptFolder && FTree->isExpanded(node))
      ids << QString::number(n->ID);
  }
  Glo()->Reg()->SetPBExpandedNodes(ids.join(QLatin1Char(',')));
}

// Opens the stored folders again in a single walk that compares the tree with the list step by
// step. The walk also reads children as it goes, so folders nested in folders are reached.
void TPlaylistFrame::RestoreExpandedFolders()
{
  QList<int> ids;
  // Empty and non-numeric parts are passed over: "7,,x,12" gives 7 and 12.
  for (const QString &part : Glo()->Reg()->PBExpandedNodes().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      ids << id;
  }
  if (ids.isEmpty())
    return;
  // The stored folders lie below the playlists root, so it is opened first, and its children are
  // then present for the walk.
  ExpandNode(FModel->Root(pntPlaylist));
  int next = 0;
  // In tree order; a stored id that is gone ends the walk (the list was saved in tree order).
  WalkExpanding([this, &ids, &next](const QModelIndex &ANode) {
    const TPlaylistNode *n = FModel->NodeOf(ANode);
    if (next >= ids.size() || n->PlaylistNodeType != pntPlaylist || n->ItemType == ptPlaylist)
      return false;
    // The root is let through without using up an ID, so that its folders get visited.
    if (n->ItemType == ptRoot)
      return true;
    // With 3 and 8 stored, folder 3 opens, a folder 5 in between stays closed, and 8 opens. Were 3
    // no longer there, next would stay at 0 and 8 would not be compared.
    if (n->ID != ids.at(next))
      return false;
    ++next;
    return true;
  });
}

// Rebuilds the tree when the view comes to the front and marks the item that was current, found
// again by its name. If there was none, or it is gone, the track list is emptied so that it does
// not show tracks of another view.
void TPlaylistFrame::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  QString name;
  // Copied before RebuildTree, which discards the node.
  if (const TPlaylistNode *n = FModel->NodeOf(FTree->currentIndex()))
    name = n->Name;
  RebuildTree();
  bool found = false;
  if (!name.isEmpty()) {
    for (const QModelIndex &node : FModel->AllNodes()) {
      const TPlaylistNode *n = FModel->NodeOf(node);
      if (n->ItemType == ptPlaylist && n->Name == name) {
        FLastBrowsingNode = QPersistentModelIndex();
        // This changes the highlight but not the current index, so it does not run ApplyNode
        // through the signal.
        FTree->selectionModel()->select(node, QItemSelectionModel::ClearAndSelect);
        found = true;
        break;
      }
    }
  }
  if (!found)
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  // The tree now holds the user's real state, so later rebuilds may save the open folders.
  FDoNotStoreExpanded = false;
}

void TPlaylistFrame::RefreshActionExecute()
{
  // An installed FIsActive answers in place of the program's active view. A view in the background
  // is only marked, and the rebuild is put off.
  const bool active = FIsActive ? FIsActive() : Glo()->ActiveSubView() == bsvPlaylistBrowser;
  if (active)
    RebuildTree();
  else
    SetNeedsRefresh(true);
}

// Hands the node on to the track list. It sets the session's playlist ID and the list's mode,
// fills the request object and casts the event with it; a node without a statement, such as a
// folder, empties the list instead. The same node twice in a row is ignored unless AForce or
// FForceRefresh is set, which is how callers reload a node whose tracks have changed.
void TPlaylistFrame::ApplyNode(const QModelIndex &ANode, bool AForce)
{
  // A right click is to open a menu and not to load a list, so nothing is handed on between the
  // click and the menu.
  if (FShowPopup)
    return;
  const TPlaylistNode *node = FModel->NodeOf(ANode);
  if (!node || (ANode == FLastBrowsingNode && !AForce && !FForceRefresh))
    return;
  // Reset first, so that it holds an ID only while a stored playlist is the node; folders, smart
  // playlists and channels leave it at -1.
  Session().SetSelectedPlaylistID(-1);
  // The constructor creates FRequest as this type, which makes the cast valid. As a member it
  // outlives this call, so the pointer sent with the event does too.
  auto &item = static_cast<TPlaylistEventItem &>(*FRequest);
  // Clears what the previous node left behind, such as the sub-select and limiter of a smart
  // playlist, which would otherwise apply to the next one.
  item.Request = TTrackListRequest();
  if (node->PlaylistNodeType == pntWebradio) {
    // Channels have no tracks to list. The node is still remembered, so going back to the earlier
    // playlist counts as a change and loads it.
    FLastBrowsingNode = ANode;
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
    return;
  }
  TVTManager &manager = TVTManager::GetInstance();
  TSQLCondition sql;
  if (node->PlaylistNodeType == pntSmartPlaylist) {
    // The two modes exclude each other, so both are set on each of the two paths.
    manager.SetInSMPMode(true);
    manager.SetInPlaylistMode(false);
    if (node->ItemType == ptPlaylist) {
      // An unreadable file is logged and leaves the statement empty, so the list is cleared below
      // and the view stays usable.
      try {
        sql = TSmartPlaylistManager::GetInstance().GetSQLForFile(FModel->DiskPath(ANode), &item.Request.SubSQL,
                                                                 item.Request.Limiter, &FStore->Connection());
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("Playlists: the smart playlist could not be read: ") + QString::fromUtf8(e.what()), elError);
      }
    }
    item.Request.PlaylistItem = false;
  } else {
    manager.SetInPlaylistMode(true);
    manager.SetInSMPMode(false);
    if (node->ItemType == ptPlaylist) {
      // The ID is bound to the placeholder: for playlist 42 the condition is
      // "tblEntries.playlist_id = ?" with the value 42.
      sql = TSQLCondition(QStringLiteral("tblEntries.playlist_id = ?"), {node->ID});
      Session().SetSelectedPlaylistID(node->ID);
    }
    item.Request.PlaylistItem = true;
  }
  item.Request.SQL = sql;
  // The statement has to be in the request by now, because Apply writes the values of this moment.
  item.Apply();
  if (!sql.IsEmpty())
    BrowserEventManager().CastNotification(cbfPlaylistBrowserChange, -1, &item);
  else
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(sql));
  // Set last, once the list has been told. DropTracks relies on it to know which playlist the
  // visible rows come from.
  FLastBrowsingNode = ANode;
}

// Brings the tree in line with changes announced by events. The value is read as an ID for the
// events that concern one playlist or channel; a value that is no number reads as 0.
void TPlaylistFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  const int id = AValue.toInt();
  switch (AEventType) {
  case plsAddFiles:
    AddFilesToPlaylist();
    break;
  case cbfRefreshView:
    // The value 1 limits the event to the custom browser, so it is ignored while another view is
    // active; other values refresh in any case.
    if (id != 1 || Glo()->ActiveSubView() == bsvCustomBrowser)
      RefreshActionExecute();
    break;
  case cbfNewPlaylist:
    ReloadNode(FModel->Root(pntPlaylist), pntPlaylist);
    FStoredPlaylistRoot = QPersistentModelIndex();
    break;
  case cbfDeletePlaylist:
    FModel->RemoveNode(FModel->FindChild(FModel->Root(pntPlaylist), ptPlaylist, id));
    break;
  case cbfNewWebradio:
    // A valid stored root is the folder or section a channel is being added to, so reloading that
    // is enough. Otherwise the whole section is read again.
    if (FStoredPlaylistRoot.isValid())
      ReloadNode(FStoredPlaylistRoot, pntWebradio);
    else
      RebuildSectionRoot(pntWebradio);
    FStoredPlaylistRoot = QPersistentModelIndex();
    break;
  case cbfWebradioModified: {
    const QModelIndex root = FModel->Root(pntWebradio);
    const QModelIndex node = FModel->FindChild(root, ptPlaylist, id);
    // A channel whose node is not in the tree gives null here, and there is nothing to update.
    if (TPlaylistNode *n = FModel->MutableNodeOf(node))
      if (const auto wr = FPLSDM->GetWebradio(id)) {
        n->Name = wr->Name;
        n->Comment = wr->Comment;
        FModel->NodeChanged(node);
      }
    // The name may have changed and with it the place among its neighbours.
    FModel->SortChildren(root);
    break;
  }
  case cbfDeleteWebradio:
    FModel->RemoveNode(FModel->FindChild(FModel->Root(pntWebradio), ptPlaylist, id));
    break;
  case cbfRefreshSelectedPlaylist:
    RefreshActionExecute();
    break;
  case cbfPlaylistUpdated:
    ReloadPlaylistItem(id, false);
    // When the playlist updated is the one in context, its tracks are reloaded with the tree; for
    // another one the new figures only need painting.
    if (id == SelectedPlaylistID())
      RefreshActionExecute();
    else
      FTree->viewport()->update();
    break;
  case cbfPlaylistModified:
    ReloadPlaylistItem(id, true);
    break;
  default:
    break;
  }
}

// Reads one playlist's texts and statistics again in place, without rebuilding the tree, so
// selection and open folders stay. The node is searched from the playlists root. ASort is set when
// the name may have changed and the order with it.
void TPlaylistFrame::ReloadPlaylistItem(int AID, bool ASort)
{
  const QModelIndex root = FModel->Root(pntPlaylist);
  const QModelIndex node = FModel->FindChild(root, ptPlaylist, AID);
  if (TPlaylistNode *n = FModel->MutableNodeOf(node)) {
    if (const auto pl = FPLSDM->GetPlaylist(AID)) {
      n->Name = pl->Name;
      n->Comment = pl->Comment;
    }
    // Read even if the playlist itself could not be, as the figures come from a call of their own.
    n->Statistics = FPLSDM->GetStatisticsForPlaylist(AID);
    FModel->NodeChanged(node);
  }
  if (ASort)
    FModel->SortChildren(root);
}

void TPlaylistFrame::ReloadStatistics(const QModelIndex &ANode)
{
  if (TPlaylistNode *n = FModel->MutableNodeOf(ANode)) {
    n->Statistics = FPLSDM->GetStatisticsForPlaylist(n->ID);
    FModel->NodeChanged(ANode);
  }
}

// Reads a node's children again, opens the node and reopens the folders directly below it. An
// invalid index means the top of the section: smart playlists then get a full rebuild, the other
// sections a reload of their root.
void TPlaylistFrame::ReloadNode(const QModelIndex &ANode, TPlaylistNodeType ASection)
{
  if (!ANode.isValid()) {
    if (ASection == pntSmartPlaylist)
      RebuildTree();
    else
      RebuildSectionRoot(ASection);
    return;
  }
  // The direct child folders that were open open again.
  QList<int> open;
  // Noted by ID, since the child indexes do not outlast the reload.
  for (int r = 0; r < FModel->rowCount(ANode); ++r) {
    const QModelIndex child = FModel->index(r, 0, ANode);
    if (FTree->isExpanded(child))
      open << FModel->NodeOf(child)->ID;
  }
  FModel->Reload(ANode);
  ExpandNode(ANode);
  for (int r = 0; r < FModel->rowCount(ANode); ++r) {
    const QModelIndex child = FModel->index(r, 0, ANode);
    const TPlaylistNode *n = FModel->NodeOf(child);
    if (n->ItemType == ptFolder && open.contains(n->ID))
      ExpandNode(child);
  }
}

// Unlike ReloadNode, this opens the root only if it was open before, so an event from elsewhere
// does not unfold a section the user had closed.
void TPlaylistFrame::RebuildSectionRoot(TPlaylistNodeType ASection)
{
  const QModelIndex root = FModel->Root(ASection);
  if (!root.isValid())
    return;
  const bool open = FTree->isExpanded(root);
  FModel->Reload(root);
  if (open)
    ExpandNode(root);
}

// ---- Playlist commands ---------------------------------------------------------------------------------------

int TPlaylistFrame::TargetFolder(const QModelIndex &ANode)
{
  // Finds the folder a new item goes into and leaves its node in FStoredPlaylistRoot for the
  // reload afterwards. On folder 7, or on an item within it, the answer is 7; on a section root it
  // is -1. An item directly below the root also gives -1 but leaves the stored node invalid, and
  // callers then take the section root.
  const TPlaylistNode *node = FModel->NodeOf(ANode);
  FStoredPlaylistRoot = QPersistentModelIndex();
  if (!node)
    return -1;
  if (node->ItemType == ptRoot) {
    FStoredPlaylistRoot = ANode;
    return -1;
  }
  if (node->ItemType == ptFolder) {
    FStoredPlaylistRoot = ANode;
    return node->ID;
  }
  const QModelIndex parent = ANode.parent();
  const TPlaylistNode *p = FModel->NodeOf(parent);
  if (p && p->ItemType == ptFolder) {
    FStoredPlaylistRoot = parent;
    return p->ID;
  }
  return -1;
}

void TPlaylistFrame::NewPlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntPlaylist || !Allowed())
    return;
  const int folder = TargetFolder(context);
  QString name, comment;
  if (!FDialogs->PlaylistDetails(*FPLSDM, name, comment, false))
    return;
  const int id = FPLSDM->CreateNewPlaylist(name, comment, QString(), folder);
  // Read after the dialog and the insert, through the persistent index, so a node removed in the
  // meantime shows as invalid and the section root is used.
  const QModelIndex target = FStoredPlaylistRoot;
  ReloadNode(target.isValid() ? target : FModel->Root(pntPlaylist), pntPlaylist);
  ApplicationEventManager().CastNotification(plNewPlaylistCreated, id, this);
}

void TPlaylistFrame::EditPlaylist()
{
  const QModelIndex context = ContextNode();
  TPlaylistNode *node = FModel->MutableNodeOf(context);
  if (!node || node->PlaylistNodeType != pntPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  const int id = node->ID;
  if (const auto pl = FPLSDM->GetPlaylist(id)) {
    QString name = pl->Name, comment = pl->Comment;
    if (FDialogs->PlaylistDetails(*FPLSDM, name, comment, true)) {
      // The dialog edits name and comment alone, so the stored picture is passed back; the update
      // would otherwise have no value for it.
      FPLSDM->UpdatePlaylist(id, name, pl->Picture, comment);
      node->Name = name;
      node->Comment = comment;
      FModel->NodeChanged(context);
    }
  }
  ApplicationEventManager().CastNotification(plPlaylistModified, id);
}

void TPlaylistFrame::RemovePlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  // Copied before the node is removed, as the last notification still needs it.
  const int id = node->ID;
  if (!FDialogs->Confirm(TM(1)))
    return;
  FPLSDM->DeletePlaylist(id);
  // Compared while the node exists; RemoveNode would make both indexes invalid and the track list
  // would keep the deleted playlist's rows.
  if (FLastBrowsingNode == QPersistentModelIndex(context))
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  FModel->RemoveNode(context);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  ApplicationEventManager().CastNotification(plPlaylistDeleted, id);
}

// Puts a stored playlist into the play queue. Playing and enqueuing next need permission, while
// enqueuing last goes without it. The queue may be cleared first, by the session's option for
// emPlay and by the setting for emLast; emNext leaves it alone.
void TPlaylistFrame::EnqueuePlaylist(TEnqueueMode AMode)
{
  const TPlaylistNode *node = ContextData();
  if (!node || node->PlaylistNodeType != pntPlaylist || node->ItemType != ptPlaylist)
    return;
  if (AMode != emLast && !Allowed())
    return;
  const int id = node->ID;
  if (AMode == emPlay && Session().ClearPlaylistBeforePlay())
    FPLSDM->ClearNowPlaying();
  if (AMode == emLast && Glo()->Reg()->PREFS_ClearPlaylistOnAdd())
    FPLSDM->ClearNowPlaying();
  // The two flags come out as true and false for emPlay, true and true for emNext, false and true
  // for emLast. An answer of -1 means there is no entry to start.
  const int index = FPLSDM->TransferPlaylistToNowPlaying(id, AMode != emLast, AMode != emPlay);
  if (AMode == emPlay && index != -1)
    FPLSDM->PlayEntry(index);
  BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
}

void TPlaylistFrame::AddFilesToPlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  const int id = node->ID;
  // The picker answers through a callback, perhaps after this view is gone or the tree has
  // changed. The guarded pointer covers the first case, the persistent index the second, and the
  // ID is kept as a value.
  QPointer<TPlaylistFrame> self(this);
  QPersistentModelIndex kept(context);
  FDialogs->PickTracks(this, [self, id, kept](const TSelectDBTrackForm::TPicked &APicked) {
    if (self && APicked.Type != TSelectDBTrackForm::stCancel)
      self->AddPickedToPlaylist(id, kept, APicked);
  });
}

// Adds the result of the picker by its type: tracks by ID, files by name, a folder after a scan.
// The tracks go to the playlist by AID, so they arrive there even if its node has left the tree;
// ANode serves only to refresh the display.
void TPlaylistFrame::AddPickedToPlaylist(int AID, const QPersistentModelIndex &ANode,
                                         const TSelectDBTrackForm::TPicked &APicked)
{
  QPointer<TPlaylistFrame> self(this);
  // Shared by the three routes, and on two of them run by the data module as a callback. It
  // therefore tests again that the view and the node still exist.
  auto after = [self, ANode] {
    if (!self || !ANode.isValid())
      return;
    self->ReloadStatistics(ANode);
    self->FLastBrowsingNode = QPersistentModelIndex();
    self->ApplyNode(ANode, true);
  };
  if (APicked.Type == TSelectDBTrackForm::stTracks) {
    // Adding by ID takes no callback, so the refresh is called directly afterwards.
    FPLSDM->AddItemsToPlaylistFromIDList(AID, APicked.IDs);
    after();
    return;
  }
  if (APicked.Type != TSelectDBTrackForm::stFolder) {
    FPLSDM->AddFilesToPlaylistFromFileList(AID, APicked.Files, after);
    return;
  }
  // A folder's audio and playlist files, walked in a worker, in name order.
  auto *scan = new TNowPlayingFolderScan(
      {APicked.Folder}, Session().AllAudioFilesFilter() + QLatin1Char(';') + PlaylistFileMasks(), this);
  scan->Start({}, [self, scan, AID, after] {
    // One folder was given, so its files are in the first list; with no list at all an empty one
    // is passed on.
    QStringList files = scan->Files().empty() ? QStringList() : scan->Files().front();
    scan->deleteLater();
    // The list is sorted here because a directory walk gives no dependable order and the playlist
    // takes the files as they come.
    files.sort();
    if (self)
      self->FPLSDM->AddFilesToPlaylistFromFileList(AID, files, after);
  });
}

void TPlaylistFrame::RandomizePlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  FPLSDM->RandomizePlaylist(node->ID);
  // Forced, since the node is often the one already shown and would otherwise be skipped, leaving
  // the old order on screen.
  ApplyNode(context, true);
}

// ---- Folders of every section ----------------------------------------------------------------------------------

void TPlaylistFrame::NewFolder()
{
  // Creates a folder in the section of the context node. On an item the new folder becomes its
  // neighbour, so the item's parent is used. Smart playlist folders are directories on disk, the
  // other two sections keep theirs in the database.
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || !Allowed())
    return;
  const TPlaylistNodeType section = node->PlaylistNodeType;
  QModelIndex parent = context;
  if (node->ItemType == ptPlaylist)
    parent = context.parent();
  const TPlaylistNode *p = FModel->NodeOf(parent);
  const bool top = !p || p->ItemType == ptRoot;
  QString name = TM(7);
  if (section == pntSmartPlaylist) {
    const QString folder = top ? FStore->SmartFolder() : FModel->DiskPath(parent);
    if (!FDialogs->AskName(TM(8), TM(6), name, TM(22), TPlaylistTreeStore::DiskFolderNames(folder)))
      return;
    name = name.trimmed();
    // The name becomes part of a path, so it has to be a plain name before a directory is created
    // from it. The order of the two tests matters: a bad name stops before the disk is touched.
    if (!TPlaylistTreeStore::IsPlainName(name) || !FStore->CreateSmartFolder(folder, name)) {
      FDialogs->Error(TM(9));
      return;
    }
    // At the top level the invalid index makes ReloadNode rebuild the whole tree.
    ReloadNode(top ? QModelIndex() : parent, pntSmartPlaylist);
    return;
  }
  // The database marks the top level with -1 as the parent; an item in folder 7 leads to 7 here.
  const int parentID = top ? -1 : p->ID;
  if (!FDialogs->AskName(TM(8), TM(6), name, TM(22), FStore->FolderNames(section, parentID)))
    return;
  name = name.trimmed();
  if (name.isEmpty()) {
    FDialogs->Error(TM(9));
    return;
  }
  FStore->CreateFolder(section, name, parentID);
  ReloadNode(top ? FModel->Root(section) : QModelIndex(parent), section);
  BrowserEventManager().CastNotification(plFolderStructureChanged, -1);
}

// Renames a folder on disk or in the database and then the node in place, so no reload is needed.
// The names of the neighbouring folders go to the dialog to warn of a clash.
void TPlaylistFrame::RenameFolder()
{
  const QModelIndex context = ContextNode();
  TPlaylistNode *node = FModel->MutableNodeOf(context);
  if (!node || node->ItemType != ptFolder || !Allowed())
    return;
  const TPlaylistNodeType section = node->PlaylistNodeType;
  const QString old = node->Name;
  QString name = old;
  QStringList siblings;
  const QModelIndex parent = context.parent();
  const TPlaylistNode *p = FModel->NodeOf(parent);
  if (section == pntSmartPlaylist)
    siblings = TPlaylistTreeStore::DiskFolderNames(paths::FolderOf(FModel->DiskPath(context)));
  else
    siblings = FStore->FolderNames(section, p && p->ItemType == ptFolder ? p->ID : -1);
  // The folder's own name is not a clash with itself.
  siblings.removeAll(old);
  if (!FDialogs->AskName(TM(8), TM(6), name, TM(22), siblings))
    return;
  name = name.trimmed();
  if (name.isEmpty()) {
    FDialogs->Error(TM(9));
    return;
  }
  // Case is ignored here, so changing "rock" to "Rock" counts as no change and ends quietly.
  if (name.compare(old, Qt::CaseInsensitive) == 0)
    return;
  if (section == pntSmartPlaylist) {
    if (!TPlaylistTreeStore::IsPlainName(name) || !FStore->RenameSmartFolder(FModel->DiskPath(context), name)) {
      FDialogs->Error(TM(15));
      return;
    }
    // The node follows only after the rename on disk has succeeded; DiskPath is asked for the old
    // path just before, and the node's name must not have changed by then.
    node->Name = name;
    FModel->NodeChanged(context);
    ApplicationEventManager().CastNotification(spUpdatedSmartPlaylist, -1);
    return;
  }
  FStore->RenameFolder(section, node->ID, name);
  node->Name = name;
  FModel->NodeChanged(context);
  ApplicationEventManager().CastNotification(plFolderStructureChanged, -1);
}

// Removes a folder after a question that names it. A smart playlist folder goes through
// TrashSmartFolder and can fail, in which case the node stays; the other sections delete by ID in
// the database.
void TPlaylistFrame::DeleteFolder()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->ItemType != ptFolder || !Allowed())
    return;
  const TPlaylistNodeType section = node->PlaylistNodeType;
  if (section == pntSmartPlaylist) {
    if (!FDialogs->Confirm(FillTemplate(TM(13), {node->Name})))
      return;
    if (!FStore->TrashSmartFolder(FModel->DiskPath(context))) {
      FDialogs->Error(TM(14));
      return;
    }
    FModel->RemoveNode(context);
    ApplicationEventManager().CastNotification(spDeletedSmartPlaylist, -1);
    return;
  }
  if (!FDialogs->Confirm(FillTemplate(TM(10), {node->Name})))
    return;
  FStore->DeleteFolder(section, node->ID);
  FModel->RemoveNode(context);
  BrowserEventManager().CastNotification(plFolderStructureChanged, -1);
}

// ---- Smart playlists ---------------------------------------------------------------------------------------------

QStringList TPlaylistFrame::SmartPlaylistNames(const QString &AFolder) const
{
  QStringList files, names;
  TSmartPlaylistManager::GetInstance().GetSmartPlaylistsInFolder(AFolder, files);
  // Takes off the four characters of ".xml", so "Rock.xml" is offered as "Rock".
  for (const QString &f : files)
    names << paths::NameOf(f).chopped(4);
  return names;
}

void TPlaylistFrame::NewSmartPlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntSmartPlaylist || !Allowed())
    return;
  // For an item the path is that of its file, so the new smart playlist goes into the folder
  // around it.
  QString folder = FModel->DiskPath(context);
  if (node->ItemType == ptPlaylist)
    folder = paths::FolderOf(folder);
  // Kept persistent because the query builder reports back later, and the tree may have been
  // rebuilt in between.
  const QPersistentModelIndex parent(node->ItemType == ptPlaylist ? context.parent() : context);
  FDialogs->NewSmartPlaylist(paths::WithTrailingSlash(folder), [self = QPointer<TPlaylistFrame>(this), parent](bool ASaved) {
    if (!ASaved || !self)
      return;
    const TPlaylistNode *p = self->FModel->NodeOf(parent);
    // Only a folder that still exists is reloaded by itself. The section root, or a node that is
    // gone, leads to a rebuild of the tree.
    self->ReloadNode(p && p->ItemType == ptFolder ? QModelIndex(parent) : QModelIndex(), pntSmartPlaylist);
    ApplicationEventManager().CastNotification(spNewSmartPlaylist, -1);
  });
}

void TPlaylistFrame::EditSmartPlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntSmartPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  const QPersistentModelIndex edited(context);
  FDialogs->EditSmartPlaylist(FModel->DiskPath(context), [self = QPointer<TPlaylistFrame>(this), edited](bool ASaved) {
    if (!ASaved || !self || !edited.isValid())
      return;
    // The file has changed but the node has not, so the reload is forced; otherwise ApplyNode
    // could take it for the node already shown.
    self->FForceRefresh = true;
    self->ApplyNode(edited, true);
    self->FForceRefresh = false;
    ApplicationEventManager().CastNotification(spUpdatedSmartPlaylist, -1);
  });
}

void TPlaylistFrame::RenameSmartPlaylist()
{
  const QModelIndex context = ContextNode();
  TPlaylistNode *node = FModel->MutableNodeOf(context);
  if (!node || node->PlaylistNodeType != pntSmartPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  const QString file = FModel->DiskPath(context);
  // The node's name carries the extension: "Rock.xml" is edited as "Rock" and gets its ".xml" back
  // below.
  const QString old = node->Name.chopped(4);
  QString name = old;
  QStringList existing = SmartPlaylistNames(paths::FolderOf(file));
  existing.removeAll(old);
  if (!FDialogs->AskName(TM(5), TM(6), name, TM(23), existing))
    return;
  name = name.trimmed();
  // Replaced before the comparison and the rename, so both work with the name the file will really
  // get.
  name = TQWJClassHelperBase::ReplaceIllegalChars(name, QStringLiteral("_"));
  if (name == old)
    return;
  if (!TPlaylistTreeStore::IsPlainName(name) || !TSmartPlaylistManager::GetInstance().RenameSmartPlaylistByFilename(file, name)) {
    FDialogs->Error(QStringLiteral("Unable to rename the selected Smart Playlist"));
    return;
  }
  // The extension has to be put back: the next rename again cuts four characters off this name.
  node->Name = name + QStringLiteral(".xml");
  FModel->NodeChanged(context);
  ApplicationEventManager().CastNotification(spUpdatedSmartPlaylist, -1);
}

void TPlaylistFrame::RemoveSmartPlaylist()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntSmartPlaylist || node->ItemType != ptPlaylist || !Allowed())
    return;
  if (!FDialogs->Confirm(Misc(111)))
    return;
  const QString file = FModel->DiskPath(context);
  // The file is deleted only if it lies inside the smart-playlist folder. The test comes first, so
  // a path outside ends in the error message with nothing removed.
  if (!FStore->InsideSmartFolder(file, false) || !QFile::remove(file)) {
    FDialogs->Error(TM(14));
    return;
  }
  FModel->RemoveNode(context);
  ApplicationEventManager().CastNotification(spDeletedSmartPlaylist, -1);
}

// Puts the tracks of a smart playlist into the play queue under the same rules for permission and
// clearing as EnqueuePlaylist, but from a statement built from its file and with its limit.
void TPlaylistFrame::EnqueueSmartPlaylist(TEnqueueMode AMode)
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntSmartPlaylist || node->ItemType != ptPlaylist)
    return;
  if (AMode != emLast && !Allowed())
    return;
  TQueryContentLimiter limiter;
  // One call fills both the condition and the limiter; the two belong together and are passed on
  // together.
  const TSQLCondition where =
      TSmartPlaylistManager::GetInstance().GetSQLForFile(FModel->DiskPath(context), nullptr, limiter, &FStore->Connection());
  // The file yields a condition, and TrackSelect turns it into the statement the queue is filled
  // from.
  const TSQLCondition sql = FPLSDM->TrackSelect(where);
  if (AMode == emLast) {
    if (Glo()->Reg()->PREFS_ClearPlaylistOnAdd())
      FPLSDM->ClearNowPlaying();
    FPLSDM->TransferPlaylistToNowPlayingBySQL(sql, limiter, false);
  } else {
    if (AMode == emPlay && Session().ClearPlaylistBeforePlay())
      FPLSDM->ClearNowPlaying();
    const int index = FPLSDM->TransferPlaylistToNowPlayingBySQL(sql, limiter, true);
    if (AMode == emPlay && index != -1)
      FPLSDM->PlayEntry(index);
  }
  BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
}

// ---- Web radio -------------------------------------------------------------------------------------------------

void TPlaylistFrame::AddChannel()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntWebradio || !Allowed())
    return;
  const int folder = TargetFolder(context);
  QString address, title;
  if (!FDialogs->StreamAddress(address, title, false))
    return;
  // A blank title is replaced by the address, so the channel has something to show.
  if (title.trimmed().isEmpty())
    title = address;
  const int id = FPLSDM->CreateNewWebradio(address, title, folder);
  const QModelIndex target = FStoredPlaylistRoot;
  ReloadNode(target.isValid() ? target : FModel->Root(pntWebradio), pntWebradio);
  // Cleared once used; a stored node left behind would steer the next cbfNewWebradio event to this
  // folder.
  FStoredPlaylistRoot = QPersistentModelIndex();
  ApplicationEventManager().CastNotification(plNewWebradioCreated, id, this);
}

void TPlaylistFrame::EditChannel()
{
  const QModelIndex context = ContextNode();
  TPlaylistNode *node = FModel->MutableNodeOf(context);
  if (!node || node->PlaylistNodeType != pntWebradio || node->ItemType != ptPlaylist || !Allowed())
    return;
  if (const auto wr = FPLSDM->GetWebradio(node->ID)) {
    // For channels the fields carry other things than their names say: Name holds the stream
    // address and Comment the title. EnqueueChannel passes them to AddURL in that order.
    QString address = wr->Name, title = wr->Comment;
    if (FDialogs->StreamAddress(address, title, true)) {
      FPLSDM->UpdateWebradio(node->ID, address, title);
      node->Name = address;
      node->Comment = title;
      FModel->NodeChanged(context);
    }
  }
}

void TPlaylistFrame::RemoveChannel()
{
  const QModelIndex context = ContextNode();
  const TPlaylistNode *node = FModel->NodeOf(context);
  if (!node || node->PlaylistNodeType != pntWebradio || node->ItemType != ptPlaylist || !Allowed())
    return;
  const int id = node->ID;
  if (!FDialogs->Confirm(TM(1)))
    return;
  FPLSDM->DeleteWebradio(id);
  FModel->RemoveNode(context);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  ApplicationEventManager().CastNotification(plWebradioDeleted, id);
}

// Puts a channel into the play queue as one entry: right after the active entry for emPlay and
// emNext, while emLast passes -1 as its position.
void TPlaylistFrame::EnqueueChannel(TEnqueueMode AMode)
{
  const TPlaylistNode *node = ContextData();
  if (!node || node->PlaylistNodeType != pntWebradio || node->ItemType != ptPlaylist)
    return;
  // Taken before the queue may be cleared. Without an active entry the index is -1 and the place
  // becomes 0.
  const int at = FPLSDM->NowPlayingList().ActiveIndex() + 1;
  if (AMode == emPlay && Session().ClearPlaylistBeforePlay())
    FPLSDM->ClearNowPlaying();
  if (AMode == emLast && Glo()->Reg()->PREFS_ClearPlaylistOnAdd())
    FPLSDM->ClearNowPlaying();
  // Limits the place to the present length. With entry 4 active the place is 5; in a queue of 10
  // it stays 5, and in one just cleared it becomes 0.
  const int position = AMode == emLast ? -1 : std::min(at, FPLSDM->NowPlayingList().EntryCount());
  const int index = FPLSDM->AddURL(node->Name, node->Comment, position);
  if (AMode == emPlay && index != -1)
    FPLSDM->PlayEntry(index);
  BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
}

// ---- Section-independent commands ------------------------------------------------------------------------------

void TPlaylistFrame::GenEdit()
{
  const TPlaylistNode *node = ContextData();
  if (!node)
    return;
  if (node->ItemType == ptFolder)
    RenameFolder();
  else if (node->ItemType == ptPlaylist) {
    if (node->PlaylistNodeType == pntSmartPlaylist)
      EditSmartPlaylist();
    else if (node->PlaylistNodeType == pntPlaylist)
      EditPlaylist();
    else
      EditChannel();
  }
}

// Chooses the removal by kind and section for the toolbar and the Delete key. A section root
// matches neither kind and is left alone; the method called asks for confirmation.
void TPlaylistFrame::GenRemove()
{
  const TPlaylistNode *node = ContextData();
  if (!node)
    return;
  if (node->ItemType == ptFolder)
    DeleteFolder();
  else if (node->ItemType == ptPlaylist) {
    if (node->PlaylistNodeType == pntSmartPlaylist)
      RemoveSmartPlaylist();
    else if (node->PlaylistNodeType == pntPlaylist)
      RemovePlaylist();
    else
      RemoveChannel();
  }
}

// Goes by section alone, as the three methods test for an item themselves; on a folder or root
// nothing is enqueued.
void TPlaylistFrame::GenEnqueue(TEnqueueMode AMode)
{
  const TPlaylistNode *node = ContextData();
  if (!node)
    return;
  if (node->PlaylistNodeType == pntSmartPlaylist)
    EnqueueSmartPlaylist(AMode);
  else if (node->PlaylistNodeType == pntPlaylist)
    EnqueuePlaylist(AMode);
  else
    EnqueueChannel(AMode);
}

// Switches between the two states by its own flag and not by what is open at the moment. Expanding
// walks the whole tree and reads the children of each folder on the way, so it can take longer
// than collapsing.
void TPlaylistFrame::ExpandCollapse()
{
  FExpanded = !FExpanded;
  if (FExpanded) {
    WalkExpanding([](const QModelIndex &) { return true; });
  } else {
    FTree->collapseAll();
  }
}

// ---- Drag and drop -----------------------------------------------------------------------------------------------

void TPlaylistFrame::StartNodeDrag(const QModelIndex &ANode)
{
  TTavrinSession &s = Session();
  // The session describes one drag at a time, so the marks of an earlier one are cleared before
  // the new one is set, even if the index has no node.
  s.SetPlaylistBrowserSmartPlaylistDragging(false);
  s.SetPlaylistBrowserPlaylistDragging(false);
  s.SetPlaylistBrowserWebradioDragging(false);
  const TPlaylistNode *node = FModel->NodeOf(ANode);
  FDraggedNode = ANode;
  if (!node)
    return;
  // Smart playlists are known by their file, the other sections by a database ID, so the session
  // gets one or the other.
  if (node->PlaylistNodeType == pntSmartPlaylist) {
    s.SetPlaylistBrowserSmartPlaylistDragging(true);
    s.SetSmartDraggingPlaylistFilename(FModel->DiskPath(ANode));
  } else {
    (node->PlaylistNodeType == pntPlaylist ? s.SetPlaylistBrowserPlaylistDragging(true)
                                           : s.SetPlaylistBrowserWebradioDragging(true));
    s.SetDraggingPlaylistID(node->ID);
  }
}

// Takes back what StartNodeDrag set in the session and forgets the dragged node. DropMime calls it
// after the drop, whether or not the move succeeded.
void TPlaylistFrame::EndNodeDrag()
{
  TTavrinSession &s = Session();
  s.SetPlaylistBrowserSmartPlaylistDragging(false);
  s.SetPlaylistBrowserPlaylistDragging(false);
  s.SetPlaylistBrowserWebradioDragging(false);
  s.SetSmartDraggingPlaylistFilename(QString());
  s.SetDraggingPlaylistID(-1);
  FDraggedNode = QPersistentModelIndex();
}

// Climbs to the ancestor directly below the section root. For a list in folder B in folder A the
// steps are list, B, A, and A is returned because its parent has no parent. A section root returns
// itself, an invalid index stays invalid.
QModelIndex TPlaylistFrame::Branch(const QModelIndex &ANode) const
{
  QModelIndex at = ANode;
  while (at.isValid() && at.parent().isValid() && at.parent().parent().isValid())
    at = at.parent();
  return at;
}

// Tells whether a node may be dropped on another without changing anything, so it can be asked
// while the pointer moves. Both have to be in one section, the target has to be a root or a
// folder, and a root cannot be dragged.
bool TPlaylistFrame::CanDropNode(const QModelIndex &ADragged, const QModelIndex &ATarget) const
{
  const TPlaylistNode *d = FModel->NodeOf(ADragged), *t = FModel->NodeOf(ATarget);
  if (!d || !t || ADragged == ATarget || d->PlaylistNodeType != t->PlaylistNodeType)
    return false;
  if (d->ItemType == ptRoot || t->ItemType == ptPlaylist)
    return false;
  if (d->ItemType == ptFolder) {
    // Never into itself or below itself.
    for (QModelIndex at = ATarget; at.isValid(); at = at.parent())
      if (at == ADragged)
        return false;
    // The database is asked as well, by folder ID, so that a folder cannot become its own
    // descendant there. Smart playlist folders have no such record and rest on the check of the
    // tree above.
    if (d->PlaylistNodeType != pntSmartPlaylist && t->ItemType == ptFolder &&
        FStore->IsAncestorOf(d->PlaylistNodeType, d->ID, t->ID))
      return false;
  }
  return true;
}

// Moves a playlist, channel or folder within its section, first on disk or in the database and
// then in the tree. A name already taken in the target is refused with a message before anything
// is moved; in the database sections this applies to folders only.
bool TPlaylistFrame::DropNode(const QModelIndex &ADragged, const QModelIndex &ATarget)
{
  if (!CanDropNode(ADragged, ATarget))
    return false;
  // Copies, because removing the dragged node and reloading the target discard the originals.
  const TPlaylistNode d = *FModel->NodeOf(ADragged);
  const TPlaylistNode t = *FModel->NodeOf(ATarget);
  const bool toRoot = t.ItemType == ptRoot;
  if (d.PlaylistNodeType == pntSmartPlaylist) {
    const QString from = FModel->DiskPath(ADragged);
    const QString target = toRoot ? FStore->SmartFolder() : FModel->DiskPath(ATarget);
    // Folders are compared with folders and items with the ".xml" files, extension included, as
    // that is how the node's name is kept.
    const QStringList names = d.ItemType == ptFolder ? TPlaylistTreeStore::DiskFolderNames(target)
                                                     : QDir(target).entryList({QStringLiteral("*.xml")}, QDir::Files);
    if (names.contains(d.Name)) {
      FDialogs->Error(TM(21));
      return false;
    }
    const bool moved = FStore->MoveSmartPath(from, target);
    if (!moved)
      FDialogs->Error(TM(d.ItemType == ptFolder ? 12 : 11));
    if (moved) {
      if (toRoot) {
        RebuildTree();
      } else {
        // Removing the dragged node can shift the target's row, so a plain index might point to
        // another node afterwards.
        QPersistentModelIndex kept(ATarget);
        FModel->RemoveNode(ADragged);
        ReloadNode(kept, pntSmartPlaylist);
        FTree->setCurrentIndex(kept);
      }
    }
    ApplicationEventManager().CastNotification(spUpdatedSmartPlaylist, -1);
    return moved;
  }
  if (d.ItemType == ptFolder && FStore->FolderNames(d.PlaylistNodeType, toRoot ? -1 : t.ID).contains(d.Name)) {
    FDialogs->Error(TM(20));
    return false;
  }
  FStore->Move(d.PlaylistNodeType, d.ItemType == ptFolder, d.ID, toRoot ? -1 : t.ID);
  if (toRoot) {
    RebuildSectionRoot(d.PlaylistNodeType);
  } else {
    QPersistentModelIndex kept(ATarget);
    FModel->RemoveNode(ADragged);
    ReloadNode(kept, d.PlaylistNodeType);
    FTree->setCurrentIndex(kept);
  }
  return true;
}

// Adds the dragged tracks to the target playlist. With AMove set and the rows coming from another
// stored playlist, they are also taken out of that one. Adding comes first, so the tracks are in
// the target before their old entries go.
void TPlaylistFrame::DropTracks(const QModelIndex &ATarget, const TTrackDrag &ADrag, bool AMove)
{
  const TPlaylistNode *t = FModel->NodeOf(ATarget);
  if (!t || t->PlaylistNodeType != pntPlaylist || t->ItemType != ptPlaylist)
    return;
  const int target = t->ID;
  // The rows dragged belong to the playlist last handed to the track list, which need not be the
  // highlighted node.
  const QModelIndex shown = FLastBrowsingNode;
  const TPlaylistNode *s = FModel->NodeOf(shown);
  const bool fromPlaylist = TVTManager::GetInstance().InPlaylistMode() && s && s->ItemType == ptPlaylist &&
                            s->PlaylistNodeType == pntPlaylist;
  QList<int> ids;
  // A track is added once however often it was dragged: 5, 5, 9 becomes 5, 9.
  for (const TDraggedTrack &track : ADrag.Tracks)
    if ((track.Kind == 0 || track.Kind == 2) && !ids.contains(track.DetailID))
      ids << track.DetailID;
  FPLSDM->AddItemsToPlaylistFromIDList(target, ids);
  if (fromPlaylist && AMove && s->ID != target) {
    // The moved rows leave the playlist shown, by their entries.
    QList<int> entries;
    // The removal goes by entry and not by track, so other occurrences of the same track in the
    // source playlist stay. Rows without an entry ID are skipped.
    for (const TDraggedTrack &track : ADrag.Tracks)
      if (track.Kind == 0 && track.EntryID > 0)
        entries << track.EntryID;
    FPLSDM->DeleteEntries(entries, s->ID);
    ReloadStatistics(shown);
    ApplyNode(shown, true);
  }
  ReloadStatistics(ATarget);
  FTree->viewport()->update();
}

void TPlaylistFrame::DropFiles(const QModelIndex &ATarget, const QStringList &AFiles)
{
  const TPlaylistNode *t = FModel->NodeOf(ATarget);
  if (!t || t->PlaylistNodeType != pntPlaylist || t->ItemType != ptPlaylist || AFiles.isEmpty())
    return;
  QPersistentModelIndex kept(ATarget);
  FPLSDM->AddFilesToPlaylistFromFileList(t->ID, AFiles, [this, kept] {
    if (kept.isValid())
      ReloadStatistics(kept);
  });
}

// Serves two questions with the same tests: with ADrop false it answers whether the data would be
// accepted here and changes nothing; with true it carries the drop out.
bool TPlaylistFrame::DropMime(const QMimeData *AData, const QModelIndex &ATarget, bool ADrop)
{
  if (!AData || Session().CustomizingToolbar())
    return false;
  const TPlaylistNode *t = FModel->NodeOf(ATarget);
  if (!t)
    return false;
  if (AData->hasFormat(QLatin1String(kPlaylistNodeMime))) {
    // Copied before the drop, as EndNodeDrag clears the member.
    const QModelIndex dragged = FDraggedNode;
    if (!ADrop)
      return CanDropNode(dragged, ATarget);
    const bool done = DropNode(dragged, ATarget);
    EndNodeDrag();
    return done;
  }
  // Tracks of a track list or the play queue, or files from another program, onto a playlist item.
  const bool item = t->PlaylistNodeType == pntPlaylist && t->ItemType == ptPlaylist;
  // Dragged tracks may come with file addresses too, so the track data is looked at before the
  // URLs.
  const std::optional<TTrackDrag> tracks = TTrackMimeData::Read(AData);
  if (!item || (!tracks && !AData->hasUrls()))
    return false;
  if (!ADrop)
    return true;
  if (tracks && tracks->Source == QLatin1String(kPlayQueueDragSource)) {
    DropQueueEntries(ATarget, *tracks);
    return true;
  }
  if (tracks) {
    // Shift makes the drop a move out of the playlist shown; without it the tracks are copied.
    DropTracks(ATarget, *tracks, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    return true;
  }
  QStringList files;
  // Web addresses are passed over. If none of the URLs is a local file, the list stays empty and
  // DropFiles does nothing.
  for (const QUrl &url : AData->urls())
    if (url.isLocalFile())
      files << url.toLocalFile();
  DropFiles(ATarget, files);
  return true;
}

// Adds queue entries by file name rather than by track ID, and refreshes once the data module
// reports that the files are in.
void TPlaylistFrame::DropQueueEntries(const QModelIndex &ATarget, const TTrackDrag &ADrag)
{
  const TPlaylistNode *t = FModel->NodeOf(ATarget);
  if (!t || t->PlaylistNodeType != pntPlaylist || t->ItemType != ptPlaylist)
    return;
  // The entries' files, in the queue's order; streams have no file to add.
  QStringList files;
  for (const TDraggedTrack &track : ADrag.Tracks)
    if (!track.Filename.contains(QLatin1String("://")))
      files << track.Filename;
  QPersistentModelIndex kept(ATarget);
  FPLSDM->AddFilesToPlaylistFromFileList(t->ID, files, [this, kept] {
    if (!kept.isValid())
      return;
    // The rows on screen need reloading only if this playlist is the current one; its figures in
    // the tree change either way.
    if (kept == FTree->currentIndex())
      ApplyNode(kept, true);
    ReloadStatistics(kept);
  });
}

// ---- Registration --------------------------------------------------------------------------------------------

std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> TPlaylistsViewFactory::Create(bool ARegister)
{
  // Without the queue's module or a database connection there is no view: the result is null, and
  // the caller has to expect that.
  TPLSDataModule *pls = FQueue ? FQueue() : nullptr;
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (pls == nullptr || con == nullptr)
    return nullptr;
  // The store counts a folder's tracks through the module, so it keeps a plain pointer to it, and
  // the module has to outlive the store.
  auto store = std::make_unique<TPlaylistTreeStore>(*con, Glo()->GetSmartPlaylistsTemplatePath(),
                                                    [pls](int AFolder) { return pls->GetStatisticsForFolder(AFolder); });
  return TTavrinAbstractBrowserSubViewFrame::CreateView<TPlaylistFrame>(ARegister, pls, Glo()->Session(),
                                                                        std::move(store));
}

void RegisterPlaylistsView(std::function<TPLSDataModule *()> AQueue)
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::Playlists),
                           std::make_unique<TPlaylistsViewFactory>(std::move(AQueue)));
}

} // namespace tavrin
