#pragma once

// The commands that may stand on the view toolbar, each under a fixed id (0 to 39): the item with id n stands
// at position n. The stored toolbar layouts are lists of these ids (9999 a separator).

#include <QString>

#include <memory>
#include <vector>

class QAction;

namespace tavrin {

class TActionDataModule;

struct TKVXToolbarItem
{
  int ID = 0;
  int ImageIndex = -1;
  QString Caption; // the command's caption when the registry was built
  QAction *Action = nullptr;
};

class TKVXToolbarManager
{
public:
  // The separator's id in a stored layout.
  static constexpr int SeparatorID = 9999;

  explicit TKVXToolbarManager(const TActionDataModule &AActions);
  int Count() const { return int(FList.size()); }
  const TKVXToolbarItem &Item(int AIndex) const { return *FList.at(size_t(AIndex)); }
  // The item of the id, or nullptr for an id the registry does not know (the separator's included).
  const TKVXToolbarItem *GetItemByID(int AID) const;
  // The command names in id order.
  static const std::vector<const char *> &CommandNames();

private:
  std::vector<std::unique_ptr<TKVXToolbarItem>> FList;
};

} // namespace tavrin
