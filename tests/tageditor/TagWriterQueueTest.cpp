// The program's tag writer queue: a run handed in while another is held waits and is written after it (read back
// by mutagen), nothing shown when all went well.
#include "services/tagwrite/TagWriterQueue.h"

#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Drives the one queue the whole process shares with two runs, each a file list pairing an
// untitled MP3 with an ID3v2 cache that holds the new title. The queue is paused while both are
// handed in, then resumed, and the titles are read back from the MP3s. The failure callback
// captures the fixture, so it is set in SetUp and must be removed before the fixture goes.
class TagWriterQueue : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    FDir = MakeTempDir(QStringLiteral("tagwriterqueue"));
    TTagWriterQueue::Instance().SetShowFailures([this](const QList<TTagSaveError> &AErrors) { FShown << AErrors; });
  }
  void TearDown() override { TTagWriterQueue::Instance().SetShowFailures(nullptr); }

  // A silent MP3 and its cache titled ATitle, as one item of a run.
  void AddEdited(TToolFileList &AList, const QString &AName, const QString &ATitle)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    ASSERT_TRUE(MakeSilentMp3(file));
    AList.AddFileEx(QString(), file, AName + QStringLiteral("cache"), -1, true, true, true);
    TQWJAudioFile edit;
    edit.LoadFromFile(file);
    edit.RemapTagContentsToID3v2();
    edit.SetTitle(ATitle);
    // Count() - 1 is the item just added. Only the cache gets the title and the MP3 isn't saved
    // here, so a title found in it later came from the queue.
    edit.SaveID3v2CacheAsFile(AList.GetID3v2CacheFilename(AList.Count() - 1));
  }
  QString TitleOf(const QString &AName)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"), QStringLiteral("import sys, mutagen; f = mutagen.File(sys.argv[1]); "
                                                     "print(f.tags['TIT2'] if f.tags and 'TIT2' in f.tags else '')"),
                FDir + QLatin1Char('/') + AName},
               &out);
    return QString::fromUtf8(out).trimmed();
  }

  QString FDir;
  // One entry per call of the callback, so empty means it was never called.
  QList<QList<TTagSaveError>> FShown;
};

TEST_F(TagWriterQueue, ARunHandedInWhileOneIsHeldWaitsAndIsWrittenAfterIt)
{
  TTagWriterQueue &queue = TTagWriterQueue::Instance();
  QSignalSpy finished(&queue, &TTagWriterQueue::RunFinished);
  TToolFileList first(FDir), second(FDir);
  AddEdited(first, QStringLiteral("one.mp3"), QStringLiteral("First run"));
  AddEdited(second, QStringLiteral("two.mp3"), QStringLiteral("Second run"));
  // Paused first, so the first run can't be done before the second arrives: it counts as running
  // though held, and only the second as waiting, hence 1.
  queue.Pause();
  queue.Start(first);
  queue.Start(second);
  EXPECT_TRUE(queue.Running());
  EXPECT_EQ(queue.Waiting(), 1);
  queue.Resume();
  ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.count() == 2; }, 60000));
  EXPECT_FALSE(queue.Running());
  EXPECT_EQ(TitleOf(QStringLiteral("one.mp3")), QStringLiteral("First run"));
  EXPECT_EQ(TitleOf(QStringLiteral("two.mp3")), QStringLiteral("Second run"));
  EXPECT_TRUE(FShown.isEmpty());
}

} // namespace
