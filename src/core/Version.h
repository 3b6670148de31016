#pragma once

#include <QString>

namespace tavrin {

inline constexpr const char TavrinVersionText[] = "7.0.0";
inline constexpr int TavrinBuildNumber = 1;

// "Build" and the build number, as the logs and reports show it.
inline QString BuildText() { return QStringLiteral("Build %1").arg(TavrinBuildNumber); }

} // namespace tavrin
