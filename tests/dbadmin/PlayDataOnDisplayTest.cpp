// The play-data window on a virtual X display of 1280x800, worked as a user does: an exchange file read into the
// review list, two entries (one of them without a match) set to "Leave" with the mouse and the action box, a
// subtrack entry matched by hand in the subtrack picker, OK; the database then holds the kept entries. The window
// is this test program itself, run again with the child test's filter; it tells what happens in a report file.
// Set TAVRIN_PLAY_DATA_SCREENSHOT and TAVRIN_SELECT_SUBTRACK_SCREENSHOT to files to keep the pictures
// (docs/screenshots/play-data.png, select-subtrack.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "database/DatabaseSchema.h"
#include "dbadmin/ExportImportPlayDataForm.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tavrin {
namespace {

// Runs as two processes of the same test program. The parent test puts the report path in the
// environment variable named here and starts the program again with the child's filter; the child
// builds the database, shows the form and writes tab-separated lines with screen positions. The
// parent waits for those lines and turns them into clicks and key presses. Once the form is
// closed, the child writes the values it finds in the database and the parent compares them. The
// order of the report lines is the only timing the two share, so a position has to be written
// before the line that announces it.
const char *const kPlayDataReport = "TAVRIN_PLAY_DATA_REPORT";

// The frame's geometry includes the title bar and borders where the window has them, so the line
// covers the window as seen on the screen: word, x, y, width, height.
QString PlaceLine(const char *AWord, const QWidget *AWindow)
{
  const QRect frame = AWindow->frameGeometry();
  return QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(QLatin1String(AWord)).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// visualRect counts from the viewport, which begins below the header, so the point is mapped
// through the viewport and not through the list. The line ends in x and y, the two fields Reported
// reads.
QString RowLine(const char *AWord, int ARow, const QTreeView *AList, const QModelIndex &AIndex)
{
  const QPoint at = AList->viewport()->mapToGlobal(AList->visualRect(AIndex).center());
  return QStringLiteral("%1\t%2\t%3\t%4").arg(QLatin1String(AWord)).arg(ARow).arg(at.x()).arg(at.y());
}

TEST(PlayDataOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kPlayDataReport);
  // In a plain run of all tests the variable is not set, and the child is skipped instead of
  // opening a window that nobody works.
  if (!out.Asked())
    GTEST_SKIP() << "run by PlayDataOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  const auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  test::TTestDatabase db(test::TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // Adds one row and returns its id. A null AParent makes a file track, an id makes a subtrack of
  // that file. Size, bitrate and frequency are fixed at the values of the file's first item, so
  // "Morning" differs from that item only in folder, rating and play count.
  const auto track = [&](const char *APath, const char *AFile, const char *AArtist, const char *ATitle, int ALength,
                         int ARating, int ACount, const QVariant &AParent, const char *AAlbum) {
    con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, artist, title, album, songlength, filesize, "
                               "bitrate, frequency, vbr_cbr, rating, PlayCounter, Parent_Detail_ID, current_track) "
                               "VALUES (?, ?, ?, ?, ?, ?, 5000000, 320, 44100, 0, ?, ?, ?, 2)"),
                {QString::fromUtf8(APath), QString::fromUtf8(AFile), QString::fromUtf8(AArtist),
                 QString::fromUtf8(ATitle), QString::fromUtf8(AAlbum), ALength, ARating, ACount, AParent});
    return int(con.LastInsertId());
  };
  // The file as another database wrote it: two file tracks, one of them unknown here, and a subtrack.
  const QString file = test::MakeTempDir(QStringLiteral("playwalk")) + QStringLiteral("/xmldata.xml");
  // The first item brings rating 204 and 12 plays for a row that has 50 and 3. The second has no
  // row of its title or artist. The third names its file in subtrack-filename, and its length is
  // 61 where the "Opening" row below has 300.
  test::WriteAll(file,
                 "<items id=\"kvx-syncdata\">\r\n"
                 "<item>\r  <rating>204</rating>\r  <filename>/old/Ann - Morning.mp3</filename>\r  <artist>Ann</artist>\r"
                 "  <title>Morning</title>\r  <album>Days</album>\r  <songlength>200</songlength>\r  <filesize>5000000</filesize>\r"
                 "  <vbr>0</vbr>\r  <bitrate>320</bitrate>\r  <frequency>44100</frequency>\r  <playcounter>12</playcounter>\r"
                 "  <lastplayed>46096.4375</lastplayed>\r  <subtrack-id>-1</subtrack-id>\r  <subtrack-filename></subtrack-filename>\r"
                 "    <history>\r\n    <item>46096.4375</item>\r\n  </history>\r\n</item>\r\n"
                 "<item>\r  <rating>102</rating>\r  <filename>/old/Bo - Gone.mp3</filename>\r  <artist>Bo</artist>\r"
                 "  <title>Gone</title>\r  <album></album>\r  <songlength>999</songlength>\r  <filesize>1</filesize>\r"
                 "  <vbr>0</vbr>\r  <bitrate>128</bitrate>\r  <frequency>22050</frequency>\r  <playcounter>1</playcounter>\r"
                 "  <lastplayed>0</lastplayed>\r  <subtrack-id>-1</subtrack-id>\r  <subtrack-filename></subtrack-filename>\r"
                 "    <history>\r\n  </history>\r\n</item>\r\n"
                 "<item>\r  <rating>255</rating>\r  <filename>\\</filename>\r  <artist>DJ Cee</artist>\r"
                 "  <title>Opening</title>\r  <album>Beats</album>\r  <songlength>61</songlength>\r  <filesize>0</filesize>\r"
                 "  <vbr>0</vbr>\r  <bitrate>0</bitrate>\r  <frequency>0</frequency>\r  <playcounter>7</playcounter>\r"
                 "  <lastplayed>46096.5</lastplayed>\r  <subtrack-id>2</subtrack-id>\r"
                 "  <subtrack-filename>/old/Night Mix.mp3</subtrack-filename>\r    <history>\r\n  </history>\r\n</item>\r\n"
                 "</items>\r\n");
  track("/music/", "Ann - Morning.mp3", "Ann", "Morning", 200, 50, 3, QVariant(), "Days");
  const int mix = track("/music/", "Night Mix.mp3", "DJ Cee", "Night Mix", 3600, 0, 0, QVariant(), "Beats");
  // The id is kept because the last report line asks for this row by it.
  const int opening = track("", "", "DJ Cee", "Opening", 300, 0, 0, mix, "");
  track("", "", "DJ Cee", "Closing", 400, 0, 0, mix, "");

  TPlayDataWindowContext context;
  context.Connection = [&]() -> TAdoConnection & { return con; };
  // Stands in for the file dialog: BrowseActionExecute gets the path at once and no further window
  // opens.
  context.ChooseFile = [&](QWidget *, bool) { return file; };
  QPointer<TExportImportPlayDataForm> form = new TExportImportPlayDataForm(nullptr, context);
  form->ShowPathCheckBox()->setChecked(true);
  form->UpdateTagsCheckBox()->setChecked(false);
  form->ImportFromFileRadioButton()->setChecked(true);
  form->BrowseActionExecute();
  bool closed = false;
  // ProcessResult does the writing and runs only after OK. The flag is set after it, so the wait
  // below cannot end before the database has its new values.
  QObject::connect(form, &QDialog::finished, qApp, [&](int AResult) {
    if (AResult == QDialog::Accepted)
      form->ProcessResult();
    closed = true;
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Positions are read only after the window has its final place and has had 300 ms to settle.
  // Taken earlier, they would send the parent's clicks to the wrong spots.
  form->setGeometry(40, 40, 1180, 560);
  QTest::qWait(300);
  say(PlaceLine("place", form));
  for (int r = 0; r < form->Model()->rowCount(); ++r)
    say(RowLine("row", r, form->List(), form->Model()->index(r, 0)));
  say(test::ButtonLine(QStringLiteral("action"), form->ActionComboBox()));
  say(test::ButtonLine(QStringLiteral("select"), form->SelectTrackButton()));
  say(test::ButtonLine(QStringLiteral("ok"), form->findChild<QPushButton *>(QStringLiteral("OKButton"))));
  // The picker reports its own place and its rows once it shows.
  QTimer watch;
  // The picker opens while the wait below is running and the test holds no pointer to it, so the
  // timer looks for it by title among the visible top-level windows. It stops after the first
  // report, which keeps the lines from being written twice.
  QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      QWidget *picker = w;
      if (picker == form || !picker->isVisible() || picker->windowTitle() != QLatin1String("Select Subtrack"))
        continue;
      auto *list = picker->findChild<QTreeView *>(QStringLiteral("SubtrackList"));
      if (!list)
        continue;
      // The first top row is an album group and its first child a subtrack. The parent's check of
      // "Opening" holds only if that child is the "Opening" row.
      const QModelIndex group = list->model()->index(0, 0);
      say(PlaceLine("subplace", picker));
      say(RowLine("subrow", 0, list, list->model()->index(0, 0, group)));
      watch.stop();
    }
  });
  watch.start(200);
  // Written after the rows, the buttons and the start of the timer, so a parent that has seen it
  // finds all those positions in the report and cannot open the picker unwatched.
  say(QStringLiteral("ready"));
  // The wait runs the event loop, and it is here that the parent's clicks and keys are handled. A
  // window that is not closed within two minutes fails the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  const auto value = [&](const char *ASql, const QVariantList &AValues = {}) {
    return con.Scalar(QString::fromUtf8(ASql), AValues).toString();
  };
  // "morning" goes out before "opening"; the parent waits for the second and can then rely on
  // both.
  say(QStringLiteral("morning\t%1\t%2").arg(value("SELECT PlayCounter FROM tblDetail WHERE title = 'Morning'"),
                                            value("SELECT rating FROM tblDetail WHERE title = 'Morning'")));
  say(QStringLiteral("opening\t%1\t%2").arg(value("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?", {opening}),
                                            value("SELECT rating FROM tblDetail WHERE Detail_ID = ?", {opening})));
}

class PlayDataOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("playdata")); }
  // Takes the last two fields as x and y, so it reads rows and buttons alike: "row", 1, 300, 200
  // gives (300, 200). If no such line comes within 20 seconds the point is (0, 0), which isNull
  // tells.
  QPoint Reported(const QString &AStart) const
  {
    QString line;
    if (!WaitForLine([&](const QString &l) { return l.startsWith(AStart); }, 0, 20000, &line))
      return {};
    const QStringList f = line.split(QLatin1Char('\t'));
    return {f.value(f.size() - 2).toInt(), f.value(f.size() - 1).toInt()};
  }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
};

TEST_F(PlayDataOnDisplay, EntriesLeftAndMatchedByHandAreWrittenOnOk)
{
  // The child takes over the environment when it starts, so the variable is set just before that
  // and removed right after. Left in place, it would reach later programs too.
  qputenv(kPlayDataReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PlayDataOnDisplayChild.*")});
  qunsetenv(kPlayDataReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  // Key presses go to the window that has the focus, so it is given to the form before any are
  // sent.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Export/Import Player Data"))}));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("play-data.png"), "TAVRIN_PLAY_DATA_SCREENSHOT");
  // The review list: the matched file track first, then the two without a match in the file's order.
  const QPoint matched = Reported(QStringLiteral("row\t0\t")), unknown = Reported(QStringLiteral("row\t1\t")),
               subtrack = Reported(QStringLiteral("row\t2\t"));
  ASSERT_FALSE(matched.isNull());
  ASSERT_TRUE(ClickAt(matched));
  // With Ctrl held the second click adds its row to the selection instead of replacing it. The key
  // is released before the next click, which would otherwise count as a Ctrl click as well.
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(ClickAt(unknown));
  ASSERT_TRUE(Xdo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  // "Leave" from the action box, by the mouse and the keys.
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("button\taction\t"))));
  // Gives the box's list time to open before the keys arrive. Down then moves one entry on from
  // the current one and Return takes it.
  QTest::qWait(400);
  ASSERT_TRUE(Keys(QStringLiteral("Down")));
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  QTest::qWait(300);
  // The subtrack entry matched by hand: "Select Track...", the picker's first subtrack of the album, OK.
  ASSERT_TRUE(ClickAt(subtrack));
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("button\tselect\t"))));
  // This line appears only once the child's timer has seen the picker, so waiting for it also
  // waits for the picker to open.
  const QPoint first = Reported(QStringLiteral("subrow\t0\t"));
  ASSERT_FALSE(first.isNull()) << Lines().join(QLatin1Char('\n')).toStdString();
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("select-subtrack.png"), "TAVRIN_SELECT_SUBTRACK_SCREENSHOT",
                      QStringLiteral("subplace"));
  ASSERT_TRUE(ClickAt(first));
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  // Lets the picker close before the click on the main window's button, whose position was
  // reported at the start and still holds because the window has not moved.
  QTest::qWait(500);
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("button\tok\t"))));
  // "Leave" kept the matched track's values; the subtrack got the file's.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("opening\t")); }, 0, 30000))
      << Lines().join(QLatin1Char('\n')).toStdString();
  // 3 plays and rating 50 are the row's own values, not the file's 12 and 204. For "opening" the
  // row began with 0 and 0 and now has the file's 7 and 255.
  EXPECT_TRUE(Lines().contains(QStringLiteral("morning\t3\t50"))) << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Lines().contains(QStringLiteral("opening\t7\t255"))) << Lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tavrin
