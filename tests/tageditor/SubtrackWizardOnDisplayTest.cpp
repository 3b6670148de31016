// The subtrack editor on a virtual X display of 1280x800: Enter on the first page imports the chosen CUE sheet
// into the grid of the edit page, whose three rows the picture shows, and Escape there closes it without saving.
// The window is this test program itself, run again with the child test's filter; it tells what happens in a
// report file. Set TAVRIN_SUBTRACK_WIZARD_SCREENSHOT to a file to keep the picture
// (docs/screenshots/subtrack-editor.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/Paths.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "tageditor/subtracks/SubtrackWizardDialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tavrin {
namespace {

const char *const kSubtrackWizardReport = "TAVRIN_SUBTRACK_WIZARD_REPORT";

class SubtrackWizardOnDisplayChild : public test::TCollectionEngineTest
{
};

TEST_P(SubtrackWizardOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kSubtrackWizardReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by SubtrackWizardOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const QString root = test::MakeTempDir(QStringLiteral("subtracks"));
  const QString file = root + QStringLiteral("/Night Mix.mp3");
  ASSERT_EQ(test::RunProgram(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                              QStringLiteral("-i"), QStringLiteral("anullsrc=r=8000:cl=mono"), QStringLiteral("-t"),
                              QStringLiteral("1500"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                              QStringLiteral("-b:a"), QStringLiteral("8k"), file}),
            0);
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename) VALUES (?, 'Night Mix.mp3')"),
                {paths::FolderOf(file)});
  const QString sheet = root + QStringLiteral("/Night Mix.cue");
  test::WriteAll(sheet, "PERFORMER \"Various\"\nTITLE \"Night Mix\"\nFILE \"Night Mix.mp3\" MP3\n"
                        "  TRACK 01 AUDIO\n    TITLE \"Opening Theme\"\n    PERFORMER \"Ann Arbor\"\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    TITLE \"Ça plane pour moi\"\n    PERFORMER \"Plastic Bertrand\"\n"
                        "    INDEX 00 06:10:00\n    INDEX 01 06:12:40\n"
                        "  TRACK 03 AUDIO\n    TITLE \"Long Goodbye\"\n    PERFORMER \"The Closers\"\n    INDEX 01 14:02:00\n");
  bool ready = false, closed = false;
  QPointer<TSubtrackWizardDialog> wizard = new TSubtrackWizardDialog(nullptr);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  ASSERT_TRUE(wizard->InitializeForm(file, false, FDb->Params(), [&](const QString &) { ready = true; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 30000));
  QObject::connect(wizard, &QDialog::finished, qApp, [&] { closed = true; });
  QObject::connect(wizard->EditPage()->DataEnterFrame(), &TDataEnterFrame::ChangeTrack, qApp, [&] {
    // The first change comes with the file's own subtracks, before the window is on the screen.
    if (!wizard || !wizard->isVisible())
      return;
    const int rows = wizard->EditPage()->DataEnterFrame()->Model().rowCount();
    const QRect frame = wizard->frameGeometry();
    say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    say(QStringLiteral("rows\t%1\t%2").arg(rows).arg(rows > 2 ? wizard->EditPage()->DataEnterFrame()->Model().GetContent(
                                                                   QStringLiteral("cn_length"), 1)
                                                             : QString()));
  });
  // Typing on the grid opens the cell's editor; Escape closes it again.
  QObject::connect(wizard->EditPage()->DataEnterFrame(), &TDataEnterFrame::DisableTab, qApp, [&] { say(QStringLiteral("editing")); });
  QObject::connect(wizard->EditPage()->DataEnterFrame(), &TDataEnterFrame::EnableTab, qApp, [&] { say(QStringLiteral("edited")); });
  QObject::connect(wizard->EditPage()->PlayAction, &QAction::triggered, qApp, [&] { say(QStringLiteral("played")); });
  wizard->StartWizard();
  wizard->AddPage()->CUEFilenameEdit()->setText(sheet);
  wizard->AddPage()->UpdateControls();
  wizard->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
  wizard->setGeometry(60, 60, 1100, 600);
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  say(QStringLiteral("rowsstored\t%1").arg(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE "
                                                                       "parent_detail_id IS NOT NULL"))
                                               .toInt()));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SubtrackWizardOnDisplayChild, ::testing::Values(test::TTestEngine::Sqlite),
                         test::EngineName);

class SubtrackWizardOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("subtrackwizard")); }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
};

TEST_F(SubtrackWizardOnDisplay, ImportsASheetByKeyboardAndEscapeSavesNothing)
{
  qputenv(kSubtrackWizardReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=Sqlite/SubtrackWizardOnDisplayChild.ShowsTheWindow/Sqlite")});
  qunsetenv(kSubtrackWizardReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Subtrack Editor"))}));
  // Enter presses Next, the default button: the sheet's three tracks, the second from its INDEX 01 on.
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("rows\t3\t470"); }, 0, 20000));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("subtrack-editor.png"), "TAVRIN_SUBTRACK_WIZARD_SCREENSHOT");
  for (const char *key : {"x", "7"}) {
    SCOPED_TRACE(key);
    const qsizetype from = Lines().size();
    ASSERT_TRUE(Keys(QLatin1String(key)));
    ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("editing"); }, from, 20000));
    ASSERT_TRUE(Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("edited"); }, from, 20000));
  }
  // The player's bar answers its Alt keys while the grid keeps Tab.
  ASSERT_TRUE(Keys(QStringLiteral("alt+p")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("played"); }, 0, 20000));
  ASSERT_TRUE(Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("rowsstored\t0"); }, 0, 20000));
}

} // namespace
} // namespace tavrin
