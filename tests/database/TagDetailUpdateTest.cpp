/*
 * Checks that writing cached tags into a FLAC file also brings the size, time and tags in its
 * tblDetail row up to date. The set-up makes a small tblDetail with rows 7 and 8, puts a metaflac
 * call in the place of the FLAC writer and registers a factory for the row updaters. One test
 * calls the apply step directly with an updater of its own, the other lets the manager's thread do
 * the work; both then compare the row with the file on disk.
 */
#include "DetailUpdaterFactory.h"
#include "database/TagDetailUpdater.h"
#include "platform_ado/AdoTestEngines.h"

#include "tags/ToolFileList.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The packed local date-time of a file's modification, computed here on its own.
qint64 PackedTime(const QString &AFile)
{
  // 2024-03-05 14:30:21 packs as 44, 3, 5, 14, 30 and 10, which gives 1483043786. Seconds are
  // halved, so an odd one is rounded down. The year is widened first, because from 2044 on its
  // shifted value no longer fits an int.
  const QDateTime t = QFileInfo(AFile).lastModified();
  return (qint64(t.date().year() - 1980) << 25) | (t.date().month() << 21) | (t.date().day() << 16) |
         (t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2);
}

class TagDetailUpdate : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip in the base set-up returns from that function alone, so it has to be asked for here
    // before FCon is used.
    if (IsSkipped())
      return;
    if (!HaveProgram(QStringLiteral("sox")) || !HaveProgram(QStringLiteral("metaflac")))
      GTEST_SKIP() << "sox or flac missing";
    FDir = MakeTempDir(QStringLiteral("detail"));
    FCon->Execute(QStringLiteral("CREATE TABLE tblDetail (detail_id INTEGER PRIMARY KEY, filesize BIGINT NULL, "
                                 "file_timestamp BIGINT NULL, tags INTEGER NULL)"));
    // Both rows start with zeros, so a value that was written can be told from one that was not.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, filesize, file_timestamp, tags) VALUES (?, 0, 0, 0)"),
                  {7});
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, filesize, file_timestamp, tags) VALUES (?, 0, 0, 0)"),
                  {8});
    // The writer stands in for the FLAC writer: metaflac adds a comment, so size and tags change.
    TagCacheWriters::Override(TCacheWriterKind::FLAC, [](const TCacheWriteJob &AJob) {
      if (RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--set-tag=TITLE=Applied"), AJob.Filename}) != 0)
        throw Exception(QStringLiteral("metaflac failed"));
    });
    TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TTestDetailUpdaterFactory>(FDb->Params()));
  }
  void TearDown() override
  {
    // Both replacements are static and would otherwise reach into later tests. This also runs
    // after a skipped set-up, when there is nothing to undo.
    TagCacheWriters::Override(TCacheWriterKind::FLAC, {});
    TagUpdateServices::SetDetailUpdaterFactory(nullptr);
  }
  // Makes a tenth of a second of sine tone, encodes it as FLAC and puts a cache file of the same
  // base name beside it. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  QString MakeItem(const QString &AName)
  {
    const QString wav = FDir + QLatin1Char('/') + AName + QStringLiteral(".wav");
    const QString flac = FDir + QLatin1Char('/') + AName + QStringLiteral(".flac");
    EXPECT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), wav,
                                                 QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                                                 QStringLiteral("300")}),
              0);
    EXPECT_EQ(RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"), flac, wav}), 0);
    // The content need not be a real tag: the writer set up above uses the job's file name alone.
    WriteAll(FDir + QLatin1Char('/') + AName + QStringLiteral(".ID32"), "master");
    return flac;
  }
  // Measures the file as it is now, so call it after the tags are written and before anything else
  // changes the file.
  void ExpectRow(int AId, const QString &AFile)
  {
    const std::unique_ptr<TAdoRecordset> row = FCon->Query(
        QStringLiteral("SELECT filesize, file_timestamp, tags FROM tblDetail WHERE detail_id = ?"), {AId});
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(row->FieldByName(QStringLiteral("filesize")).toLongLong(), QFileInfo(AFile).size());
    EXPECT_EQ(row->FieldByName(QStringLiteral("file_timestamp")).toLongLong(), PackedTime(AFile));
    EXPECT_NE(row->FieldByName(QStringLiteral("tags")).toInt(), 0);
  }

  QString FDir;
};

} // namespace

TEST_P(TagDetailUpdate, ApplyCachedTagsUpdatesTheRow)
{
  const QString file = MakeItem(QStringLiteral("one"));
  const QString cache = FDir + QStringLiteral("/one.ID32");
  TTagDetailUpdater updater(FDb->Params());
  QList<TTagSaveError> errors;
  ASSERT_TRUE(TThrededTagUpdateManager::ApplyCachedTags(file, cache, QString(), QString(), 7, false, false, &updater,
                                                        false, false, &errors));
  EXPECT_TRUE(errors.isEmpty());
  // A cache file is used up once its tags are in the sound file.
  EXPECT_FALSE(QFile::exists(cache));
  ExpectRow(7, file);
  // The other row is untouched.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT filesize FROM tblDetail WHERE detail_id = ?"), {8}).toLongLong(), 0);
}

// The thread writes the row through a connection it opens itself.
TEST_P(TagDetailUpdate, TheThreadUpdatesTheRowOnItsOwnConnection)
{
  TToolFileList list(FDir);
  const QString file = MakeItem(QStringLiteral("two"));
  list.AddFileEx(QString(), file, QStringLiteral("two"), 8, true, true, false);
  TThrededTagUpdateManager thread(list, true, false, false);
  // The running state is set before the thread starts.
  TagThreadState::SetRunning(true);
  thread.start();
  // The thread must have ended before its error list and the row are read; a minute is the limit
  // for a hanging one.
  ASSERT_TRUE(thread.wait(60000));
  thread.FreeAllocatedData();
  EXPECT_TRUE(thread.ErrorList().isEmpty());
  ExpectRow(8, file);
}

INSTANTIATE_TEST_SUITE_P(Engines, TagDetailUpdate, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
