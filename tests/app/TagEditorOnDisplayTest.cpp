// The tag editor in the program on a virtual X display, as a user reaches it: a folder of an MP3, a FLAC and an M4A
// file added, the three tracks found by the search and selected, "Tags (Advanced)..." (Shift+Ctrl+E), a title typed
// for the first file (F2 opens it in the comment editor, Escape leaves it), a front cover added through the picture
// dialog and Finish on every step. mutagen then reads the new title and the cover from the file, the audio of every
// file decodes as before (ffmpeg's md5), the other files keep their titles and the rows follow. The pictures
// docs/screenshots/tag-editor-window.png, edit-comment.png and tag-editor-pictures.png come from here
// (TAVRIN_SCREENSHOT_TO names a file in the pictures' folder).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QSet>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class TagEditorOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The md5 of the decoded audio, tags left out.
  static QByteArray AudioMd5(const QString &AFile)
  {
    QByteArray out, err;
    EXPECT_EQ(
        RunProgram(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), AFile, QStringLiteral("-map"),
                    QStringLiteral("0:a"), QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")},
                   &out, &err, 60000),
        0)
        << err.constData();
    return out.trimmed();
  }
  // One second of a sine in AFile (its format by its extension), titled ATitle by ffmpeg.
  static void MakeTone(const QString &AFile, int AFrequency, const QString &ATitle)
  {
    QByteArray err;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(AFrequency),
                          QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle, QStringLiteral("-metadata"),
                          QStringLiteral("artist=Generator"), AFile},
                         nullptr, &err, 60000),
              0)
        << err.constData();
  }
  // A fresh user's run with an empty music folder in its home; none (the test skipped) without Xvfb, xdotool or
  // ffmpeg.
  void NewRun(std::unique_ptr<TProgramRun> &ARun, QString &AMusic)
  {
    if (Display().isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool";
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "no ffmpeg";
    ARun = Desktop.Program(QString());
    AMusic = ARun->Home() + QStringLiteral("/music");
    ASSERT_TRUE(QDir().mkpath(AMusic));
  }
  static QString Title(const QString &AFile)
  {
    const char *script = R"(
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
print((f.get('title') or [''])[0])
)";
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), AFile}, &out, &err), 0)
        << err.constData();
    return QString::fromUtf8(out).trimmed();
  }
};

TEST_F(TagEditorOnDisplayTest, ATitleTypedReachesTheFileAndTheAudioStays)
{
  QString music;
  std::unique_ptr<TProgramRun> run;
  NewRun(run, music);
  if (!run || HasFatalFailure())
    return;
  QStringList files;
  QList<QByteArray> audio;
  int n = 0;
  for (const char *ext : {"mp3", "flac", "m4a"}) {
    const QString file =
        music + QStringLiteral("/%1 Walk.%2").arg(++n, 2, 10, QLatin1Char('0')).arg(QLatin1String(ext));
    MakeTone(file, 220 * n, QStringLiteral("Walk %1").arg(n));
    if (HasFatalFailure())
      return;
    files << file;
    audio << AudioMd5(file);
  }
  // The three tracks through the search, then the list and all its rows.
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  // The first row clicked, Shift+End to the last, then the command's key.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
                   QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("shift+End")}));
  ASSERT_TRUE(Keys({QStringLiteral("shift+ctrl+e")}));
  const QString editor = FocusedWindow(*run, QStringLiteral("Tag"));
  ASSERT_FALSE(editor.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                 << run->JournalText().right(3000).toStdString();
  // The window opens whole on the display, large enough for a tab of fields (without a window manager it once
  // opened as high as its empty page, placed for a smaller size, off the display's lower right).
  {
    const QString shell =
        Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), editor}).value_or(QString());
    QMap<QString, int> g;
    for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    EXPECT_GE(g.value(QStringLiteral("X"), -1), 0) << shell.toStdString();
    EXPECT_GE(g.value(QStringLiteral("Y"), -1), 0) << shell.toStdString();
    EXPECT_LE(g.value(QStringLiteral("X")) + g.value(QStringLiteral("WIDTH")), 1280) << shell.toStdString();
    EXPECT_LE(g.value(QStringLiteral("Y")) + g.value(QStringLiteral("HEIGHT")), 800) << shell.toStdString();
    EXPECT_GE(g.value(QStringLiteral("HEIGHT")), 600) << shell.toStdString();
  }
  // The title, the fourth field of the first tab: clicked, its text replaced, then Next, Next and Finish (Alt+N,
  // Alt+N, Alt+F).
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), editor, QStringLiteral("300"),
                   QStringLiteral("222"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
  ASSERT_TRUE(Type(QStringLiteral("Walked")));
  Picture(editor, QStringLiteral("tag-editor-window.png"));
  // F2 opens the field's text in "Edit Comment"; Escape closes it and leaves the text as typed.
  ASSERT_TRUE(Keys({QStringLiteral("F2")}));
  const QString comment = FocusedWindow(*run, QStringLiteral("^Edit Comment$"));
  ASSERT_FALSE(comment.isEmpty()) << WindowNames(*run).toStdString();
  Picture(comment, QStringLiteral("edit-comment.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 2; }, 20000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor}).has_value());
  // A front cover through the picture dialog: the "Pictures & Lyrics" tab, its "Add..." button, a description, the
  // picture's path typed, Return.
  QImage cover(64, 48, QImage::Format_RGB32);
  cover.fill(QColor(200, 40, 40));
  const QString coverFile = run->Home() + QStringLiteral("/cover.png");
  ASSERT_TRUE(cover.save(coverFile));
  QFile coverBytes(coverFile);
  ASSERT_TRUE(coverBytes.open(QIODevice::ReadOnly));
  const qint64 coverSize = coverBytes.size();
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), editor, QStringLiteral("553"),
                   QStringLiteral("108"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), editor, QStringLiteral("51"),
                   QStringLiteral("307"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Attached Picture$")).isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Type(QStringLiteral("Front")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(coverFile));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 2; }, 20000))
      << WindowNames(*run).toStdString();
  // Without a window manager nobody gives the keyboard back to the editor when the dialog goes.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor}).has_value());
  Picture(editor, QStringLiteral("tag-editor-pictures.png"));
  ASSERT_TRUE(Keys({QStringLiteral("alt+n"), QStringLiteral("alt+n")}));
  ASSERT_TRUE(Keys({QStringLiteral("alt+f")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 30000))
      << WindowNames(*run).toStdString();
  // The tag writer takes the changed file after the window closes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Title(files[0]) == QStringLiteral("Walked"); }, 30000))
      << Title(files[0]).toStdString() << "\n"
      << run->JournalText().right(3000).toStdString();
  // The front cover (picture type 3) with the picture's bytes, as mutagen reads it.
  {
    const char *script = R"(
import sys
from mutagen.id3 import ID3
for p in ID3(sys.argv[1]).getall('APIC'):
    print('%d|%s|%s|%d' % (p.type, p.desc, p.mime, len(p.data)))
)";
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), files[0]}, &out, &err), 0)
        << err.constData();
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("3|Front|image/png|%1").arg(coverSize));
  }
  EXPECT_EQ(Title(files[1]), QStringLiteral("Walk 2"));
  EXPECT_EQ(Title(files[2]), QStringLiteral("Walk 3"));
  for (int i = 0; i < files.size(); ++i)
    EXPECT_EQ(AudioMd5(files[i]), audio[i]) << files[i].toStdString();
  // The rows hold the titles too.
  EXPECT_EQ(LibraryRows(*run, QStringLiteral("filename, title")),
            (QStringList{QStringLiteral("01 Walk.mp3|Walked"), QStringLiteral("02 Walk.flac|Walk 2"),
                         QStringLiteral("03 Walk.m4a|Walk 3")}));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// "Filename to Tags..." and "Examine Tags..." from the list's context menu (the Menu key), as a keyboard user
// reaches them: the filename-to-tag window takes the title from the file's name and OK writes it (mutagen reads
// it), then the examiner shows the file's blocks. The pictures docs/screenshots/filename-to-tag-window.png and
// tag-examiner-window.png come from here.
TEST_F(TagEditorOnDisplayTest, FilenameToTagsAndTheExaminerFromTheContextMenu)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  const QString file = music + QStringLiteral("/07 Named Walk.mp3");
  MakeTone(file, 330, QStringLiteral("Untitled"));
  if (HasFatalFailure())
    return;
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
                   QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  // The context menu: Edit, its third item.
  ASSERT_TRUE(Keys({QStringLiteral("Menu")}));
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Return")}));
  const QString fn2t = FocusedWindow(*run, QStringLiteral("^Filename to Tag$"));
  ASSERT_FALSE(fn2t.isEmpty()) << WindowNames(*run).toStdString() << "\n" << run->JournalText().right(2000).toStdString();
  Picture(fn2t, QStringLiteral("filename-to-tag-window.png"));
  // OK, clicked at its place in the button bar (Return belongs to the grid).
  const QString shell = Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), fn2t}).value_or(QString());
  QMap<QString, int> g;
  for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), fn2t,
                   QString::number(g.value(QStringLiteral("WIDTH")) - 138),
                   QString::number(g.value(QStringLiteral("HEIGHT")) - 21), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 30000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Title(file) == QStringLiteral("Named Walk"); }, 30000))
      << Title(file).toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  // The file had no rating and gets none.
  {
    QByteArray out;
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(len(ID3(sys.argv[1]).getall('POPM')))"),
                          file},
                         &out),
              0);
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("0"));
  }
  // The examiner: Tools, its last item.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
                   QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Menu")}));
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Up"),
                    QStringLiteral("Return")}));
  const QString examiner = FocusedWindow(*run, QStringLiteral("^Tag Examiner$"));
  ASSERT_FALSE(examiner.isEmpty()) << WindowNames(*run).toStdString();
  Picture(examiner, QStringLiteral("tag-examiner-window.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000))
      << WindowNames(*run).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// "Edit Tags (Advanced)..." from the player panel's pop-up menu, as a user reaches it: of two library tracks in
// the queue the second plays (paused), and the tag editor opens on that track alone, as the editor's detailed
// journal names the files it loads.
TEST_F(TagEditorOnDisplayTest, ThePanelsEditTagsOpensTheEditorOnThePlayingTrack)
{
  QString music;
  std::unique_ptr<TProgramRun> run;
  NewRun(run, music);
  if (!run || HasFatalFailure())
    return;
  if (!HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no import";
  const QStringList files{music + QStringLiteral("/01 First.mp3"), music + QStringLiteral("/02 Second.mp3")};
  ASSERT_NO_FATAL_FAILURE(PreparePlayerTones(*run, files, 330, 110, 60));
  QString window;
  // The detailed journal has the editor's steps.
  ASSERT_NO_FATAL_FAILURE(StartWithLibrary(*run, window, music, {QStringLiteral("/LOG_STARTUP")}));
  ASSERT_EQ(Command(117), 2) << "the queue of two tracks";
  Command(100);
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(115) == 1; }, 15000)) << run->JournalText().right(3000).toStdString();
  Command(104);
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(121) == 1 && Command(115) == 1; }, 15000));
  Command(101);
  ASSERT_TRUE(QTest::qWaitFor([] { return Command(116) == 1; }, 10000));
  const QString shot = run->Home() + QStringLiteral("/panel.png");
  ASSERT_TRUE(DisplayTool(Display(), QStringLiteral("import"),
                          {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot})
                  .has_value());
  const QRect panel = PlayerPanelIn(QImage(shot));
  ASSERT_TRUE(panel.isValid() && panel.height() >= 60);
  // The pop-up menu over the panel's title, Edit, its second item.
  const int titleX = panel.left() + 4 + 36 + 4 + 48 + 4 + 36 + 4 + 36 + 4 + 48 + 4 + 40;
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(titleX),
                   QString::number(panel.top() + panel.height() / 2), QStringLiteral("click"), QStringLiteral("3")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > 1; }, 10000)) << "no pop-up menu";
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));
  const QString editor = FocusedWindow(*run, QStringLiteral("Tag"));
  ASSERT_FALSE(editor.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                 << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(run->WaitForJournal(QStringLiteral("ATE: LoadFile: %1, idx: 0, tot: 1").arg(files[1])))
      << run->JournalText().right(3000).toStdString();
  EXPECT_FALSE(run->JournalText().contains(QStringLiteral("ATE: LoadFile: ") + files[0]));
  // Escape, and Yes (the default) to the question whether to close without saving.
  const QSet<QString> open = VisibleWindows(Display(), *run);
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  QString question;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Display(), *run))
          if (!open.contains(w))
            question = w;
        return !question.isEmpty();
      },
      20000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000))
      << WindowNames(*run).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// "Send To > Folder (Copy)..." and "Folder (Move)..." from the list's context menu, as a keyboard user reaches them:
// the folder chosen among the chooser's places (Music, then Videos), the copies there hold the same bytes, the
// moved files leave the library folder and their rows name the new folder. The picture
// docs/screenshots/file-move-folder.png comes from here.
TEST_F(TagEditorOnDisplayTest, CopyAndMoveToAFolderFromTheSendToMenu)
{
  QString music;
  std::unique_ptr<TProgramRun> run;
  NewRun(run, music);
  if (!run || HasFatalFailure())
    return;
  // The chooser's places are the user's folders in the program's home.
  const QString copies = run->Home() + QStringLiteral("/home/Music"), moved = run->Home() + QStringLiteral("/home/Videos");
  for (const QString &folder : {copies, moved})
    ASSERT_TRUE(QDir().mkpath(folder));
  const QStringList names{QStringLiteral("01 Walk.mp3"), QStringLiteral("02 Walk.flac")};
  QList<QByteArray> bytes;
  for (int i = 0; i < names.size(); ++i) {
    MakeTone(music + QLatin1Char('/') + names[i], 220 * (i + 1), QStringLiteral("Walk %1").arg(i + 1));
    if (HasFatalFailure())
      return;
    bytes << ReadAll(music + QLatin1Char('/') + names[i]);
  }
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  const auto inFolder = [](const QString &AFolder) { return QDir(AFolder).entryList(QDir::Files, QDir::Name); };
  // Both rows selected, the context menu, Send To (its seventh item) and the item AItem below its first; in the
  // chooser the places list, APlace rows below the first (Music the second, Videos the fourth), Return.
  const auto sendTo = [&](int AItem, int APlace, const QString &APicture) {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
    ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
                     QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                    .has_value());
    ASSERT_TRUE(Keys({QStringLiteral("shift+End"), QStringLiteral("Menu")}));
    QStringList keys;
    for (int i = 0; i < 7; ++i)
      keys << QStringLiteral("Down");
    keys << QStringLiteral("Right");
    for (int i = 0; i < AItem; ++i)
      keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(Keys(keys));
    const QString chooser = FocusedWindow(*run, QStringLiteral("^Browse For Folder$"));
    ASSERT_FALSE(chooser.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                    << run->JournalText().right(2000).toStdString();
    keys.clear();
    for (int i = 0; i < APlace; ++i)
      keys << QStringLiteral("Down");
    ASSERT_TRUE(Keys(keys));
    if (!APicture.isEmpty())
      Picture(chooser, APicture);
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  };
  sendTo(0, 1, QString());
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(QTest::qWaitFor([&] { return inFolder(copies) == names; }, 30000))
      << inFolder(copies).join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ReadAll(copies + QLatin1Char('/') + names[i]), bytes[i]) << names[i].toStdString();
    EXPECT_EQ(ReadAll(music + QLatin1Char('/') + names[i]), bytes[i]) << names[i].toStdString();
  }
  sendTo(1, 3, QStringLiteral("file-move-folder.png"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(QTest::qWaitFor([&] { return inFolder(moved) == names && inFolder(music).isEmpty(); }, 30000))
      << inFolder(moved).join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  for (int i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReadAll(moved + QLatin1Char('/') + names[i]), bytes[i]) << names[i].toStdString();
  // The rows follow the files.
  QStringList rows;
  for (const QString &name : names)
    rows << QDir::cleanPath(moved) + QLatin1Char('|') + name;
  QStringList found = LibraryRows(*run, QStringLiteral("path, filename"));
  for (QString &row : found)
    row = QDir::cleanPath(row.section(QLatin1Char('|'), 0, 0)) + QLatin1Char('|') + row.section(QLatin1Char('|'), 1);
  EXPECT_EQ(found, rows);
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
