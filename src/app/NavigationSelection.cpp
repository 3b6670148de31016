#include "app/NavigationSelection.h"

#include "shell/commands/NavigationSources.h"
#include "tracklists/selection/SelectionManager.h"

namespace tavrin {

namespace {

class TSelectionManagerNavigationSources : public TNavigationSources
{
public:
  std::optional<TKVXTrack> SelectedTrack() const override
  {
    const TTrackPtr track = TSelectionManager::GetInstance().SelectedData();
    if (!track)
      return std::nullopt;
    return *track;
  }
  QString SelectedFilename() const override { return TSelectionManager::GetInstance().SelectedFilename(); }
  int SelectedAlbumID() const override { return TSelectionManager::GetInstance().SelectedAlbumID(); }
};

} // namespace

void RegisterNavigationSources() { SetNavigationSources(std::make_unique<TSelectionManagerNavigationSources>()); }

} // namespace tavrin
