// "Select destination folder" on a virtual X display of 1280x800 over the in-process player: the user picks
// "Podcasts", makes a folder in it by typing its name into the box, picks the new folder and presses OK. The
// window is this test program itself, run again with the child test's filter; it tells what happens in a report
// file. Set TAVRIN_MTP_BROWSER_SCREENSHOT to a file to keep the picture (docs/screenshots/mtp-folder-browser.png).

#include "../ui/ProgramOnDisplay.h"

#include "devices/mtp/BrowseMTPFolderForm.h"
#include "platform/mtp/FakeMTPDevice.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace tavrin {
namespace {

// Splits the work between two processes of this test program. The child shows the form over a
// player kept in a temporary folder and reports where its buttons and rows are; the parent finds
// the report through the variable named here, clicks and types at those places, and reads the
// outcome from the same report. The new folder's row cannot be reported in advance, so the child
// adds it when the tree opens a folder. At the end the child reports the dialog's result and the
// player's whole folder tree.
const char *const kBrowserReport = "TAVRIN_MTP_BROWSER_REPORT";

// Searches all levels, so a folder inside another is found too, and takes the first of that name.
// A row that is not there gives "missing" in place of x and y, a line that At passes over.
QString RowLine(QTreeWidget *ATree, const QString &AName)
{
  const QList<QTreeWidgetItem *> found = ATree->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty())
    return QStringLiteral("row\t%1\tmissing").arg(AName);
  const QPoint at = ATree->viewport()->mapToGlobal(ATree->visualItemRect(found.first()).center());
  return QStringLiteral("row\t%1\t%2\t%3").arg(AName).arg(at.x()).arg(at.y());
}

TEST(BrowseMTPFolderOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kBrowserReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by BrowseMTPFolderOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  const QString dir = test::MakeTempDir(QStringLiteral("player"));
  for (const char *path : {"Music/Artist/Album", "Podcasts", "Audiobooks", "zebra", "DCIM/Camera"})
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("65537/") + QLatin1String(path)));
  mtp::TFakeMTPDevice device(dir, {{QStringLiteral("65537"), 15 * 1024 * 1024, 9 * 1024 * 1024}});
  device.Model = QStringLiteral("Walker NW-A55");
  auto session = device.OpenSession(QStringLiteral("65537"));

  bool done = false;
  auto *form = new TBrowseMTPFolderForm(*session, QStringLiteral("65537"), nullptr);
  // The form deletes itself after closing. The handler below still reads it, which works because
  // finished is emitted before that deletion.
  form->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(form, &QDialog::finished, qApp, [&, form](int AResult) {
    say(QStringLiteral("chosen\t%1\t%2").arg(AResult).arg(form->SelectedName()));
    say(QStringLiteral("tree\t") + device.Tree(QStringLiteral("65537")).join(QLatin1Char('|')));
    // Set after both lines are written, so the child cannot end without having reported the
    // outcome.
    done = true;
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // The positions below hold only for this place, so the window is moved and given time to settle
  // before they are read.
  form->move(300, 120);
  QTest::qWait(300);
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(test::ButtonLine(QStringLiteral("make"), form->MakeNewFolderButton));
  say(test::ButtonLine(QStringLiteral("ok"), form->OKButton));
  say(RowLine(form->FolderTreeView, QStringLiteral("Podcasts")));
  // Making a folder opens its parent row, and that sets off this report. The 100 ms let the new
  // row be listed and laid out first; if it is still not there, the line says "missing" and does
  // no harm.
  QObject::connect(form->FolderTreeView, &QTreeWidget::itemExpanded, qApp, [&, form] {
    QTimer::singleShot(100, qApp, [&, form] { say(RowLine(form->FolderTreeView, QStringLiteral("Episode One"))); });
  });
  // The buttons and the "Podcasts" row are in the report by now, and the handler for the new row
  // is in place.
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
}

class BrowseMTPFolderOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("mtpbrowser")); }
  // Waits for a line of this kind and name that has a position: "row", "Podcasts", 400, 250 gives
  // (400, 250). On a timeout the test is marked as failed but goes on, and the point is (0, 0).
  QPoint At(const QString &AKind, const QString &AName, int AMs = 10000) const
  {
    QString line;
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(AKind + u'\t' + AName + u'\t') && !l.endsWith(u"missing"); },
                            0, AMs, &line))
        << AName.toStdString();
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
};

TEST_F(BrowseMTPFolderOnDisplay, AFolderIsMadeInAnotherAndChosen)
{
  // Needed only while the child starts and takes over the environment; it is removed straight
  // after.
  qputenv(kBrowserReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BrowseMTPFolderOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kBrowserReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
  // Makes "Podcasts" the current row, the one the new folder goes into.
  ASSERT_TRUE(ClickAt(At(QStringLiteral("row"), QStringLiteral("Podcasts"))));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("mtp-folder-browser.png"), "TAVRIN_MTP_BROWSER_SCREENSHOT");
  ASSERT_TRUE(ClickAt(At(QStringLiteral("button"), QStringLiteral("make"))));
  // The name box: typed as a user types it.
  ASSERT_FALSE(FindWindow(QStringLiteral("Enter folder name")).isEmpty());
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Episode One")}));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
  // The line is written only after the folder has been made and its parent opened, hence the
  // longer wait.
  ASSERT_TRUE(ClickAt(At(QStringLiteral("row"), QStringLiteral("Episode One"), 20000)));
  ASSERT_TRUE(ClickAt(At(QStringLiteral("button"), QStringLiteral("ok"))));
  QString chosen, tree;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("chosen\t")); }, 0, 20000, &chosen));
  // The 1 is QDialog::Accepted, so the dialog was closed by OK with the new folder chosen.
  EXPECT_EQ(chosen.toStdString(), "chosen\t1\tEpisode One");
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("tree\t")); }, 0, 20000, &tree));
  // The tree comes from the player and not from the window: the folder exists there, inside
  // "Podcasts", and the others are unchanged.
  EXPECT_EQ(tree.toStdString(), "tree\tAudiobooks/|DCIM/|DCIM/Camera/|Music/|Music/Artist/|Music/Artist/Album/|Podcasts/|"
                                "Podcasts/Episode One/|zebra/");
}

} // namespace
} // namespace tavrin
