// A new user's audio CD from the main window on a virtual X display, over a disc image made here by sox (the test
// build offers it in the drive list). File > Add Music > "Rip Audio CD...": the disc's tracks shown, an album title
// typed into the album pane, Rip, the progress window, and the ripped MP3 files are on disc (read by ffprobe and
// mutagen) and in the library's rows and album (read by Python's sqlite3). Then "Add Audio CD..." by hand and
// "Add Vinyl/Cassette etc...": their rows become tracks without files. Set TAVRIN_SCREENSHOT_TO to a file in
// docs/screenshots to keep the pictures (cd-ripper.png, add-audio-cd.png, custom-media.png).
#include "app/KeyedDisplayTest.h"

#include "common/DiscImages.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <iostream>

#include <signal.h>

namespace tavrin::test {
namespace {

using CDRipOnDisplayTest = TKeyedDisplayTest;

// The file's length in seconds by ffprobe; -1 when it cannot tell.
double ProbedSeconds(const QString &AFile)
{
  QByteArray out;
  if (RunProgram(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), AFile},
                 &out) != 0)
    return -1;
  bool ok = false;
  const double seconds = QString::fromUtf8(out).trimmed().toDouble(&ok);
  return ok ? seconds : -1;
}

// The album and track number tags of the file by mutagen, "album|track" (the number without the count).
QString AlbumAndTrack(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, mutagen\n"
                             "t = mutagen.File(sys.argv[1]).tags\n"
                             "print('%s|%s' % (t['TALB'] if 'TALB' in t else '', str(t['TRCK']).split('/')[0] if "
                             "'TRCK' in t else ''))\n"),
              AFile},
             &out);
  return QString::fromUtf8(out).trimmed();
}

TEST_F(CDRipOnDisplayTest, TheRippedTracksAreInTheLibrary)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  for (const char *tool : {"sox", "lame", "ffprobe"})
    if (!HaveProgram(QLatin1String(tool)))
      GTEST_SKIP() << tool << " missing";
  // Three tracks of 20, 30 and 14 seconds.
  const QList<int> frames{1500, 2250, 1050};
  const TDiscImage image =
      MakeDiscImage({{frames[0], 440}, {frames[1], 660}, {frames[2], 330}}, QStringLiteral("walkdisc"));
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  run->Environment().insert(QStringLiteral("TAVRIN_PSEUDO_AUDIO_CDS"), image.Cue);
  run->Process().setProcessEnvironment(run->Environment());
  const QString ripped = run->Home() + QStringLiteral("/ripped");
  ASSERT_TRUE(QDir().mkpath(ripped));
  WithUserSettings(run->Home(), [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteString(QStringLiteral("CDRip_OutputFolder"), ripped);
  });
  // A library of one tone in the home's "music" folder.
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  MakeTone(music + QStringLiteral("/1 One.mp3"), 440, {QStringLiteral("title=One"), QStringLiteral("artist=Ann")});
  ASSERT_FALSE(HasFatalFailure());
  QString window;
  StartWithLibrary(*run, window, music);
  if (HasFatalFailure())
    return;

  // File, into "Add Music", down to its second entry.
  QString ripper;
  for (int attempt = 0; attempt < 3 && ripper.isEmpty(); ++attempt) {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
    ASSERT_TRUE(
        Keys({QStringLiteral("alt+f"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ripper = FocusedWindow(*run, QStringLiteral("^CD Ripper$"));
    if (ripper.isEmpty())
      Keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
  }
  ASSERT_FALSE(ripper.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                 << run->JournalText().right(3000).toStdString();
  // The image is read: the tracks are the grid's rows.
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("CDRIP: Drive: ") + image.Cue))
      << run->JournalText().right(3000).toStdString();
  // The drive list has the keyboard; past "Refresh" to the album pane's first field, the album, which reaches the
  // rows as it is left.
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("First Light")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  Picture(ripper, QStringLiteral("cd-ripper.png"));
  // Rip is the window's default button.
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  const QString progress = FocusedWindow(*run, QStringLiteral("^Please wait. Ripping the audio CD.$"));
  EXPECT_FALSE(progress.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                   << run->JournalText().right(3000).toStdString();

  // The ripped files in the output folder.
  QStringList files;
  const auto rippedFiles = [&] {
    files.clear();
    for (QDirIterator it(ripped, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    files.sort();
    return files;
  };
  // The rows of the ripped files, filename|album|path, answered by the message boxes of the rip and of the add
  // job closed as they come.
  QStringList library, rows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        if (!focus.isEmpty() && focus != window && focus != ripper && focus != progress &&
            Xdo({QStringLiteral("getwindowname"), focus}).value_or(QString()).trimmed() == QLatin1String("Tavrin 7"))
          Keys({QStringLiteral("Return")});
        library = LibraryRows(*run, QStringLiteral("filename, album, path"));
        rows = library.filter(QStringLiteral("|First Light|"));
        return rows.size() == 3 && VisibleWindows(Display(), *run).size() == 1;
      },
      180000))
      << library.join(u'\n').toStdString() << "\n"
      << WindowNames(*run).toStdString() << "\n"
      << run->JournalText().right(4000).toStdString();
  ASSERT_EQ(rippedFiles().size(), 3) << files.join(u'\n').toStdString();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    EXPECT_NEAR(ProbedSeconds(files[i]), frames[i] / 75.0, 0.1);
    EXPECT_EQ(AlbumAndTrack(files[i]), QStringLiteral("First Light|%1").arg(i + 1));
    const QFileInfo file(files[i]);
    EXPECT_TRUE(rows.contains(QStringLiteral("%1|First Light|%2").arg(file.fileName(), file.path())) ||
                rows.contains(QStringLiteral("%1|First Light|%2/").arg(file.fileName(), file.path())))
        << rows.join(u'\n').toStdString();
  }
  // The tracks, none of which has an artist, are of one album of the library.
  const QStringList albums = LibraryRows(
      *run, QStringLiteral("filename, (SELECT AlbumName FROM tblAlbums a WHERE a.Album_ID = tblDetail.Album_ID)"));
  for (const QString &file : files)
    EXPECT_TRUE(albums.contains(QFileInfo(file).fileName() + QStringLiteral("|First Light")))
        << albums.join(u'\n').toStdString();

  // The program's boxes ("Tavrin 7") closed by Return as they come, until the rows are there and the main window
  // is alone again.
  const auto answerUntil = [&](const std::function<bool()> &ADone, const QStringList &AOwnWindows) {
    return QTest::qWaitFor(
        [&] {
          const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
          if (!focus.isEmpty() && focus != window && !AOwnWindows.contains(focus) &&
              Xdo({QStringLiteral("getwindowname"), focus}).value_or(QString()).trimmed() == QLatin1String("Tavrin 7"))
            Keys({QStringLiteral("Return")});
          return ADone() && VisibleWindows(Display(), *run).size() == 1;
        },
        60000);
  };
  const auto openFromAddMusic = [&](int ADowns, const QString &ATitle) {
    QString opened;
    for (int attempt = 0; attempt < 3 && opened.isEmpty(); ++attempt) {
      Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
      QStringList keys{QStringLiteral("alt+f"), QStringLiteral("Right")};
      for (int i = 0; i < ADowns; ++i)
        keys << QStringLiteral("Down");
      Keys(keys << QStringLiteral("Return"));
      opened = FocusedWindow(*run, ATitle);
      if (opened.isEmpty())
        Keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
    }
    return opened;
  };
  // The rows without a file, artist|title|album|volume|the album's CD id, by Python's sqlite3.
  const auto filelessRows = [&] {
    QByteArray out, err;
    const int rc = RunProgram(
        SystemPython(),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sqlite3, sys\n"
             "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
             "for r in c.execute(\"SELECT d.artist, d.title, d.album, d.Volume_ID, a.CDID FROM tblDetail d LEFT "
             "JOIN tblAlbums a ON a.Album_ID = d.Album_ID WHERE d.filename IS NULL OR d.filename = '' "
             "ORDER BY d.Detail_ID\"):\n"
             "    print('|'.join(str(v) for v in r))\n"),
         run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
        &out, &err);
    if (rc != 0)
      std::cerr << err.toStdString() << std::endl;
    return QString::fromUtf8(out).trimmed().split(u'\n', Qt::SkipEmptyParts);
  };

  // A click at a place of a window, from its right or bottom edge where negative: the windows' buttons and
  // fields keep their places from their corners.
  const auto clickIn = [&](const QString &AWindow, int AX, int AY) {
    const QRect place = WindowGeometry(Display(), AWindow);
    const int x = place.x() + (AX < 0 ? place.width() + AX : AX), y = place.y() + (AY < 0 ? place.height() + AY : AY);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  };
  // "Add Audio CD..." by hand: "Enter data manually", the disc's rows read from the image, an album typed into
  // the pane, Finish; the disc's tracks become tracks without files of the library's volume, their album with the
  // disc's CD id.
  const QString wizard = openFromAddMusic(2, QStringLiteral("^Add Audio CD Wizard$"));
  ASSERT_FALSE(wizard.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
  QTest::qWait(1500);
  // The album pane's first field, the album, below the page's toolbar; it reaches the rows as it is left.
  ASSERT_TRUE(clickIn(wizard, 220, 138));
  ASSERT_TRUE(Type(QStringLiteral("Evening Songs")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  Picture(wizard, QStringLiteral("add-audio-cd.png"));
  ASSERT_TRUE(Keys({QStringLiteral("alt+f")}));
  QStringList fileless;
  ASSERT_TRUE(answerUntil([&] { return (fileless = filelessRows()).size() >= 3; }, {wizard}))
      << fileless.join(u'\n').toStdString() << "\n"
      << WindowNames(*run).toStdString() << "\n"
      << run->JournalText().right(3000).toStdString();
  ASSERT_EQ(fileless.size(), 3) << fileless.join(u'\n').toStdString();
  const QString cdid = fileless[0].section(u'|', 4);
  EXPECT_NE(cdid, QStringLiteral("None"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(fileless[i], QStringLiteral("None|track0%1|Evening Songs|1|%2").arg(i + 1).arg(cdid));

  // "Add Vinyl/Cassette etc...": the library's volume chosen by "Select...", a track added and its artist typed,
  // OK: one more track without a file, of no album.
  const QString custom = openFromAddMusic(3, QStringLiteral("^Add Vinyl/Cassette etc\\.$"));
  ASSERT_FALSE(custom.isEmpty()) << WindowNames(*run).toStdString();
  // "Select...", top right.
  ASSERT_TRUE(clickIn(custom, -61, 79));
  const QString volumes = FocusedWindow(*run, QStringLiteral("^Select Volume$"));
  ASSERT_FALSE(volumes.isEmpty()) << WindowNames(*run).toStdString();
  // The library's one volume is chosen already.
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, volumes));
  Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), custom});
  // "Add Track", bottom left; the new row's first cell, its artist.
  ASSERT_TRUE(clickIn(custom, 60, -64));
  QTest::qWait(500);
  ASSERT_TRUE(clickIn(custom, 85, 124));
  ASSERT_TRUE(Type(QStringLiteral("Side A")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  Picture(custom, QStringLiteral("custom-media.png"));
  // OK, bottom right.
  ASSERT_TRUE(clickIn(custom, -138, -21));
  EXPECT_TRUE(answerUntil([&] { return (fileless = filelessRows()).size() >= 4; }, {custom}))
      << fileless.join(u'\n').toStdString() << "\n"
      << WindowNames(*run).toStdString() << "\n"
      << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(fileless.value(3), QStringLiteral("Side A|None|None|1|None")) << fileless.join(u'\n').toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
