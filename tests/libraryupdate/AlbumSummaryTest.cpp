/*
 * Checks how an album's row in tblAlbums is derived from its tracks, how albums are found by name,
 * folder or file, and when the module refuses to work. Two tests call plain rule functions with
 * tables of cases and need no database; the others use the AlbumRows fixture and run once per
 * engine. These write albums and tracks with direct SQL, call the module, and read the results
 * back, so a test must have all its tracks in place before it asks for a summary. The session's
 * adding-files flag is shared state that steers the module: while it is set, ordinary updates and
 * the clean-up of unmatched records leave the tables alone.
 */
#include "libraryupdate/ManagementDataModule.h"

#include "foundation/IntegerList.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/CollectionTestDatabase.h"

#include <QDateTime>

#include <algorithm>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Ratings run from 0 to 255, so a star is 51 and a half star 25.5. The average goes to the nearest
// half star and the result loses its fraction: 238 / 25.5 is 9.33, so 9 half stars, 229.5, stored
// as 229. A tie goes up: 242.25 / 25.5 is exactly 9.5 and gives 10 half stars, 255.
TEST(AlbumRules, RatingsRoundToHalfStars)
{
  struct TCase
  {
    const char *Name;
    double Average;
    int Expected;
  };
  // The pair 10 and 13 encloses the lowest threshold, a quarter star at 12.75: 10 falls to 0,
  // while 13 rises to one half star, 25.5, cut to 25.
  for (const TCase &c : std::vector<TCase>{{"4.67 stars", 238.0, 229},
                                           {"exactly 4.75 stars", 242.25, 255},
                                           {"3.245 stars", 165.5, 153},
                                           {"below a quarter star", 10.0, 0},
                                           {"a quarter star", 13.0, 25},
                                           {"five stars", 255.0, 255},
                                           {"none", 0.0, 0}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RoundRatingToHalfStars(c.Average), c.Expected);
  }
}

// The parent is the answer only when both folders lie in the same parent and their last names are
// short and alike, as with CD1 and CD2. In the other cases the first argument comes back
// unchanged, so the order of the arguments matters.
TEST(AlbumRules, TheCommonFolderOfDiscFoldersIsTheirParent)
{
  struct TCase
  {
    const char *Name;
    QString P1, P2, Expected;
  };
  // Paths are compared byte for byte and only the slash separates folders. In the backslash case
  // the last names are "Album\CD1" and "Album\CD2", nine characters each, so the common folder is
  // "/m"; were the backslash a separator, it would be "/m/Album". The pair CD9 and CD10 shows that
  // the numbers may differ in length.
  const std::vector<TCase> cases = {
      {"CD1 and CD2", QStringLiteral("/m/A/Album/CD1"), QStringLiteral("/m/A/Album/CD2"), QStringLiteral("/m/A/Album")},
      {"CD9 and CD10", QStringLiteral("/m/Album/CD9"), QStringLiteral("/m/Album/CD10"), QStringLiteral("/m/Album")},
      {"long last name stays", QStringLiteral("/m/A/Album/Bonus material 2001"),
       QStringLiteral("/m/A/Album/Bonus material 2002"), QStringLiteral("/m/A/Album/Bonus material 2001")},
      {"same folder", QStringLiteral("/m/x"), QStringLiteral("/m/x"), QStringLiteral("/m/x")},
      {"case differs: other folders", QStringLiteral("/m/Album/CD1"), QStringLiteral("/m/album/CD2"),
       QStringLiteral("/m/Album/CD1")},
      {"backslash is part of a name", QStringLiteral("/m/Album\\CD1"), QStringLiteral("/m/Album\\CD2"),
       QStringLiteral("/m")},
      {"numbers in different parents", QStringLiteral("/m/A1/disc"), QStringLiteral("/m/A2/disc"),
       QStringLiteral("/m/A1/disc")},
      {"unrelated folders", QStringLiteral("/m/Jazz"), QStringLiteral("/m/Rock"), QStringLiteral("/m/Jazz")},
      {"a folder and its sub-folder", QStringLiteral("/m/Album"), QStringLiteral("/m/Album/CD2"),
       QStringLiteral("/m/Album")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TManagementDataModule::GetCommonAlbumPath(c.P1, c.P2), c.Expected);
  }
}

// Album rows over tracks written straight into the tables, on each engine.
class AlbumRows : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so it must be asked for here before
    // the session is used.
    if (IsSkipped())
      return;
    DbSession().SetAddingFiles(false);
  }
  // The flag lives in the session and not in a member of the fixture, so it is cleared here too,
  // in case a test stops between setting and clearing it.
  void TearDown() override { DbSession().SetAddingFiles(false); }

  // Only the name is filled in. The other columns keep their defaults, which lets a test see
  // whether the module has written a summary: TotalItems is NULL until then.
  int AddAlbum(const QString &AName)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {AName});
    return int(FCon->LastInsertId());
  }
  // The defaults describe one plain track of 1 MiB and length 100, with a single artist, so a test
  // sets only what its case is about. A QVariant left unset is bound as NULL, which is a case of
  // its own for ratings, album artists and sort orders.
  struct TTrack
  {
    QString Path = QStringLiteral("/m/Album");
    QString File = QStringLiteral("t.mp3");
    QVariant Rating;
    QVariant AlbumArtist;
    QString Artist = QStringLiteral("Artist");
    QVariant TotalCds = 1;
    QVariant AlbumSortOrder;
    QVariant ParentId;
    int MixMaster = 0;
    qint64 Size = 1048576;
    int Length = 100;
    QDateTime Added = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
  };
  // The album is a QVariant so that a subtrack can be stored with a NULL album_id, tied to its
  // parent by parent_detail_id alone. The running FTrackNumber gives each track of a test its own
  // current_track.
  int AddTrack(QVariant AAlbum, const TTrack &T)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, album_id, rating, AlbumArtist, artist, "
                                 "total_cds, albumsortorder, parent_detail_id, mixmaster, filesize, songlength, "
                                 "AddedDate, current_track) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {T.Path, T.File, AAlbum, T.Rating, T.AlbumArtist, T.Artist, T.TotalCds, T.AlbumSortOrder, T.ParentId,
                   T.MixMaster, T.Size, T.Length, T.Added, ++FTrackNumber});
    // The id has to be read before the next INSERT, which would replace the last inserted id with
    // that of the link row.
    const int id = int(FCon->LastInsertId());
    // The artist link is written as well, with order number 1, because the album artist can come
    // from the tracks' first artists when no track names an album artist.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, ArtistSortOrder, OrderNumber) "
                                 "VALUES (?, ?, ?, 1)"),
                  {id, T.Artist, T.Artist});
    return id;
  }
  QVariant AlbumValue(int AAlbum, const char *AColumn)
  {
    // A column name cannot be bound as a parameter, so it is put into the text; it comes from
    // literals in the tests. A missing row gives an invalid QVariant and a NULL column a null one,
    // and the tests use both to tell the two apart.
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblAlbums WHERE Album_ID = ?").arg(QLatin1String(AColumn)),
                        {AAlbum});
  }

  TManagementDataModule FModule;
  int FTrackNumber = 0;
};

// The mean is taken in the database and then rounded: 255, 255 and 204 give 238, stored as 229. An
// average that rounds to 0 is stored as NULL, just like an album without ratings, so a single 10
// leaves no rating.
TEST_P(AlbumRows, AverageRatingsAreStoredInHalfStarsOrAsNull)
{
  struct TCase
  {
    const char *Name;
    QVariantList Ratings;
    QVariant Expected;
  };
  const std::vector<TCase> cases = {{"4.67 stars", {255, 255, 204}, 229},
                                    {"exactly 4.75 stars", {255, 255, 255, 204}, 255},
                                    {"3.245 stars", {153, 178}, 153},
                                    {"a single 10", {10}, QVariant()},
                                    {"a single 13", {13}, 25},
                                    {"no ratings", {QVariant(), QVariant()}, QVariant()}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const int album = AddAlbum(QString::fromLatin1(c.Name));
    for (const QVariant &r : c.Ratings) {
      TTrack t;
      t.Rating = r;
      AddTrack(album, t);
    }
    FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
    const QVariant stored = AlbumValue(album, "AvgRating");
    // A null QVariant converts to 0, so the null state is compared first; the numbers alone could
    // not tell a stored 0 from NULL.
    EXPECT_EQ(stored.isNull(), c.Expected.isNull());
    if (!c.Expected.isNull()) {
      EXPECT_EQ(stored.toInt(), c.Expected.toInt());
    }
  }
}

// The two tracks differ in each value that is summed or chosen. A disc count of 0 and one of NULL
// still make one disc, and the missing sort order falls back to the album's name.
TEST_P(AlbumRows, SummaryColumnsComeFromTheTracks)
{
  const int album = AddAlbum(QStringLiteral("Zebra's [Live]"));
  TTrack t1, t2;
  t1.Path = QStringLiteral("/m/A/Album/CD2");
  t1.TotalCds = 0;
  t1.Size = 3 * 1048576;
  t1.Added = QDateTime(QDate(2021, 5, 5), QTime(10, 0));
  t2.Path = QStringLiteral("/m/A/Album/CD1");
  t2.TotalCds = QVariant();
  t2.Size = 1048576 / 2;
  t2.Length = 250;
  t2.Added = QDateTime(QDate(2019, 3, 3), QTime(9, 30));
  AddTrack(album, t1);
  AddTrack(album, t2);
  FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
  EXPECT_EQ(AlbumValue(album, "TotalItems").toInt(), 2);
  EXPECT_EQ(AlbumValue(album, "TotalCDs").toInt(), 1);
  // The first track keeps the default length of 100, and the second has 250.
  EXPECT_EQ(AlbumValue(album, "TotalLength").toInt(), 350);
  EXPECT_EQ(AlbumValue(album, "TotalSize").toInt(), 4);  // 3.5 MiB rounded
  EXPECT_EQ(AlbumValue(album, "AlbumPath").toString(), QStringLiteral("/m/A/Album"));
  EXPECT_EQ(AlbumValue(album, "AlbumSortorder").toString(), QStringLiteral("Zebra's [Live]"));
  EXPECT_EQ(AlbumValue(album, "AlbumArtist").toString(), QStringLiteral("Artist"));
  EXPECT_EQ(AlbumValue(album, "AddedDate").toDateTime(), t2.Added);  // the earliest track's
  EXPECT_EQ(FModule.LastAddedAlbumID(), album);
  EXPECT_EQ(FModule.LastAffectedArtistName(), QStringLiteral("Artist"));

  // Folders whose last names are longer than ten characters keep the first one.
  const int bonus = AddAlbum(QStringLiteral("Bonus"));
  // The track in "Bonus material 2002" is added first, yet the path expected is that of 2001: the
  // first folder is the first in path order, not in order of insertion. Only one track carries a
  // sort order, and that one wins over the NULL beside it.
  TTrack b1, b2;
  b1.Path = QStringLiteral("/m/A/Album/Bonus material 2002");
  b2.Path = QStringLiteral("/m/A/Album/Bonus material 2001");
  b1.AlbumSortOrder = QStringLiteral("Bonus, The");
  AddTrack(bonus, b1);
  AddTrack(bonus, b2);
  FModule.UpdateAlbumSummaryByAlbumID(bonus, FCon.get());
  EXPECT_EQ(AlbumValue(bonus, "AlbumPath").toString(), QStringLiteral("/m/A/Album/Bonus material 2001"));
  EXPECT_EQ(AlbumValue(bonus, "AlbumSortorder").toString(), QStringLiteral("Bonus, The"));
}

// Albums an upgrade left waiting are recomputed when the module is made, and the list is emptied.
TEST_P(AlbumRows, WaitingAlbumsAreRefreshedOnce)
{
  const int first = AddAlbum(QStringLiteral("First"));
  const int second = AddAlbum(QStringLiteral("Second"));
  AddTrack(first, TTrack());
  AddTrack(second, TTrack());
  AddTrack(second, TTrack());
  // The albums go in against the order of their ids and have one and two tracks, so a summary
  // written to the wrong album would show in TotalItems.
  TIntegerList waiting;
  waiting.Add(second);
  waiting.Add(first);
  FModule.RefreshWaitingAlbums(waiting, FCon.get());
  EXPECT_EQ(waiting.Count(), 0);
  EXPECT_EQ(AlbumValue(first, "TotalItems").toInt(), 1);
  EXPECT_EQ(AlbumValue(second, "TotalItems").toInt(), 2);
}

// The sweep turns ratings below 25, the lowest half star, and a bpm of 0 into NULL. It needs three
// things at once: a MySQL session, at least one waiting album, and no files being added. Each case
// after the first takes one of these away, and the SQLite run takes away the engine.
TEST_P(AlbumRows, WaitingAlbumsFirstSweepZeroRatingsAndBpmToNullOnMySql)
{
  const int album = AddAlbum(QStringLiteral("Old"));
  struct TCase
  {
    const char *Name;
    bool Waiting, Adding;
    bool Swept;
  };
  const std::vector<TCase> cases = {
      {"albums waiting", true, false, IsMySql()},
      {"no album waiting", false, false, false},
      {"files being added", true, true, false},
  };
  // The module goes by the type held in the session, so it has to match the engine the connection
  // really uses.
  DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // 24 and 25 lie on either side of the limit. Each case adds a new pair and checks it by id, so
    // rows left by earlier cases do not disturb the result.
    TTrack low, rated;
    low.Rating = 24;
    rated.Rating = 25;
    const int lowId = AddTrack(album, low);
    const int ratedId = AddTrack(album, rated);
    FCon->Execute(QStringLiteral("UPDATE tblDetail SET bpm = CASE WHEN detail_id = ? THEN 0 ELSE 120 END"), {lowId});
    TIntegerList waiting;
    if (c.Waiting)
      waiting.Add(album);
    DbSession().SetAddingFiles(c.Adding);
    FModule.RefreshWaitingAlbums(waiting, FCon.get());
    DbSession().SetAddingFiles(false);
    const auto value = [&](int AID, const char *AColumn) {
      return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)),
                          {AID});
    };
    EXPECT_EQ(value(lowId, "rating").isNull(), c.Swept);
    EXPECT_EQ(value(lowId, "bpm").isNull(), c.Swept);
    EXPECT_EQ(value(ratedId, "rating").toInt(), 25);
    EXPECT_EQ(value(ratedId, "bpm").toInt(), 120);
  }
  // The type is session state like the adding flag, so it is set back for whatever runs next.
  DbSession().SetDatabaseType(0);
}

// Album artists are asked first, with NULL and empty ones ignored: one distinct name is taken, two
// give "Various Artists". Only when no track has one do the first artists decide, by the same
// rule. So "O'Neil" beside a NULL wins although the artists are X and Y.
TEST_P(AlbumRows, TheAlbumArtistIsTheOneArtistOrVariousArtists)
{
  struct TCase
  {
    const char *Name;
    // Both lists run in parallel: entry i of each describes track i.
    QVariantList AlbumArtists;
    QStringList FirstArtists;
    QString Expected;
  };
  const std::vector<TCase> cases = {
      {"two album artists", {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("X"), QStringLiteral("X")}, QStringLiteral("Various Artists")},
      {"one album artist", {QStringLiteral("O'Neil"), QVariant()}, {QStringLiteral("X"), QStringLiteral("Y")}, QStringLiteral("O'Neil")},
      {"no album artist, one first artist", {QVariant(), QString()}, {QStringLiteral("Ö"), QStringLiteral("Ö")}, QStringLiteral("Ö")},
      {"no album artist, two first artists", {QVariant(), QVariant()}, {QStringLiteral("X"), QStringLiteral("Y")}, QStringLiteral("Various Artists")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const int album = AddAlbum(QString::fromLatin1(c.Name));
    for (int i = 0; i < c.AlbumArtists.size(); ++i) {
      TTrack t;
      t.AlbumArtist = c.AlbumArtists[i];
      t.Artist = c.FirstArtists[i];
      AddTrack(album, t);
    }
    FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
    EXPECT_EQ(AlbumValue(album, "AlbumArtist").toString(), c.Expected);
  }
}

// A parent track stands for its subtracks: the album counts 12, not 1 for the parent row nor 13
// for both. The subtracks have no album_id, so they can be reached only through the parent's id.
TEST_P(AlbumRows, ATrackWithTwelveSubtracksCountsTwelve)
{
  const int album = AddAlbum(QStringLiteral("Mix"));
  TTrack parent;
  parent.MixMaster = 1;
  const int id = AddTrack(album, parent);
  for (int i = 0; i < 12; ++i) {
    TTrack sub;
    sub.ParentId = id;
    sub.File = QStringLiteral("t.mp3");
    AddTrack(QVariant(), sub);
  }
  FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
  EXPECT_EQ(AlbumValue(album, "TotalItems").toInt(), 12);
}

// The add job sums up a chunk's albums together: each album must get the summary it gets alone.
TEST_P(AlbumRows, AlbumsSummedUpTogetherGetTheSummariesEachGetsAlone)
{
  std::vector<int> albums;
  // Creates an album with its tracks and remembers its id in albums. The track ids are returned in
  // the order given, which sortOrders relies on to pair them with its values.
  const auto album = [&](const char *AName, const std::vector<TTrack> &ATracks) {
    albums.push_back(AddAlbum(QString::fromUtf8(AName)));
    std::vector<int> ids;
    for (const TTrack &t : ATracks)
      ids.push_back(AddTrack(albums.back(), t));
    return ids;
  };
  TTrack cd1, cd2, cd3;
  cd1.Path = QStringLiteral("/m/Set/CD1");
  cd2.Path = QStringLiteral("/m/Set/CD2");
  cd3.Path = QStringLiteral("/m/Set/CD3");
  cd1.TotalCds = 3;
  cd2.Rating = 204;
  cd3.Rating = 255;
  // The discs are added out of order and only one of them says there are three, so neither
  // insertion order nor the first track's values can give the right summary by luck.
  album("Three discs", {cd3, cd1, cd2});
  TTrack a, b, va;
  a.Artist = QStringLiteral("Anna");
  b.Artist = QStringLiteral("Bert");
  b.Rating = 13;
  va.AlbumArtist = QStringLiteral("Ö Album Artist");
  album("Mixed artists", {a, b});
  album("One album artist", {va, a, b});
  // Album artist sort orders: one for all, one beside a NULL (the artists' own then count), two.
  const auto sortOrders = [&](const std::vector<int> &ATracks, const QVariantList &AValues) {
    for (size_t i = 0; i < ATracks.size(); ++i)
      FCon->Execute(QStringLiteral("UPDATE tblDetail SET AlbumArtistSortOrder = ? WHERE Detail_ID = ?"),
                    {AValues[qsizetype(i)], ATracks[i]});
  };
  sortOrders(album("Sort orders", {a, a}), {QStringLiteral("Anna, The"), QStringLiteral("Anna, The")});
  sortOrders(album("One null sort order", {a, b}), {QStringLiteral("x"), QVariant()});
  sortOrders(album("Two sort orders", {a, b}), {QStringLiteral("x"), QStringLiteral("y")});
  TTrack mix;
  mix.MixMaster = 1;
  mix.Path = QStringLiteral("/m/Mix");
  const int parent = album("Mix", {mix})[0];
  for (int i = 0; i < 3; ++i) {
    TTrack sub;
    sub.ParentId = parent;
    AddTrack(QVariant(), sub);
  }
  album("No tracks", {});
  TTrack far1, far2;
  far1.Path = QStringLiteral("/m/Jazz");
  far2.Path = QStringLiteral("/m/Rock");
  far1.AlbumSortOrder = QStringLiteral("Far, The");
  album("Unrelated folders", {far2, far1});

  // Takes a snapshot of all albums in id order, so entry i belongs to albums[i]. Values are
  // compared as text, in which NULL and an empty string look the same.
  const auto rows = [&] {
    QList<QVariantList> all;
    for (auto rs = FCon->Query(QStringLiteral(
             "SELECT Album_ID, TotalItems, TotalSize, TotalLength, AlbumArtist, AvgRating, ReleaseType, TotalCDs, "
             "PartOfSeries, ReleaseYear, AlbumSortorder, AlbumSubtitle, AlbumLabel, ArtistSortOrder, AlbumPath, "
             "AddedDate FROM tblAlbums ORDER BY Album_ID"));
         !rs->Eof(); rs->MoveNext()) {
      QVariantList row;
      for (int i = 0; i < 16; ++i)
        row << rs->Field(i).toString();
      all << row;
    }
    return all;
  };
  const auto clear = [&] {
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET TotalItems = NULL, TotalSize = NULL, TotalLength = NULL, "
                                 "AlbumArtist = NULL, AvgRating = NULL, TotalCDs = NULL, AlbumSortorder = NULL, "
                                 "ArtistSortOrder = NULL, AlbumPath = NULL, AddedDate = NULL"));
  };
  // Clearing before each of the two passes makes sure that the second snapshot holds what the
  // batch wrote, not what the single calls left behind.
  clear();
  for (const int id : albums)
    FModule.UpdateAlbumSummaryByAlbumID(id, FCon.get());
  const QList<QVariantList> alone = rows();
  // Fixed values for a folder, an album artist and a sort order anchor the comparison: two
  // snapshots that are equally wrong or empty would otherwise match.
  EXPECT_EQ(alone[0][14].toString(), QStringLiteral("/m/Set"));
  EXPECT_EQ(alone[1][4].toString(), QStringLiteral("Various Artists"));
  EXPECT_EQ(alone[3][13].toString(), QStringLiteral("Anna, The"));
  clear();
  // In another order, with an album twice; the job's last album is the one named last.
  QList<int> list(albums.rbegin(), albums.rend());
  list.append(albums[2]);
  // The batch call is meant for the add job, so it must write although the flag is set, where a
  // plain UpdateAlbumSummaryByAlbumID would do nothing.
  DbSession().SetAddingFiles(true);
  FModule.UpdateAlbumSummaries(list, *FCon);
  DbSession().SetAddingFiles(false);
  const QList<QVariantList> together = rows();
  ASSERT_EQ(together.size(), alone.size());
  for (qsizetype i = 0; i < alone.size(); ++i)
    EXPECT_EQ(together[i], alone[i]) << "album " << alone[i][0].toString().toStdString();
  // albums[2] was appended at the end of the reversed list, so it decides the last album and
  // artist, even though it also occurs earlier and albums[0] stands just before it.
  EXPECT_EQ(FModule.LastAddedAlbumID(), albums[2]);
  EXPECT_EQ(FModule.LastAffectedArtistName(), QStringLiteral("Ö Album Artist"));
}

// The flag blocks three entries: the summary by id, the summary by file name and the removal of
// albums without tracks. The last argument of UpdateAlbumSummaryByAlbumID overrides it, which is
// how the add job gets its summaries while the flag is still set.
TEST_P(AlbumRows, NothingChangesWhileFilesAreAddedUnlessTheAddJobAsks)
{
  const int album = AddAlbum(QStringLiteral("Busy"));
  AddTrack(album, TTrack());
  DbSession().SetAddingFiles(true);
  FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
  FModule.UpdateAlbumSummaryByAlbumFilename(QStringLiteral("/m/Album/t.mp3"), FCon.get());
  EXPECT_TRUE(AlbumValue(album, "TotalItems").isNull());
  const int orphan = AddAlbum(QStringLiteral("Orphan"));
  FModule.DeleteUnmatchedRecords(false, FCon.get());
  EXPECT_TRUE(AlbumValue(orphan, "Album_ID").isValid());
  FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get(), nullptr, nullptr, true);
  EXPECT_EQ(AlbumValue(album, "TotalItems").toInt(), 1);
  DbSession().SetAddingFiles(false);
  // The same call that left the orphan alone now removes it, so the flag was the only thing that
  // held it back.
  FModule.DeleteUnmatchedRecords(false, FCon.get());
  EXPECT_FALSE(AlbumValue(orphan, "Album_ID").isValid());
}

TEST_P(AlbumRows, AlbumsAreFoundByNameIgnoringCaseAndByFolderByteForByte)
{
  struct TCase
  {
    const char *Name;
    QString Album, Path;
  };
  // The names hold characters that mean something to SQL text or to LIKE patterns: apostrophe,
  // brackets, backslash, percent and underscore. The non-Latin case needs letter case to be folded
  // beyond ASCII.
  const std::vector<TCase> cases = {
      {"apostrophe", QStringLiteral("Rock 'n' Roll"), QStringLiteral("/m/O'Brien")},
      {"bracket and backslash", QStringLiteral("[Live] \\ Dub"), QStringLiteral("/m/[x]\\y")},
      {"percent and underscore", QStringLiteral("100%_Hits"), QStringLiteral("/m/100%_x")},
      {"non-Latin", QStringLiteral("Ärger Мумий"), QStringLiteral("/m/Ärger/CD1")},
  };
  std::vector<int> albums, tracks;
  for (const TCase &c : cases) {
    albums.push_back(AddAlbum(c.Album));
    TTrack t;
    t.Path = c.Path;
    // The file name is the same in all four folders, so only the folder can tell the tracks apart.
    t.File = QStringLiteral("it's [1].mp3");
    tracks.push_back(AddTrack(albums.back(), t));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase &c = cases[i];
    SCOPED_TRACE(c.Name);
    const QString file = c.Path + QStringLiteral("/it's [1].mp3");
    EXPECT_EQ(FModule.GetAlbumIDWithNamePath(c.Album.toUpper(), c.Path, false, FCon.get()), albums[i]);
    EXPECT_EQ(FModule.GetAlbumIDWithNamePath(c.Album.toLower(), c.Path, false, FCon.get()), albums[i]);
    // With creation off, a name that exists in another folder gives -1 and adds no album, which
    // the count of 1 on the next line confirms.
    EXPECT_EQ(FModule.GetAlbumIDWithNamePath(c.Album, c.Path.toUpper() + QStringLiteral("Z"), false, FCon.get()), -1);
    EXPECT_EQ(FModule.AnyExistingAlbums(c.Album.toLower(), FCon.get()), 1);
    EXPECT_EQ(FModule.GetAlbumIDForFilename(file, FCon.get()), albums[i]);
    EXPECT_EQ(FModule.GetAlbumIDForFilename(file.toUpper(), FCon.get()), -1);
  }
  // The second disc's folder finds the album; another folder makes a new one when asked.
  EXPECT_EQ(FModule.GetAlbumIDWithNamePath(QStringLiteral("ärger мумий"), QStringLiteral("/m/Ärger/CD2"), false, FCon.get()),
            albums[3]);
  // The name exists already, but in "/m/100%_x". The folder "/m/other" is no match, so a second
  // album with the same name is made and its new id returned.
  const int made = FModule.GetAlbumIDWithNamePath(QStringLiteral("100%_Hits"), QStringLiteral("/m/other"), true, FCon.get());
  EXPECT_GT(made, albums[3]);
  EXPECT_EQ(AlbumValue(made, "AlbumName").toString(), QStringLiteral("100%_Hits"));
  // Taken as a pattern, "100%%Hits" would match "100%_Hits"; the 0 shows that the name is compared
  // literally.
  EXPECT_EQ(FModule.AnyExistingAlbums(QStringLiteral("100%%Hits"), FCon.get()), 0);

  // Moving one file by name touches that file only.
  const QString file = QStringLiteral("/m/100%_x/it's [1].mp3");
  FModule.UpdateAlbumIDForFile_withfilename(file, made, FCon.get());
  EXPECT_EQ(FModule.GetAlbumIDForFilename(file, FCon.get()), made);
  EXPECT_EQ(FModule.GetAlbumIDForFilename(QStringLiteral("/m/O'Brien/it's [1].mp3"), FCon.get()), albums[0]);
  // The list repeats an id and contains an "x": duplicates give their album once and what is not a
  // number is passed over. The third track now belongs to the album made above, so that id is
  // expected in place of albums[2].
  TIntegerList found;
  FModule.GetAlbumIDsFromDetailIDs(QStringLiteral("%1,%2,%2,x,%3").arg(tracks[0]).arg(tracks[1]).arg(tracks[2]), found,
                                   FCon.get());
  std::vector<int32_t> foundIds = found.Values();
  // The order in which the albums are found is not part of the rule, so the ids are sorted before
  // they are compared.
  std::sort(foundIds.begin(), foundIds.end());
  EXPECT_EQ(foundIds, (std::vector<int32_t>{albums[0], albums[1], made}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumRows, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
