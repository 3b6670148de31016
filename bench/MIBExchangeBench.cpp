// The music information moved between collections: a collection of 20,000 artists with biographies, 50,000
// relations and 5,000 downloaded albums with 20 KB pictures, exported as the database window's job does it,
// beside the same elements written from one hand-written query per section by QXmlStreamWriter (the pictures
// written as files by both); and the document imported into an empty file database beside the same rows put in
// by hand-written bound INSERTs in one transaction. Targets and export folders are emptied outside the timed part
// for both alike; made once into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench)/mibdata.
#include "ImportBenchLibrary.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <chrono>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// Collection, import target, export folders and finished marker all live under this one folder
// with fixed names. A later run therefore finds the collection of an earlier one, while targets
// and exports are replaced.
QString Folder() { return bench::BenchCacheFolder() + QStringLiteral("/mibdata"); }

// Returns the path of the filled database and builds it when the marker file is absent. While the
// marker exists nothing below runs, so a change to the schema or the rows shows up once the marker
// has been deleted.
QString Collection()
{
  const QString file = Folder() + QStringLiteral("/collection.db");
  const QString done = file + QStringLiteral(".done");
  if (QFileInfo::exists(done))
    return file;
  QDir().mkpath(Folder());
  // A file without its marker comes from a build that did not finish. Filling it again would add
  // the rows twice, so the build starts from nothing.
  QFile::remove(file);
  TAdoConnection con(FileParams(file));
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // One transaction spans all the inserts. Without it SQLite would commit after each statement,
  // which the 5,000 single album inserts below would feel most.
  con.BeginTrans();
  // The order matters, because later rows compute ids that earlier ones received, counting from 1
  // in empty tables. The 40 categories take style ids 1 to 40 and the 200 styles 41 to 240, so a
  // genre's i % 200 + 41 lands on a style: genre 1 gets 42, genre 200 gets 41. Relations run from
  // i = 0, and i / 20000 + 1 is the type: artist 1 gets artist 2 as type 1, artist 3 as type 2 and
  // artist 4 as type 3.
  for (const char *sql : {
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO tblCountries "
           "(CountryName) SELECT printf('Country %03d', i) FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) INSERT INTO tblGenreStyles "
           "(genre_style_name, genre_style_definition) SELECT printf('Category %02d', i), 'A category.' FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO tblGenreStyles "
           "(genre_style_name, genre_style_definition, genre_style_parent_id) SELECT printf('Style %03d', i), "
           "'A style of its own.', i % 40 + 1 FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO tblGenres "
           "(GenreName, GenreDefinition, genre_style_id) SELECT printf('Genre %04d', i), 'What it sounds like.', "
           "i % 200 + 41 FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO tblArtists "
           "(ArtistName, ArtistSortOrder, Country_ID, Biography, HasBiography, Formed, ArtistURL, IsArtist) SELECT "
           "printf('Artist %05d', i), printf('%05d, Artist', i), i % 200 + 1, printf('<p>Born in the year %d, "
           "the artist made records for forty years &amp; toured <b>widely</b>; see "
           "<a href=\"http://example.org/%d\">the site</a>.</p><p>A second paragraph of the life story, with its "
           "albums, its members and what the critics wrote about them over the years.</p>', 1900 + i % 100, i), 1, "
           "1950 + i % 60, printf('http://artist%d.example.org/', i), 1 FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) INSERT INTO "
           "tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) SELECT i % 20000 + 1, (i * 7 + i / 20000 + "
           "1) % 20000 + 1, i / 20000 + 1 FROM n",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) INSERT INTO tblLabels "
           "(LabelName, Profile, LabelURL, Country_ID) SELECT printf('Label %02d', i), 'A label.', "
           "printf('http://label%d.example.org/', i), i FROM n",
       })
    con.Execute(QString::fromLatin1(sql));
  // 5,000 downloaded albums, each with a picture of its own.
  QByteArray picture(20000, '\0');
  // Keeps the low eight bits of i * 31, so neighbouring bytes differ: 0, 31, 62 and so on, with
  // byte 9 being 279 - 256 = 23.
  for (int i = 0; i < picture.size(); ++i)
    picture[i] = char((i * 31) & 0xff);
  for (int i = 1; i <= 5000; ++i) {
    // The first two bytes carry the album number, low byte first, which makes the pictures differ:
    // album 300 gives 44 and 1. Two bytes would stay distinct up to 65,535.
    picture[0] = char(i & 0xff);
    picture[1] = char(i >> 8);
    // Artists and labels are referred to by name, so the zero padding must match the printf
    // formats above. Album 1 belongs to "Artist 00004" and "Label 02", album 5000 to "Artist
    // 20000" and "Label 01".
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumLabel, ReleaseType, ReleaseYear, "
                               "Downloaded, AlbumPicture) VALUES (?, ?, ?, 1, ?, 1, ?)"),
                {QStringLiteral("Album %1").arg(i, 5, 10, QLatin1Char('0')),
                 QStringLiteral("Artist %1").arg(i * 4, 5, 10, QLatin1Char('0')),
                 QStringLiteral("Label %1").arg(i % 50 + 1, 2, 10, QLatin1Char('0')), 1950 + i % 70, picture});
  }
  con.CommitTrans();
  // Opening for writing creates the empty marker. It has to come after the commit, or an
  // interrupted build would pass for a finished one.
  QFile(done).open(QIODevice::WriteOnly);
  return file;
}

// Deletes the folder with everything in it, then makes it again. Each caller passes a name of its
// own, so emptying "export" between iterations leaves the imported document alone.
QString FreshFolder(const char *AName)
{
  const QString folder = Folder() + QLatin1Char('/') + QLatin1String(AName);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

// Leaves an empty database with the same schema call as the collection. The connection used for
// that closes on return, so the benchmarks open the file themselves inside their timed part.
QString FreshTarget()
{
  const QString target = Folder() + QStringLiteral("/target.db");
  // The empty suffix is the database itself. The write-ahead log and its shared memory file go
  // with it, since a leftover log would belong to the deleted database.
  for (const char *suffix : {"", "-wal", "-shm"})
    QFile::remove(target + QLatin1String(suffix));
  TAdoConnection con(FileParams(target));
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  return target;
}

// Gives seconds as a fraction, the unit SetIterationTime expects. The steady clock does not jump
// when the system time is set.
double Since(std::chrono::steady_clock::time_point AStart)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

void BM_ExportMIBData(benchmark::State &state)
{
  // Fetched before the loop, so building the collection on a first run is not measured.
  const QString collection = Collection();
  for (auto _ : state) {
    const QString folder = FreshFolder("export");
    // The clock starts after the folder is emptied and before the connection opens. Opening the
    // database and constructing the module therefore count towards the export, as opening the
    // connection does in the reference.
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(collection));
    TDatabaseManagementDataModule module(con);
    module.ExportMIBData(folder + QStringLiteral("/music.xml"));
    state.SetIterationTime(Since(start));
  }
}

// The reference: one query per section, its rows written as the same elements by QXmlStreamWriter, the album
// pictures as files.
void BM_HandWrittenExport(benchmark::State &state)
{
  const QString collection = Collection();
  // The first column of Sql becomes the id attribute, and column f + 1 fills the element
  // Fields[f]. A query must therefore select exactly one column more than there are fields, in the
  // same order.
  struct TSection
  {
    const char *Section, *Item, *Sql;
    QList<const char *> Fields;
  };
  // The left joins keep rows whose country, style or parent is missing. The 40 categories have no
  // parent, for example, and still come out with an empty StyleParent.
  const TSection sections[] = {
      {"artists", "artist",
       "SELECT a.Artist_ID, a.ArtistName, a.ArtistSortOrder, a.Biography, a.Formed, a.FormedDate, a.Disbanded, "
       "a.DisbandedDate, a.ArtistURL, a.BornName, a.IsArtist, c.CountryName, a.ArtistPicturePath, "
       "a.ArtistPicture IS NOT NULL, a.HasBiography FROM tblArtists a LEFT JOIN tblCountries c ON c.Country_ID = "
       "a.Country_ID",
       {"ArtistName", "ArtistSortorder", "Biography", "Formed", "FormedDate", "Disbanded", "DisbandedDate",
        "ArtistURL", "BornName", "IsArtist", "Country", "ArtistPicturePath", "HasPicture", "HasBiography"}},
      {"publishers", "publisher",
       "SELECT l.Label_ID, l.LabelName, l.Profile, l.LabelURL, c.CountryName, l.LabelPicturePath, l.LabelPicture IS "
       "NOT NULL FROM tblLabels l LEFT JOIN tblCountries c ON c.Country_ID = l.Country_ID",
       {"LabelName", "Profile", "LabelURL", "Country", "LabelPicturePath", "HasPicture"}},
      {"albums", "album",
       "SELECT Album_ID, AlbumName, AlbumSortOrder, AlbumSubtitle, AlbumArtist, ThumbSize, AlbumLabel, ReleaseType, "
       "ReleaseYear, PartOfSeries, Hidden, cdid, Downloaded, ArtistSortOrder, AlbumPicturePath, AlbumPicture FROM "
       "tblAlbums WHERE Downloaded = 1",
       {"AlbumName", "AlbumSortorder", "AlbumSubtitle", "AlbumArtist", "ThumbSize", "AlbumLabel", "Releasetype",
        "ReleaseYear", "PartOfSeries", "Hidden", "CDID", "Downloaded", "ArtistSortOrder", "AlbumPicturePath",
        "HasPicture"}},
      {"styles", "style",
       "SELECT s.genre_style_id, s.genre_style_name, s.genre_style_definition, p.genre_style_name FROM tblGenreStyles "
       "s LEFT JOIN tblGenreStyles p ON p.genre_style_id = s.genre_style_parent_id",
       {"StyleName", "StyleDefinition", "StyleParent"}},
      {"genres", "genre",
       "SELECT g.Genre_ID, g.GenreName, g.GenreDefinition, s.genre_style_name FROM tblGenres g LEFT JOIN "
       "tblGenreStyles s ON s.genre_style_id = g.genre_style_id",
       {"GenreName", "GenreDefinition", "GenreStyle"}},
      {"relations", "relation",
       "SELECT r.ArtistRelation_ID, a.ArtistName, b.ArtistName, r.RelationType FROM tblArtistRelations r JOIN "
       "tblArtists a ON a.Artist_ID = r.Artist_ID JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID",
       {"ArtistName", "RelatedArtistName", "RelationType"}},
  };
  for (auto _ : state) {
    const QString folder = FreshFolder("reference");
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(collection));
    QFile file(folder + QStringLiteral("/music.xml"));
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DataRoot"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("#mibdata"));
    // QFile does not create missing folders, so this one must exist before the first picture is
    // opened.
    QDir().mkpath(folder + QStringLiteral("/Album pictures"));
    for (const TSection &s : sections) {
      w.writeStartElement(QLatin1String(s.Section));
      // Compares the text; comparing the two char pointers would depend on where the compiler puts
      // the literals.
      const bool albums = QByteArray(s.Item) == "album";
      con.ReadRows(QString::fromLatin1(s.Sql), {}, [&](const TAdoRow &r) {
        w.writeStartElement(QLatin1String(s.Item));
        w.writeAttribute(QStringLiteral("id"), r.Value(0).toString());
        for (int f = 0; f < s.Fields.size(); ++f) {
          const QVariant v = r.Value(f + 1);
          // The last album column is the picture itself, not a flag. The XML gets -1 or 0 for it,
          // and the bytes go to a file named after the album id, such as 12.jpg.
          if (albums && f == s.Fields.size() - 1) {
            w.writeTextElement(QLatin1String(s.Fields[f]), v.isNull() ? QStringLiteral("0") : QStringLiteral("-1"));
            if (!v.isNull()) {
              QFile picture(folder + QStringLiteral("/Album pictures/%1.jpg").arg(r.Value(0).toInt()));
              picture.open(QIODevice::WriteOnly);
              picture.write(v.toByteArray());
            }
          } else {
            // A null turns into an empty string here, so the element is written even when the
            // column has no value.
            w.writeTextElement(QLatin1String(s.Fields[f]), v.toString());
          }
        }
        w.writeEndElement();
        return true;
      });
      w.writeEndElement();
    }
    // Also closes DataRoot, which has no writeEndElement of its own.
    w.writeEndDocument();
    // Closing flushes what QFile still buffers, so that writing falls inside the measured time.
    file.close();
    state.SetIterationTime(Since(start));
  }
}

// The document the import benchmarks read, exported once.
QString Document()
{
  // The path is kept for the life of the process, so further calls return it without exporting
  // again.
  static QString file;
  if (file.isEmpty()) {
    const QString folder = FreshFolder("document");
    file = folder + QStringLiteral("/music.xml");
    TAdoConnection con(FileParams(Collection()));
    TDatabaseManagementDataModule(con).ExportMIBData(file);
  }
  return file;
}

void BM_ImportMIBData(benchmark::State &state)
{
  // Exported before the loop, which keeps the cost of the export out of the import's time.
  const QString document = Document();
  for (auto _ : state) {
    const QString target = FreshTarget();
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(target));
    TDatabaseManagementDataModule module(con);
    QStringList errors;
    module.ImportMIBData(document, TMIBImportTypes{}, false, errors);
    state.SetIterationTime(Since(start));
    // An import that reported errors may have done less work, so the run is marked as failed with
    // the first message instead of giving a time.
    if (!errors.isEmpty()) {
      state.SkipWithError(errors.front().toStdString().c_str());
      return;
    }
    // Read after the iteration time is set, so the counting is not measured. The figures can be
    // held against the collection's 20,000 artists and 50,000 relations.
    state.counters["artists"] = con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists")).toDouble();
    state.counters["relations"] = con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations")).toDouble();
  }
}

// The reference: the same tables' rows read from the collection and written by one bound INSERT each, ids kept,
// in one transaction.
void BM_BoundInserts(benchmark::State &state)
{
  const QString collection = Collection();
  // Tables whose ids others hold come first: countries before labels and artists, styles before
  // genres, artists before relations.
  const char *const tables[] = {"tblCountries", "tblGenreStyles", "tblGenres", "tblLabels", "tblArtists",
                                "tblAlbums", "tblArtistRelations"};
  for (auto _ : state) {
    const QString target = FreshTarget();
    const auto start = std::chrono::steady_clock::now();
    // Opening the source is part of the measured time, just as the import has to open and read its
    // document.
    TAdoConnection source(FileParams(collection)), con(FileParams(target));
    CopyByBoundInserts(source, con, tables);
    state.SetIterationTime(Since(start));
  }
}

} // namespace

// With manual time, an iteration counts for what it passes to SetIterationTime, so each loop must
// call it on every pass. The fixed count of two makes the library skip its search for a suitable
// number of iterations.
BENCHMARK(BM_HandWrittenExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportMIBData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BoundInserts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportMIBData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
