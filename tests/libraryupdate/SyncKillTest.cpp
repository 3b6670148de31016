// A synchronisation killed at random moments, over a tree where every file changed, some cannot be read any more
// and some are gone, keeps the row of every file that was not truly removed, with what it held; a run to the
// end then leaves exactly the rows of the files that are still there.
#include "AddFilesTestSupport.h"
#include "common/TestSupport.h"

#include "database/CollectionTestDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class TSyncKillTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FVolume = OneVolume(*FCon);
    const QString dir = MakeTempDir(QStringLiteral("synckill"));
    FRoot = dir + QStringLiteral("/music");
    ASSERT_EQ(RunProgram(QStringLiteral("cp"), {QStringLiteral("-a"), Tree(), FRoot}), 0);
    const QString list = dir + QStringLiteral("/list.txt");
    WriteAll(list, FilesToAdd(FRoot, Manifest()).join(QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(RunChild({QStringLiteral("--list"), list, QStringLiteral("--pictures"), dir + QStringLiteral("/none")}), 0);
  }
  void TearDown() override
  {
    if (!FRoot.isEmpty())
      RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), FRoot});
  }

  QStringList ChildArgs(const QStringList &AMode)
  {
    return QStringList{QStringLiteral("--sqlite"), FDb->Params().File, QStringLiteral("--volume"),
                       QString::number(FVolume)} +
           AMode;
  }
  int RunChild(const QStringList &AMode)
  {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(tavrin::test::BuildPath(TAVRIN_ADDFILES_CHILD), ChildArgs(AMode));
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit)
      return -1;
    return child.exitCode();
  }
  // One line per track row (subtracks aside): where its file is and what the tags gave it.
  std::set<QString> Tracks()
  {
    std::set<QString> tracks;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path, filename, title, artist, album, genre, songlength FROM tblDetail "
                                              "WHERE Parent_Detail_ID IS NULL AND filename IS NOT NULL"));
         !rs->Eof(); rs->MoveNext()) {
      QStringList v;
      for (int i = 0; i < rs->FieldCount(); ++i)
        v << rs->Field(i).toString();
      tracks.insert(v.join(QLatin1Char('|')));
    }
    return tracks;
  }
  // The database file as it is now, or put back as it was saved; no connection is open over it meanwhile.
  void SaveDatabase()
  {
    FCon.reset();
    QFile::remove(FSaved);
    FSaved = FDb->Params().File + QStringLiteral(".saved");
    ASSERT_TRUE(QFile::copy(FDb->Params().File, FSaved));
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
  }
  void RestoreDatabase()
  {
    FCon.reset();
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(FDb->Params().File + QLatin1String(suffix));
    ASSERT_TRUE(QFile::copy(FSaved, FDb->Params().File));
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
  }

  int FVolume = -1;
  QString FRoot, FSaved;
};

TEST_P(TSyncKillTest, AKilledSynchronisationKeepsEveryRowThatWasNotTrulyRemoved)
{
  std::vector<QString> rows;
  for (auto rs = FCon->Query(QStringLiteral("SELECT DISTINCT path, filename FROM tblDetail WHERE Parent_Detail_ID IS NULL "
                                             "AND filename IS NOT NULL ORDER BY path, filename")); !rs->Eof();
       rs->MoveNext())
    rows.push_back(rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString());
  ASSERT_GE(rows.size(), 12u);
  const std::set<QString> before = Tracks();

  // Every file changed; of every fourth, one is gone, one became a folder and one was cut to nothing (and, for
  // an ordinary user, one lost its rights).
  QStringList gone;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString &f = rows[i];
    QFile touched(f);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite)) << f.toStdString();
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    switch (i % 8) {
    case 1:
      QFile::remove(f);
      gone << f;
      break;
    case 3:
      QFile::remove(f);
      QDir().mkpath(f);
      break;
    case 5:
      QFile(f).resize(0);
      break;
    case 7:
      ::chmod(QFile::encodeName(f).constData(), 0);
      break;
    }
  }
  // The rows that must stay whatever happens: all but those of the files that are gone, as they were.
  std::set<QString> kept;
  for (const QString &t : before)
    if (!gone.contains(t.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') + t.section(QLatin1Char('|'), 1, 1)))
      kept.insert(t);
  ASSERT_LT(kept.size(), before.size());
  SaveDatabase();

  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(RunChild({QStringLiteral("--sync"), FRoot}), 0);
  const qint64 duration = std::max<qint64>(clock.elapsed(), 50);
  EXPECT_EQ(Tracks(), kept) << "an uninterrupted run";

  int cutShort = 0;
  for (int round = 0; round < 12; ++round) {
    const int at = QRandomGenerator::global()->bounded(int(duration));
    SCOPED_TRACE(QStringLiteral("round %1, killed after %2 ms").arg(round).arg(at).toStdString());
    RestoreDatabase();
    FCon.reset();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(tavrin::test::BuildPath(TAVRIN_ADDFILES_CHILD), ChildArgs({QStringLiteral("--sync"), FRoot}));
    ASSERT_TRUE(child.waitForStarted());
    QThread::msleep(at);
    if (child.state() != QProcess::NotRunning)
      ++cutShort;
    child.kill();
    child.waitForFinished(10000);
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    EXPECT_EQ(FCon->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const std::set<QString> now = Tracks();
    std::vector<QString> lost;
    std::set_difference(kept.begin(), kept.end(), now.begin(), now.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << QStringList(lost.begin(), lost.end()).join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(RunChild({QStringLiteral("--sync"), FRoot}), 0);
    EXPECT_EQ(Tracks(), kept);
  }
  // The kills must mostly land while the child runs, or the loop proves nothing.
  EXPECT_GE(cutShort, 6);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TSyncKillTest, ::testing::Values(TTestEngine::Sqlite), EngineName);

} // namespace
