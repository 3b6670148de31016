/*
 * Gathers the data around the playing track by running queries on one connection and appending XML
 * lines to one string list. The track's row id is settled first, from the request or by path and
 * file name, and the album is looked up from it before a subtrack puts its own row id in its
 * place. Suggestions come next, and then the favourites, whose success decides whether the
 * history, the artist's albums and the current album are read at all. Pictures are written to the
 * temporary folder along the way, and the joined lines become the fragment at the end.
 */
#include "services/musicinfo/nowplaying/ExternalData.h"

#include "core/helpers/QWJClassHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/nowplaying/NowPlayingLists.h"

#include <QFileInfo>

namespace tavrin {

namespace {

QString EarText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// "-1" stands for true, the same form the track lists use for their available attribute, so the
// page's template can test both alike.
QString EarFlag(bool AValue)
{
  return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

// A picture of the page, readable by the user only; its file.
QString SaveEarPicture(const QString &AFile, const QByteArray &ABytes)
{
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // it lives no longer than the page
  ReplaceFileContent(AFile, ABytes, options);
  return AFile;
}

// A missing value and a database NULL both give ADefault, whereas a bare toInt() would turn them
// into 0, which reads as a real id.
int EarIntOr(const QVariant &AValue, int ADefault)
{
  return AValue.isValid() && !AValue.isNull() ? AValue.toInt() : ADefault;
}

} // namespace

// Catches nothing itself: an exception from a query made here ends the gathering, and Build then
// goes on with an empty fragment and the message.
TExternalData GetExternalData(TAdoConnection &AConnection, const TExternalDataRequest &ARequest, std::mt19937 &ARandom)
{
  TExternalData result;
  QStringList doc;
  int id = ARequest.ID;
  if (id == -1) {
    QString path, name;
    TTavrinDataModule::SplitFilename(ARequest.Filename, path, name);
    // Without a matching row the id stays -1 and the later queries run with that value.
    id = EarIntOr(AConnection.Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"),
                                  {path, name}),
               -1);
  }
  // Must come before the subtrack step below, which overwrites id: the album is found through the
  // row of the whole file.
  const int album = TTavrinDataModule::GetAlbumIDForDetailItem(id, &AConnection, true);
  if (ARequest.IsSubtrack)
    id = EarIntOr(AConnection.Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND "
                                                 "current_track = ?"),
                                  {id, ARequest.CurrentSubtrack + 1}),
               -1);

  // From here on id is the subtrack's own row when one plays, so suggestions, favourites and
  // history belong to the subtrack and not to its file.
  AddSuggestedTracks(AConnection, doc, id, ARequest.Genre, ARequest.SuggestedCount, &result.Holder, ARandom);
  QString firstPlayed, lastPlayed;
  if (AddFavouriteTracks(AConnection, doc, id, ARequest.FavouriteCount, &result.Holder)) {
    // The earliest and the latest play, whatever order the rows are stored in.
    AConnection.ReadRows(QStringLiteral("SELECT MIN(PlayedDate), MAX(PlayedDate), COUNT(*) FROM tblHistory WHERE "
                                        "Detail_ID = ?"),
                         {id}, [&](const TAdoRow &ARow) {
                           // An aggregate without GROUP BY gives one row even for a track never
                           // played: the count is then 0 and both dates are NULL, so they are
                           // converted only when the count is above 0.
                           result.PlayCount = quint32(ARow.Int64(2));
                           if (result.PlayCount > 0) {
                             firstPlayed = TExternalDataExtractor::GetBetweenString(ARow.Value(0).toDateTime(),
                                                                                    ARequest.Now);
                             lastPlayed = TExternalDataExtractor::GetBetweenString(ARow.Value(1).toDateTime(),
                                                                                   ARequest.Now);
                           }
                           return false;
                         });
    // Reached only when the favourites could be read; otherwise both texts stay empty in the
    // play-data element.
    if (result.PlayCount == 0)
      firstPlayed = lastPlayed = QStringLiteral("N/A");

    doc << QStringLiteral("<albums-by-artist>");
    AConnection.ReadRows(
        QStringLiteral("SELECT Album_ID, AlbumName, AlbumSubtitle, AlbumPicture, TotalItems, ReleaseYear, AvgRating "
                       "FROM tblAlbums WHERE (AlbumArtist = ?) AND (Downloaded = 0) ORDER BY ReleaseYear DESC, "
                       "AvgRating DESC LIMIT 30"),
        {ARequest.Artist}, [&](const TAdoRow &ARow) {
          const int albumID = ARow.Int(0);
          QString name = ARow.Text(1);
          // The subtitle follows in brackets: "Live" with the subtitle "Disc Two" becomes "Live
          // [Disc Two]".
          if (!ARow.Text(2).isEmpty())
            name += QStringLiteral(" [%1]").arg(ARow.Text(2));
          // The album id keeps the file names apart. The "ear_" prefix matters too, since
          // DeleteOldPageFiles finds the files of earlier builds by it.
          const QString picture =
              ARow.IsNull(3) ? QString()
                             : SaveEarPicture(ARequest.TempPath + QStringLiteral("ear_album_%1.jpg").arg(albumID),
                                           ARow.Value(3).toByteArray());
          const int year = ARow.Int(5);
          doc << QStringLiteral("<album id=\"%1\" name=\"%2\" picture=\"%3\" tracks=\"%4\" year=\"%5\" rating=\"%6\"/>")
                     .arg(albumID)
                     .arg(EarText(name), EarText(picture))
                     .arg(ARow.Int(4))
                     .arg(year > 0 ? QString::number(year) : QStringLiteral("N/A"))
                     .arg(ARow.Int(6));
          return true;
        });
    doc << QStringLiteral("</albums-by-artist>");

    const QString original =
        AConnection.Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {album}).toString();
    QString escaped = original;
    // Backslashes are doubled before the quotes get theirs; the other way round, the backslash put
    // before a quote would be doubled as well. C:\it's becomes C:\\it\'s.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    doc << QStringLiteral("<current-album id=\"%1\">").arg(album);
    // The file test uses the path as stored, as the escaped one would name a different file.
    doc << QStringLiteral("<original-picture-path available=\"%1\">%2</original-picture-path>")
               .arg(EarFlag(!original.isEmpty() && QFileInfo(original).isFile()), TQWJXMLHelper::CDATA(escaped));
    AConnection.ReadRows(QStringLiteral("SELECT detail_id, title, subtitle, remix, path, filename, current_track, "
                                        "songlength, current_cd, rating FROM tblDetail WHERE album_id = ? ORDER BY "
                                        "current_cd, current_track"),
                         {album}, [&](const TAdoRow &ARow) {
                           // The available flag asks the disk about each track's file, so a long
                           // album on a slow drive takes longer here.
                           doc << QStringLiteral("<track id=\"%1\" track-number=\"%2\" title=\"%3\" available=\"%4\" "
                                                 "length=\"%5\" cd=\"%6\" rating=\"%7\"/>")
                                      .arg(ARow.Int(0))
                                      .arg(ARow.Int(6))
                                      .arg(EarText(TQWJClassHelper::GetTitleString(ARow.Text(1), ARow.Text(2), ARow.Text(3))))
                                      .arg(EarFlag(QFileInfo(paths::Join(ARow.Text(4), ARow.Text(5))).isFile()))
                                      .arg(TQWJClassHelper::FormatTime(ARow.Int64(7), false))
                                      .arg(ARow.Int(8))
                                      .arg(ARow.Int(9));
                           return true;
                         });
    doc << QStringLiteral("</current-album>");
  }

  // Stands outside the favourites' block, so the page gets its picture even when those sections
  // are left out. An empty blob counts as no picture.
  const QVariant cover = AConnection.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), {album});
  if (cover.isValid() && !cover.isNull() && !cover.toByteArray().isEmpty())
    result.NowPlayingThumb = SaveEarPicture(ARequest.TempPath + QStringLiteral("ear_playing_%1.jpg").arg(album),
                                         cover.toByteArray());

  if (ARequest.IsSubtrack)
    doc << QStringLiteral("<subtrack-data artist=\"%1\" title=\"%2\" genre=\"%3\" rating=\"%4\" duration=\"%5\"/>")
               .arg(EarText(ARequest.Artist), EarText(ARequest.SubtrackTitle), EarText(ARequest.SubtrackGenre))
               .arg(ARequest.SubtrackRating)
               .arg(TQWJClassHelper::FormatTime(ARequest.SubtrackLength, false));
  // Written in every case, with a playcount of 0 when the history was not read.
  doc << QStringLiteral("<play-data first-played=\"%1\" last-played=\"%2\" playcount=\"%3\"/>")
             .arg(EarText(firstPlayed), EarText(lastPlayed))
             .arg(result.PlayCount);
  // The lines are siblings without a common root, so the fragment has to be placed inside an
  // element of the data file.
  result.Fragment = doc.join(QLatin1String("\r\n"));
  return result;
}

} // namespace tavrin
