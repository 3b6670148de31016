/*
 * Checks how one play is recorded: the counter and the last-played time in tblDetail together with
 * a row in tblHistory. The tests run on SQLite and on MariaDB. Three of them call Record directly
 * on an open connection; the last runs the worker thread, which opens its own connection from
 * parameters and reports through OnTerminate. The fixture's queries read the tables back, so the
 * tests compare what the database holds as well as what the call returned.
 */
#include "services/player/AddToHistoryThread.h"

#include "database/DataModuleFixture.h"

#include <QTest>

#include <thread>

namespace tavrin {
namespace {

using namespace test;

class AddToHistory : public DataModuleOnVolumeTest
{
protected:
  // A NULL counter reads as -1, so that it cannot pass for a stored 0.
  int Counter(int AID)
  {
    const QVariant v = Con().Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {AID});
    return v.isNull() ? -1 : v.toInt();
  }
  int HistoryRows(int AID)
  {
    return Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE detail_id = ?"), {AID}).toInt();
  }
  QDateTime LastPlayed(int AID)
  {
    return Con().Scalar(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE detail_id = ?"), {AID}).toDateTime();
  }
  // Whole seconds, so that equality after a round trip through either engine does not depend on
  // how fractions are stored.
  const QDateTime Now{QDate(2026, 3, 4), QTime(5, 6, 7)};
};

TEST_P(AddToHistory, PlaysAndCounters)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = NULL WHERE detail_id = ?"), {track});
  int counter = 0;
  // An empty counter counts as 0.
  EXPECT_TRUE(TAddToHistoryThread::Record(Con(), track, -1, Now, counter));
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(Counter(track), 1);
  EXPECT_EQ(HistoryRows(track), 1);
  EXPECT_EQ(LastPlayed(track), Now);

  // Subtrack 3 of a file played twice: two rows for it, one for the file, only the subtrack counted.
  const int file = AddTrack(FVolume, u"/m"_qs, u"album.flac"_qs);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 5 WHERE detail_id = ?"), {file});
  // A second row for the same file name. The update below ties it to the first through
  // parent_detail_id, which makes it the subtrack.
  const int sub = AddTrack(FVolume, u"/m"_qs, u"album.flac"_qs);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET parent_detail_id = ?, current_track = 3, PlayCounter = 0 "
                               "WHERE detail_id = ?"),
                {file, sub});
  EXPECT_TRUE(TAddToHistoryThread::Record(Con(), file, sub, Now, counter));
  EXPECT_EQ(counter, 1);
  // 200 seconds later the subtrack gets a second history row and the file none, but LastPlayed
  // moves on for both. The file's own counter stays at 5 throughout.
  EXPECT_TRUE(TAddToHistoryThread::Record(Con(), file, sub, Now.addSecs(200), counter));
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(HistoryRows(sub), 2);
  EXPECT_EQ(HistoryRows(file), 1);
  EXPECT_EQ(Counter(sub), 2);
  EXPECT_EQ(Counter(file), 5);
  EXPECT_EQ(LastPlayed(sub), Now.addSecs(200));
  EXPECT_EQ(LastPlayed(file), Now.addSecs(200));

  // A track gone from the library: no track row made, no history row (they must name a track), no success.
  EXPECT_FALSE(TAddToHistoryThread::Record(Con(), 99999, -1, Now, counter));
  EXPECT_EQ(HistoryRows(99999), 0);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id = 99999")).toInt(), 0);
}

TEST_P(AddToHistory, AFailureAfterTheCounterUndoesBoth)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 7 WHERE detail_id = ?"), {track});
  // The counter update has to be taken back when the history insert fails: 7 must stay 7, not
  // become 8.
  RefuseInsertsInto(QStringLiteral("tblHistory"));
  int counter = 0;
  EXPECT_FALSE(TAddToHistoryThread::Record(Con(), track, -1, Now, counter));
  EXPECT_EQ(Counter(track), 7);
  EXPECT_EQ(HistoryRows(track), 0);
  // AddTrack may have left any value here; only the time of the failed play must not show.
  EXPECT_TRUE(LastPlayed(track).isNull() || LastPlayed(track) != Now);
}

TEST_P(AddToHistory, TenWritersAtOnceLoseNoPlay)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  const TAdoConnectParams params = Con().Params();
  std::vector<std::thread> writers;
  std::atomic<int> good{0};
  for (int i = 0; i < 10; ++i)
    writers.emplace_back([&, i] {
      // A connection for each writer makes the ten compete as separate clients. If Record read the
      // counter and wrote it back unprotected, two writers could both read 4 and both store 5, and
      // the total would end below 10.
      TAdoConnection con(params);
      con.Open();
      int counter = 0;
      if (TAddToHistoryThread::Record(con, track, -1, Now.addSecs(i), counter))
        ++good;
    });
  for (std::thread &t : writers)
    t.join();
  EXPECT_EQ(good.load(), 10);
  EXPECT_EQ(Counter(track), 10);
  EXPECT_EQ(HistoryRows(track), 10);
}

TEST_P(AddToHistory, TheWorkerReportsInTheMainThread)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 2 WHERE detail_id = ?"), {track});
  struct Outcome
  {
    bool Done = false, Result = false, MainThread = false;
    int Counter = 0;
  } outcome;
  // On the file database the worker's own connection waits for the main one's lock: none is held here.
  TAddToHistoryThread *thread = TAddToHistoryThread::CreateThread(track, Con().Params(), -1);
  thread->OnTerminate = [&outcome](TAddToHistoryThread &AThread) {
    outcome.Done = true;
    outcome.Result = AThread.Result();
    outcome.Counter = AThread.PlayCounter();
    outcome.MainThread = QThread::currentThread() == qApp->thread();
  };
  thread->Start();
  // The wait keeps processing events. The report is expected in this very thread, which a plain
  // blocking wait would hold up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Done; }, 20000));
  EXPECT_TRUE(outcome.Result);
  EXPECT_TRUE(outcome.MainThread);
  EXPECT_EQ(outcome.Counter, 3);
  EXPECT_EQ(Counter(track), 3);

  // A database that cannot be reached: failure, reported all the same.
  TAdoConnectParams bad = Con().Params();
  // The file path is there to fail SQLite, the host and port to fail MariaDB, so one set of
  // parameters serves both engines.
  bad.File = QStringLiteral("/nonexistent/folder/x.db");
  bad.Host = QStringLiteral("127.0.0.1");
  bad.Port = 1;
  // Without the reset, Done would still be true from the first run and the wait below would end at
  // once.
  outcome = {};
  thread = TAddToHistoryThread::CreateThread(track, bad, -1);
  thread->OnTerminate = [&outcome](TAddToHistoryThread &AThread) {
    outcome.Done = true;
    outcome.Result = AThread.Result();
  };
  thread->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Done; }, 20000));
  EXPECT_FALSE(outcome.Result);
}

INSTANTIATE_TEST_SUITE_P(Engines, AddToHistory, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
