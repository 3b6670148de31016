#pragma once

namespace tavrin {

// For tests: false keeps the Secret Service out of use (the encrypted form stands in), true lets it be used
// when the session has one.
void SetSecretServiceAllowed(bool allowed);

} // namespace tavrin
