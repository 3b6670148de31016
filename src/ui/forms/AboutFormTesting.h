#pragma once

namespace tavrin {

class TAboutForm;

// For tests: called with the About window right before it shows modally, so that a test can look at it (and
// close it). Null to clear.
void SetAboutFormShowHook(void (*AHook)(TAboutForm *));

} // namespace tavrin
