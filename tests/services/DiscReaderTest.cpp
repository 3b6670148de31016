// A disc read on a worker, answered on the owner's thread: an image's tracks and freedb id as the direct read
// gives them; a device that cannot be read says why; of two reads started one after the other only the second
// is answered; a reader gone before its answer gives none.
#include "services/discs/disc/DiscReader.h"

#include "common/DiscImages.h"
#include "common/TestSupport.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(DiscReader, AnswersOnTheOwnersThreadWithTheDiscChosenLast)
{
  if (!HaveProgram(QStringLiteral("sox")))
    GTEST_SKIP() << "sox missing";
  const TDiscImage first = MakeDiscImage({{263, 440}, {300, 660}});
  const TDiscImage second = MakeDiscImage({{150, 330}, {300, 0}, {450, 880}});
  QList<TDiscReading> answers;
  QList<QThread *> threads;
  TDiscReader reader([&](const TDiscReading &AReading) {
    answers.append(AReading);
    threads.append(QThread::currentThread());
  });
  reader.Read(first.Cue);
  reader.Read(second.Cue);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.IsReading(); }, 20000));
  QTest::qWait(50);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers[0].Device, second.Cue);
  EXPECT_EQ(threads[0], QThread::currentThread());
  QString why;
  const std::optional<audiocd::TAudioCDToc> direct = audiocd::ReadToc(second.Cue, why);
  ASSERT_TRUE(direct) << why.toStdString();
  ASSERT_TRUE(answers[0].Toc) << answers[0].Why.toStdString();
  EXPECT_EQ(answers[0].Toc->Starts, direct->Starts);
  EXPECT_EQ(answers[0].Toc->Tracks.size(), 2);
  EXPECT_EQ(answers[0].FreedbId, audiocd::FreedbId(*direct));
  EXPECT_EQ(answers[0].FreedbId.size(), 8);

  answers.clear();
  reader.Read(QStringLiteral("/nonexistent/disc.cue"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 20000));
  EXPECT_FALSE(answers[0].Toc);
  EXPECT_TRUE(answers[0].FreedbId.isEmpty());
  EXPECT_TRUE(answers[0].Why.contains(QStringLiteral("/nonexistent/disc.cue"))) << answers[0].Why.toStdString();
}

TEST(DiscReader, AReaderGoneBeforeItsAnswerGivesNone)
{
  if (!HaveProgram(QStringLiteral("sox")))
    GTEST_SKIP() << "sox missing";
  const TDiscImage image = MakeDiscImage({{263, 440}});
  int answers = 0;
  {
    TDiscReader reader([&answers](const TDiscReading &) { ++answers; });
    reader.Read(image.Cue);
  }
  QTest::qWait(200);
  EXPECT_EQ(answers, 0);
}
