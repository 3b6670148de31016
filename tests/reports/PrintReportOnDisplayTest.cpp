// The "Print Report" dialog on a virtual X display of 1280x900, clicked as a user would: "List of Tracks", the
// rating list, Preview; the print preview shows the report's pages; Export to PDF writes the file the user named;
// closing the preview and the dialog ends it. The window is this test program itself, run again with the child
// test's filter; it tells what happens in a report file. Set TAVRIN_PRINT_REPORT_SCREENSHOT to a file to keep the
// picture (docs/screenshots/print-report.png).

#include "../ui/ProgramOnDisplay.h"

#include "reports/print/ReportsMainForm.h"
#include "services/ReportTestLibrary.h"

#include "core/global/Z9Global.h"

#include <QApplication>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// One binary plays both sides of this test. The child test opens the real dialog and writes
// tab-separated lines to a report file; the parent test starts the binary again with the child's
// filter, waits for those lines and answers with pointer clicks and keys. The environment variable
// named here marks a run as the child's, and without it the child test skips. Both sides depend on
// the exact text of the lines, and a button's position has to be reported before the parent can
// click it.
const char *const kPrintReportReport = "TAVRIN_PRINT_REPORT_REPORT";

TEST(PrintReportOnDisplayChild, ShowsTheWindow)
{
  TChildReport out(kPrintReportReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by PrintReportOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  // The statement below spreads the values of the tracks from Detail_ID 100 up by arithmetic, so
  // each run gets the same ones: track 100 has length 150 + 3700 % 200 = 250 and rating 5300 % 256
  // = 180.
  TReportTestLibrary lib(TTestEngine::Sqlite, 60);
  // The generated tracks as a user's album would have them.
  lib.Connection().Execute(QStringLiteral("UPDATE tblDetail SET album = 'Night Drive', genre = 'Ambient', songlength = "
                                          "150 + (Detail_ID * 37) % 200, rating = (Detail_ID * 53) % 256 "
                                          "WHERE Detail_ID >= 100"));
  const QString reports = Glo()->GetReportsPath();
  QDir().mkpath(reports);
  const QString layouts = SourcePath("/resources/Templates/Reports");
  for (const QString &name : QDir(layouts).entryList(QDir::Files)) {
    // QFile::copy does not overwrite, so a layout left by an earlier run has to go first or it
    // would be used instead of the current one.
    QFile::remove(QDir(reports).filePath(name));
    QFile::copy(layouts + QLatin1Char('/') + name, QDir(reports).filePath(name));
  }
  const QString target = MakeTempDir(QStringLiteral("printreportsaved")) + QStringLiteral("/tracks.pdf");
  TReportsContext context;
  context.TrackListCount = 9;
  // The lease only borrows the connection. The library is declared before the form and so is
  // destroyed after it.
  context.Connection = [&] { return TConnectionLease::Borrow(&lib.Connection()); };
  TReportsMainForm form(nullptr, context, false);
  // Answers the question for a file name in place of a file dialog, which the parent would
  // otherwise have to operate.
  form.AskExportFile = [&](const QString &, const QString &) { return target; };
  bool closed = false;
  QObject::connect(&form, &QDialog::finished, qApp, [&] {
    say(QStringLiteral("closed"));
    closed = true;
  });
  // Qt calls slots in the order they were connected, so this one runs after any handler the form's
  // constructor connected to the button.
  QObject::connect(form.PreviewButton, &QPushButton::clicked, qApp, [&] {
    QWidget *preview = form.PreviewWindow();
    if (!preview) {
      say(QStringLiteral("no preview"));
      return;
    }
    // Give the pages their first paint before the picture is taken.
    QTimer::singleShot(1500, qApp, [&, preview] {
      auto *pages = preview->findChild<QPrintPreviewWidget *>();
      const QRect frame = preview->frameGeometry();
      say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
      // An action has no place on the screen, so the tool button that shows it is looked up for
      // the parent to click.
      for (QToolButton *b : preview->findChildren<QToolButton *>())
        if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("ExportPdfAction"))
          say(ButtonLine(QStringLiteral("Export"), b));
      QObject::connect(preview, &QObject::destroyed, qApp, [&] { say(QStringLiteral("preview closed")); });
      // Written last, so that once the parent sees it the window's place and the Export button are
      // already reported. A page count of -1 means that no preview widget was found.
      say(QStringLiteral("previewed\t%1").arg(pages ? pages->pageCount() : -1));
    });
  });
  QTimer saved;
  QObject::connect(&saved, &QTimer::timeout, qApp, [&] {
    if (!QFile::exists(target))
      return;
    // Stops the polling so that the result is written once: 1 for a file of more than 1000 bytes,
    // 0 otherwise.
    saved.stop();
    say(QStringLiteral("saved\t%1").arg(QFileInfo(target).size() > 1000));
  });
  saved.start(100);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The parent clicks at absolute screen positions, so the dialog gets its final place and size,
  // and time to lay itself out, before any position is reported.
  form.setGeometry(60, 60, 640, 520);
  QTest::qWait(300);
  say(ButtonLine(QStringLiteral("Tracks"), form.rbTracks));
  say(ButtonLine(QStringLiteral("Preview"), form.PreviewButton));
  say(ButtonLine(QStringLiteral("Close"), form.CloseButton));
  // Choosing "List of Tracks" selects a row, which reports where the second row is; clicking that
  // row comes back here and reports its text. Row -1 means no current row.
  QObject::connect(form.TemplateList, &QListWidget::currentRowChanged, qApp, [&](int ARow) {
    if (ARow < 0 || !form.rbTracks->isChecked())
      return;
    const QRect r = form.TemplateList->visualItemRect(form.TemplateList->item(1));
    const QPoint at = form.TemplateList->viewport()->mapToGlobal(r.center());
    say(QStringLiteral("button\tRating\t%1\t%2").arg(at.x()).arg(at.y()));
    say(QStringLiteral("chosen\t%1").arg(form.TemplateList->currentItem()->text()));
  });
  say(QStringLiteral("ready"));
  // This wait runs the event loop in which the parent's clicks, the timers and the preview are
  // handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
}

class PrintReportOnDisplay : public TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x900x24"), QStringLiteral("printreport")); }
  // The tab after the name keeps it from matching a longer one. "button\tTracks\t100\t200" splits
  // into four fields and gives the point (100, 200); if no line comes in time, the check fails and
  // a null point is returned.
  QPoint Button(const QString &AName, int AMs = 1000)
  {
    QString line;
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + '\t'); }, 0,
                            AMs, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
};

TEST_F(PrintReportOnDisplay, PreviewsExportsAndCloses)
{
  qputenv(kPrintReportReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=PrintReportOnDisplayChild.ShowsTheWindow")});
  // Cleared once the child has started, so that the child test still skips when this process
  // itself reaches it.
  qunsetenv(kPrintReportReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("1"), QStringLiteral("1")}));
  // The dialog stays where it is, so these positions hold to the end; Close is clicked with the
  // one read here.
  const QPoint tracks = Button(QStringLiteral("Tracks")), preview = Button(QStringLiteral("Preview")),
               close = Button(QStringLiteral("Close"));
  ASSERT_TRUE(ClickAt(tracks));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("chosen\tTrack information"); }, 0, 10000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("Rating"), 5000)));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("chosen\tTrack information with rating"); }, 0,
                          10000));
  ASSERT_TRUE(ClickAt(preview));
  // 7 tracks, 2 subtracks and 60 more: two pages.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("previewed\t2"); }, 0, 30000));
  ShootReportedWindow(QSize(1280, 900), QStringLiteral("print-report.png"), "TAVRIN_PRINT_REPORT_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("Export"), 5000)));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("saved\t1"); }, 0, 20000));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  // The line comes when the preview is destroyed, so the click on Close that follows cannot land
  // on it.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("preview closed"); }, 0, 10000));
  ASSERT_TRUE(ClickAt(close));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed"); }, 0, 20000));
}

} // namespace
} // namespace tavrin::test
