// An import killed at random moments leaves a database that passes its checks, and adding the same folders
// again in a new process ends with the rows of an import that was never interrupted.
#include "AddFilesTestSupport.h"
#include "common/TestSupport.h"

#include "database/CollectionTestDatabase.h"
#include "database/SearchIndex.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class TAddFilesKillTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    Empty();
    FVolume = OneVolume(*FCon);
    const QString dir = MakeTempDir(QStringLiteral("kill"));
    FList = dir + QStringLiteral("/list.txt");
    FPictures = dir + QStringLiteral("/pictures.txt");
    WriteAll(FList, FilesToAdd(Tree(), Manifest()).join(QLatin1Char('\n')).toUtf8());
    WriteAll(FPictures, TreePictures().join(QLatin1Char('\n')).toUtf8());
  }

  void Empty()
  {
    FCon->Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = NULL"));
    for (const char *table : {"tblComments", "tblLyrics", "tblArtist_x_Detail", "tblAlbumReview", "tblDetail",
                              "tblAlbums", "tblGenres", "tblGenreStyles", "tblArtists"})
      FCon->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  }

  void StartChild(QProcess &AProcess)
  {
    QStringList args{IsMySql() ? QStringLiteral("--mysql") : QStringLiteral("--sqlite"),
                     IsMySql() ? FDb->Params().Database : FDb->Params().File,
                     QStringLiteral("--volume"), QString::number(FVolume),
                     QStringLiteral("--list"), FList,
                     QStringLiteral("--pictures"), FPictures};
    AProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    AProcess.start(tavrin::test::BuildPath(TAVRIN_ADDFILES_CHILD), args);
    ASSERT_TRUE(AProcess.waitForStarted());
  }

  void RunChildToTheEnd()
  {
    QProcess child;
    StartChild(child);
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);
  }

  // The engine's own checks, and the states that only a chunk cut in two could leave.
  QString Check()
  {
    QStringList problems;
    if (!IsMySql()) {
      const QString integrity = FCon->Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
      if (integrity != QLatin1String("ok"))
        problems << QStringLiteral("integrity: ") + integrity;
      if (!FCon->Query(QStringLiteral("PRAGMA foreign_key_check"))->Eof())
        problems << QStringLiteral("foreign keys broken");
      // The search index is written by chunk, its insert trigger away meanwhile: both must be whole after a kill.
      try {
        FCon->Execute(QStringLiteral("INSERT INTO tblDetailSearch (tblDetailSearch, rank) VALUES ('integrity-check', 1)"));
      } catch (const Exception &e) {
        problems << QStringLiteral("search index: ") + e.Message();
      }
      if (FCon->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblDetailSearch_ai'")).toInt() != 1)
        problems << QStringLiteral("search index trigger missing");
      // So are the folded values: one row each track, as its values are now.
      if (FCon->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblDetailSearch_folded_ai'"))
              .toInt() != 1)
        problems << QStringLiteral("folded values' trigger missing");
      QStringList values;
      for (const QString &c : searchindex::Columns())
        values << QStringLiteral("d.") + c;
      if (FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetail d LEFT JOIN tblDetailFolded f ON f.Detail_ID = "
                                      "d.Detail_ID WHERE f.Folded IS NOT tavrin_fold(%1)")
                           .arg(values.join(QLatin1Char(','))))
                  .toInt() > 0 ||
          FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetailFolded WHERE Detail_ID NOT IN (SELECT Detail_ID "
                                      "FROM tblDetail)"))
                  .toInt() > 0)
        problems << QStringLiteral("folded values differ from the tracks");
    } else {
      for (const char *table : {"tblDetail", "tblAlbums", "tblArtist_x_Detail", "tblComments", "tblLyrics"}) {
        auto rs = FCon->Query(QStringLiteral("CHECK TABLE %1").arg(QLatin1String(table)));
        for (; !rs->Eof(); rs->MoveNext())
          if (rs->FieldByName(QStringLiteral("Msg_type")).toString() == QLatin1String("status") &&
              rs->FieldByName(QStringLiteral("Msg_text")).toString() != QLatin1String("OK"))
            problems << QStringLiteral("%1: %2").arg(QLatin1String(table),
                                                     rs->FieldByName(QStringLiteral("Msg_text")).toString());
      }
    }
    const auto count = [&](const char *ASQL) { return FCon->Scalar(QString::fromLatin1(ASQL)).toInt(); };
    if (count("SELECT Count(*) FROM tblDetail d LEFT JOIN tblAlbums a ON a.Album_ID = d.Album_ID "
              "WHERE d.Album_ID IS NOT NULL AND a.Album_ID IS NULL") > 0)
      problems << QStringLiteral("tracks of albums that are gone");
    if (count("SELECT Count(*) FROM tblArtist_x_Detail x LEFT JOIN tblDetail d ON d.Detail_ID = x.Detail_ID "
              "WHERE d.Detail_ID IS NULL") > 0)
      problems << QStringLiteral("artist links of tracks that are gone");
    if (count("SELECT Count(*) FROM tblAlbums WHERE TotalItems = -1") > 0)
      problems << QStringLiteral("albums without their summary");
    if (count("SELECT Count(*) FROM tblDetail WHERE Album_ID IS NULL AND Parent_Detail_ID IS NULL") > 0)
      problems << QStringLiteral("tracks without album");
    return problems.join(QStringLiteral("; "));
  }

  int FVolume = -1;
  QString FList, FPictures;

  // Kills ARounds children at random moments; after each the database must pass its checks, and a new child that
  // adds the same files must leave the rows of an import that was never interrupted.
  void KillRounds(int ARounds)
  {
    QElapsedTimer clock;
    clock.start();
    RunChildToTheEnd();
    const qint64 duration = std::max<qint64>(clock.elapsed(), 50);
    const QString reference = Dump(*FCon, Tree());
    ASSERT_FALSE(reference.isEmpty());

    int cutShort = 0;
    for (int round = 0; round < ARounds; ++round) {
      const int at = QRandomGenerator::global()->bounded(int(duration));
      SCOPED_TRACE(QStringLiteral("round %1, killed after %2 ms").arg(round).arg(at).toStdString());
      Empty();
      QProcess child;
      StartChild(child);
      QThread::msleep(at);
      if (child.state() != QProcess::NotRunning)
        ++cutShort;
      child.kill();
      child.waitForFinished(10000);
      EXPECT_EQ(Check().toStdString(), "");
      RunChildToTheEnd();
      EXPECT_EQ(Dump(*FCon, Tree()), reference);
      EXPECT_EQ(Check().toStdString(), "") << "after the next add";
    }
    // The kills must mostly land while the child runs, or the loop proves nothing.
    EXPECT_GE(cutShort, ARounds / 2);
  }
};

// Twenty rounds per engine, in two test suites of ten so that each suite stays short.
class TAddFilesKillFirstRounds : public TAddFilesKillTest
{
};
class TAddFilesKillLastRounds : public TAddFilesKillTest
{
};

TEST_P(TAddFilesKillFirstRounds, AKilledImportIsWholeChunksAndARerunEndsLikeOneNeverInterrupted)
{
  KillRounds(10);
}

TEST_P(TAddFilesKillLastRounds, AKilledImportIsWholeChunksAndARerunEndsLikeOneNeverInterrupted)
{
  KillRounds(10);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TAddFilesKillFirstRounds, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TAddFilesKillFirstRounds, ::testing::Values(TTestEngine::MariaDb), EngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, TAddFilesKillLastRounds, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TAddFilesKillLastRounds, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
