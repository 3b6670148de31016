/*
 * Compares and prints the web engine's version as four numbers. The installed version is the
 * Chromium version text put through ParseVersion, and the error message shows it beside the
 * required one.
 */
#include "platform/webview/IEChecker.h"

#include "platform/webview/WebView.h"

#include <QStringList>

#include <tuple>

namespace tavrin {

// Missing or non-numeric parts count as 0 and parts past the fourth are ignored: "120.0.x" gives
// 120, 0, 0, 0.
TIEVersionNumber TIEChecker::ParseVersion(const QString &AText)
{
  const QStringList parts = AText.split(QLatin1Char('.'));
  int numbers[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts[i].trimmed().toInt(&ok);
    numbers[i] = ok ? value : 0;
  }
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

TIEVersionNumber TIEChecker::GetIEVersionNumber()
{
  return ParseVersion(WebEngineChromiumVersion());
}

bool TIEChecker::IsAtLeast(const TIEVersionNumber &AVersion, const TIEVersionNumber &ARequired)
{
  return std::tie(AVersion.Major, AVersion.Minor, AVersion.Release, AVersion.Build) >=
         std::tie(ARequired.Major, ARequired.Minor, ARequired.Release, ARequired.Build);
}

QString TIEChecker::VersionNumberToString(const TIEVersionNumber &AVersion)
{
  // The precisions pad with zeros: 120, 0, 6099, 5 prints as "120.00.6099.0005".
  return QString::asprintf("%d.%.2d.%.4d.%.4d", AVersion.Major, AVersion.Minor, AVersion.Release, AVersion.Build);
}

QString TIEChecker::GetErrorMessage()
{
  // Both versions go into one arg call, which fills %1 and %2 in a single pass.
  return QStringLiteral("Your computer does not have the required\rversion of the web engine installed.\r\r"
                        "Installed version: %1\rRequired version: %2\r\r"
                        "You will still be able to start and work with Tavrin\r"
                        "but the Music Information Browser will be disabled.\r\r"
                        "You can install the most recent version of Qt WebEngine\r"
                        "from your distribution's updates (https://wiki.qt.io/QtWebEngine)")
    .arg(VersionNumberToString(GetIEVersionNumber()), VersionNumberToString(GetRequiredIEVersionNumber()));
}

} // namespace tavrin
