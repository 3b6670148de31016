// AutoPlay in the program on a virtual X display: while the program runs, the desktop runs the rip handler's entry
// with a disc's address, here a disc image made by sox; the later process hands its arguments over and ends, and
// the running program opens the CD ripper on that disc, its tracks read. The picture docs/screenshots/autoplay-rip.png
// comes from here (TAVRIN_SCREENSHOT_TO names a file in the pictures' folder).
#include "app/KeyedDisplayTest.h"

#include "common/DiscImages.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace tavrin::test {
namespace {

class AutoPlayOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The arguments the desktop gives the program for the handler's entry, its "%u" the address.
  static QStringList EntryArguments(const QString &AEntry, const QString &AAddress)
  {
    const QString text = QString::fromUtf8(ReadAll(SourcePath("/resources/desktop/") + AEntry));
    QString exec;
    for (const QString &line : text.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("Exec=")))
        exec = line.mid(5).trimmed();
    QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(words.value(0), QStringLiteral("tavrin")) << qPrintable(exec);
    words.removeFirst();
    words.replaceInStrings(QStringLiteral("%u"), AAddress);
    return words;
  }
  // A window of the program's that was not there before and has that name; empty after 30 s.
  QString NewWindowNamed(TProgramRun &ARun, const QSet<QString> &ABefore, const QString &AName)
  {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          for (const QString &w : VisibleWindows(Display(), ARun) - ABefore)
            if (Xdo({QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() == AName)
              found = w;
          return !found.isEmpty();
        },
        30000);
    return found;
  }
};

TEST_F(AutoPlayOnDisplayTest, TheRipEntryOpensTheRipperOnTheDisc)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("sox")))
    GTEST_SKIP() << "no sox";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QSet<QString> before = VisibleWindows(Display(), *run);

  const TDiscImage image =
      MakeDiscImage({{900, 440}, {1200, 660}, {450, 330}, {1500, 880}}, QStringLiteral("autoplaydisc"));
  ASSERT_FALSE(HasFailure());
  const QString address = QUrl::fromLocalFile(image.Cue).toString();
  const QStringList arguments = EntryArguments(QStringLiteral("org.tavrin.Tavrin7.autoplay-rip.desktop"), address);
  ASSERT_EQ(arguments, (QStringList{QStringLiteral("--autoplay=rip"), address}));

  // The process the desktop starts finds the program running, hands over and ends.
  std::unique_ptr<TProgramRun> later = Desktop.Program(run->Home());
  later->Start(arguments);
  EXPECT_EQ(later->WaitForExit(30000), 0) << later->StdErr().constData();

  const QString ripper = NewWindowNamed(*run, before, QStringLiteral("CD Ripper"));
  ASSERT_FALSE(ripper.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                 << run->JournalText().right(3000).toStdString();
  // The ripper reads the disc of the address, not a drive of the system's.
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("CDRIP: Drive: ") + image.Cue))
      << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(run->JournalText().contains(QStringLiteral("heCOMRipAudioCD: ") + image.Cue));
  // Read once, its four tracks.
  EXPECT_EQ(run->JournalText().count(QStringLiteral("CDRIP: TotalTracks: ")), 1)
      << run->JournalText().split(QLatin1Char('\n')).filter(QStringLiteral("CDRIP")).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(run->JournalText().contains(QStringLiteral("CDRIP: TotalTracks: 4")));
  // The window is the only one the request opened.
  EXPECT_EQ((VisibleWindows(Display(), *run) - before).size(), 1) << WindowNames(*run).toStdString();
  Picture(ripper, QStringLiteral("autoplay-rip.png"));
}

} // namespace
} // namespace tavrin::test
