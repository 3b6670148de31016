#pragma once

// "Category (Add)..." and "No Category (Remove)" on tracks: the category dialog, then the tracks' rows join the
// chosen category (each once) or leave one category or all of them (after asking). The id lists the track lists
// keep of the category nodes are dropped and the views refreshed afterwards.

#include <QList>

#include <functional>

class QWidget;

namespace tavrin {

class TActionDataModule;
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

// The action list's "Category (Add)..." and "No Category (Remove)" on the tracks ASelectedTrackIDs gives (the
// active list's selection, handed over by the composition root): into the category chosen in the category dialog,
// out of the category selected in the music explorer (none: out of all of them, after asking).
void InstallCategoryActions(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule,
                            std::function<QList<int>()> ASelectedTrackIDs);

} // namespace tavrin
