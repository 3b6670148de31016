#pragma once

// The query engine's generated library of 100,000 tracks, shared by the benchmarks that run over it:
// titles, artists, albums and comments drawn from Latin, Cyrillic and CJK word lists with a fixed seed, paths
// "/music/<artist>/<word>", the word "kvasa" in about 0.5 % of the titles.

#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdlib>

namespace tavrin::bench {

constexpr int kTracks = 100000;

inline const QStringList kWords = {
    QStringLiteral("love"),   QStringLiteral("night"),  QStringLiteral("river"),  QStringLiteral("blue"),
    QStringLiteral("heart"),  QStringLiteral("stone"),  QStringLiteral("dance"),  QStringLiteral("city"),
    QStringLiteral("summer"), QStringLiteral("ghost"),  QStringLiteral("fire"),   QStringLiteral("dream"),
    QStringLiteral("ночь"),   QStringLiteral("река"),   QStringLiteral("сердце"), QStringLiteral("Лето"),
    QStringLiteral("東京"),   QStringLiteral("夜"),     QStringLiteral("桜"),     QStringLiteral("Straße"),
    QStringLiteral("Émile"),  QStringLiteral("café"),   QStringLiteral("Ørsted"), QStringLiteral("song")};

inline QString Phrase(QRandomGenerator &rng, int words)
{
  QStringList parts;
  for (int i = 0; i < words; ++i)
    parts << kWords[int(rng.bounded(quint32(kWords.size())))];
  return parts.join(QLatin1Char(' '));
}

inline void Fill(TAdoConnection &c, TDatabaseType engine)
{
  schema::CreateSchema(c, engine, schema::kCurrentMinor);
  c.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  c.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  QRandomGenerator rng(20261217);
  const QStringList columns = {"Detail_ID", "Volume_ID", "path", "filename", "artist", "title", "album",
                               "genre", "comment", "publisher", "recyear", "relyear", "songlength"};
  const int perStatement = 200;
  TAdoTransaction transaction(c);
  for (int first = 1; first <= kTracks; first += perStatement) {
    QStringList rows;
    QVariantList values;
    for (int id = first; id < first + perStatement && id <= kTracks; ++id) {
      QStringList marks;
      for (int k = 0; k < columns.size(); ++k)
        marks << QStringLiteral("?");
      rows << QLatin1Char('(') + marks.join(',') + QLatin1Char(')');
      const bool hit = rng.bounded(200) == 0;  // about 0.5 %
      const QString artist = Phrase(rng, 2);
      values << id << 1 << QStringLiteral("/music/%1/%2").arg(artist, Phrase(rng, 1))
             << QStringLiteral("%1 - %2.mp3").arg(id).arg(Phrase(rng, 2)) << artist
             << (hit ? Phrase(rng, 1) + QStringLiteral(" Kvasa ") + Phrase(rng, 1) : Phrase(rng, 3))
             << Phrase(rng, 2) << Phrase(rng, 1) << Phrase(rng, 4) << Phrase(rng, 1)
             << int(1950 + rng.bounded(75)) << int(1950 + rng.bounded(75)) << int(rng.bounded(600));
    }
    c.Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES %2").arg(columns.join(','), rows.join(',')), values);
  }
  transaction.Commit();
}


// The artist and album tables the generated tracks leave empty, made from the tracks' own artist and album
// texts (the music explorer's benchmarks need them).
inline void AddArtistsAndAlbums(TAdoConnection &c)
{
  TAdoTransaction transaction(c);
  c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) SELECT DISTINCT artist FROM tblDetail"));
  c.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) SELECT "
                           "tblArtists.Artist_ID, tblDetail.Detail_ID, tblDetail.artist, 1 FROM tblDetail INNER JOIN "
                           "tblArtists ON tblArtists.ArtistName = tblDetail.artist"));
  c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) SELECT DISTINCT album FROM tblDetail"));
  c.Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = (SELECT MIN(Album_ID) FROM tblAlbums WHERE "
                           "tblAlbums.AlbumName = tblDetail.album)"));
  transaction.Commit();
}

// A new empty database of that name on the test command's MariaDB server; nullptr when none was started.
inline TAdoConnection *NewMariaDatabase(const QString &name)
{
  if (!std::getenv("TAVRIN_TEST_MYSQL_HOST") || !std::getenv("TAVRIN_TEST_MYSQL_PORT"))
    return nullptr;
  TAdoConnectParams p;
  p.Engine = TAdoEngine::MySql;
  p.Host = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_HOST"));
  p.Port = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PORT")).toInt();
  p.User = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_USER"));
  p.Password.Set(QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PASSWORD")));
  {
    TAdoConnection server(p);
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name));
  }
  p.Database = name;
  return new TAdoConnection(p);
}

// The file database of the generated library with its artist and album tables, made and analysed the first time
// (the file stays for later runs). Never freed: the benchmarks keep it to the end of the process.
inline TAdoConnection *OpenFileLibraryWithArtists(const TAdoConnectParams &AParams)
{
  const bool exists = QFile::exists(AParams.File);
  auto *c = new TAdoConnection(AParams);
  if (!exists) {
    Fill(*c, dtAccess);
    AddArtistsAndAlbums(*c);
    // A library that has been used has statistics; a freshly filled one needs them made.
    c->Execute(QStringLiteral("ANALYZE"));
  }
  return c;
}

} // namespace tavrin::bench
