/*
 * Sorts a requested address into one of four outcomes and carries that outcome out.
 * FollowMIBNavigation asks MIBNavigationFor for the outcome, then hands the address to the
 * desktop, the parsed link to the controller, or a line to the journal. Its result tells the
 * caller just whether the view itself should load the address.
 */
#include "musicinfo/view/MIBNavigation.h"

#include "foundation/Journal.h"
#include "platform/shell/Shell.h"

namespace tavrin {

TMIBNavigation MIBNavigationFor(const QUrl &AUrl, bool AMainFrame, TMIBCommandLink &ALink)
{
  if (!AUrl.isValid())
    return TMIBNavigation::Refuse;
  const QString scheme = AUrl.scheme();
  if (scheme == QLatin1String(kMIBPageScheme))
    return AMainFrame ? TMIBNavigation::LoadInPlace : TMIBNavigation::Refuse;
  // Together with the scheme test above, this refuses every address of a subframe; the cases below
  // see the main frame alone.
  if (!AMainFrame)
    return TMIBNavigation::Refuse;
  if (scheme == QLatin1String(kMIBCommandScheme))
    return ParseMIBCommandUrl(AUrl, ALink) ? TMIBNavigation::Command : TMIBNavigation::Refuse;
  // QUrl keeps schemes in lower case, so HTTPS: matches as well. An address such as
  // http:index.html has no host and is refused.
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
  // The comparison is case-sensitive: "showartist" matches no entry and leaves the controller
  // untouched.
  for (const auto &[name, member] : kMembers)
    if (ALink.Member == QLatin1String(name)) {
      (AController.*member)(ALink.Argument);
      return true;
    }
  return false;
}

bool FollowMIBNavigation(const QUrl &AUrl, bool AMainFrame, IPageController &AController, const QString &AViewName)
{
  TMIBCommandLink link;
  switch (MIBNavigationFor(AUrl, AMainFrame, link)) {
  case TMIBNavigation::LoadInPlace:
    return true;
  case TMIBNavigation::OpenOutside:
    if (!TShell::OpenUrl(AUrl))
      AddToLog(AViewName + QStringLiteral(": the desktop could not open ") + AUrl.toString(QUrl::FullyEncoded));
    return false;
  case TMIBNavigation::Command:
    DispatchMIBCommand(link, AController);
    return false;
  case TMIBNavigation::Refuse:
    break;
  }
  AddToLog(AViewName + QStringLiteral(": a page's navigation to \"%1\" was refused").arg(AUrl.toDisplayString()), elInfo,
           true);
  return false;
}

} // namespace tavrin
