#pragma once

// Where a navigation of a music-information page goes. The page scheme's addresses load in place; a command
// link (tavrin-cmd:) calls one of the five link members of the page controller; an http or https address the user
// follows in the page itself opens in the desktop's browser; everything else (file:, data:, javascript:, other
// schemes, any address of a frame but the page scheme's) is refused.
//
//   TMIBCommandLink link;
//   MIBNavigationFor(QUrl("https://example.org/"), true, link)   // TMIBNavigation::OpenOutside

#include "musicinfo/view/PageController.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include <QUrl>

namespace tavrin {

enum class TMIBNavigation { LoadInPlace, OpenOutside, Command, Refuse };

// ALink is set for TMIBNavigation::Command.
TMIBNavigation MIBNavigationFor(const QUrl &AUrl, bool AMainFrame, TMIBCommandLink &ALink);
// Calls the link's member with its argument; false when it names none of the five.
bool DispatchMIBCommand(const TMIBCommandLink &ALink, IPageController &AController);
// What a page's own navigation does in a view of pages (AViewName names it in the journal): true when it loads in
// place; an outside address goes to the desktop, a command link to the controller, anything else nowhere.
bool FollowMIBNavigation(const QUrl &AUrl, bool AMainFrame, IPageController &AController, const QString &AViewName);

} // namespace tavrin
