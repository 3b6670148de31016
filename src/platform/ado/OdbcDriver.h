#pragma once

#include "platform/ado/AdoTypes.h"

namespace tavrin {

// The attribute text that SQLDriverConnect receives. A value holding ";", "{", "=" or outer blanks is
// enclosed in braces; a value that could end the braces (a "}") or holds a NUL is refused, so no value can
// add attributes. With maskPassword the
// password reads "*" (for logs and tests).
QString OdbcConnectionText(const TAdoConnectParams &params, bool maskPassword);

} // namespace tavrin
