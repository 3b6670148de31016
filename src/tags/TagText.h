#pragma once

#include <QString>

namespace tavrin {

// The text without leading and trailing blanks and control characters (everything up to U+0020), the way
// every tag reader trims keys and values.
QString TrimControls(const QString &AText);

} // namespace tavrin
