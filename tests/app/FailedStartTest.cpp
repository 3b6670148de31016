// A start that fails on a broken language file, on a virtual X display so its boxes can be answered with
// xdotool: the first failure asks for detailed logging, the next one shows the journal copy in the dialog.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <signal.h>

namespace tavrin::test {
namespace {

class FailedStartTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Bus = new TPrivateBus();
    Display = StartXvfb(X, QStringLiteral("1024x768x24"));
  }
  static void TearDownTestSuite()
  {
    StopXvfb(X);
    delete Bus;
    Bus = nullptr;
  }

  // Runs the program on the virtual display.
  TProgramRun *OnDisplay(const QString &home)
  {
    auto *run = new TProgramRun(Bus->Address(), home);
    run->UseDisplay(Display);
    return run;
  }

  // Waits for a window of that title and presses a key in it; false when none showed.
  bool AnswerWindow(const QString &title, const QString &key)
  {
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    search.setProcessEnvironment(env);
    search.start(QStringLiteral("timeout"), {QStringLiteral("30"), QStringLiteral("xdotool"), QStringLiteral("search"),
                                             QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
    if (!search.waitForFinished(40000) || search.exitCode() != 0)
      return false;
    const QString window = QString::fromLatin1(search.readAllStandardOutput().split('\n').first().trimmed());
    QProcess press;
    press.setProcessEnvironment(env);
    press.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                            QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
    return press.waitForFinished(20000) && press.exitCode() == 0;
  }

  // A normal first start, which makes the user's settings, ended by the session.
  static void FirstStart(TProgramRun &run)
  {
    run.Start();
    ASSERT_TRUE(run.WaitForJournal(QStringLiteral("Before Application.Run")));
    ASSERT_EQ(run.Stop(SIGTERM), 0);
  }

  // Points the user's language setting of a child's folders at a file that is not XML.
  static void BreakLanguageFile(const QString &home)
  {
    const QString broken = home + QStringLiteral("/broken.xml");
    WriteAll(broken, "<project><forms>");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    TRegistryHives::Instance().Reload();
    {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
      reg.WriteString(QStringLiteral("Active Language File"), broken);
    }
    TRegistryHives::Instance().Flush();
    qputenv("XDG_CONFIG_HOME", saved);
    TRegistryHives::Instance().Reload();
  }

  static TPrivateBus *Bus;
  static QProcess *X;
  static QString Display;
};
TPrivateBus *FailedStartTest::Bus = nullptr;
QProcess *FailedStartTest::X = nullptr;
QString FailedStartTest::Display;

TEST_F(FailedStartTest, TheFirstFailureAsksForDetailedLoggingTheNextShowsTheJournalCopy)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  TProgramRun warm(Bus->Address(), QString());
  ASSERT_NO_FATAL_FAILURE(FirstStart(warm));
  BreakLanguageFile(warm.Home());
  const QString journalName = QDir(warm.LogsFolder()).entryList({QStringLiteral("*.mjf")}).value(0);
  QFile::remove(warm.LogsFolder() + QLatin1Char('/') + journalName);

  std::unique_ptr<TProgramRun> failing(OnDisplay(warm.Home()));
  failing->Start();
  ASSERT_TRUE(failing->WaitForJournal(QStringLiteral("General Error: "))) << qPrintable(failing->JournalText());
  EXPECT_TRUE(AnswerWindow(QStringLiteral("^Tavrin$"), QStringLiteral("Return")));
  EXPECT_EQ(failing->WaitForExit(), 1) << "a start that stopped is no success";
  EXPECT_FALSE(failing->JournalText().contains(QStringLiteral("Language Manager"))) << "no detail lines yet";
  EXPECT_FALSE(QFileInfo::exists(warm.LogsFolder() + QLatin1Char('/') + journalName + QLatin1Char('~')));
  QFile::remove(warm.LogsFolder() + QLatin1Char('/') + journalName);

  std::unique_ptr<TProgramRun> detailed(OnDisplay(warm.Home()));
  detailed->Start();
  ASSERT_TRUE(detailed->WaitForJournal(QStringLiteral("General Error: ")));
  EXPECT_TRUE(AnswerWindow(QStringLiteral("^Startup Error$"), QStringLiteral("Escape")));
  EXPECT_EQ(detailed->WaitForExit(), 1);
  EXPECT_TRUE(detailed->JournalText().contains(QStringLiteral("Language Manager"))) << "detail lines now";
  const QString copy = QString::fromUtf8(ReadAll(warm.LogsFolder() + QLatin1Char('/') + journalName + QLatin1Char('~')));
  EXPECT_TRUE(copy.contains(QStringLiteral("General Error: "))) << "the dialog's copy of the journal";
}

TEST_F(FailedStartTest, SigtermDuringAStartUpBoxOrDialogEndsTheProgramAsAStoppedStart)
{
  TProgramRun warm(Bus->Address(), QString());
  ASSERT_NO_FATAL_FAILURE(FirstStart(warm));
  BreakLanguageFile(warm.Home());
  // The first failing start shows the box asking for a restart, the next one the dialog with the journal copy;
  // neither is answered: the session ends under them.
  for (const char *what : {"box", "dialog"}) {
    SCOPED_TRACE(what);
    for (const QString &name : QDir(warm.LogsFolder()).entryList({QStringLiteral("*.mjf")}))
      QFile::remove(warm.LogsFolder() + QLatin1Char('/') + name);
    TProgramRun failing(Bus->Address(), warm.Home());
    failing.Start();
    ASSERT_TRUE(failing.WaitForJournal(QStringLiteral("General Error: "))) << qPrintable(failing.JournalText());
    EXPECT_EQ(failing.Stop(SIGTERM), 1) << "-2: the signal was lost and the program had to be killed";
    EXPECT_TRUE(failing.JournalText().contains(QStringLiteral("Start-up stopped: the session ends")));
  }
}

TEST_F(FailedStartTest, ADamagedSettingsFileIsShownOnceOnScreen)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  TProgramRun warm(Bus->Address(), QString());
  ASSERT_NO_FATAL_FAILURE(FirstStart(warm));
  WriteAll(warm.Home() + QStringLiteral("/config/tavrin/user.hive"), "not a settings file\n");

  std::unique_ptr<TProgramRun> run(OnDisplay(warm.Home()));
  run->Start();
  EXPECT_TRUE(AnswerWindow(QStringLiteral("^Tavrin$"), QStringLiteral("Return"))) << "no box told the user";
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("Before Application.Run"))) << qPrintable(run->JournalText());
  EXPECT_TRUE(run->JournalText().contains(QStringLiteral("Settings: The settings file")));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
