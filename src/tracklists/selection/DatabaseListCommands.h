#pragma once

// The commands of the main track list (the database list), as the browser frame runs them: the selection through
// the process-wide selection manager, the manual order, the columns and the sorting through the track-list
// manager, the sorting window of the track lists.

#include "shell/views/BrowserSubViewCalls.h"

#include <functional>

namespace tavrin {

class TSelectionManager;

class TDatabaseListCommands : public ITrackListCommands
{
public:
  // The column chooser: shown for the template file in use, it calls ADone with the template chosen on OK.
  using TColumnDialog = std::function<void(const QString &AFile, std::function<void(const QString &)> ADone)>;
  // "Change Columns" of the track lists unless another is given; nullptr puts it back.
  static void SetColumnDialog(TColumnDialog ADialog);

  explicit TDatabaseListCommands(TSelectionManager *ASelection = nullptr);

  bool HasItems() const override;
  // Asks first (TSelectionManager::SelectListViewItemsEx): an empty list or a refusal selects nothing.
  bool SelectAll() override;
  bool SelectNone() override;
  bool SelectInvert() override;
  bool SelectUnavailable() override;
  void MoveUp() override;
  void MoveDown() override;
  void AutoFitColumns() override;
  void ConfigureColumns(std::function<void(const QString &)> AStoreTemplate) override;
  bool InPlaylistMode() const override;
  void ChangeSorting(std::function<void(bool)> ADone) override;
  void ResortView() override;

private:
  TSelectionManager &FSelection;
};

} // namespace tavrin
