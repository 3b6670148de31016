// The spreadsheet tag editor's "Download > Track information (full album)" on a virtual X display of 1280x800, as
// a new user with a track-information plug-in in the plug-in folder of their data folder: three tagged MP3 files
// of "Arrival" are open, the command opens the download window with the plug-in's two results, the user looks at
// the second, comes back to the first and takes it with OK; the editor's rows get the downloaded titles, and saved
// they are in the files (read back by mutagen). The window is this test program itself, run again with the child
// test's filter; it tells what happens in a report file. Set TAVRIN_TRACK_DOWNLOAD_SCREENSHOT to a file to keep
// the picture (docs/screenshots/download-track-info.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/FakePlugins.h"
#include "common/TestTranslation.h"
#include "foundation/UserFolders.h"
#include "online/plugins/DownloadForm.h"
#include "services/online/plugins/PluginController.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace tavrin {
namespace {

// Plays a whole download from the menu to the saved files, with this program started again as the
// editor and the parent as its user. The variable named here gives the child its report file and
// lets it run at all. The child reports positions, titles and plug-in calls as tab-separated
// lines; the parent waits for them, clicks, and finally reads the MP3 files itself. The order of
// the lines matters: "ready" follows the file names, and "saved" follows the plug-in's calls, so
// whoever has seen the later line can collect the earlier ones.
const char *const kTrackDownloadReport = "TAVRIN_TRACK_DOWNLOAD_REPORT";

// Two results; each one's tracks in the newer answer generation. Every call is logged beside the plug-in.
constexpr const char16_t *kAlbumFinderBody = uR"(
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write(json.dumps([member] + args[1:]) + '\n')
titles = {'arrival': ['When I Kissed the Teacher', 'Dancing Queen', 'My Love, My Life'],
          'deluxe': ['Dancing Queen (Live)', 'Money, Money, Money (Live)', 'Knowing Me, Knowing You (Live)']}
if member == 8:
    out('<searchresults><results>'
        '<result><title>Arrival</title><id>arrival</id><details>Polar, 1976</details><data>a</data></result>'
        '<result><title>Arrival (Deluxe)</title><id>deluxe</id><details>Polar, 2006</details><data>d</data></result>'
        '</results></searchresults>')
elif member == 9 and args[1] in titles:
    out('<album><framework-version>2</framework-version><result>found</result><title>Arrival</title>'
        '<artist>ABBA</artist><tracks>' + ''.join(
        '<track><current-track>%d</current-track><title>%s</title></track>' % (n + 1, t)
        for n, t in enumerate(titles[args[1]])) + '</tracks></album>')
else:
    sys.exit(1)
)";

// Gives a spot inside a widget, such as a tree row, in the same four fields that Button takes
// apart; mapToGlobal turns it into screen coordinates for the click.
QString Place(const QString &AName, const QWidget *AWidget, const QRect &ARect)
{
  const QPoint at = AWidget->mapToGlobal(ARect.center());
  return QStringLiteral("button\t%1\t%2\t%3").arg(AName).arg(at.x()).arg(at.y());
}

TEST(TrackDownloadOnDisplayChild, ShowsTheWindows)
{
  test::TChildReport out(kTrackDownloadReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by TrackDownloadOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const QString folder = TPluginController::DefaultFolders(QString()).at(1);
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The returned path is kept because the fake logs its calls to a file of that name with ".calls"
  // added.
  const QString plugin =
      test::WriteFakePlugin(folder, QStringLiteral("album-finder"), QStringLiteral("Album Finder"),
                            QStringLiteral("track-info-files"), QString::fromUtf16(kAlbumFinderBody));
  auto controller = std::make_unique<TPluginController>(TPluginController::DefaultFolders(QString()), TempFolder());
  // The callback refers to the local controller, so it is replaced by an empty one at the end,
  // before the controller is destroyed.
  RegisterDownloadWindows([&controller] { return controller.get(); });

  // Beside the report, so that the files outlive this program for the check.
  const QString dir = QFileInfo(qEnvironmentVariable(kTrackDownloadReport)).absolutePath() + QStringLiteral("/arrival");
  ASSERT_TRUE(QDir().mkpath(dir));
  QStringList files;
  // The files' order is kept throughout: file 1 becomes track 1 and should receive the first
  // downloaded title.
  for (int i = 0; i < 3; ++i) {
    files << dir + QStringLiteral("/%1.mp3").arg(i + 1);
    ASSERT_TRUE(test::MakeSilentMp3(files.last()));
    say(QStringLiteral("file\t") + files.last());
  }
  QByteArray err;
  // An empty ID3 tag is saved first, because EasyID3 refuses to open a file without one. Album and
  // artist are what the plug-in will be asked for, and "Track 1" to "Track 3" are the titles to be
  // replaced.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             QStringList{QStringLiteral("-c"),
                                         QStringLiteral("import sys\nfrom mutagen.easyid3 import EasyID3\n"
                                                        "from mutagen.id3 import ID3\n"
                                                        "for i, f in enumerate(sys.argv[1:]):\n  ID3().save(f)\n"
                                                        "  t = EasyID3(f)\n  t['title'] = 'Track %d' % (i + 1)\n"
                                                        "  t['album'] = 'Arrival'\n  t['artist'] = 'ABBA'\n"
                                                        "  t['tracknumber'] = str(i + 1)\n  t.save()\n")} +
                                 files,
                             nullptr, &err),
            0)
      << err.toStdString();

  TFileListTaggerServices services;
  services.CacheFolder = test::MakeTempDir(QStringLiteral("arrivalcaches"));
  // Questions are answered with yes and reported instead of shown, since a message box would be a
  // modal window that nobody closes.
  services.Confirm = [say](const QString &AText, const QString &) {
    say(QStringLiteral("asked\t") + AText);
    return true;
  };
  services.Inform = [say](const QString &AText, const QString &) { say(QStringLiteral("told\t") + AText); };
  QPointer<TFileListTaggerForm> form = new TFileListTaggerForm(nullptr, services);
  for (int i = 0; i < files.size(); ++i)
    form->AddFileCallback(files.at(i), -1);
  ASSERT_TRUE(form->Initialize());
  // Waits until the files are read; the command needs the loaded rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 20000));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(40, 40, 1100, 700);
  QTest::qWait(400);
  // The button is recognised by its menu's name. If none matches, no line is written and the
  // parent's wait for "download" fails.
  for (QToolButton *button : form->findChildren<QToolButton *>())
    if (button->menu() && button->menu()->objectName() == QLatin1String("DownloadMenu"))
      say(test::ButtonLine(QStringLiteral("download"), button));

  // The download window, once its search and the first result's tracks are in.
  bool seen = false;
  QTimer watch;
  // A timer is used because the modal window is opened by the parent's click, while this test is
  // inside its wait below; the timer goes on firing there.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto *dl = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    // Rows in the track grid mean that the first result's tracks have arrived; a finished search
    // alone would be too early to report the header.
    if (seen || !dl || dl->SearchesEnded() == 0 || !dl->TrackGrid() || dl->TrackGrid()->Model().rowCount() == 0)
      return;
    // Must be set before the wait: qWait runs the event loop, and the next tick after 200 ms would
    // otherwise enter here again and report twice.
    seen = true;
    dl->setGeometry(80, 60, 1100, 640);
    // Lets the new size take effect before positions are read, or the clicks would go to the old
    // places.
    QTest::qWait(400);
    const QRect frame = dl->frameGeometry();
    say(QStringLiteral("dlplace\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    for (int row = 0; row < dl->Results()->rowCount(); ++row) {
      const QModelIndex index = dl->Results()->index(row, 0);
      say(Place(QStringLiteral("result:") + index.data().toString(), dl->ResultTree()->viewport(),
                dl->ResultTree()->visualRect(index)));
    }
    auto *ok = dl->findChild<QPushButton *>(QStringLiteral("OKButton"));
    say(test::ButtonLine(QStringLiteral("dlOK"), ok));
    say(QStringLiteral("header\t") + dl->HeaderInfoLabel()->text());
  });
  watch.start(200);
  say(QStringLiteral("ready"));
  // Both conditions are needed. Before the click there is no modal window either, so without
  // "seen" the wait would end at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }, 120000));
  QTest::qWait(300);
  QStringList titles;
  // Read before saving, so this shows what OK put into the grid, apart from what reaches the
  // files.
  for (int r = 0; r < form->Grid()->Model().rowCount(); ++r)
    titles << form->Grid()->Model().GetContent(u"cn_title", r);
  say(QStringLiteral("titles\t") + titles.join(QLatin1Char('|')));
  form->ApplyChanges();
  // The plug-in's calls, before this program's folders go.
  for (const QString &call :
       QString::fromUtf8(test::ReadAll(plugin + QStringLiteral(".calls"))).split(u'\n', Qt::SkipEmptyParts))
    say(QStringLiteral("call\t") + call);
  // Comes after the call lines on purpose: the parent takes it as the sign that they are complete
  // and the files written.
  say(QStringLiteral("saved\t%1\t%2").arg(form->Applied()).arg(form->Error()));
  delete form;
  RegisterDownloadWindows({});
}

class TrackDownloadOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("trackdownload")); }
  QPoint Button(const QString &AName) const
  {
    QString line;
    // The closing tab keeps "result:Arrival" from matching "result:Arrival (Deluxe)". The long
    // wait is for lines that appear only after a click, such as those of the download window.
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); },
                            0, 60000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
  // Returns the rest of the line after the prefix. On a timeout it gives an empty string, so the
  // caller's comparison fails and not this method.
  QString Reported(const QString &APrefix) const
  {
    QString found;
    (void)WaitForLine([&](const QString &l) { return l.startsWith(APrefix); }, 0, 60000, &found);
    return found.mid(APrefix.size());
  }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
};

TEST_F(TrackDownloadOnDisplay, AnAlbumsTracksDownloadedIntoTheSpreadsheetAndSaved)
{
  if (!test::HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  qputenv(kTrackDownloadReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=TrackDownloadOnDisplayChild.ShowsTheWindows")});
  // The started child keeps its copy of the variable; in this process it must be gone, or the
  // child test would run here as well.
  qunsetenv(kTrackDownloadReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000))
      << Lines().join(u'\n').toStdString();
  // Download, then its first item, "Track information (full album)".
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("download"))));
  QTest::qWait(500);
  // Down moves to the menu's first item and Return triggers it, so the test depends on the item's
  // place in the menu.
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
  const QPoint first = Button(QStringLiteral("result:Arrival"));
  const QPoint deluxe = Button(QStringLiteral("result:Arrival (Deluxe)"));
  // Button gives a null point when its line is missing or malformed; clicking that would hit the
  // screen's corner.
  ASSERT_FALSE(first.isNull() || deluxe.isNull()) << Lines().join(u'\n').toStdString();
  EXPECT_EQ(Reported(QStringLiteral("header\t")), QStringLiteral("3 tracks downloaded, 3 selected tracks"));
  // Looks at the second result and comes back, so that OK has to take the result selected last and
  // not the one loaded last.
  ASSERT_TRUE(ClickAt(deluxe));
  QTest::qWait(800);
  ASSERT_TRUE(ClickAt(first));
  QTest::qWait(800);
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("download-track-info.png"), "TAVRIN_TRACK_DOWNLOAD_SCREENSHOT",
                      QStringLiteral("dlplace"));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("dlOK"))));
  const QString titles = QStringLiteral("When I Kissed the Teacher|Dancing Queen|My Love, My Life");
  EXPECT_EQ(Reported(QStringLiteral("titles\t")), titles);
  // The "1" is Applied() and the empty field after the tab is the error text.
  EXPECT_EQ(Reported(QStringLiteral("saved\t")), QStringLiteral("1\t"));

  // The files hold the downloaded titles.
  QStringList files;
  for (const QString &l : Lines())
    if (l.startsWith(QLatin1String("file\t")))
      files << l.mid(5);
  ASSERT_EQ(files.size(), 3);
  QByteArray out, err;
  // Reads the titles with mutagen and not with the program's own code, so a mistake shared by its
  // writing and reading would show. The arguments keep the files' order, so the output can be
  // compared with the same joined string as the grid.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             QStringList{QStringLiteral("-c"),
                                         QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                                        "sys.stdout.write('|'.join(str(ID3(f)['TIT2']) for f in "
                                                        "sys.argv[1:]))")} +
                                 files,
                             &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out), titles);

  // The plug-in was asked once by album, artist and the files' track description, and for each result's tracks
  // once.
  QStringList calls;
  for (const QString &l : Lines())
    if (l.startsWith(QLatin1String("call\t")))
      calls << l.mid(5);
  // One search and one track request for each of the two results. Coming back to the first result
  // must not ask again, which would make a fourth call.
  ASSERT_EQ(calls.size(), 3) << calls.join(u'\n').toStdString();
  // Member 8 gets album, artist and then the track description; the closing quote mark opens that
  // third text, whose exact form is left free except for the file names.
  EXPECT_TRUE(calls[0].startsWith(QStringLiteral("[8, \"Arrival\", \"ABBA\", \""))) << calls[0].toStdString();
  for (const QString &file : files)
    EXPECT_TRUE(calls[0].contains(QFileInfo(file).fileName())) << calls[0].toStdString();
  // The id and data of a result are handed back unchanged: "arrival" with "a" here, "deluxe" with
  // "d" next, in the order the results were looked at.
  EXPECT_EQ(calls[1], QStringLiteral("[9, \"arrival\", \"a\"]"));
  EXPECT_EQ(calls[2], QStringLiteral("[9, \"deluxe\", \"d\"]"));
}

} // namespace
} // namespace tavrin
