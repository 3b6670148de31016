#pragma once

// The music explorer's tree as other windows embed it to pick tracks or a folder: a fixed set of roots, expanded
// by the explorer's builders on its worker, optional check boxes and a selection node whose condition the host
// gives. A node's tracks are always taken with the levels below it and without the library filter. No menus, no
// drag and drop, no settings of its own: the host reacts to the tree's signals.

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "core/helpers/SQLCondition.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTreeView;

namespace tavrin {

class TExplorerWorker;
class TMusicLibraryModel;
class TQueryFieldDataController;
struct TQueryContentLimiter;

class TMETreeFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TMETreeFrame(QWidget *AOwner = nullptr,
                        TCustomBrowserEnvironment AEnvironment = TCustomBrowserEnvironment::Program());
  ~TMETreeFrame() override;

  // Appends the default roots: entire library, computer, artist, album artist, album, title, release year,
  // recording year, favourites. The tree is not cleared.
  void PopulateWithDefaultNodes();
  // Check boxes on the nodes added from now on (roots never get one): call before the first expansion.
  void EnableCheckSupport();
  bool CheckSupport() const { return FCheckSupport; }
  // Whether any node, at any level, is ticked.
  bool AnyCheckedItems() const;
  // The checked nodes in tree order.
  QList<QModelIndex> CheckedNodes() const;
  // Appends the top-level node of the host's selection; its tracks are the condition the callback gives.
  void AddSelectionNode();
  void SetGetSelectionArg(std::function<TSQLCondition()> ACallback) { FGetSelectionArg = std::move(ACallback); }

  // The tracks of the node (levels below it included, no filter); ASubtrackSQL is cleared.
  TSQLCondition GetFileListSQLForSelectedNode(const QModelIndex &ANode, TQueryContentLimiter &ALimiter,
                                              TSQLCondition &ASubtrackSQL, bool &AForceCustomSQL) const;
  // The folder of a folder or drive node, with its trailing "/"; empty for other nodes.
  QString GetPathForNode(const QModelIndex &ANode) const;
  // The same for the current node.
  QString GetSelectedFolderML() const;

  // Selects and focuses the node captioned AText (any case) below the root of type ARootType (artist, album
  // artist, album, title or publisher), through the letter level when the root's levels begin with one; the
  // levels are read as they arrive, so the node is selected once they are there. False, with nothing done, when
  // the tree has no such root or its levels do not begin with that field (or its letters). When no node fits,
  // nothing is selected and the selected node is scrolled into view.
  bool BrowseToNode(TMusicLibraryType ARootType, const QString &AText);

  // Set by a host while it handles key navigation itself.
  bool KeyDown = false;

  QTreeView *Tree() const { return FTree; }
  TMusicLibraryModel *Model() const { return FModel; }
  // Whether children are still being built.
  bool Busy() const { return FPending > 0; }

Q_SIGNALS:
  // The current node changed.
  void NodeChanged(const QModelIndex &ANode);
  // A node was ticked or unticked.
  void CheckChanged();
  // Every requested expansion has its children.
  void Settled();

private:
  TExplorerContext Context() const;
  void RequestChildren(const QModelIndex &AIndex);
  // The next step of a browse whose node's children have arrived.
  void ContinueBrowse();

  // A browse waiting for the children of the node of serial Under: a letter to open first, then the caption.
  struct TPendingBrowse
  {
    quint64 Under = 0;
    bool ByLetter = false;
    QString Text;
  };
  std::optional<TPendingBrowse> FBrowse;

  TCustomBrowserEnvironment FEnv;
  std::unique_ptr<TQueryFieldDataController> FDBFields;
  std::unique_ptr<TExplorerWorker> FWorker;
  TMusicLibraryModel *FModel = nullptr;
  QTreeView *FTree = nullptr;
  QStringList FMountPoints;
  std::function<TSQLCondition()> FGetSelectionArg;
  bool FCheckSupport = false;
  int FPending = 0;
};

} // namespace tavrin
