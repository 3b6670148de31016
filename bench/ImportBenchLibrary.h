/*
 * Builds the shared source library on first use and supplies the plain copy that imports are timed
 * against. ImportBenchLibrary creates the schema, fills it by SQL alone and leaves a marker file;
 * later calls find the marker and only return the path. CopyByBoundInserts works on two
 * connections opened by its caller, the target already having the tables. FileParams turns a path
 * into connection settings for both the building and the benchmarks.
 */
#pragma once

// The 100,000-track library the import and play-data benchmarks read: 20,000 albums, 5,000 artists, 100,000 tracks
// with an artist link, a comment and three plays each, ten playlists of 1,000 entries; made once into
// TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench)/import-100k.
#include "BenchCache.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin::bench {

inline QString ImportBenchFolder() { return bench::BenchCacheFolder() + QStringLiteral("/import-100k"); }

inline TAdoConnectParams FileParams(const QString &AFile)
{
  TAdoConnectParams p;
  p.File = AFile;
  return p;
}

// The reference of the import benchmarks: each table's rows read once from ASource and written into ATarget by one
// bound INSERT each, ids kept as they are, in one transaction.
template <typename TTables> void CopyByBoundInserts(TAdoConnection &ASource, TAdoConnection &ATarget, const TTables &ATables)
{
  // One transaction spans all tables, so the copy doesn't pay for a commit at each row.
  ATarget.BeginTrans();
  for (const char *table : ATables) {
    // Starts empty for each table and is made from its first row's column names; a table without
    // rows is never written to.
    QString insert;
    ASource.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table), {}, [&](const TAdoRow &ARow) {
      if (insert.isEmpty()) {
        QStringList names, marks;
        for (int c = 0; c < ARow.ColumnCount(); ++c) {
          names << ARow.ColumnName(c);
          marks << QStringLiteral("?");
        }
        // Two columns a and b of table t give INSERT INTO t (a,b) VALUES (?,?), with the values
        // bound in the same column order.
        insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QLatin1String(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
      }
      QVariantList values;
      values.reserve(ARow.ColumnCount());
      for (int c = 0; c < ARow.ColumnCount(); ++c)
        values << ARow.Value(c);
      ATarget.Execute(insert, values);
      return true;
    });
  }
  ATarget.CommitTrans();
}

// Returns the path of the finished library, building it first if the marker is not there.
inline QString ImportBenchLibrary()
{
  const QString folder = ImportBenchFolder();
  const QString file = folder + QStringLiteral("/library.db");
  const QString done = file + QStringLiteral(".done");
  // The marker is tested, not the database, because a build that stopped halfway also leaves a
  // library.db.
  if (QFileInfo::exists(done))
    return file;
  QDir().mkpath(folder);
  // Clears what an unfinished build left, so that the schema and the rows go into a new file.
  QFile::remove(file);
  TAdoConnection con(FileParams(file));
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // The order matters: the links, comments, plays and playlist entries are selected from
  // tblDetail, so the tracks must be in before them. Track 25 goes to playlist 25 % 10 + 1 = 6 at
  // position 25 / 10 = 2, and its artist link is (25 - 1) / 20 + 1 = 2.
  const char *const fill[] = {
      "INSERT INTO tblLibraries (LibraryName) VALUES ('Music')",
      "INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')",
      "INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (1, '/home/user/Music/')",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO tblCountries "
      "(CountryName) SELECT printf('Country %03d', i) FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) INSERT INTO tblArtists "
      "(ArtistName, ArtistSortOrder, Country_ID, Biography) SELECT printf('Artist %05d', i), printf('%05d, Artist', i), "
      "i % 200 + 1, printf('Born in the year %d.', 1900 + i % 100) FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO tblAlbums "
      "(AlbumName, AlbumArtist, ReleaseYear, Downloaded) SELECT printf('Album %05d', i), printf('Artist %05d', i / 4), "
      "1950 + i % 70, 0 FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) INSERT INTO tblDetail "
      "(Volume_ID, Album_ID, path, filename, artist, title, album, songlength, bitrate, frequency, vbr_cbr, filesize, rating, "
      "PlayCounter, LastPlayed, genre) SELECT 1, i / 5 + 1, printf('/home/user/Music/Artist %05d/Album %05d/', i / 20, i / 5), "
      "printf('%02d Track number %d.mp3', i % 5 + 1, i), printf('Artist %05d', i / 20), printf('Track number %d', i), "
      "printf('Album %05d', i / 5), 180 + i % 200, 320, 44100, 0, 4000000 + i, i % 256, 3, "
      "datetime('2020-01-01', printf('+%d minutes', i)), 'Rock' FROM n",
      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) SELECT (Detail_ID - 1) / 20 + 1, "
      "Detail_ID, artist, 0 FROM tblDetail",
      "INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) SELECT Detail_ID, 'Comment', title FROM tblDetail",
      "INSERT INTO tblHistory (Detail_ID, PlayedDate) SELECT Detail_ID, datetime(LastPlayed, printf('-%d days', k)) "
      "FROM tblDetail, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2)",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) INSERT INTO tblPlaylists (Name, "
      "System) SELECT printf('List %d', i), 0 FROM n",
      "INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) SELECT Detail_ID % 10 + 1, Detail_ID, Detail_ID / 10 "
      "FROM tblDetail WHERE Detail_ID <= 10000"};
  con.BeginTrans();
  for (const char *sql : fill)
    con.Execute(QString::fromUtf8(sql));
  con.CommitTrans();
  // Closed before the marker is made, so the marker stands only beside a committed database.
  con.Close();
  // Opening for writing is enough to create the empty marker; the temporary QFile closes it at
  // once.
  QFile(done).open(QIODevice::WriteOnly);
  return file;
}

} // namespace tavrin::bench
