// "Rename Files" on a virtual X display of 1280x800, previewing 200 files moved into artist and album folders:
// the keyboard switches between the folder tree and the file list, Escape leaves every file where it was. The
// window is this test program itself, run again with the child test's filter; it tells what happens in a report
// file. Set TAVRIN_RENAME_WIZARD_SCREENSHOT to a file to keep the picture (docs/screenshots/rename-wizard.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "services/RenameTestSupport.h"
#include "tagtools/rename/ui/RenameWizardForm.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Carries the report file's path from the parent test to its child through the environment. In an
// ordinary run of the test program it is unset and the child test skips itself.
const char *const kRenameWizardReport = "TAVRIN_RENAME_WIZARD_REPORT";

// Counts files at every depth but not folders, so folders created or emptied leave the number
// unchanged.
int CountFiles(const QString &AFolder)
{
  int n = 0;
  // The step has to call next(): hasNext() alone doesn't advance the iterator, and the loop would
  // never end.
  for (QDirIterator it(AFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
    ++n;
  return n;
}

TEST(RenameWizardOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kRenameWizardReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by RenameWizardOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const QString root = test::MakeTempDir(QStringLiteral("wizard"));
  std::vector<TRenameWizardFile> files;
  // Artist, album and track number all repeat within twelve files, while the song number keeps the
  // new names distinct. For i = 13: track013.mp3, Artist B, Album 2, track 2, Song number 14.
  for (int i = 0; i < 200; ++i) {
    const QString path = root + QStringLiteral("/incoming/track%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    QDir().mkpath(root + QStringLiteral("/incoming"));
    test::WriteAll(path, "audio");
    TKVXTrack t;
    t.SetArtist(QStringLiteral("Artist %1").arg(QChar(u'A' + i % 6)));
    t.SetAlbum(QStringLiteral("Album %1").arg(i % 4 + 1));
    t.SetTitle(QStringLiteral("Song number %1").arg(i + 1));
    t.CurrentTrack = i % 12 + 1;
    // The id -1 marks a file without a library row, so this test needs no database.
    files.push_back({path, -1, t});
  }
  // One file's new name is taken already: it shows in the warning colour.
  QDir().mkpath(root + QStringLiteral("/Library/Artist A/Album 1"));
  // This is the name the template below gives file 0 (Artist A, Album 1, track 1, Song number 1).
  // It is written before the count, which is therefore 201.
  test::WriteAll(root + QStringLiteral("/Library/Artist A/Album 1/01 - Song number 1.mp3"), "the user's");
  TFRW_TemplateHandling t;
  t.Template().TemplateName = QStringLiteral("Artist and album folders");
  t.Template().DirFields[0].Field[0] = test::RenameField("Artist");
  t.Template().DirFields[1].Field[0] = test::RenameField("Album");
  t.Template().FileFields.Field[0] = test::RenameField("Current Track", "", 1);
  t.Template().FileFields.Field[1] = test::RenameField("Title", " - ");
  t.Template().DestinationDir = root + QStringLiteral("/Library");
  t.Template().RenameMode = rmRenameAndMove;
  t.SaveTemplate(QStringLiteral("Folders"));
  const int before = CountFiles(root);
  bool done = false;
  QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, std::move(files),
                                                    Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("Folders.xml"),
                                                    [&](bool, bool) { done = true; });
  // However the dialog ends, the wait below is released, even if the callback given to ShowFRW
  // isn't what reports it.
  QObject::connect(form, &QDialog::finished, qApp, [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 60000));
  // Connected only once the preview is ready, so that page changes during loading stay out of the
  // report.
  QObject::connect(form->Pages(), &QStackedWidget::currentChanged, qApp,
                   [&](int AIndex) { say(AIndex == 0 ? QStringLiteral("page\tfiles") : QStringLiteral("page\tfolders")); });
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("rows\t%1").arg(form->PreviewModel().rowCount()));
  // Written after the place and rows lines: a parent that has seen it finds both already there.
  say(QStringLiteral("ready"));
  // Waiting runs the event loop, which is what lets the window handle the parent's keys.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  say(QStringLiteral("closed\t%1\t%2").arg(before).arg(CountFiles(root)));
  say(QStringLiteral("incoming\t%1").arg(CountFiles(root + QStringLiteral("/incoming"))));
}

class RenameWizardOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("renamewizard")); }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
  // Matches the whole line and also finds one written before the call. A second wait for the same
  // text would succeed at once, so each line is awaited once.
  bool WaitFor(const QString &ALine) const
  {
    return WaitForLine([&](const QString &l) { return l == ALine; }, 0, 15000);
  }
};

TEST_F(RenameWizardOnDisplay, PreviewsTwoHundredFilesInFoldersAndCancelsByKeyboard)
{
  // Set before the start so that the child inherits it, and unset afterwards so that a child test
  // run in this process still skips.
  qputenv(kRenameWizardReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RenameWizardOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kRenameWizardReport);
  // Longer than the 60 seconds the child allows its preview.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  // Two rows a file.
  ASSERT_TRUE(WaitFor(QStringLiteral("rows\t400")));
  // Keys go to the window with the focus, so the focus must have arrived before the first one is
  // sent.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Rename Files"))}));
  // Alt+I shows the file list, Alt+F the folder tree again.
  ASSERT_TRUE(Keys(QStringLiteral("alt+i")));
  // The page line comes only with a change, so this also shows that the window opened on the
  // folder tree.
  ASSERT_TRUE(WaitFor(QStringLiteral("page\tfiles")));
  ASSERT_TRUE(Keys(QStringLiteral("alt+f")));
  ASSERT_TRUE(WaitFor(QStringLiteral("page\tfolders")));

  ShootReportedWindow(QSize(1280, 800), QStringLiteral("rename-wizard.png"), "TAVRIN_RENAME_WIZARD_SCREENSHOT");
  // Escape cancels: nothing moved.
  ASSERT_TRUE(Keys(QStringLiteral("Escape")));
  QString closed;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("closed\t")); }, 0, 15000, &closed));
  // The fields are the word closed, the count before and the count after, here 201 and 201.
  const QStringList c = closed.split(QLatin1Char('\t'));
  EXPECT_EQ(c[1], c[2]);
  // Equal totals don't prove that nothing moved, since Library lies under the same root; the count
  // in incoming does.
  EXPECT_TRUE(WaitFor(QStringLiteral("incoming\t200")));
}

} // namespace
} // namespace tavrin
