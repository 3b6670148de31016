/*
 * Builds a test database with fixed rows and tells which ids a search condition selects, so that a
 * test can compare the condition with an exact set. There is one database for each pair of engine
 * and browsing flag, made at the first request and then handed out by reference. Its constructor
 * connects, creates the schema, inserts the base rows and, if asked, the browsing rows. Conditions
 * then go through Tracks or Subtracks, which both end in Ids. Tests of one process share the rows,
 * so a change made through Connection shows in later tests. A GoogleTest environment empties the
 * map when the run ends, and references to a library are invalid from then on.
 */
#pragma once

// A small library with awkward values, built once per engine and shared by the query tests: quotes,
// backslashes, LIKE wildcards and the escape character in names, Cyrillic and CJK case variants, emoji,
// NULL beside '' and 0 and -1, sizes around 4 GiB, dates on several weekdays and at midnight, ratings off
// the steps, subtracks, history, lyrics, categories, genre styles, countries and artist relations.
// WithBrowsing adds the rows the explorer's tests need (tracks 100 on): folders with quotes, backslashes,
// wildcards, brackets, case variants and names that prefix each other, a volume root; names outside the BMP;
// various-artists albums; file time stamps at year, month and day edges (also from 2044 on, past 2^31);
// history and added dates at midnight; favourites; a category loop; genres with and without category.

#include "core/helpers/SQLCondition.h"
#include "common/TestTranslation.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "platform_ado/AdoTestEngines.h"
#include "query/QueryTestJoin.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <set>

namespace tavrin::test {

// SQLite runs under the dtAccess dialect, and the other engine under dtMySQL. The schema and the
// joins are chosen by this value.
inline TDatabaseType DatabaseTypeOf(TTestEngine engine)
{
  return engine == TTestEngine::Sqlite ? dtAccess : dtMySQL;
}

class TQueryTestLibrary
{
public:
  // The library of the engine, made on first use.
  static TQueryTestLibrary &Of(TTestEngine engine)
  {
    // The map lookup makes an empty slot for a new key, and the slot is filled only once the
    // constructor has succeeded. A constructor that throws leaves it empty, so the next call tries
    // again. References into a std::map stay valid when other keys are added.
    auto &slot = Libraries()[{engine, false}];
    if (!slot)
      slot.reset(new TQueryTestLibrary(engine, false));
    return *slot;
  }
  // The same library with the browsing rows, in a database of its own.
  static TQueryTestLibrary &WithBrowsing(TTestEngine engine)
  {
    // The flag is part of the key, so the browsing rows never appear in the library that Of
    // returns. Expected sets written for tracks 1 to 5 therefore hold whether or not the browsing
    // library was made earlier in the run.
    auto &slot = Libraries()[{engine, true}];
    if (!slot)
      slot.reset(new TQueryTestLibrary(engine, true));
    return *slot;
  }

  // Dropped when the tests end, while the connection layer is still there.
  // By engine and whether the browsing rows are in.
  static std::map<std::pair<TTestEngine, bool>, std::unique_ptr<TQueryTestLibrary>> &Libraries()
  {
    static std::map<std::pair<TTestEngine, bool>, std::unique_ptr<TQueryTestLibrary>> libraries;
    // A function-local static runs its initialiser once, so the environment is added once however
    // often the map is asked for. GoogleTest takes ownership of the object, which is why nothing
    // deletes it here.
    static const bool registered = [] {
      struct TDrop : ::testing::Environment
      {
        // Clearing here destroys the connections before static destruction starts. Left to the
        // destructor of the static map, they would close at an uncertain point after main.
        void TearDown() override { Libraries().clear(); }
      };
      ::testing::AddGlobalTestEnvironment(new TDrop);
      return true;
    }();
    (void)registered;
    return libraries;
  }

  TAdoConnection &Connection() { return *FCon; }
  // Where the library is, for a connection of another thread.
  const TAdoConnectParams &Params() const { return FDb.Params(); }
  TDatabaseType Type() const { return FType; }

  // The tracks (not subtracks) that meet the condition.
  std::set<int> Tracks(const TSQLCondition &condition)
  {
    // The join gives a track one row per matching artist, category or history entry, hence
    // DISTINCT. The parentheses keep an OR inside the condition from escaping the parent test:
    // without them "a OR b" would let subtracks through on b. Only the last literal goes through
    // arg, so percent signs in the joined FROM text are left alone.
    return Ids(QStringLiteral("SELECT DISTINCT tblDetail.Detail_ID") + AllTablesFrom(FType) +
                   QStringLiteral(" WHERE tblDetail.Parent_Detail_ID IS NULL AND (%1)").arg(condition.SQL),
               condition.Values);
  }
  // The subtracks that meet a condition over tblSubtracks.
  std::set<int> Subtracks(const TSQLCondition &condition)
  {
    // Here the ids come from tblSubtracks, so a condition on that table matching "Part One" gives
    // 6, the subtrack, and not 1, its parent.
    return Ids(QStringLiteral("SELECT DISTINCT tblSubtracks.Detail_ID") + AllTablesWithSubtracksFrom(FType) +
                   QStringLiteral(" WHERE (%1)").arg(condition.SQL),
               condition.Values);
  }
  std::set<int> Ids(const QString &sql, const QVariantList &values = {})
  {
    // Only the first column is read, whatever the statement selects. No rows give an empty set,
    // and the set sorts and drops repeats, so results compare equal whatever order the engine
    // returns them in.
    std::set<int> ids;
    auto rs = FCon->Query(sql, values);
    for (; !rs->Eof(); rs->MoveNext())
      ids.insert(rs->Field(0).toInt());
    return ids;
  }

private:
  // FDb has to exist before FCon can use its parameters, and the tables before Fill can insert.
  // The browsing rows come last and use ids that Fill leaves free, such as genre 3 and tracks from
  // 100 on.
  TQueryTestLibrary(TTestEngine engine, bool browsing) : FDb(engine), FType(DatabaseTypeOf(engine))
  {
    FCon = std::make_unique<TAdoConnection>(FDb.Params());
    schema::CreateSchema(*FCon, FType, schema::kCurrentMinor);
    Fill();
    if (browsing)
      FillBrowsing();
  }

  // Writes one row. The table and column names go into the statement text, while the values are
  // bound, so quotes and backslashes in the test data need no escaping. Values must match the
  // columns in number and order.
  void Insert(const QString &table, const QStringList &columns, const QVariantList &values)
  {
    QStringList marks;
    // The placeholders are counted from the columns, not from the values: three columns give
    // VALUES (?,?,?).
    for (int i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    FCon->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')),
                  values);
  }

  static QVariant Dt(const char *text)
  {
    // The text must have exactly this form, with date, space and seconds. Anything else gives an
    // invalid QDateTime and no error here.
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }

  // Rows are inserted with the referenced ones first: library before volume, country before
  // artist, style before genre, and track before its links, history and lyrics. Keep that order
  // when adding rows, as the artist links below read back the tracks already stored.
  void Fill()
  {
    // An invalid QVariant, bound wherever a column is to stay NULL. It is distinct from the 0, -1
    // and empty strings used in neighbouring rows.
    const QVariant null;
    Insert(QStringLiteral("tblLibraries"), {"Library_ID", "LibraryName"}, {1, QStringLiteral("Main")});
    Insert(QStringLiteral("tblVolumes"), {"Volume_ID", "Library_ID", "VolumeName"}, {1, 1, QStringLiteral("Disc A")});
    Insert(QStringLiteral("tblCountries"), {"Country_ID", "CountryName"}, {1, QStringLiteral("Éire")});
    Insert(QStringLiteral("tblCountries"), {"Country_ID", "CountryName"}, {2, QStringLiteral("Россия")});
    const QStringList artist = {"Artist_ID", "ArtistName", "Country_ID", "BornName", "IsArtist", "Formed",
                                "TotalItems", "AvgRating", "isfavourite"};
    Insert(QStringLiteral("tblArtists"), artist, {1, QStringLiteral("O'Brien"), 1, QStringLiteral("Seán"), 1, 1970, 3, 127, 1});
    Insert(QStringLiteral("tblArtists"), artist, {2, QStringLiteral("Пётр"), 2, null, 0, null, 1, null, 0});
    Insert(QStringLiteral("tblArtists"), artist, {3, QStringLiteral("東京"), null, null, 1, 2001, 1, 255, null});
    // Artists 4 and 5 differ in the first letter's accent as well as in case. A comparison that
    // ignores case but respects accents must keep them apart, while one that folds accents would
    // take them for the same name.
    Insert(QStringLiteral("tblArtists"), artist, {4, QStringLiteral("ÄRZTE"), null, null, 1, null, 1, null, null});
    Insert(QStringLiteral("tblArtists"), artist, {5, QStringLiteral("Arzte"), null, null, 1, null, 1, null, null});
    // Both relations point at artist 1, from 2 with type 1 and from 3 with type 99, so a search
    // that filters on the type can be told from one that takes any relation.
    Insert(QStringLiteral("tblArtistRelations"), {"ArtistRelation_ID", "Artist_ID", "RelatedArtist_ID", "RelationType"},
           {1, 2, 1, 1});
    Insert(QStringLiteral("tblArtistRelations"), {"ArtistRelation_ID", "Artist_ID", "RelatedArtist_ID", "RelationType"},
           {2, 3, 1, 99});
    const QStringList album = {"Album_ID", "AlbumName", "AlbumArtist", "AvgRating", "LendOutTo", "isfavourite",
                               "ArtistSortOrder"};
    Insert(QStringLiteral("tblAlbums"), album,
           {1, QStringLiteral("Back\\Slash"), QStringLiteral("Various"), 127, QStringLiteral("Ann"), 1, QStringLiteral("Various, The")});
    Insert(QStringLiteral("tblAlbums"), album, {2, QStringLiteral("[bracket]"), null, null, null, 0, null});
    // Genre "Rock" has the style "Hard Rock" in the category "Guitar Music"; "Jazz" has none.
    Insert(QStringLiteral("tblGenreStyles"), {"genre_style_id", "genre_style_name", "genre_style_parent_id"},
           {1, QStringLiteral("Guitar Music"), null});
    Insert(QStringLiteral("tblGenreStyles"), {"genre_style_id", "genre_style_name", "genre_style_parent_id"},
           {2, QStringLiteral("Hard Rock"), 1});
    Insert(QStringLiteral("tblGenres"), {"Genre_ID", "GenreName", "genre_style_id"}, {1, QStringLiteral("Rock"), 2});
    Insert(QStringLiteral("tblGenres"), {"Genre_ID", "GenreName", "genre_style_id"}, {2, QStringLiteral("Jazz"), null});

    // The order of these names fixes the order of the values in the five inserts below. A column
    // added here needs a value at the same place in each of them.
    const QStringList track = {
        "Detail_ID", "Volume_ID", "Album_ID", "Parent_Detail_ID", "artist", "title", "album", "genre",
        "path", "filename", "rating", "PlayCounter", "bpm", "current_track", "recyear", "relyear", "filesize",
        "songlength", "AddedDate", "LastPlayed", "ItemType", "releasetype", "Quality", "Obscure", "vbr_cbr",
        "haslyrics", "PUID", "mixmaster", "comment", "bitrate", "track_gain", "custom1", "publisher"};
    // The size 5000000000 is above 2^32 = 4294967296, so it needs qint64 and shows any cut to 32
    // bits. The added date is a Sunday at midnight, and the last played time falls on the Monday
    // after it.
    Insert(QStringLiteral("tblDetail"), track,
           {1, 1, 1, null, QStringLiteral("O'Brien"), QStringLiteral("It's 100% pure"), QStringLiteral("Back\\Slash"),
            QStringLiteral("Rock"), QStringLiteral("/m/Rock"), QStringLiteral("a.mp3"), 127, 0, null, 1, 1999, 2001,
            qint64(5000000000), 200, Dt("2026-01-04 00:00:00"), Dt("2026-01-05 13:30:00"), 0, 3, 2, 51, 1, 1,
            QStringLiteral("abc-123"), 1, QStringLiteral("under_score"), 320, 0, QStringLiteral("x"), QStringLiteral("Label!")});
    // The size is exactly 2^32, whose low 32 bits are 0. Cut to 32 bits, it would equal the size
    // of track 3. Genre and folder differ from those of track 1 only in case.
    Insert(QStringLiteral("tblDetail"), track,
           {2, 1, 2, null, QStringLiteral("пётр"), QStringLiteral("a_b"), QStringLiteral("[bracket]"),
            QStringLiteral("rock"), QStringLiteral("/m/rock"), QStringLiteral("B.MP3"), null, null, 0, -1, -1, 0,
            qint64(4294967296), 100, Dt("2026-01-05 23:59:59"), null, 1, null, null, null, 0, 0, QString(), 0, null,
            null, null, null, null});
    // This track has an album text but no Album_ID, so it is found through the text in its own row
    // and has no partner in tblAlbums.
    Insert(QStringLiteral("tblDetail"), track,
           {3, 1, null, null, QStringLiteral("東京"), QStringLiteral("Emoji 🎵 song"), QStringLiteral("!bang!"),
            QStringLiteral("Jazz"), QStringLiteral("/m/Jazz"), QStringLiteral("c.flac"), 255, 5, 120, 0, 0, 2010,
            qint64(0), 400, Dt("2026-01-09 12:00:00"), Dt("2026-01-10 00:00:00"), 11, 0, 5, 153, null, null, null,
            0, QString(), 0, -3, null, null});
    Insert(QStringLiteral("tblDetail"), track,
           {4, 1, null, null, QStringLiteral("ÄRZTE"), QString(), null, null, QStringLiteral("/m/misc"),
            QStringLiteral("d.wav"), 100, 2, null, 3, 2005, null, qint64(1024), 180, null, null, 12, 14, 0, 0, 0,
            null, null, 0, QStringLiteral("50% off"), 128, null, null, null});
    Insert(QStringLiteral("tblDetail"), track,
           {5, 1, null, null, QStringLiteral("Arzte"), QStringLiteral("Ünïcödé"), null, null, QStringLiteral("/m/misc"),
            QStringLiteral("e.ogg"), 25, 1, 90, 2, 2000, 2000, qint64(2048), 360, Dt("2026-01-10 08:00:00"), null, 6,
            1, 1, 255, 1, 0, null, 0, QStringLiteral("a\\b"), 192, null, null, null});
    // Artist id and track id are equal for these five. The link copies the artist text of the
    // track, not the name in tblArtists: for id 2 it holds "пётр", while the artist row has
    // "Пётр".
    for (int id = 1; id <= 5; ++id)
      Insert(QStringLiteral("tblArtist_x_Detail"), {"Artist_ID", "Detail_ID", "artist", "OrderNumber"},
             {id, id, FCon->Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE Detail_ID = ?"), {id}), 1});
    // Subtracks of track 1.
    Insert(QStringLiteral("tblDetail"), {"Detail_ID", "Volume_ID", "Parent_Detail_ID", "artist", "title", "album", "rating", "bpm"},
           {6, 1, 1, QStringLiteral("Sub Artist"), QStringLiteral("Part One"), QStringLiteral("Back\\Slash"), 51, 100});
    // The artist repeats that of the parent track in lower case, and rating and bpm are NULL,
    // whereas the first subtrack has both. The loop above stops at 5, so neither subtrack has an
    // artist link.
    Insert(QStringLiteral("tblDetail"), {"Detail_ID", "Volume_ID", "Parent_Detail_ID", "artist", "title", "album", "rating", "bpm"},
           {7, 1, 1, QStringLiteral("o'brien"), QStringLiteral("Part Two"), QStringLiteral("Back\\Slash"), null, null});
    Insert(QStringLiteral("tblHistory"), {"History_ID", "Detail_ID", "PlayedDate"}, {1, 1, Dt("2026-01-06 00:00:00")});
    Insert(QStringLiteral("tblHistory"), {"History_ID", "Detail_ID", "PlayedDate"}, {2, 3, Dt("2026-01-07 08:15:00")});
    Insert(QStringLiteral("tblLyrics"), {"Lyrics_ID", "Detail_ID", "lyrics"}, {1, 1, QStringLiteral("La la LOVE")});
    // Track 2 has a lyrics row without words, which a test for the mere existence of a row would
    // count as lyrics. Its haslyrics value is 0.
    Insert(QStringLiteral("tblLyrics"), {"Lyrics_ID", "Detail_ID", "lyrics"}, {2, 2, QString()});
    Insert(QStringLiteral("tblCategories"), {"Category_ID", "Category_name"}, {1, QStringLiteral("Favs")});
    Insert(QStringLiteral("tblCategories"), {"Category_ID", "Category_name"}, {2, QStringLiteral("Odd'name")});
    // Category 1 holds tracks 1 and 3, and category 2 holds track 2. Tracks 4 and 5 are in none,
    // so they serve searches for tracks without a category.
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {1, 1});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {1, 3});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {2, 2});
  }

  // The packed file time (date in the high word), unsigned.
  static qint64 DosTime(int y, int mo, int d, int h, int mi, int s)
  {
    // The year is counted from 1980 in seven bits, so 1980 to 2107 fit, and seconds are halved,
    // which loses odd ones. For 2043-12-31 23:59:58 the date word is 63<<9 | 12<<5 | 31 = 32671
    // and the result 2141175677, below 2^31. One tick later, 2044-01-01 gives 32801<<16 =
    // 2149646336, above it. The cast to qint64 comes before the shift by 16, which would otherwise
    // overflow an int.
    return (qint64((y - 1980) << 9 | mo << 5 | d) << 16) | (h << 11 | mi << 5 | s / 2);
  }

  void FillBrowsing()
  {
    const QVariant null;
    Insert(QStringLiteral("tblLibraries"), {"Library_ID", "LibraryName", "IconIndex"}, {2, QStringLiteral("Archive"), 5});
    // Library 3 gets no volume, and volume 3 below gets no track, since the browsing tracks all go
    // on volume 2. Both are there to be shown as empty nodes or left out.
    Insert(QStringLiteral("tblLibraries"), {"Library_ID", "LibraryName", "IconIndex"}, {3, QStringLiteral("Empty"), 6});
    Insert(QStringLiteral("tblVolumes"), {"Volume_ID", "Library_ID", "VolumeName", "IconIndex"}, {2, 2, QStringLiteral("USB"), 7});
    Insert(QStringLiteral("tblVolumes"), {"Volume_ID", "Library_ID", "VolumeName", "IconIndex"}, {3, 2, QStringLiteral("Spare"), 8});
    const QStringList artist = {"Artist_ID", "ArtistName", "ArtistSortOrder", "isfavourite"};
    Insert(QStringLiteral("tblArtists"), artist, {100, QStringLiteral("𝄞 Clef"), QStringLiteral("Clef"), 0});
    Insert(QStringLiteral("tblArtists"), artist, {101, QStringLiteral("Björk"), QStringLiteral("Bjork"), 1});
    Insert(QStringLiteral("tblArtists"), artist, {102, QStringLiteral("ABBA"), QStringLiteral("Abba"), 0});
    const QStringList album = {"Album_ID", "AlbumName", "AlbumArtist", "AvgRating", "isfavourite", "AlbumSortOrder"};
    Insert(QStringLiteral("tblAlbums"), album, {100, QStringLiteral("Hits"), QStringLiteral("Various Artists"), 255, 1, QStringLiteral("Hits")});
    Insert(QStringLiteral("tblAlbums"), album, {101, QStringLiteral("More Hits"), QStringLiteral("various artists"), null, 0, null});
    Insert(QStringLiteral("tblAlbums"), album, {102, QStringLiteral("Solo"), QStringLiteral("Björk"), null, 1, null});
    // Albums 102 and 103 agree in everything but their id, so grouping by name and artist would
    // merge them. Tracks 103 and 104 belong to one each.
    Insert(QStringLiteral("tblAlbums"), album, {103, QStringLiteral("Solo"), QStringLiteral("Björk"), null, 1, null});
    Insert(QStringLiteral("tblGenres"), {"Genre_ID", "GenreName", "genre_style_id"}, {3, QStringLiteral("Blues"), null});
    // A category loop (10 and 11 each other's parent) with a child 12.
    const QStringList category = {"Category_ID", "Category_name", "category_parent_id"};
    // Going up from category 12 leads to 10, 11, 10 and so on without end, so code that follows
    // the parents has to remember where it has been.
    Insert(QStringLiteral("tblCategories"), category, {10, QStringLiteral("Loop A"), 11});
    Insert(QStringLiteral("tblCategories"), category, {11, QStringLiteral("Loop B"), 10});
    Insert(QStringLiteral("tblCategories"), category, {12, QStringLiteral("Child"), 10});

    const QStringList track = {"Detail_ID", "Volume_ID", "Album_ID", "artist", "title", "genre", "path", "filename",
                               "rating", "recyear", "quality", "file_timestamp", "AddedDate", "isfavourite", "haslyrics"};
    struct TRow
    {
      // In album, 0 stands for no album and is stored as NULL, as are a stamp of 0 and a null
      // added pointer. Rating, year and quality are stored as they are, so their 0 stays 0.
      int id, album, artist;
      const char *title, *genre, *path;
      int rating, year, quality;
      qint64 stamp;
      const char *added;
      int favourite;
    };
    // The folders are chosen in pairs. As a LIKE pattern without escapes, "/m/100%" would also
    // match "/m/1000", and "/m/a_b" would match "/m/axb". A plain prefix test for "/m/rock" would
    // take in "/m/rockabilly", and one for "/m" would take in "/media/usb".
    const TRow rows[] = {
        {100, 100, 101, "zebra", "BLUES", "/m/rock/live", 255, 1987, 5, DosTime(2043, 12, 31, 23, 59, 58), "2025-12-31 23:59:59", 1},
        {101, 100, 100, "Zulu", "blues", "/m/rockabilly", 0, 1980, 0, DosTime(2044, 1, 1, 0, 0, 0), "2026-01-01 00:00:00", 1},
        {102, 101, 102, "𝄞 notes", "Rock", "/m/100%", 25, 1989, 3, DosTime(2026, 1, 31, 23, 59, 58), "2026-02-01 00:00:00", 0},
        {103, 102, 101, "Joga", "Pop", "/m/1000", 51, 1990, 1, DosTime(2026, 2, 1, 0, 0, 0), nullptr, 0},
        {104, 103, 101, "Hunter", "Jazz", "/m/it's\\odd", 0, 0, 0, DosTime(2025, 12, 31, 23, 59, 58), nullptr, 0},
        {105, 0, 102, "Waterloo", "Pop", "/m/a_b", 0, 0, 0, DosTime(2100, 6, 15, 12, 0, 0), nullptr, 0},
        {106, 0, 102, "SOS", "Pop", "/m/axb", 0, 0, 0, 0, nullptr, 0},
        {107, 0, 102, "Mamma Mia", "Pop", "/m/[x]", 0, 0, 0, 0, nullptr, 0},
        {108, 0, 102, "Fernando", "Pop", "/M", 0, 0, 0, 0, nullptr, 0},
        {109, 0, 102, "Root", "Pop", "/", 0, 0, 0, 0, nullptr, 0},
        {110, 0, 102, "Chiquitita", "Pop", "/media/usb", 0, 0, 0, 0, nullptr, 0},
        {111, 0, 102, "SOS", "Pop", "/m/axb", 0, 0, 0, 0, nullptr, 0},  // the same file as 106 twice
    };
    // These names repeat the tblArtists rows above and must be kept equal to them. An artist id in
    // the table without an entry here makes at() throw.
    const std::map<int, QString> names = {{100, QStringLiteral("𝄞 Clef")}, {101, QStringLiteral("Björk")},
                                          {102, QStringLiteral("ABBA")}};
    for (const TRow &r : rows) {
      Insert(QStringLiteral("tblDetail"), track,
             {r.id, 2, r.album ? QVariant(r.album) : null, names.at(r.artist), QString::fromUtf8(r.title),
              QString::fromUtf8(r.genre), QString::fromUtf8(r.path), QStringLiteral("f.mp3"), r.rating,
              r.year, r.quality, r.stamp ? QVariant(r.stamp) : null, r.added ? Dt(r.added) : null, r.favourite, null});
      Insert(QStringLiteral("tblArtist_x_Detail"), {"Artist_ID", "Detail_ID", "artist", "OrderNumber"},
             {r.artist, r.id, names.at(r.artist), 1});
    }
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {10, 100});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {11, 101});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {12, 102});
    const QStringList history = {"History_ID", "Detail_ID", "PlayedDate"};
    // The times pair up across a year edge and a month edge, one second apart: tracks 100 and 101
    // at New Year, then 100 and 102 at the end of January. Track 100 is therefore played twice, in
    // different years.
    Insert(QStringLiteral("tblHistory"), history, {100, 100, Dt("2025-12-31 23:59:59")});
    Insert(QStringLiteral("tblHistory"), history, {101, 101, Dt("2026-01-01 00:00:00")});
    Insert(QStringLiteral("tblHistory"), history, {102, 102, Dt("2026-02-01 00:00:00")});
    Insert(QStringLiteral("tblHistory"), history, {103, 100, Dt("2026-01-31 23:59:59")});
  }

  // Members are destroyed in reverse order, so FCon closes its connection before FDb goes. Keep
  // FDb declared first.
  TTestDatabase FDb;
  TDatabaseType FType;
  std::unique_ptr<TAdoConnection> FCon;
};

} // namespace tavrin::test
