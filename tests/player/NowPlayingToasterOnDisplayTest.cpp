// The desktop alert's clicks on a virtual X display, by xdotool as a user clicks: an alert that lets clicks
// through hands a click on it to the window beneath and stays; once it takes clicks again, a click closes it and
// the window beneath hears nothing. The windows are this test program itself, run again with the child test's
// filter; it tells what happens in a report file.
#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "player/panel/NowPlayingToaster.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kToasterReport = "TAVRIN_TOASTER_CLICKS_REPORT";

class TBeneath : public QWidget
{
public:
  explicit TBeneath(std::function<void(const QString &)> ASay) : FSay(std::move(ASay))
  {
    setWindowTitle(QStringLiteral("Beneath"));
  }

protected:
  void mousePressEvent(QMouseEvent *AEvent) override
  {
    const QPoint at = AEvent->globalPosition().toPoint();
    FSay(QStringLiteral("beneath\t%1\t%2").arg(at.x()).arg(at.y()));
  }

private:
  std::function<void(const QString &)> FSay;
};

TEST(NowPlayingToasterOnDisplayChild, ShowsTheAlertOverAWindow)
{
  test::TChildReport out(kToasterReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by NowPlayingToasterOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  Glo()->Session()->SetDesktopAlertDuration(120);
  bool pressed = false;
  TBeneath beneath([&](const QString &ALine) {
    pressed = true;
    say(ALine);
  });
  beneath.setGeometry(0, 0, 1024, 768);
  beneath.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));
  QPointer<TNowPlayingToasterForm> alert = new TNowPlayingToasterForm(TAlertContent{});
  alert->Layered().ClientDrag = false;
  alert->Layered().SetMouseTransparent(true);
  alert->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
  // Settled where it slides to.
  QTest::qWait(1500);
  const QRect frame = alert->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  // The first click passes through to the window beneath; then the alert takes clicks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, 60000));
  say(alert && alert->isVisible() ? QStringLiteral("alert still shown") : QStringLiteral("alert gone"));
  if (alert)
    alert->Layered().SetMouseTransparent(false);
  say(QStringLiteral("takes clicks"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alert || !alert->isVisible(); }, 60000));
  say(QStringLiteral("alert closed"));
  QTest::qWait(500);
  say(QStringLiteral("done"));
}

class NowPlayingToasterOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("toasterclicks")); }
};

TEST_F(NowPlayingToasterOnDisplay, ClicksPassThroughOnlyWhileTheAlertLetsThem)
{
  qputenv(kToasterReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=NowPlayingToasterOnDisplayChild.ShowsTheAlertOverAWindow")});
  qunsetenv(kToasterReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
  QString place;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("place\t")); }, 0, 1000, &place));
  const QStringList f = place.split(QLatin1Char('\t'));
  const QRect frame(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
  ASSERT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << place.toStdString();
  const QPoint centre = frame.center();
  ASSERT_TRUE(ClickAt(centre));
  QString through;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("beneath\t")); }, 0, 10000, &through))
      << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(through, QStringLiteral("beneath\t%1\t%2").arg(centre.x()).arg(centre.y()));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("takes clicks"); }, 0, 10000));
  EXPECT_TRUE(Lines().contains(QStringLiteral("alert still shown")));
  const qsizetype before = Lines().size();
  ASSERT_TRUE(ClickAt(centre));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("done"); }, before, 30000))
      << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Lines().filter(QStringLiteral("beneath\t")).size(), 1) << "the second click reached the window beneath";
  ASSERT_TRUE(FProgram.waitForFinished(30000));
  EXPECT_EQ(FProgram.exitCode(), 0);
}

} // namespace
} // namespace tavrin
