#include "browser/options/BrowserOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

void RegisterBrowserOptionsPages()
{
  using G = TOptionsGroup;
  RegisterOptionsPage({10, G::Views, 10, 80, "Album View", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddHoverActionsButton(APage, "Button5", "Configure Album view actions...",
                                                            hatAlbumBrowser);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Change Album Picture Settings"), 4);
                       }});
  RegisterOptionsPage({24, G::Views, 40, 83, "Artist View", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddHoverActionsButton(APage, "Button7", "Configure Artist view actions...",
                                                            hatArtistBrowser);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Change Artist Picture Settings"), 26);
                       }});
}

} // namespace tavrin
