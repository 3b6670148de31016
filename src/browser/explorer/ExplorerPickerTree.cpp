/*
 * Adapts the explorer's tree frame to the interface of the track picker, which creates it through
 * a registered factory. Changes in the frame reach the host through OnSelectionChanged and
 * OnCheckChanged, and the host reads nodes back as plain values with their statement, path and
 * kind. A host that refuses a selection calls KeepPreviousNode while OnSelectionChanged runs; the
 * tree then returns to the last accepted node once control is back in the event loop.
 */
#include "browser/explorer/ExplorerPickerTree.h"

#include "browser/explorer/METreeFrame.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "core/global/Z9DataTypes.h"
#include "viewkit/pickers/TrackPickerTree.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>

namespace tavrin {

namespace {

class TExplorerPickerTree : public ITrackPickerTree
{
public:
  explicit TExplorerPickerTree(QWidget *AParent) : FFrame(new TMETreeFrame(AParent))
  {
    FFrame->setObjectName(QStringLiteral("METreeFrame1"));
    FFrame->PopulateWithDefaultNodes();
    // The entire library is current from the start, as the picker's list shows it.
    FFrame->Tree()->setCurrentIndex(FFrame->Model()->index(0, 0));
    // Connected after the first node is made current, so that initial selection is not reported to
    // the host.
    QObject::connect(FFrame, &TMETreeFrame::NodeChanged, FFrame, [this] {
      if (FReturning)
        return;
      // Cleared before the host is called, as the host may set it through KeepPreviousNode during
      // the call. Only a selection that was not refused becomes the node to return to.
      FKeep = false;
      if (OnSelectionChanged)
        OnSelectionChanged();
      if (!FKeep)
        FShown = FFrame->Tree()->currentIndex();
    });
    QObject::connect(FFrame, &TMETreeFrame::CheckChanged, FFrame, [this] {
      if (OnCheckChanged)
        OnCheckChanged();
    });
  }

  QWidget *Widget() override { return FFrame; }
  void EnableCheckSupport() override { FFrame->EnableCheckSupport(); }
  std::optional<TTrackPickerNode> SelectedNode() const override
  {
    const QModelIndex current = FFrame->Tree()->currentIndex();
    // The private NodeOf uses the node's data without a null check, so an index without a node has
    // to be turned away here.
    if (!FFrame->Model()->NodeOf(current))
      return std::nullopt;
    return NodeOf(current);
  }
  bool BrowseTo(int ANodeType, const QString &AText) override
  {
    return FFrame->BrowseToNode(TMusicLibraryType(ANodeType), AText);
  }
  void AddSelectionNode(const TSQLCondition &ACondition) override
  {
    // The condition is captured by value and stays available for later file list queries, after
    // the caller's object is gone.
    FFrame->SetGetSelectionArg([ACondition] { return ACondition; });
    FFrame->AddSelectionNode();
  }
  void SelectLastNode() override
  {
    TMusicLibraryModel *model = FFrame->Model();
    QModelIndex last;
    // Goes to the last root, then to its last child, and so on until a node has no rows in the
    // model. Children not loaded yet are not asked for.
    for (QModelIndex parent; model->rowCount(parent) > 0;)
      parent = last = model->index(model->rowCount(parent) - 1, 0, parent);
    if (!last.isValid())
      return;
    FFrame->Tree()->setCurrentIndex(last);
    FFrame->Tree()->setFocus();
  }
  void KeepPreviousNode() override
  {
    FKeep = true;
    // Deferred because this is called from inside the tree's own selection change. With the frame
    // as context object, the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, FFrame, [this] {
      if (!FShown.isValid())
        return;
      // Keeps the handler in the constructor from reporting the return as a new selection.
      FReturning = true;
      FFrame->Tree()->setCurrentIndex(FShown);
      FReturning = false;
    });
  }
  QList<TTrackPickerNode> CheckedNodes() const override
  {
    QList<TTrackPickerNode> nodes;
    for (const QModelIndex &index : FFrame->CheckedNodes())
      nodes << NodeOf(index);
    return nodes;
  }

private:
  TTrackPickerNode NodeOf(const QModelIndex &AIndex) const
  {
    const TMusicLibraryNode *data = FFrame->Model()->NodeOf(AIndex);
    TTrackPickerNode node;
    // The selection node also stands at the top level but does not count as a root.
    node.IsRoot = !AIndex.parent().isValid() && data->NodeType != mltSelectionRoot;
    node.IsEntireLibrary = data->NodeType == mltEntireLibrary;
    node.Path = FFrame->GetPathForNode(AIndex);
    node.IsFolder = !node.Path.isEmpty();
    TQueryContentLimiter limiter;
    TSQLCondition sub;
    bool force = false;
    node.Where = FFrame->GetFileListSQLForSelectedNode(AIndex, limiter, sub, force);
    return node;
  }

  TMETreeFrame *FFrame; // owned by the picker's window
  // A persistent index follows its node when rows are inserted or removed, and becomes invalid
  // when the node goes.
  QPersistentModelIndex FShown; // the node the host last took
  bool FKeep = false, FReturning = false;
};

} // namespace

void RegisterExplorerPickerTree()
{
  SetTrackPickerTreeFactory([](QWidget *AParent) -> std::unique_ptr<ITrackPickerTree> {
    return std::make_unique<TExplorerPickerTree>(AParent);
  });
}

} // namespace tavrin
