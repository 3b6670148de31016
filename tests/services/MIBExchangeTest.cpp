// The music information carried between collections as a "#mibdata" document: a collection exported, the
// document checked by xmllint and read by lxml, imported into an empty database on each engine and compared row
// by row and picture by picture; the reader's and the imported-items volume's edge cases.

#include "database/DatabaseSchema.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/dbadmin/import/DatabaseManagementDataModule.h"
#include "services/musicinfo/pages/CountryPublisherRenderClass.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/GenreStyleRenderClass.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace tavrin {
namespace {

using test::TTestDatabase;
using test::TTestEngine;

// Sqlite stands for the file database and gets the dtAccess schema; every other engine value falls
// through to dtMySQL. An engine added to TTestEngine would therefore be built as MySQL without
// notice.
TDatabaseType TypeOf(TTestEngine AEngine) { return AEngine == TTestEngine::Sqlite ? dtAccess : dtMySQL; }

// Texts that an exchange must carry: the end of a CDATA section, markup characters, a control character (which
// XML cannot hold and the export drops), Cyrillic and a letter outside the Basic Multilingual Plane.
const QString kOdd = QStringLiteral("]]> & <b> \u0001Жук \U0001D49C");
// Equal to kOdd but for U+0001; the space before it stays. The round trip replaces kOdd by this
// text in the expected rows, so a change to one constant has to be made in the other.
const QString kOddStored = QStringLiteral("]]> & <b> Жук \U0001D49C");

// A collection with every kind of music information.
void FillCollection(TAdoConnection &c)
{
  // The statements hold non-ASCII letters such as Ísland, hence fromUtf8. AValues fill the
  // question marks in order of appearance.
  const auto x = [&](const char *ASql, const QVariantList &AValues = {}) { c.Execute(QString::fromUtf8(ASql), AValues); };
  // The IDs have gaps, and the dumps compare countries by name: an import that carried Country_ID
  // 3 or 7 over as a bare number would lose the link or point it at another country.
  x("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (3, 'Sweden'), (7, 'Ísland')");
  x("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Music')");
  x("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disk')");
  // Style 2 hangs under style 4, so in ID order the child comes before its parent. The CR LF
  // inside 'loud and long' matters too: an XML parser turns a raw CR LF into a lone LF, so the
  // export has to write the CR in a form that outlives parsing.
  x("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_definition, genre_style_parent_id) "
    "VALUES (4, 'Rock', 'loud\r\nand long', NULL), (2, 'Hard Rock', ?, 4), (9, 'Pop', NULL, NULL)",
    {kOdd});
  x("INSERT INTO tblGenres (GenreName, GenreDefinition, genre_style_id) VALUES ('Metal', 'heavy', 2), "
    "('Swing', NULL, NULL)");
  // The length 10 counts the literal's closing zero byte: three marker bytes, six for " label",
  // one zero. The other pictures are built the same way, so code that treats a picture as a C
  // string loses its last byte and fails the comparison.
  x("INSERT INTO tblLabels (Label_ID, LabelName, Profile, Country_ID, LabelPicture, LabelURL) VALUES "
    "(5, ?, ?, 3, ?, 'http://l/?a=1&b=2')",
    {QStringLiteral("Label & Co"), kOdd, QByteArray("\xff\xd8\xff label", 10)});
  // Artist 21 has nearly every column filled, 22 is almost all NULL with IsArtist 0, and 23 has a
  // biography with a line break but no country or picture. Between them they show that absent
  // values and flags of both kinds survive.
  x("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, Biography, HasBiography, Formed, "
    "FormedDate, Disbanded, BornName, ArtistURL, ArtistPicture, HasPicture, IsArtist) VALUES "
    "(21, ?, 'Man, Main', 7, ?, 1, 1990, '1990-05-01', 2001, 'Main <Born>', 'http://a', ?, 1, 1), "
    "(22, 'Guest', NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0), "
    "(23, 'Third', NULL, NULL, 'Line one\r\nline two', 1, NULL, NULL, NULL, NULL, NULL, NULL, 0, 1)",
    {kOdd, QStringLiteral("Born in ]]> & <i>Жук</i> \U0001D49C"), QByteArray("\xff\xd8\xff artist", 11)});
  // The pair 21 and 22 appears twice in the same direction, with types 1 and 5. A relation is thus
  // known by both artists and its type; matching on the pair alone would leave five rows instead
  // of six.
  x("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (21, 22, 1), (22, 21, 2), "
    "(21, 23, 3), (23, 21, 4), (21, 22, 5), (22, 23, 6)");
  // A downloaded album with a picture, the album of the custom items (with its picture too), a library album.
  x("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, ReleaseType, ReleaseYear, "
    "Hidden, cdid, Downloaded, ThumbSize, AlbumPicture) VALUES "
    "(31, ?, 'Album, First', ?, 'Label & Co', 1, 2001, 0, 'cd-1', 1, 128, ?), "
    "(32, 'Custom Set', NULL, 'Main', 'Label & Co', 2, NULL, 1, NULL, 1, NULL, ?), "
    "(33, 'Files Album', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL)",
    {kOdd, kOdd, QByteArray("\xff\xd8\xff album", 10), QByteArray("\xff\xd8\xff custom", 11)});
  // Bound as AddedDate of items 41 and 42; LastPlayed of item 41 is seven days later, so swapping
  // the two columns would show in the dump.
  const QDateTime added(QDate(2010, 3, 5), QTime(9, 5, 0));
  // Items 41 and 42, of ItemType 10 and 3, have no file and belong to the exchange. Item 43 is a
  // file of ItemType 0 on an album that was not downloaded: it must stay out of the document,
  // which is why two details are expected there and not three.
  x("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, album, publisher, "
    "releasetype, ItemType, rating, PlayCounter, AddedDate, LastPlayed, TotalArtists, artistsortorder, comment, "
    "current_track, songlength) VALUES "
    "(41, 1, 32, '', '', 'Main & Guest', ?, 'Custom Set', 'Label & Co', 2, 10, 204, 3, ?, ?, 2, 'Main', ?, 1, 200), "
    "(42, 1, 32, '', '', 'Third', 'Solo', 'Custom Set', 'Label & Co', 2, 3, 0, 0, ?, NULL, 1, 'Third, The', NULL, "
    "2, 180), "
    "(43, 1, 33, '/m/', 'f.mp3', 'Main', 'A file', 'Files Album', NULL, 0, 0, 0, 0, NULL, NULL, 1, NULL, NULL, 1, 100)",
    {kOdd, added, added.addDays(7), kOdd, added});
  // ArtistSortOrder is empty for both artists of item 41 and equals the item's own artistsortorder
  // for the single artist of item 42. The import fills the column by that same rule, so other
  // values here would make the dumps differ.
  x("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, ArtistFunction, OrderNumber, ArtistSortOrder) "
    "VALUES (21, 41, ?, NULL, 1, ''), (22, 41, 'Guest', 'feat.', 2, ''), (23, 42, 'Third', NULL, 1, 'Third, The')",
    {kOdd});
}

// Pictures are compared by digest to keep the dumped rows readable text when a comparison fails.
QString Md5(const QVariant &AValue)
{
  return QString::fromLatin1(QCryptographicHash::hash(AValue.toByteArray(), QCryptographicHash::Md5).toHex());
}

// Each table of the music information by its natural keys, links as the names they lead to, pictures as MD5.
const char *const kDumps[] = {
    "SELECT a.ArtistName, a.ArtistSortOrder, a.Biography, a.HasBiography, a.Formed, a.FormedDate, a.Disbanded, "
    "a.BornName, a.ArtistURL, a.IsArtist, c.CountryName, a.ArtistPicture FROM tblArtists a LEFT JOIN tblCountries c "
    "ON c.Country_ID = a.Country_ID",
    "SELECT l.LabelName, l.Profile, l.LabelURL, c.CountryName, l.LabelPicture FROM tblLabels l LEFT JOIN "
    "tblCountries c ON c.Country_ID = l.Country_ID",
    "SELECT s.genre_style_name, s.genre_style_definition, p.genre_style_name FROM tblGenreStyles s LEFT JOIN "
    "tblGenreStyles p ON p.genre_style_id = s.genre_style_parent_id",
    "SELECT g.GenreName, g.GenreDefinition, s.genre_style_name FROM tblGenres g LEFT JOIN tblGenreStyles s ON "
    "s.genre_style_id = g.genre_style_id",
    "SELECT a.ArtistName, b.ArtistName, r.RelationType FROM tblArtistRelations r JOIN tblArtists a ON a.Artist_ID = "
    "r.Artist_ID JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID",
    "SELECT AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, ReleaseType, ReleaseYear, Hidden, cdid, Downloaded, "
    "ThumbSize, AlbumPicture FROM tblAlbums WHERE Downloaded = 1",
    "SELECT d.title, d.artist, d.album, d.publisher, d.releasetype, d.ItemType, d.rating, d.PlayCounter, d.AddedDate, "
    "d.LastPlayed, d.TotalArtists, d.artistsortorder, d.comment, d.current_track, d.songlength, a.AlbumName, "
    "a.Downloaded FROM tblDetail d JOIN tblAlbums a ON a.Album_ID = d.Album_ID WHERE d.ItemType IN (3, 10)",
    "SELECT d.title, x.artist, x.ArtistFunction, x.ArtistSortOrder, a.ArtistName FROM tblArtist_x_Detail x JOIN "
    "tblDetail d ON d.Detail_ID = x.Detail_ID JOIN tblArtists a ON a.Artist_ID = x.Artist_ID WHERE d.ItemType IN "
    "(3, 10) ORDER BY d.title, x.OrderNumber",
};

// Turns each row into one text, its fields joined by " | ", for example "First | 1". Pictures
// become MD5 and times ISO text, so that rows read from two different engines can be compared as
// strings.
QStringList Dump(TAdoConnection &c, const char *ASql)
{
  QStringList rows;
  c.ReadRows(QString::fromLatin1(ASql), {}, [&](const TAdoRow &r) {
    QStringList fields;
    for (int i = 0; i < r.ColumnCount(); ++i) {
      // A document has no NULL text: an empty element reads as an empty text.
      const QVariant v = r.Value(i);
      // Tested before the type: a null value that still carries the byte array type would
      // otherwise be dumped as the MD5 of no bytes and look like a picture.
      if (v.isNull())
        fields << QString();
      else if (v.typeId() == QMetaType::QByteArray)
        fields << Md5(v);
      else if (v.typeId() == QMetaType::QDateTime)
        fields << v.toDateTime().toString(Qt::ISODate);
      else
        fields << v.toString();
    }
    rows << fields.join(QStringLiteral(" | "));
    return true;
  });
  // Without ORDER BY an engine may return rows in any order, and the two databases number their
  // rows differently, so the texts are sorted here. A query with its own ORDER BY keeps it, since
  // there the order is part of what is compared. The search is case-sensitive.
  if (!QByteArray(ASql).contains("ORDER BY"))
    rows.sort();
  return rows;
}

// Joins standard output and error, output first, so that a failing program's message reaches the
// assertion. The reverse holds as well: a warning on standard error ends up in the text that a
// test compares.
QString Tool(const QString &AProgram, const QStringList &AArgs, int *ACode = nullptr)
{
  QByteArray out, err;
  const int code = test::RunProgram(AProgram, AArgs, &out, &err);
  if (ACode)
    *ACode = code;
  return QString::fromUtf8(out + err);
}

// Runs each test once per engine. FCon is the target database of that engine, while the source is
// on the file database whatever the parameter, so the MariaDB run also carries a collection from
// one engine to the other.
class MIBExchange : public test::TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip inside the base SetUp leaves only that function, so this one has to ask before it
    // goes on to use FCon.
    if (IsSkipped())
      return;
    schema::CreateSchema(*FCon, TypeOf(GetParam()), schema::kCurrentMinor);
    FModule = std::make_unique<TDatabaseManagementDataModule>(*FCon);
    // A fixed clock makes the creation dates of the imported volume and library predictable: 5
    // March 2010, 09:05:07.
    FModule->Clock = [] { return QDateTime(QDate(2010, 3, 5), QTime(9, 5, 7)); };
    FDir = test::MakeTempDir(QStringLiteral("mibdata"));
  }
  // A source collection on the file database, exported into FDir.
  QString ExportSource(QStringList *AProgress = nullptr)
  {
    // Database and connection are kept in members because the round trip reads the source again
    // after the import. The exporting module is local; what remains of it is the document and the
    // picture folders beside it.
    FSourceDb = std::make_unique<TTestDatabase>(TTestEngine::Sqlite);
    FSource = std::make_unique<TAdoConnection>(FSourceDb->Params());
    schema::CreateSchema(*FSource, dtAccess, schema::kCurrentMinor);
    FillCollection(*FSource);
    const QString file = FDir + QStringLiteral("/music.xml");
    TDatabaseManagementDataModule source(*FSource);
    if (AProgress)
      source.ProgressEvent = [&](const QString &AText, int APos, int AMax) {
        *AProgress << QStringLiteral("%1 %2/%3").arg(AText).arg(APos).arg(AMax);
      };
    source.ExportMIBData(file);
    return file;
  }
  QString Write(const QString &AName, const QByteArray &AText)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    test::WriteAll(file, AText);
    return file;
  }
  // The table name is joined into the SQL as it is, so pass constants, not values.
  int Count(const QString &ATable) { return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + ATable).toInt(); }
  // With the defaults every kind is imported and overwriting is off. An empty result means that no
  // error was reported, not that anything was written: a file that is no "#mibdata" document also
  // gives an empty list.
  QStringList Import(const QString &AFile, const TMIBImportTypes &ATypes = {}, bool AOverwrite = false)
  {
    QStringList errors;
    FModule->ImportMIBData(AFile, ATypes, AOverwrite, errors);
    return errors;
  }

  std::unique_ptr<TDatabaseManagementDataModule> FModule;
  // Declared before FSource, so it is destroyed after it: the connection closes while its database
  // still exists.
  std::unique_ptr<TTestDatabase> FSourceDb;
  std::unique_ptr<TAdoConnection> FSource;
  QString FDir;
};

// The steps build on one another: the later import without overwrite needs the rows of the first
// one, which is why the import results are asserted and not merely expected.
TEST_P(MIBExchange, ACollectionArrivesInAnEmptyDatabaseRowForRowAndPictureForPicture)
{
  const QString file = ExportSource();
  int code = 0;
  // With --noout the program prints nothing but complaints, and exit code 0 means that the
  // document is well-formed.
  const QString lint = Tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &code);
  EXPECT_EQ(code, 0) << lint.toStdString();
  const QByteArray bytes = test::ReadAll(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DataRoot id=\"#mibdata\">\r\n<artists>\r\n"))
      << bytes.left(120).toStdString();
  EXPECT_FALSE(bytes.contains("\x01"));
  // lxml reads the counts and the texts as they were stored.
  const QString script = QStringLiteral(
      "import sys, lxml.etree as e\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "r = e.parse(sys.argv[1], e.XMLParser(resolve_entities=False)).getroot()\n"
      "print(r.get('id'))\n"
      "for k in ['artist', 'publisher', 'album', 'style', 'genre', 'relation', 'detail']: print(k, len(r.findall('*/' + k)))\n"
      "a = r.find('artists/artist[@id=\"21\"]')\n"
      "print(repr(a.findtext('ArtistName')), repr(a.findtext('Biography')), a.findtext('HasPicture'))\n"
      "print(repr(r.find('styles/style[@id=\"4\"]').findtext('StyleDefinition')))\n"
      "print([(x.get('name'), x.get('function')) for x in r.findall('details/detail[@id=\"41\"]/artists/artist')])\n");
  // After -c the first further argument is sys.argv[1], here the document. The script switches its
  // output to UTF-8 because Tool decodes it as such, whatever the locale.
  const QString read = Tool(test::SystemPython(), {QStringLiteral("-c"), script, file}, &code);
  ASSERT_EQ(code, 0) << read.toStdString();
  EXPECT_EQ(read.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("#mibdata"), QStringLiteral("artist 3"), QStringLiteral("publisher 1"),
                         // the downloaded albums, and the custom items' album a second time
                         QStringLiteral("album 3"), QStringLiteral("style 3"), QStringLiteral("genre 2"),
                         QStringLiteral("relation 6"), QStringLiteral("detail 2"),
                         QStringLiteral("'%1' 'Born in ]]> & <i>Жук</i> \U0001D49C' -1").arg(kOddStored),
                         QStringLiteral("'loud\\r\\nand long'"),
                         QStringLiteral("[('%1', ''), ('Guest', 'feat.')]").arg(kOddStored)}));
  // The pictures beside it, byte for byte.
  EXPECT_EQ(test::ReadAll(FDir + QStringLiteral("/Artist pictures/21.jpg")), QByteArray("\xff\xd8\xff artist", 11));
  // Picture files are named by the row's ID in the source. Artist 22 has no picture, so no file
  // may appear, not even an empty one.
  EXPECT_FALSE(QFile::exists(FDir + QStringLiteral("/Artist pictures/22.jpg")));
  EXPECT_EQ(test::ReadAll(FDir + QStringLiteral("/Publisher pictures/5.jpg")), QByteArray("\xff\xd8\xff label", 10));
  EXPECT_EQ(test::ReadAll(FDir + QStringLiteral("/Album pictures/32.jpg")), QByteArray("\xff\xd8\xff custom", 11));

  ASSERT_EQ(Import(file), QStringList());
  // The import brings the summaries of the albums it wrote up to date; the source's the same way.
  TManagementDataModule summaries;
  // These two are the downloaded albums, the ones kDumps reads and the import writes. Without this
  // step the target would have fresh summaries and the source the values typed in by
  // FillCollection.
  for (int album : {31, 32})
    summaries.UpdateAlbumSummaryByAlbumID(album, FSource.get(), FSource.get(), FSource.get());
  for (const char *sql : kDumps) {
    // The rows are already sorted when kOdd is replaced in them. That does no harm because no
    // other text here starts like kOdd, so dropping the control character cannot change the order.
    QStringList expected = Dump(*FSource, sql);
    for (QString &row : expected)
      row.replace(kOdd, kOddStored);
    EXPECT_EQ(Dump(*FCon, sql), expected) << sql;
  }
  // GROUP BY folds the two items into one row, and the joins require their volume to lie in the
  // library 'Imported items'.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT v.VolumeName FROM tblDetail d JOIN tblVolumes v ON v.Volume_ID = "
                                        "d.Volume_ID JOIN tblLibraries l ON l.Library_ID = v.Library_ID AND "
                                        "l.LibraryName = 'Imported items' GROUP BY v.VolumeName"))
                .toString(),
            QStringLiteral("Imported items 1"));
  // The album summaries follow the imported items.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE AlbumName = 'Custom Set'")).toInt(), 2);

  // Again without overwrite: only the items again, in a volume of their own.
  QMap<QString, int> before;
  // tblVolumes and tblDetail are missing from this list on purpose of the check: they are the
  // tables that a repeated import makes grow.
  for (const char *table : {"tblArtists", "tblLabels", "tblAlbums", "tblGenreStyles", "tblGenres",
                            "tblArtistRelations", "tblCountries", "tblLibraries"})
    before[QLatin1String(table)] = Count(QLatin1String(table));
  ASSERT_EQ(Import(file), QStringList());
  for (auto at = before.cbegin(); at != before.cend(); ++at)
    EXPECT_EQ(Count(at.key()), at.value()) << at.key().toStdString();
  // Two items from each of the two imports. Items are not matched against existing ones, unlike
  // artists, labels, albums, styles, genres and relations.
  EXPECT_EQ(Count(QStringLiteral("tblDetail")), 4);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes WHERE VolumeName = 'Imported items 2'")).toInt(), 1);
}

TEST_P(MIBExchange, OnlyTheChosenKindsAndRelationsMakeTheirArtists)
{
  const QString file = ExportSource();
  // The flags are given by position and the first one stands for artists. Reordering the members
  // of TMIBImportTypes would silently change what this test imports.
  TMIBImportTypes artists{true, false, false, false, false, false, false};
  ASSERT_EQ(Import(file, artists), QStringList());
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 3);
  for (const char *table : {"tblAlbums", "tblLabels", "tblGenres", "tblGenreStyles", "tblArtistRelations", "tblDetail"})
    EXPECT_EQ(Count(QLatin1String(table)), 0) << table;

  // A relation whose artists are not there makes them with their names alone.
  const QString relation = Write(QStringLiteral("relation.xml"),
                                 "<DataRoot id=\"#mibdata\"><relations><relation id=\"1\"><ArtistName>New &amp; One"
                                 "</ArtistName><RelatedArtistName>New Two</RelatedArtistName><RelationType>x"
                                 "</RelationType></relation></relations></DataRoot>");
  // This import uses the default kinds, so the relation is read and has to create both of its
  // artists. The &amp; in the name must arrive as a plain &, or the query below finds nothing.
  ASSERT_EQ(Import(relation), QStringList());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT r.RelationType FROM tblArtistRelations r JOIN tblArtists a ON "
                                        "a.Artist_ID = r.Artist_ID WHERE a.ArtistName = ? AND a.Biography IS NULL"),
                         {QStringLiteral("New & One")})
                .toInt(),
            1);  // a type that does not parse is 1
  // Three artists from the collection and two made by the relation.
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 5);

  // Another root, or no XML at all: nothing.
  for (const QByteArray &text : {QByteArray("<DataRoot id=\"#mibdatax\"><artists><artist id=\"1\"><ArtistName>X"
                                            "</ArtistName></artist></artists></DataRoot>"),
                                 QByteArray("<DataRoot><artists><artist><ArtistName>X</ArtistName></artist></artists>"
                                            "</DataRoot>"),
                                 QByteArray("not xml")})
    EXPECT_EQ(Import(Write(QStringLiteral("other.xml"), text)), QStringList()) << text.toStdString();
  // The three documents have a root id that merely begins with the right text, no id at all, and
  // no XML. Each is passed over without an error, so the unchanged count is what proves that
  // nothing was read.
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 5);
}

// GetImportedItemsVolumeID makes a new volume on each call and returns its ID. The name's number
// must be one above the highest in use.
TEST_P(MIBExchange, TheImportedItemsVolumeIsNumberedOnAndDatedByTheClock)
{
  struct TCase
  {
    QStringList Existing;
    QString Expected;
  };
  // With 1 and 3 present the answer is 4: neither the free 2 nor the count plus one, which would
  // be 3. "Imported items more" has no number after the prefix but still counts as the first, so 2
  // follows.
  const TCase cases[] = {
      {{}, QStringLiteral("Imported items 1")},
      {{QStringLiteral("Imported items 1"), QStringLiteral("Imported items 3")}, QStringLiteral("Imported items 4")},
      {{QStringLiteral("Imported items more")}, QStringLiteral("Imported items 2")},
      // LIKE's wildcards in a name are letters: "Imported items_7" is not one of them.
      {{QStringLiteral("Imported items_7")}, QStringLiteral("Imported items 1")},
  };
  for (const TCase &c : cases) {
    // Each case starts empty. Volumes go before libraries because they refer to them by
    // Library_ID.
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
    FCon->Execute(QStringLiteral("DELETE FROM tblLibraries"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Imported items')"));
    // The SELECT supplies the library's ID and yields one volume per library row, so it depends on
    // the single library inserted just above.
    for (const QString &name : c.Existing)
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (VolumeName, Library_ID) SELECT ?, Library_ID FROM tblLibraries"),
                    {name});
    const int id = FModule->GetImportedItemsVolumeID();
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE Volume_ID = ?"), {id}).toString(),
              c.Expected);
  }
  // The library made on the first import, dated 5 March 2010 at 09:05:07, the hour's zero dropped.
  FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
  FCon->Execute(QStringLiteral("DELETE FROM tblLibraries"));
  // With both tables empty the call has to create the library as well as the volume.
  const int id = FModule->GetImportedItemsVolumeID();
  // The date is stored as a number, year * 10000 + month * 100 + day: 20100000 + 300 + 5 =
  // 20100305.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT CreateDate FROM tblVolumes WHERE Volume_ID = ?"), {id}).toInt(), 20100305);
  // Compared as text, since a number would hide a leading zero: "90507" is expected, and "090507"
  // would fail.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT CreateTime FROM tblVolumes WHERE Volume_ID = ?"), {id}).toString(),
            QStringLiteral("90507"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT CreateDate FROM tblLibraries WHERE LibraryName = 'Imported items'")).toInt(),
            20100305);
}

TEST_P(MIBExchange, ItemsKeepTheirArtistsSortOrdersAndDatesWrittenWithACommaElsewhere)
{
  // An older document whose day numbers carry the decimal comma of the machine that wrote it.
  const QString file = Write(
      QStringLiteral("old.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DataRoot id=\"#mibdata\">\r\n<details>\r\n"
      "<detail id=\"7\"><title>Two</title><album>Set</album><ItemType>10</ItemType><TotalArtists>2</TotalArtists>"
      "<artistsortorder>A, The</artistsortorder><AddedDate>40242,37847222222</AddedDate><LastPlayed>40242.5"
      "</LastPlayed><current_track>x</current_track><artists><artist id=\"1\" name=\"A\" function=\"\"/>"
      "<artist id=\"2\" name=\"B\" function=\"&amp;\"/></artists></detail>\r\n"
      "<detail id=\"8\"><title>One</title><album>Set</album><ItemType>3</ItemType><TotalArtists>1</TotalArtists>"
      "<artistsortorder>A, The</artistsortorder><artists><artist id=\"1\" name=\"A\" function=\"\"/></artists>"
      "</detail>\r\n</details>\r\n</DataRoot>\r\n");
  ASSERT_EQ(Import(file), QStringList());
  // Titles are read in descending order, so "Two" comes before "One". For "Two", with two artists,
  // the item's sort order 'A, The' is given to neither; for "One" it goes to its single artist.
  QStringList rows;
  FCon->ReadRows(QStringLiteral("SELECT d.title, x.artist, x.ArtistFunction, x.ArtistSortOrder, a.ArtistName FROM "
                                "tblArtist_x_Detail x JOIN tblDetail d ON d.Detail_ID = x.Detail_ID JOIN tblArtists a "
                                "ON a.Artist_ID = x.Artist_ID ORDER BY d.title DESC, x.OrderNumber"),
                 {}, [&](const TAdoRow &r) {
                   rows << QStringLiteral("%1 %2 '%3' '%4' %5")
                               .arg(r.Value(0).toString(), r.Value(1).toString(), r.Value(2).toString(),
                                    r.Value(3).toString(), r.Value(4).toString());
                   return true;
                 });
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Two A '' '' A"), QStringLiteral("Two B '&' '' B"),
                               QStringLiteral("One A '' 'A, The' A")}));
  // Day 0 is 30 December 1899, so 40242 is 5 March 2010. The fraction 0.37847222222 of 86400
  // seconds is 32700 seconds, or 09:05:00. Reading the comma as the end of the number would give
  // midnight.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AddedDate FROM tblDetail WHERE title = 'Two'")).toDateTime(),
            QDateTime(QDate(2010, 3, 5), QTime(9, 5, 0)));
  // The same document also uses a point: 40242.5 is noon of that day, so both separators must be
  // accepted side by side.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE title = 'Two'")).toDateTime(),
            QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  // The element is absent from this item, and that must become NULL rather than day 0.
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE title = 'One'")).isNull());
  // A track number that does not parse becomes -1, whereas an unreadable relation type becomes 1:
  // the fallback belongs to the field.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT current_track FROM tblDetail WHERE title = 'Two'")).toInt(), -1);
  // Both items on one album, made once.
  EXPECT_EQ(Count(QStringLiteral("tblAlbums")), 1);
}

// The word "true" is accepted as a flag and "maybe" is not. The import stops at the second artist,
// keeps the first one already written and does not reach the third.
TEST_P(MIBExchange, APictureFlagThatIsNoBooleanEndsTheImportWithTheRowsBeforeIt)
{
  const QString file = Write(QStringLiteral("bad.xml"),
                             "<DataRoot id=\"#mibdata\"><artists><artist id=\"1\"><ArtistName>First</ArtistName>"
                             "<HasPicture>true</HasPicture></artist><artist id=\"2\"><ArtistName>Second</ArtistName>"
                             "<HasPicture>maybe</HasPicture></artist><artist id=\"3\"><ArtistName>Third</ArtistName>"
                             "</artist></artists></DataRoot>");
  const QStringList errors = Import(file);
  // Exactly one error also shows that the first artist's missing picture file was not reported as
  // one.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QLatin1String("maybe"))) << errors[0].toStdString();
  // The first artist's picture file is missing: it comes without one.
  EXPECT_EQ(Dump(*FCon, "SELECT ArtistName, ArtistPicture IS NULL FROM tblArtists"), QStringList{QStringLiteral("First | 1")});
}

TEST_P(MIBExchange, ScriptAndHandlersOfImportedTextsReachNoPage)
{
  // Another collection's texts are kept as they came, the stored link form with them; every page that shows one
  // shows the allowed markup only.
  const QString hostile = QStringLiteral(
      "<p onclick=\"document.title='p'\">Kept <b>bold</b></p><script>document.title='s'</script>"
      "<img src=\"x\" onerror=\"alert(1)\"><a href=\"JavaScript: window.external.ShowArtist('Other');\" "
      "onclick=\"alert(2)\">Other</a><a href=\"javascript:alert(3)\">bad</a>");
  // The text holds no "]]>", so a single CDATA section can carry it whole. A change that adds that
  // sequence would end the section early and break the document.
  QByteArray cdata = hostile.toUtf8();
  const QString file = Write(
      QStringLiteral("hostile.xml"),
      "<DataRoot id=\"#mibdata\"><artists><artist id=\"1\"><ArtistName>Band</ArtistName><Biography><![CDATA[" + cdata +
          "]]></Biography></artist></artists><publishers><publisher id=\"2\"><LabelName>Label</LabelName>"
          "<Country>Sweden</Country><Profile><![CDATA[" + cdata + "]]></Profile></publisher></publishers>"
          "<styles><style id=\"3\"><StyleName>Loud</StyleName><StyleDefinition><![CDATA[" + cdata +
          "]]></StyleDefinition></style></styles><genres><genre id=\"4\"><GenreName>Noise</GenreName>"
          "<GenreStyle>Loud</GenreStyle><GenreDefinition><![CDATA[" + cdata + "]]></GenreDefinition></genre>"
          "</genres></DataRoot>");
  ASSERT_EQ(Import(file), QStringList());
  // Comparing the whole list checks two things at once: the text is stored unchanged, and there is
  // exactly one row. The cleaning therefore belongs to the pages, and any new page showing these
  // texts has to do its own.
  EXPECT_EQ(Dump(*FCon, "SELECT Biography FROM tblArtists"), QStringList{hostile});
  EXPECT_EQ(Dump(*FCon, "SELECT Profile FROM tblLabels"), QStringList{hostile});
  EXPECT_EQ(Dump(*FCon, "SELECT genre_style_definition FROM tblGenreStyles"), QStringList{hostile});
  EXPECT_EQ(Dump(*FCon, "SELECT GenreDefinition FROM tblGenres"), QStringList{hostile});

  // The document brings a single style, so no condition is needed. The style page takes this ID
  // both as text and as a number.
  const int style = FCon->Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenreStyles")).toInt();
  const QString temp = FDir + QLatin1Char('/');
  const QString utf8 = QStringLiteral("UTF-8");
  // Each entry is the finished page data of one kind, rendered from the rows just imported, so all
  // four can be held to the same expectations.
  const struct {
    const char *Page;
    QString Xml;
  } pages[] = {
      {"artist", TArtistRenderClass::GetArtistXMLData(QStringLiteral("Band"), temp, utf8, QString(), FCon.get())},
      {"publisher", TPublisherRenderClass::GetPublisherXMLData(QStringLiteral("Label"), temp, QString(), utf8, FCon.get())},
      {"genre", TGenreRenderClass::GetGenreXMLData(QStringLiteral("Noise"), temp, QString(), utf8, FCon.get())},
      {"style", TGenreStyleRenderClass::GetGenreStyleXMLData(QString::number(style), temp, style, QString(), utf8,
                                                             FCon.get())},
  };
  for (const auto &page : pages) {
    // The paragraph and the bold text stay while the onclick attribute goes: cleaning works on
    // attributes, not just on whole elements.
    EXPECT_TRUE(page.Xml.contains(QLatin1String("<p>Kept <b>bold</b></p>"))) << page.Page << qPrintable(page.Xml);
    // The stored link form calling window.external.ShowArtist is rewritten to a tavrin-cmd address
    // with the artist as its parameter, and its onclick is dropped.
    EXPECT_TRUE(page.Xml.contains(QLatin1String("<a href=\"tavrin-cmd:ShowArtist?a=Other\">Other</a>")))
        << page.Page;
    // Searched without regard to case, because the stored link spells it "JavaScript:". This
    // covers both the rewritten link and the plain javascript one.
    for (const char *gone : {"<script", "onclick", "onerror", "<img", "javascript:"})
      EXPECT_FALSE(page.Xml.contains(QLatin1String(gone), Qt::CaseInsensitive)) << page.Page << " " << gone;
  }
}

// Value-parameterized tests run through this instantiation; an engine left out of the list is not
// tested at all.
INSTANTIATE_TEST_SUITE_P(Engines, MIBExchange, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         test::EngineName);

// The export's progress: the per-artist text every 64 artists.
TEST(MIBExchangeProgress, OneHundredAndThirtyArtists)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // With 130 artists the counter passes 64 twice: messages come at artists 65 and 129, that is 64
  // + 1 and 128 + 1. Neither the first artist nor the last has one.
  for (int i = 0; i < 130; ++i)
    con.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {QStringLiteral("A%1").arg(i)});
  TDatabaseManagementDataModule module(con);
  QStringList seen;
  // Must be set before the export starts. The per-artist text already contains its position, so
  // "65/130" appears twice in the recorded line, once from the text and once from the numbers.
  module.ProgressEvent = [&](const QString &AText, int APos, int AMax) {
    seen << QStringLiteral("%1 %2/%3").arg(AText).arg(APos).arg(AMax);
  };
  module.ExportMIBData(test::MakeTempDir(QStringLiteral("progress")) + QStringLiteral("/a.xml"));
  // The list fixes the order of the stages too. Kinds without any rows are still announced, each
  // as 1/1, and saving the file comes last.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Exporting artists 1/1"), QStringLiteral("Exporting artist 65/130 65/130"),
                               QStringLiteral("Exporting artist 129/130 129/130"),
                               QStringLiteral("Exporting publishers 1/1"), QStringLiteral("Exporting albums 1/1"),
                               QStringLiteral("Exporting genre styles 1/1"), QStringLiteral("Exporting genres 1/1"),
                               QStringLiteral("Exporting artist relations 1/1"),
                               QStringLiteral("Exporting tracks 1/1"), QStringLiteral("Saving file 1/1")}));
}

} // namespace
} // namespace tavrin
