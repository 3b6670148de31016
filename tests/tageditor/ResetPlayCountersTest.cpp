// "Reset Play Counter" on files tagged by mutagen and rows on both engines: the counter frame of an MP3 is
// emptied (read back by mutagen) while its title stays, a FLAC file (no ID3v2 tag kind) is left as it is, and
// every row that exists loses its count, last play and history, also for a file that is gone.
#include "tageditor/TagFieldCommand.h"

#include "common/TestSupport.h"
#include "tageditor/ToneFixtures.h"
#include "database/PlayHistory.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"

#include <QCryptographicHash>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class ResetPlayCountersTest : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (const QString missing = MissingToneEncoder(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString() << " missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("resetpcnt"));
    const char *tagging = R"(
from mutagen.flac import FLAC
from mutagen.id3 import ID3, PCNT, TIT2
t = ID3()
t.add(TIT2(encoding=3, text='Kept'))
t.add(PCNT(count=5))
t.save(path('played.mp3'), v2_version=3)
f = FLAC(path('played.flac'))
f['TITLE'] = 'Kept'
f.save()
)";
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, {QStringLiteral("played.mp3"), QStringLiteral("played.flac")}, tagging, err))
        << err.toStdString();
    for (const char *name : {"played.mp3", "played.flac", "gone.mp3"}) {
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster, PlayCounter) "
                                   "VALUES (?, ?, 'Kept', 0, 5)"),
                    {FDir, QLatin1String(name)});
      FIDs << int(FCon->LastInsertId());
      playhistory::Add(*FCon, FIDs.last(), 45000.5);
    }
  }
  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }

  QString FDir;
  QList<int> FIDs;
  TManagementDataModule FModule;
};

TEST_P(ResetPlayCountersTest, EmptiesCountersOfFilesAndRows)
{
  QFile flac(File("played.flac"));
  ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
  const QByteArray flacBefore = QCryptographicHash::hash(flac.readAll(), QCryptographicHash::Sha1);
  flac.close();

  TTagUpdateContext context;
  context.Module = &FModule;
  context.Connection = FCon.get();
  const TTagUpdateResult result = ResetPlayCounters(
      {{File("played.mp3"), FIDs[0]}, {File("played.flac"), FIDs[1]}, {File("gone.mp3"), FIDs[2]}}, context);
  ASSERT_EQ(result.Files.size(), 3);
  EXPECT_EQ(result.Files[0].Outcome, TTagFileOutcome::Written) << result.Files[0].Reason.toStdString();
  EXPECT_EQ(result.Files[1].Outcome, TTagFileOutcome::PassedOver);
  EXPECT_EQ(result.Files[2].Outcome, TTagFileOutcome::PassedOver);

  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print(str(t['TIT2']), t['PCNT'].count if 'PCNT' in t else 0)"),
                        File("played.mp3")},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("Kept 0"));
  ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(flac.readAll(), QCryptographicHash::Sha1), flacBefore);

  for (int id : FIDs) {
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {id}).toInt(), 0);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE detail_id = ?"), {id}).toInt(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ResetPlayCountersTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
