/*
 * Turns the PUIDs of audio files into one album record by asking two web services in turn. A PUID
 * goes to AcoustID, which gives recording ids and the releases they are on; one release is picked
 * and fetched from MusicBrainz, and its JSON becomes a TPluginXMLParser with one album.
 * LookupTracks picks by counting over many files, LookupAlbumByPUID by title for one PUID. The
 * requests block, so two thread classes run them and keep answer and reason in members without a
 * lock, to be read once the thread has finished.
 */
#include "viewkit/grid/lookup/MusicBrainzLookup.h"

#include "foundation/AudioFileTypes.h"
#include "foundation/Journal.h"
#include "platform/fingerprint/AcousticFingerprint.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <map>

namespace tavrin {

namespace musicbrainz {

namespace {

// A release with its tracks is some hundred kilobytes at most; more is not an answer.
constexpr qint64 kMaxMusicBrainzAnswer = 8 << 20;

// Decides by the text of the host, without a name look-up: localhost or a literal loopback
// address. Another name gives QHostAddress a null address, which is not loopback, so it is refused
// even if it resolves to this machine.
bool MusicBrainzIsLoopback(const QUrl &AUrl)
{
  const QString host = AUrl.host();
  return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Wants hex digits in lower case, in groups of 8, 4, 4, 4 and 12. Release puts the id into the
// path of its URL, so a text holding a slash or a question mark must fail here.
bool IsMusicBrainzId(const QString &AId)
{
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  return uuid.match(AId).hasMatch();
}

// One request over the worker's own connection, ended by the time-out; the body, or nothing with AWhy.
std::optional<QByteArray> MusicBrainzRequest(QNetworkRequest ARequest, const QByteArray *APost, int ATimeoutMs,
                                             const QString &AService, QString &AWhy)
{
  ARequest.setRawHeader("User-Agent", "Tavrin/1.0 ( https://tavrin.invalid )");
  ARequest.setRawHeader("Accept", "application/json");
  ARequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Ends a transfer that stalls. It counts time without data, so a slow answer that keeps coming
  // can outlast it; the timer below bounds the whole request.
  ARequest.setTransferTimeout(ATimeoutMs);
  // Must be declared before the reply: the reply is then destroyed first, while the manager, its
  // parent, still lives. The other way round the reply would be deleted twice.
  QNetworkAccessManager network;
  std::unique_ptr<QNetworkReply> reply(APost ? network.post(ARequest, *APost) : network.get(ARequest));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // One second later than the transfer time-out, so that a plain stall ends as an error of the
  // reply first: 30000 ms there, 31000 ms here.
  QTimer::singleShot(ATimeoutMs + 1000, &loop, &QEventLoop::quit);
  // A reply that had finished already would send no further signal, and the loop would wait for
  // the timer.
  if (!reply->isFinished())
    loop.exec();
  if (!reply->isFinished() || reply->error() == QNetworkReply::OperationCanceledError ||
      reply->error() == QNetworkReply::TimeoutError) {
    reply->abort();
    AWhy = QStringLiteral("%1 did not answer in time").arg(AService);
    return std::nullopt;
  }
  if (reply->error() != QNetworkReply::NoError) {
    AWhy = QStringLiteral("%1 could not be reached: %2").arg(AService, reply->errorString());
    return std::nullopt;
  }
  // Takes at most 8 << 20 = 8388608 bytes. A longer answer is cut there, and the broken JSON then
  // fails in the caller's parser.
  return reply->read(kMaxMusicBrainzAnswer);
}

// Joins the names with the phrases given between them: "A" with " feat. " and "B" with none give
// "A feat. B". A credit without a name of its own takes the artist's; an empty array gives an
// empty text.
QString CreditText(const QJsonArray &ACredits)
{
  QString text;
  for (const QJsonValue &v : ACredits) {
    const QJsonObject credit = v.toObject();
    QString name = credit.value(QLatin1String("name")).toString();
    if (name.isEmpty())
      name = credit.value(QLatin1String("artist")).toObject().value(QLatin1String("name")).toString();
    text += name + credit.value(QLatin1String("joinphrase")).toString();
  }
  return text.trimmed();
}

// Takes the first credited artist alone, so "A feat. B" sorts under A.
QString CreditSortName(const QJsonArray &ACredits)
{
  if (ACredits.isEmpty())
    return QString();
  return ACredits.first().toObject().value(QLatin1String("artist")).toObject().value(QLatin1String("sort-name")).toString();
}

// The first match wins, and the secondary types are tested before the primary one because they say
// more: an album that is also live becomes rtLivePerformance, and a live compilation
// rtCompilation. A missing group or an unknown type gives rtUndefined.
int ReleaseTypeOf(const QJsonObject &AGroup)
{
  const QString primary = AGroup.value(QLatin1String("primary-type")).toString().toLower();
  QStringList secondary;
  for (const QJsonValue &v : AGroup.value(QLatin1String("secondary-types")).toArray())
    secondary << v.toString().toLower();
  if (secondary.contains(QLatin1String("compilation")))
    return rtCompilation;
  if (secondary.contains(QLatin1String("live")))
    return rtLivePerformance;
  if (secondary.contains(QLatin1String("soundtrack")))
    return rtSoundtrack;
  if (secondary.contains(QLatin1String("audiobook")))
    return rtAudioBook;
  if (primary == QLatin1String("album"))
    return rtAlbum;
  if (primary == QLatin1String("single"))
    return rtMaxi;
  if (primary == QLatin1String("ep"))
    return rtEP;
  return rtUndefined;
}

} // namespace

QUrl DefaultAddress()
{
  return QUrl(QStringLiteral("https://musicbrainz.org/ws/2/"));
}

// Falls back without telling the caller: for an empty or malformed address, one without a host,
// another scheme, or plain HTTP to a remote host.
QUrl CheckedAddress(const QString &AAddress)
{
  const QUrl given(AAddress.trimmed());
  if (given.isValid() && !given.host().isEmpty() &&
      (given.scheme() == QLatin1String("https") ||
       (given.scheme() == QLatin1String("http") && MusicBrainzIsLoopback(given))))
    return given;
  return DefaultAddress();
}

// True with an empty list means that the service named no usable recording. False leaves the list
// empty too, as it is cleared first and filled after the last check.
bool PUIDRecordings(const TServiceAddresses &AAddresses, const QString &APUID, std::vector<TPUIDRecording> &ARecordings,
                    QString &AWhy)
{
  ARecordings.clear();
  if (AAddresses.AcoustIDKey.isEmpty()) {
    AWhy = QStringLiteral("no AcoustID application key is set");
    return false;
  }
  QUrlQuery form;
  form.addQueryItem(QStringLiteral("client"), AAddresses.AcoustIDKey);
  form.addQueryItem(QStringLiteral("trackid"), APUID.trimmed());
  form.addQueryItem(QStringLiteral("meta"), QStringLiteral("recordings releases"));
  form.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
  QNetworkRequest request(AAddresses.AcoustID);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  const QByteArray body = form.toString(QUrl::FullyEncoded).toLatin1();
  const auto answer =
      MusicBrainzRequest(request, &body, AAddresses.TimeoutMs, QStringLiteral("The AcoustID service"), AWhy);
  if (!answer)
    return false;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(*answer, &error);
  const QJsonObject root = doc.object();
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    AWhy = QStringLiteral("the answer of the AcoustID service could not be read");
    return false;
  }
  if (root.value(QLatin1String("status")).toString() != QLatin1String("ok")) {
    AWhy = QStringLiteral("the AcoustID service answered with an error: %1")
               .arg(root.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString());
    return false;
  }
  for (const QJsonValue &result : root.value(QLatin1String("results")).toArray())
    for (const QJsonValue &v : result.toObject().value(QLatin1String("recordings")).toArray()) {
      const QJsonObject recording = v.toObject();
      TPUIDRecording item;
      item.ID = recording.value(QLatin1String("id")).toString();
      if (!IsMusicBrainzId(item.ID))
        continue;
      for (const QJsonValue &r : recording.value(QLatin1String("releases")).toArray()) {
        const QString id = r.toObject().value(QLatin1String("id")).toString();
        // Id and title are added together or not at all: LookupAlbumByPUID reads both lists by the
        // same index.
        if (IsMusicBrainzId(id)) {
          item.ReleaseIDs << id;
          item.ReleaseTitles << r.toObject().value(QLatin1String("title")).toString();
        }
      }
      ARecordings.push_back(std::move(item));
    }
  return true;
}

// Builds the album and its tracks from one release answer. ARecordingIDs may be null; otherwise
// one id is appended per track, so it must come in empty for its indexes to match the tracks. An
// answer without media counts as unreadable, while other missing fields leave empty texts, zeros
// or the fallbacks below.
std::unique_ptr<TPluginXMLParser> ReleaseFromJson(const QByteArray &AAnswer, std::vector<QString> *ARecordingIDs,
                                                  QString &AWhy)
{
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(AAnswer, &error);
  const QJsonObject release = doc.object();
  if (error.error != QJsonParseError::NoError || !doc.isObject() || !release.contains(QLatin1String("media"))) {
    AWhy = QStringLiteral("the answer of the MusicBrainz service could not be read");
    return nullptr;
  }
  auto answer = std::make_unique<TPluginXMLParser>();
  TAlbumItem &album = answer->AddAlbum();
  album.Title = release.value(QLatin1String("title")).toString();
  const QJsonArray credits = release.value(QLatin1String("artist-credit")).toArray();
  album.Artist = album.AlbumArtist = CreditText(credits);
  album.ArtistSort = CreditSortName(credits);
  album.ReleaseDate = release.value(QLatin1String("date")).toString();
  // "1999-05-12" and "1999" both give 1999; a missing date gives 0.
  album.ReleaseYear = album.ReleaseDate.left(4).toInt();
  const QJsonArray labels = release.value(QLatin1String("label-info")).toArray();
  if (!labels.isEmpty()) {
    const QJsonObject label = labels.first().toObject();
    album.Publisher = label.value(QLatin1String("label")).toObject().value(QLatin1String("name")).toString();
    album.CatalogNumber = label.value(QLatin1String("catalog-number")).toString();
  }
  album.ReleaseType = ReleaseTypeOf(release.value(QLatin1String("release-group")).toObject());
  const QJsonArray media = release.value(QLatin1String("media")).toArray();
  album.TotalCDs = int(media.size());
  // With several media the album's disc number stays 0 and the tracks carry theirs.
  album.CurrentCD = media.size() == 1 ? 1 : 0;
  for (const QJsonValue &m : media) {
    const QJsonObject medium = m.toObject();
    const int disc = medium.value(QLatin1String("position")).toInt(1);
    for (const QJsonValue &t : medium.value(QLatin1String("tracks")).toArray()) {
      const QJsonObject source = t.toObject();
      const QJsonObject recording = source.value(QLatin1String("recording")).toObject();
      TTrackItem &track = album.AddTrack();
      track.Title = source.value(QLatin1String("title")).toString();
      if (track.Title.isEmpty())
        track.Title = recording.value(QLatin1String("title")).toString();
      // Credits are sought from the nearest to the widest: the track, its recording, then the
      // release.
      QJsonArray trackCredits = source.value(QLatin1String("artist-credit")).toArray();
      if (trackCredits.isEmpty())
        trackCredits = recording.value(QLatin1String("artist-credit")).toArray();
      if (trackCredits.isEmpty())
        trackCredits = credits;
      track.Artist = CreditText(trackCredits);
      track.ArtistSort = CreditSortName(trackCredits);
      track.Album = album.Title;
      track.AlbumArtist = album.AlbumArtist;
      track.TrackNumber = source.value(QLatin1String("position")).toInt();
      track.CurrentCD = disc;
      track.Media = medium.value(QLatin1String("format")).toString();
      // The track's own length comes first, then the recording's. 215600 becomes int(215.6 + 0.5)
      // = 216 seconds; a missing length gives 0, and so does one of 1e9 or more, which keeps the
      // conversion to int in range.
      double length = source.value(QLatin1String("length")).toDouble();
      if (length <= 0)
        length = recording.value(QLatin1String("length")).toDouble();
      // Milliseconds in the answer, whole seconds in the rows.
      track.Duration = track.Length = length > 0 && length < 1e9 ? int(length / 1000.0 + 0.5) : 0;
      // Pushed even when the id is empty, since LookupTracks uses the index in this list as the
      // track's index in the album.
      if (ARecordingIDs)
        ARecordingIDs->push_back(recording.value(QLatin1String("id")).toString());
    }
  }
  return answer;
}

// Fetches one release and hands the body to ReleaseFromJson. The id is tested first, as it becomes
// part of the path, so a bad one costs no request.
std::unique_ptr<TPluginXMLParser> Release(const TServiceAddresses &AAddresses, const QString &AReleaseID,
                                          std::vector<QString> *ARecordingIDs, QString &AWhy)
{
  if (!IsMusicBrainzId(AReleaseID)) {
    AWhy = QStringLiteral("the release id is not one of MusicBrainz");
    return nullptr;
  }
  QUrl url = AAddresses.MusicBrainz;
  // The base may come with or without its last slash: "/ws/2" and "/ws/2/" both lead to
  // "/ws/2/release/" and the id.
  QString path = url.path();
  if (!path.endsWith(u'/'))
    path += u'/';
  url.setPath(path + QStringLiteral("release/") + AReleaseID);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("inc"), QStringLiteral("recordings+artist-credits+labels+release-groups"));
  query.addQueryItem(QStringLiteral("fmt"), QStringLiteral("json"));
  url.setQuery(query);
  const auto answer =
      MusicBrainzRequest(QNetworkRequest(url), nullptr, AAddresses.TimeoutMs, QStringLiteral("The MusicBrainz service"), AWhy);
  if (!answer)
    return nullptr;
  return ReleaseFromJson(*answer, ARecordingIDs, AWhy);
}

// Asks for the recordings of each PUID, picks the release that the largest number of entries
// share, fetches it and deals its tracks out by recording id. One failed request ends the whole
// look-up, so no answer is built from part of the PUIDs.
std::unique_ptr<TPluginXMLParser> LookupTracks(const TServiceAddresses &AAddresses,
                                               const TTrackInputInformation &AInput, QString &AWhy)
{
  const QStringList puids = AInput.APUIDList.split(u'|');
  // The longer list sets the number of tracks, so an index into puids is also valid for
  // recordings. Splitting an empty text gives one empty entry, so the count is at least 1.
  const int count = int(std::max(AInput.AFileList.split(u'|').size(), puids.size()));
  // The recordings of each entry and how many entries each release holds.
  std::vector<QStringList> recordings(static_cast<size_t>(count));
  std::map<QString, int> hits;
  QStringList order;
  bool asked = false;
  for (int i = 0; i < int(puids.size()); ++i) {
    const QString puid = puids.at(i).trimmed();
    // Costs no request, but the entry keeps its place and ends as an empty track.
    if (puid.isEmpty() || puid == QLatin1String("0"))
      continue;
    std::vector<TPUIDRecording> found;
    if (!PUIDRecordings(AAddresses, puid, found, AWhy))
      return nullptr;
    asked = true;
    // Collected without duplicates, so a release counts once per entry even when several
    // recordings of the PUID are on it.
    QStringList releases;
    for (const TPUIDRecording &r : found) {
      recordings[size_t(i)] << r.ID;
      for (const QString &id : r.ReleaseIDs)
        if (!releases.contains(id))
          releases << id;
    }
    // order keeps the releases as first seen, since the map sorts by id. With the first entry on
    // R1 and R2 and the second on R2, order is R1, R2 and the hits are 1 and 2.
    for (const QString &id : releases) {
      if (!hits.count(id))
        order << id;
      ++hits[id];
    }
  }
  if (!asked) {
    AWhy = QStringLiteral("none of the files has a MusicBrainz PUID");
    return nullptr;
  }
  // The comparison is strict, so on a tie the release seen first stays: hits 1 and 2 pick R2, hits
  // 2 and 2 pick R1.
  QString best;
  for (const QString &id : order)
    if (best.isEmpty() || hits[id] > hits[best])
      best = id;
  if (best.isEmpty()) {
    AWhy = QStringLiteral("MusicBrainz knows no release of these files");
    return nullptr;
  }
  std::vector<QString> trackRecordings;
  std::unique_ptr<TPluginXMLParser> release = Release(AAddresses, best, &trackRecordings, AWhy);
  if (!release)
    return nullptr;
  // One track per entry, in the entries' order.
  const TAlbumItem &source = *release->GetAlbum(0);
  auto answer = std::make_unique<TPluginXMLParser>();
  TAlbumItem &album = answer->AddAlbum();
  album.Title = source.Title;
  album.Artist = source.Artist;
  album.ArtistSort = source.ArtistSort;
  album.AlbumArtist = source.AlbumArtist;
  album.Publisher = source.Publisher;
  album.CatalogNumber = source.CatalogNumber;
  album.ReleaseDate = source.ReleaseDate;
  album.ReleaseYear = source.ReleaseYear;
  album.ReleaseType = source.ReleaseType;
  album.TotalCDs = source.TotalCDs;
  album.CurrentCD = source.CurrentCD;
  // The first track whose recording the entry has is copied; two entries with the same recording
  // get the same track. Without a match the track stays as AddTrack made it, which keeps the
  // positions in step with the input.
  for (int i = 0; i < count; ++i) {
    TTrackItem &track = album.AddTrack();
    for (size_t t = 0; t < trackRecordings.size(); ++t)
      if (!trackRecordings[t].isEmpty() && recordings[size_t(i)].contains(trackRecordings[t])) {
        track = *source.GetTrackItem(int(t));
        break;
      }
  }
  return answer;
}

// With releases "Live" and "Blue", the album " blue " picks the second, as case and the blanks
// around AAlbum do not count. An empty or unknown title picks the first.
std::unique_ptr<TPluginXMLParser> LookupAlbumByPUID(const TServiceAddresses &AAddresses, const QString &APUID,
                                                    const QString &AAlbum, QString &AWhy)
{
  std::vector<TPUIDRecording> found;
  if (!PUIDRecordings(AAddresses, APUID, found, AWhy))
    return nullptr;
  QString first, named;
  for (const TPUIDRecording &r : found)
    for (qsizetype i = 0; i < r.ReleaseIDs.size(); ++i) {
      if (first.isEmpty())
        first = r.ReleaseIDs.at(i);
      if (named.isEmpty() && !AAlbum.trimmed().isEmpty() &&
          r.ReleaseTitles.at(i).compare(AAlbum.trimmed(), Qt::CaseInsensitive) == 0)
        named = r.ReleaseIDs.at(i);
    }
  if (first.isEmpty()) {
    AWhy = QStringLiteral("MusicBrainz knows no release of this PUID");
    return nullptr;
  }
  return Release(AAddresses, named.isEmpty() ? first : named, nullptr, AWhy);
}

} // namespace musicbrainz

TMBDownloadWaitThread::TMBDownloadWaitThread(const TTrackInputInformation &AInput,
                                             musicbrainz::TServiceAddresses AAddresses, QObject *AParent)
    : TWorkerThread(AParent), FInput(AInput), FAddresses(std::move(AAddresses))
{
}

// The look-up uses members of this class, so it must end before they go. Nothing here cuts it
// short: the wait lasts until the requests are answered or time out.
TMBDownloadWaitThread::~TMBDownloadWaitThread()
{
  wait();
}

// LookupTracks sets the reason on its failing paths alone, so Error() stays empty when there is an
// answer.
void TMBDownloadWaitThread::run()
{
  FAnswer = musicbrainz::LookupTracks(FAddresses, FInput, FWhy);
  if (!FAnswer)
    AddToLog(QStringLiteral("MusicBrainz look-up: ") + FWhy, elWarning);
}

TAlbumInfoPUIDDownloadWaitThread::TAlbumInfoPUIDDownloadWaitThread(std::vector<TAlbumPUIDItem> AList,
                                                                   const QString &AAlbum,
                                                                   musicbrainz::TServiceAddresses AAddresses,
                                                                   QObject *AParent)
    : TPausableWorkerThread(AParent), FList(std::move(AList)), FAlbum(AAlbum), FAddresses(std::move(AAddresses))
{
  // Needed to carry the notice's argument to another thread by a queued connection.
  qRegisterMetaType<TPUIDNotification>();
}

// The end is asked for before the wait, so the run can leave at its next Proceed() rather than go
// on through the remaining files.
TAlbumInfoPUIDDownloadWaitThread::~TAlbumInfoPUIDDownloadWaitThread()
{
  TerminateThread();
  wait();
}

// FAborted is tested under FLock and the signal sent with the lock still held, so an abort made
// under the same lock cannot slip in between. AIndex counts from 0.
void TAlbumInfoPUIDDownloadWaitThread::Notify(const QString &AOperation, int AIndex, const QString &APUID)
{
  if (!Proceed())
    return;
  std::lock_guard lock(FLock);
  if (!FAborted)
    Q_EMIT Notification({QString(), AOperation, AIndex, int(FList.size()), false, APUID});
}

// Proceed() is asked between the long steps, and false leaves the loop there. A file that fails
// leaves its reason in FWhy and the next one is tried, so without an album Error() holds the last
// failure.
void TAlbumInfoPUIDDownloadWaitThread::run()
{
  for (int i = 0; i < int(FList.size()); ++i) {
    TAlbumPUIDItem &item = FList[size_t(i)];
    if (item.PUID.trimmed().isEmpty()) {
      Notify(QStringLiteral("Processing results (calculating PUID)"), i, item.PUID);
      if (!Proceed())
        break;
      QString why;
      if (const auto print = fingerprint::Calculate(item.Filename, why)) {
        if (!Proceed())
          break;
        item.PUID = fingerprint::Lookup(*print, FAddresses.AcoustIDKey, why);
      }
      if (item.PUID.isEmpty()) {
        AddToLog(QStringLiteral("No PUID for %1: %2").arg(item.Filename, why), elWarning);
        FWhy = why;
        continue;
      }
      // Kept before the album is asked for, so the PUID is not lost when that look-up fails.
      FUpdateList.push_back(item);
    }
    if (!Proceed())
      break;
    Notify(QStringLiteral("Processing results (downloading)"), i, item.PUID);
    if (!Proceed())
      break;
    QString why;
    std::unique_ptr<TPluginXMLParser> answer = musicbrainz::LookupAlbumByPUID(FAddresses, item.PUID, FAlbum, why);
    if (answer && answer->AlbumCount() > 0) {
      FAnswer = std::move(answer);
      FWhy.clear();
      break;
    }
    AddToLog(QStringLiteral("Album look-up by the PUID of %1: %2").arg(item.Filename, why), elWarning);
    FWhy = why;
  }
  // Reached after a break too, so PUIDs found before the run was ended are still stored.
  if (!FCacheFolder.isEmpty())
    StoreCaches();
}

// Writes the PUIDs found into tag caches and cuts FUpdateList down to the files that got one. A
// file that cannot be loaded or already carries a PUID is left out; an exception is logged and the
// next file follows.
void TAlbumInfoPUIDDownloadWaitThread::StoreCaches()
{
  FStoreList = std::make_unique<TToolFileList>(FCacheFolder);
  std::vector<TAlbumPUIDItem> stored;
  for (const TAlbumPUIDItem &item : FUpdateList) {
    try {
      TQWJAudioFile file;
      if (!file.LoadFromFile(item.Filename) || !file.PUID().isEmpty())
        continue;
      file.SetPUID(item.PUID);
      // Must come before the save: the cache name is asked for by the index of the last entry, the
      // one just added.
      FStoreList->AddFile(item.Filename, item.DetailID, true);
      file.SaveID3v2CacheAsFile(FStoreList->GetID3v2CacheFilename(FStoreList->Count() - 1));
      stored.push_back(item);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("The PUID of %1 was not stored: %2").arg(item.Filename, QString::fromUtf8(e.what())),
               elWarning);
    }
  }
  FUpdateList = std::move(stored);
}

} // namespace tavrin
