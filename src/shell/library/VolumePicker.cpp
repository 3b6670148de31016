/*
 * Keeps the one registered picker in a function-local static that starts empty, so SelectVolume
 * returns false until SetSelectVolume has stored a callable.
 */
#include "shell/library/VolumePicker.h"

#include <utility>

namespace tavrin {

namespace {

TSelectVolume &Picker()
{
  static TSelectVolume picker;
  return picker;
}

} // namespace

void SetSelectVolume(TSelectVolume APicker) { Picker() = std::move(APicker); }

bool SelectVolume(QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone)
{
  if (!Picker())
    return false;
  Picker()(AOwner, ALibraryID, std::move(ADone));
  return true;
}

} // namespace tavrin
