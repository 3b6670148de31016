// A fingerprint run with its progress window, against a loopback stand-in of the lookup service: the stand-in
// receives fpcalc's fingerprint and duration, the id comes back; Cancel pauses, No goes on, Yes ends the run.

#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/fingerprint/AcousticFingerprint.h"
#include "shell/library/PUIDCalculationRun.h"
#include "ui/forms/ProgressForms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace tavrin::test {
namespace {

const QByteArray kId = "9ff43b6a-4f16-427c-93c2-92307ca505e0";

class PUIDCalculationRunTest : public ::testing::Test
{
protected:
  // Runs once for the suite and makes one six-second FLAC, a 523 Hz tone mixed with noise, which
  // both tests read. Without the tools it leaves Folder() empty.
  static void SetUpTestSuite()
  {
    if (!HaveProgram("fpcalc") || !HaveProgram("ffmpeg"))
      return;
    Folder() = MakeTempDir("puid");
    RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=523:duration=6", "-f", "lavfi",
                          "-i", "anoisesrc=d=6:a=0.05", "-filter_complex", "amix=inputs=2", Folder() + "/song.flac"});
  }
  void SetUp() override
  {
    // Returning early from the suite's set-up does not skip its tests, so the same check is
    // repeated for each one.
    if (!HaveProgram("fpcalc") || !HaveProgram("ffmpeg"))
      GTEST_SKIP() << "fpcalc (libchromaprint-tools) or ffmpeg is missing";
    // The reply is held until Release(), so a test can act while its lookup is still open.
    FStub = std::make_unique<LoopbackHttpServer>(R"({"status":"ok","results":[{"id":")" + kId + R"(","score":1}]})",
                                                 "200 OK", "application/json", true);
    qputenv("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(FStub->Port()) + "/v2/lookup");
  }
  void TearDown() override
  {
    // A test stopped by a failed assertion may not have released the reply, and its run would
    // still be waiting for it.
    if (FStub)
      FStub->Release();
    // The run's callback writes into this fixture, so it must have been called before the fixture
    // is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(FEnded); }, 20000));
    qunsetenv("TAVRIN_ACOUSTID_URL");
  }
  static QString &Folder()
  {
    static QString folder;
    return folder;
  }
  TPUIDCalculationRun *Start()
  {
    return TPUIDCalculationRun::Start({Folder() + "/song.flac"}, "test-key", nullptr,
                                      [this](const QString &AFile, const QString &APUID) {
                                        FFile = AFile;
                                        FPUID = APUID;
                                        // Set after the results, as the tests take it for the sign
                                        // that FFile and FPUID can be read.
                                        FEnded = true;
                                      });
  }
  // Clicks a button of the question the window asked.
  static void Answer(TPUIDCalculationRun *ARun, QMessageBox::StandardButton AButton)
  {
    // A failed ASSERT leaves only this helper, without a click; the calling test goes on.
    ASSERT_TRUE(ARun->Question());
    QTest::mouseClick(ARun->Question()->button(AButton), Qt::LeftButton);
  }

  std::unique_ptr<LoopbackHttpServer> FStub;
  bool FEnded = false;
  QString FFile, FPUID;
};

TEST_F(PUIDCalculationRunTest, CancelPausesNoGoesOnAndTheIdComesBack)
{
  TPUIDCalculationRun *run = Start();
  ASSERT_TRUE(run->Progress());
  EXPECT_TRUE(run->Progress()->isVisible());
  // The stand-in holds the lookup while the window asks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(FStub->Requests() == 1); }, 20000));
  (void)QTest::qWaitFor([&] { return run->Progress()->StaticLabel()->text() == QStringLiteral("Calculating MusicBrainz PUID file 1 of 1"); });
  // The result of the wait is dropped and this comparison decides, because on a mismatch it prints
  // the label really shown.
  EXPECT_EQ(run->Progress()->StaticLabel()->text(), QStringLiteral("Calculating MusicBrainz PUID file 1 of 1"));
  QTest::mouseClick(run->Progress()->CancelButton(), Qt::LeftButton);
  // The click returns with the question still open, so the pause can be checked before it is
  // answered.
  EXPECT_TRUE(run->Calculation().Paused());
  Answer(run, QMessageBox::No);
  EXPECT_FALSE(run->Calculation().Paused());
  EXPECT_FALSE(run->Calculation().Aborted());
  FStub->Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(FEnded); }, 20000));
  EXPECT_EQ(FPUID, QString::fromLatin1(kId));
  EXPECT_EQ(FFile, Folder() + "/song.flac");

  // The stand-in got what fpcalc gives for the file.
  QByteArray out;
  // fpcalc may answer 3 (a decoder error at the file's end) with a full fingerprint.
  RunProgram("fpcalc", {Folder() + "/song.flac"}, &out);
  const auto print = fingerprint::ParseFpcalcOutput(out);
  ASSERT_TRUE(print);
  const QByteArray request = FStub->LastRequest();
  // The form is the request's body, four bytes past the start of the blank line that ends the
  // headers: found at 120, the body begins at 124.
  const QUrlQuery form(QString::fromLatin1(request.mid(request.indexOf("\r\n\r\n") + 4)));
  EXPECT_EQ(form.queryItemValue("fingerprint"), QString::fromLatin1(print->Fingerprint));
  EXPECT_EQ(form.queryItemValue("duration"), QString::number(print->Duration));
  EXPECT_EQ(form.queryItemValue("client"), "test-key");
}

TEST_F(PUIDCalculationRunTest, YesEndsTheRunAndClosesTheWindow)
{
  TPUIDCalculationRun *run = Start();
  // Becomes null when the window is deleted, so the test can wait for its end without touching a
  // freed object.
  QPointer<TSmallProgressForm> window = run->Progress();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(FStub->Requests() == 1); }, 20000));
  run->CancelPUIDAction()->trigger();
  EXPECT_TRUE(run->Calculation().Paused());
  Answer(run, QMessageBox::Yes);
  EXPECT_TRUE(run->Calculation().Aborted());
  // The reply is still held here, so the window has to go without waiting for the lookup to
  // finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!window); }));
  FStub->Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(FEnded); }, 20000));
}

} // namespace
} // namespace tavrin::test
