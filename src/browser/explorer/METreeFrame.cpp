/*
 * Shows the library as an embeddable tree whose children are read on demand. Expanding a node
 * posts a build to the worker, and the result comes back under the node's serial number, fills the
 * model and may carry on a pending browse. The frame also turns nodes into file list statements
 * and folder paths for its host. The roots must be added before browsing, and check box support
 * has to be switched on before the nodes that need boxes are loaded.
 */
#include "browser/explorer/METreeFrame.h"

#include "browser/explorer/ExplorerNodeBuilders.h"
#include "browser/explorer/ExplorerWorker.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/QueryFieldDataController.h"
#include "foundation/Journal.h"
#include "ui/look/ResourceDataModule.h"

#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

const TTavrinTranslationEngine &EmbeddedTreeTr()
{
  return TTavrinTranslationEngine::GetInstance();
}

struct TEmbeddedRoot
{
  TMusicLibraryType Type;
  int Text; // "Custom View" text
  int Image;
  bool HasChildren;
};

// The order here is the order of the roots in the tree. The entire library must stay first, as the
// picker tree makes row 0 current at its start.
const TEmbeddedRoot kEmbeddedRoots[] = {
    {mltEntireLibrary, 107, 383, false},  {mltMyComputerRoot, 100, 380, true}, {mltArtistRoot, 1, 376, true},
    {mltAlbumArtistRoot, 114, 376, true}, {mltAlbumRoot, 2, 375, true},        {mltTitleRoot, 52, 387, true},
    {mltRelYearRoot, 71, 386, true},      {mltRecYearRoot, 70, 385, true},     {mltFavouriteRoot, 109, 432, true},
};

// Library, volume and category nodes show one picture; a rated node none (its rating is its caption).
QIcon EmbeddedNodeIcon(const TMusicLibraryNode &ANode)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  if (!r)
    return QIcon();
  const TPngImageList &list = r->SmallPngImageList;
  const auto add = [&list](QIcon &AIcon, int AImage, QIcon::Mode AMode) {
    // An index outside the list, such as -1, adds no picture instead of reading past the end.
    if (AImage >= 0 && AImage < list.Count())
      AIcon.addPixmap(QPixmap::fromImage(list.At(AImage)), AMode);
  };
  QIcon icon;
  const TMusicLibraryType t = ANode.NodeType;
  if (t == mltLibrary || t == mltVolume || t == mltCategory) {
    add(icon, 191, QIcon::Normal);
    return icon;
  }
  // Only ratings with an ID other than 0 go without a picture; the node with ID 0 gets its
  // pictures below.
  if ((t == mltRating || t == mltAlbumRating) && ANode.ID != 0)
    return icon;
  // SelectedIndex is drawn while not selected.
  add(icon, ANode.SelectedIndex, QIcon::Normal);
  add(icon, ANode.ImageIndex, QIcon::Selected);
  return icon;
}

} // namespace

TMETreeFrame::TMETreeFrame(QWidget *AOwner, TCustomBrowserEnvironment AEnvironment)
    : QWidget(AOwner), FEnv(std::move(AEnvironment))
{
  setObjectName(QStringLiteral("METreeFrame"));
  const TExplorerContext context = FEnv.Context ? FEnv.Context() : TExplorerContext();
  // Held by the frame because Context hands out a raw pointer to it.
  FDBFields = std::make_unique<TQueryFieldDataController>(qltCustomBrowser, EmbeddedTreeTr(), context.CustomFieldNames);
  FWorker = std::make_unique<TExplorerWorker>(FEnv.OpenWorkerConnection);
  // Without a source in the environment the root directory is the only mount point.
  FMountPoints = FEnv.MountPoints ? FEnv.MountPoints() : QStringList{QStringLiteral("/")};
  FModel = new TMusicLibraryModel(this);
  FModel->SetTexts(EmbeddedTreeTr().CustomViewString(1001), EmbeddedTreeTr().CustomViewString(46));
  FModel->SetIconSource(&EmbeddedNodeIcon);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("newVST"));
  FTree->setAccessibleName(EmbeddedTreeTr().MiscString(121));
  FTree->setModel(FModel);
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTree);
  // Children are requested once: a node already filled, or one whose request is still running, is
  // left alone when it is expanded again.
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
    const TMusicLibraryNode *node = FModel->NodeOf(AIndex);
    if (node && !node->HasBeenExpanded && !FModel->IsLoading(AIndex))
      RequestChildren(AIndex);
  });
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &ACurrent) {
    // The current index also becomes invalid, for instance when the tree is emptied; listeners
    // hear only of real nodes.
    if (FModel->NodeOf(ACurrent))
      Q_EMIT NodeChanged(ACurrent);
  });
  connect(FModel, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &, const QModelIndex &, const QList<int> &ARoles) {
            // Only changes that name the check state role count, so the model has to list it when
            // a box is ticked.
            if (ARoles.contains(Qt::CheckStateRole))
              Q_EMIT CheckChanged();
          });
}

TMETreeFrame::~TMETreeFrame()
{
  // The worker ends before the model its results go to.
  FWorker.reset();
}

void TMETreeFrame::PopulateWithDefaultNodes()
{
  // Roots get the id -1 and the same picture for both states. HasChildren makes them expandable
  // before anything has been read.
  for (const TEmbeddedRoot &r : kEmbeddedRoots)
    FModel->AppendChild(QModelIndex(), H::AddMLNode(EmbeddedTreeTr().CustomViewString(r.Text), r.Image, r.Image, r.Type,
                                                    -1, r.HasChildren, QString(), false));
}

void TMETreeFrame::EnableCheckSupport()
{
  // Only sets a flag for nodes added later; nodes already in the model do not get a box from it.
  FCheckSupport = true;
}

QList<QModelIndex> TMETreeFrame::CheckedNodes() const
{
  QList<QModelIndex> checked;
  for (const QModelIndex &index : FModel->AllNodes())
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
      checked << index;
  return checked;
}

bool TMETreeFrame::AnyCheckedItems() const
{
  return !CheckedNodes().isEmpty();
}

void TMETreeFrame::AddSelectionNode()
{
  TMusicLibraryNode node =
      H::AddMLNode(EmbeddedTreeTr().MiscString(526), 387, 387, mltSelectionRoot, -1, true, QString(), false);
  // Set here because this node does not come through RequestChildren, where the boxes of loaded
  // children are set.
  node.HasCheckBox = FCheckSupport;
  FModel->AppendChild(QModelIndex(), node);
}

TExplorerContext TMETreeFrame::Context() const
{
  TExplorerContext context = FEnv.Context ? FEnv.Context() : TExplorerContext();
  // Replaces whatever the environment supplied, while the translation is filled in only when it is
  // missing.
  context.Fields = FDBFields.get();
  if (!context.Translation)
    context.Translation = &EmbeddedTreeTr();
  context.FolderPathOf = [](const TMusicLibraryChain &c) { return GetFullPathForMLNode(c, true); };
  return context;
}

// Loads a node's children without blocking. The node is marked as loading, the build goes to the
// worker, and the callback puts the result into the model.
void TMETreeFrame::RequestChildren(const QModelIndex &AIndex)
{
  const TMusicLibraryChain chain = FModel->ChainOf(AIndex);
  if (chain.isEmpty())
    return;
  FModel->BeginLoading(AIndex);
  // Counts the requests under way. With two nodes expanded together it reaches 2, and Settled is
  // emitted only after the second answer.
  ++FPending;
  // The serial is kept instead of the index, since rows may shift or vanish before the answer
  // arrives.
  const quint64 serial = FModel->SerialOf(AIndex);
  TExplorerBuildOptions options;
  options.UseCache = false;
  options.XPSorting = Glo()->Reg()->PREFS_UseXPSorting();
  options.MountPoints = FMountPoints;
  options.DriveCaption = &DriveCaptionOf;
  PostExplorerBuild(*FWorker, this, Context(), chain, TSQLCondition(), options,
                    [this, serial](const TExplorerBuild &ABuild, const QString &AError) {
                      // Lowered before the node is looked up, so an answer for a node that is gone
                      // still counts as done.
                      --FPending;
                      const QModelIndex index = FModel->IndexOfSerial(serial);
                      if (index.isValid()) {
                        if (!AError.isEmpty())
                          AddToLog(QStringLiteral("Library tree: the children of \"%1\" could not be read: %2")
                                       .arg(FModel->NodeOf(index)->DisplayName, AError),
                                   elError);
                        // After an error the node is filled with no children and marked as having
                        // none, which ends its loading state.
                        QList<TMusicLibraryNode> children =
                            AError.isEmpty() ? ABuild.Children : QList<TMusicLibraryNode>();
                        // Nodes of a root type get no check box, even with check support on.
                        for (TMusicLibraryNode &n : children)
                          n.HasCheckBox = FCheckSupport && !H::IsMLRootNodeType(n.NodeType);
                        FModel->SetChildren(index, children, AError.isEmpty() && ABuild.HasChildren);
                        // Only the answer the browse is waiting for moves it on; other nodes may
                        // load meanwhile.
                        if (FBrowse && FBrowse->Under == serial)
                          ContinueBrowse();
                      }
                      // Tested after ContinueBrowse, which may expand a letter node and so raise
                      // the count again. Settled then waits for that request too.
                      if (FPending == 0)
                        Q_EMIT Settled();
                    });
}

TSQLCondition TMETreeFrame::GetFileListSQLForSelectedNode(const QModelIndex &ANode, TQueryContentLimiter &ALimiter,
                                                          TSQLCondition &ASubtrackSQL, bool &AForceCustomSQL) const
{
  // Cleared before the node check, so the caller gets no leftover condition for an invalid index
  // either.
  ASubtrackSQL.Clear();
  if (!FModel->NodeOf(ANode))
    return TSQLCondition();
  TExplorerContext context = Context();
  // This statement is built directly in the caller's thread and so uses the main connection; the
  // context given to worker builds does not get it here.
  context.Connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  return H::GetFileListSQL(context, FModel->ChainOf(ANode), TSQLCondition(), AForceCustomSQL, true, ASubtrackSQL,
                           ALimiter, FGetSelectionArg);
}

QString TMETreeFrame::GetPathForNode(const QModelIndex &ANode) const
{
  const TMusicLibraryNode *node = FModel->NodeOf(ANode);
  if (!node || node->NodeType != mltPath)
    return QString();
  const TMusicLibraryChain chain = FModel->ChainOf(ANode);
  // A folder node counts only below the computer root; one under another root gives an empty path.
  return chain.first().NodeType == mltMyComputerRoot ? GetFullPathForMLNode(chain, false) : QString();
}

bool TMETreeFrame::BrowseToNode(TMusicLibraryType ARootType, const QString &AText)
{
  const std::optional<TBrowsableRoot> kind = BrowsableRoot(ARootType);
  QModelIndex root;
  // For a type that cannot be browsed, kind is empty, the loop does not run and the call returns
  // false below.
  for (int row = 0; kind && row < FModel->rowCount() && !root.isValid(); ++row)
    if (const TMusicLibraryNode *node = FModel->NodeOf(FModel->index(row, 0)); node && node->NodeType == ARootType)
      root = FModel->index(row, 0);
  if (!root.isValid() || AText.isEmpty())
    return false;
  const TIntegerList levels = Context().ContentList(ARootType);
  // The root's first level must be either the field itself or its letter grouping, or the text
  // could not be matched. If the first level is the letter, ByLetter becomes true and the search
  // takes two steps; if it is the field, one step is enough.
  const int first = levels.Count() > 0 ? levels[0] : int(mltNone);
  if (first != int(kind->Field) && (kind->Letter == mltNone || first != int(kind->Letter)))
    return false;
  // Stored before the node is expanded, since the answer to that request looks for it. A new
  // browse replaces one still pending. The true returned below means that the browse has begun,
  // not that the text was found.
  FBrowse = TPendingBrowse{FModel->SerialOf(root), first == int(kind->Letter), AText};
  const TMusicLibraryNode *node = FModel->NodeOf(root);
  if (node->HasBeenExpanded && !FModel->IsLoading(root)) {
    FTree->expand(root);
    ContinueBrowse();
  } else {
    FTree->expand(root); // its children are asked for; the browse goes on when they arrive
  }
  return true;
}

void TMETreeFrame::ContinueBrowse()
{
  // Copied because FBrowse is replaced or reset further down while these values are still needed.
  const TPendingBrowse browse = *FBrowse;
  const QModelIndex under = FModel->IndexOfSerial(browse.Under);
  QModelIndex found;
  for (int row = 0; under.isValid() && row < FModel->rowCount(under) && !found.isValid(); ++row) {
    const QModelIndex child = FModel->index(row, 0, under);
    const TMusicLibraryNode *node = FModel->NodeOf(child);
    if (!node)
      continue;
    // For the text "Abba" the letter step accepts the caption "A", and the next step needs the
    // whole caption, so "abba" matches but "Abba Gold" does not. The first match wins.
    if (browse.ByLetter ? node->DisplayName.left(1).compare(browse.Text.left(1), Qt::CaseInsensitive) == 0
                        : node->DisplayName.compare(browse.Text, Qt::CaseInsensitive) == 0)
      found = child;
  }
  if (found.isValid() && browse.ByLetter) {
    // The next step searches below the letter by full caption. ByLetter is false there, so the
    // function calls itself at most once.
    FBrowse = TPendingBrowse{FModel->SerialOf(found), false, browse.Text};
    // Read before expanding, because the expansion itself may start the loading. If the children
    // are not there yet, FBrowse stays set and RequestChildren's callback resumes the search.
    const bool loaded = FModel->NodeOf(found)->HasBeenExpanded && !FModel->IsLoading(found);
    FTree->expand(found);
    if (loaded)
      ContinueBrowse();
    return;
  }
  // The browse ends here whether or not the text was found; without a match the current node stays
  // as it is.
  FBrowse.reset();
  if (found.isValid())
    FTree->setCurrentIndex(found);
  // Also runs without a match, and then brings the earlier selection back into view.
  const QModelIndexList selected = FTree->selectionModel()->selectedIndexes();
  if (!selected.isEmpty())
    FTree->scrollTo(selected.first(), QAbstractItemView::PositionAtCenter);
}

QString TMETreeFrame::GetSelectedFolderML() const
{
  // Empty unless the current node is a folder below the computer root.
  return GetPathForNode(FTree->currentIndex());
}

} // namespace tavrin
