#include "player/options/PlayerOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

void RegisterPlayerOptionsPages()
{
  using G = TOptionsGroup;
  RegisterOptionsPage({20, G::Player, 0, 71, "Player", {}});
  RegisterOptionsPage({27, G::Player, 10, 72, "Internal Player", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Last.fm"), 34);
                       }});
  RegisterOptionsPage({30, G::Player, 30, 74, "Add-ons", {}});
  RegisterOptionsPage({34, G::Player, 60, 77, "Last.fm", {}});
}

} // namespace tavrin
