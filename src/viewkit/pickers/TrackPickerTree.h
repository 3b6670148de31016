#pragma once

// The library tree inside the playlists' track picker ("Select Tracks"): the picker asks the view kit for one, and
// the browser registers the music explorer's tree here, so that neither view links the other.

#include "core/helpers/SQLCondition.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavrin {

// A node of the library tree, as the picker needs it.
struct TTrackPickerNode
{
  bool IsRoot = false;          // a top-level node of the tree; only the entire library's shows tracks
  bool IsEntireLibrary = false;
  bool IsFolder = false;        // a folder on disc: Path names it
  QString Path;
  TSQLCondition Where;          // the node's tracks (empty: every track)
};

// The library tree the track picker embeds: the music explorer's tree, which the browser registers, or without it
// the picker's stand-in that offers the entire library only. The picker sets the two calls.
class ITrackPickerTree
{
public:
  virtual ~ITrackPickerTree() = default;
  virtual QWidget *Widget() = 0;
  // Check boxes on the nodes that stand for tracks or folders.
  virtual void EnableCheckSupport() = 0;
  virtual std::optional<TTrackPickerNode> SelectedNode() const = 0;
  // The checked nodes in tree order.
  virtual QList<TTrackPickerNode> CheckedNodes() const = 0;
  // Selects the node that stands for AText below the root of the explorer node type ANodeType, as the music
  // explorer browses to one (the explorer's tree selects it once its levels have arrived); false when the tree
  // cannot browse there (the entire-library stand-in never can).
  virtual bool BrowseTo(int ANodeType, const QString &AText)
  {
    (void)ANodeType;
    (void)AText;
    return false;
  }

  // Appends the top-level node of the host's selection, whose tracks are ACondition.
  virtual void AddSelectionNode(const TSQLCondition &ACondition) { (void)ACondition; }
  // Selects and focuses the very last node: the last root, then down through the last children it has.
  virtual void SelectLastNode() {}
  // Called from OnSelectionChanged: the node chosen before stays the chosen one (selected again once the tree has
  // finished with the user's click), and no OnSelectionChanged comes for the return.
  virtual void KeepPreviousNode() {}

  std::function<void()> OnSelectionChanged;
  std::function<void()> OnCheckChanged;
};
using TTrackPickerTreeFactory = std::function<std::unique_ptr<ITrackPickerTree>(QWidget *AParent)>;

// The tree the pickers embed from now on; nullptr leaves them their stand-in.
void SetTrackPickerTreeFactory(TTrackPickerTreeFactory AFactory);
// A new tree under AParent from the registered factory; nullptr when none is registered.
std::unique_ptr<ITrackPickerTree> MakeTrackPickerTree(QWidget *AParent);

} // namespace tavrin
