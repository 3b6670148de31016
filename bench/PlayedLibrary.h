#pragma once

// A file database of 100,000 tracks by 5,000 artists in albums of ten, with pictures for a part of the artists and
// albums, years, publishers and lengths, and 500,000 plays over the year up to now (most of them on a fifth of the
// tracks), made by the engine itself, for the benchmarks of the pages that read play history.

#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QTemporaryDir>

namespace tavrin {

constexpr int kTracks = 100'000;
constexpr int kArtists = 5'000;
constexpr int kTracksPerAlbum = 10;
constexpr int kPlays = 500'000;

struct TPlayedLibrary
{
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  TMIBRenderSettings Settings;

  TPlayedLibrary()
  {
    Params.Engine = TAdoEngine::Sqlite;
    Params.File = Dir.filePath(QStringLiteral("bench.db"));
    Settings.SkinFolder = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/MIB/Default/");
    Settings.TempFolder = Dir.path() + QLatin1Char('/');
    TAdoConnection con(Params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    TAdoTransaction t(con);
    // Made by the engine itself: hundreds of thousands of single inserts cost minutes.
    const auto numbers = [](int AUpTo) {
      return QStringLiteral("WITH RECURSIVE n(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM n WHERE d < %1) ").arg(AUpTo);
    };
    const QString album = QStringLiteral("((d - 1) / %1 + 1)").arg(kTracksPerAlbum);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'M', 0, 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'V', 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Sweden')"));
    // Every third artist has a picture.
    con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, ArtistPicture) ") +
                numbers(kArtists) +
                QStringLiteral("SELECT d, 'Artist ' || d, 'Artist ' || d, 1, CASE WHEN d % 3 = 0 THEN zeroblob(20000) END "
                               "FROM n"));
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, TotalLength, downloaded, "
                               "AlbumPicture) ") +
                numbers(kTracks / kTracksPerAlbum) +
                QStringLiteral("SELECT d, 'Album ' || d, 'Artist ' || (1 + d % %1), %2, 2400, d % 9 = 0, CASE WHEN d % 2 = 0 "
                               "THEN zeroblob(30000) END FROM n")
                    .arg(kArtists)
                    .arg(kTracksPerAlbum));
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, genre, "
                               "PlayCounter, rating, AddedDate, TotalArtists, relyear, publisher, songlength) ") +
                numbers(kTracks) + QStringLiteral("SELECT d, 1, '/music', d || '.mp3', ") + album +
                QStringLiteral(", 'Artist ' || (1 + %1 % %2), 'Song ' || d, 'Genre ' || (d % 40), (d * 7919) % 100003, "
                               "(d % 11) * 25, '2025-06-01 10:00:00', 1, 1950 + d % 70, 'Label ' || (d % 300), 120 + d % 300 FROM n")
                    .arg(album)
                    .arg(kArtists));
    con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT "
                               "tblDetail.Detail_ID, tblDetail.artist, tblArtists.Artist_ID, 0 FROM tblDetail INNER JOIN "
                               "tblArtists ON tblArtists.ArtistName = tblDetail.artist"));
    // Plays spread over the year up to now, most of them on a fifth of the tracks.
    con.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) ") + numbers(kPlays) +
                QStringLiteral("SELECT CASE WHEN d % 5 = 0 THEN 1 + (d * 13) % %1 ELSE 1 + (d * 17) % %2 END, "
                               "datetime('now', 'localtime', '-' || ((d * 63) % 31536000) || ' seconds') FROM n")
                    .arg(kTracks)
                    .arg(kTracks / 5));
    t.Commit();
  }
};

} // namespace tavrin
