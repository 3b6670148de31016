#include "tageditor/options/TagEditorOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

void RegisterTagEditorOptionsPages()
{
  RegisterOptionsPage({12, TOptionsGroup::Tools, 0, 86, "Tag Editor", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Filename To Tag settings"), 7);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Auto Correction settings"), 5);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Sort Order Settings"), 21);
                       }});
}

} // namespace tavrin
