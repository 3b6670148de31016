// The music-information browser in the program on a virtual X display, as a user meets it: two albums with
// covers added to the library, the artist's biography holding a link to an artist; from the album browser's
// context menu the album page opens and shows its cover, the artist link on it opens the artist page with the
// biography, Alt+Left goes back to the album page, and the page's Play button puts the album into the play queue.
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <functional>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class MusicInfoOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // Runs the statement on the program's library (Python's sqlite3, with a stand-in for the program's collation);
  // its error output, empty when it ran. The rows it read go to AOut, one a line, their fields between '|'.
  static QString Sql(const QString &AHome, const QString &AStatement, QByteArray *AOut = nullptr)
  {
    QByteArray err;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect(sys.argv[1], timeout=20)\n"
                               "c.create_collation('UNICODE_NOCASE', lambda a, b: (a.lower() > b.lower()) - "
                               "(a.lower() < b.lower()))\n"
                               "c.create_function('tavrin_fold', -1, lambda *v: ' '.join(str(x).casefold() for x in v if x is not None))\n"
                               "rows = c.execute(sys.argv[2]).fetchall()\n"
                               "c.commit()\n"
                               "print('\\n'.join('|'.join(map(str, r)) for r in rows))\n"),
                AHome + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db"), AStatement},
               AOut, &err);
    return QString::fromUtf8(err);
  }
  bool Click(const QString &AWindow, int AX, int AY, int AButton = 1)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                QString::number(AY), QStringLiteral("click"), QString::number(AButton)})
        .has_value();
  }
  QImage Shot(const QString &AWindow, const QString &AFolder)
  {
    const QString path = QDir(AFolder).filePath(QStringLiteral("screen.png"));
    DisplayTool(Display(), QStringLiteral("import"),
                {QStringLiteral("-display"), Display(), QStringLiteral("-window"), AWindow, path});
    return QImage(path);
  }
  // A point inside the first stretch of the colour (at least ten pixels wide), the rows scanned from the top; with
  // ANth, inside the ANth stretch after it on the same row (buttons side by side).
  static std::optional<QPoint> InsideFirst(const QImage &AImage, QColor AColour, int ANth = 0)
  {
    const auto near = [&](int AX, int AY) {
      const QColor c = AImage.pixelColor(AX, AY);
      return std::abs(c.red() - AColour.red()) < 20 && std::abs(c.green() - AColour.green()) < 20 &&
             std::abs(c.blue() - AColour.blue()) < 20;
    };
    for (int y = 0; y < AImage.height(); ++y) {
      int found = -1;
      for (int x = 0, run = 0; x < AImage.width(); ++x) {
        run = near(x, y) ? run + 1 : 0;
        if (run == 10 && ++found == ANth)
          return QPoint(x - 4, y + 6);
      }
      if (found >= 0)
        return std::nullopt;
    }
    return std::nullopt;
  }
  // The program on the two albums with a few days of plays, F11 pressed: the start page shown.
  void OpenTheStartPage(QTemporaryDir &AMusic, QStringList &AFiles, std::unique_ptr<TProgramRun> &ARun, QString &AWindow)
  {
    StartWithTwoAlbums(AMusic, AFiles, ARun, AWindow);
    if (HasFatalFailure())
      return;
    PlayTheLastDays(*ARun);
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("F11")})
                    .has_value());
    ASSERT_TRUE(PageShown(*ARun, QStringLiteral("mptStart"), 1)) << ARun->JournalText().right(3000).toStdString();
  }
  // Plays of every track over the last days, the first album's the more, and the play counters to match.
  static void PlayTheLastDays(TProgramRun &ARun)
  {
    for (int hours : {1, 5, 9, 30, 54})
      EXPECT_EQ(Sql(ARun.Home(), QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) SELECT Detail_ID, "
                                                "datetime('now', 'localtime', '-%1 hours', '-' || Detail_ID || ' minutes') "
                                                "FROM tblDetail WHERE Detail_ID %2")
                                    .arg(hours)
                                    .arg(hours < 10 ? QStringLiteral("> 0") : QStringLiteral("= 1")))
                    .toStdString(),
                "");
    EXPECT_EQ(Sql(ARun.Home(), QStringLiteral("UPDATE tblDetail SET PlayCounter = (SELECT COUNT(*) FROM tblHistory WHERE "
                                              "tblHistory.Detail_ID = tblDetail.Detail_ID)"))
                  .toStdString(),
              "");
  }
  // The program started on a library of two albums with covers (the first red, the second blue).
  void StartWithTwoAlbums(QTemporaryDir &AMusic, QStringList &AFiles, std::unique_ptr<TProgramRun> &ARun, QString &AWindow)
  {
    ASSERT_TRUE(AMusic.isValid());
    ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(AMusic.path(), AFiles));
    ARun = Desktop.Program(QString());
    StartWithLibrary(*ARun, AWindow, AMusic.path());
  }
  // Waits until two pictures of the window in a row are the same (a page shown is painted).
  bool Settled(const QString &AWindow, const QString &AFolder)
  {
    QImage last;
    return QTest::qWaitFor(
        [&] {
          const QImage now = Shot(AWindow, AFolder);
          const bool same = !now.isNull() && now == last;
          last = now;
          return same;
        },
        15000);
  }
  // The toolbar's Favourites button clicked, its menu open, the keys pressed in it.
  bool InTheFavouritesMenu(TProgramRun &ARun, const QString &AWindow, const QStringList &AKeys)
  {
    const qsizetype before = VisibleWindows(Display(), ARun).size();
    return Click(AWindow, 272, 107) &&
           QTest::qWaitFor([&] { return VisibleWindows(Display(), ARun).size() > before; }, 10000) && Keys(AKeys);
  }
  // The text of the list on the page as far as it shows, selected by a drag over it as a user would and copied
  // (empty when none came).
  QString PageText(const QString &AWindow)
  {
    if (!Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("290"),
              QStringLiteral("186"), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
              QStringLiteral("--window"), AWindow, QStringLiteral("770"), QStringLiteral("396"),
              QStringLiteral("mouseup"), QStringLiteral("1")}) ||
        !Keys({QStringLiteral("ctrl+c")}))
      return QString();
    return DisplayTool(Display(), QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
        .value_or(QString());
  }
  // Waits for the journal to say a page of the kind was shown for the n-th time.
  // The panel's search box: the first white stretch of 200 pixels in the left sidebar.
  std::optional<QPoint> SearchBox(const QString &AWindow, const QString &AFolder)
  {
    std::optional<QPoint> at;
    (void)QTest::qWaitFor(
        [&] {
          const QImage screen = Shot(AWindow, AFolder);
          for (int y = 160; !screen.isNull() && y < 400 && !at; ++y)
            for (int x = 0, run = 0; x < 270 && !at; ++x) {
              run = screen.pixelColor(x, y) == QColor(255, 255, 255) ? run + 1 : 0;
              if (run == 200)
                at = QPoint(x - 100, y + 4);
            }
          return at.has_value();
        },
        10000);
    return at;
  }
  // F10, then (once the album browser lists both albums, after ABefore) the first album's context menu: Browse,
  // the album in the music browser; its page shown.
  void OpenTheFirstAlbumPage(TProgramRun &ARun, const QString &AWindow, const std::function<void()> &ABefore = {})
  {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("F10")})
                    .has_value());
    ASSERT_TRUE(ARun.WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged AlbumBrowser")))
        << ARun.JournalText().right(3000).toStdString();
    ASSERT_TRUE(ARun.WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 2 albums")))
        << ARun.JournalText().right(3000).toStdString();
    if (ABefore)
      ABefore();
    ASSERT_TRUE(Click(AWindow, 60, 190));
    ASSERT_TRUE(Click(AWindow, 60, 190, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), ARun).size() > 1; }, 10000));
    ASSERT_TRUE(Keys(QStringList(11, QStringLiteral("Down")) << QStringLiteral("Right") << QStringLiteral("Down")
                                                           << QStringLiteral("Right") << QStringLiteral("Down")
                                                           << QStringLiteral("Return")));
    ASSERT_TRUE(PageShown(ARun, QStringLiteral("mptAlbum"), 1)) << ARun.JournalText().right(3000).toStdString();
  }
  bool PageShown(TProgramRun &ARun, const QString &AKind, int ATimes)
  {
    const QString line = QStringLiteral("TMIBBrowserFileList.RenderDone: ") + AKind;
    return QTest::qWaitFor([&] { return int(ARun.JournalText().count(line)) >= ATimes; }, 30000);
  }
};

TEST_F(MusicInfoOnDisplayTest, AlbumPageArtistLinkAndBack)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg or import";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(music.path(), files));
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  QString window;
  StartWithLibrary(*run, window, music.path());
  if (HasFatalFailure())
    return;
  ASSERT_NO_FATAL_FAILURE(OpenTheFirstAlbumPage(*run, window, [&] {
    EXPECT_EQ(Sql(run->Home(), QStringLiteral("UPDATE tblArtists SET HasBiography = 1, Biography = '<p>A band of "
                                              "tones, formed beside <a href=\"JavaScript: window.external.ShowArtist("
                                              "''Generator'');\">Generator</a>.</p>' WHERE ArtistName = 'Generator'"))
                  .toStdString(),
              "");
  }));
  const QColor red(220, 40, 30);
  // The page shows the album's cover (160 pixels square, some 25,000 pixels of its red).
  QImage screen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        return !screen.isNull() && PixelsNear(screen, red) > 20000;
      },
      30000))
      << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("mib-album-page.png"));

  // The artist's name on the page links to the artist page: the biography with its link, and the discography
  // with both covers.
  ASSERT_TRUE(Click(window, 567, 197));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptArtist"), 1))
      << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        return !screen.isNull() && PixelsNear(screen, QColor(30, 60, 210)) > 5000;
      },
      30000));
  Picture(window, QStringLiteral("mib-artist-page.png"));

  // Alt+Left in the page, Left let go before Alt as a hand does: back to the album page, cover and all.
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("keydown"), QStringLiteral("Left"),
                   QStringLiteral("keyup"), QStringLiteral("Left"), QStringLiteral("keyup"), QStringLiteral("alt")})
                  .has_value());
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptAlbum"), 2)) << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        return !screen.isNull() && PixelsNear(screen, red) > 20000;
      },
      30000));

  // The page's Play button (the skin's amber buttons, Play the first): the album goes into the play queue.
  std::optional<QPoint> play;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        play = screen.isNull() ? std::nullopt : InsideFirst(screen, QColor(246, 200, 80));
        return play.has_value();
      },
      10000));
  ASSERT_TRUE(Click(window, play->x(), play->y()));
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("Remote control: 1 tracks of album")))
      << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("mib-album-queued.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  // The queue the program keeps holds the album's track.
  QFile queue(run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml"));
  ASSERT_TRUE(queue.open(QIODevice::ReadOnly));
  const QByteArray kept = queue.readAll();
  EXPECT_TRUE(kept.contains(QFileInfo(files.first()).fileName().toUtf8()) && kept.contains("Amber Fields"))
      << kept.constData();
  EXPECT_FALSE(kept.contains("Blue Hour")) << kept.constData();
}

// The pixels of the pages' link colour in a band of rows: how many, and their middle.
std::pair<int, QPoint> LinkPixels(const QImage &AImage, int ATop, int ABottom)
{
  const QColor link(42, 90, 138);
  int count = 0;
  qint64 sx = 0, sy = 0;
  for (int y = std::max(0, ATop); y < std::min(AImage.height(), ABottom); ++y)
    for (int x = 0; x < AImage.width(); ++x) {
      const QColor c = AImage.pixelColor(x, y);
      if (std::abs(c.red() - link.red()) < 20 && std::abs(c.green() - link.green()) < 20 &&
          std::abs(c.blue() - link.blue()) < 20) {
        ++count;
        sx += x;
        sy += y;
      }
    }
  return {count, count ? QPoint(int(sx / count), int(sy / count)) : QPoint()};
}

// The first row below AFrom holding the pages' heading rule (200 pixels of its grey in a row); -1 when none does.
int RuleBelow(const QImage &AImage, int AFrom)
{
  for (int y = std::max(0, AFrom); y < AImage.height(); ++y)
    for (int x = 0, run = 0; x < AImage.width(); ++x) {
      run = AImage.pixelColor(x, y) == QColor(221, 227, 234) ? run + 1 : 0;
      if (run == 200)
        return y;
    }
  return -1;
}

// As a user: on the album page, the page's context menu, Edit, "Edit Album Review...": a text with a bold word
// and a link to the album's artist made in the editor, OK. The page is shown again with the review below its
// buttons, and the link in it opens the artist's page.
TEST_F(MusicInfoOnDisplayTest, AReviewWrittenFromTheAlbumPageShowsThereWithAWorkingLink)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg or import";
  QTemporaryDir music;
  QStringList files;
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithTwoAlbums(music, files, run, window);
  if (HasFatalFailure())
    return;
  const auto dump = [&] { return run->JournalText().right(3000).toStdString(); };
  ASSERT_NO_FATAL_FAILURE(OpenTheFirstAlbumPage(*run, window));
  ASSERT_TRUE(Settled(window, music.path()));
  QImage screen = Shot(window, music.path());
  std::optional<QPoint> buttons = InsideFirst(screen, QColor(246, 200, 80));
  ASSERT_TRUE(buttons.has_value());
  // Between the page's amber buttons and the tracks' heading (the page scrolled down to show both), where the
  // review goes: nothing has the link colour yet.
  const auto reviewBand = [&](std::pair<int, QPoint> &ALink) {
    if (!Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(buttons->x() + 200),
              QString::number(buttons->y() - 80), QStringLiteral("click"), QStringLiteral("--repeat"),
              QStringLiteral("5"), QStringLiteral("5")}) ||
        !Settled(window, music.path()))
      return false;
    screen = Shot(window, music.path());
    const std::optional<QPoint> at = InsideFirst(screen, QColor(246, 200, 80));
    const int rule = at ? RuleBelow(screen, at->y() + 10) : -1;
    if (rule < 0)
      return false;
    ALink = LinkPixels(screen, at->y() + 10, rule);
    return true;
  };
  std::pair<int, QPoint> link;
  ASSERT_TRUE(reviewBand(link));
  EXPECT_LT(link.first, 5);

  // The page's menu: past the three downloads to "Edit", its first enabled item.
  ASSERT_TRUE(Click(window, buttons->x() + 400, buttons->y() - 80, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > 1; }, 10000));
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Right"), QStringLiteral("Return")}));
  const QString editor = FocusedWindow(*run, QStringLiteral("^Edit Album Review$"));
  ASSERT_FALSE(editor.isEmpty()) << WindowNames(*run).toStdString();
  const QRect place = WindowGeometry(Display(), editor);
  const int cx = place.width() / 2, cy = place.height() / 2;
  ASSERT_TRUE(Click(editor, cx, cy));
  ASSERT_TRUE(Type(QStringLiteral("A ")));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+b")}));
  ASSERT_TRUE(Type(QStringLiteral("great")));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+b")}));
  ASSERT_TRUE(Type(QStringLiteral(" album by Generator")));
  // The name selected; Links > Create Artist link... from the editor's own menu; the picker opens on it.
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+shift+Left")}));
  ASSERT_TRUE(Click(editor, cx, cy + 40, 3));
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Right"), QStringLiteral("Return")}));
  const QString picker = FocusedWindow(*run, QStringLiteral("^Select Link$"));
  ASSERT_FALSE(picker.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, picker));
  Picture(editor, QStringLiteral("mib-review-editor.png"));
  // OK, at the right of the window's foot.
  ASSERT_TRUE(Click(editor, place.width() - 138, place.height() - 21));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, editor)) << WindowNames(*run).toStdString();
  QByteArray stored;
  EXPECT_EQ(Sql(run->Home(), QStringLiteral("SELECT AlbumReview FROM tblAlbumReview"), &stored).toStdString(), "");
  EXPECT_EQ(stored.trimmed().toStdString(),
            "A <b>great</b> album by <a href=\"JavaScript: window.external.ShowArtist('Generator');\">Generator</a>");

  // The page again, the review on it: the link's colour below the buttons.
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptAlbum"), 2)) << dump();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reviewBand(link) && link.first >= 15; }, 30000))
      << "link-coloured pixels below the buttons: " << link.first;
  Picture(window, QStringLiteral("mib-album-review.png"));
  ASSERT_TRUE(Click(window, link.second.x(), link.second.y()));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptArtist"), 1)) << dump();
  EXPECT_TRUE(run->JournalText().contains(QLatin1String("RenderDone: mptArtist (Generator)"))) << dump();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// As a new user: the music browser's panel (F11), a name typed into its search box and Enter with "All" chosen,
// the result page; an album opened from it, its genre from the album page; then the genre overview from the
// panel.
TEST_F(MusicInfoOnDisplayTest, SearchFromThePanel)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg or import";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(music.path(), files));
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music.path(), QStringLiteral("F11"), QStringLiteral("MIB"));
  if (HasFatalFailure())
    return;
  // The tracks are of a genre in a style of a category, which the album page and the genre overview show.
  for (const char *statement :
       {"INSERT INTO tblGenreStyles (genre_style_id, genre_style_name) VALUES (1, 'Electronic')",
        "INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (2, 'Drone', 1)",
        "INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Ambient', 2)",
        "UPDATE tblDetail SET genre = 'Ambient'"})
    EXPECT_EQ(Sql(run->Home(), QLatin1String(statement)).toStdString(), "");
  const auto dump = [&] { return run->JournalText().right(3000).toStdString(); };
  const auto settled = [&] { return Settled(window, music.path()); };
  // The search box, "All", Enter in the box: the result page (the artist and both tracks).
  // The panel on screen: its light grey beside "Search for:".
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage screen = Shot(window, music.path());
        return !screen.isNull() && screen.pixelColor(200, 150) == QColor(236, 236, 236);
      },
      20000));
  std::optional<QPoint> box = SearchBox(window, music.path());
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(Click(window, box->x(), box->y()));
  ASSERT_TRUE(Type(QStringLiteral("Generator")));
  // The kinds by keyboard: Tab to the chosen one, Down to "All", back to the box, Enter.
  ASSERT_TRUE(Keys(QStringList{QStringLiteral("Tab")} + QStringList(7, QStringLiteral("Down")) +
                   QStringList{QStringLiteral("shift+Tab"), QStringLiteral("Return")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptSearch"), 1)) << dump();
  ASSERT_TRUE(settled());
  Picture(window, QStringLiteral("mib-search.png"));
  // Into the page, then its links by Tab: the artist, the first track, its artist, its album.
  ASSERT_TRUE(Click(window, 700, 160));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                    QStringLiteral("Return")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptAlbum"), 1)) << dump();
  ASSERT_TRUE(settled());
  // The album page's links: the artist, then the genre.
  ASSERT_TRUE(Click(window, 700, 160));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptGenre"), 1)) << dump();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(run->JournalText().contains(QLatin1String("RenderDone: mptGenre (Ambient)"))) << dump();
  // The panel's "Genres Overview": from the search box, past the kind, the tick, Search and View Statistics.
  box = SearchBox(window, music.path());
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(Click(window, box->x(), box->y()));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                    QStringLiteral("Tab"), QStringLiteral("space")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptGenreOverview"), 1)) << dump();
  Picture(window, QStringLiteral("mib-genre-overview.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

// A new user's library with a week of plays: F11 opens the music information on its start page (the latest
// plays, this week's artists, the albums added last with their covers); the page's "Top Artists This Week" button
// opens this week's artist chart, which "Add to Favourites" keeps; back on the start page, its "Statistics" button
// opens the statistics page, and the Favourites menu the chart again. With sixty more tracks played, the
// statistics page's "Most Played Tracks" opens their list, and its paging link the second page of it. Last, the
// panel's chart chooser opens the artist chart of the week before.
TEST_F(MusicInfoOnDisplayTest, StartPageAndWeekChart)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")) ||
      !HaveProgram(QStringLiteral("xclip")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg, import or xclip";
  QTemporaryDir music;
  QStringList files;
  std::unique_ptr<TProgramRun> run;
  QString window;
  OpenTheStartPage(music, files, run, window);
  if (HasFatalFailure())
    return;
  // The albums added last show their covers, the last added first.
  QImage screen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        return !screen.isNull() && PixelsNear(screen, QColor(30, 60, 210)) > 5000;
      },
      30000))
      << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("mib-start-page.png"));

  // The first of the page's buttons: this week's artists.
  std::optional<QPoint> button;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        button = screen.isNull() ? std::nullopt : InsideFirst(screen, QColor(246, 200, 80));
        return button.has_value();
      },
      10000));
  ASSERT_TRUE(Click(window, button->x(), button->y()));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptTopArtistsThisWeek"), 1))
      << run->JournalText().right(3000).toStdString();

  // The Favourites menu's first entry, "Add to Favourites": the chart kept with its arguments.
  ASSERT_TRUE(Settled(window, music.path()));
  ASSERT_TRUE(InTheFavouritesMenu(*run, window, {QStringLiteral("Down"), QStringLiteral("Return")}));
  QByteArray kept;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Sql(run->Home(), QStringLiteral("SELECT FavType, Argument1, Argument2 FROM tblFavourites"), &kept)
                   .isEmpty() &&
               kept.count('\n') == 1;
      },
      10000))
      << kept.constData();

  // Alt+Left back to the start page; its third button opens the statistics page.
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("keydown"), QStringLiteral("Left"),
                   QStringLiteral("keyup"), QStringLiteral("Left"), QStringLiteral("keyup"), QStringLiteral("alt")})
                  .has_value());
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptStart"), 2)) << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        button = screen.isNull() ? std::nullopt : InsideFirst(screen, QColor(246, 200, 80), 2);
        return button.has_value();
      },
      30000));
  ASSERT_TRUE(Click(window, button->x(), button->y()));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptStatistics"), 1)) << run->JournalText().right(3000).toStdString();
  // The page in place of the start page: its title bar, and none of the start page's buttons.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Shot(window, music.path());
        return !screen.isNull() && PixelsNear(screen, QColor(74, 111, 150)) > 5000 &&
               !InsideFirst(screen, QColor(246, 200, 80));
      },
      30000))
      << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("mib-statistics.png"));

  // The Favourites menu again, its last entry the chart kept: the chart comes back, as it was added.
  ASSERT_TRUE(InTheFavouritesMenu(*run, window, {QStringLiteral("Up"), QStringLiteral("Return")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptTopArtistsThisWeek"), 2))
      << run->JournalText().right(3000).toStdString();
  const QStringList chart =
      run->JournalText().split(QLatin1Char('\n')).filter(QStringLiteral("RenderDone: mptTopArtistsThisWeek"));
  ASSERT_EQ(chart.size(), 2);
  EXPECT_EQ(chart[0].mid(chart[0].indexOf(QLatin1String("RenderDone"))),
            chart[1].mid(chart[1].indexOf(QLatin1String("RenderDone"))));

  // Sixty tracks more, played more often than the albums' ("Chart 01" the most): back on the statistics page,
  // its "Most Played Tracks" heading opens the list of the 50 most played; its link to page 2 puts the tracks from
  // the 51st on in their place.
  EXPECT_EQ(
      Sql(run->Home(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                                      "INSERT INTO tblDetail (title, artist, PlayCounter, path, filename) "
                                      "SELECT printf('Chart %02d', i), 'Generator', 200 - i, '/nowhere', "
                                      "'chart.mp3' FROM n"))
          .toStdString(),
      "");
  EXPECT_EQ(
      Sql(run->Home(), QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                      "SELECT a.Artist_ID, d.Detail_ID, a.artist, a.OrderNumber FROM tblDetail d, "
                                      "(SELECT * FROM tblArtist_x_Detail LIMIT 1) a WHERE d.title LIKE 'Chart %'"))
          .toStdString(),
      "");
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("keydown"), QStringLiteral("Left"),
                   QStringLiteral("keyup"), QStringLiteral("Left"), QStringLiteral("keyup"), QStringLiteral("alt")})
                  .has_value());
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptStatistics"), 2)) << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(Settled(window, music.path()));
  ASSERT_TRUE(Click(window, 337, 197));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptMostPlayedTracks"), 1))
      << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(Settled(window, music.path()));
  // The list as copied from the page, once it holds the one track and not the other.
  QString text;
  const auto listShows = [&](const char *AShown, const char *AGone) {
    return QTest::qWaitFor(
        [&] {
          text = PageText(window);
          return text.contains(QLatin1String(AShown)) && !text.contains(QLatin1String(AGone));
        },
        20000);
  };
  EXPECT_TRUE(listShows("Chart 01", "Chart 51")) << text.toStdString();
  // Into the page, its first link the next page's.
  ASSERT_TRUE(Click(window, 700, 160));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
  EXPECT_TRUE(listShows("Chart 51", "Chart 01")) << text.toStdString();
  Picture(window, QStringLiteral("mib-most-played-page-2.png"));

  // The panel's chart chooser: "Weekly charts", a week back in its calendar, of artists, Show: the artist chart of
  // last week. From the search box, past the kind, the tick, Search and the four overviews to the chart's kind;
  // then into the date, whose calendar opens by its arrow (the panel scrolled to show the date).
  std::optional<QPoint> box = SearchBox(window, music.path());
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(Click(window, box->x(), box->y()));
  ASSERT_TRUE(Keys(QStringList(8, QStringLiteral("Tab")) + QStringList(5, QStringLiteral("Down")) +
                   QStringList{QStringLiteral("Tab")}));
  ASSERT_TRUE(Settled(window, music.path()));
  ASSERT_TRUE(Click(window, 232, 369));
  QTest::qWait(500);
  // A week up in the calendar; then on from the date's day past its month and year and the list's kind to Show.
  ASSERT_TRUE(Keys({QStringLiteral("Up"), QStringLiteral("Return")}));
  QTest::qWait(500);
  ASSERT_TRUE(Keys(QStringList(4, QStringLiteral("Tab")) + QStringList{QStringLiteral("space")}));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptWeekChartByArtist"), 1)) << run->JournalText().right(3000).toStdString();
  // Its day: a week before today, as days since 30 December 1899.
  const QString journal = run->JournalText();
  const QString tag = QStringLiteral("RenderDone: mptWeekChartByArtist () #");
  const QString day = journal.mid(journal.indexOf(tag) + tag.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
  EXPECT_EQ(day, QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-7)))) << day.toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
