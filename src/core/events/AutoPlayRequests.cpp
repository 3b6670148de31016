/*
 * Turns an AutoPlay command line into an application event, either at once or after start-up.
 * AutoPlayRequestOf parses the arguments, and AutoPlayDrop casts the event or parks the names and
 * a flag in the session. ReplayAutoPlayRequest later takes the parked request out and casts it.
 * The session is the only state the two share, so the CR LF format written by one must match the
 * split in the other.
 */
#include "core/events/AutoPlayRequests.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"

#include <QUrl>

namespace tavrin {

namespace {

const QLatin1String kSwitch("--autoplay=");

void SetFlag(TTavrinSession &ASession, TAutoPlayHandler AHandler, bool AValue)
{
  switch (AHandler) {
  case ahPlay: ASession.SetCOMEnqueuedPlayCD(AValue); break;
  case ahRip: ASession.SetCOMEnqueuedRipCD(AValue); break;
  case ahAdd: ASession.SetCOMEnqueuedAddToDB(AValue); break;
  case ahSync: ASession.SetCOMEnqueuedSyncDevice(AValue); break;
  }
}

bool Flag(const TTavrinSession &ASession, TAutoPlayHandler AHandler)
{
  switch (AHandler) {
  case ahPlay: return ASession.COMEnqueuedPlayCD();
  case ahRip: return ASession.COMEnqueuedRipCD();
  case ahAdd: return ASession.COMEnqueuedAddToDB();
  case ahSync: return ASession.COMEnqueuedSyncDevice();
  }
  return false;
}

} // namespace

std::optional<TAutoPlayRequest> AutoPlayRequestOf(const QStringList &AArguments)
{
  static const std::pair<const char *, TAutoPlayHandler> kHandlers[] = {
      {"play", ahPlay}, {"rip", ahRip}, {"add", ahAdd}, {"sync", ahSync}};
  std::optional<TAutoPlayRequest> request;
  QStringList names;
  for (const QString &arg : AArguments.mid(1)) {
    if (arg.startsWith(kSwitch)) {
      const QString handler = arg.mid(kSwitch.size());
      // A match builds a fresh request, so when several known handlers are given the last one
      // wins.
      for (const auto &[name, kind] : kHandlers)
        if (handler == QLatin1String(name))
          request = TAutoPlayRequest{kind, {}};
      if (!request)
        return std::nullopt;
    } else if (!arg.startsWith(QLatin1Char('-')) && !arg.isEmpty())
      names << arg;
  }
  if (request)
    request->Names = names;
  return request;
}

TTavrinEvent AutoPlayEvent(TAutoPlayHandler AHandler)
{
  switch (AHandler) {
  case ahPlay: return heCOMPlayCD;
  case ahRip: return heCOMRipAudioCD;
  case ahAdd: return heCOMAddCDToDB;
  case ahSync: return heCOMSyncDevice;
  }
  // Reached only by a value outside the enumeration.
  return heCOMPlayCD;
}

// False covers both an empty list and a request that was stored for later, so it does not mean
// that the drop was lost.
bool AutoPlayDrop(TAutoPlayHandler AHandler, const QStringList &ANames)
{
  if (ANames.isEmpty())
    return false;
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (session.AppLoaded()) {
    ApplicationEventManager().CastNotification(AutoPlayEvent(AHandler), ANames.first());
    return true;
  }
  session.SetCOMStoredFileList(ANames.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  SetFlag(session, AHandler, true);
  return false;
}

bool ReplayAutoPlayRequest()
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  std::optional<TAutoPlayHandler> first;
  // The order of this list is the priority: with the play and rip flags both set, rip is chosen.
  for (TAutoPlayHandler handler : {ahRip, ahAdd, ahPlay, ahSync})
    if (!first && Flag(session, handler))
      first = handler;
  if (!first)
    return false;
  // The handlers read one drive or folder: the first name stored.
  const QString name = session.COMStoredFileList().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).value(0);
  // Names and flags are cleared before the cast because listeners on this thread run inside it. A
  // listener that asks for a replay again finds nothing, and one that raises leaves no request
  // behind.
  session.SetCOMStoredFileList(QString());
  for (TAutoPlayHandler handler : {ahRip, ahAdd, ahPlay, ahSync})
    SetFlag(session, handler, false);
  ApplicationEventManager().CastNotification(AutoPlayEvent(*first), name);
  return true;
}

QString AutoPlayLocation(const QString &AName)
{
  const QUrl url(AName);
  if (url.scheme() == QLatin1String("cdda"))
    return QStringLiteral("/dev/") + (url.host().isEmpty() ? url.path().section(QLatin1Char('/'), -1) : url.host());
  if (url.isLocalFile())
    return url.toLocalFile();
  return AName;
}

} // namespace tavrin
