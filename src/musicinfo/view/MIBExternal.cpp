/*
 * Writes a page call's failure to the program's journal as a warning, with the member's name and
 * the exception's text.
 */
#include "musicinfo/view/MIBExternal.h"

#include "foundation/Journal.h"

namespace tavrin {

void TMIBExternal::Failed(const char *AMember, const std::exception &AError)
{
  AddToLog(QStringLiteral("Music information: a page's call of %1 failed: %2")
               .arg(QLatin1String(AMember), QString::fromUtf8(AError.what())),
           elWarning, true);
}

} // namespace tavrin
