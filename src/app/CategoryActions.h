#pragma once

// Here because it joins the browser's category commands to the tag editor's selection of tracks.

#include <functional>

namespace tavrin {

class TActionDataModule;
class TTavrinDataModule;

// "Category (Add)..." and "No Category (Remove)" on the selected tracks of the active list: into the category
// chosen in the category dialog, out of the category selected in the music explorer (none: out of all of them,
// after asking).
void InstallCategoryActions(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule);

} // namespace tavrin
