#include "tracklists/options/TrackListsOptionsPages.h"

#include "shell/options/OptionsPages.h"

namespace tavrin {

void RegisterTrackListsOptionsPages()
{
  RegisterOptionsPage({23, TOptionsGroup::Views, 30, 82, "File Browser", {}});
}

} // namespace tavrin
