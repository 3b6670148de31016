// The music information's data on the file database and on MariaDB: artists found or added once, pictures
// sized by their header and checked with ImageMagick, relations in both directions and merged, genres with
// their styles and categories deleted in order, countries, publishers, reviews and hand-made discography rows.
// Names with an apostrophe, a backslash and "%" pass through every statement as values.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "common/TestSupport.h"
#include "core/pictures/PictureScaler.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform_ado/AdoTestEngines.h"
#include "platform_ado/ArtistRelationRows.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace tavrin::test {
namespace {

// The C++ literal escapes the backslash, so the name itself holds a single one. Pasted into SQL
// text, the apostrophe would end the string early and MariaDB would by default take the backslash
// as an escape; inside a LIKE pattern the "%" would match anything.
const QString kOddMIBName = QStringLiteral("Rock 'n' Roll \\ 100% Band");

// Each test runs once per engine and gets its own new database, so the absolute row counts in the
// tests start from the bare schema and no test depends on what another one left behind.
class MIBData : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // The steps build on each other: the database supplies the parameters of the connection, the
  // schema is created through that connection, and the operations object works on the tables made
  // there.
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    // The SQLite engine gets the dtAccess flavour of the schema and MariaDB the dtMySQL one. A
    // further engine in the enum would land on dtMySQL unless this choice is extended.
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL, schema::kCurrentMinor);
    FData = std::make_unique<TMIBDataOperations>(*FCon);
  }
  // Released in the reverse of the order in SetUp, so the connection outlives the operations built
  // on it and the database outlives its connection. GoogleTest calls this even after a skip in
  // SetUp; resetting a pointer that was never filled does nothing.
  void TearDown() override
  {
    FData.reset();
    FCon.reset();
    FDb.reset();
  }
  // The argument is joined to the statement as SQL text and may carry its own WHERE clause. Names
  // belong in AValues, bound to the "?" marks, as in Count("tblLabels WHERE LabelName = ?",
  // {name}).
  qint64 Count(const QString &ATableAndWhere, const QVariantList &AValues = {})
  {
    return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + ATableAndWhere, AValues).toLongLong();
  }
  // A row reads {left artist, right artist, kind}. The kinds that show up in the expected rows are
  // 1 Similar, 2 InfluencedBy, 3 Followers, 4 SeeAlso, 5 PerformedSongsBy, 6 GroupMembers, 7
  // MemberOf and 99 for an alias.
  TRelationRows Relations() { return ArtistRelationRows(*FCon); }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TMIBDataOperations> FData;
};

TEST_P(MIBData, ArtistsAreAddedOnceWithTheEmptyCountryAndDeletedWithTheirRelations)
{
  // With false the lookup reports an unknown name as -1 and must leave the table untouched, which
  // the count after it confirms.
  EXPECT_EQ(FData->GetArtistID(kOddMIBName, false), -1);
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 0);
  const int id = FData->GetArtistID(kOddMIBName, true);
  EXPECT_GT(id, 0);
  // The flag true means find or add: a second call with the same name returns the existing id and
  // does not insert a duplicate.
  EXPECT_EQ(FData->GetArtistID(kOddMIBName, true), id);
  EXPECT_EQ(FData->GetArtistID(kOddMIBName, false), id);
  const int other = FData->GetArtistID(QStringLiteral("Other"), true);
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 2);
  // Both artists were added without a country, yet they share one row with an empty name. The
  // inner join below also needs that row, since it would return nothing for an artist whose
  // Country_ID matches no country.
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT c.CountryName FROM tblArtists a INNER JOIN tblCountries c ON "
                                        "c.Country_ID = a.Country_ID WHERE a.Artist_ID = ?"),
                         {id})
                .toString(),
            QString());
  // A newly added artist gets its own name as sort order.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT ArtistSortorder FROM tblArtists WHERE Artist_ID = ?"), {id}).toString(),
            kOddMIBName);

  FData->UpdateArtistNameByID(id, QStringLiteral("Renamed"));
  EXPECT_EQ(FData->GetArtistID(QStringLiteral("Renamed"), false), id);

  // Four rows arise here: renamed artist and "Other" in both directions, then "Other" and "Third"
  // in both directions. Deleting the first artist has to remove the rows on either side of it and
  // leave the second pair alone.
  FData->AddRelationToArtist(id, QStringLiteral("Other"), MIBRelation::Similar, MIBRelation::Similar);
  FData->AddRelationToArtist(other, QStringLiteral("Third"), MIBRelation::SeeAlso, MIBRelation::SeeAlso);
  FData->DeleteArtistByID(id);
  EXPECT_EQ(FData->GetArtistID(QStringLiteral("Renamed"), false), -1);
  EXPECT_EQ(Relations(), (TRelationRows{{"Other", "Third", 4}, {"Third", "Other", 4}}));
}

// A picture file: the header's size decides before anything is decoded; what is stored is checked with
// ImageMagick against a picture it composes itself.
TEST_P(MIBData, ArtistAndPublisherPicturesAreSizedByTheirHeaderAndStoredAtMost128Square)
{
  // The skip comes before any file or row is made, because all the pictures below are produced or
  // measured by these three programs.
  if (!HaveProgram(QStringLiteral("convert")) || !HaveProgram(QStringLiteral("identify")) ||
      !HaveProgram(QStringLiteral("compare")))
    GTEST_SKIP() << "ImageMagick is missing";
  const QString dir = MakeTempDir(QStringLiteral("mibpic"));
  // A failed convert is reported with EXPECT and not ASSERT, because the fatal form returns
  // without a value and cannot be used in a lambda that returns the file name.
  const auto made = [&dir](const QString &AName, const QStringList &AArgs) {
    const QString file = dir + QLatin1Char('/') + AName;
    EXPECT_EQ(RunProgram(QStringLiteral("convert"), AArgs + QStringList{file}), 0) << AName.toStdString();
    return file;
  };
  const auto size = [](const QString &AFile) {
    QByteArray out;
    EXPECT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h %m"), AFile}, &out),
              0);
    return QString::fromLatin1(out);
  };
  // 100x60 fits inside 128x128, so this one is expected back at its own size, neither enlarged nor
  // padded.
  const QString small = made(QStringLiteral("small.png"), {QStringLiteral("-size"), QStringLiteral("100x60"),
                                                           QStringLiteral("xc:#3050d0")});
  // 1000x500 is too big on both sides. Scaled by 128/1000 it becomes 128x64, which leaves 64 rows
  // to fill with background.
  const QString wide = made(QStringLiteral("wide.png"), {QStringLiteral("-size"), QStringLiteral("1000x500"),
                                                         QStringLiteral("xc:#d03030")});
  // 60000 x 60000 at 24 bits: 10 GB if anyone believed the header.
  const QString huge = dir + QStringLiteral("/huge.bmp");
  {
    // The inner block closes the file at its end, so the bytes are on disk before the picture is
    // offered for storing.
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream s(&f);
    // BMP headers are little-endian while QDataStream writes big-endian by default; without this
    // the width and height would be read as other numbers.
    s.setByteOrder(QDataStream::LittleEndian);
    // writeRawData adds no length prefix, so the file starts directly with the two signature
    // bytes.
    s.writeRawData("BM", 2);
    // The fields follow the BMP layout: 14 bytes of file header and 40 of info header give the
    // pixel offset 54, and 54 + 64 is the true file size. Width and height come next as 60000
    // each, then one plane and 24 bits per pixel.
    s << quint32(54 + 64) << quint32(0) << quint32(54) << quint32(40) << qint32(60000) << qint32(60000) << quint16(1)
      << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // Just 64 bytes of pixels follow, where the header promises 60000 * 60000 * 3, about 10.8
    // billion. The refusal must therefore come from the dimensions, not from the size of the file.
    s.writeRawData(QByteArray(64, '\0').constData(), 64);
  }
  // The artist has to exist first: storing a picture does not add an unknown name, as the "Nobody"
  // case further down shows.
  FData->GetArtistID(kOddMIBName, true);
  const QString temp = MakeTempDir(QStringLiteral("mibtemp"));

  // Without a stored picture the result is an empty path, and no empty file is left in the target
  // directory.
  EXPECT_EQ(FData->GetArtistPictureAsFile(kOddMIBName, temp), QString());
  EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("/mib_picbio.jpg")));

  EXPECT_EQ(FData->UpdateArtistPicture(kOddMIBName, small), TAlbumPictureStore::Stored);
  QString file = FData->GetArtistPictureAsFile(kOddMIBName, temp);
  EXPECT_EQ(file, QDir(temp).filePath(QStringLiteral("mib_picbio.jpg")));
  EXPECT_EQ(size(file), QStringLiteral("100x60 JPEG"));
  // The path kept in the row is that of the source file the caller named, not that of the JPEG
  // written to the temporary directory.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT ArtistPicturePath FROM tblArtists WHERE ArtistName = ?"), {kOddMIBName})
                .toString(),
            small);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT HasPicture FROM tblArtists WHERE ArtistName = ?"), {kOddMIBName}).toInt(), 1);

  EXPECT_EQ(FData->UpdateArtistPicture(kOddMIBName, wide), TAlbumPictureStore::Stored);
  file = FData->GetArtistPictureAsFile(kOddMIBName, temp);  // replaces the file of the small one
  // A picture that had to be scaled comes back as a full square, unlike the small one, which kept
  // 100x60.
  EXPECT_EQ(size(file), QStringLiteral("128x128 JPEG"));
  // The same result composed independently: a 128x128 canvas in the window background colour with
  // a 128x64 red band in the middle, leaving 32 rows above and 32 below.
  const QString expected = made(QStringLiteral("expected.png"),
                                {QStringLiteral("-size"), QStringLiteral("128x128"),
                                 QStringLiteral("xc:") + WindowBackgroundColour().name(), QStringLiteral("("),
                                 QStringLiteral("-size"), QStringLiteral("128x64"), QStringLiteral("xc:#d03030"),
                                 QStringLiteral(")"), QStringLiteral("-gravity"), QStringLiteral("center"),
                                 QStringLiteral("-composite")});
  QByteArray out, err;
  // The exit code is ignored on purpose: compare returns 1 for pictures that differ at all, and
  // JPEG loss makes them differ. The figure wanted is printed on the error stream, so it is read
  // from err.
  RunProgram(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("RMSE"), file, expected,
                                         QStringLiteral("null:")},
             &out, &err);
  // "1234.5 (0.0188)": the normalised error of JPEG's edges, not of a misplaced or stretched picture.
  const QString metric = QString::fromLatin1(err);
  // The first section keeps what follows "(", the second what precedes ")": "1234.5 (0.0188)"
  // becomes "0.0188)" and then "0.0188".
  const double normalised = metric.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).toDouble();
  EXPECT_LT(normalised, 0.05) << metric.toStdString();

  // The bytes of the wide picture are kept here to show that a refused picture leaves the stored
  // one as it was, byte for byte.
  const QByteArray before = FData->ArtistPictureBytes(kOddMIBName);
  EXPECT_EQ(FData->UpdateArtistPicture(kOddMIBName, huge), TAlbumPictureStore::TooLarge);
  EXPECT_EQ(FData->ArtistPictureBytes(kOddMIBName), before);

  // Nobody of that name: nothing stored, and said so.
  EXPECT_EQ(FData->UpdateArtistPicture(QStringLiteral("Nobody"), small), TAlbumPictureStore::NoAlbum);
  EXPECT_EQ(Count(QStringLiteral("tblArtists")), 1);
  EXPECT_EQ(FData->UpdatePublisherPicture(QStringLiteral("No Label"), small), TAlbumPictureStore::NoAlbum);
  EXPECT_EQ(Count(QStringLiteral("tblLabels")), 0);

  // GetLabelID adds the publisher when it is missing. That is needed here, because the picture
  // update just above returned NoAlbum and created no label.
  FData->GetLabelID(kOddMIBName);
  EXPECT_EQ(FData->UpdatePublisherPicture(kOddMIBName, wide), TAlbumPictureStore::Stored);
  EXPECT_EQ(size(FData->GetPublisherPictureAsFile(kOddMIBName, temp)), QStringLiteral("128x128 JPEG"));
  // Publisher pictures have a file name of their own, so an artist's and a publisher's picture can
  // sit in the same directory without replacing each other.
  EXPECT_TRUE(QFileInfo(temp + QStringLiteral("/mib_piclbl.jpg")).isFile());
  FData->DeletePublisherPicture(kOddMIBName);
  EXPECT_TRUE(FData->PublisherPictureBytes(kOddMIBName).isEmpty());

  FData->DeleteArtistPicture(kOddMIBName);
  EXPECT_TRUE(FData->ArtistPictureBytes(kOddMIBName).isEmpty());
  // Deleting sets the flag back to NULL and not to 0, so a query for artists without a picture has
  // to allow for NULL.
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT HasPicture FROM tblArtists WHERE ArtistName = ?"), {kOddMIBName}).isNull());
  // Removing the picture of an unknown name adds the artist (and the publisher), without picture.
  FData->DeleteArtistPicture(QStringLiteral("Newcomer"));
  EXPECT_GT(FData->GetArtistID(QStringLiteral("Newcomer"), false), 0);
  EXPECT_TRUE(FData->ArtistPictureBytes(QStringLiteral("Newcomer")).isEmpty());
  FData->DeletePublisherPicture(QStringLiteral("New Label"));
  EXPECT_EQ(Count(QStringLiteral("tblLabels WHERE LabelName = ?"), {QStringLiteral("New Label")}), 1);
}

TEST_P(MIBData, RelationsAreKeptOncePerDirectionAndDeletedByKind)
{
  const int abba = FData->GetArtistID(QStringLiteral("Abba"), true);
  // The second pass repeats every call and must change nothing. Without the check for existing
  // rows the two passes would leave ten rows where five are expected.
  for (int pass = 0; pass < 2; ++pass) {
    FData->AddRelationToArtist(abba, QStringLiteral("Agnetha"), MIBRelation::GroupMembers, MIBRelation::MemberOf);
    // A reverse kind of -1 means no row in the other direction, which is why kind 5 shows up once
    // in the expected rows while the others come in pairs.
    FData->AddRelationToArtist(abba, kOddMIBName, MIBRelation::PerformedSongsBy, -1);
    FData->AddAkaToArtist(abba, QStringLiteral("ABBA & Friends"));
    // An empty name is ignored: neither a relation nor an artist without a name may come of it.
    FData->AddRelationToArtist(abba, QString(), MIBRelation::Similar, MIBRelation::Similar);
  }
  EXPECT_EQ(Relations(), (TRelationRows{{"Abba", "Agnetha", 6},
                                {"Agnetha", "Abba", 7},
                                {"Abba", kOddMIBName, 5},
                                {"Abba", "ABBA & Friends", 99},
                                {"ABBA & Friends", "Abba", 99}}));
  const int odd = FData->GetArtistID(kOddMIBName, false);
  EXPECT_EQ(FData->GetPerformedSongsByForArtist(abba), QStringList{kOddMIBName});
  // Read from the reverse row {Agnetha, Abba, 7} that adding the group member wrote along with its
  // own.
  EXPECT_EQ(FData->GetMembersOfForArtist(FData->GetArtistID(QStringLiteral("Agnetha"), false)), QStringList{"Abba"});

  // Type 5 with no reverse: only the rows where the artist is on the left.
  FData->CreateRelation(odd, abba, MIBRelation::PerformedSongsBy);
  // At this point kind 5 exists in both directions, Abba to the odd name and back. The call takes
  // away the first and has to leave the second, in which Abba stands on the right.
  FData->DeleteRelationsForArtistByType(abba, MIBRelation::PerformedSongsBy, -1);
  EXPECT_EQ(FData->GetPerformedSongsByForArtist(abba), QStringList());
  EXPECT_EQ(FData->GetPerformedSongsByForArtist(odd), QStringList{"Abba"});

  // The alias link goes both ways, whichever artist is named first; other kinds stay.
  const int friends = FData->GetArtistID(QStringLiteral("ABBA & Friends"), false);
  FData->CreateRelation(friends, abba, MIBRelation::SeeAlso);
  // The alias was added starting from Abba and is removed starting from the other artist; both
  // rows of kind 99 must go. The SeeAlso row between the same two artists was created just before
  // to show that the kind is respected.
  FData->DeleteAkaFromArtist(friends, abba);
  EXPECT_EQ(FData->GetAkaForArtist(abba), QStringList());
  EXPECT_EQ(FData->GetAkaForArtist(friends), QStringList());
  EXPECT_EQ(FData->GetSeeAlsoForArtist(friends), QStringList{"Abba"});

  // Kinds with a reverse: this artist's rows and the reverse rows naming it.
  FData->DeleteRelationsForArtistByType(abba, MIBRelation::GroupMembers, MIBRelation::MemberOf);
  // Seven rows were written in all: five by the loop and two by CreateRelation. One went with kind
  // 5, two with the alias and two with the membership, which leaves these two.
  EXPECT_EQ(Relations(), (TRelationRows{{kOddMIBName, "Abba", 5}, {"ABBA & Friends", "Abba", 4}}));
}

TEST_P(MIBData, MemberAndAliasListsAsLinesAndXml)
{
  const int group = FData->GetArtistID(QStringLiteral("Group"), true);
  // An empty list still yields its enclosing element, with CRLF after each line, so a reader of
  // the XML finds the element in either case.
  EXPECT_EQ(FData->GetMembersListByArtistIDAsXML(group), QStringLiteral("<member-list>\r\n</member-list>\r\n"));
  EXPECT_EQ(FData->GetAkaFromArtistIDAsXML(group), QStringLiteral("<aka-list>\r\n</aka-list>\r\n"));
  // "Zed" is added before "Ann", so the expected order further down shows that the list is sorted
  // by name and not by insertion.
  FData->AddRelationToArtist(group, QStringLiteral("Zed"), MIBRelation::GroupMembers, MIBRelation::MemberOf);
  FData->AddRelationToArtist(group, QStringLiteral("Ann & \"Bo\" <x>"), MIBRelation::GroupMembers,
                             MIBRelation::MemberOf);
  const int zed = FData->GetArtistID(QStringLiteral("Zed"), false);
  const int ann = FData->GetArtistID(QStringLiteral("Ann & \"Bo\" <x>"), false);
  // The plain list carries names as they are, one per CRLF-terminated line; escaping of "&",
  // quotes and angle brackets belongs to the XML form alone.
  EXPECT_EQ(FData->GetMembersListByArtistID(group), QStringLiteral("Ann & \"Bo\" <x>\r\nZed\r\n"));
  EXPECT_EQ(FData->GetMemberOfListByArtistID(zed), QStringLiteral("Group\r\n"));
  EXPECT_EQ(FData->GetMembersListByArtistIDAsXML(group),
            QStringLiteral("<member-list>\r\n<member name=\"Ann &amp; &quot;Bo&quot; &lt;x&gt;\" id=\"%1\"/>\r\n"
                           "<member name=\"Zed\" id=\"%2\"/>\r\n</member-list>\r\n")
                .arg(ann)
                .arg(zed));
  EXPECT_EQ(FData->GetMemberOfListByArtistIDAsXML(zed),
            QStringLiteral("<member-of-list>\r\n<member-of name=\"Group\" id=\"%1\"/>\r\n</member-of-list>\r\n").arg(group));
  FData->AddAkaToArtist(group, QStringLiteral("Die Gruppe"));
  const int aka = FData->GetArtistID(QStringLiteral("Die Gruppe"), false);
  EXPECT_EQ(FData->GetAkaFromArtistID(group), QStringLiteral("Die Gruppe\r\n"));
  EXPECT_EQ(FData->GetAkaFromArtistIDAsXML(group),
            QStringLiteral("<aka-list>\r\n<aka name=\"Die Gruppe\" id=\"%1\"/>\r\n</aka-list>\r\n").arg(aka));
}

TEST_P(MIBData, MergingMovesRelationsWithoutDuplicatesOrSelfRelations)
{
  const int keep = FData->GetArtistID(QStringLiteral("Keep"), true);
  const int gone = FData->GetArtistID(QStringLiteral("Gone"), true);
  // Eight rows are set up, two for each call. "Shared" is related to both artists, "Keep" is
  // related to the one that disappears, and "Fan" is known to "Gone" alone.
  FData->AddRelationToArtist(keep, QStringLiteral("Shared"), MIBRelation::Similar, MIBRelation::Similar);
  FData->AddRelationToArtist(gone, QStringLiteral("Shared"), MIBRelation::Similar, MIBRelation::Similar);
  FData->AddRelationToArtist(gone, QStringLiteral("Keep"), MIBRelation::SeeAlso, MIBRelation::SeeAlso);
  FData->AddRelationToArtist(gone, QStringLiteral("Fan"), MIBRelation::Followers, MIBRelation::InfluencedBy);
  // The first id disappears and the second survives. Moving {Gone, Shared, 1} would repeat an
  // existing row, and moving {Gone, Keep, 4} would relate Keep to itself; both are dropped with
  // their reverses, while the two "Fan" rows move over with their kinds intact.
  FData->RenameArtistInRelations(gone, keep);
  EXPECT_EQ(FData->GetArtistID(QStringLiteral("Gone"), false), -1);
  EXPECT_EQ(Relations(), (TRelationRows{{"Keep", "Shared", 1},
                                {"Shared", "Keep", 1},
                                {"Keep", "Fan", 3},
                                {"Fan", "Keep", 2}}));
  // Counted on the table itself, so a leftover row that still held the removed artist's id would
  // push the number above 4.
  EXPECT_EQ(Count(QStringLiteral("tblArtistRelations")), 4);
}

TEST_P(MIBData, GenresStylesAndCategories)
{
  // The lists start with an empty entry, even when there is no category at all or the category is
  // unknown. Callers must expect that entry at index 0.
  EXPECT_EQ(FData->GetGenreCategories(), QStringList{QString()});
  EXPECT_EQ(FData->GetGenreStyles(QStringLiteral("Unknown")), QStringList{QString()});
  const int genre = FData->GetGenreID(kOddMIBName);
  EXPECT_EQ(FData->GetGenreID(kOddMIBName), genre);
  EXPECT_EQ(Count(QStringLiteral("tblGenres")), 1);

  // Categories and styles share tblGenreStyles; a style carries the id of its category as parent.
  // Two categories and three styles make the five rows counted below.
  const int rock = FData->CreateNewCategory(QStringLiteral("Rock"));
  const int jazz = FData->CreateNewCategory(QStringLiteral("Jazz"));
  const int hard = FData->CreateGenreStyle(rock, QStringLiteral("Hard Rock"));
  EXPECT_TRUE(FData->AddStyleToCategory(QStringLiteral("Rock"), QStringLiteral("Glam")));
  EXPECT_TRUE(FData->AddStyleToCategory(QStringLiteral("Jazz"), QStringLiteral("Bebop")));
  // An unknown category is refused, not written with parent -1.
  EXPECT_FALSE(FData->AddStyleToCategory(QStringLiteral("Nothing"), QStringLiteral("Orphan")));
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 5);
  EXPECT_EQ(FData->GetGenreCategories(), (QStringList{QString(), "Jazz", "Rock"}));
  EXPECT_EQ(FData->GetGenreStyles(QStringLiteral("Rock")), (QStringList{QString(), "Glam", "Hard Rock"}));
  EXPECT_EQ(FData->GetGenreCategoryID(QStringLiteral("Hard Rock")), -1);  // a style is no category
  EXPECT_EQ(FData->GetGenreStyleID(QStringLiteral("Hard Rock"), rock), hard);
  // Style lookups are bound to a category: "Hard Rock" exists under Rock, so asking for it under
  // Jazz gives -1.
  EXPECT_EQ(FData->GetStyleID(QStringLiteral("Hard Rock"), jazz), -1);
  EXPECT_EQ(FData->GetCategoryNameByStyleID(hard), QStringLiteral("Rock"));
  EXPECT_EQ(FData->GetCategoryNameByID(jazz), QStringLiteral("Jazz"));
  EXPECT_EQ(FData->GetStyleNameByID(9999), QString());

  FData->UpdateGenreWithStyleAndCategory(genre, QStringLiteral("Rock"), QStringLiteral("Hard Rock"));
  QString style, category;
  FData->GetStyleAndCategory(kOddMIBName, style, category);
  EXPECT_EQ(std::pair(style, category), std::pair(QStringLiteral("Hard Rock"), QStringLiteral("Rock")));
  // A style of another category detaches the genre.
  FData->UpdateGenreWithStyleAndCategory(genre, QStringLiteral("Jazz"), QStringLiteral("Hard Rock"));
  // Both strings still hold the values of the previous call, so the empty result shows that the
  // call clears them for a genre without a style.
  FData->GetStyleAndCategory(kOddMIBName, style, category);
  EXPECT_EQ(std::pair(style, category), std::pair(QString(), QString()));
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE genre_id = ?"), {genre}).isNull());

  // Definitions of rows that exist; an unknown id writes nothing and says so.
  EXPECT_TRUE(FData->UpdateGenreDefinition(genre, kOddMIBName));
  EXPECT_EQ(FData->GetGenreDefinitionForGenre(genre), kOddMIBName);
  EXPECT_FALSE(FData->UpdateGenreDefinition(9999, QStringLiteral("junk")));
  EXPECT_EQ(Count(QStringLiteral("tblGenres")), 1);
  // The id passed is that of a category, not of a style; both are rows of the same table, so
  // definitions work alike for them.
  EXPECT_TRUE(FData->UpdateGenreStyleDefinition(rock, QStringLiteral("<p>loud</p>")));
  EXPECT_EQ(FData->GetDefinitionForGenreStyle(rock), QStringLiteral("<p>loud</p>"));
  EXPECT_FALSE(FData->UpdateGenreStyleDefinition(9999, QStringLiteral("junk")));
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 5);

  // The new name comes first and the id second, the other way round from UpdateArtistNameByID.
  FData->UpdateGenreStyleNameByID(QStringLiteral("Hard"), hard);
  EXPECT_EQ(FData->GetStyleNameByID(hard), QStringLiteral("Hard"));

  // A style that is not in the category changes nothing; one that is goes with its genres' links.
  const int second = FData->GetGenreID(QStringLiteral("Second"));
  FData->UpdateGenreWithStyleAndCategory(second, QStringLiteral("Jazz"), QStringLiteral("Bebop"));
  // Bebop belongs to Jazz, so naming it under Rock must leave all five rows in place.
  FData->DeleteStyleFromCategory(QStringLiteral("Rock"), QStringLiteral("Bebop"));
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 5);
  FData->DeleteStyleFromCategory(QStringLiteral("Jazz"), QStringLiteral("Bebop"));
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 4);
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE genre_id = ?"), {second}).isNull());

  // A category: its genres and its styles' genres detached, the styles, then itself; the other one stays.
  FData->UpdateGenreWithStyleAndCategory(genre, QStringLiteral("Rock"), QStringLiteral("Hard"));
  // Written directly to link the genre to the category row itself, where the call before linked
  // the other genre to a style beneath it. Deleting the category has to detach both.
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"), {rock, second});
  const int jazzGenre = FData->GetGenreID(QStringLiteral("Cool"));
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"), {jazz, jazzGenre});
  FData->DeleteGenreCategoryByID(rock);
  EXPECT_EQ(FData->GetGenreCategories(), (QStringList{QString(), "Jazz"}));
  // Rock, Hard and Glam are gone and Jazz is left. The one remaining link is that of "Cool" to
  // Jazz, which shows that the detaching was limited to the deleted category.
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 1);
  EXPECT_EQ(Count(QStringLiteral("tblGenres WHERE genre_style_id IS NOT NULL")), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE genre_id = ?"), {jazzGenre}).toInt(),
            jazz);
}

TEST_P(MIBData, CountriesAndPublishers)
{
  // The empty name is an ordinary row that is found or added once. The new label below uses the
  // same row, so the count stays at 1.
  const int none = FData->GetCountryID(QString());
  EXPECT_EQ(FData->GetCountryID(QString()), none);
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 1);
  const int label = FData->GetLabelID(kOddMIBName);
  EXPECT_EQ(FData->GetLabelID(kOddMIBName), label);
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 1);
  EXPECT_EQ(FData->GetCountryForLabel(label), QString());
  EXPECT_EQ(FData->GetProfileForLabel(label), QString());
  EXPECT_EQ(FData->GetURLForLabel(9999), QString());

  // The country is given by name and added on demand, which brings the table to two rows: the
  // empty one and this one.
  EXPECT_TRUE(FData->UpdateLabelProfile(label, QStringLiteral("<p>Since 1970</p>"), QStringLiteral("https://x.test/"),
                                        QStringLiteral("Côte d'Ivoire")));
  EXPECT_EQ(FData->GetProfileForLabel(label), QStringLiteral("<p>Since 1970</p>"));
  EXPECT_EQ(FData->GetURLForLabel(label), QStringLiteral("https://x.test/"));
  EXPECT_EQ(FData->GetCountryForLabel(label), QStringLiteral("Côte d'Ivoire"));
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 2);
  // An id without a row: no junk row, and the caller hears of it.
  EXPECT_FALSE(FData->UpdateLabelProfile(9999, QStringLiteral("junk"), QString(), QStringLiteral("Elsewhere")));
  EXPECT_EQ(Count(QStringLiteral("tblLabels")), 1);
  // "Elsewhere" must not be left behind: an update refused for lack of a label may not add a
  // country either.
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 2);

  FData->UpdatePublisherNameByID(label, QStringLiteral("Renamed"));
  // GetLabelID would add a missing name under a new id, so getting the old id back proves that the
  // existing row was renamed.
  EXPECT_EQ(FData->GetLabelID(QStringLiteral("Renamed")), label);
  FData->DeletePublisherByID(label);
  EXPECT_EQ(Count(QStringLiteral("tblLabels")), 0);
  const int country = FData->GetCountryID(QStringLiteral("Côte d'Ivoire"));
  FData->UpdateCountryNameByID(country, QStringLiteral("Ivory Coast"));
  EXPECT_EQ(FData->GetCountryID(QStringLiteral("Ivory Coast")), country);
  FData->DeleteCountryByID(country);
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 1);
}

TEST_P(MIBData, ReviewsAndDiscographyRows)
{
  // Fixed ids let the cases below address the albums as 42 and 43, and they set the mark that a
  // generated id has to exceed.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, Downloaded) VALUES (42, ?, ?, 0), "
                               "(43, 'Second', 'Abba', 0)"),
                {QStringLiteral("Arrival"), kOddMIBName});
  // Filled beforehand so that an output argument the call failed to write would be noticed.
  QString artist = QStringLiteral("x"), album = QStringLiteral("y");
  FData->GetArtistAndAlbumNameByAlbumID(42, artist, album);
  EXPECT_EQ(std::pair(artist, album), std::pair(kOddMIBName, QStringLiteral("Arrival")));
  FData->GetArtistAndAlbumNameByAlbumID(9999, artist, album);
  EXPECT_EQ(std::pair(artist, album), std::pair(QString(), QString()));

  struct TCase
  {
    int Album;
    const char *Text;
    bool Overwrite;
    const char *Stored;
  };
  // The cases run in this order on the same rows and build on each other. A review is stored when
  // there is none, whatever the flag; "second" is held back because "first" exists; "third"
  // replaces it because overwriting is allowed.
  for (const TCase &c : {TCase{42, "first", false, "first"}, TCase{42, "second", false, "first"},
                         TCase{42, "third", true, "third"}, TCase{43, "new one", true, "new one"}}) {
    SCOPED_TRACE(c.Text);
    FData->UpdateAlbumReview(c.Album, QString::fromUtf8(c.Text), c.Overwrite);
    EXPECT_EQ(FData->GetAlbumReview(c.Album), QString::fromUtf8(c.Stored));
  }
  // One row per album after four calls: overwriting replaced the text and did not add a second
  // review.
  EXPECT_EQ(Count(QStringLiteral("tblAlbumReview")), 2);
  EXPECT_EQ(FData->GetAlbumReview(9999), QString());

  TDiscographyItem item;
  item.Name = QString(200, QLatin1Char('n'));
  item.RecordLabel = kOddMIBName;
  item.Year = 1976;
  item.ReleaseType = 2;
  item.Hidden = 1;
  item.PictureUpdated = true;
  // The length is given explicitly: four bytes, a space and four letters make 9. The content comes
  // back unchanged further down, so discography pictures are not scaled or re-encoded on this
  // path.
  item.Picture = QByteArray("\xff\xd8\xff\xe0 jpeg", 9);
  item.PicturePath = QStringLiteral("/covers/a.jpg");
  // The returned id is put back into the item, because the later updates find their row through
  // item.AlbumID.
  item.AlbumID = FData->InsertDiscographyItem(kOddMIBName, item);
  EXPECT_GT(item.AlbumID, 43);
  EXPECT_EQ(FData->GetLabelID(kOddMIBName), 1);  // added by the insert
  FCon->ReadRows(QStringLiteral("SELECT AlbumName, AlbumLabel, ReleaseYear, ReleaseType, Hidden, AlbumArtist, Downloaded, "
                                "AlbumPicture, AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"),
                 {item.AlbumID}, [&](const TAdoRow &ARow) {
                   // The name of 200 characters is cut to 128 on insert and not rejected.
                   EXPECT_EQ(ARow.Value(0).toString(), QString(128, QLatin1Char('n')));
                   EXPECT_EQ(ARow.Value(1).toString(), kOddMIBName);
                   EXPECT_EQ(ARow.Int(2), 1976);
                   EXPECT_EQ(ARow.Int(3), 2);
                   EXPECT_EQ(ARow.Int(4), 1);
                   EXPECT_EQ(ARow.Value(5).toString(), kOddMIBName);
                   // Rows added by hand are marked 1 in Downloaded, unlike the two albums inserted
                   // with 0 at the start.
                   EXPECT_EQ(ARow.Int(6), 1);
                   EXPECT_EQ(ARow.Value(7).toByteArray(), item.Picture);
                   EXPECT_EQ(ARow.Value(8).toString(), item.PicturePath);
                   return false;
                 });
  const QString saved = MakeTempDir(QStringLiteral("mibalb")) + QStringLiteral("/cover.jpg");
  EXPECT_TRUE(FData->SaveAlbumPicture(item.AlbumID, saved));
  EXPECT_EQ(ReadAll(saved), item.Picture);

  // Picture unchanged, then removed.
  item.Name = QStringLiteral("Arrival (Deluxe)");
  item.RecordLabel = QStringLiteral("Polar");
  item.PictureUpdated = false;
  // With PictureUpdated false the other fields are written and the stored picture stays. The new
  // publisher "Polar" is added on the way, which makes two labels.
  FData->UpdateDiscographyItem(item);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {item.AlbumID})
                .toByteArray(),
            item.Picture);
  EXPECT_EQ(Count(QStringLiteral("tblLabels")), 2);
  // The flag together with an empty picture means removal. The picture becomes NULL and its path
  // is emptied as well, although item.PicturePath still holds the old value.
  item.PictureUpdated = true;
  item.Picture.clear();
  FData->UpdateDiscographyItem(item);
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {item.AlbumID})
                  .isNull());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {item.AlbumID})
                .toString(),
            QString());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?"), {item.AlbumID}).toString(),
            QStringLiteral("Arrival (Deluxe)"));
  const QString none = MakeTempDir(QStringLiteral("mibalb")) + QStringLiteral("/none.jpg");
  // An album without a picture gives false, and the target file is not even created.
  EXPECT_FALSE(FData->SaveAlbumPicture(item.AlbumID, none));
  EXPECT_FALSE(QFileInfo::exists(none));
  FData->DeleteDiscographyItem(item.AlbumID);
  EXPECT_EQ(Count(QStringLiteral("tblAlbums")), 2);
}

// Runs every TEST_P above once for each engine, with EngineName supplying the suffix of the test
// names.
INSTANTIATE_TEST_SUITE_P(Engines, MIBData, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

// A plain TEST without the fixture, since the function searches a vector in memory and needs no
// database.
TEST(DiscographyItemExists, MatchesNameAndPublisherIgnoringCaseForTheSameReleaseType)
{
  std::vector<TDiscographyItem> items(3);
  items[0].Name = QStringLiteral("Arrival");
  items[0].RecordLabel = QStringLiteral("Polar");
  items[0].ReleaseType = 1;
  items[1] = items[0];
  items[1].ReleaseType = 2;
  items[1].AlbumID = 7;
  // The last two items differ in AlbumID alone, so a search for type 2 matches both; the expected
  // index 1 fixes that the first match in the vector wins.
  items[2] = items[1];
  items[2].AlbumID = 8;
  struct TCase
  {
    const char *Name;
    int Type;
    const char *Label;
    int Found;  // the index, -1 for none
  };
  // Case is ignored for both name and publisher, but name, type and publisher must all agree.
  // "Arriva" makes sure that a mere beginning of a name does not match.
  for (const TCase &c : {TCase{"ARRIVAL", 2, "polar", 1}, TCase{"Arrival", 1, "Polar", 0}, TCase{"Arrival", 3, "Polar", -1},
                         TCase{"Arrival", 2, "Other", -1}, TCase{"Arriva", 2, "Polar", -1}}) {
    SCOPED_TRACE(c.Name);
    const TDiscographyItem *found =
        DiscographyItemExists(items, QString::fromUtf8(c.Name), c.Type, QString::fromUtf8(c.Label));
    // The result points into the vector's own storage, so subtracting data() gives the index; a
    // null pointer stands for no match and is mapped to -1.
    EXPECT_EQ(found ? int(found - items.data()) : -1, c.Found);
  }
}

} // namespace
} // namespace tavrin::test
