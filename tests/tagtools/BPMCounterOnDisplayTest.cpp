// The "Beats Per Minute Counter" on a virtual X display of 1024x768, used from the keyboard alone: Alt+B taps,
// Alt+S stops, Return takes the count. The window is this test program itself, run again with the child test's
// filter; it tells what happens in a report file. Set TAVRIN_BPM_COUNTER_SCREENSHOT to a file to keep the picture
// (docs/screenshots/bpm-counter.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "tagtools/bpm/BPMCounterToolBaseForm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kBPMCounterReport = "TAVRIN_BPM_COUNTER_REPORT";

TEST(BPMCounterOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kBPMCounterReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by BPMCounterOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  bool done = false;
  TBPMCounterToolBaseForm::GetBPM(nullptr, QStringLiteral("/music/a.mp3"), {}, [&](bool AOK, const QString &ABPM) {
    say(QStringLiteral("closed\t%1\t%2").arg(AOK ? 1 : 0).arg(ABPM));
    done = true;
  });
  TBPMCounterToolBaseForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TBPMCounterToolBaseForm *>(w))
      form = f;
  ASSERT_NE(form, nullptr);
  QObject::connect(form->BeatAction(), &QAction::triggered, form,
                   [&, form] { say(QStringLiteral("beats\t%1\t%2").arg(form->Beats()).arg(form->BPMEdit()->text())); });
  QObject::connect(form->StopAction(), &QAction::triggered, form, [&] { say(QStringLiteral("stopped")); });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
}

class BPMCounterOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("bpmcounter")); }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
};

TEST_F(BPMCounterOnDisplay, TapsFromTheKeyboardAndHandsBackTheCount)
{
  qputenv(kBPMCounterReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BPMCounterOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kBPMCounterReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Beats Per Minute Counter"))}));
  // Each tap waits until the window told of the one before, so that the timer has ticked in between.
  for (int beat = 1; beat <= 4; ++beat) {
    ASSERT_TRUE(Keys({QStringLiteral("alt+b")}));
    ASSERT_TRUE(WaitForLine([beat](const QString &l) { return l.startsWith(QStringLiteral("beats\t%1\t").arg(beat)); },
                            0, 15000));
  }
  ASSERT_TRUE(Keys({QStringLiteral("alt+s")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("stopped"); }, 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("bpm-counter.png"), "TAVRIN_BPM_COUNTER_SCREENSHOT");
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QString closed;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("closed\t")); }, 0, 15000, &closed));
  const QStringList c = closed.split(QLatin1Char('\t'));
  ASSERT_EQ(c.size(), 3);
  EXPECT_EQ(c[1], QStringLiteral("1"));
  // Whatever tempo the keys came at, it comes back as three digits.
  EXPECT_EQ(c[2].size(), 3);
  EXPECT_NE(c[2], QStringLiteral("000"));
}

} // namespace
} // namespace tavrin
