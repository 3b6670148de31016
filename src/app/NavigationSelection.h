#pragma once

namespace tavrin {

// Registers what the navigation and find-more commands read of the views: the database list's selection through
// the selection manager; the views still to come answer "no selection" until they register their own answers.
void RegisterNavigationSources();

} // namespace tavrin
