#include "services/playlists/AutoEnqueueWorker.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/SmartPlaylistManager.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <climits>

namespace tavrin {

namespace {

// At most this many candidates of a smart playlist are looked at in one run.
constexpr int kSmartPlaylistCandidates = 1500;

const QString kTrackColumns = QStringLiteral(
    "SELECT detail_id, path, filename, artist, title, songlength, subtitle, remix, rating, bpm, album, AlbumSubtitle, "
    "genre, RelYear, RecYear, Obscure, mood, situation FROM tblDetail ");

QString MiscText(int ANumber)
{
  return Glo()->TM()->MiscString(ANumber);
}

} // namespace

// ---- The request ---------------------------------------------------------------------------------------------

int TAutoEnqueueRequest::UpsizeRating(int AIndex)
{
  static const int kStored[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  if (AIndex <= 0)
    return -1;
  return kStored[std::min(AIndex, 10) - 1];
}

QList<int> TAutoEnqueueRequest::ParseVolumes(const QString &AText)
{
  QList<int> ids;
  for (const QString &part : AText.split(QLatin1Char(','))) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      ids << id;
  }
  return ids;
}

TSQLCondition TAutoEnqueueRequest::VolumeFilter(const QList<int> &AVolumes, const QString &AColumn)
{
  QStringList parts;
  QVariantList values;
  for (int id : AVolumes) {
    parts << QLatin1Char('(') + AColumn + QStringLiteral("=?)");
    values << id;
  }
  QString sql = parts.join(QStringLiteral(" OR "));
  if (parts.size() > 1)
    sql = QLatin1Char('(') + sql + QLatin1Char(')');
  return TSQLCondition(sql, values);
}

TSQLCondition TAutoEnqueueRequest::Combine(const TSQLCondition &AFilter, const TSQLCondition &ACondition)
{
  if (ACondition.IsEmpty())
    return AFilter;
  if (AFilter.SQL.trimmed().isEmpty())
    return ACondition;
  QVariantList values = AFilter.Values;
  values += ACondition.Values;
  return TSQLCondition(AFilter.SQL + QStringLiteral(" AND (") + ACondition.SQL + QLatin1Char(')'), values);
}

// ---- Choosing ----------------------------------------------------------------------------------------------------

TAutoEnqueueChooser::TAutoEnqueueChooser(TAdoConnection &AConnection, TAutoEnqueueRequest ARequest,
                                         std::function<bool()> AStopRequested)
    : FCon(AConnection), FRequest(std::move(ARequest)), FStop(std::move(AStopRequested)),
      // Seeded from the process's generator: opening the system's random device for every refill cost more than
      // the draw itself.
      FRandom(QRandomGenerator::global()->generate64())
{
}

QString TAutoEnqueueChooser::NothingFoundText() { return MiscText(509); }

TSQLCondition TAutoEnqueueChooser::ModeCondition(bool &AFixedFrom)
{
  AFixedFrom = false;
  const TAutoEnqueueRequest &r = FRequest;
  switch (r.EndMode) {
  case apemAddRandomTrack:
    return TAutoEnqueueRequest::Combine(TAutoEnqueueRequest::VolumeFilter(r.Volumes), r.RandomArg);
  case apemAddRandomTrackSameArtist:
  case apemAddRandomTrackSameGenre:
  case apemAddRandomTrackSameYear: {
    AFixedFrom = true;
    TSQLCondition c = r.EndMode == apemAddRandomTrackSameArtist ? TSQLCondition(QStringLiteral("(tblDetail.artist = ?)"), {r.Artist})
                      : r.EndMode == apemAddRandomTrackSameGenre ? TSQLCondition(QStringLiteral("(tblDetail.genre = ?)"), {r.Genre})
                                                                 : TSQLCondition(QStringLiteral("(tblDetail.relyear = ?)"), {r.Year});
    if (r.MinRating >= 0)
      c = TSQLCondition(c.SQL + QStringLiteral(" AND (tblDetail.rating >= ?)"), c.Values + QVariantList{r.MinRating});
    return c;
  }
  case apemFromQuery: {
    TQueryContentLimiter unused;
    const TSQLCondition query = TSmartPlaylistManager::GetInstance().GetSQLForFile(r.QueryName, nullptr, unused, &FCon);
    return TAutoEnqueueRequest::Combine(TAutoEnqueueRequest::VolumeFilter(r.Volumes), query);
  }
  default:
    return TSQLCondition();
  }
}

TSQLCondition TAutoEnqueueChooser::CandidateSQL()
{
  bool fixed = false;
  const TSQLCondition where = ModeCondition(fixed);
  const QString select = QStringLiteral("SELECT tblDetail.detail_id ");
  if (fixed)
    return TSQLCondition(select + QStringLiteral("FROM tblDetail WHERE ") + where.SQL, where.Values);
  return TPLSDataModule::TrackSelectOn(FCon, select, where);
}

std::vector<int> TAutoEnqueueChooser::ReadIDs(const TSQLCondition &AIds)
{
  // Straight from the engine's rows: no record set is kept for ids read once.
  std::vector<int> ids;
  FCon.ReadRows(AIds.SQL, AIds.Values, [&ids](const TAdoRow &ARow) {
    ids.push_back(int(ARow.Int64(0)));
    return true;
  });
  return ids;
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::Draw(const TSQLCondition &AIds, int AMaxCandidates, QString &AError,
                                                    bool AMessage)
{
  std::vector<int> ids = ReadIDs(AIds);
  if (ids.empty() && AMessage)
    AError = NothingFoundText();
  return DrawFrom(std::move(ids), AMaxCandidates);
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::DrawFrom(std::vector<int> AIds, int AMaxCandidates)
{
  std::vector<TPLSTrackRow> result;
  int looked = 0;
  while (int(result.size()) < FRequest.MaximumTracks && !AIds.empty() && looked < AMaxCandidates && !Stop()) {
    // As many draws as tracks are still wanted, read in one statement; a file that is gone is skipped without
    // counting, and its place drawn again in the next round.
    const int wanted = std::min({FRequest.MaximumTracks - int(result.size()), int(AIds.size()), AMaxCandidates - looked});
    std::vector<int> drawn;
    drawn.reserve(size_t(wanted));
    for (int k = 0; k < wanted; ++k) {
      std::uniform_int_distribution<size_t> pick(0, AIds.size() - 1);
      const size_t at = pick(FRandom);
      drawn.push_back(AIds[at]);
      AIds[at] = AIds.back();
      AIds.pop_back();
    }
    looked += wanted;
    std::vector<TPLSTrackRow> rows = ExistingTracks(drawn);
    std::move(rows.begin(), rows.end(), std::back_inserter(result));
  }
  return result;
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::ExistingTracks(const std::vector<int> &AIDs)
{
  if (AIDs.empty())
    return {};
  QString sql = kTrackColumns + QStringLiteral("WHERE detail_id IN (");
  QVariantList values;
  values.reserve(qsizetype(AIDs.size()));
  for (int id : AIDs) {
    sql += values.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    values << id;
  }
  sql += QLatin1Char(')');
  // Only the rows whose files exist are converted; each file looked for with one call on its name as the engine
  // holds it.
  std::vector<TPLSTrackRow> rows = TPLSTrackRow::Read(
      FCon, TSQLCondition(sql, values), [](const QByteArray &AFile) { return TPlaylistIOClass::FileExists(AFile); });
  std::sort(rows.begin(), rows.end(), [](const TPLSTrackRow &A, const TPLSTrackRow &B) { return A.DetailID < B.DetailID; });
  // In the order asked for. An id asked for once (every draw) hands its row on; one asked for again (a track of
  // two related artists) gets a copy.
  std::vector<int> sorted = AIDs;
  std::sort(sorted.begin(), sorted.end());
  const bool repeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  std::vector<TPLSTrackRow> result;
  result.reserve(rows.size());
  for (int id : AIDs) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const TPLSTrackRow &ARow, int AID) { return ARow.DetailID < AID; });
    if (it != rows.end() && it->DetailID == id)
      result.push_back(repeated ? *it : std::move(*it));
  }
  return result;
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::RandomAlbum(QString &AError, bool &AHasResult)
{
  // Only albums with tracks in the chosen volumes and filter qualify.
  const TSQLCondition where = TAutoEnqueueRequest::Combine(
      TSQLCondition(QStringLiteral("(tblDetail.detail_id IS NOT NULL)")),
      TAutoEnqueueRequest::Combine(TAutoEnqueueRequest::VolumeFilter(FRequest.Volumes), FRequest.RandomArg));
  const TSQLCondition albums = TPLSDataModule::TrackSelectOn(FCon, QStringLiteral("SELECT DISTINCT tblAlbums.album_id "), where);
  const std::vector<int> ids = ReadIDs(albums);
  if (ids.empty()) {
    // As the other empty cases: said, and nothing handed on.
    AError = NothingFoundText();
    AHasResult = false;
    return {};
  }
  const int album = ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(FRandom)];
  const std::vector<int> tracks =
      ReadIDs(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY tblDetail.album, "
                                           "tblDetail.current_cd, tblDetail.current_track, tblDetail.filename"),
                            {album}));
  if (tracks.empty()) {
    AError = NothingFoundText();
    return {};
  }
  // The whole album, whatever the number wanted.
  return ExistingTracks(tracks);
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::SimilarFromLastFM(QString &AError)
{
  if (!FRequest.SimilarTracks) {
    AError = FillTemplate(MiscText(420), {QStringLiteral("the online services are not part of this program")});
    return {};
  }
  ISimilarTracksLookup &lookup = *FRequest.SimilarTracks;
  std::vector<TSimilarTrackMatch> matches =
      lookup.DownloadTracks(FRequest.Artist, FRequest.Title, FRequest.MaximumTracks, FCon, FRequest.Queue);
  if (!lookup.ErrorMessage().isEmpty()) {
    AError = FillTemplate(MiscText(420), {lookup.ErrorMessage()});
    return {};
  }
  if (matches.empty()) {
    AError = FillTemplate(MiscText(419), {FRequest.Artist, FRequest.Title});
    return {};
  }
  // Random picks until enough were taken; a pick whose file is gone counts as taken.
  std::vector<TPLSTrackRow> result;
  for (int taken = 0; taken < FRequest.MaximumTracks && !matches.empty() && !Stop(); ++taken) {
    const size_t pick = std::uniform_int_distribution<size_t>(0, matches.size() - 1)(FRandom);
    std::vector<TPLSTrackRow> rows = ExistingTracks({matches[pick].ID});
    std::move(rows.begin(), rows.end(), std::back_inserter(result));
    matches.erase(matches.begin() + qsizetype(pick));
  }
  return result;
}

TSQLCondition TAutoEnqueueChooser::RelatedTracks(const QString &ASelect, int ADetailID)
{
  return TSQLCondition(
      ASelect + QStringLiteral("FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                               "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IN (SELECT "
                               "RelatedArtist_ID FROM tblArtistRelations WHERE RelationType IN (1, 2, 3, 4, 5, 6, 99) "
                               "AND Artist_ID IN (SELECT Artist_ID FROM tblArtist_x_Detail WHERE Detail_ID = ?))"),
      {ADetailID});
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::Related()
{
  std::vector<int> all = ReadIDs(RelatedTracks(QStringLiteral("SELECT tblDetail.Detail_ID "), FRequest.DetailID));
  if (int(all.size()) > FRequest.MaximumTracks)
    return DrawFrom(std::move(all), INT_MAX);
  return ExistingTracks(all);
}

std::vector<TPLSTrackRow> TAutoEnqueueChooser::Choose(QString &AError, bool &AHasResult)
{
  AError.clear();
  AHasResult = true;
  switch (FRequest.EndMode) {
  case apemAddRandomAlbum:
    return RandomAlbum(AError, AHasResult);
  case apemAddRandomTrack:
  case apemAddRandomTrackSameArtist:
  case apemAddRandomTrackSameGenre:
  case apemAddRandomTrackSameYear:
    return Draw(CandidateSQL(), INT_MAX, AError, true);
  case apemFromQuery:
    if (FRequest.QueryName.isEmpty() || !QFileInfo::exists(FRequest.QueryName)) {
      AHasResult = false;
      return {};
    }
    return Draw(CandidateSQL(), kSmartPlaylistCandidates, AError, true);
  case apemLastFM:
    return SimilarFromLastFM(AError);
  case apemSimilarTracks:
    return Related();
  default:
    AHasResult = false;
    return {};
  }
}

// ---- The thread ----------------------------------------------------------------------------------------------------

TAutoEnqueueThread::TAutoEnqueueThread(TAdoConnectParams AParams, TAutoEnqueueRequest ARequest, QObject *AParent)
    : TWorkerThread(AParent), FParams(std::move(AParams)), FRequest(std::move(ARequest))
{
  qRegisterMetaType<std::vector<tavrin::TPLSTrackRow>>();
}

TAutoEnqueueThread::~TAutoEnqueueThread()
{
  requestInterruption();
  wait();
}

void TAutoEnqueueThread::run()
{
  QString error;
  bool hasResult = false;
  std::vector<TPLSTrackRow> rows;
  try {
    TAdoConnection con(FParams);
    con.Open();
    TAutoEnqueueChooser chooser(con, FRequest, [this] { return isInterruptionRequested(); });
    rows = chooser.Choose(error, hasResult);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
    hasResult = false;
  }
  if (isInterruptionRequested())
    return;
  if (!error.isEmpty())
    Q_EMIT Failed(error);
  if (hasResult)
    Q_EMIT Chosen(rows);
}

} // namespace tavrin
