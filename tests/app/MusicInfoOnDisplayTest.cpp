// The music-information browser in the program on a virtual X display, as a user meets it: two albums with
// covers added to the library, the artist's biography holding a link to an artist; from the album browser's
// context menu the album page opens and shows its cover, the artist link on it opens the artist page with the
// biography, Alt+Left goes back to the album page, and the page's Play button puts the album into the play queue.
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class MusicInfoOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // Runs the statement on the program's library (Python's sqlite3, with a stand-in for the program's collation);
  // its error output, empty when it ran.
  static QString Sql(const QString &AHome, const QString &AStatement)
  {
    QByteArray err;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect(sys.argv[1], timeout=20)\n"
                               "c.create_collation('UNICODE_NOCASE', lambda a, b: (a.lower() > b.lower()) - "
                               "(a.lower() < b.lower()))\n"
                               "c.execute(sys.argv[2])\n"
                               "c.commit()\n"),
                AHome + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db"), AStatement},
               nullptr, &err);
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
  // A point inside the first stretch of the colour (at least ten pixels wide), the rows scanned from the top.
  static std::optional<QPoint> InsideFirst(const QImage &AImage, QColor AColour)
  {
    const auto near = [&](int AX, int AY) {
      const QColor c = AImage.pixelColor(AX, AY);
      return std::abs(c.red() - AColour.red()) < 20 && std::abs(c.green() - AColour.green()) < 20 &&
             std::abs(c.blue() - AColour.blue()) < 20;
    };
    for (int y = 0; y < AImage.height(); ++y)
      for (int x = 0, run = 0; x < AImage.width(); ++x) {
        run = near(x, y) ? run + 1 : 0;
        if (run == 10)
          return QPoint(x - 4, y + 6);
      }
    return std::nullopt;
  }
  // Waits for the journal to say a page of the kind was shown for the n-th time.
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
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("F10")})
                  .has_value());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged AlbumBrowser")))
      << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 2 albums")))
      << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(Sql(run->Home(), QStringLiteral("UPDATE tblArtists SET HasBiography = 1, Biography = '<p>A band of "
                                            "tones, formed beside <a href=\"JavaScript: window.external.ShowArtist("
                                            "''Generator'');\">Generator</a>.</p>' WHERE ArtistName = 'Generator'"))
                .toStdString(),
            "");

  // The first album's context menu: Browse, the album in the music browser.
  const QColor red(220, 40, 30);
  ASSERT_TRUE(Click(window, 60, 190));
  ASSERT_TRUE(Click(window, 60, 190, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > 1; }, 10000));
  ASSERT_TRUE(Keys(QStringList(11, QStringLiteral("Down")) << QStringLiteral("Right") << QStringLiteral("Down")
                                                         << QStringLiteral("Right") << QStringLiteral("Down")
                                                         << QStringLiteral("Return")));
  ASSERT_TRUE(PageShown(*run, QStringLiteral("mptAlbum"), 1)) << run->JournalText().right(3000).toStdString();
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

} // namespace
} // namespace tavrin::test
