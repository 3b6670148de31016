#pragma once

// The Last.fm 2.0 web-service API and the Twitter status update, as the controller's actions on the playing
// track use them: sign in, love, tag, add to the user's first playlist, post a text. Each call returns normally
// on success and throws on failure (an error answer of the service, a request that failed, a reply that does not
// parse). The API key and shared secret are the user's own settings; none is built into the program.

#include "platform/http/HttpClient.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>

namespace tavrin {

struct TLastFMWebSettings
{
  QString ApiURL;        // the 2.0 API
  QString ApiKey;
  QString SharedSecret;
  QString TwitterURL;    // the status update
  http::TProxy Proxy;
  int TotalTimeoutMs = 12000;

  // The settings' addresses, key and secret and the session's proxy (read on the main thread).
  static TLastFMWebSettings FromSettings();
  bool HasApiKey() const { return !ApiKey.isEmpty() && !SharedSecret.isEmpty(); }
};

using TLastFMParams = QList<QPair<QString, QString>>;

class TLastFMWebService
{
public:
  explicit TLastFMWebService(TLastFMWebSettings ASettings, const std::atomic_bool *ACancel = nullptr);

  // auth.getMobileSession: the session key the other calls are signed with.
  void SignIn(const QString &AUserName, const QString &APassword);
  void LoveTrack(const QString &AArtist, const QString &ATitle);
  // user.getPlaylists, then playlist.addTrack to the first of them.
  void AddTrackToPlaylist(const QString &AArtist, const QString &ATitle);
  void TagTrack(const QString &AArtist, const QString &ATitle, const QString &ATag);
  // The text as "status", with the user's basic credentials.
  void PostToTwitter(const QString &AUserName, const QString &APassword, const QString &AText);

  const QString &SessionKey() const { return FSessionKey; }
  const QString &UserName() const { return FUserName; }

  // api_sig: every parameter's name and value in the order of the names, the shared secret, MD5 in lower-case
  // hexadecimal over UTF-8.
  static QString Signature(const TLastFMParams &AParams, const QString &ASecret);
  // A password or credentials go only over https, or to this machine.
  static bool SecretMayTravel(const QUrl &AUrl);

private:
  // The method's call (signed when ASigned), its answer's "lfm" element's text when it says "ok"; throws
  // otherwise. AChild names the element whose text is wanted (empty: none).
  QString Call(const QString &AMethod, TLastFMParams AParams, bool ASigned, bool APost, const QString &AChild = {});
  http::TRequest Request(const QUrl &AUrl) const;

  TLastFMWebSettings FSettings;
  const std::atomic_bool *FCancel;
  QString FSessionKey;
  QString FUserName;
};

} // namespace tavrin
