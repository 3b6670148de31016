#include "musicinfo/view/MIBNavigation.h"

namespace tavrin {

TMIBNavigation MIBNavigationFor(const QUrl &AUrl, bool AMainFrame, TMIBCommandLink &ALink)
{
  if (!AUrl.isValid())
    return TMIBNavigation::Refuse;
  const QString scheme = AUrl.scheme();
  if (scheme == QLatin1String(kMIBPageScheme))
    return AMainFrame ? TMIBNavigation::LoadInPlace : TMIBNavigation::Refuse;
  if (!AMainFrame)
    return TMIBNavigation::Refuse;
  if (scheme == QLatin1String(kMIBCommandScheme))
    return ParseMIBCommandUrl(AUrl, ALink) ? TMIBNavigation::Command : TMIBNavigation::Refuse;
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !AUrl.host().isEmpty())
    return TMIBNavigation::OpenOutside;
  return TMIBNavigation::Refuse;
}

bool DispatchMIBCommand(const TMIBCommandLink &ALink, IPageController &AController)
{
  using TMember = void (IPageController::*)(const QString &);
  static const std::pair<const char *, TMember> kMembers[] = {
      {"ShowArtist", &IPageController::ShowArtist}, {"ShowAlbumLink", &IPageController::ShowAlbumLink},
      {"ShowGenre", &IPageController::ShowGenre},   {"ShowYear", &IPageController::ShowYear},
      {"ShowLabel", &IPageController::ShowLabel},
  };
  for (const auto &[name, member] : kMembers)
    if (ALink.Member == QLatin1String(name)) {
      (AController.*member)(ALink.Argument);
      return true;
    }
  return false;
}

} // namespace tavrin
