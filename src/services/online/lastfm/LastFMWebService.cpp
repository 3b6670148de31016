/*
 * Sends the playing track's actions to the Last.fm API and a status text to Twitter, one blocking
 * request at a time, and turns failures into exceptions. The Last.fm actions go through Call,
 * which completes the parameters, signs them when asked, sends them and checks the answer. SignIn
 * has to run before the other Last.fm actions, because it leaves the session key and user name
 * that they send. The Twitter post bypasses Call and needs no sign-in, but passes the same address
 * check.
 */
#include "services/online/lastfm/LastFMWebService.h"

#include "base/Exception.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "platform/xml/Xml.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QUrlQuery>

#include <algorithm>

namespace tavrin {

// The result is a copy, so a worker can use it without reading the settings or the session again.
// The key is trimmed, so a key of spaces only counts as missing in HasApiKey.
TLastFMWebSettings TLastFMWebSettings::FromSettings()
{
  TRegTavrin &r = *Glo()->Reg();
  const TTavrinSession &s = *Glo()->Session();
  TLastFMWebSettings result;
  result.ApiURL = r.PREFS_LastFMApiURL();
  result.ApiKey = r.PREFS_LastFMApiKey().trimmed();
  result.SharedSecret = r.PREFS_LastFMApiSecret();
  RegisterSecret(result.SharedSecret);
  result.TwitterURL = r.PREFS_TwitterStatusURL();
  result.Proxy = {s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()};
  return result;
}

// ACancel is kept as a bare pointer and handed to each request, so the flag must outlive the
// service.
TLastFMWebService::TLastFMWebService(TLastFMWebSettings ASettings, const std::atomic_bool *ACancel)
    : FSettings(std::move(ASettings)), FCancel(ACancel)
{
}

// The raw values are signed, not their percent-encoded form, and nothing separates them: b=2 and
// a=1 with the secret "s" give the text "a1b2s". AParams must not hold api_sig itself.
QString TLastFMWebService::Signature(const TLastFMParams &AParams, const QString &ASecret)
{
  TLastFMParams sorted = AParams;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  QByteArray text;
  for (const auto &[name, value] : sorted)
    text += name.toUtf8() + value.toUtf8();
  text += ASecret.toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

bool TLastFMWebService::SecretMayTravel(const QUrl &AUrl)
{
  if (AUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
    return true;
  // Schemes other than https and http are refused, and so is the empty scheme of an address that
  // was never entered.
  if (AUrl.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
    return false;
  const QString host = AUrl.host();
  // "localhost" is compared by name because QHostAddress parses only numeric addresses; a host
  // name gives a null address, which is no loopback.
  return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

http::TRequest TLastFMWebService::Request(const QUrl &AUrl) const
{
  http::TRequest request;
  request.Url = AUrl;
  request.Proxy = FSettings.Proxy;
  // The limit holds for one request, so an action that makes two calls can take twice as long.
  request.TotalTimeoutMs = FSettings.TotalTimeoutMs;
  request.Cancel = FCancel;
  return request;
}

namespace {

QByteArray FormBody(const TLastFMParams &AParams)
{
  QByteArray body;
  for (const auto &[name, value] : AParams) {
    if (!body.isEmpty())
      body += '&';
    // Encoding name and value apart keeps a "&" or "=" inside a title from splitting the form:
    // "A&B" becomes "A%26B".
    body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return body;
}

} // namespace

// AParams is taken by value because the call adds its own parameters to it. Missing keys and an
// unsuitable address throw before anything is sent.
QString TLastFMWebService::Call(const QString &AMethod, TLastFMParams AParams, bool ASigned, bool APost,
                                const QString &AChild)
{
  if (!FSettings.HasApiKey())
    throw Exception(QStringLiteral("No Last.fm API key and shared secret entered"));
  const QUrl base(FSettings.ApiURL);
  // Signed calls carry the password or the session key, hence the check on the address for them
  // only.
  if (ASigned && !SecretMayTravel(base))
    throw Exception(QStringLiteral("The Last.fm API address is not an https address: ") + base.toDisplayString());
  // Key and method go in before the signature is computed, since it has to cover them; api_sig is
  // appended afterwards and is not part of its own text.
  AParams.prepend({QStringLiteral("api_key"), FSettings.ApiKey});
  AParams.prepend({QStringLiteral("method"), AMethod});
  if (ASigned)
    AParams.append({QStringLiteral("api_sig"), Signature(AParams, FSettings.SharedSecret)});

  http::TRequest request = Request(base);
  if (APost) {
    request.Method = "POST";
    request.ContentType = "application/x-www-form-urlencoded";
    request.Body = FormBody(AParams);
  } else {
    QUrl url = base;
    // The query is already percent-encoded; strict mode takes it as it stands instead of
    // correcting it.
    url.setQuery(QString::fromLatin1(FormBody(AParams)), QUrl::StrictMode);
    request.Url = url;
  }
  const http::TResponse response = http::Fetch(request);
  // An error answer of the service comes with an error status and its reason in the body.
  xml::XmlDocument doc;
  // The body is tried before the status is looked at, so a failed request with an XML body still
  // reports the service's own code and reason. The transport's error is used only when no XML
  // came.
  if (response.Body.isEmpty() || !doc.LoadOutsideBytes(response.Body)) {
    throw Exception(response.Ok ? QStringLiteral("Last.fm answered something that is no XML")
                                : QStringLiteral("Last.fm request failed: ") + response.Error);
  }
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Name() != QLatin1String("lfm") || root.Attribute(QStringLiteral("status")) != QLatin1String("ok")) {
    const xml::XmlNode error = root.FirstChildElement(QStringLiteral("error"));
    throw Exception(QStringLiteral("Last.fm error %1: %2")
                        .arg(error.Attribute(QStringLiteral("code")), error.Text().trimmed()));
  }
  if (AChild.isEmpty())
    return QString();
  const xml::XmlNode child = root.SelectSingleNode(AChild);
  if (child.IsNull() || child.Text().trimmed().isEmpty())
    throw Exception(QStringLiteral("Last.fm's answer holds no ") + AChild);
  return child.Text().trimmed();
}

void TLastFMWebService::SignIn(const QString &AUserName, const QString &APassword)
{
  // When the call throws, the key and name of an earlier sign-in stay as they were.
  FSessionKey = Call(QStringLiteral("auth.getMobileSession"),
                     {{QStringLiteral("username"), AUserName}, {QStringLiteral("password"), APassword}}, true, true,
                     QStringLiteral("session/key"));
  RegisterSecret(FSessionKey);
  FUserName = AUserName;
}

void TLastFMWebService::LoveTrack(const QString &AArtist, const QString &ATitle)
{
  Call(QStringLiteral("track.love"),
       {{QStringLiteral("artist"), AArtist}, {QStringLiteral("track"), ATitle}, {QStringLiteral("sk"), FSessionKey}},
       true, true);
}

void TLastFMWebService::TagTrack(const QString &AArtist, const QString &ATitle, const QString &ATag)
{
  Call(QStringLiteral("track.addTags"),
       {{QStringLiteral("artist"), AArtist},
        {QStringLiteral("track"), ATitle},
        {QStringLiteral("tags"), ATag},
        {QStringLiteral("sk"), FSessionKey}},
       true, true);
}

void TLastFMWebService::AddTrackToPlaylist(const QString &AArtist, const QString &ATitle)
{
  // A user without playlists has no such element, so Call throws here and no track is sent.
  const QString playlist =
      Call(QStringLiteral("user.getPlaylists"), {{QStringLiteral("user"), FUserName}}, false, false,
           QStringLiteral("playlists/playlist/id"));
  Call(QStringLiteral("playlist.addTrack"),
       {{QStringLiteral("playlistID"), playlist},
        {QStringLiteral("artist"), AArtist},
        {QStringLiteral("track"), ATitle},
        {QStringLiteral("sk"), FSessionKey}},
       true, true);
}

void TLastFMWebService::PostToTwitter(const QString &AUserName, const QString &APassword, const QString &AText)
{
  const QUrl url(FSettings.TwitterURL);
  // The check comes before the request is given the user's credentials.
  if (!SecretMayTravel(url))
    throw Exception(QStringLiteral("The Twitter address is not an https address: ") + url.toDisplayString());
  http::TRequest request = Request(url);
  request.Method = "POST";
  request.ContentType = "application/x-www-form-urlencoded";
  request.Body = FormBody({{QStringLiteral("status"), AText}});
  request.BasicUser = AUserName;
  request.BasicPassword = APassword;
  const http::TResponse response = http::Fetch(request);
  // Success is judged by the request's result alone; the answer's body is not read.
  if (!response.Ok)
    throw Exception(QStringLiteral("Twitter update failed: ") + response.Error);
}

} // namespace tavrin
