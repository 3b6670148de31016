#pragma once

#include <functional>

namespace tavrin {

class TPartyModePasswordForm;

// For tests: answers the password window's modal run; the hook gets the window and returns its modal result.
// Empty to clear.
void SetPartyModePasswordExecHook(std::function<int(TPartyModePasswordForm *)> AHook);

} // namespace tavrin
