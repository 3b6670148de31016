// The navigation bar in the program on a virtual X display, as a user works it: its view icons hovered and
// clicked show their browsers, a search typed into its box with Enter shows the search view, and the main menu's
// "Browse & Search" opens with the cross-navigation items (its picture kept where TAVRIN_SCREENSHOT_TO says).
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QtCore/qtestsupport_core.h>

#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class NavigationOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }
  std::optional<QString> Xdo(const QStringList &args) { return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args); }
  bool MoveTo(int x, int y)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)}).has_value();
  }
  // Clicks at a place and waits for the journal line it leads to.
  void ClickFor(TProgramRun &run, int x, int y, const QString &line)
  {
    const int before = int(run.JournalText().count(line));
    ASSERT_TRUE(MoveTo(x, y));
    ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("1")}).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(run.JournalText().count(line)) > before; }, 20000))
        << "no \"" << line.toStdString() << "\"\n" << run.JournalText().right(3000).toStdString();
  }
  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay NavigationOnDisplayTest::Desktop;

TEST_F(NavigationOnDisplayTest, IconsAndTheSearchBoxSwitchViews)
{
  if (Desktop.Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QRect g = WindowGeometry(Desktop.Display, window);
  // The bar lies under the main menu: its icons 58 pixels apart from x 12, 48 pixels high; the search box's
  // edit starts 235 pixels from the window's right edge.
  const int iconY = g.y() + 52;
  const auto iconX = [&](int k) { return g.x() + 12 + (k - 1) * 58 + 24; };
  const QString changed = QStringLiteral("TavrinBrowserViewFrame.ViewChanged ");
  ClickFor(*run, iconX(2), iconY, changed + QStringLiteral("ArtistBrowser"));
  ClickFor(*run, iconX(3), iconY, changed + QStringLiteral("AlbumBrowser"));
  ClickFor(*run, iconX(5), iconY, changed + QStringLiteral("MIB"));
  ClickFor(*run, iconX(1), iconY, changed + QStringLiteral("CustomBrowser"));

  // A search typed into the box: Enter shows the search view.
  ASSERT_TRUE(MoveTo(g.x() + g.width() - 135, iconY));
  ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("1")}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("O'Brien")}).has_value());
  const int searches = int(run->JournalText().count(changed + QStringLiteral("SimpleSearch")));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return int(run->JournalText().count(changed + QStringLiteral("SimpleSearch"))) > searches; }, 20000));

  // "Browse & Search" opens by its key; a developer's picture of it.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("alt+b")})
                  .has_value());
  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import"))) {
    Xdo({QStringLiteral("getwindowname"), window}); // a round trip so the program has read the key
    DisplayTool(Desktop.Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), QStringLiteral("root"),
                 QString::fromLocal8Bit(keep)});
  }
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}).has_value());
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
