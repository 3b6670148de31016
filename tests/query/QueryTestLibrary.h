#pragma once

// A small library with awkward values, built once per engine and shared by the query tests: quotes,
// backslashes, LIKE wildcards and the escape character in names, Cyrillic and CJK case variants, emoji,
// NULL beside '' and 0 and -1, sizes around 4 GiB, dates on several weekdays and at midnight, ratings off
// the steps, subtracks, history, lyrics, categories, genre styles, countries and artist relations.

#include "core/SQLCondition.h"
#include "core/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "platform_ado/AdoTestEngines.h"
#include "query/QueryTestJoin.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <set>

namespace tavrin::test {

inline TDatabaseType DatabaseTypeOf(TTestEngine engine)
{
  return engine == TTestEngine::Sqlite ? dtAccess : dtMySQL;
}

// The translation engine of the tests: the native language file of the source tree.
inline const TTavrinTranslationEngine &TestTranslation()
{
  static TTavrinTranslationEngine *engine = [] {
    auto *e = new TTavrinTranslationEngine;
    e->LoadTranslation(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(e);
    return e;
  }();
  return *engine;
}

class TQueryTestLibrary
{
public:
  // The library of the engine, made on first use.
  static TQueryTestLibrary &Of(TTestEngine engine)
  {
    auto &slot = Libraries()[engine];
    if (!slot)
      slot.reset(new TQueryTestLibrary(engine));
    return *slot;
  }

  // Dropped when the tests end, while the connection layer is still there.
  static std::map<TTestEngine, std::unique_ptr<TQueryTestLibrary>> &Libraries()
  {
    static std::map<TTestEngine, std::unique_ptr<TQueryTestLibrary>> libraries;
    static const bool registered = [] {
      struct TDrop : ::testing::Environment
      {
        void TearDown() override { Libraries().clear(); }
      };
      ::testing::AddGlobalTestEnvironment(new TDrop);
      return true;
    }();
    (void)registered;
    return libraries;
  }

  TAdoConnection &Connection() { return *FCon; }
  TDatabaseType Type() const { return FType; }

  // The tracks (not subtracks) that meet the condition.
  std::set<int> Tracks(const TSQLCondition &condition)
  {
    return Ids(QStringLiteral("SELECT DISTINCT tblDetail.Detail_ID") + AllTablesFrom(FType) +
                   QStringLiteral(" WHERE tblDetail.Parent_Detail_ID IS NULL AND (%1)").arg(condition.SQL),
               condition.Values);
  }
  // The subtracks that meet a condition over tblSubtracks.
  std::set<int> Subtracks(const TSQLCondition &condition)
  {
    return Ids(QStringLiteral("SELECT DISTINCT tblSubtracks.Detail_ID") + AllTablesWithSubtracksFrom(FType) +
                   QStringLiteral(" WHERE (%1)").arg(condition.SQL),
               condition.Values);
  }
  std::set<int> Ids(const QString &sql, const QVariantList &values = {})
  {
    std::set<int> ids;
    auto rs = FCon->Query(sql, values);
    for (; !rs->Eof(); rs->MoveNext())
      ids.insert(rs->Field(0).toInt());
    return ids;
  }

private:
  explicit TQueryTestLibrary(TTestEngine engine) : FDb(engine), FType(DatabaseTypeOf(engine))
  {
    FCon = std::make_unique<TAdoConnection>(FDb.Params());
    schema::CreateSchema(*FCon, FType, schema::kCurrentMinor);
    Fill();
  }

  void Insert(const QString &table, const QStringList &columns, const QVariantList &values)
  {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    FCon->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')),
                  values);
  }

  static QVariant Dt(const char *text)
  {
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }

  void Fill()
  {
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
    Insert(QStringLiteral("tblArtists"), artist, {4, QStringLiteral("ÄRZTE"), null, null, 1, null, 1, null, null});
    Insert(QStringLiteral("tblArtists"), artist, {5, QStringLiteral("Arzte"), null, null, 1, null, 1, null, null});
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

    const QStringList track = {
        "Detail_ID", "Volume_ID", "Album_ID", "Parent_Detail_ID", "artist", "title", "album", "genre",
        "path", "filename", "rating", "PlayCounter", "bpm", "current_track", "recyear", "relyear", "filesize",
        "songlength", "AddedDate", "LastPlayed", "ItemType", "releasetype", "Quality", "Obscure", "vbr_cbr",
        "haslyrics", "PUID", "mixmaster", "comment", "bitrate", "track_gain", "custom1", "publisher"};
    Insert(QStringLiteral("tblDetail"), track,
           {1, 1, 1, null, QStringLiteral("O'Brien"), QStringLiteral("It's 100% pure"), QStringLiteral("Back\\Slash"),
            QStringLiteral("Rock"), QStringLiteral("/m/Rock"), QStringLiteral("a.mp3"), 127, 0, null, 1, 1999, 2001,
            qint64(5000000000), 200, Dt("2026-01-04 00:00:00"), Dt("2026-01-05 13:30:00"), 0, 3, 2, 51, 1, 1,
            QStringLiteral("abc-123"), 1, QStringLiteral("under_score"), 320, 0, QStringLiteral("x"), QStringLiteral("Label!")});
    Insert(QStringLiteral("tblDetail"), track,
           {2, 1, 2, null, QStringLiteral("пётр"), QStringLiteral("a_b"), QStringLiteral("[bracket]"),
            QStringLiteral("rock"), QStringLiteral("/m/rock"), QStringLiteral("B.MP3"), null, null, 0, -1, -1, 0,
            qint64(4294967296), 100, Dt("2026-01-05 23:59:59"), null, 1, null, null, null, 0, 0, QString(), 0, null,
            null, null, null, null});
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
    for (int id = 1; id <= 5; ++id)
      Insert(QStringLiteral("tblArtist_x_Detail"), {"Artist_ID", "Detail_ID", "artist", "OrderNumber"},
             {id, id, FCon->Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE Detail_ID = ?"), {id}), 1});
    // Subtracks of track 1.
    Insert(QStringLiteral("tblDetail"), {"Detail_ID", "Volume_ID", "Parent_Detail_ID", "artist", "title", "album", "rating", "bpm"},
           {6, 1, 1, QStringLiteral("Sub Artist"), QStringLiteral("Part One"), QStringLiteral("Back\\Slash"), 51, 100});
    Insert(QStringLiteral("tblDetail"), {"Detail_ID", "Volume_ID", "Parent_Detail_ID", "artist", "title", "album", "rating", "bpm"},
           {7, 1, 1, QStringLiteral("o'brien"), QStringLiteral("Part Two"), QStringLiteral("Back\\Slash"), null, null});
    Insert(QStringLiteral("tblHistory"), {"History_ID", "Detail_ID", "PlayedDate"}, {1, 1, Dt("2026-01-06 00:00:00")});
    Insert(QStringLiteral("tblHistory"), {"History_ID", "Detail_ID", "PlayedDate"}, {2, 3, Dt("2026-01-07 08:15:00")});
    Insert(QStringLiteral("tblLyrics"), {"Lyrics_ID", "Detail_ID", "lyrics"}, {1, 1, QStringLiteral("La la LOVE")});
    Insert(QStringLiteral("tblLyrics"), {"Lyrics_ID", "Detail_ID", "lyrics"}, {2, 2, QString()});
    Insert(QStringLiteral("tblCategories"), {"Category_ID", "Category_name"}, {1, QStringLiteral("Favs")});
    Insert(QStringLiteral("tblCategories"), {"Category_ID", "Category_name"}, {2, QStringLiteral("Odd'name")});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {1, 1});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {1, 3});
    Insert(QStringLiteral("tblCategory_x_Detail"), {"Category_ID", "Detail_ID"}, {2, 2});
  }

  TTestDatabase FDb;
  TDatabaseType FType;
  std::unique_ptr<TAdoConnection> FCon;
};

} // namespace tavrin::test
