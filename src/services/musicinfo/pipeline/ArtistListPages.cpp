// The artist's further pages: discography, relations, remixes, appearances and the videos table.

#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/VideoURL.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

// Builds text pages for one artist from database rows. The public page methods hand a list writer
// to FurtherPage, which makes the render object, lets the writer collect lines in a string list
// and has WithHead join them. The remix and appearance writers first gather TListedRow entries
// while their query runs; WriteListedRows then looks up the artists of the gathered ids together
// and puts them between the tags. Row values are read by column number, so a change to a SELECT
// list must be matched in the callback behind it. The video table takes its own path: it returns
// HTML and also changes the session.
QString ListText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Null, 0 and -1 all count as an unknown year and give an empty text, so the element or attribute
// is still written, just without a value.
QString ListYear(const TAdoRow &ARow, int AColumn)
{
  if (ARow.IsNull(AColumn))
    return QString();
  const qint64 year = ARow.Int64(AColumn);
  return year == 0 || year == -1 ? QString() : QString::number(year);
}

// Null gives 0 without reaching DownsizeRating. Otherwise just the low byte of the stored number
// is passed on, so a stored 511 goes in as 255.
int ListRating(const TAdoRow &ARow, int AColumn)
{
  return ARow.IsNull(AColumn) ? 0 : TQWJClassHelper::DownsizeRating(uint8_t(ARow.Int64(AColumn) & 0xFF));
}

// Looks at the disk at the moment of the call, once per listed row, so a long list costs as many
// file checks. A missing file or a directory gives 0.
int ListAvailable(const TAdoRow &ARow, int APathColumn, int AFileColumn)
{
  return QFileInfo(paths::Join(ARow.Text(APathColumn), ARow.Text(AFileColumn))).isFile() ? 1 : 0;
}

// An opening tag with its attributes, each value escaped; written in one pass, so that no value is read as a
// placeholder.
QString OpenTag(const char *AName, std::initializer_list<std::pair<const char *, QString>> AAttributes)
{
  QString tag = QStringLiteral("  <") + QLatin1String(AName);
  for (const auto &[name, value] : AAttributes)
    tag += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + ListText(value) + QLatin1Char('"');
  // The closing bracket must stay the last character: AddAppearanceRows inserts a further
  // attribute right before it.
  return tag + QLatin1Char('>');
}

// The artist's tracks with their subtracks (rows of tblDetail whose parent is the track) and the artists of both,
// on their albums.
const QLatin1String kTracksOnAlbums(
    "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID INNER JOIN "
    "tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID LEFT JOIN tblDetail AS tblSubtracks ON "
    "tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID LEFT JOIN tblArtist_x_Detail AS tblArtist_x_Subtracks ON "
    "tblSubtracks.Detail_ID = tblArtist_x_Subtracks.Detail_ID ");

// The head and foot around the lists of a further page.
QString WithHead(const QString &AArtist, const QString &ACharSet, bool AIncludeHead, QStringList ALists)
{
  // Without the head the lists are returned bare, with no XML declaration and no Artist root, for
  // a caller that places them in a document of its own.
  if (AIncludeHead) {
    ALists.prepend(QStringLiteral("<Artist name=\"%1\">").arg(ListText(AArtist)));
    // Prepended after the Artist tag and therefore ending up in front of it, as an XML declaration
    // must come first. The character set is just named here; the text stays a QString and is not
    // encoded.
    ALists.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(ListText(ACharSet)));
    ALists << QStringLiteral("</Artist>");
  }
  return ALists.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// Rows of a track list read first, written after one IN query for the artists of all of them.
struct TListedRow
{
  QString Start;
  // The Detail_ID whose artists are written between Start and End; it may be that of a track or of
  // a subtrack.
  int ArtistsOf = 0;
  QString End;
};

// Runs after the reading query is done, so no query is started from inside a row callback. The
// rows keep the order in which they were gathered, and an id missing from the hash yields an empty
// string between its tags.
void WriteListedRows(TAdoConnection &AConnection, const QList<TListedRow> &ARows, QStringList &AList)
{
  QList<int> ids;
  for (const TListedRow &row : ARows)
    ids << row.ArtistsOf;
  const QHash<int, QString> artists = TrackArtistsFragments(AConnection, ids);
  for (const TListedRow &row : ARows)
    AList << row.Start << artists.value(row.ArtistsOf) << row.End;
}

} // namespace

// Case is ignored and the name must be set off by spaces. For the artist "Abc", "Abc Remix" and
// "The Abc Mix" match, while "Abcd Remix" does not.
bool TArtistRenderClass::RemixNamesArtist(const QString &ARemix, const QString &AArtist)
{
  const QString remix = ARemix.toLower();
  const QString name = AArtist.toLower();
  // An empty name would be found at position 0 of any text, so it is turned away before the
  // search.
  if (name.isEmpty())
    return false;
  const qsizetype at = remix.indexOf(name);
  if (at < 0)
    return false;
  const qsizetype after = at + name.size();
  // At the start of the text the name needs a space after it, so a remix text consisting of
  // nothing but the name does not match.
  if (at == 0)
    return after < remix.size() && remix.at(after) == QLatin1Char(' ');
  // Here the position is at least 1, so looking one character back is valid. The end of the text
  // is tested before the character after the name is read, which keeps that index in range.
  return remix.at(at - 1) == QLatin1Char(' ') && (after == remix.size() || remix.at(after) == QLatin1Char(' '));
}

namespace {

// A further page written by its list writers, with or without the head.
template <typename TWrite>
QString FurtherPage(const QString &AArtist, const QString &ATempPath, bool AIncludeHead, const QString &ACharSet,
                    TAdoConnection *AConnection, TWrite AWrite)
{
  // The render object lives for this one call. The writer runs before the return, which is why the
  // callers' lambdas may capture their arguments by reference.
  TArtistRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList list;
  AWrite(page, list);
  return WithHead(AArtist, ACharSet, AIncludeHead, list);
}

} // namespace

QString TArtistRenderClass::GetDiscographyXMLData(const QString &AArtist, const QString &ATempPath, bool AIncludeHead,
                                                  const QString &ACharSet, TAdoConnection *AConnection)
{
  return FurtherPage(AArtist, ATempPath, AIncludeHead, ACharSet, AConnection,
                     [&](TArtistRenderClass &APage, QStringList &AList) { APage.AddDiscographyList(AArtist, AList); });
}

QString TArtistRenderClass::GetApperancesXMLData(const QString &AArtist, const QString &ATempPath, bool AIncludeHead,
                                                 const QString &ACharSet, TAdoConnection *AConnection)
{
  return FurtherPage(AArtist, ATempPath, AIncludeHead, ACharSet, AConnection,
                     [&](TArtistRenderClass &APage, QStringList &AList) {
                       // Both lists go into the same page, first-artist appearances before those
                       // as a further artist. Without the head they are two neighbouring elements
                       // with no common root.
                       APage.AddApperances(AArtist, AList);
                       APage.AddSecondaryList(AArtist, AList);
                     });
}

QString TArtistRenderClass::GetRelationsXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                                TAdoConnection *AConnection)
{
  return FurtherPage(AArtist, ATempPath, true, ACharSet, AConnection,
                     [&](TArtistRenderClass &APage, QStringList &AList) { APage.AddRelationList(AArtist, AList); });
}

QString TArtistRenderClass::GetRemixesXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                              TAdoConnection *AConnection)
{
  return FurtherPage(AArtist, ATempPath, true, ACharSet, AConnection,
                     [&](TArtistRenderClass &APage, QStringList &AList) { APage.AddRemixList(AArtist, AList); });
}

void TArtistRenderClass::AddDiscographyList(const QString &AArtist, QStringList &AList)
{
  AList << QStringLiteral("<Discography>");
  // Whether any track carries the album's label, asked once per album rather than joining every track of the
  // label to each album.
  Connection().ReadRows(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.albumName, tblAlbums.ReleaseYear, tblAlbums.ReleaseType, "
                     "tblAlbums.AlbumLabel, tblAlbums.TotalItems, tblAlbums.AvgRating, EXISTS (SELECT 1 FROM tblDetail "
                     "WHERE tblDetail.publisher = tblAlbums.AlbumLabel) FROM tblAlbums WHERE tblAlbums.AlbumArtist=? "
                     "ORDER BY tblAlbums.ReleaseYear DESC, tblAlbums.albumName, tblAlbums.Album_ID"),
      {AArtist}, [&](const TAdoRow &ARow) {
        // All eight values go into one arg call, which replaces the placeholders in a single pass,
        // so an album named "%5" stays as it is. The release type is cut to its low byte.
        // AvailableLabel is -1 for yes and 0 for no; the label is also tested for being empty,
        // since EXISTS would otherwise be true for an empty label as soon as some track has an
        // empty publisher.
        AList << QStringLiteral("<DiscographyItem type=\"%1\">\r\n  <Name dblink=\"%2\">%3</Name>\r\n  <Year>%4</Year>\r\n"
                                "  <Label>%5</Label>\r\n  <AvailableLabel>%6</AvailableLabel>\r\n"
                                "  <TotalItems>%7</TotalItems>\r\n  <Rating>%8</Rating>\r\n</DiscographyItem>")
                     .arg(QString::number(ARow.IsNull(3) ? 0 : ARow.Int64(3) & 0xFF), QString::number(ARow.Int64(0)),
                          ListText(ARow.Text(1)), ListYear(ARow, 2), ListText(ARow.Text(4)),
                          !ARow.IsNull(4) && !ARow.Text(4).isEmpty() && ARow.Int64(7) != 0 ? QStringLiteral("-1")
                                                                                           : QStringLiteral("0"),
                          QString::number(ARow.IsNull(5) ? 0 : ARow.Int64(5)), QString::number(ListRating(ARow, 6)));
        return true;
      });
  AList << QStringLiteral("</Discography>");
}

void TArtistRenderClass::AddRemixList(const QString &AArtist, QStringList &AList)
{
  // The callback below relies on this column order: 5, 6 and 12 are the track's title, artist and
  // remix text, 15, 14 and 16 the same for the subtrack, 8 and 13 their Detail_IDs.
  // AddAppearanceRows orders its columns differently, so the numbers can't be carried over.
  const QString select = QStringLiteral(
      "SELECT tblAlbums.AlbumName, tblAlbums.Album_ID, tblDetail.relyear, tblAlbums.AlbumLabel, tblDetail.rating, "
      "tblDetail.title, tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID, tblArtist_x_Detail.Detail_ID, "
      "tblDetail.path, tblDetail.filename, tblDetail.current_track, tblDetail.remix, tblSubtracks.Detail_ID, "
      "tblArtist_x_Subtracks.artist, tblSubtracks.title, tblSubtracks.remix ") + kTracksOnAlbums;
  const QString order = QStringLiteral(" ORDER BY tblDetail.relyear DESC, tblAlbums.AlbumName, tblDetail.Detail_ID, "
                                       "tblSubtracks.Detail_ID");
  // The joins return a track once per combination of its artists, subtracks and their artists.
  // This set keeps the first accepted row of an id, and it spans both reads of the own remixes, so
  // an id found by its credit is not added again by the name search.
  QSet<int> written;
  QList<TListedRow> rows;
  // APattern: the rows stand only when their remix text names the artist as a word.
  const auto read = [&](const QString &ACondition, const QVariantList &AValues, bool APattern) {
    Connection().ReadRows(select + QStringLiteral("WHERE ") + ACondition + order, AValues, [&](const TAdoRow &ARow) {
      // When the joined subtrack is credited to the artist, the row speaks for the subtrack and
      // takes its title, artist and remix text; otherwise the whole track's values are used.
      const bool subtrack = !ARow.IsNull(14) && ARow.Text(14).compare(AArtist, Qt::CaseInsensitive) == 0;
      const QString artist = ARow.Text(subtrack ? 14 : 6);
      const QString title = ARow.Text(subtrack ? 15 : 5);
      const QString remix = ARow.Text(subtrack ? 16 : 12);
      // For track 40 with the artist's subtrack 41, a credit read lists dbid 41, and a pattern
      // read lists dbid 40; subtrackid is 41 in both. The id chosen here is also the one checked
      // for repeats and used for the artists.
      const int trackID = int(ARow.Int64(subtrack && !APattern ? 13 : 8));
      const int subtrackID = subtrack ? int(ARow.Int64(13)) : 0;
      // The name test comes before the insert, so a row whose text fails it does not block a later
      // row with the same id, such as one with another subtrack, that passes.
      if ((APattern && !RemixNamesArtist(remix, AArtist)) || written.contains(trackID))
        return true;
      written.insert(trackID);
      rows.append({OpenTag("Remix", {{"album", ARow.Text(0)},
                                     {"dblink", QString::number(ARow.Int64(1))},
                                     {"year", ListYear(ARow, 2)},
                                     {"label", ARow.Text(3)},
                                     {"rating", QString::number(ListRating(ARow, 4))},
                                     {"title", title},
                                     {"artist", artist},
                                     {"artist-id", QString::number(ARow.Int64(7))},
                                     {"dbid", QString::number(trackID)},
                                     {"available", QString::number(ListAvailable(ARow, 9, 10))},
                                     {"remix", remix},
                                     {"subtrackid", QString::number(subtrackID)}}),
                   trackID, QStringLiteral("  </Remix>")});
      return true;
    });
  };
  AList << QStringLiteral("<OwnRemixes>") << QStringLiteral("<Remixes>");
  // One condition for the track and one for its subtrack, hence the name bound twice.
  read(QStringLiteral("(tblArtist_x_Detail.ArtistFunction = 'remixed by' AND tblArtist_x_Detail.artist = ?) OR "
                      "(tblArtist_x_Subtracks.ArtistFunction = 'remixed by' AND tblArtist_x_Subtracks.artist = ?)"),
       {AArtist, AArtist}, false);
  // Names of one or two characters are matched by the exact credit alone; a pattern that short
  // would fetch a great many rows just for RemixNamesArtist to drop them.
  if (AArtist.size() > 2) {
    // The name taken literally between the wildcards, on every engine.
    const TDatabaseType engine = schema::EngineOf(Connection());
    const QString pattern = QLatin1Char('%') + sqllike::EscapeAll(engine, AArtist) + QLatin1Char('%');
    // LIKE merely narrows the rows, as it also finds the name inside longer words;
    // RemixNamesArtist then decides. The brackets around the OR are needed, since AND binds
    // tighter and OrderNumber would otherwise restrict the subtrack half alone.
    read(QStringLiteral("(%1 OR %2) AND tblArtist_x_Detail.OrderNumber = 1")
             .arg(sqllike::LikeSql(engine, QStringLiteral("tblDetail.remix")),
                  sqllike::LikeSql(engine, QStringLiteral("tblSubtracks.remix"))),
         {pattern, pattern}, true);
  }
  // Written after both reads, so the credited remixes come first and the name matches follow; each
  // group is sorted by year on its own, not the list as a whole.
  WriteListedRows(Connection(), rows, AList);
  AList << QStringLiteral("</Remixes>") << QStringLiteral("</OwnRemixes>");
  // Both must be emptied: leftover rows would be written a second time under OtherRemixes, and
  // leftover ids would keep out a track that belongs in both lists.
  written.clear();
  rows.clear();
  AList << QStringLiteral("<OtherRemixes>") << QStringLiteral("<Remixes>");
  // In SQL a comparison with NULL is not true, so the test against the empty string leaves out
  // tracks with a NULL remix text as well.
  read(QStringLiteral("(tblArtist_x_Detail.OrderNumber = 1 AND tblArtist_x_Detail.artist = ? AND tblDetail.remix <> '') "
                      "OR (tblArtist_x_Subtracks.OrderNumber = 1 AND tblArtist_x_Subtracks.artist = ? AND "
                      "tblSubtracks.remix <> '')"),
       {AArtist, AArtist}, false);
  WriteListedRows(Connection(), rows, AList);
  AList << QStringLiteral("</Remixes>") << QStringLiteral("</OtherRemixes>");
}

namespace {

// The artist's tracks on other artists' albums as their first artist (with the remix texts), or as a further
// artist on any album; a subtrack of the artist's stands for itself, by its number within its track.
void AddAppearanceRows(TAdoConnection &AConnection, const QString &AArtist, bool ASecondary, QStringList &AList)
{
  const char *element = ASecondary ? "Secondary" : "Apperance";
  const QString where =
      ASecondary ? QStringLiteral("WHERE (tblArtist_x_Subtracks.artist=? AND tblArtist_x_Subtracks.OrderNumber>1) OR "
                                  "(tblArtist_x_Detail.artist=? AND tblArtist_x_Detail.OrderNumber>1) ")
                 : QStringLiteral("WHERE ((tblArtist_x_Subtracks.artist=? AND tblArtist_x_Subtracks.OrderNumber=1 AND "
                                  "tblArtist_x_Detail.OrderNumber=1) OR (tblArtist_x_Detail.artist=? AND "
                                  "tblArtist_x_Detail.OrderNumber=1)) AND tblAlbums.AlbumArtist<>? ");
  // The order follows the question marks in the WHERE text: subtrack artist, track artist and, for
  // appearances, the album artist to exclude. The secondary condition has two marks, so the third
  // value must not be added there.
  QVariantList values{AArtist, AArtist};
  if (!ASecondary)
    values << AArtist;
  QList<TListedRow> rows;
  // Repeats are dropped by DISTINCT over all selected columns, not by a set of ids as in
  // AddRemixList.
  AConnection.ReadRows(
      QStringLiteral("SELECT DISTINCT tblAlbums.AlbumName, tblAlbums.Album_ID, tblDetail.RelYear, tblAlbums.AlbumLabel, "
                     "tblDetail.Rating, tblDetail.title, tblArtist_x_Detail.artist, tblArtist_x_Detail.artist_id, "
                     "tblDetail.detail_id, tblDetail.path, tblDetail.filename, tblArtist_x_Subtracks.artist, "
                     "tblSubtracks.Title, tblSubtracks.current_track, tblSubtracks.Detail_ID, tblDetail.remix, "
                     "tblSubtracks.remix ") +
          kTracksOnAlbums + where +
          QStringLiteral("ORDER BY tblDetail.RelYear DESC, tblAlbums.AlbumName, tblDetail.detail_id, tblSubtracks.Detail_ID"),
      values, [&](const TAdoRow &ARow) {
        const bool subtrack = !ARow.IsNull(11) && ARow.Text(11).compare(AArtist, Qt::CaseInsensitive) == 0;
        // Unlike in AddRemixList, dbid stays the whole track's id even for a subtrack, and
        // subtrackid is the subtrack's current_track number instead of its Detail_ID. A whole
        // track has subtrackid 0.
        QString tag = OpenTag(element, {{"album", ARow.Text(0)},
                                        {"dblink", QString::number(ARow.Int64(1))},
                                        {"year", ListYear(ARow, 2)},
                                        {"label", ARow.Text(3)},
                                        {"rating", QString::number(ListRating(ARow, 4))},
                                        {"title", ARow.Text(subtrack ? 12 : 5)},
                                        {"dbid", QString::number(ARow.Int64(8))},
                                        {"available", QString::number(ListAvailable(ARow, 9, 10))},
                                        {"subtrackid", QString::number(subtrack ? ARow.Int64(13) : 0)}});
        // Inserting at size minus one puts the attribute between the last quote and the closing
        // bracket. Secondary entries carry no remix attribute.
        if (!ASecondary)
          tag.insert(tag.size() - 1, QStringLiteral(" remix=\"%1\"").arg(ListText(ARow.Text(subtrack ? 16 : 15))));
        // The artists shown are those of the subtrack when the row stands for one, although dbid
        // names the whole track.
        rows.append({tag, int(ARow.Int64(subtrack ? 14 : 8)), QStringLiteral("  </%1>").arg(QLatin1String(element))});
        return true;
      });
  AList << (ASecondary ? QStringLiteral("<Secondaries>") : QStringLiteral("<Apperances>"));
  WriteListedRows(AConnection, rows, AList);
  AList << (ASecondary ? QStringLiteral("</Secondaries>") : QStringLiteral("</Apperances>"));
}

} // namespace

void TArtistRenderClass::AddApperances(const QString &AArtist, QStringList &AList)
{
  AddAppearanceRows(Connection(), AArtist, false, AList);
}

void TArtistRenderClass::AddSecondaryList(const QString &AArtist, QStringList &AList)
{
  AddAppearanceRows(Connection(), AArtist, true, AList);
}

QString TArtistRenderClass::GetVideosHTMLData(const QString &AArtist, TAdoConnection *AConnection)
{
  TArtistRenderClass page(QString(), AConnection);
  const int artistID = TTavrinDataModule::GetArtistIDByArtist(page.Connection(), AArtist);
  // An unknown artist gives an empty string and leaves the session flag alone, whereas a known
  // artist without videos gets an empty table and the flag is set.
  if (artistID < 0)
    return QString();
  struct TVideo
  {
    QString Title, URL;
  };
  QList<TVideo> videos;
  const QString host = VideoSiteHost();
  page.Connection().ReadRows(QStringLiteral("SELECT video_id, title, url FROM tblVideos WHERE artist_id = ? ORDER BY "
                                            "video_id"),
                             {artistID}, [&](const TAdoRow &ARow) {
                               // Only watch pages of the accepted site; the page links to them, it embeds nothing.
                               if (!ExtractVideoURLOnHost(ARow.Text(2), host).isEmpty())
                                 videos.append({ARow.Text(1), ARow.Text(2)});
                               return true;
                             });
  // A video without a title shows its address as the link text. Both values are filled in by one
  // arg call, so percent sequences in an address, such as %20, are not taken for placeholders.
  const auto cell = [](const TVideo &AVideo) {
    return QStringLiteral("<td><a class=\"video\" href=\"%1\">%2</a></td>")
        .arg(ListText(AVideo.URL), ListText(AVideo.Title.isEmpty() ? AVideo.URL : AVideo.Title));
  };
  QString html = QStringLiteral("<table border=\"0\" width=\"100%\">");
  // Two videos share a table row, followed by a row with their titles. Three videos give a full
  // pair at i = 0 and a single one at i = 2, whose second cell is filled with a blank.
  for (qsizetype i = 0; i < videos.size(); i += 2) {
    // Guards the access to i + 1, which lies past the end for the last video of an odd count.
    const bool pair = i + 1 < videos.size();
    html += QStringLiteral("<tr>") + cell(videos[i]) + (pair ? cell(videos[i + 1]) : QStringLiteral("<td>&nbsp;</td>")) +
            QStringLiteral("</tr>");
    html += (pair ? QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(ListText(videos[i].Title), ListText(videos[i + 1].Title))
                  : QStringLiteral("<tr><td align=\"center\">%1</td><td>&nbsp;</td></tr>").arg(ListText(videos[i].Title)));
  }
  html += QStringLiteral("</table>");
  // A side effect to remember when calling this for the HTML alone: the session is marked as being
  // on the videos tab.
  Glo()->Session()->SetOnVideosTab(true);
  return html;
}

} // namespace tavrin
