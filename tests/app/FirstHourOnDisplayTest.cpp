// A new user's first hour in the program on a virtual X display, step by step as the user takes it, with the null
// sound output: a fresh home; a library of 40 tracks in four albums made at test time (MP3, FLAC, Ogg Vorbis and
// M4A, covers in the tags and as folder.jpg, a various-artists album with accented titles, a date on every file);
// the folder added, the albums shown with their covers and years, "tram" searched from the toolbar's box, a track
// played, three enqueued and Next playing the second entry, a title edited (mutagen reads every other field and
// picture back), an album's genre changed in the spreadsheet tagger (mutagen again), the found tracks renamed from
// the first template and a renamed one played, and a restart that keeps the library and the queue with its new
// title and files that are there. docs/screenshots/first-hour-*.png come from here (TAVRIN_SCREENSHOT_TO names a
// file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

// The four albums' tags written by mutagen onto the bare audio ffmpeg made: argv[1] the music folder. Each album
// folder holds ten tracks "NN Title.<ext>"; the cover of an album is cover.jpg beside the script's folders.
const char *const kFirstHourTagLibrary = R"PY(
import base64, os, sys
from mutagen.id3 import ID3, TIT2, TPE1, TPE2, TALB, TDRC, TRCK, TCON, APIC, TCMP
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.mp4 import MP4, MP4Cover
root = sys.argv[1]
for folder in sorted(os.listdir(root)):
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        continue
    meta = dict(l.rstrip('\n').split('=', 1) for l in open(os.path.join(path, 'album.txt'), encoding='utf-8'))
    cover = open(os.path.join(root, meta['cover']), 'rb').read()
    tracks = [l.rstrip('\n').split('|') for l in open(os.path.join(path, 'tracks.txt'), encoding='utf-8')]
    for n, (name, title, artist) in enumerate(tracks, 1):
        f = os.path.join(path, name)
        if f.endswith('.mp3'):
            t = ID3()
            t.add(TIT2(encoding=3, text=title)); t.add(TPE1(encoding=3, text=artist))
            t.add(TALB(encoding=3, text=meta['album'])); t.add(TDRC(encoding=3, text=meta['date']))
            t.add(TRCK(encoding=3, text='%d/%d' % (n, len(tracks)))); t.add(TCON(encoding=3, text=meta['genre']))
            t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='Front', data=cover))
            t.save(f)
            continue
        pic = Picture()
        pic.type, pic.mime, pic.desc, pic.data = 3, 'image/jpeg', 'Front', cover
        if f.endswith('.flac') or f.endswith('.ogg'):
            t = FLAC(f) if f.endswith('.flac') else OggVorbis(f)
            t['title'], t['artist'], t['album'] = title, artist, meta['album']
            t['date'], t['genre'], t['tracknumber'], t['tracktotal'] = meta['date'], meta['genre'], str(n), str(len(tracks))
            if f.endswith('.flac'):
                t.add_picture(pic)
            else:
                t['metadata_block_picture'] = base64.b64encode(pic.write()).decode('ascii')
            t.save()
        else:
            t = MP4(f)
            t['\xa9nam'], t['\xa9ART'], t['\xa9alb'], t['aART'] = title, artist, meta['album'], 'Various Artists'
            t['\xa9day'], t['\xa9gen'], t['trkn'], t['cpil'] = meta['date'], meta['genre'], [(n, len(tracks))], True
            t['covr'] = [MP4Cover(cover, imageformat=MP4Cover.FORMAT_JPEG)]
            t.save()
)PY";

// Every field and picture of a file as mutagen reads it, one "key=value" line each (pictures by type, mime and
// the md5 of their bytes), sorted.
const char *const kFirstHourDumpTags = R"PY(
import hashlib, sys, mutagen
from mutagen.flac import FLAC
f = mutagen.File(sys.argv[1])
lines = []
for k, v in (f.tags or {}).items():
    if k.startswith('APIC'):
        lines.append('APIC=%d|%s|%s' % (v.type, v.mime, hashlib.md5(v.data).hexdigest()))
    elif k == 'covr':
        lines += ['covr=%s' % hashlib.md5(bytes(c)).hexdigest() for c in v]
    elif hasattr(v, 'text'):
        lines.append('%s=%s' % (k, '/'.join(str(x) for x in v.text)))
    elif isinstance(v, list):
        lines += ['%s=%s' % (k, x if not isinstance(x, bytes) else hashlib.md5(x).hexdigest()) for x in v]
    else:
        lines.append('%s=%s' % (k, v))
if isinstance(f, FLAC):
    lines += ['PICTURE=%d|%s|%s' % (p.type, p.mime, hashlib.md5(p.data).hexdigest()) for p in f.pictures]
for l in sorted(set(lines)):
    print(l)
)PY";

struct TFirstHourAlbum
{
  const char *Folder, *Album, *Date, *Genre, *Extension;
  QColor Cover;
  bool FolderJpg;
  // Ten titles with their artists; the first of each album holds "tram".
  QList<QPair<QString, QString>> Tracks;
};

class FirstHourOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static int Playing() { return Command(115); }
  static int QueueCount() { return Command(117); }
  static int QueuePlace() { return Command(121); }
  // A queue entry's text: artist, title, length, file and rating, tab-separated.
  static QStringList Entry(int index)
  {
    return Bus({QStringLiteral("org.tavrin.Tavrin7.Messages.Text"), QStringLiteral("int32:119"),
                QStringLiteral("int32:%1").arg(index)})
        .split(QLatin1Char('\t'));
  }
  bool Click(const QString &window, int x, int y, int count = 1)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("1")})
        .has_value();
  }
  // The count of the track list's caption after its last change, -1 before the first.
  static int CaptionCount(TProgramRun &ARun)
  {
    static const QRegularExpression line(QStringLiteral("TDatabaseBrowserFileListView\\.Caption: (\\d+) tracks"));
    int count = -1;
    for (auto it = line.globalMatch(ARun.JournalText()); it.hasNext();)
      count = it.next().captured(1).toInt();
    return count;
  }
  // The library's rows, the columns given joined by "|", by path and file name (read by Python's sqlite3).
  // The release year of each album row, in order.
  static QStringList AlbumYears(const QString &AHome)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                               "for r in c.execute('SELECT ReleaseYear FROM tblAlbums ORDER BY ReleaseYear'):\n"
                               "    print(r[0])\n"),
                AHome + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
               &out);
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
  }
  static QStringList LibraryRows(const QString &AHome, const QString &AColumns)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                               "for r in c.execute('SELECT %1 FROM tblDetail ORDER BY path, filename'):\n"
                               "    print('|'.join(str(v) for v in r))\n")
                    .arg(AColumns),
                AHome + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
               &out);
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  static QStringList Tags(const QString &AFile)
  {
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(kFirstHourDumpTags), AFile}, &out, &err), 0)
        << err.constData();
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The lines of ABefore that AAfter lacks, leaving out the keys a user changed.
  static QStringList Lost(const QStringList &ABefore, const QStringList &AAfter, const QStringList &AChangedKeys)
  {
    QStringList lost;
    for (const QString &line : ABefore)
      if (!AAfter.contains(line) && !AChangedKeys.contains(line.section(QLatin1Char('='), 0, 0), Qt::CaseInsensitive))
        lost << line;
    return lost;
  }
  static QString Value(const QStringList &ATags, const QStringList &AKeys)
  {
    for (const QString &line : ATags)
      if (AKeys.contains(line.section(QLatin1Char('='), 0, 0), Qt::CaseInsensitive))
        return line.section(QLatin1Char('='), 1);
    return QString();
  }
  // Closes a message a job left on the screen (one that holds the keyboard) by Return.
  void CloseMessages(TProgramRun &ARun, const QString &AWindow)
  {
    const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
    if (!focus.isEmpty() && focus != AWindow && VisibleWindows(Display(), ARun).contains(focus))
      Keys({QStringLiteral("Return")});
  }
  static QStringList FilesBelow(const QString &AFolder, const QString &AFilter)
  {
    QStringList files;
    for (QDirIterator it(AFolder, {AFilter}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    files.sort();
    return files;
  }

  // The 40 tracks: ffmpeg makes the audio (the four "tram" tracks long enough to be playing when Next is
  // pressed), mutagen the tags and pictures.
  static void MakeLibrary(const QString &AMusic, const std::vector<TFirstHourAlbum> &AAlbums)
  {
    for (const TFirstHourAlbum &a : AAlbums) {
      const QString folder = AMusic + QLatin1Char('/') + QString::fromUtf8(a.Folder);
      ASSERT_TRUE(QDir().mkpath(folder));
      QImage cover(300, 300, QImage::Format_RGB32);
      cover.fill(a.Cover);
      const QString coverFile = AMusic + QStringLiteral("/../cover-%1.jpg").arg(a.Extension);
      ASSERT_TRUE(cover.save(coverFile, "JPEG", 95));
      if (a.FolderJpg) {
        ASSERT_TRUE(cover.save(folder + QStringLiteral("/folder.jpg"), "JPEG", 95));
      }
      WriteAll(folder + QStringLiteral("/album.txt"),
               QStringLiteral("album=%1\ndate=%2\ngenre=%3\ncover=../cover-%4.jpg\n")
                   .arg(QString::fromUtf8(a.Album), QLatin1String(a.Date), QLatin1String(a.Genre),
                        QLatin1String(a.Extension))
                   .toUtf8());
      QString list;
      int n = 0;
      for (const auto &[title, artist] : a.Tracks) {
        ++n;
        const QString name = QStringLiteral("%1 %2.%3").arg(n, 2, 10, QLatin1Char('0')).arg(title, QLatin1String(a.Extension));
        list += name + QLatin1Char('|') + title + QLatin1Char('|') + artist + QLatin1Char('\n');
        QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(200 + 20 * n).arg(n == 1 ? 40 : 2),
                         QStringLiteral("-ac"), QStringLiteral("2")};
        if (QLatin1String(a.Extension) == QLatin1String("ogg"))
          args << QStringLiteral("-c:a") << QStringLiteral("libvorbis");
        else if (QLatin1String(a.Extension) == QLatin1String("m4a"))
          args << QStringLiteral("-c:a") << QStringLiteral("aac");
        QByteArray err;
        ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), args << folder + QLatin1Char('/') + name, nullptr, &err, 60000), 0)
            << err.constData();
      }
      WriteAll(folder + QStringLiteral("/tracks.txt"), list.toUtf8());
    }
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(kFirstHourTagLibrary), AMusic}, &out, &err), 0)
        << err.constData();
    for (const TFirstHourAlbum &a : AAlbums) {
      const QString folder = AMusic + QLatin1Char('/') + QString::fromUtf8(a.Folder);
      QFile::remove(folder + QStringLiteral("/album.txt"));
      QFile::remove(folder + QStringLiteral("/tracks.txt"));
    }
  }
};

QList<QPair<QString, QString>> FirstHourTracksOf(const QString &AArtist, const QStringList &ATitles)
{
  QList<QPair<QString, QString>> tracks;
  for (const QString &t : ATitles)
    tracks.append({t, AArtist});
  return tracks;
}

TEST_F(FirstHourOnDisplayTest, ANewUsersFirstHour)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or import";
  const std::vector<TFirstHourAlbum> albums = {
      {"Aurora Lines - Atlas of Static", "Atlas of Static", "2005", "Ambient", "flac", QColor(30, 60, 210), false,
       FirstHourTracksOf(QStringLiteral("Aurora Lines"),
                 {QStringLiteral("Last Tram Home"), QStringLiteral("Northern Static"), QStringLiteral("Low Tide"),
                  QStringLiteral("Relay"), QStringLiteral("Glass Harbour"), QStringLiteral("Pylon"),
                  QStringLiteral("Radio Silence"), QStringLiteral("Undertow"), QStringLiteral("Frost Line"),
                  QStringLiteral("Afterglow")})},
      {"Copper Wire - Signal Yard", "Signal Yard", "2001", "Rock", "mp3", QColor(220, 40, 30), true,
       FirstHourTracksOf(QStringLiteral("Copper Wire"),
                 {QStringLiteral("Tramlines"), QStringLiteral("Signal Yard"), QStringLiteral("Rust"),
                  QStringLiteral("Overpass"), QStringLiteral("Sparks"), QStringLiteral("Gravel Road"),
                  QStringLiteral("Iron Lung"), QStringLiteral("Headlights"), QStringLiteral("Switchback"),
                  QStringLiteral("Last Call")})},
      {"Fjordlys - Evening Fjord", "Evening Fjord", "2012", "Folk", "ogg", QColor(40, 180, 60), false,
       FirstHourTracksOf(QStringLiteral("Fjordlys"),
                 {QStringLiteral("Tram to the Fjord"), QStringLiteral("Evening Fjord"), QStringLiteral("Birch"),
                  QStringLiteral("Snowmelt"), QStringLiteral("Lantern"), QStringLiteral("Quiet Bay"),
                  QStringLiteral("Moss"), QStringLiteral("North Wind"), QStringLiteral("Harbour Lights"),
                  QStringLiteral("Long Night")})},
      {"Various - Été à Montréal", "Été à Montréal", "2019", "Chanson", "m4a", QColor(230, 210, 40), true,
       {{QStringLiteral("Café du Tram"), QStringLiteral("Adèle Brun")},
        {QStringLiteral("Là où je vais"), QStringLiteral("Zoë Ström")},
        {QStringLiteral("Noël à Québec"), QStringLiteral("Jérôme Lenôtre")},
        {QStringLiteral("Déjà vu"), QStringLiteral("Adèle Brun")},
        {QStringLiteral("Señorita"), QStringLiteral("Iñaki Peña")},
        {QStringLiteral("Øresund"), QStringLiteral("Zoë Ström")},
        {QStringLiteral("Fête foraine"), QStringLiteral("Jérôme Lenôtre")},
        {QStringLiteral("Crème brûlée"), QStringLiteral("Adèle Brun")},
        {QStringLiteral("Straße"), QStringLiteral("Iñaki Peña")},
        {QStringLiteral("Über alles"), QStringLiteral("Zoë Ström")}}},
  };
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString home = run->Home();
  const QString music = home + QStringLiteral("/music");
  ASSERT_NO_FATAL_FAILURE(MakeLibrary(music, albums));
  const QStringList files = FilesBelow(music, QStringLiteral("*.*")).filter(QRegularExpression(QStringLiteral("\\.(mp3|flac|ogg|m4a)$")));
  ASSERT_EQ(files.size(), 40);
  QMap<QString, QStringList> tagsBefore;
  for (const QString &f : files)
    tagsBefore.insert(f, Tags(f));
  ASSERT_TRUE(Value(tagsBefore.first(), {QStringLiteral("title")}).size() > 0 ||
              Value(tagsBefore.first(), {QStringLiteral("TIT2"), QStringLiteral("\xa9nam")}).size() > 0)
      << tagsBefore.first().join(u'\n').toStdString();
  // The null output; no crossfade, so that each change of track is at once.
  WithUserSettings(home, [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
    reg.WriteBool(QStringLiteral("BASS Use Crossfader"), false);
  });

  // 1. The folder added: every file is in the library with its years, and the list counts them all.
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  const QStringList rows = LibraryRows(home, QStringLiteral("path, filename, RelYear, RecYear"));
  EXPECT_EQ(rows.size(), 40) << rows.join(u'\n').toStdString();
  QStringList wrongYears;
  for (const QString &row : rows) {
    const QStringList c = row.split(QLatin1Char('|'));
    ASSERT_EQ(c.size(), 4) << row.toStdString();
    for (const TFirstHourAlbum &a : albums)
      if (c[0].endsWith(QString::fromUtf8(a.Folder)) && (c[2] != QLatin1String(a.Date) || c[3] != QLatin1String(a.Date)))
        wrongYears << QStringLiteral("%1: %2 and %3 for %4").arg(c[1], c[2], c[3], QLatin1String(a.Date));
  }
  EXPECT_TRUE(wrongYears.isEmpty()) << "release and recording years of " << wrongYears.size() << " tracks:\n"
                                    << wrongYears.join(u'\n').toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*run) == 40; }, 20000))
      << "the list counts " << CaptionCount(*run) << " tracks after the import";
  Picture(window, QStringLiteral("first-hour-1-library.png"));

  // 2. The albums (F10), each with its cover: the Ogg album's from its picture block.
  ASSERT_NO_FATAL_FAILURE(Press(*run, window, QStringLiteral("F10"), QStringLiteral("AlbumBrowser")));
  EXPECT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 4 albums")))
      << run->JournalText().right(3000).toStdString();
  {
    const QString shot = home + QStringLiteral("/screen.png");
    QImage screen;
    QStringList missing;
    // The sidebar has room for three albums; the Ogg album is among them in either order of the albums.
    const bool shown = QTest::qWaitFor(
        [&] {
          DisplayTool(Display(), QStringLiteral("import"),
                      {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot});
          screen = QImage(shot);
          missing.clear();
          if (screen.isNull())
            return false;
          for (const TFirstHourAlbum &a : albums)
            if (PixelsNear(screen, a.Cover) < 4000)
              missing << QLatin1String(a.Extension);
          return missing.size() <= 1 && !missing.contains(QLatin1String("ogg"));
        },
        30000);
    EXPECT_TRUE(shown)
        << "covers not shown: " << missing.join(u',').toStdString();
    EXPECT_EQ(AlbumYears(home).join(u',').toStdString(), "2001,2005,2012,2019") << "the albums' release years";
  }
  Picture(window, QStringLiteral("first-hour-2-albums.png"));

  // 3. "tram" typed into the toolbar's search box: the search view shows with the word and lists the four tracks
  // that hold it. Where it does not, the user searches again in the view's own field (Alt+S), so that the rest of
  // the hour is still walked.
  ASSERT_NO_FATAL_FAILURE(Press(*run, window, QStringLiteral("F8"), QStringLiteral("CustomBrowser")));
  const int loads = int(run->JournalText().count(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents")));
  ASSERT_TRUE(Click(window, 975, 52));
  ASSERT_TRUE(Type(QStringLiteral("tram")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged SimpleSearch")));
  const bool searched = QTest::qWaitFor(
      [&] { return run->JournalText().contains(QStringLiteral("TSimpleSearchBrowserViewFrame.OnTavrinEvent: tram")); },
      20000);
  EXPECT_TRUE(searched) << "the toolbar's search box does not search";
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*run) == 4; }, 20000))
      << "the search lists " << CaptionCount(*run) << " tracks";
  Picture(window, QStringLiteral("first-hour-3-search.png"));
  if (!searched) {
    ASSERT_TRUE(Keys({QStringLiteral("alt+s"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(Type(QStringLiteral("tram")));
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return int(run->JournalText().count(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents"))) > loads;
      },
      20000))
      << run->JournalText().right(3000).toStdString();

  // 4. The first found track played by a double click (1 of 1); the other three selected and enqueued (Alt+Return,
  // "Enqueue Last"); Next plays entry 2.
  const bool played = QTest::qWaitFor(
      [&] {
        Click(window, 400, 167, 2);
        return QTest::qWaitFor([] { return Playing() == 1; }, 2000);
      },
      30000);
  ASSERT_TRUE(played) << "a double click on a found track plays nothing\n" << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(QueueCount(), 1);
  ASSERT_TRUE(Click(window, 400, 185));
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(Click(window, 400, 221));
  ASSERT_TRUE(Xdo({QStringLiteral("keyup"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("alt+Return")}));
  EXPECT_TRUE(QTest::qWaitFor([] { return QueueCount() == 4; }, 15000)) << QueueCount();
  QStringList queued;
  for (int i = 0; i < QueueCount(); ++i)
    queued << Entry(i).value(1);
  QStringList trams;
  for (const TFirstHourAlbum &a : albums)
    trams << a.Tracks.front().first;
  EXPECT_EQ(QStringList(queued).size(), 4) << queued.join(u',').toStdString();
  for (const QString &t : trams)
    EXPECT_TRUE(queued.contains(t)) << t.toStdString() << " not in the queue: " << queued.join(u',').toStdString();
  EXPECT_EQ(QueuePlace(), 0) << "the playing entry stays the first";
  ASSERT_TRUE(Click(window, 160, 631));
  EXPECT_TRUE(QTest::qWaitFor([] { return QueuePlace() == 1 && Playing() == 1; }, 15000))
      << "Next plays entry " << QueuePlace() + 1 << " of " << QueueCount();
  Picture(window, QStringLiteral("first-hour-4-queue.png"));

  // 5. The first found track's title through the tag editor (Shift+Ctrl+E; the title its fourth field, Alt+F
  // Finish): the file keeps every other field and its pictures.
  const QString edited = Entry(0).value(3);
  ASSERT_TRUE(files.contains(edited)) << "entry 1 names " << edited.toStdString();
  const QString newTitle = Value(tagsBefore[edited], {QStringLiteral("title"), QStringLiteral("TIT2"),
                                                      QStringLiteral("\xa9nam")}) +
                           QStringLiteral(" (Live)");
  ASSERT_TRUE(Click(window, 340, 167));
  ASSERT_TRUE(Keys({QStringLiteral("shift+ctrl+e")}));
  const QString editor = FocusedWindow(*run, QStringLiteral("Tag"));
  ASSERT_FALSE(editor.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Click(editor, 300, 222));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
  ASSERT_TRUE(Type(newTitle));
  Picture(editor, QStringLiteral("first-hour-5-title.png"));
  ASSERT_TRUE(Keys({QStringLiteral("alt+f")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 30000))
      << WindowNames(*run).toStdString();
  const QStringList titleKeys{QStringLiteral("title"), QStringLiteral("TIT2"), QStringLiteral("\xa9nam")};
  EXPECT_TRUE(QTest::qWaitFor([&] { return Value(Tags(edited), titleKeys) == newTitle; }, 30000))
      << Tags(edited).join(u'\n').toStdString();
  EXPECT_EQ(Lost(tagsBefore[edited], Tags(edited), titleKeys).join(u'\n').toStdString(), "") << edited.toStdString();
  tagsBefore[edited] = Tags(edited);

  // 6. The FLAC album chosen in the album browser, F2 opens its tags in the spreadsheet tagger (its album pane and
  // the grid of its ten tracks). Once the grid has read them, the genre typed into the first row's Genre cell
  // (Ctrl+Home to the first cell, Artist; the Genre column lies Right seven times from it), Return, Up, Ctrl+D gives
  // it to the whole column, Save: all ten files carry it, and every other field and picture is as it was.
  ASSERT_NO_FATAL_FAILURE(Press(*run, window, QStringLiteral("F10"), QStringLiteral("AlbumBrowser")));
  const QString rowsLoaded = QStringLiteral("TFileListTaggerForm.RowsLoaded: 10 rows");
  const int loadsBefore = int(run->JournalText().count(rowsLoaded));
  // Clicked again, as a user would, when the browser was still filling its list and F2 found no album chosen.
  QString sheet;
  for (int attempt = 0; attempt < 3 && sheet.isEmpty(); ++attempt) {
    ASSERT_TRUE(Click(window, 60, 190));
    ASSERT_TRUE(Keys({QStringLiteral("F2")}));
    sheet = FocusedWindow(*run, QStringLiteral("^Tag Editor$"));
  }
  ASSERT_FALSE(sheet.isEmpty()) << WindowNames(*run).toStdString();
  // Keys typed while the grid still reads the tags are lost: it takes them once its rows are there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(run->JournalText().count(rowsLoaded)) > loadsBefore; }, 30000))
      << run->JournalText().right(3000).toStdString();
  const QString newGenre = QStringLiteral("Drone Ambient");
  ASSERT_TRUE(Keys(QStringList{QStringLiteral("ctrl+Home")} + QStringList(7, QStringLiteral("Right"))));
  ASSERT_TRUE(Type(newGenre));
  // Return keeps the value and goes down a row: Up to the edited cell again before Ctrl+D.
  ASSERT_TRUE(Keys({QStringLiteral("Return"), QStringLiteral("Up"), QStringLiteral("ctrl+d")}));
  Picture(sheet, QStringLiteral("first-hour-6-album-tags.png"));
  ASSERT_TRUE(Click(sheet, 848, 659));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        CloseMessages(*run, window);
        return VisibleWindows(Display(), *run).size() == 1;
      },
      30000))
      << WindowNames(*run).toStdString();
  const QStringList flacs = files.filter(QStringLiteral(".flac"));
  ASSERT_EQ(flacs.size(), 10);
  const QStringList genreKeys{QStringLiteral("genre")};
  const auto genres = [&] {
    QStringList found;
    for (const QString &f : flacs)
      found << Value(Tags(f), genreKeys);
    return found;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return genres() == QStringList(10, newGenre); }, 30000))
      << genres().join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  // Nothing lost and nothing added but the genre.
  for (const QString &f : flacs) {
    const QStringList after = Tags(f);
    EXPECT_EQ(Lost(tagsBefore[f], after, genreKeys).join(u'\n').toStdString(), "") << f.toStdString();
    EXPECT_EQ(Lost(after, tagsBefore[f], genreKeys).join(u'\n').toStdString(), "") << f.toStdString();
    tagsBefore[f] = after;
  }

  // 7. The found tracks renamed from the first template (Ctrl+A, Ctrl+R, Return): the library names them where
  // they now are, and a renamed one plays.
  ASSERT_NO_FATAL_FAILURE(Press(*run, window, QStringLiteral("F3"), QStringLiteral("SimpleSearch")));
  ASSERT_TRUE(Click(window, 380, 167));
  const QString previewLine = QStringLiteral("TNewFRWForm.ShowPreview: ");
  const int previewsBefore = int(run->JournalText().count(previewLine));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+r")}));
  const QString rename = FocusedWindow(*run, QStringLiteral("^Rename Files"));
  ASSERT_FALSE(rename.isEmpty()) << WindowNames(*run).toStdString();
  // Return once the new names are shown (OK takes it then); a second one would reach the list behind the window
  // once it has closed, and play the four tracks again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(run->JournalText().count(previewLine)) > previewsBefore; }, 30000))
      << run->JournalText().right(3000).toStdString();
  Picture(rename, QStringLiteral("first-hour-7-rename.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 30000))
      << WindowNames(*run).toStdString();
  QStringList renamed;
  for (const QString &f : FilesBelow(music, QStringLiteral("*.*")))
    if (!files.contains(f) && QRegularExpression(QStringLiteral("\\.(mp3|flac|ogg|m4a)$")).match(f).hasMatch())
      renamed << f;
  EXPECT_FALSE(renamed.isEmpty()) << "no file renamed: " << FilesBelow(music, QStringLiteral("*.*")).join(u'\n').toStdString();
  for (const QString &row : LibraryRows(home, QStringLiteral("path, filename")))
    EXPECT_TRUE(QFileInfo::exists(QString(row).replace(QLatin1Char('|'), QLatin1Char('/'))))
        << "the library names a file that is not there: " << row.toStdString();
  // A double click enqueues the first row (the retitled, renamed track) and plays it.
  const int before = QueueCount();
  ASSERT_TRUE(Click(window, 400, 167, 2));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList e = Entry(QueuePlace());
        return QueueCount() > before && Playing() == 1 && e.value(1) == newTitle && renamed.contains(e.value(3));
      },
      15000))
      << "the renamed track does not play: entry " << QueuePlace() + 1 << " of " << QueueCount() << " plays "
      << Entry(QueuePlace()).join(u'|').toStdString() << ", playing " << Playing() << "\n"
      << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("first-hour-8-renamed.png"));

  // 8. A restart: the library, and the queue with the new title and files that are there.
  QStringList queueBefore;
  for (int i = 0; i < QueueCount(); ++i)
    queueBefore << Entry(i).value(1);
  EXPECT_TRUE(queueBefore.contains(newTitle)) << queueBefore.join(u',').toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  std::unique_ptr<TProgramRun> second = Desktop.Program(home);
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(second->JournalText());
  window = MainWindowOf(Display(), *second);
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(LibraryRows(home, QStringLiteral("path, filename")).size(), 40);
  // The renamed tracks kept their albums: four album rows, no new one and none left behind.
  EXPECT_EQ(AlbumYears(home).join(u',').toStdString(), "2001,2005,2012,2019") << "the albums after the rename";
  QStringList queueAfter;
  for (int i = 0; i < QueueCount(); ++i) {
    const QStringList e = Entry(i);
    queueAfter << e.value(1);
    EXPECT_TRUE(QFileInfo::exists(e.value(3))) << "entry " << i + 1 << " names a file that is not there: "
                                               << e.value(3).toStdString();
  }
  EXPECT_EQ(queueAfter.join(u',').toStdString(), queueBefore.join(u',').toStdString());
  EXPECT_TRUE(queueAfter.contains(newTitle)) << queueAfter.join(u',').toStdString();
  Picture(window, QStringLiteral("first-hour-9-restart.png"));
  EXPECT_EQ(second->Stop(SIGTERM), 0) << second->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
