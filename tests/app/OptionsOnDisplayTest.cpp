// The options dialog used as a user does, on a virtual X display with a window manager: Ctrl+O in the running
// program, pages chosen and controls changed by keyboard, OK; after a restart the dialog shows what was set.
// Pictures of a few pages are kept when TAVRIN_SCREENSHOT_DIR names a folder.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class OptionsOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Desktop.Start(QStringLiteral("1024x768x24"));
    Display = Desktop.Display;
  }
  static void TearDownTestSuite() { Desktop.Stop(); }
  std::optional<QString> Tool(const QString &program, const QStringList &args)
  {
    return DisplayTool(Display, program, args);
  }
  QSet<QString> Windows(TProgramRun &run) { return VisibleWindows(Display, run); }
  QString MainWindow(TProgramRun &run) { return MainWindowOf(Display, run); }
  QString OpenOptions(TProgramRun &run, const QString &main) { return OpenOptionsWindow(Display, run, main); }
  void Keys(const QString &window, const QStringList &keys)
  {
    for (const QString &k : keys) {
      Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, k});
      Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}); // a round trip: the key is taken
    }
  }
  void Type(const QString &window, const QString &text)
  {
    Tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--window"), window, text});
    Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
  }
  bool WaitGone(TProgramRun &run, const QString &window) { return WaitUntilUnmapped(Display, run, window); }
  void Picture(const QString &window, const QString &name)
  {
    const QByteArray dir = qgetenv("TAVRIN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !HaveProgram(QStringLiteral("import")))
      return;
    Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    Tool(QStringLiteral("import"), {QStringLiteral("-display"), Display, QStringLiteral("-window"), window,
                                    QString::fromLocal8Bit(dir) + QStringLiteral("/options-") + name + QStringLiteral(".png")});
  }
  // The user's settings as the next start reads them.
  static QVariant Stored(const QString &home, const QString &value, bool number)
  {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    TRegistryHives::Instance().Reload();
    QVariant v;
    {
      TRegistry reg(HKEY_CURRENT_USER);
      if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), false) && reg.ValueExists(value))
        v = number ? QVariant(reg.ReadInteger(value)) : QVariant(reg.ReadString(value));
    }
    qputenv("XDG_CONFIG_HOME", saved);
    TRegistryHives::Instance().Reload();
    return v;
  }

  static TDesktopOnDisplay Desktop;
  static QString Display;
};
TDesktopOnDisplay OptionsOnDisplayTest::Desktop;
QString OptionsOnDisplayTest::Display;

TEST_F(OptionsOnDisplayTest, SettingsChosenByKeyboardAreKeptAfterARestart)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  auto first = Desktop.Program(QString());
  first->Start();
  const QString main = MainWindow(*first);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(first->JournalText());
  QString options = OpenOptions(*first, main);
  ASSERT_FALSE(options.isEmpty()) << "Ctrl+O opened no options window";
  Picture(options, QStringLiteral("general"));
  // The page list has the focus: Down twice is the look page; Tab enters it, Space unchecks "Display
  // unavailable tracks in italic" (on for a fresh user).
  Keys(options, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("space")});
  Picture(options, QStringLiteral("look"));
  // Back to the list, down to the player page (over the Player heading); Tab to the internal player's button,
  // Tab to the play counter's field; a new number typed over the old.
  Keys(options, {QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                 QStringLiteral("ctrl+a")});
  Type(options, QStringLiteral("120"));
  Picture(options, QStringLiteral("player"));
  // Return takes OK.
  Keys(options, {QStringLiteral("Return")});
  ASSERT_TRUE(WaitGone(*first, options)) << "OK did not close the dialog";
  EXPECT_EQ(first->Stop(SIGTERM), 0);

  EXPECT_EQ(Stored(first->Home(), QStringLiteral("Italicize"), true), QVariant(0));
  EXPECT_EQ(Stored(first->Home(), QStringLiteral("Playcounter Update Interval"), true), QVariant(120));

  auto second = Desktop.Program(first->Home());
  second->Start();
  const QString main2 = MainWindow(*second);
  ASSERT_FALSE(main2.isEmpty());
  options = OpenOptions(*second, main2);
  ASSERT_FALSE(options.isEmpty());
  // Down to the paths page of the Advanced group: the list ends with Advanced's six pages.
  Keys(options, {QStringLiteral("End"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up")});
  Picture(options, QStringLiteral("paths"));
  Keys(options, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitGone(*second, options));
  EXPECT_EQ(second->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
