#pragma once

#include <QString>

namespace tavrin {

// Escaping of values for the tag export: "&", "<", ">", "'", the double quote and "@" as entities, control
// characters dropped, every code unit above 127 as a decimal character reference. The result is printable ASCII.
QString TagXmlEscape(const QString &AText);

} // namespace tavrin
