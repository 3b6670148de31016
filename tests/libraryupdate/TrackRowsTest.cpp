// Track rows written from tags, on the file database and on MariaDB, checked against a corpus that mutagen
// tagged and ffprobe measured (tests/libraryupdate/make_rows_corpus.py works out the expected columns).
#include "libraryupdate/DetailColumns.h"
#include "ManagementTestDatabase.h"
#include "common/TestSupport.h"
#include "libraryupdate/ManagementDataModule.h"

#include "core/helpers/MultipleArtists.h"
#include "core/helpers/SubtrackManager.h"
#include "tags/QWJAudioFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <QThread>

#include <QDeadlineTimer>

#include <atomic>
#include <cmath>
#include <thread>

#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The corpus is made once per process.
const QString &CorpusDir()
{
  // A static initialised by a lambda runs the script on the first call, and later calls get the
  // same directory. If the script fails, the failure is recorded in the test that happened to ask
  // first, and the directory is handed out all the same.
  static const QString dir = [] {
    const QString d = MakeTempDir(QStringLiteral("rows"));
    QByteArray err;
    if (RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_ROWS_CORPUS_SCRIPT), d}, nullptr, &err, 180000) != 0)
      ADD_FAILURE() << "corpus script failed: " << err.toStdString();
    return d;
  }();
  return dir;
}

// Answers an empty array when the list can't be opened, and also when it isn't valid JSON, so a
// caller must check for emptiness before looping or it would pass without having checked a single
// case.
QJsonArray CorpusCases()
{
  QFile f(CorpusDir() + QStringLiteral("/cases.json"));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QJsonDocument::fromJson(f.readAll()).array();
}

// Cuts at the last slash, which goes into neither part: "/tmp/rows/full.mp3" gives the path
// "/tmp/rows" and the name "full.mp3". Without a slash the index is -1, and both parts receive the
// whole string.
void SplitName(const QString &AFile, QString &APath, QString &AName)
{
  const qsizetype slash = AFile.lastIndexOf(QLatin1Char('/'));
  APath = AFile.left(slash);
  AName = AFile.mid(slash + 1);
}

// Runs each test once per database engine. GoogleTest builds a new fixture for each test, so the
// module's lists of affected ids and artists start afresh and hold just what that test wrote.
class TrackRows : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    // The tools are looked for before the base class sets up its database. GTEST_SKIP returns from
    // SetUp, so one missing tool ends the set-up right here.
    for (const char *tool : {"lame", "flac", "oggenc", "ffmpeg", "ffprobe", "mpcenc", "wavpack", "sox"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    // The base set-up can skip as well, but its return leaves just the base function. Without the
    // IsSkipped check below, the corpus would be built for a test that isn't going to run.
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    // This is the first use of the corpus in a process, so the first test that gets this far pays
    // for the script's run.
    ASSERT_FALSE(CorpusDir().isEmpty());
  }

  // A row for the file, as the add-files job leaves it; answers its id.
  int AddRow(const QString &AFile)
  {
    QString path, name;
    SplitName(AFile, path, name);
    // The values 7, 9 and 11 are markers that later checks look for to tell an untouched column
    // from a rewritten one. The title isn't set, so a title that is still null means that no tag
    // was written to the row.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, filesize, pics, songlength) "
                                 "VALUES (?, ?, 0, 7, 9, 11)"),
                  {path, name});
    return int(FCon->LastInsertId());
  }
  std::unique_ptr<TAdoRecordset> Row(int AID)
  {
    // Queries afresh on every call, so a test that wants to see the effect of a write calls this
    // again after it.
    return FCon->Query(QStringLiteral("SELECT * FROM tblDetail WHERE detail_id = ?"), {AID});
  }
  QVariant Value(const QString &ASQL, const QVariantList &AValues = {}) { return FCon->Scalar(ASQL, AValues); }
  QString File(const char *AName) { return CorpusDir() + QLatin1Char('/') + QString::fromUtf8(AName); }
  // Puts the corpus file's content at ATarget, as a retag of that file would.
  void Retag(const char *ASource, const QString &ATarget)
  {
    // QFile::copy refuses to overwrite, so an earlier copy has to go first. The result of the
    // removal is ignored because on the first call there is nothing at the target yet.
    QFile::remove(ATarget);
    // A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded.
    ASSERT_TRUE(QFile::copy(File(ASource), ATarget));
  }

  TManagementDataModule FModule;
};

TEST_P(TrackRows, EveryColumnHoldsWhatMutagenAndFfprobeReport)
{
  const QJsonArray cases = CorpusCases();
  // An empty list would let the loop below pass without checking anything, so a missing corpus has
  // to fail here.
  ASSERT_FALSE(cases.isEmpty());
  for (const QJsonValue &v : cases) {
    const QJsonObject c = v.toObject();
    const QString file = c[QStringLiteral("file")].toString();
    SCOPED_TRACE(c[QStringLiteral("name")].toString().toStdString());
    const int id = AddRow(file);
    // A cache case is addressed by the row id and brings its own time stamp. The other cases let
    // the module find the row from the file name, and an empty string as the answer means success.
    if (c[QStringLiteral("cache")].toBool()) {
      FModule.DBUpdateMP3DetailFromCache(id, file, 1234, FCon.get());
    } else {
      EXPECT_EQ(FModule.DBUpdateMP3DetailByFilename(file, FCon.get()), QString());
    }
    const auto row = Row(id);
    ASSERT_FALSE(row->Eof());
    const QJsonObject expect = c[QStringLiteral("expect")].toObject();
    // The JSON type of the expected value picks the comparison: null demands a database null, a
    // number is compared as an integer and so has to be whole, and the rest is compared as text. A
    // null is thus kept apart from 0 and from an empty text.
    for (auto it = expect.begin(); it != expect.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const QVariant got = row->FieldByName(it.key());
      if (it.value().isNull()) {
        EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
      } else if (it.value().isDouble()) {
        EXPECT_EQ(got.toLongLong(), it.value().toInteger());
      } else {
        EXPECT_EQ(got.toString(), it.value().toString());
      }
    }
    if (c[QStringLiteral("cache")].toBool()) {
      // A tag cache carries no audio: the audio columns and the size keep their values, the stamp is the given one.
      EXPECT_EQ(row->FieldByName(QStringLiteral("songlength")).toInt(), 11);
      EXPECT_EQ(row->FieldByName(QStringLiteral("filesize")).toInt(), 7);
      EXPECT_EQ(row->FieldByName(QStringLiteral("file_timestamp")).toInt(), 1234);
    } else {
      EXPECT_EQ(row->FieldByName(QStringLiteral("filesize")).toLongLong(), QFileInfo(file).size());
      // The tolerance of 1.0 allows for rounding and for tools that measure differently: a
      // reported duration of 2.6 accepts stored lengths from 1.6 to 3.6.
      EXPECT_NEAR(row->FieldByName(QStringLiteral("songlength")).toDouble(),
                  c[QStringLiteral("duration")].toDouble(), 1.0);
      if (!file.endsWith(QStringLiteral(".wav"))) {  // the tag kinds the library counts leave RIFF INFO out
        EXPECT_NE(row->FieldByName(QStringLiteral("tags")).toInt(), 0);
      }
    }
    // Only cases that name a picture count are checked for one.
    if (c.contains(QStringLiteral("pics"))) {
      EXPECT_EQ(row->FieldByName(QStringLiteral("pics")).toInt(), c[QStringLiteral("pics")].toInt());
    }
    EXPECT_TRUE(FModule.AffectedIDs().contains(id));
  }
}

TEST_P(TrackRows, ADetailIdOfMinusOneTouchesNothing)
{
  const int id = AddRow(File("full.mp3"));
  TQWJAudioFile file;
  file.LoadFromFile(File("full.mp3"));
  const auto row = Row(id);
  // The recordset belongs to a real row while the id says -1, so a write that went through the
  // recordset despite the id would show up in that row's title.
  FModule.SetDatabaseData(*FCon, *row, file, 0, true, File("full.mp3"), -1);
  EXPECT_TRUE(Row(id)->FieldByName(QStringLiteral("title")).isNull());
  // Counts the whole table, because a link written for the id -1 would not be found by looking for
  // the row's own id.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail")).toInt(), 0);
}

TEST_P(TrackRows, AFileGoneFromDiskKeepsItsSizeAndGetsTheCurrentTime)
{
  const QString gone = MakeTempDir(QStringLiteral("gone")) + QStringLiteral("/gone.mp3");
  const int id = AddRow(gone);
  TQWJAudioFile empty;
  // Taken before the write, so the stamp can only be equal or later. The check below is therefore
  // "at least" and not "equal", as the clock may move on between the two calls.
  const quint32 before = TQWJAbstractFile::DosTime(QDateTime::currentSecsSinceEpoch());
  // The recordset is a temporary that lives until the end of this full expression, so the
  // reference passed in stays valid for the whole call.
  FModule.SetDatabaseData(*FCon, *Row(id), empty, 0, false, gone, id);
  const auto row = Row(id);
  EXPECT_EQ(row->FieldByName(QStringLiteral("filesize")).toInt(), 7);
  EXPECT_GE(row->FieldByName(QStringLiteral("file_timestamp")).toLongLong(), qint64(before));
}

TEST_P(TrackRows, TwoRowsOfOneFileAreBothRewritten)
{
  const int first = AddRow(File("full.mp3"));
  const int second = AddRow(File("full.mp3"));
  // Both rows carry the same path and name, so this single call has to reach both of them.
  EXPECT_EQ(FModule.DBUpdateMP3DetailByFilename(File("full.mp3"), FCon.get()), QString());
  for (int id : {first, second}) {
    EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Plain Title"));
    EXPECT_TRUE(FModule.AffectedIDs().contains(id));
  }
}

TEST_P(TrackRows, AWriteThatFailsHalfWayLeavesTheOldRowsAndSaysSo)
{
  const QString target = MakeTempDir(QStringLiteral("retag")) + QStringLiteral("/track.mp3");
  Retag("full.mp3", target);
  const int id = AddRow(target);
  ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(target, FCon.get()), QString());
  // The counts before the failure are the baseline. They must not be zero, or rows lost in the
  // failed write could not be told from rows that were never there.
  const int comments = Value(QStringLiteral("SELECT COUNT(*) FROM tblComments WHERE detail_id = ?"), {id}).toInt();
  ASSERT_GT(comments, 0);
  ASSERT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblLyrics WHERE detail_id = ?"), {id}).toInt(), 1);

  // The artist links are written after the row, the comments and the lyrics: make them fail.
  RefuseInsertsInto(QStringLiteral("tblArtist_x_Detail"));
  // The file now has other tags than those in the database. With the old content in place, a
  // half-finished write would look the same as an undone one.
  Retag("long.mp3", target);
  const QString error = FModule.DBUpdateMP3DetailByFilename(target, FCon.get());
  // The message needs both parts: the prefix that marks a failed row write, and the reason given
  // by the refused insert.
  EXPECT_TRUE(error.startsWith(QStringLiteral("SetDatabaseDataError: "))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();

  const auto row = Row(id);
  EXPECT_EQ(row->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Plain Title"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblComments WHERE detail_id = ?"), {id}).toInt(), comments);
  EXPECT_EQ(Value(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id = ?"), {id}).toString(),
            QStringLiteral("la la"));
  EXPECT_EQ(Value(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE detail_id = ?"), {id}).toString(),
            QStringLiteral("Plain Artist"));

  // Inside a caller's transaction only the row's own statements are undone; the caller's stay.
  FCon->BeginTrans();
  // Written before the failing call and in the same transaction. If the failure rolled back the
  // whole transaction, this genre would be missing after the commit.
  FCon->Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES ('Callers')"));
  EXPECT_FALSE(FModule.DBUpdateMP3DetailByFilename(target, FCon.get()).isEmpty());
  FCon->CommitTrans();
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName = 'Callers'")).toInt(), 1);
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Plain Title"));
}

TEST_P(TrackRows, SubtracksAreMadeKeptAndRemoved)
{
  const QString target = MakeTempDir(QStringLiteral("mix")) + QStringLiteral("/mix.mp3");
  Retag("mix.mp3", target);
  const int id = AddRow(target);
  // Runs the query again at each call, so it shows the current state. The order by current_track
  // is what lets the loop below match row i with titles[i].
  const auto children = [&] {
    return FCon->Query(QStringLiteral("SELECT detail_id, current_track, total_tracks, title, rating, path "
                                      "FROM tblDetail WHERE parent_detail_id = ? ORDER BY current_track"),
                       {id});
  };
  ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(target, FCon.get()), QString());
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("mixmaster")).toInt(), 1);
  auto rows = children();
  ASSERT_EQ(rows->RecordCount(), 3);
  QList<int> ids;
  const QStringList titles{QStringLiteral("One"), QStringLiteral("Two & a half"), QString(128, QLatin1Char('L'))};
  for (int i = 0; !rows->Eof(); rows->MoveNext(), ++i) {
    SCOPED_TRACE(i);
    ids.append(rows->Field(0).toInt());
    EXPECT_EQ(rows->Field(1).toInt(), i + 1);
    EXPECT_EQ(rows->Field(2).toInt(), 3);
    EXPECT_EQ(rows->Field(3).toString(), titles[i]);  // cut to the column's width
    EXPECT_TRUE(rows->Field(5).isNull());
  }
  // The loop above ran to the end of the recordset, so it has to go back to the first subtrack
  // before its rating can be read.
  rows->MoveFirst();
  EXPECT_TRUE(rows->Field(4).isNull());  // rating 0 is no rating

  // Written again with the same subtracks: the rows stay as they are.
  ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(target, FCon.get()), QString());
  // Comparing the ids, and not just the number of rows, shows that the subtracks were kept:
  // deleting and inserting them again would give new ids.
  QList<int> again;
  for (rows = children(); !rows->Eof(); rows->MoveNext())
    again.append(rows->Field(0).toInt());
  EXPECT_EQ(again, ids);

  // From a tag cache by id (no file name): no subtracks are made, but a tag without them removes them.
  Retag("plain.mp3", target);
  ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(target, FCon.get()), QString());
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("mixmaster")).toInt(), 0);
  EXPECT_EQ(children()->RecordCount(), 0);
  FModule.DBUpdateMP3DetailFromCache(id, File("mix.mp3"), 0, FCon.get());
  EXPECT_EQ(children()->RecordCount(), 0);
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("mixmaster")).toInt(), 0);
}

TEST_P(TrackRows, ABusyDatabaseIsWaitedForAndAWriteThatStillFailsIsReported)
{
  if (IsMySql())
    GTEST_SKIP() << "the single writer of the file database";
  const int id = AddRow(File("full.mp3"));
  // Held for a moment: the writer waits and then writes.
  FCon->BeginTrans();
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'held' WHERE detail_id = ?"), {id});
  QString waited;
  // Zero means that the worker hasn't started yet. The worker stores its kernel thread id before
  // it begins to write, so the loop below can look up what that thread is waiting in.
  std::atomic<pid_t> workerTid{0};
  std::thread worker([&] {
    // The worker needs a connection of its own, since FCon is the one that holds the open
    // transaction.
    TAdoConnection own(FDb->Params());
    workerTid = ::gettid();
    waited = FModule.DBUpdateMP3DetailByFilename(File("full.mp3"), &own);
  });
  // The lock is let go once the writer sleeps in SQLite's busy wait (a timed sleep in the kernel; lock waits of
  // our own are futex waits), so the wait itself is what the test goes through.
  const QDeadlineTimer deadline(5000);
  // The deadline of five seconds bounds the wait. Where wchan can't be read or shows another name,
  // the test still goes on to the commit and doesn't hang.
  while (!deadline.hasExpired()) {
    const pid_t tid = workerTid.load();
    QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(tid));
    if (tid != 0 && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("nanosleep"))
      break;
    std::this_thread::yield();
  }
  // The commit must come before the join: the worker can't write until the lock is released, so
  // joining first would leave it waiting until its busy timeout ran out.
  FCon->CommitTrans();
  worker.join();
  EXPECT_EQ(waited, QString());
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Plain Title"));

  // Held past the busy timeout: the row stays as the holder left it and the caller is told.
  FCon->BeginTrans();
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'held' WHERE detail_id = ?"), {id});
  QString failed;
  std::thread impatient([&] {
    TAdoConnectParams params = FDb->Params();
    // Changed in a copy of the parameters, so the short timeout applies to this connection alone.
    params.BusyTimeoutMs = 100;
    TAdoConnection own(params);
    failed = FModule.DBUpdateMP3DetailByFilename(File("full.mp3"), &own);
  });
  // Here the join comes before the commit, the reverse of the first half, so that the lock is
  // still held when the timeout of 100 ms runs out.
  impatient.join();
  FCon->CommitTrans();
  EXPECT_TRUE(failed.startsWith(QStringLiteral("SetDatabaseDataError: "))) << failed.toStdString();
  EXPECT_EQ(Row(id)->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("held"));
}

TEST_P(TrackRows, WorkersWritingAtOnceEachGetTheirRowsAndTheSharedListsStayWhole)
{
  const QString dir = MakeTempDir(QStringLiteral("workers"));
  QStringList files;
  QList<int> ids;
  for (int i = 0; i < 4; ++i) {
    files.append(dir + QStringLiteral("/w%1.mp3").arg(i));
    // Even workers get the plain file and odd ones the file with a guest artist, so the workers
    // add overlapping names to the shared artist list at the same time.
    Retag(i % 2 ? "feat-b.mp3" : "full.mp3", files.last());
    ids.append(AddRow(files.last()));
  }
  std::vector<std::thread> workers;
  // Sized before the threads start, so that each worker only appends to its own element. Errors of
  // all three rounds add up there, and an empty text at the end means that no round failed.
  QStringList results(files.size());
  for (int i = 0; i < files.size(); ++i)
    workers.emplace_back([&, i] {
      TAdoConnection own(FDb->Params());
      for (int round = 0; round < 3; ++round)
        results[i] += FModule.DBUpdateMP3DetailByFilename(files[i], &own);
    });
  for (std::thread &w : workers)
    w.join();
  for (int i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i], QString());
    EXPECT_EQ(Row(ids[i])->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Plain Title"));
    // The id list keeps duplicates, one entry per write, so three rounds give a count of 3. An
    // entry lost between threads would lower it.
    EXPECT_EQ(FModule.AffectedIDs().count(ids[i]), 3);
  }
  // Unlike the ids, the artists are listed once each: twelve writes leave three names. They are
  // sorted first because their order depends on which worker came first.
  QStringList artists = FModule.AffectedArtistsList();
  artists.sort();
  EXPECT_EQ(artists, (QStringList{QStringLiteral("Bea"), QStringLiteral("Plain Artist"),
                                  QStringLiteral("Plain Artist feat. Bea")}));
}

TEST_P(TrackRows, ATagCacheWritesTheRowsOfItsAudioFile)
{
  const QString target = MakeTempDir(QStringLiteral("cached")) + QStringLiteral("/song.mp3");
  Retag("plain.mp3", target);
  const int id = AddRow(target);
  // A cache file that doesn't exist must leave the row as it was, so the title is still null.
  FModule.DBUpdateMP3DetailFromCacheByFilename(target, target + QStringLiteral(".missing"), true, true);
  EXPECT_TRUE(Row(id)->FieldByName(QStringLiteral("title")).isNull());

  FModule.DBUpdateMP3DetailFromCacheByFilename(target, File("cache.ID32"), true, true);
  const auto row = Row(id);
  EXPECT_EQ(row->FieldByName(QStringLiteral("composer")).toString(), QStringLiteral("Cache Composer"));
  EXPECT_EQ(row->FieldByName(QStringLiteral("bpm")).toInt(), 90);
  EXPECT_EQ(row->FieldByName(QStringLiteral("songlength")).toInt(), 11);  // a cache has no audio
  EXPECT_EQ(row->FieldByName(QStringLiteral("filesize")).toLongLong(), QFileInfo(target).size());
  const QDateTime t = QFileInfo(target).lastModified();
  // Packs the local time into DOS format, with seconds in steps of two: 2024-03-05 10:20:31
  // becomes 44<<25 | 3<<21 | 5<<16 | 10<<11 | 20<<5 | 15, which is 1483035279. The year is widened
  // to 64 bits because from 2044 on 64<<25 exceeds a signed 32-bit int.
  const qint64 packed = (qint64(t.date().year() - 1980) << 25) | (t.date().month() << 21) | (t.date().day() << 16) |
                        (t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2);
  EXPECT_EQ(row->FieldByName(QStringLiteral("file_timestamp")).toLongLong(), packed);
  EXPECT_TRUE(FModule.AffectedIDs().contains(id));
}

INSTANTIATE_TEST_SUITE_P(Engines, TrackRows, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// The value rules of the columns, row by row.
TEST(DetailColumns, ValuesFollowTheirCutAndNullRule)
{
  struct Case
  {
    const char *Name;
    QVariant In;
    // Zero leaves the value uncut, as the bpm and rating cases show. Otherwise it is the greatest
    // number of characters kept.
    int Cut;
    TDetailNullRule Rule;
    QVariant Out;
  };
  // Each of the three characters takes two UTF-16 units. A cut to 2 must therefore keep 4 units,
  // which shows that characters are counted and not units.
  const QString emoji = QStringLiteral("\U0001F3B5\U0001F3B5\U0001F3B5");
  const Case cases[] = {
      {"bpm 128", QStringLiteral("128"), 0, TDetailNullRule::NotANumber, 128},
      {"bpm with a fraction", QStringLiteral("128.5"), 0, TDetailNullRule::NotANumber, QVariant()},
      {"negative bpm", QStringLiteral("-1"), 0, TDetailNullRule::NotANumber, QVariant()},
      {"empty bpm", QString(), 0, TDetailNullRule::NotANumber, QVariant()},
      {"rating 0", 0, 0, TDetailNullRule::OutsideRating, QVariant()},
      {"rating 300", 300, 0, TDetailNullRule::OutsideRating, QVariant()},
      {"rating 255", 255, 0, TDetailNullRule::OutsideRating, 255},
      {"puid of blanks", QStringLiteral("   "), 36, TDetailNullRule::EmptyText, QVariant()},
      {"puid of 40", QString(40, QLatin1Char('p')), 36, TDetailNullRule::EmptyText, QString(36, QLatin1Char('p'))},
      {"isrc of 15", QStringLiteral("ABCDEFGHIJKLMNO"), 12, TDetailNullRule::Never, QStringLiteral("ABCDEFGHIJKL")},
      {"astral characters are not split", emoji, 2, TDetailNullRule::Never, emoji.left(4)},
      {"a short text stays", QStringLiteral("abc"), 12, TDetailNullRule::Never, QStringLiteral("abc")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The lambda below captures nothing, and a static can be read without a capture, so this is
    // how each case's input reaches it.
    static QVariant input;
    input = c.In;
    const TDetailTagColumn column{"x", [](const TDetailTagSource &) { return input; }, c.Cut, c.Rule};
    TQWJAudioFile file;
    const QVariant out = DetailTagValue(column, TDetailTagSource{file, QString()});
    EXPECT_EQ(out.isNull(), c.Out.isNull());
    if (!c.Out.isNull()) {
      EXPECT_EQ(out.toString(), c.Out.toString());
    }
  }
  // The one column cut to its declared width.
  for (const TDetailTagColumn &column : DetailTagColumns())
    if (column.Cut == kCutToColumnWidth) {
      EXPECT_EQ(DetailColumnWidth(column.Column), 255) << column.Column;
    }
}

TEST(SubtrackManager, ReadsTheSubtrackXmlAndAveragesInHalfStars)
{
  // The second entry is an Item and not a Track, and it counts as a subtrack too. The values "x"
  // and "y" are no numbers and show the fallbacks, which differ by field: 1 for the CD, -1 for the
  // year.
  const TSubtrackManager m = TSubtrackManager::CreateWithXML(QStringLiteral(
      "<?xml version=\"1.0\"?><Tracks><Track><Artist>A</Artist><FeaturedArtist>B</FeaturedArtist>"
      "<Rating>153</Rating><CurrentCD>x</CurrentCD><ReleaseYear>y</ReleaseYear></Track>"
      "<Item><Title>Second</Title><Rating>204</Rating><Obscure>1</Obscure></Item>"
      "<Track><Rating>0</Rating></Track></Tracks>"));
  ASSERT_EQ(m.SubtrackCount(), 3);
  EXPECT_EQ(m.GetSubtrack(0).MultipleArtists, QStringLiteral("|A|B|"));
  EXPECT_EQ(m.GetSubtrack(0).CurrentCD, 1);
  EXPECT_EQ(m.GetSubtrack(0).ReleaseYear, -1);
  EXPECT_EQ(m.GetSubtrack(1).Title, QStringLiteral("Second"));
  EXPECT_EQ(m.GetSubtrack(1).Obscure, 1);
  EXPECT_EQ(m.GetSubtrack(1).CurrentTrack, -1);
  EXPECT_EQ(m.GetAverageRating(), 178);  // 3 and 4 stars, the unrated one not counted
  // XML that breaks off yields an empty list, not the part read so far.
  EXPECT_EQ(TSubtrackManager::CreateWithXML(QStringLiteral("<Tracks><Track>")).SubtrackCount(), 0);

  struct Case { QList<int> Ratings; int Average; };
  // A star is 51, so a half star is 25.5. The ratings 153 and 178 average 165.5, or about 6.49
  // half stars, which comes out as 6 of them, 153. A zero is left out of the mean, so 0 and 255
  // give 255, and an empty list gives 0.
  for (const Case &c : {Case{{0, 255}, 255}, Case{{153, 178}, 153}, Case{{}, 0}, Case{{25}, 25}}) {
    QString xml = QStringLiteral("<Tracks>");
    for (int r : c.Ratings)
      xml += QStringLiteral("<Track><Rating>%1</Rating></Track>").arg(r);
    SCOPED_TRACE(xml.toStdString());
    EXPECT_EQ(TSubtrackManager::CreateWithXML(xml + QStringLiteral("</Tracks>")).AverageRating(), c.Average);
  }
}

TEST(SubtrackManager, WritesTheSubtrackXmlThatItReadsBack)
{
  const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tracks>\r\n");
  EXPECT_EQ(TSubtrackManager().ToXML(), head + QStringLiteral("</Tracks>\r\n"));
  EXPECT_EQ(TSubtrackManager::CreateWithXML(TSubtrackManager().ToXML()).SubtrackCount(), 0);

  // One element a line, blanks as references, unset numbers left out, rating and obscure flag always there.
  TSubtrackManager one;
  TSubtrack small;
  small.Artist = QStringLiteral("A B");
  small.Title = QStringLiteral("x<&>\"'");
  small.ReleaseYear = -1;
  small.SongLength = 60;
  small.Rating = 204;
  one.AddSubtrack(small);
  // The whole text is compared, so the order of the elements and the CR LF line ends are fixed
  // here as well. Text fields that are empty get no element.
  EXPECT_EQ(one.ToXML(), head + QStringLiteral("<Track>\r\n<Artist>A&#32;B</Artist>\r\n"
                                               "<Title>x&lt;&amp;&gt;&quot;&apos;</Title>\r\n"
                                               "<SongLength>60</SongLength>\r\n<Rating>204</Rating>\r\n"
                                               "<Obscure>0</Obscure>\r\n</Track>\r\n</Tracks>\r\n"));

  // Every field the XML carries comes back, in list order.
  TSubtrack full;
  full.Artist = QStringLiteral("Ärtist  two blanks");
  full.MultipleArtists = QStringLiteral("|Ärtist| & |Guest 🎵|");
  full.Remix = QStringLiteral("Remix");
  // Holds a character outside the basic plane and the "]]>" sequence, which XML doesn't allow as
  // it stands in character data.
  full.Title = QStringLiteral("Title 🎵 with ]]> inside");
  full.Subtitle = QStringLiteral("Sub");
  full.CurrentCD = 2;
  full.TotalCDS = 3;
  full.ReleaseYear = 1999;
  full.RecordingYear = 1998;
  full.BPM = QStringLiteral("128");
  full.Genre = QStringLiteral("House");
  full.Mood = QStringLiteral("Mood");
  full.Preference = QStringLiteral("Pref");
  full.Situation = QStringLiteral("Sit");
  full.Tempo = QStringLiteral("Fast");
  full.Lyricist = QStringLiteral("Lyr");
  full.Composer = QStringLiteral("Comp");
  full.Studio = QStringLiteral("Studio");
  // An XML parser turns a raw CR LF into a single LF, so this text comes back unchanged only if
  // the writer escapes the CR.
  full.ProductionCreditsList = QStringLiteral("one\r\ntwo");
  full.MusicianCreditsList = QStringLiteral("three\r\nfour");
  full.BandOrchestra = QStringLiteral("Band");
  full.Conductor = QStringLiteral("Cond");
  full.SongLength = 321;
  full.Rating = 255;
  full.Obscure = 1;
  TSubtrackManager list;
  list.AddSubtrack(full);
  list.AddSubtrack(small);
  const TSubtrackManager back = TSubtrackManager::CreateWithXML(list.ToXML());
  ASSERT_EQ(back.SubtrackCount(), 2);
  const TSubtrack &got = back.GetSubtrack(0);
  using TText = QString TSubtrack::*;
  // Pointers to members let one loop compare all these text fields. A new text field that the XML
  // carries has to be added here to be covered.
  for (TText field : {&TSubtrack::Artist, &TSubtrack::MultipleArtists, &TSubtrack::Remix, &TSubtrack::Title,
                      &TSubtrack::Subtitle, &TSubtrack::BPM, &TSubtrack::Genre, &TSubtrack::Mood,
                      &TSubtrack::Preference, &TSubtrack::Situation, &TSubtrack::Tempo, &TSubtrack::Lyricist,
                      &TSubtrack::Composer, &TSubtrack::Studio, &TSubtrack::ProductionCreditsList,
                      &TSubtrack::MusicianCreditsList, &TSubtrack::BandOrchestra, &TSubtrack::Conductor})
    EXPECT_EQ(got.*field, full.*field);
  using TNumber = int32_t TSubtrack::*;
  for (TNumber field : {&TSubtrack::CurrentCD, &TSubtrack::TotalCDS, &TSubtrack::ReleaseYear,
                        &TSubtrack::RecordingYear, &TSubtrack::SongLength, &TSubtrack::Obscure})
    EXPECT_EQ(got.*field, full.*field);
  EXPECT_EQ(got.Rating, 255);
  EXPECT_EQ(back.GetSubtrack(1).Title, small.Title);
  // The unset year was left out of the XML, and the missing element reads back as -1, so the unset
  // state survives the round trip.
  EXPECT_EQ(back.GetSubtrack(1).ReleaseYear, -1);

  struct TCase
  {
    const char *Name;
    QString In;        // the subtrack XML read
    QString Written;   // a line the written XML holds (empty: none)
    QString Absent;    // a text it must not hold
  };
  // Built with the decimal sign of the current locale, "000.00" or "000,00" for instance, so that
  // the case holds whatever locale the test runs under.
  const QString noBPM = QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00");
  const std::vector<TCase> cases = {
      {"a featured artist travels as multiple artists",
       QStringLiteral("<Tracks><Track><Artist>A</Artist><FeaturedArtist>B</FeaturedArtist></Track></Tracks>"),
       QStringLiteral("<MultipleArtists>|A|B|</MultipleArtists>"), QStringLiteral("Featured")},
      {"an unset bpm is read but not written",
       QStringLiteral("<Tracks><Track><BPM>%1</BPM></Track></Tracks>").arg(noBPM), QString(),
       QStringLiteral("<BPM>")},
      {"a length that is no number reads as none and is not written",
       QStringLiteral("<Tracks><Track><SongLength>x</SongLength></Track></Tracks>"),
       QStringLiteral("<Rating>0</Rating>"), QStringLiteral("<SongLength>")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case passes through the reader and then the writer, so what is checked is the combined
    // effect of both.
    const QString xml = TSubtrackManager::CreateWithXML(c.In).ToXML();
    if (!c.Written.isEmpty()) {
      EXPECT_TRUE(xml.contains(c.Written)) << xml.toStdString();
    }
    if (!c.Absent.isEmpty()) {
      EXPECT_FALSE(xml.contains(c.Absent)) << xml.toStdString();
    }
  }
  // Characters XML cannot carry would make the whole list unreadable; they are left out.
  TSubtrack control;
  // U+0001 and a lone surrogate are both outside the characters that XML 1.0 permits. With the two
  // dropped, "abc" remains.
  control.Title = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0xD800) + QStringLiteral("c");
  TSubtrackManager withControl;
  withControl.AddSubtrack(control);
  const TSubtrackManager readBack = TSubtrackManager::CreateWithXML(withControl.ToXML());
  ASSERT_EQ(readBack.SubtrackCount(), 1);
  EXPECT_EQ(readBack.GetSubtrack(0).Title, QStringLiteral("abc"));
}

} // namespace
