// "Export/Import Tags" on a virtual X display of 1024x768, used from the keyboard: Ctrl+Down moves the focused
// source below the next, Tab and Ctrl+Down move a destination row, Return presses OK and the copy runs; the child
// reports each destination's artist afterwards. The window is this test program itself, run again with the child
// test's filter. Set TAVRIN_TAGEXPORT_SCREENSHOT to a file to keep the picture (docs/screenshots/tag-export.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/AudioFixtures.h"
#include "common/TestTranslation.h"
#include "tags/QWJAudioFile.h"
#include "tagtools/export/TagExporterForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kTagExportReport = "TAVRIN_TAGEXPORT_REPORT";
const char *const kTagExportFolder = "TAVRIN_TAGEXPORT_FOLDER";

TEST(TagExporterOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kTagExportReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by TagExporterOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const QString dir = qEnvironmentVariable(kTagExportFolder);
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    say(QStringLiteral("message\t") + ARequest.Text.section(QLatin1Char('\n'), 0, 0));
    return TMessageAnswer{mrOk, false};
  });
  QWidget owner;
  owner.setWindowTitle(QStringLiteral("Tavrin"));
  owner.resize(1024, 768);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QStringList destinations{dir + QStringLiteral("/Old Song A.mp3"), dir + QStringLiteral("/Old Song B.mp3")};
  bool done = false;
  TTagExporterForm *form = TTagExporterForm::ExportTags(
      &owner, {dir + QStringLiteral("/01 Morning.mp3"), dir + QStringLiteral("/02 Noon.mp3"), dir + QStringLiteral("/03 Night.mp3")},
      [&](bool AStarted) {
        for (const QString &d : destinations) {
          TQWJAudioFile af;
          af.LoadFromFile(d);
          say(QStringLiteral("artist\t%1\t%2").arg(d.section(QLatin1Char('/'), -1), af.Artist()));
        }
        say(QStringLiteral("finished\t%1").arg(AStarted ? 1 : 0));
        done = true;
      });
  form->AddDestinationFiles(destinations);
  form->SourceList()->setCurrentIndex(form->SourceList()->model()->index(0, 1));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // No window manager places the dialog on the virtual display: it goes over the middle of its owner.
  form->move(owner.geometry().center() - QPoint(form->width() / 2, form->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.geometry().contains(form->frameGeometry()); }));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  QObject::connect(qApp, &QApplication::focusChanged, form, [&](QWidget *, QWidget *ANow) {
    say(QStringLiteral("focus\t") + (ANow ? ANow->objectName() : QString()));
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  SetMessageInterceptor({});
}

class TagExporterOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    if (!test::HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("tagexportshow"));
    if (IsSkipped())
      return;
    FDir = test::MakeTempDir(QStringLiteral("tagexportfiles"));
    const std::pair<const char *, const char *> files[] = {{"01 Morning.mp3", "Early Band"},
                                                           {"02 Noon.mp3", "Midday Band"},
                                                           {"03 Night.mp3", "Late Band"},
                                                           {"Old Song A.mp3", "Nobody"},
                                                           {"Old Song B.mp3", "Nobody"}};
    for (const auto &[name, artist] : files)
      ASSERT_EQ(test::MakeToneMp3(FDir + QLatin1Char('/') + QLatin1String(name), 440, QLatin1String(artist)), QString());
  }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
  QString FDir;
};

TEST_F(TagExporterOnDisplay, PairsAndCopiesFromTheKeyboard)
{
  qputenv(kTagExportReport, FReport.toLocal8Bit());
  qputenv(kTagExportFolder, FDir.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TagExporterOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kTagExportReport);
  qunsetenv(kTagExportFolder);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  const QString window = FindWindow(QStringLiteral("Export/Import Tags"));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  // The first source below the second: "Midday Band" now goes to the first destination, "Early Band" to the
  // second. On the destination side the first row moves down and back up again.
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+Down"), QStringLiteral("Tab"), QStringLiteral("ctrl+Down"), QStringLiteral("ctrl+Up"),
                    QStringLiteral("shift+Tab")}));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("tag-export.png"), "TAVRIN_TAGEXPORT_SCREENSHOT");
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("finished\t")); }, 0, 60000));
  const QStringList lines = Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("artist\tOld Song A.mp3\tMidday Band"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("artist\tOld Song B.mp3\tEarly Band"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("finished\t1")));
  // The third source had no destination: nothing to tell the user about.
  for (const QString &l : lines)
    EXPECT_FALSE(l.startsWith(QLatin1String("message\t"))) << l.toStdString();
}

} // namespace
} // namespace tavrin
