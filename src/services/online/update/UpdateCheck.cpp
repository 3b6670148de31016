/*
 * Turns the answer from the update dialog into stored settings and, when the user proceeds, one
 * request to the update server. CheckUpdates stores the choice and interval first, builds the
 * request address through GetUpdateLink from the built-in version, and passes the outcome to
 * AUser. The next reminder is written last, from the interval just stored.
 */
#include "services/online/update/UpdateCheck.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QDateTime>

namespace tavrin {

TProgramVersion TProgramVersion::Current()
{
  return {TAVRIN_VERSION_MAJOR, TAVRIN_VERSION_MINOR, TAVRIN_VERSION_PATCH, TAVRIN_VERSION_TWEAK};
}

QString TWebVersionCheck::GetUpdateLink(const QString &ATemplate, const TProgramVersion &AVersion, int ABuildType)
{
  const QString version = QStringLiteral("kvx_version=%1.%2.%3.%4")
                              .arg(AVersion.Major)
                              .arg(AVersion.Minor)
                              .arg(AVersion.Release)
                              .arg(AVersion.Build, 4, 10, QLatin1Char('0'));
  QString link = ATemplate.isEmpty() ? TZ9Global::GetUpdatesURL() : ATemplate;
  // "%s" wins over "%1"; a template with neither stays unchanged, so the version is not sent. The
  // text added below starts with "&", so the template must already hold the start of a query.
  link.replace(link.contains(QLatin1String("%s")) ? QStringLiteral("%s") : QStringLiteral("%1"), version);
  return link + QStringLiteral("&custom_build_id=%1&product_version_state_id=1&product_id=1").arg(ABuildType);
}

void CheckUpdates(TRegTavrin &AReg, const TUpdateCheckAnswer &AAnswer, const QString &AServer,
                  const QString &AWebServer, const http::TProxy &AProxy, IUpdateCheckUser &AUser)
{
  // Reads the interval when called, not here, so a cancelled dialog uses the interval stored
  // earlier and an accepted one the new value.
  const auto nextCheck = [&AReg] {
    AReg.SetUpdates_NextUpdateCheck(
        TRegTavrin::DateTimeToDays(QDateTime::currentDateTime().addDays(AReg.Updates_UpdateInterval())));
  };
  if (!AAnswer.Accepted) {
    nextCheck();
    return;
  }
  AReg.SetUpdates_AutoCheckForUpdates(AAnswer.Choice != ucDisable);
  // Any value other than 30 is stored as 7.
  AReg.SetUpdates_UpdateInterval(AAnswer.IntervalDays == 30 ? 30 : 7);
  // Disabling leaves the stored date of the next check untouched.
  if (!AReg.Updates_AutoCheckForUpdates())
    return;
  if (AAnswer.Choice == ucPerform) {
    http::TRequest request;
    request.Url = QUrl(TWebVersionCheck::GetUpdateLink(AServer + QStringLiteral("/application_check_updates.php?%s"),
                                                       TProgramVersion::Current(), TRegTavrin::GetBuildType()));
    request.Proxy = AProxy;
    const http::TResponse response = http::Fetch(request);
    // A failed request and a blank body both end as an empty reply, which is reported as a
    // communication error.
    const QString reply = response.Ok ? QString::fromUtf8(response.Body).trimmed() : QString();
    if (reply.isEmpty())
      AUser.ShowError(QStringLiteral("Unable to communicate with server"));
    else if (reply.compare(QLatin1String("No updates found."), Qt::CaseInsensitive) == 0)
      AUser.ShowInformation(reply);
    else if (AUser.AskYesNo(reply + QStringLiteral("\r\rWould you like to download this version?")))
      AUser.OpenUrl(AWebServer + QStringLiteral("/download.php"));
  }
  // Also reached after ucSkip and after a failed request, so the next reminder is a full interval
  // away in both cases.
  nextCheck();
}

} // namespace tavrin
