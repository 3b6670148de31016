/*
 * Drives the play queue twice over: through a fixture with tiny files in a temporary directory,
 * and through a real database on each engine from which the queue refreshes itself. The queue and
 * its session share state: the repeat switch goes in through the session and the two auto-enqueue
 * flags come out there, so looking for the next file is checked on both objects. Whether a file
 * exists on disk decides what the queue skips, hence files are written or removed before their
 * entries are added. The database refresh needs the main connection registered before the call.
 */
#include "services/playlists/NowPlayingList.h"

#include "common/TestSupport.h"
#include "foundation/IntegerList.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

namespace tavrin {
namespace {

class NowPlayingListTest : public ::testing::Test
{
protected:
  // Members are built in this order and destroyed in reverse, so the session whose address the
  // list takes exists before the list and outlives it.
  TTavrinSession Session{QStringList()};
  TNowPlayingList List{&Session};
  QString Dir = test::MakeTempDir(QStringLiteral("queue"));

  // Entries with database ids 1..n; "x" in the pattern marks a file that does not exist.
  void Fill(const QString &APattern)
  {
    // Database ids run one ahead of positions and file names: position 0 holds id 1 and 0.mp3.
    // Entries are appended, so a caller that wants only this pattern clears the list first. The
    // remove branch matters because the directory is reused: after "ooo", the pattern "oxxo" must
    // get rid of 1.mp3 and 2.mp3 again.
    for (int i = 0; i < APattern.size(); ++i) {
      const QString file = Dir + QStringLiteral("/%1.mp3").arg(i);
      if (APattern[i] != QLatin1Char('x'))
        test::WriteAll(file, "x");
      else
        QFile::remove(file);
      List.AddEntry(i + 1, file, 60, QStringLiteral("Artist"), QString(), 0, -1, {}, {}, 0, 0, 0, {}, {});
    }
  }
  QString File(int i) const { return Dir + QStringLiteral("/%1.mp3").arg(i); }
};

TEST_F(NowPlayingListTest, NextFileAtTheEndFollowsRepeat)
{
  // Active and ExpectedFile are positions counted from 0, and an Active of -1 means that no entry
  // is active. In "oxxo" with 0 active, positions 1 and 2 are missing, so the answer is 3.
  struct Case
  {
    const char *Name;
    QString Pattern;
    int Active;
    bool Repeat;
    int ExpectedFile; // -1 empty
    bool ForceFirst, NoMore;
  } cases[] = {
    {"empty list", "", -1, false, -1, false, true},
    {"empty list, repeat", "", -1, true, -1, true, false},
    {"last active, repeat gives the first even if missing", "xoo", 2, true, 0, true, false},
    {"last active, no repeat", "ooo", 2, false, -1, false, true},
    {"next one", "ooo", 0, false, 1, false, false},
    {"missing ones passed over", "oxxo", 0, false, 3, false, false},
    {"all after missing: empty, no flag", "oxx", 0, false, -1, false, false},
    {"none active: the first", "oo", -1, false, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    List.Clear();
    Fill(c.Pattern);
    // Must follow Fill, because an index beyond the end falls back to the first entry.
    List.SetActiveIndex(c.Active);
    Session.SetRepeatActive(c.Repeat);
    EXPECT_EQ(List.GetNextFilename(), c.ExpectedFile < 0 ? QString() : File(c.ExpectedFile));
    // The session lives through all the cases, so these checks also catch a flag left standing:
    // the third case ends with the force-first flag set, and the fourth expects it cleared.
    EXPECT_EQ(Session.AutoEnqueueForceFirstTrack(), c.ForceFirst);
    EXPECT_EQ(Session.AutoEnqueueNoMoreTracks(), c.NoMore);
  }
  // Entries found missing are marked and Next does not stop on them.
  List.Clear();
  Fill(QStringLiteral("oxx"));
  List.SetActiveIndex(0);
  // Called only for its side effect: the search tests the files behind the active entry and marks
  // the missing ones. Repeat is off here, left so by the last case, so Next has nowhere to go and
  // ends at -1.
  List.GetNextFilename();
  EXPECT_FALSE(List.GetEntry(1)->Exists);
  EXPECT_FALSE(List.GetEntry(2)->Exists);
  List.Next();
  EXPECT_EQ(List.ActiveIndex(), -1);
}

TEST_F(NowPlayingListTest, PositionsAndIndexes)
{
  EXPECT_EQ(List.TotalLength(), QStringLiteral("00:00:00"));
  EXPECT_EQ(List.NextIndex(), -1);
  EXPECT_EQ(List.GetEntry(5)->IndexID, QString()); // the null entry, never nothing
  Fill(QStringLiteral("ooooo"));
  // Five entries of 60 seconds make 300 seconds.
  EXPECT_EQ(List.TotalLength(), QStringLiteral("00:05:00"));
  EXPECT_EQ(List.NextIndex(), 0);
  List.SetActiveIndex(9); // beyond the end: back to the first
  EXPECT_EQ(List.ActiveIndex(), 0);
  // NextID gives the database id at the next position: with 0 active that is position 1, id 2.
  // With none active it is position 0, id 1.
  EXPECT_EQ(List.NextID(), 2);
  List.SetActiveIndex(-1);
  EXPECT_EQ(List.NextID(), 1);
  List.SetActiveIndex(3);
  EXPECT_EQ(List.PreviousIndex(), 2);
  EXPECT_EQ(List.GetPreviousFilename(), File(2));
  List.Previous();
  EXPECT_EQ(List.ActiveIndex(), 2);
  // Inserted entries: clamped positions, the active index stays until synchronised.
  List.InsertEntry(-4, 99, File(0), 1, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // The first insertion made six entries, so position 100 is clamped to 6, the new last one. The
  // -4 before it became 0. The entry that was active has moved to position 3, while the active
  // index still says 2.
  List.InsertEntry(100, 98, File(0), 1, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  EXPECT_EQ(List.GetEntry(0)->DatabaseID, 99);
  EXPECT_EQ(List.GetEntry(6)->DatabaseID, 98);
  EXPECT_EQ(List.ActiveIndex(), 2);
  EXPECT_EQ(List.GetEntry(0)->Title, QStringLiteral("0.mp3")); // no title: the file's name
}

TEST_F(NowPlayingListTest, SameFileTwiceAndNeighbourhoodQueries)
{
  Fill(QStringLiteral("oo"));
  List.AddEntry(1, File(0), 60, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // The file and the database id are the same in both entries, so IndexID alone tells them apart.
  // That is why a rating set by file name reaches both, while a deletion by IndexID removes just
  // one.
  EXPECT_NE(List.GetEntry(0)->IndexID, List.GetEntry(2)->IndexID);
  List.UpdateRatingByFilename(File(0), 204);
  EXPECT_EQ(List.GetEntry(0)->Rating, 204);
  EXPECT_EQ(List.GetEntry(2)->Rating, 204);
  List.DeleteItemByIndexID(List.GetEntry(2)->IndexID);
  EXPECT_EQ(List.EntryCount(), 2);

  List.Clear();
  for (int i = 0; i < 120; ++i)
    List.AddEntry(i + 1, File(0), 1, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  List.SetActiveIndex(100);
  // The argument is a database id, one more than the position. With 100 active, the look upwards
  // reaches back 40 positions, to 60.
  EXPECT_TRUE(List.EntryExistsAboveThePlayedItem(61));  // position 60
  EXPECT_FALSE(List.EntryExistsAboveThePlayedItem(60)); // position 59: out of reach
  // The active entry itself counts as below: id 101 sits at position 100. It does not count as
  // above, as the check with position 0 active shows.
  EXPECT_TRUE(List.EntryExistsBelowThePlayedItem(101));
  EXPECT_FALSE(List.EntryExistsBelowThePlayedItem(100));
  List.SetActiveIndex(0);
  EXPECT_FALSE(List.EntryExistsAboveThePlayedItem(1));
  TIntegerList gone;
  gone.Add(1);
  List.UnlinkDatabaseItems(gone);
  // The active entry had id 1, so cutting its link to the library leaves no active id to report.
  EXPECT_EQ(List.ActiveID(), -1);
}

TEST_F(NowPlayingListTest, MovedFilesTakeTheirEntriesAlong)
{
  // Two entries of one file, a file that stays, a file marked missing before the move, a stream.
  Fill(QStringLiteral("oox"));
  List.AddEntry(1, File(0), 60, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  List.AddEntry(-1, QStringLiteral("https://radio.example/live"), 0, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  List.SetActiveIndex(3);
  List.MarkFileMissing(File(2));
  const QString moved0 = Dir + QStringLiteral("/Band/01 - Song.mp3"), moved2 = Dir + QStringLiteral("/Band/03.mp3");
  // Three entries change: both of 0.mp3 and the one of 2.mp3. The key gone.mp3 matches no entry
  // and adds nothing to the count.
  const QHash<QString, QString> moves{{File(0), moved0}, {File(2), moved2}, {Dir + QStringLiteral("/gone.mp3"), moved2}};
  EXPECT_EQ(List.RenameFiles(moves), 3);
  EXPECT_EQ(List.GetEntry(0)->Filename, moved0);
  EXPECT_EQ(List.GetEntry(3)->Filename, moved0);
  EXPECT_EQ(List.GetEntry(1)->Filename, File(1));
  EXPECT_EQ(List.GetEntry(2)->Filename, moved2);
  // Renaming clears the missing mark without a look at the disk, since the test never creates the
  // target file.
  EXPECT_TRUE(List.GetEntry(2)->Exists);
  EXPECT_EQ(List.GetEntry(4)->Filename, QStringLiteral("https://radio.example/live"));
  // The order and the active entry stay.
  EXPECT_EQ(List.ActiveIndex(), 3);
  EXPECT_EQ(List.GetEntry(3)->DatabaseID, 1);
  // No entry bears an old name any more, so applying the same moves again changes nothing.
  EXPECT_EQ(List.RenameFiles(moves), 0);
}

TEST_F(NowPlayingListTest, ShuffleIsUniformWithTheActiveEntryFirst)
{
  Fill(QStringLiteral("ooooo"));
  List.SetActiveIndex(2);
  // The active entry is followed by its key, because its position changes with the first shuffle.
  const QString activeKey = List.GetEntry(2)->IndexID;
  QMap<QString, int> orders;
  constexpr int kRuns = 24000;
  // The list is not reset between runs, so each shuffle starts from the order the last one left.
  // The entry with id 3 stays in front, and the key is built from ids 1, 2, 4 and 5, for example
  // "4152".
  for (int run = 0; run < kRuns; ++run) {
    List.Randomize();
    ASSERT_EQ(List.ActiveIndex(), 0);
    ASSERT_EQ(List.GetEntry(0)->IndexID, activeKey);
    QString order;
    for (int i = 1; i < 5; ++i)
      order += QString::number(List.GetEntry(i)->DatabaseID);
    ++orders[order];
  }
  // The 24 orders of the other four entries, each within 15 % of 1,000.
  ASSERT_EQ(orders.size(), 24);
  for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    // With 24,000 runs the standard deviation of one count is about 31, so 150 is nearly five of
    // them: a uniform shuffle hardly ever fails here.
    EXPECT_NEAR(it.value(), 1000, 150);
  }
  // Without an active entry nothing is made active.
  List.SyncActiveIndex(nullptr);
  List.Randomize();
  EXPECT_EQ(List.ActiveIndex(), -1);
}

TEST_F(NowPlayingListTest, RefreshReadsTheLibraryAgain)
{
  Fill(QStringLiteral("ox"));
  List.AddEntry(-1, QStringLiteral("https://radio.example/live"), 0, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  // Returning false means that the library has no such track. The second entry and the stream get
  // that answer, yet their Exists marks are still settled.
  const TPlayEntryDetailsReader reader = [](int32_t AID, TPlayEntryDetails &d) {
    if (AID != 1)
      return false;
    d.Artist = QStringLiteral("New Artist");
    d.Title = QStringLiteral("New Title");
    d.Length = 321;
    d.Rating = 255;
    return true;
  };
  List.RefreshNowPlayingList(true, reader);
  EXPECT_EQ(List.GetEntry(0)->Artist, QStringLiteral("New Artist"));
  EXPECT_EQ(List.GetEntry(0)->Length, 321u);
  EXPECT_FALSE(List.GetEntry(1)->Exists);
  EXPECT_TRUE(List.GetEntry(2)->Exists); // an https station is a stream, not a missing file
}

// Refresh with the library's own reader, on the file database and on MariaDB: the main connection's rows,
// with awkward text (quotes, non-ASCII), NULL columns, and a track gone from the library.
class RefreshFromLibraryTest : public test::TEngineTest
{
};

TEST_P(RefreshFromLibraryTest, RefreshReadsTheDetailsFromTheMainConnection)
{
  const TDatabaseType type = IsMySql() ? dtMySQL : dtAccess;
  schema::CreateSchema(*FCon, type, schema::kCurrentMinor);
  const QString dir = test::MakeTempDir(QStringLiteral("refresh"));
  test::WriteAll(dir + QStringLiteral("/a.mp3"), "x");
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, path, filename, artist, title, subtitle, remix, "
                               "songlength, rating, bpm, album, AlbumSubtitle, genre, relyear, recyear, Obscure, "
                               "mood, situation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {7, dir + QStringLiteral("/"), QStringLiteral("a.mp3"), QStringLiteral("Björk's \\ \"Band\""),
                 QStringLiteral("Jóga"), QStringLiteral("Live"), QStringLiteral("Edit"), 245, 204, 121,
                 QStringLiteral("Homogenic"), QStringLiteral("Deluxe"), QStringLiteral("Électronique"), 1997, 1996,
                 12, QStringLiteral("Calm"), QStringLiteral("Night")});
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, path, filename) VALUES (?, ?, ?)"),
                {8, dir, QStringLiteral("b.mp3")});

  TPlayEntryDetails details;
  bool found = false;
  EXPECT_EQ(TTavrinDataModule::GetPlayEntryDetailsByDetailID(*FCon, 7, details, &found), dir + QStringLiteral("/a.mp3"));
  EXPECT_TRUE(found);
  // An unknown id yields a lone slash and not an empty string, so a caller has to rely on the
  // found flag. The details still held track 7 from the call before and must come back emptied.
  EXPECT_EQ(TTavrinDataModule::GetPlayEntryDetailsByDetailID(*FCon, 99, details, &found), QStringLiteral("/"));
  EXPECT_FALSE(found);
  EXPECT_EQ(details.Artist, QString());

  TTavrinSession session{QStringList()};
  TNowPlayingList list{&session};
  // Every detail starts with a value that is neither empty nor 0, so a field the refresh fails to
  // overwrite shows up.
  const auto add = [&](int32_t AID, const QString &AFile) {
    list.AddEntry(AID, AFile, 60, QStringLiteral("Old"), QStringLiteral("Old"), 10, 5, QStringLiteral("Old"),
                  QStringLiteral("Old"), 1, 2, 3, QStringLiteral("Old"), QStringLiteral("Old"));
  };
  add(7, dir + QStringLiteral("/a.mp3"));
  add(8, dir + QStringLiteral("/b.mp3"));
  add(99, dir + QStringLiteral("/gone.mp3"));
  // Without a reader argument the refresh goes through this registered connection. It is withdrawn
  // straight afterwards because the fixture owns it.
  TDatabaseCommandHelper::SetMainConnection(FCon.get());
  list.RefreshNowPlayingList(true);
  TDatabaseCommandHelper::SetMainConnection(nullptr);

  const TPLSEntryItem *a = list.GetEntry(0);
  EXPECT_TRUE(a->Exists);
  EXPECT_EQ(a->Artist, QStringLiteral("Björk's \\ \"Band\""));
  // Subtitle and remix are folded into the title, in square and round brackets, and the album
  // takes its subtitle the same way.
  EXPECT_EQ(a->Title, QStringLiteral("Jóga [Live] (Edit)"));
  EXPECT_EQ(a->Album, QStringLiteral("Homogenic [Deluxe]"));
  EXPECT_EQ(a->Genre, QStringLiteral("Électronique"));
  EXPECT_EQ(std::tuple(a->Length, a->Rating, a->BPM, a->ReleaseYear, a->RecordingYear, a->Popularity),
            std::tuple(245u, uint8_t(204), 121, 1997, 1996, 12));
  EXPECT_EQ(a->Mood + a->Situation, QStringLiteral("CalmNight"));
  // NULL columns read as empty and 0.
  const TPLSEntryItem *b = list.GetEntry(1);
  EXPECT_FALSE(b->Exists);
  // The row exists, so its empty columns replace the "Old" values. The title stays empty too,
  // whereas AddEntry falls back to the file's name.
  EXPECT_EQ(b->Artist + b->Title + b->Album + b->Genre + b->Mood + b->Situation, QString());
  EXPECT_EQ(std::tuple(b->Length, b->Rating, b->BPM, b->ReleaseYear, b->Popularity), std::tuple(0u, uint8_t(0), 0, 0, 0));
  // A track no longer in the library keeps what the queue knew.
  EXPECT_EQ(list.GetEntry(2)->Artist, QStringLiteral("Old"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RefreshFromLibraryTest,
                         ::testing::Values(test::TTestEngine::Sqlite, test::TTestEngine::MariaDb), test::EngineName);

} // namespace
} // namespace tavrin
