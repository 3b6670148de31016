// The report wizard on a virtual X display of 1280x800, clicked as a user would: on two selected tracks it opens at
// its result page, Preview shows the chosen HTML template's report with the template's own script unrun, Save
// writes the file, and Finish closes it. The window is this test program itself, run again with the child test's
// filter; it tells what happens in a report file. Set TAVRIN_REPORT_WIZARD_SCREENSHOT to a file to keep the
// picture (docs/screenshots/report-wizard.png).

#include "../ui/ProgramOnDisplay.h"

#include "reports/wizard/MLWDialog.h"
#include "services/ReportTestLibrary.h"

#include "core/global/Z9Global.h"
#include "platform/webview/WebView.h"
#include "ui/controls/QWJBitBtn.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

const char *const kReportWizardReport = "TAVRIN_REPORT_WIZARD_REPORT";

TEST(ReportWizardOnDisplayChild, ShowsTheWindow)
{
  TChildReport out(kReportWizardReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by ReportWizardOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  // As the program does before its first window: without OpenGL on the display the page is composed in software.
  TWebView::ChooseRenderer();
  TReportTestLibrary lib(TTestEngine::Sqlite);
  const QString templates = Glo()->GetReportWizardTemplatesPath();
  QDir().mkpath(templates);
  WriteReportTemplate(templates, QStringLiteral("Track table.html"),
                      QStringLiteral("<html><head><title>Tracks</title><style>td{padding:2px 8px}</style></head><body>"
                                     "<script>document.title = 'ran';</script><h2>My tracks</h2><table border=1>"
                                     "<tr><th>Album</th><th>Title</th><th>Time</th></tr>"
                                     "<!-- {repeat_begin(t)} --><tr><td>{album}</td><td>{title}</td><td>{time}</td>"
                                     "</tr><!-- {repeat_end} --></table></body></html>"));
  WriteReportTemplate(templates, QStringLiteral("Album list.html"), QStringLiteral("<p>albums</p>"));
  const QString target = MakeTempDir(QStringLiteral("reportwizardsaved")) + QStringLiteral("/tracks.html");
  TMLWDataModule data(lib.Connection(), lib.Type());
  TMLWDialog wizard(nullptr, data, false, true);
  for (int id : {1, 2, 4, 5, 7})
    wizard.AddSelectedTrack(QStringLiteral("/music/track%1.mp3").arg(id), id);
  wizard.SelectionCopied();
  TMLWResultPageFrame &page = *wizard.ResultPage();
  // The name the user would type into the file dialog.
  page.AskFileName = [&](const QString &, const QString &, const QString &) { return target; };
  bool previewing = false;
  QObject::connect(page.PreviewButton, &QPushButton::clicked, qApp, [&] { previewing = true; });
  QObject::connect(page.ResultWebBrowser->EngineView(), &QWebEngineView::loadFinished, qApp, [&](bool) {
    if (!previewing)
      return;
    previewing = false;
    // Give the page its first paint before the picture is taken.
    QTimer::singleShot(500, qApp, [&] {
      const QRect frame = wizard.frameGeometry();
      say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
      say(QStringLiteral("previewed\t%1").arg(page.ResultWebBrowser->EngineView()->page()->title()));
    });
  });
  QObject::connect(page.SaveButton, &QPushButton::clicked, qApp,
                   [&] { say(QStringLiteral("saved\t%1").arg(QFile::exists(target))); });
  bool closed = false;
  QObject::connect(&wizard, &QDialog::finished, qApp, [&] {
    say(QStringLiteral("closed\t%1").arg(wizard.Processed()));
    closed = true;
  });
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  wizard.setGeometry(40, 40, 1150, 680);
  QTest::qWait(300);
  const QPoint first = page.lbTemplates->viewport()->mapToGlobal(page.lbTemplates->visualItemRect(page.lbTemplates->item(0)).center());
  say(QStringLiteral("button\tList\t%1\t%2").arg(first.x()).arg(first.y()));
  say(ButtonLine(QStringLiteral("Preview"), page.PreviewButton));
  say(ButtonLine(QStringLiteral("Save"), page.SaveButton));
  say(ButtonLine(QStringLiteral("Finish"), wizard.NextButton()));
  say(QStringLiteral("ready\t%1").arg(page.lbTemplates->currentItem()->text()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
}

class ReportWizardOnDisplay : public TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("reportwizard")); }
  QPoint Button(const QString &AName)
  {
    QString line;
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + '\t'); }, 0,
                            1000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
};

TEST_F(ReportWizardOnDisplay, PreviewsSavesAndFinishes)
{
  qputenv(kReportWizardReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=ReportWizardOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kReportWizardReport);
  // The templates come sorted by name, the first one chosen.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready\tAlbum list.html"); }, 0, 90000));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("1"), QStringLiteral("1")}));
  const QPoint list = Button(QStringLiteral("List")), preview = Button(QStringLiteral("Preview")),
               save = Button(QStringLiteral("Save")), finish = Button(QStringLiteral("Finish"));
  // The track table is the list's second template: the list clicked, then End.
  ASSERT_TRUE(ClickAt(list));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("End")}));
  ASSERT_TRUE(ClickAt(preview));
  // The page's own script would have renamed it.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("previewed\tTracks"); }, 0, 60000));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("report-wizard.png"), "TAVRIN_REPORT_WIZARD_SCREENSHOT");
  ASSERT_TRUE(ClickAt(save));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("saved\t1"); }, 0, 20000));
  ASSERT_TRUE(ClickAt(finish));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed\t1"); }, 0, 20000));
}

} // namespace
} // namespace tavrin::test
