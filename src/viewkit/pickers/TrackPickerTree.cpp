/*
 * Keeps one process-wide factory, which registration replaces and tree requests call.
 */
#include "viewkit/pickers/TrackPickerTree.h"

namespace tavrin {

namespace {

TTrackPickerTreeFactory &PickerTreeFactory()
{
  // Built on first use, so registering works even during another unit's static initialisation.
  static TTrackPickerTreeFactory factory;
  return factory;
}

} // namespace

void SetTrackPickerTreeFactory(TTrackPickerTreeFactory AFactory) { PickerTreeFactory() = std::move(AFactory); }

std::unique_ptr<ITrackPickerTree> MakeTrackPickerTree(QWidget *AParent)
{
  return PickerTreeFactory() ? PickerTreeFactory()(AParent) : nullptr;
}

} // namespace tavrin
