#pragma once

// A small library for the report templates, on either engine: two albums on several CDs and a various-artists
// album, a track with subtracks, a track with a second artist, and names holding "<", "&", quotes, commas, line
// breaks and non-ASCII. Plus the report-wizard resources a template names, and a way to write a template.

#include "services/reports/wizard/ReportWizardData.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

namespace tavrin::test {

struct TReportTrack
{
  int Id, Album;
  const char *Artist, *Title;
  int Cd, TotalCds, Track, TotalTracks, RecYear, RelYear, Length, Rating;
};

// Album 1 "Zeta & <Co>" (2 CDs), album 2 "Alpha, \"Quoted\"" (various artists), album 3 with a line break.
inline const std::vector<TReportTrack> &ReportTracks()
{
  static const std::vector<TReportTrack> tracks = {
      {1, 1, "Ann", "<script>alert(1)</script>", 2, 2, 1, 2, 1999, 2001, 225, 178},
      {2, 1, "Ann", "Tom & Jerry", 1, 2, 2, 2, 0, 2001, 3723, 255},
      {3, 1, "Ann", "a,b", 1, 2, 1, 2, -1, 0, 59, 0},
      {4, 2, "Bob \"B\"", "say \"hi\"", 1, 1, 3, 12, 1980, 1981, 100, 51},
      {5, 2, "Éva", "line1\nline2", 1, 1, 1, -1, 1981, 1981, 200, 127},
      {6, 2, "Ann", "Ærø ß 東京", 1, 1, 0, 0, 1982, 1981, 300, 1},
      {7, 3, "Zed", "Mix", 1, 1, 1, 1, 2020, 2020, 600, 204},
  };
  return tracks;
}

class TReportTestLibrary
{
public:
  explicit TReportTestLibrary(TTestEngine AEngine, int AExtraTracks = 0) : FDb(AEngine)
  {
    FCon = std::make_unique<TAdoConnection>(FDb.Params());
    schema::CreateSchema(*FCon, schema::EngineOf(*FCon), schema::kCurrentMinor);
    Fill(AExtraTracks);
  }
  TAdoConnection &Connection() { return *FCon; }
  TDatabaseType Type() const { return FDb.Params().Engine == TAdoEngine::Sqlite ? dtAccess : dtMySQL; }

  void Insert(const QString &table, const QStringList &columns, const QVariantList &values)
  {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    FCon->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')),
                  values);
  }

private:
  void Fill(int AExtraTracks)
  {
    Insert("tblLibraries", {"Library_ID", "LibraryName"}, {1, QStringLiteral("Main <lib>")});
    Insert("tblVolumes", {"Volume_ID", "Library_ID", "VolumeName"}, {1, 1, QStringLiteral("Disc & A")});
    const QStringList album = {"Album_ID", "AlbumName", "AlbumArtist", "ReleaseYear", "TotalItems", "AvgRating"};
    Insert("tblAlbums", album, {1, QStringLiteral("Zeta & <Co>"), QStringLiteral("Ann"), 2001, 3, 178});
    Insert("tblAlbums", album, {2, QStringLiteral("Alpha, \"Quoted\""), QStringLiteral("Various Artists"), 1981, 3, 0});
    Insert("tblAlbums", album, {3, QStringLiteral("Mid\nBreak"), QStringLiteral("Zed"), 2020, 1, 204});
    const QStringList artist = {"Artist_ID", "ArtistName", "Biography"};
    const char *const artists[] = {"Ann", "Bob \"B\"", "Éva", "Zed", "Guest"};
    for (int i = 0; i < 5; ++i)
      Insert("tblArtists", artist, {i + 1, QString::fromUtf8(artists[i]), QStringLiteral("Bio %1").arg(i + 1)});
    const QStringList detail = {"Detail_ID", "Volume_ID", "Album_ID", "artist", "title", "album", "path", "filename",
                                "current_cd", "total_cds", "current_track", "total_tracks", "recyear", "relyear",
                                "songlength", "rating", "mixmaster", "ItemType", "tags", "file_timestamp", "genre"};
    for (const TReportTrack &t : ReportTracks()) {
      const QString albumName = FCon->Scalar("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?", {t.Album}).toString();
      Insert("tblDetail", detail,
             {t.Id, 1, t.Album, QString::fromUtf8(t.Artist), QString::fromUtf8(t.Title), albumName,
              QStringLiteral("/music/a&b"), QStringLiteral("t%1.mp3").arg(t.Id), t.Cd, t.TotalCds, t.Track,
              t.TotalTracks, t.RecYear, t.RelYear, t.Length, t.Rating, t.Id == 7 ? 2 : 0, 0, 3,
              // 2024-02-29 13:45:58 packed
              qint64((44u << 25) | (2u << 21) | (29u << 16) | (13u << 11) | (45u << 5) | 29u),
              t.Id % 2 ? QStringLiteral("Rock") : QStringLiteral("Jazz")});
      const int artistId = int(std::find_if(std::begin(artists), std::end(artists),
                                            [&](const char *a) { return QString::fromUtf8(a) == QString::fromUtf8(t.Artist); }) -
                               std::begin(artists)) + 1;
      Insert("tblArtist_x_Detail", {"Artist_ID", "Detail_ID", "artist", "OrderNumber"},
             {artistId, t.Id, QString::fromUtf8(t.Artist), 1});
    }
    // Track 4 has a second artist, which must not give it a second row.
    Insert("tblArtist_x_Detail", {"Artist_ID", "Detail_ID", "artist", "OrderNumber"}, {5, 4, QStringLiteral("Guest"), 2});
    // Subtracks of track 7.
    const QStringList sub = {"Detail_ID", "Volume_ID", "Album_ID", "Parent_Detail_ID", "artist", "title", "album"};
    Insert("tblDetail", sub, {8, 1, 3, 7, QStringLiteral("Sub A"), QStringLiteral("Part <1>"), QStringLiteral("Mid\nBreak")});
    Insert("tblDetail", sub, {9, 1, 3, 7, QStringLiteral("Sub B"), QStringLiteral("Part 2"), QStringLiteral("Mid\nBreak")});
    // Generated tracks on album 3 for the long reports.
    if (AExtraTracks > 0) {
      FCon->Execute(FDb.Params().Engine == TAdoEngine::Sqlite ? QStringLiteral("BEGIN") : QStringLiteral("START TRANSACTION"));
      for (int i = 0; i < AExtraTracks; ++i) {
        const int id = 100 + i;
        Insert("tblDetail", {"Detail_ID", "Volume_ID", "Album_ID", "artist", "title", "current_cd", "current_track"},
               {id, 1, 3, QStringLiteral("Zed"), QStringLiteral("Gen %1").arg(i), 1, i + 2});
        Insert("tblArtist_x_Detail", {"Artist_ID", "Detail_ID", "artist", "OrderNumber"}, {4, id, QStringLiteral("Zed"), 1});
      }
      FCon->Execute(QStringLiteral("COMMIT"));
    }
  }

  TTestDatabase FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

// The tracks of the ids (every track when none).
inline TSQLCondition ReportTrackIds(const QVariantList &AIds)
{
  QList<int> ids;
  for (const QVariant &id : AIds)
    ids << id.toInt();
  return reports::SelectionCondition(ids);
}

// A template file of that name with that text (UTF-8) in the folder; its path.
inline QString WriteReportTemplate(const QString &AFolder, const QString &AName, const QString &AText)
{
  const QString path = AFolder + QLatin1Char('/') + AName;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(AText.toUtf8());
  return path;
}

// A resources folder with the icons the tests name.
inline QString MakeReportResources()
{
  const QString folder = MakeTempDir(QStringLiteral("reportres"));
  for (const char *name : {"Rating/rating7.gif", "Rating/rating10.gif", "no_album_image.gif", "Tags/id3v1_16.gif",
                           "Tags/id3v2_16.gif", "Tags/transp.gif", "style.css"}) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(name);
  }
  return folder;
}

// Runs python3 with the script and arguments; its standard output (and the exit code through AExit).
inline QString RunReportPython(const QString &AScript, const QStringList &AArguments, int *AExit = nullptr)
{
  QProcess process;
  process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), AScript} + AArguments);
  process.waitForFinished(60000);
  if (AExit)
    *AExit = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace tavrin::test
