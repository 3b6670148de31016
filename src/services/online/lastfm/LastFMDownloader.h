#pragma once

// Similar tracks from the Last.fm 1.0 web service: the service's suggestions for a track, each looked up in the
// library (artist and title bound, no subtrack) and kept when the track is there and not queued around the
// playing entry.

#include "platform/http/HttpClient.h"
#include "services/playlists/SimilarTracks.h"

#include <QStringList>

namespace tavrin {

struct TLastFMDownloaderSettings
{
  QString ServiceURL;  // the 1.0 web service ("http://host")
  http::TProxy Proxy;
  int ConnectTimeoutMs = 5000;
  int TotalTimeoutMs = 12000;
  // With detailed logging the log is written to LogFile after every line.
  bool DetailedLogging = false;
  QString LogFile;

  // The settings' address, the session's proxy and logging, "ae-lastfmlog.txt" in the logs folder (main thread).
  static TLastFMDownloaderSettings FromSettings();
};

class TLastFMDownloader : public ISimilarTracksLookup
{
public:
  explicit TLastFMDownloader(TLastFMDownloaderSettings ASettings);

  std::vector<TSimilarTrackMatch> DownloadTracks(const QString &AArtist, const QString &ATitle, int AAmount,
                                                 TAdoConnection &AConnection,
                                                 const TPlayQueueSnapshot &AQueue) override;
  QString ErrorMessage() const override { return FErrorMessage; }
  const QStringList &Log() const { return FLog; }

  // "/1.0/track/<artist>/<title>/similar.xml", each encoded as the service wants it.
  static QString SimilarPath(const QString &AArtist, const QString &ATitle);
  // The title cut before its first "(" when it also holds a ")".
  static QString LookupTitle(const QString &ATitle);

private:
  QByteArray Fetch(const QString &APath);
  int LookUp(TAdoConnection &AConnection, const QString &AArtist, const QString &ATitle) const;
  void AddLog(const QString &AText);

  TLastFMDownloaderSettings FSettings;
  QStringList FLog;
  QString FErrorMessage;
};

} // namespace tavrin
