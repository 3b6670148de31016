// "Synchronize Device..." in the program on a virtual X display, as a new user meets it: three FLAC tracks added to
// the library, found by the search and put in the play queue and a new playlist; Tools > Synchronize Device...,
// "Browse..." to an empty folder, "Add Playlist", "Add Play Queue", "Options..." with MP3 the only format and
// transcoding on, "Synchronize". The progress window shows, the target holds the tracks as MP3 files below artist/album
// (ffprobe), status bar item 7 opens the result list, and the next window opens on the template the run kept. The same
// play queue to the test build's in-process portable player, the first entry of the device list: its tracks land in
// artist/album folders on the player beside what it held. The pictures docs/screenshots/device-sync.png,
// device-sync-progress.png and device-sync-player.png come from here (TAVRIN_SCREENSHOT_TO names a file in the
// pictures' folder).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin::test {
namespace {

class DeviceSyncOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static QString CodecOf(const QString &AFile)
  {
    QByteArray out;
    RunProgram(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                QStringLiteral("json"), AFile},
               &out);
    return QJsonDocument::fromJson(out)
        .object()
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("codec_name"))
        .toString();
  }
  static QStringList FilesUnder(const QString &ARoot)
  {
    QStringList files;
    for (QDirIterator it(ARoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next().mid(ARoot.size() + 1);
    files.sort();
    return files;
  }
  // Presses a key in whatever window has the focus.
  bool Key(const QString &AKey) { return Keys({AKey}); }
  // Presses the keys and waits until the menu they open is on the screen: a window that was not there before (another
  // one, such as the list cache's progress window, may close meanwhile).
  bool OpenMenu(TProgramRun &ARun, const QStringList &AKeys)
  {
    const QSet<QString> before = VisibleWindows(Display(), ARun);
    return Keys(AKeys) &&
           QTest::qWaitFor([&] { return !(VisibleWindows(Display(), ARun) - before).isEmpty(); }, 10000);
  }
  // "NN Walk.flac" tracks of ASeconds' sound by the artist Generator, album Tones.
  static QStringList MakeWalks(const QString &AMusic, int ACount, int ASeconds)
  {
    QStringList names;
    for (int n = 1; n <= ACount; ++n) {
      names << QStringLiteral("%1 Walk").arg(n, 2, 10, QLatin1Char('0'));
      QByteArray err;
      EXPECT_EQ(
          RunProgram(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=%2").arg(220 * n).arg(ASeconds),
                      QStringLiteral("-metadata"), QStringLiteral("title=Walk %1").arg(n), QStringLiteral("-metadata"),
                      QStringLiteral("artist=Generator"), QStringLiteral("-metadata"), QStringLiteral("album=Tones"),
                      AMusic + QLatin1Char('/') + names.back() + QStringLiteral(".flac")},
                     nullptr, &err, 60000),
          0)
          << err.constData();
    }
    return names;
  }
  // The found tracks into the play queue: the first row clicked, Shift+End, "Enqueue Last" (Alt+Return).
  void EnqueueFound(const QString &AWindow)
  {
    ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("340"),
                     QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                    .has_value());
    ASSERT_TRUE(Keys({QStringLiteral("shift+End"), QStringLiteral("alt+Return")}));
    QTest::qWait(500);
  }
  // Tools (Alt+T), its eighth entry; the notes about device checks switched off (as in a fresh setup) come first
  // and are closed with Return.
  void OpenSynchronization(TProgramRun &ARun, QString &AWindow)
  {
    ASSERT_TRUE(OpenMenu(ARun, {QStringLiteral("alt+t")})) << WindowNames(ARun).toStdString();
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          AWindow = FocusedWindow(ARun, QStringLiteral("^Device Synchronization$"));
          if (AWindow.isEmpty())
            Key(QStringLiteral("Return"));
          return !AWindow.isEmpty();
        },
        30000))
        << WindowNames(ARun).toStdString() << "\n"
        << ARun.JournalText().right(3000).toStdString();
  }
  // Without a window manager nothing gives the focus back to the window under a closed dialog: the user clicks it.
  void BackTo(const QString &AWindow)
  {
    QTest::qWait(500);
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow}).has_value());
  }
};

TEST_F(DeviceSyncOnDisplayTest, ThePlayQueueGoesToAFolderAsMP3Files)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << "no " << tool;
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  const QString target = run->Home() + QStringLiteral("/home/player card");
  ASSERT_TRUE(QDir().mkpath(music));
  ASSERT_TRUE(QDir().mkpath(target));
  const QStringList names = MakeWalks(music, 3, 60);
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  ASSERT_NO_FATAL_FAILURE(EnqueueFound(window));
  // The same tracks into a new playlist: Playlists (Alt+P) > Add To Playlist > Add to New Playlist..., its name.
  ASSERT_TRUE(OpenMenu(*run, {QStringLiteral("alt+p")})) << WindowNames(*run).toStdString();
  ASSERT_TRUE(OpenMenu(*run, {QStringLiteral("Down"), QStringLiteral("Right")})) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Key(QStringLiteral("Return")));
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Create new Playlist$")).isEmpty())
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Type(QStringLiteral("Road Trip")));
  ASSERT_TRUE(Key(QStringLiteral("Return")));
  ASSERT_NO_FATAL_FAILURE(BackTo(window));

  QString dialog;
  ASSERT_NO_FATAL_FAILURE(OpenSynchronization(*run, dialog));

  // "Browse...": the folder browser on the home folder; its tree takes the card's name and Return.
  ASSERT_TRUE(Key(QStringLiteral("alt+b")));
  const QString browser = FocusedWindow(*run, QStringLiteral("^Browse For Folder$"));
  ASSERT_FALSE(browser.isEmpty()) << WindowNames(*run).toStdString();
  QTest::qWait(800);
  ASSERT_TRUE(Key(QStringLiteral("Tab")));
  ASSERT_TRUE(Key(QStringLiteral("Right")));
  QTest::qWait(800);
  ASSERT_TRUE(Type(QStringLiteral("player card")));
  QTest::qWait(300);
  ASSERT_TRUE(Key(QStringLiteral("Return")));
  ASSERT_NO_FATAL_FAILURE(BackTo(dialog));

  // "Add Playlist" (Ctrl+P): the playlist chooser, the new playlist chosen.
  ASSERT_TRUE(Key(QStringLiteral("ctrl+p")));
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Select Playlist$")).isEmpty()) << WindowNames(*run).toStdString();
  QTest::qWait(400);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
  ASSERT_NO_FATAL_FAILURE(BackTo(dialog));
  // "Add Play Queue" (Ctrl+Q), then "Options...": MP3 alone, the unsupported formats converted to MP3.
  ASSERT_TRUE(Key(QStringLiteral("ctrl+q")));
  QTest::qWait(300);
  ASSERT_TRUE(Key(QStringLiteral("alt+o")));
  const QString options = FocusedWindow(*run, QStringLiteral("^Device Options$"));
  ASSERT_FALSE(options.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("space"), QStringLiteral("alt+t")}));
  QTest::qWait(300);
  ASSERT_TRUE(Keys({QStringLiteral("alt+u"), QStringLiteral("Tab"), QStringLiteral("Down")}));
  QTest::qWait(300);
  ASSERT_TRUE(Key(QStringLiteral("Return")));
  ASSERT_NO_FATAL_FAILURE(BackTo(dialog));
  Picture(dialog, QStringLiteral("device-sync.png"));

  // "Synchronize"; the question whether to save the setup as a template answered No (it is kept for next time).
  ASSERT_TRUE(Key(QStringLiteral("alt+y")));
  QTest::qWait(500);
  ASSERT_TRUE(Key(QStringLiteral("alt+n")));
  const QString progress = FocusedWindow(*run, QStringLiteral("^Synchronizing Files$"));
  ASSERT_FALSE(progress.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                   << run->JournalText().right(3000).toStdString();
  Picture(progress, QStringLiteral("device-sync-progress.png"));

  QStringList expected;
  for (const QString &name : names)
    expected << QStringLiteral("Generator/Tones/") + name + QStringLiteral(".mp3");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FilesUnder(target) == expected && VisibleWindows(Display(), *run).size() == 1; }, 180000))
      << FilesUnder(target).join(QLatin1Char(',')).toStdString() << "\n"
      << WindowNames(*run).toStdString();
  for (const QString &file : expected)
    EXPECT_EQ(CodecOf(target + QLatin1Char('/') + file), QStringLiteral("mp3")) << qPrintable(file);

  // Status bar item 7, right of the view's panel (the panels before it have fixed widths), opens the results.
  ASSERT_NO_FATAL_FAILURE(BackTo(window));
  const QString geometry = Xdo({QStringLiteral("getwindowgeometry"), window}).value_or(QString());
  const QString size = geometry.section(QStringLiteral("Geometry: "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
  const int height = size.section(QLatin1Char('x'), 1, 1).toInt();
  ASSERT_GT(height, 0) << geometry.toStdString();
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("742"),
                   QString::number(height - 10), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  const QString results = FocusedWindow(*run, QStringLiteral("^Result"));
  EXPECT_FALSE(results.isEmpty()) << WindowNames(*run).toStdString();
  if (!results.isEmpty()) {
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 10000))
        << WindowNames(*run).toStdString();
  }

  // The next window opens on the template the run kept: the card, the play queue.
  ASSERT_NO_FATAL_FAILURE(BackTo(window));
  QString again;
  ASSERT_NO_FATAL_FAILURE(OpenSynchronization(*run, again));
  EXPECT_TRUE(run->JournalText().contains(QStringLiteral("DevSync: MTP Manager disabled")));
  QString kept;
  for (QDirIterator it(run->Home(), {QStringLiteral("temporary.xml")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    kept = it.next();
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray text = ReadAll(kept);
  EXPECT_TRUE(text.contains("player card")) << text.constData();
  EXPECT_TRUE(text.contains("*.MP3;")) << text.constData();
  EXPECT_TRUE(text.contains("Road Trip")) << text.constData();
  ASSERT_TRUE(Key(QStringLiteral("Escape")));
}

TEST_F(DeviceSyncOnDisplayTest, ThePlayQueueGoesToAPortablePlayerIntoArtistAlbumFolders)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  const QStringList names = MakeWalks(music, 3, 20);
  // The player, holding a photo and a document of the user's from before.
  const QString player = run->Home() + QStringLiteral("/player");
  ASSERT_TRUE(QDir().mkpath(player + QStringLiteral("/65537/DCIM")));
  WriteAll(player + QStringLiteral("/65537/DCIM/photo.jpg"), "a photo");
  WriteAll(player + QStringLiteral("/65537/notes.txt"), "the user's");
  UsePseudoPlayer(*run, player);
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  ASSERT_NO_FATAL_FAILURE(EnqueueFound(window));

  // The window opens on the player, the first entry; "Add Play Queue" (Ctrl+Q). The player plays FLAC: the files
  // go as they are.
  QString dialog;
  ASSERT_NO_FATAL_FAILURE(OpenSynchronization(*run, dialog));
  ASSERT_TRUE(run->JournalText().contains(QStringLiteral("DevSync: MTP Manager available")));
  ASSERT_TRUE(Key(QStringLiteral("ctrl+q")));
  QTest::qWait(300);
  Picture(dialog, QStringLiteral("device-sync-player.png"));

  // "Synchronize"; the question whether to save the setup as a template answered No.
  ASSERT_TRUE(Key(QStringLiteral("alt+y")));
  QTest::qWait(500);
  ASSERT_TRUE(Key(QStringLiteral("alt+n")));
  QStringList expected{QStringLiteral("DCIM/photo.jpg"), QStringLiteral("notes.txt")};
  for (const QString &name : names)
    expected << QStringLiteral("Generator/Tones/") + name + QStringLiteral(".flac");
  expected.sort();
  const QString storage = player + QStringLiteral("/65537");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FilesUnder(storage) == expected && VisibleWindows(Display(), *run).size() == 1; }, 180000))
      << FilesUnder(storage).join(QLatin1Char(',')).toStdString() << "\n"
      << WindowNames(*run).toStdString() << "\n"
      << run->JournalText().right(3000).toStdString();
  for (const QString &name : names)
    EXPECT_EQ(ReadAll(storage + QStringLiteral("/Generator/Tones/") + name + QStringLiteral(".flac")),
              ReadAll(music + QLatin1Char('/') + name + QStringLiteral(".flac")))
        << qPrintable(name);
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
