/*
 * Runs SELECTs that share one column list and turns their rows into XML track elements or
 * TNowPlayingTrack values. Rows runs the statements and turns an exception into a log entry and
 * nullopt, so the Get...Tracks methods leave the document untouched after a failed query.
 * SuggestedRows and FavouriteRows stop at raw rows, which a caller can pass to RowTrack and
 * RowPlayCount. GetBetweenString stands apart and only words a time span.
 */
#include "database/ExternalDataExtractor.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "core/xml/WSGeneralHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "platform/ado/AdoConnection.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

namespace tavrin {

namespace {

// The order is a contract: WebTrack, RowTrack and RowPlayCount read by position, from 0 for
// Detail_ID, 1 for PlayCounter and 2 for rating up to 18 for isfavourite. A column put in the
// middle shifts the later indexes, so a new one belongs at the end. Rating and PlayCounter must
// stay, because the SELECT DISTINCT statements sort by them.
const char *const kExportTrackColumns =
    "tblDetail.Detail_ID, tblDetail.PlayCounter, tblDetail.rating, tblDetail.artist, tblDetail.title, "
    "tblDetail.subtitle, tblDetail.remix, tblDetail.path, tblDetail.filename, tblDetail.album, tblDetail.bpm, "
    "tblDetail.genre, tblDetail.songlength, tblDetail.relyear, tblDetail.recyear, tblDetail.Obscure, tblDetail.mood, "
    "tblDetail.situation, tblDetail.isfavourite";

QString TrueFalse(bool AValue)
{
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

// One track in the web service's form, from a row of kExportTrackColumns.
QString WebTrack(const QVariantList &ARow, bool AForceFavourite)
{
  const auto text = [&](int AIndex) { return ARow.at(AIndex).toString(); };
  const auto x = [](const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); };
  const QString file = paths::Join(text(7), text(8));
  // Only a stored 1 counts as favourite; null converts to 0 and gives false unless the caller
  // forces the flag.
  const bool favourite = AForceFavourite || ARow.at(18).toInt() == 1;
  // Null numbers come out as 0 through toInt, so a track without a rating is written with rating
  // 0.
  return QStringLiteral("<track>\r\n<id>%1</id>\r\n<artist>%2</artist>\r\n<title>%3</title>\r\n<rating>%4</rating>\r\n"
                        "<playcount>%5</playcount>\r\n<exists>%6</exists>\r\n<length>%7</length>\r\n"
                        "<is-favourite>%8</is-favourite>\r\n<file-format>%9</file-format>\r\n<album>%10</album>\r\n"
                        "</track>")
      .arg(ARow.at(0).toInt())
      .arg(x(text(3)), x(TQWJClassHelper::GetTitleString(text(4), text(5), text(6))))
      .arg(ARow.at(2).toInt())
      .arg(ARow.at(1).toInt())
      .arg(TrueFalse(QFileInfo(file).isFile()))
      .arg(ARow.at(12).toLongLong())
      .arg(TrueFalse(favourite))
      .arg(TWSGeneralHelper::GetFileTypeFromExt(file))
      .arg(x(text(9)));
}

// The rows of a statement, or nothing when it cannot be run.
std::optional<QList<QVariantList>> Rows(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues,
                                        const char *AWhat)
{
  // Stepping through the result lies inside the try as well: an error halfway drops the rows read
  // so far, so callers get the complete list or nullopt.
  try {
    QList<QVariantList> rows;
    for (auto rs = ACon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
      rows << rs->Row();
    return rows;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The %1 could not be read: %2").arg(QLatin1String(AWhat), QString::fromUtf8(e.what())),
             elError);
    return std::nullopt;
  }
}

} // namespace

std::optional<QList<QVariantList>> TExternalDataExtractor::SuggestedRows(TAdoConnection &AConnection, int ADetailID,
                                                                         const QString &AGenre, int ACount,
                                                                         std::mt19937 &ARandom)
{
  // The left side of the genre comparison depends on the connection's engine; the genre itself is
  // passed as a bound value.
  const QString genreIs = sqllike::CaseInsensitiveOperand(schema::EngineOf(AConnection), QStringLiteral("tblDetail.genre"));
  // Each part stands as a derived table: neither engine takes a LIMIT inside a bracketed UNION member alike.
  // A track never rated holds no rating at all (null): it counts as unrated, as 0 does.
  const QString sql =
      QStringLiteral(
          "SELECT * FROM (SELECT %1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
          "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IN (SELECT tblArtistRelations.RelatedArtist_ID "
          "FROM tblArtistRelations WHERE tblArtistRelations.RelationType IN (1, 99, 2, 3, 4, 5, 6) AND "
          "tblArtistRelations.Artist_ID IN (SELECT ad.Artist_ID FROM tblArtist_x_Detail AS ad WHERE ad.Detail_ID = ?))) "
          "AS related UNION SELECT * FROM (SELECT %1 FROM tblDetail WHERE (%2 = ?) AND (tblDetail.parent_detail_id IS "
          "NULL) AND (tblDetail.artist <> '') AND (tblDetail.title <> '') AND ((tblDetail.rating >= 153) OR "
          "(tblDetail.rating = 0) OR (tblDetail.rating IS NULL)) LIMIT 50) AS samegenre")
          .arg(QLatin1String(kExportTrackColumns), genreIs);
  // The values follow the order of the question marks: the track ID for the related artists, then
  // the genre. UNION removes equal rows, so a track found by both parts appears once. The limit of
  // 50 applies to the genre part alone.
  auto rows = Rows(AConnection, sql, {ADetailID, AGenre}, "suggested tracks");
  if (!rows || rows->size() <= ACount)
    return rows;
  // ACount distinct rows, each set of them equally likely.
  QList<QVariantList> picked;
  // A negative ACount is taken as 0 and gives an empty list, not nullopt, which stays reserved for
  // a failed query.
  picked.reserve(std::max(ACount, 0));
  // The sample keeps the query's order: with 80 rows and an ACount of 10, ten rows are chosen at
  // random but not shuffled.
  std::sample(rows->begin(), rows->end(), std::back_inserter(picked), std::max(ACount, 0), ARandom);
  return picked;
}

std::optional<QList<QVariantList>> TExternalDataExtractor::FavouriteRows(TAdoConnection &AConnection, int ADetailID)
{
  // The join gives a track one row for each artist it shares with the given track, so two shared
  // artists would list it twice without DISTINCT.
  const QString sql =
      QStringLiteral("SELECT DISTINCT %1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                     "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IN (SELECT ad.Artist_ID FROM "
                     "tblArtist_x_Detail AS ad WHERE ad.Detail_ID = ?) ORDER BY tblDetail.rating DESC, "
                     "tblDetail.PlayCounter DESC LIMIT 50")
          .arg(QLatin1String(kExportTrackColumns));
  return Rows(AConnection, sql, {ADetailID}, "favourite tracks of the artists");
}

TNowPlayingTrack TExternalDataExtractor::RowTrack(const QVariantList &ARow)
{
  const auto text = [&](int AIndex) { return ARow.at(AIndex).toString(); };
  TNowPlayingTrack t;
  t.DatabaseID = ARow.at(0).toInt();
  t.Filename = paths::Join(text(7), text(8));
  t.Available = QFileInfo(t.Filename).isFile();
  // Clamped before the cast, since a stored -1 would otherwise become 4294967295 in the unsigned
  // field.
  t.Length = quint32(std::max<qlonglong>(ARow.at(12).toLongLong(), 0));
  t.Artist = text(3);
  t.Title = TQWJClassHelper::GetTitleString(text(4), text(5), text(6));
  t.Rating = quint8(ARow.at(2).toInt());
  t.BPM = ARow.at(10).toInt();
  t.Album = text(9);
  t.Genre = text(11);
  t.RelYear = ARow.at(13).toInt();
  t.RecYear = ARow.at(14).toInt();
  t.Popularity = ARow.at(15).toInt();
  t.Mood = text(16);
  t.Situation = text(17);
  return t;
}

// TNowPlayingTrack has no field for the play count, so it is read separately from the same row.
int TExternalDataExtractor::RowPlayCount(const QVariantList &ARow)
{
  return ARow.at(1).toInt();
}

void TExternalDataExtractor::GetSuggestedTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID,
                                                const QString &AGenre, int ACount)
{
  // Seeded once, on the first call; later calls continue the same sequence instead of restarting
  // it.
  static std::mt19937 random{std::random_device{}()};
  const auto rows = SuggestedRows(AConnection, ADetailID, AGenre, ACount, random);
  // An empty result adds no element here, whereas the two favourite lists write an empty tracks
  // element for it.
  if (!rows || rows->isEmpty())
    return;
  ADoc << QStringLiteral("<tracks>");
  for (const QVariantList &row : *rows)
    ADoc << WebTrack(row, false);
  ADoc << QStringLiteral("</tracks>");
}

void TExternalDataExtractor::GetFavouriteTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID,
                                                int ACount)
{
  const auto rows = FavouriteRows(AConnection, ADetailID);
  if (!rows)
    return;
  ADoc << QStringLiteral("<tracks>");
  // FavouriteRows has already stopped at 50, so an ACount of 80 still gives 50 at most; 0 or less
  // leaves the element empty.
  for (int i = 0; i < rows->size() && i < ACount; ++i)
    ADoc << WebTrack(rows->at(i), false);
  ADoc << QStringLiteral("</tracks>");
}

QString TExternalDataExtractor::GetBetweenString(const QDateTime &ADate, const QDateTime &ANow)
{
  // The sign is dropped, so a date after ANow reads like one equally far before it. An invalid
  // date gives 0 seconds and ends at the last text.
  const qint64 seconds = std::abs(ADate.secsTo(ANow));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const auto text = [&tr](int AIndex, qint64 AValue) { return FillTemplate(tr.MiscString(AIndex), {QString::number(AValue)}); };
  // Whole division makes each test true only when the unit fits at least once, and drops the rest:
  // 90000 seconds give 1 day, 7199 give 1 hour. The order from large to small matters, as any span
  // of a day also passes the later tests.
  if (seconds / 86400)
    return text(333, seconds / 86400);
  if (seconds / 3600)
    return text(334, seconds / 3600);
  if (seconds / 60)
    return text(335, seconds / 60);
  if (seconds >= 40)
    return text(336, seconds);
  return tr.MiscString(386);
}

void TExternalDataExtractor::GetFavouriteUserTracks(TAdoConnection &AConnection, QStringList &ADoc)
{
  const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM tblDetail WHERE tblDetail.isfavourite = 1 ORDER BY "
                                     "tblDetail.rating DESC, tblDetail.PlayCounter DESC LIMIT 500")
                          .arg(QLatin1String(kExportTrackColumns));
  const auto rows = Rows(AConnection, sql, {}, "favourite tracks");
  if (!rows)
    return;
  ADoc << QStringLiteral("<tracks>");
  // The WHERE clause admits only rows with isfavourite 1, so the flag can be forced to true.
  for (const QVariantList &row : *rows)
    ADoc << WebTrack(row, true);
  ADoc << QStringLiteral("</tracks>");
}

} // namespace tavrin
