/*
 * Asks the web service for tracks similar to a given one and returns those the library holds and
 * the play queue does not already have nearby. DownloadTracks drives it all: it builds the path,
 * fetches the XML, and looks up each suggestion on the caller's connection before comparing it
 * with the queue snapshot. An empty reply means no matches, with ErrorMessage telling whether a
 * failed request was the cause. Each step is noted in a log kept in memory and, with detailed
 * logging, in a file.
 */
#include "services/online/lastfm/LastFMDownloader.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace tavrin {

// The search starts at the playing entry itself, so that one counts as below. A negative
// ActiveIndex is taken as 0, which searches the whole queue.
bool TPlayQueueSnapshot::ExistsBelowThePlayedItem(int32_t AID) const
{
  for (size_t i = size_t(std::max(ActiveIndex, 0)); i < IDs.size(); ++i)
    if (IDs[i] == AID)
      return true;
  return false;
}

// Looks at no more than the 40 entries before the playing one: at index 50 these are 10 to 49, at
// index 3 they are 0 to 2, and at -1 there are none. The second bound covers an index beyond the
// end of the list.
bool TPlayQueueSnapshot::ExistsAboveThePlayedItem(int32_t AID) const
{
  for (int i = std::max(0, ActiveIndex - 40); i < ActiveIndex && size_t(i) < IDs.size(); ++i)
    if (IDs[size_t(i)] == AID)
      return true;
  return false;
}

TLastFMDownloaderSettings TLastFMDownloaderSettings::FromSettings()
{
  const TTavrinSession &s = *Glo()->Session();
  TLastFMDownloaderSettings result;
  result.ServiceURL = Glo()->Reg()->PREFS_LastFMWebServiceURL();
  result.Proxy = {s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()};
  result.DetailedLogging = s.DetailedLogging();
  result.LogFile = QDir(Glo()->GetLogsFolder()).filePath(QStringLiteral("ae-lastfmlog.txt"));
  return result;
}

TLastFMDownloader::TLastFMDownloader(TLastFMDownloaderSettings ASettings) : FSettings(std::move(ASettings)) {}

QString TLastFMDownloader::SimilarPath(const QString &AArtist, const QString &ATitle)
{
  // Both names go in with one arg call. The encoded texts may hold codes such as "%20", which a
  // second, chained call would take for a place marker.
  return QStringLiteral("/1.0/track/%1/%2/similar.xml")
      .arg(QString::fromLatin1(TQWJClassHelper::LastFMParamsEncodeEx(AArtist.toUtf8())),
           QString::fromLatin1(TQWJClassHelper::LastFMParamsEncodeEx(ATitle.toUtf8())));
}

QString TLastFMDownloader::LookupTitle(const QString &ATitle)
{
  // "Song (Live)" is cut at index 5; a title with only one of the two brackets comes back whole.
  if (ATitle.contains(QLatin1Char('(')) && ATitle.contains(QLatin1Char(')')))
    return ATitle.left(ATitle.indexOf(QLatin1Char('(')));
  return ATitle;
}

// The line always goes to FLog. The file is replaced with the complete log each time, so it is up
// to date even when the look-up stops half-way.
void TLastFMDownloader::AddLog(const QString &AText)
{
  FLog << QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + QStringLiteral(": ") + AText;
  if (!FSettings.DetailedLogging || FSettings.LogFile.isEmpty())
    return;
  try {
    ReplaceFileContent(FSettings.LogFile, FLog.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
  } catch (const std::exception &) {
    // The log is a help for the user; a folder that cannot be written does not stop the look-up.
  }
}

QByteArray TLastFMDownloader::Fetch(const QString &APath)
{
  http::TRequest request;
  QString base = FSettings.ServiceURL;
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  request.Url = QUrl(base + APath, QUrl::StrictMode);
  request.Proxy = FSettings.Proxy;
  request.ConnectTimeoutMs = FSettings.ConnectTimeoutMs;
  request.TotalTimeoutMs = FSettings.TotalTimeoutMs;
  // Only a connection closed without an answer is tried again, three attempts in all. Any other
  // failure sets the error message and ends at once; three closed connections return empty with no
  // message set.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const http::TResponse response = http::Fetch(request);
    if (response.Ok)
      return response.Body;
    if (!response.ClosedWithoutAnswer) {
      FErrorMessage = response.Error;
      AddLog(QStringLiteral("Exception: ") + response.Error + QStringLiteral(" HttpError"));
      return {};
    }
    AddLog(QStringLiteral("EIdConnClosedGracefully"));
  }
  return {};
}

// Gives -1 when the library has no such track, the value DownloadTracks tests for. Artist and
// title are bound as parameters, so quotes in a name need no escaping.
int TLastFMDownloader::LookUp(TAdoConnection &AConnection, const QString &AArtist, const QString &ATitle) const
{
  int id = -1;
  AConnection.ReadRows(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = ? AND title = ? AND "
                                      "parent_detail_id IS NULL"),
                       {AArtist, ATitle}, [&id](const TAdoRow &ARow) {
                         id = int(ARow.Int64(0));
                         return false;
                       });
  return id;
}

std::vector<TSimilarTrackMatch> TLastFMDownloader::DownloadTracks(const QString &AArtist, const QString &ATitle,
                                                                  int AAmount, TAdoConnection &AConnection,
                                                                  const TPlayQueueSnapshot &AQueue)
{
  AddLog(QStringLiteral("matching: ") + AArtist + QStringLiteral(" - ") + ATitle);
  // Cleared before the request, so ErrorMessage speaks of this call and not of an earlier one.
  FErrorMessage.clear();
  std::vector<TSimilarTrackMatch> result;
  const QByteArray reply = Fetch(SimilarPath(AArtist, ATitle));
  if (reply.isEmpty()) {
    AddLog(QStringLiteral("No matches"));
    return result;
  }
  AddLog(QString::fromUtf8(reply));
  xml::XmlDocument doc;
  // A reply that cannot be read as XML gives an empty result, and the error message stays empty.
  if (!doc.LoadOutsideBytes(reply))
    return result;
  for (const xml::XmlNode &node : doc.DocumentElement().ChildElements()) {
    const QString artist = node.SelectSingleNode(QStringLiteral("artist/name")).Text();
    const QString title = LookupTitle(node.SelectSingleNode(QStringLiteral("name")).Text());
    const int id = LookUp(AConnection, artist, title);
    QString outcome;
    // The missing track is ruled out first, so the queue is never searched for -1. Only the last
    // branch adds to the result; the others just label the log line.
    if (id == -1)
      outcome = QStringLiteral(" *NO MATCH*");
    else if (AQueue.ExistsBelowThePlayedItem(id))
      outcome = QStringLiteral(" *INCLUDED BELOW*");
    else if (AQueue.ExistsAboveThePlayedItem(id))
      outcome = QStringLiteral(" *USED PREVIOUSLY*");
    else {
      outcome = QStringLiteral(" *MATCHED*");
      result.push_back({id, artist, title});
    }
    AddLog(artist + QLatin1Char('-') + title + outcome);
    // AAmount is no exact limit. With 3 wanted the loop still collects up to 20 matches; with 6 or
    // more it goes through the whole reply.
    if (AAmount <= 5 && result.size() == 20)
      break;
  }
  return result;
}

} // namespace tavrin
