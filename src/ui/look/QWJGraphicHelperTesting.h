#pragma once

#include <QString>

namespace tavrin {

// For tests: the folder TQWJGraphicHelper::TempFolder answers in place of the program's temporary folder. Empty
// to clear.
void SetGraphicHelperTempFolder(const QString &AFolder);
// For tests: whether the icon theme's pictures are used (TQWJGraphicHelper::ThemesEnabled; on by default).
void SetGraphicThemesEnabled(bool AEnabled);

} // namespace tavrin
