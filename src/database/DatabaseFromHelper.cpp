/*
 * Builds the join text of a track query from the tables that the query text names. Identifiers
 * reduces the query to a set of lower-case words; GetFromArgument starts with libraries, volumes
 * and tracks and wraps that text in one more join for each further table found. The order of the
 * steps matters, because a join condition may name only tables already inside the brackets or the
 * one being added.
 */
#include "database/DatabaseFromHelper.h"

#include "database/SQLLike.h"

#include <QSet>

namespace tavrin {

namespace {

// The identifiers of a statement in lower case, split at points ("tblDetail.artist" gives "tbldetail" and
// "artist"); text in apostrophes or double quotes is skipped.
QSet<QString> Identifiers(const QString &sql)
{
  QSet<QString> words;
  QString word;
  QChar quote;
  for (const QChar c : sql) {
    // Quoted text adds no words. A doubled apostrophe inside a literal closes and reopens it at
    // once, so the skipping holds.
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
      word += c.toLower();
      continue;
    }
    // Any other character ends the word, a point or an opening quote included.
    if (!word.isEmpty())
      words.insert(word);
    word.clear();
  }
  if (!word.isEmpty())
    words.insert(word);
  return words;
}

QString Wrap(const QString &r, const char *pattern)
{
  return QString::fromLatin1(pattern).arg(r);
}

} // namespace

QString TDatabaseFromHelper::GetFromArgument(const QString &AQuery, bool AReturnFROM, bool AForceCountries,
                                             TDatabaseType AEngine)
{
  const QSet<QString> q = Identifiers(AQuery);
  const auto has = [&](const char *name) { return q.contains(QLatin1String(name)); };

  // tblSubtracks is a second name for tblDetail, joined through Parent_Detail_ID; the left join
  // keeps tracks without subtracks.
  QString r = has("tblsubtracks")
                  ? QStringLiteral("tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblDetail LEFT JOIN tblDetail as "
                                   "tblSubtracks ON tblDetail.Detail_ID = tblSubtracks.Parent_Detail_ID) ON "
                                   "tblVolumes.Volume_ID = tblDetail.Volume_ID) ON tblLibraries.Library_ID = "
                                   "tblVolumes.Library_ID ")
                  : QStringLiteral("(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                                   "tblVolumes.Library_ID) INNER JOIN tblDetail ON tblVolumes.Volume_ID = "
                                   "tblDetail.Volume_ID");
  if (has("tblhistory"))
    r = Wrap(r, "(%1) LEFT JOIN tblHistory ON tblDetail.Detail_ID = tblHistory.Detail_ID");
  if (has("tbllyrics"))
    r = Wrap(r, "(%1) LEFT JOIN tblLyrics ON tblDetail.Detail_ID = tblLyrics.Detail_ID");
  if (has("tblentries"))
    r = Wrap(r, "(%1) INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID");
  if (has("tblalbums"))
    r = Wrap(r, "tblAlbums INNER JOIN (%1) ON tblAlbums.Album_ID = tblDetail.Album_ID");
  // Countries and artist relations reach the tracks through the artists, the artists through their links;
  // each of these tables is joined once, whichever of them the query names.
  const bool countries = has("tblcountries");
  const bool relations = has("tblartistrelations");
  const bool artists = has("tblartists") || countries || relations;
  // A query that names just tblCountries still needs the artists and their links, so countries
  // sets artists, and artists sets links.
  const bool links = has("tblartist_x_detail") || artists;
  if (links)
    r = Wrap(r, "(%1) INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID");
  if (artists)
    r = Wrap(r, "tblArtists INNER JOIN (%1) ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID");
  if (countries)
    r = AForceCountries ? Wrap(r, "(%1) LEFT JOIN tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID")
                        : Wrap(r, "tblCountries INNER JOIN (%1) ON tblCountries.Country_ID = tblArtists.Country_ID");
  if (relations)
    r = has("relatedartist_id")
            ? Wrap(r, "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID")
            : Wrap(r, "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID");
  // The right joins keep tracks whose genre has no row in tblGenres. tblGenreCategories is
  // tblGenreStyles again, reached through the parent of the style. Both arguments go in with one
  // arg call, so a percent mark in either is not taken for a placeholder.
  if (has("tblgenrestyles") || has("tblgenrecategories"))
    r = QStringLiteral("(tblGenreStyles AS tblGenreCategories RIGHT JOIN (tblGenreStyles RIGHT JOIN tblGenres ON "
                       "tblGenreStyles.genre_style_id = tblGenres.genre_style_id) ON "
                       "tblGenreCategories.genre_style_id = tblGenreStyles.genre_style_parent_id) RIGHT JOIN (%1) ON "
                       "%2 = tblDetail.genre")
            .arg(r, sqllike::CaseInsensitiveOperand(AEngine, QStringLiteral("tblGenres.GenreName")));
  // A track in three categories comes back as three rows, and a track in none drops out.
  if (has("tblcategory_x_detail"))
    r = Wrap(r, "tblCategory_x_Detail INNER JOIN (%1) ON tblCategory_x_Detail.Detail_ID = tblDetail.Detail_ID");
  return AReturnFROM ? QStringLiteral("FROM ") + r : r;
}

} // namespace tavrin
