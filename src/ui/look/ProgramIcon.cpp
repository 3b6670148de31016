/*
 * Builds the icon anew from the compiled-in picture on each call.
 */
#include "ui/look/ProgramIcon.h"

namespace tavrin {

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/pictures/TavrinIcon.png")); }

} // namespace tavrin
