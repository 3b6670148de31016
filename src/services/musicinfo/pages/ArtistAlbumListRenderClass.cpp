/*
 * Writes the artist list and the album list as XML, one page of rows at a time. Both take the same
 * path: they read the page's rows, keep each line as the text before and after its picture, and
 * write the page navigation. A second query then fetches the pictures of just these rows and the
 * lines are put together. The line list and the id list grow in step, so one index means the same
 * row in both. The filter choices come last.
 */
#include "services/musicinfo/pages/ArtistAlbumListRenderClass.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <QHash>

namespace tavrin {

namespace {

QString ListText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Only 1 counts as set and is written as "-1"; any other number gives "0".
QString ListFlag(qint64 AValue)
{
  return AValue == 1 ? QStringLiteral("-1") : QStringLiteral("0");
}

// The skin's texts (group "XSL") of the filter choices.
constexpr int kAllText = 59;
constexpr int kArtistsText = 25;
constexpr int kGroupsText = 60;

QString XSLText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().GetStringByIndex(QStringLiteral("XSL"), AIndex);
}

// The stored pictures of the ids, each written as a file of its own; no entry for an id without one.
QHash<qint64, QString> ListPictures(TAdoConnection &AConnection, const QString &ASelect, const QVariantList &AIDs,
                                    const QString &ATempPath, const char *ASuffix)
{
  // The statement must return the id in its first column and the picture in its second, with %1
  // where the list of ids belongs. NULL and empty pictures are left out, so looking up such an id
  // gives an empty file name.
  QHash<qint64, QString> files;
  TMIBListRenderClass::ReadRowsForValues(AConnection, ASelect, AIDs, [&](const TAdoRow &ARow) {
    if (!ARow.IsNull(1) && !ARow.Value(1).toByteArray().isEmpty())
      files.insert(ARow.Int64(0), TMIBListRenderClass::SaveListPicture(ATempPath, ASuffix, ARow.Value(1).toByteArray()));
    return true;
  });
  return files;
}

} // namespace

// ---- the artist list ----

QString TArtistListRenderClass::GetArtistListXMLData(const QString &ATempPath, const QString &ACharSet, int AFilter,
                                                     int APageID, int APageSize, TAdoConnection *AConnection)
{
  TArtistListRenderClass page(ACharSet, AConnection);
  // The path has to be set before the list is written, because the pictures are saved below it.
  page.SetTempPath(ATempPath);
  return ListDocument(ACharSet, "artist-list", [&](QStringList &ADoc) { page.AddArtists(ADoc, AFilter, APageID, APageSize); });
}

void TArtistListRenderClass::AddArtists(QStringList &AResDoc, int AFilter, int APageID, int APageSize)
{
  // 1 keeps the rows marked as artists and 2 those marked 0; any other value adds no condition. A
  // row whose IsArtist is NULL matches neither and shows up only in the unfiltered list.
  const QString condition = AFilter == 1   ? QStringLiteral(" AND tblArtists.IsArtist = 1")
                            : AFilter == 2 ? QStringLiteral(" AND tblArtists.IsArtist = 0")
                                           : QString();
  QList<std::pair<QString, QString>> lines;  // each line before and after its picture
  QVariantList ids;
  // ReadPagedRows fills in the number of pages and the total, so the navigation can be written
  // only after it.
  int pages = 1;
  qint64 total = 0;
  // The left join keeps artists without a country. The id at the end of the order settles equal
  // names; without it, two artists of the same name could change places between queries, and one
  // could appear on two pages or on none.
  ReadPagedRows(Connection(),
                QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.Country_ID, tblCountries.CountryName, "
                               "tblArtists.ArtistName, tblArtists.Formed, tblArtists.Disbanded, tblArtists.ArtistURL, "
                               "tblArtists.IsArtist, tblArtists.HasPicture, tblArtists.HasBiography, tblArtists.AvgRating, "
                               "tblArtists.TotalItems FROM tblArtists LEFT JOIN tblCountries ON tblArtists.Country_ID = "
                               "tblCountries.Country_ID WHERE tblArtists.TotalItems > 0%1 ORDER BY tblArtists.ArtistName, "
                               "tblArtists.Artist_ID")
                    .arg(condition),
                {}, APageID, APageSize, pages, total, [&](const TAdoRow &ARow) {
                  // Must stay paired with the append below: the pictures are matched to the lines
                  // by position.
                  ids << ARow.Int64(0);
                  // The picture goes between the two halves, once the page's pictures are read.
                  lines.append({QStringLiteral("  <artist id=\"%1\" country-id=\"%2\" country=\"%3\" name=\"%4\" picture=\"")
                                    .arg(QString::number(ARow.Int64(0)), QString::number(ARow.Int64(1)),
                                         ListText(ARow.Text(2)), ListText(ARow.Text(3))),
                                QStringLiteral("\" formed=\"%1\" disbanded=\"%2\" url=\"%3\" is-artist=\"%4\" has-picture=\"%5\" "
                                               "has-bio=\"%6\" avg-rating=\"%7\" total-items=\"%8\" />")
                                    .arg(QString::number(ARow.Int64(4)), QString::number(ARow.Int64(5)),
                                         ListText(ARow.Text(6)), ListFlag(ARow.Int64(7)), ListFlag(ARow.Int64(8)),
                                         ListFlag(ARow.Int64(9)), QString::number(ARow.Int64(10)),
                                         QString::number(ARow.Int64(11)))});
                  return true;
                });
  AResDoc << PageNavigation(APageID, APageSize, pages, total, 8, AFilter);
  AResDoc << QStringLiteral("<artists thumb-mode=\"%1\">").arg(ThumbMode("state_artist_thumb_mode"));
  // Reading the pictures apart from the rows means that only those of the shown page are loaded
  // and saved, not those of the whole table.
  const QHash<qint64, QString> pictures =
      ListPictures(Connection(), QStringLiteral("SELECT Artist_ID, ArtistPicture FROM tblArtists WHERE Artist_ID IN (%1)"),
                   ids, TempPath(), "_artistlist_mib_pic.jpg");
  // An artist without a picture gets an empty picture attribute.
  for (qsizetype i = 0; i < lines.size(); ++i)
    AResDoc << lines[i].first + ListText(pictures.value(ids[i].toLongLong())) + lines[i].second;
  AResDoc << QStringLiteral("</artists>") << QStringLiteral("<options>");
  // The ids are the values that AFilter takes, so a chosen option can be passed back as the
  // filter.
  const std::pair<int, int> options[] = {{0, kAllText}, {1, kArtistsText}, {2, kGroupsText}};
  for (const auto &[id, text] : options)
    AResDoc << QStringLiteral("<option id=\"%1\" name=\"%2\"/>").arg(QString::number(id), ListText(XSLText(text)));
  AResDoc << QStringLiteral("</options>");
}

// ---- the album list ----

QString TAlbumListRenderClass::GetAlbumListXMLData(const QString &ATempPath, const QString &ACharSet,
                                                   int AReleaseTypeFilter, int APageID, int APageSize,
                                                   TAdoConnection *AConnection)
{
  TAlbumListRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  return ListDocument(ACharSet, "album-list",
                      [&](QStringList &ADoc) { page.AddAlbums(ADoc, AReleaseTypeFilter, APageID, APageSize); });
}

// Works like AddArtists, but the filter is a release type and its value is bound.
void TAlbumListRenderClass::AddAlbums(QStringList &AResDoc, int AReleaseTypeFilter, int APageID, int APageSize)
{
  QVariantList values;
  QString condition;
  // 0 stands for all release types. The placeholder and its value are added together, since the
  // statement must have as many values as placeholders.
  if (AReleaseTypeFilter != 0) {
    condition = QStringLiteral(" AND ReleaseType = ?");
    values << AReleaseTypeFilter;
  }
  QList<std::pair<QString, QString>> lines;  // each line before and after its picture
  QVariantList ids;
  int pages = 1;
  qint64 total = 0;
  // Artist and id follow the name in the order, so albums of the same name keep a fixed order from
  // page to page.
  ReadPagedRows(Connection(),
                QStringLiteral("SELECT Album_ID, AlbumName, AlbumSubtitle, AlbumArtist, AlbumLabel, TotalItems, "
                               "ReleaseType, AvgRating, ReleaseYear FROM tblAlbums WHERE Downloaded = 0%1 ORDER BY "
                               "AlbumName, AlbumArtist, Album_ID")
                    .arg(condition),
                values, APageID, APageSize, pages, total, [&](const TAdoRow &ARow) {
                  ids << ARow.Int64(0);
                  QString name = ARow.Text(1);
                  // Trimmed first, so a subtitle of blanks adds no empty brackets. "Songs" with
                  // the subtitle " Live " becomes "Songs[Live]".
                  const QString subtitle = ARow.Text(2).trimmed();
                  if (!subtitle.isEmpty())
                    name += QLatin1Char('[') + subtitle + QLatin1Char(']');
                  // Split at the picture as in the artist list. Only the low byte of the average
                  // rating is used, because DownsizeRating is given an 8-bit value.
                  lines.append({QStringLiteral("  <album id=\"%1\" name=\"%2\" artist=\"%3\" picture=\"")
                                    .arg(QString::number(ARow.Int64(0)), ListText(name), ListText(ARow.Text(3))),
                                QStringLiteral("\" publisher=\"%1\" total-items=\"%2\" releasetype=\"%3\" rating=\"%4\" "
                                               "relyear=\"%5\"/>")
                                    .arg(ListText(ARow.Text(4)), QString::number(ARow.Int64(5)),
                                         QString::number(ARow.Int64(6)),
                                         QString::number(TQWJClassHelper::DownsizeRating(uint8_t(ARow.Int64(7) & 0xFF))),
                                         QString::number(ARow.Int64(8)))});
                  return true;
                });
  AResDoc << PageNavigation(APageID, APageSize, pages, total, 9, AReleaseTypeFilter);
  AResDoc << QStringLiteral("<albums thumb-mode=\"%1\">").arg(ThumbMode("state_album_thumb_mode"));
  // Runs after the rows are read, as it needs their ids.
  const QHash<qint64, QString> pictures =
      ListPictures(Connection(), QStringLiteral("SELECT Album_ID, AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1)"),
                   ids, TempPath(), "_albumlist_mib_pic.jpg");
  for (qsizetype i = 0; i < lines.size(); ++i)
    AResDoc << lines[i].first + ListText(pictures.value(ids[i].toLongLong())) + lines[i].second;
  AResDoc << QStringLiteral("</albums>") << QStringLiteral("<releasetypes>");
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  const int count = texts.StringCount(QStringLiteral("Release Types"));
  // The index of a text is also the release type's number, so the ids match what
  // AReleaseTypeFilter compares with. Entry 0 shows the skin's text for "all" in place of its own,
  // in line with 0 meaning no filter.
  for (int i = 0; i < count; ++i)
    AResDoc << QStringLiteral("<reltype id=\"%1\" name=\"%2\"/>")
                   .arg(QString::number(i),
                        ListText(i == 0 ? XSLText(kAllText) : texts.GetStringByIndex(QStringLiteral("Release Types"), i)));
  AResDoc << QStringLiteral("</releasetypes>");
}

} // namespace tavrin
