#pragma once

// "Category (Add)..." and "No Category (Remove)" on tracks: the category dialog, then the tracks' rows join the
// chosen category (each once) or leave one category or all of them (after asking). The id lists the track lists
// keep of the category nodes are dropped and the views refreshed afterwards.

#include <QList>

#include <functional>

class QWidget;

namespace tavrin {

class TTavrinDataModule;

class TCategoryCommands
{
public:
  // Nothing for no tracks; else the category dialog, and on OK the tracks join the chosen category. ADone gets
  // the category, -1 when cancelled.
  static void AddToCategory(TTavrinDataModule &AData, QWidget *AOwner, const QList<int> &AIDs,
                            std::function<void(int)> ADone = {});
  // The tracks not in the category yet join it.
  static void AddIDsToCategory(TTavrinDataModule &AData, int ACategoryID, const QList<int> &AIDs);
  // The tracks leave the category; with -1 they leave every category once the user said Yes. ADone gets whether
  // anything was removed.
  static void RemoveFromCategory(TTavrinDataModule &AData, QWidget *AOwner, int ACategoryID, const QList<int> &AIDs,
                                 std::function<void(bool)> ADone = {});
};

} // namespace tavrin
