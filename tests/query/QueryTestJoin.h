/*
 * Supplies the FROM part of a test query, so a condition on any of the joined tables can be run as
 * it is. The second function extends the first with the subtracks of each track.
 */
#pragma once

#include "database/DatabaseConnection.h"
#include "database/SQLLike.h"

#include <QString>

namespace tavrin::test {

// Every table a query condition may name, joined once (subtracks are track rows under their parent).
inline QString AllTablesFrom(TDatabaseType engine)
{
  // The left joins keep tracks that have no album, artist, lyrics or history. Tables with several
  // rows per track multiply the result: two artists and three categories give six rows for one
  // track, so a caller that counts tracks needs distinct ids. Genres are matched by name, and the
  // engine decides how the operand is written to ignore case. The leading space lets the text
  // follow a select list directly.
  return QStringLiteral(
             " FROM tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID"
             " INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"
             " LEFT JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID"
             " LEFT JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID"
             " LEFT JOIN tblArtists ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID"
             " LEFT JOIN tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID"
             " LEFT JOIN tblArtistRelations ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID"
             " LEFT JOIN tblLyrics ON tblLyrics.Detail_ID = tblDetail.Detail_ID"
             " LEFT JOIN tblCategory_x_Detail ON tblCategory_x_Detail.Detail_ID = tblDetail.Detail_ID"
             " LEFT JOIN tblGenres ON %1 = tblDetail.genre"
             " LEFT JOIN tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id"
             " LEFT JOIN tblGenreStyles AS tblGenreCategories"
             " ON tblGenreCategories.genre_style_id = tblGenreStyles.genre_style_parent_id"
             " LEFT JOIN tblHistory ON tblHistory.Detail_ID = tblDetail.Detail_ID")
      .arg(sqllike::CaseInsensitiveOperand(engine, QStringLiteral("tblGenres.GenreName")));
}

// The same with the subtrack rows under the alias tblSubtracks.
inline QString AllTablesWithSubtracksFrom(TDatabaseType engine)
{
  // An inner join, so only tracks with at least one subtrack remain, with their rows repeated for
  // each subtrack.
  return AllTablesFrom(engine) + QStringLiteral(" INNER JOIN tblDetail AS tblSubtracks ON "
                                                "tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID");
}

} // namespace tavrin::test
