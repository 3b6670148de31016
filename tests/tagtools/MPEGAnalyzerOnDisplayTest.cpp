// "MP3 Analyzer" on a virtual X display of 1024x768, used from the keyboard: the rows fill while the worker checks
// them, Down selects the damaged file and shows its overview, Alt+A opens the "Advanced" menu, Alt+A then H hides
// and shows the side bar, Alt+F repairs the file, Escape closes. The window and every button of its bottom row fit
// the screen. The window is this
// test program itself, run again with the child test's filter; it tells what happens in a report file. Set
// TAVRIN_MPEG_ANALYSER_SCREENSHOT to a file to keep the picture (docs/screenshots/mpeg-analyser.png), and
// TAVRIN_MPEG_ANALYSER_MENU_SCREENSHOT for the one with the menu open (mpeg-analyser-advanced.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "platform/fileio/FileEdit.h"
#include "tagtools/mpeg/MPEGAnalyzeForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kMpegAnalyserReport = "TAVRIN_MPEG_ANALYSER_REPORT";
const char *const kMpegAnalyserFolder = "TAVRIN_MPEG_ANALYSER_FILES";

TEST(MPEGAnalyzerOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kMpegAnalyserReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by MPEGAnalyzerOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  SetFileEditUndoFolder(test::MakeTempDir(QStringLiteral("mpegundo")));
  const QString folder = qEnvironmentVariable(kMpegAnalyserFolder);
  // The program's pictures, as the window has them in the program.
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  TMPEGAnalyzeForm form;
  for (const QString &name :
       QDir(folder).entryList({QStringLiteral("*.mp3"), QStringLiteral("*.flac")}, QDir::Files, QDir::Name))
    form.AddFileCallback(folder + QLatin1Char('/') + name);
  QObject::connect(&form, &TMPEGAnalyzeForm::ScanFinished, &form, [&] {
    QStringList q;
    for (int i = 0; i < form.FileCount(); ++i)
      q << QString::number(int(form.Model().Row(i).Node.Quality));
    say(QStringLiteral("scanned\t") + q.join(QLatin1Char(',')));
  });
  auto *list = form.findChild<QListView *>(QStringLiteral("VST"));
  QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, &form,
                   [&](const QModelIndex &AIndex) { say(QStringLiteral("current\t%1").arg(AIndex.row())); });
  auto *advanced = form.findChild<QToolButton *>(QStringLiteral("AdvancedButton"));
  QObject::connect(advanced->menu(), &QMenu::aboutToShow, &form, [&] { say(QStringLiteral("menu\tshown")); });
  QObject::connect(advanced->menu(), &QMenu::aboutToHide, &form, [&] { say(QStringLiteral("menu\thidden")); });
  QObject::connect(form.findChild<QMenu *>(QStringLiteral("SaveReportMenu")), &QMenu::aboutToShow, &form,
                   [&] { say(QStringLiteral("submenu\tshown")); });
  QObject::connect(form.findChild<QAction *>(QStringLiteral("ToggleRSBAction")), &QAction::triggered, &form,
                   [&] { say(QStringLiteral("sidebar\t%1").arg(form.SidebarShown() ? 1 : 0)); });
  // A player to play to, as in the program.
  form.SetPlayer({[](const QString &, int) {}, [] {}, [] {}});
  bool done = false;
  QObject::connect(&form, &QDialog::finished, &form, [&] { done = true; });
  form.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.ScanFiles();
  list->setFocus();
  const QRect frame = form.frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  // Every button of the bottom row lies inside the window (none cut off at its right).
  QStringList outside;
  for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
    if (b->isVisibleTo(&form) && !form.rect().contains(QRect(b->mapTo(&form, QPoint(0, 0)), b->size())))
      outside << b->objectName();
  say(QStringLiteral("outside\t") + outside.join(QLatin1Char(',')));
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  say(QStringLiteral("closed"));
  TResourceDataModule::SetInstance(nullptr);
  SetFileEditUndoFolder(QString());
}

class MPEGAnalyzerOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"lame", "flac", "sox"})
      if (!test::HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("mpeganalyser"));
    if (IsSkipped())
      return;
    FFiles = test::MakeTempDir(QStringLiteral("mpegshow"));
    const QString wav = FFiles + QStringLiteral("/source.wav");
    ASSERT_EQ(
        test::RunProgram(QStringLiteral("sox"),
                         {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                          QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("3"),
                          QStringLiteral("sine"), QStringLiteral("300-5000"), QStringLiteral("pinknoise"),
                          QStringLiteral("vol"), QStringLiteral("0.5")}),
        0);
    const QString mp3 = FFiles + QStringLiteral("/a clean song.mp3");
    ASSERT_EQ(test::RunProgram(QStringLiteral("lame"),
                               {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("160"), wav, mp3}),
              0);
    const QByteArray clean = test::ReadAll(mp3);
    test::WriteAll(FFiles + QStringLiteral("/b garbage in front.mp3"),
                   QByteArray("\x10\x20\x30\x40").repeated(60) + clean);
    test::WriteAll(FFiles + QStringLiteral("/c cut in the middle.mp3"),
                   clean.left(clean.size() / 2) + clean.mid(clean.size() / 2 + 300));
    ASSERT_EQ(
        test::RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"),
                                                  FFiles + QStringLiteral("/d lossless.flac"), wav}),
        0);
    QFile::remove(wav);
  }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
  QString FFiles;
};

TEST_F(MPEGAnalyzerOnDisplay, ChecksSelectsAndRepairsFromTheKeyboard)
{
  qputenv(kMpegAnalyserReport, FReport.toLocal8Bit());
  qputenv(kMpegAnalyserFolder, FFiles.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=MPEGAnalyzerOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kMpegAnalyserReport);
  qunsetenv(kMpegAnalyserFolder);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  // Good, bad, poor or bad, good: the clean MP3, the garbage, the cut, the FLAC.
  QString scanned;
  ASSERT_TRUE(
      WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("scanned\t")); }, 0, 60000, &scanned));
  const QStringList q = scanned.section(QLatin1Char('\t'), 1).split(QLatin1Char(','));
  ASSERT_EQ(q.size(), 4);
  EXPECT_EQ(q[0], QStringLiteral("1"));
  EXPECT_EQ(q[1], QStringLiteral("4"));
  EXPECT_NE(q[2], QStringLiteral("1"));
  EXPECT_EQ(q[3], QStringLiteral("1"));

  const QString window = FindWindow(QStringLiteral("MP3 Analyzer"));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  // Home, then Down: the file with garbage in front is the current row.
  ASSERT_TRUE(Keys({QStringLiteral("Home"), QStringLiteral("Down")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("current\t1"); }, 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("mpeg-analyser.png"), "TAVRIN_MPEG_ANALYSER_SCREENSHOT");
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("outside\t"); }, 0, 1000))
      << "a button lies outside the window";

  // Alt+A opens the menu of the less used commands, Right its "Save report" part; Escape closes them again.
  ASSERT_TRUE(Keys({QStringLiteral("alt+a")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("menu\tshown"); }, 0, 15000));
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("submenu\tshown"); }, 0, 15000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("mpeg-analyser-advanced.png"),
                      "TAVRIN_MPEG_ANALYSER_MENU_SCREENSHOT");
  ASSERT_TRUE(Keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("menu\thidden"); }, 0, 15000));
  // Alt+A, H hides the side bar; again shows it.
  for (const char *state : {"sidebar\t0", "sidebar\t1"}) {
    ASSERT_TRUE(Keys({QStringLiteral("alt+a"), QStringLiteral("h")}));
    ASSERT_TRUE(WaitForLine([state](const QString &l) { return l == QLatin1String(state); }, 0, 15000)) << state;
  }

  // Alt+F repairs every row that needs it; the garbage goes, the cut stays poor (no repair mends lost audio).
  const qsizetype before = Lines().size();
  ASSERT_TRUE(Keys({QStringLiteral("alt+f")}));
  ASSERT_TRUE(
      WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("scanned\t")); }, before, 60000, &scanned));
  const QStringList fixed = scanned.section(QLatin1Char('\t'), 1).split(QLatin1Char(','));
  ASSERT_EQ(fixed.size(), 4);
  EXPECT_EQ(fixed[1], QStringLiteral("1"));
  EXPECT_TRUE(QFileInfo::exists(FFiles + QStringLiteral("/(backup)b garbage in front.mp3")));

  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed"); }, 0, 15000));
}

} // namespace
} // namespace tavrin
