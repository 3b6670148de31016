// The play-counter writer's database side, on both engines with the collection schema.
#include "database/DatabaseSchema.h"
#include "DetailUpdaterFactory.h"
#include "database/TagDetailUpdater.h"
#include "platform_ado/AdoTestEngines.h"
#include "tags/PCNTUpdater.h"
#include "tags/TagUpdateServices.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class PlayCounterWriter : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    if (IsSkipped())
      return;
    schema::CreateSchema(*FCon, IsMySql() ? dtMySQL : dtAccess, schema::kCurrentMinor);
  }
  qint32 AddRow(const QString &AFolder, const QString &AName, const QVariant &APlayCounter)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, PlayCounter) VALUES (?, ?, ?)"),
                  {AFolder, AName, APlayCounter});
    return FCon->Scalar(QStringLiteral("SELECT MAX(detail_id) FROM tblDetail")).toInt();
  }
};

} // namespace

// Files are found by folder and name compared byte for byte; the count comes as stored, 0 included, and a row
// that is not there is told apart from a count of 0.
TEST_P(PlayCounterWriter, TheTwoReadsOnTheWritersConnection)
{
  const qint32 played = AddRow(QStringLiteral("/music/A"), QStringLiteral("song.mp3"), 7);
  const qint32 reset = AddRow(QStringLiteral("/music/A"), QStringLiteral("Song.mp3"), 0);
  const qint32 never = AddRow(QStringLiteral("/music/a"), QStringLiteral("song.mp3"), QVariant());
  const qint32 accents = AddRow(QStringLiteral("/music/Caf\u00e9 50%_"), QStringLiteral("\u00e9t\u00e9.mp3"), 3);
  TTagDetailUpdater reader(FDb->Params());

  const struct
  {
    const char *Name;
    QString File;
    std::optional<qint32> Id;
  } files[] = {
      {"exact", QStringLiteral("/music/A/song.mp3"), played},
      {"name differing in case", QStringLiteral("/music/A/Song.mp3"), reset},
      {"folder differing in case", QStringLiteral("/music/a/song.mp3"), never},
      {"accents and LIKE characters", QStringLiteral("/music/Caf\u00e9 50%_/\u00e9t\u00e9.mp3"), accents},
      {"LIKE characters are no wildcards", QStringLiteral("/music/Caf\u00e9 50xx/\u00e9t\u00e9.mp3"), std::nullopt},
      {"a trailing blank is another name", QStringLiteral("/music/A/song.mp3 "), std::nullopt},
      {"a file below the folder", QStringLiteral("/music/A/B/song.mp3"), std::nullopt},
  };
  for (const auto &f : files) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(reader.GetDetailIDForFile(f.File), f.Id);
  }

  const struct
  {
    const char *Name;
    qint32 Id;
    std::optional<qint32> Count;
  } counts[] = {
      {"played", played, 7},
      {"reset to 0", reset, 0},
      {"never counted (NULL)", never, 0},
      {"no such row", accents + 100, std::nullopt},
  };
  for (const auto &c : counts) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(reader.GetPlaycounterForFileByID(c.Id), c.Count);
  }
}

namespace {

// The count mutagen reads from the file's "PCNT" frame; -1 without one.
int MutagenPlayCount(const QString &AFile)
{
  QByteArray out;
  const int rc = RunProgram(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys, mutagen.id3 as m\n"
                                            "try:\n  t = m.ID3(sys.argv[1])\nexcept m.ID3NoHeaderError:\n  t = None\n"
                                            "f = t.getall('PCNT') if t else []\nprint(f[0].count if f else -1)"),
                             AFile},
                            &out);
  EXPECT_EQ(rc, 0);
  return out.trimmed().toInt();
}

} // namespace

// The count goes into the file as stored, 0 included, by the thread and by the calling-thread procedure; a file
// without a row is left as it was.
TEST_P(PlayCounterWriter, TheStoredCountReachesTheFile)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("pcnt"));
  const auto makeMp3 = [&](const QString &AName) {
    const QString file = dir + QLatin1Char('/') + AName;
    EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=d=0.3"), QStringLiteral("-c:a"),
                          QStringLiteral("libmp3lame"), QStringLiteral("-metadata"), QStringLiteral("title=Song"), file}),
              0);
    return file;
  };
  const QString played = makeMp3(QStringLiteral("played.mp3"));
  const QString reset = makeMp3(QStringLiteral("reset.mp3"));
  const QString called = makeMp3(QStringLiteral("called.mp3"));
  const QString unknown = makeMp3(QStringLiteral("unknown.mp3"));
  // The reset file starts with a counter of its own, which a stored 0 must clear (not turn into 1).
  ASSERT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, mutagen.id3 as m\nt = m.ID3(sys.argv[1])\n"
                                       "t.add(m.PCNT(count=9))\nt.save()"),
                        reset}),
            0);
  ASSERT_EQ(MutagenPlayCount(reset), 9);
  const qint32 playedId = AddRow(dir, QStringLiteral("played.mp3"), 12);
  const qint32 resetId = AddRow(dir, QStringLiteral("reset.mp3"), 0);
  AddRow(dir, QStringLiteral("called.mp3"), 5);
  TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TTestDetailUpdaterFactory>(FDb->Params()));
  const auto runThread = [&](const QString &AFile, qint32 AId) {
    TPCNTUpdater thread(AFile, AId, dir);
    thread.start();
    EXPECT_TRUE(thread.wait(60000));
    return thread.Written();
  };

  EXPECT_TRUE(runThread(played, playedId));
  EXPECT_TRUE(runThread(reset, resetId));
  EXPECT_TRUE(TPCNTUpdater::UpdatePlaycounter(called));
  const QByteArray before = ReadAll(unknown);
  EXPECT_FALSE(runThread(unknown, resetId + 100));
  EXPECT_FALSE(TPCNTUpdater::UpdatePlaycounter(unknown));
  TagUpdateServices::SetDetailUpdaterFactory(nullptr);

  EXPECT_EQ(MutagenPlayCount(played), 12);
  // A counter of 0 is no frame at all: the facade and mutagen read no plays.
  EXPECT_EQ(MutagenPlayCount(reset), -1);
  EXPECT_EQ(MutagenPlayCount(called), 5);
  EXPECT_EQ(ReadAll(unknown), before);
  // The row of a written file follows its new size.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT filesize FROM tblDetail WHERE detail_id = ?"), {playedId}).toLongLong(),
            QFileInfo(played).size());
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayCounterWriter, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
