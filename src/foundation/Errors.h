#pragma once

// Failures shared across the core.

#include "base/Exception.h"

namespace tavrin {

// A text that should hold a number (or a date, or Base64) does not.
TAVRIN_EXCEPTION(EConvertError, Exception);
// A file cannot be read or written.
TAVRIN_EXCEPTION(EFileError, Exception);

} // namespace tavrin
