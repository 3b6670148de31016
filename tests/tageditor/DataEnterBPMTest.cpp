// "Calculate BPM" in the data-entry grid over a fake detector: the selected rows' files (every row without a
// selection) take the rounded tempo, a file without one or missing keeps its cell, one undo step brings the old
// values back; over subtracks each row is measured from its start to the next row's start, the last to the end of
// the file; Cancel stops the run and writes nothing more; without a detector the user is told it is not there.
#include "viewkit/grid/DataEnterFrame.h"

#include "DataEnterTestColumns.h"

#include "ui/forms/MessageBoxesTesting.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QMutex>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <tuple>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

class DataEnterBPMTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    FFrame.Model().SetColumns({test::DataEnterTestColumn("cn_title"), test::DataEnterTestColumn("cn_path"),
                               test::DataEnterTestColumn("cn_filename"), test::DataEnterTestColumn("cn_length"),
                               test::DataEnterTestColumn("cn_bpm")});
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FTold << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override { SetMessageInterceptor({}); }
  // Rows of the files named (created empty unless AMissing), with the BPM cells given.
  void Rows(const std::vector<std::tuple<QString, int, int>> &AFiles, const QString &AMissing = {})
  {
    std::vector<TEditNode> rows(AFiles.size());
    for (size_t r = 0; r < AFiles.size(); ++r) {
      const auto &[name, length, bpm] = AFiles[r];
      if (name != AMissing) {
        QFile file(FDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      }
      rows[r].Data[0] = name;
      rows[r].Data[1] = FDir.path();
      rows[r].Data[2] = name;
      rows[r].Data[3] = length;
      rows[r].Data[4] = bpm;
    }
    FFrame.Model().SetRows(std::move(rows));
  }
  int BPM(int ARow) const { return FFrame.Model().GetContentInt(u"cn_bpm", ARow); }
  void RunToEnd()
  {
    bool done = false;
    FFrame.CalculateBPM([&done] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }));
    EXPECT_FALSE(FFrame.CalculatingBPM());
  }

  QTemporaryDir FDir;
  TDataEnterFrame FFrame;
  QStringList FTold;
};

TEST_F(DataEnterBPMTest, TheSelectedFilesTakeTheRoundedTempoAndUndoBringsTheOldOnesBack)
{
  FFrame.SetWorkingMode(wmAudioFiles);
  Rows({{u"a.wav"_s, 0, 77}, {u"b.wav"_s, 0, 0}, {u"c.wav"_s, 0, 66}, {u"d.wav"_s, 0, 55}, {u"e.wav"_s, 0, 44}},
       u"e.wav"_s);
  QStringList asked;
  FFrame.SetBPMDetector([&asked, dir = FDir.path()](const QString &AFile, double, double AEnd, int AMinBPM) {
    EXPECT_LT(AEnd, 0);
    EXPECT_EQ(AMinBPM, 120);
    const QString name = AFile.mid(dir.size() + 1);
    asked << name;
    return name == u"b.wav" ? 127.6 : name == u"c.wav" ? 0.0 : 90.4;
  });
  auto *selection = FFrame.Grid()->selectionModel();
  for (const int r : {1, 2, 3, 4})
    selection->select(FFrame.Model().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  RunToEnd();
  // The missing file is never measured; a file without a tempo keeps its cell; the unselected row is left.
  EXPECT_EQ(asked, (QStringList{u"b.wav"_s, u"c.wav"_s, u"d.wav"_s}));
  EXPECT_EQ(BPM(0), 77);
  EXPECT_EQ(BPM(1), 128);
  EXPECT_EQ(BPM(2), 66);
  EXPECT_EQ(BPM(3), 90);
  EXPECT_EQ(BPM(4), 44);
  ASSERT_TRUE(FFrame.Model().RestoreUndoData());
  EXPECT_EQ(BPM(1), 0);
  EXPECT_EQ(BPM(3), 55);

  // Without a selection every row is measured.
  selection->clearSelection();
  asked.clear();
  RunToEnd();
  EXPECT_EQ(asked, (QStringList{u"a.wav"_s, u"b.wav"_s, u"c.wav"_s, u"d.wav"_s}));
  EXPECT_EQ(BPM(0), 90);
}

TEST_F(DataEnterBPMTest, SubtracksAreMeasuredOverTheirTimeRangesOfTheSourceFile)
{
  FFrame.SetWorkingMode(wmSubtracks);
  Rows({{u"one"_s, 60, 0}, {u"two"_s, 90, 0}, {u"three"_s, 0, 0}});
  const QString source = FDir.filePath(u"mix.flac"_s);
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  FFrame.SetSubtrackSource(source, 200);
  std::vector<std::tuple<QString, double, double>> asked;
  FFrame.SetBPMDetector([&asked](const QString &AFile, double AStart, double AEnd, int) {
    asked.emplace_back(AFile, AStart, AEnd);
    return 100.0 + AStart;
  });
  RunToEnd();
  const std::vector<std::tuple<QString, double, double>> expected{
      {source, 0, 60}, {source, 60, 150}, {source, 150, 200}};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(BPM(0), 100);
  EXPECT_EQ(BPM(1), 160);
  EXPECT_EQ(BPM(2), 250);
}

TEST_F(DataEnterBPMTest, CancelStopsTheRunAndWritesNothingMore)
{
  FFrame.SetWorkingMode(wmAudioFiles);
  // The Cancel button, and Escape over the window from the keyboard.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel button");
    Rows({{u"a.wav"_s, 0, 1}, {u"b.wav"_s, 0, 2}, {u"c.wav"_s, 0, 3}});
    // The first measurement waits until the test has cancelled.
    QMutex lock;
    QWaitCondition released;
    bool measuring = false, release = false;
    int calls = 0;
    FFrame.SetBPMDetector([&](const QString &, double, double, int) {
      QMutexLocker locker(&lock);
      ++calls;
      measuring = true;
      while (!release)
        released.wait(&lock);
      return 140.0;
    });
    bool done = false;
    FFrame.CalculateBPM([&done] { done = true; });
    EXPECT_TRUE(FFrame.CalculatingBPM());
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QMutexLocker locker(&lock);
      return measuring;
    }));
    auto *progress = FFrame.findChild<QDialog *>(u"CalculateBPMProgressForm"_s);
    ASSERT_NE(progress, nullptr);
    if (escape)
      QTest::keyClick(progress, Qt::Key_Escape);
    else
      progress->findChild<QPushButton *>()->click();
    {
      QMutexLocker locker(&lock);
      release = true;
      released.wakeAll();
    }
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(BPM(0), 1);
    EXPECT_EQ(BPM(1), 2);
    EXPECT_EQ(BPM(2), 3);
    EXPECT_FALSE(FFrame.CalculatingBPM());
  }
}

TEST_F(DataEnterBPMTest, WithoutADetectorTheUserIsToldAndNothingChanges)
{
  FFrame.SetWorkingMode(wmAudioFiles);
  Rows({{u"a.wav"_s, 0, 5}});
  FFrame.SetBPMDetector({});
  FFrame.Action(u"GetBPMAction"_s)->trigger();
  EXPECT_EQ(FTold, QStringList{u"This feature is not available yet."_s});
  EXPECT_EQ(BPM(0), 5);
  EXPECT_FALSE(FFrame.Model().HasUndoData());
}

} // namespace
