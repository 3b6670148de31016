#pragma once

namespace tavrin {

// Registers what the navigation and find-more commands read of the views: the database list's selection through
// the selection manager; the views still to come answer "no selection" until they register their own answers.
// Also which view in sight takes the main menu's tool commands with its own action.
void RegisterNavigationSources();

} // namespace tavrin
