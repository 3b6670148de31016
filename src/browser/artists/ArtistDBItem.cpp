#include "browser/artists/ArtistDBItem.h"

#include "core/settings/TavrinSession.h"

#include <QFileInfo>

namespace tavrin {

void TArtistDBItem::SetOriginalPicture(const QString &APath)
{
  FOriginalPicture = APath;
  FOriginalPictureAvailable =
      !TTavrinSession::GetInstance()->ArtistBrowserShowMissingOriginalPictures() || QFileInfo::exists(APath);
}

} // namespace tavrin
