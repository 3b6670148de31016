#pragma once

namespace tavrin {

class TInformationResultForm;

// For tests: called with the result window in place of its modal run. Null to clear.
void SetInformationResultShowHook(void (*AHook)(TInformationResultForm *));

} // namespace tavrin
