#include "tracklists/TrackListsRegistration.h"

#include "tracklists/database/DatabaseBrowserFileListView.h"

namespace tavrin {

void RegisterTrackLists()
{
  RegisterDatabaseBrowserFileListView();
}

} // namespace tavrin
