// The CD ripper's options on a virtual X display of 1280x800: the default folder template as nested rows; the
// user clears it (answering the question) and presses OK, which stores a template of the file-name row alone.
// The window is this test program itself, run again with the child test's filter; it tells what happens in a
// report file. Set TAVRIN_CD_RIP_OPTIONS_SCREENSHOT to a file to keep the picture
// (docs/screenshots/cd-ripper-options.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "discs/rip/CDRipSettingsForm.h"
#include "services/discs/rip/RipperFolders.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace tavrin {
namespace {

// Two tests in two processes check the form: the child test builds and shows it, and the fixture's
// test drives it by clicks on the X display. This variable carries the report's path to the child,
// which skips itself when not asked. The rest passes through tab-separated report lines: the child
// writes its button positions and then "ready", and the other side waits for the line that proves
// a step before it takes the next. The outcome is read from the stored template file, not from the
// form.
const char *const kCDRipOptionsReport = "TAVRIN_CD_RIP_OPTIONS_REPORT";

TEST(CDRipOptionsOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kCDRipOptionsReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by CDRipOptionsOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetPREFS_CDRip_OutputFolder(test::MakeTempDir(QStringLiteral("ripped")));
  reg.SetPREFS_CDRip_LastFormat(emToMP3);
  // The form has to start from the default template, whose two folder rows the other side awaits
  // as "ready\t2", so no stored one may be left.
  QFile::remove(RipperFoldersFile());
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    // Just the first line of the text is told, as a line break would split the report line.
    say(QStringLiteral("told\t") + ARequest.Text.section(QLatin1Char('\n'), 0, 0));
    TMessageAnswer answer;
    answer.Result = mrYes;
    return answer;
  });
  bool closed = false;
  TCDRipSettingsServices services;
  services.Volume = [](int) { return 1; };
  services.EditRow = ProgramCDRipSettingsServices().EditRow;
  QPointer<TCDRipSettingsForm> form = new TCDRipSettingsForm(nullptr, services);
  form->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(form, &QDialog::finished, qApp, [&](int AResult) {
    TFRW_TemplateHandling stored;
    // Loaded afresh from the file, so the line tells what was on disc when the dialog finished.
    stored.LoadTemplate(RipperFoldersFile());
    say(QStringLiteral("stored\t%1\t%2\t%3")
            .arg(AResult)
            .arg(stored.Template().FolderRowCount())
            .arg(stored.Template().FileFields.Field[0].Name));
    closed = true;
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(120, 60, 900, 600);
  QTest::qWait(300);
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  auto *tools = form->findChild<QToolBar *>();
  ASSERT_NE(tools, nullptr);
  say(test::ButtonLine(QStringLiteral("clear"), tools->widgetForAction(form->ClearAction())));
  say(test::ButtonLine(QStringLiteral("ok"), form->findChild<QPushButton *>(QStringLiteral("OKButton"))));
  // Comes after the positions, so whoever has seen it can look up a button with a short timeout.
  say(QStringLiteral("ready\t%1").arg(form->FolderRows().size()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  // The interceptor refers to locals of this test and must not outlive them.
  SetMessageInterceptor({});
}

class CDRipOptionsOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("cdripoptions")); }
  QPoint Button(const QString &AName) const
  {
    QString line;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); }, 0,
                            1000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    // "button\tok\t640\t580" splits into four fields and gives (640, 580); a line that never came
    // gives the null point.
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
};

TEST_F(CDRipOptionsOnDisplay, ClearingTheFoldersAndOKStoresTheFileNameRowAlone)
{
  qputenv(kCDRipOptionsReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=CDRipOptionsOnDisplayChild.ShowsTheWindow")});
  // The child got the variable at its start; left set, it would make a child test run later in
  // this process take itself for asked.
  qunsetenv(kCDRipOptionsReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready\t2"); }, 0, 60000));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("cd-ripper-options.png"), "TAVRIN_CD_RIP_OPTIONS_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("clear"))));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("told\t")); }, 0, 20000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("ok"))));
  QString stored;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("stored\t")); }, 0, 20000, &stored));
  // 1 is QDialog::Accepted, 0 the number of folder rows left, Title the name of the first
  // file-name field.
  EXPECT_EQ(stored.toStdString(), "stored\t1\t0\tTitle");
}

} // namespace
} // namespace tavrin
