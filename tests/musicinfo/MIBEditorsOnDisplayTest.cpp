// The music information's editors on a virtual X display of 1024x768, driven by xdotool as a user would, each
// opened as the tool window the commands open: a review typed with a bold word (Ctrl+B) and an artist link made
// from the editor's own context menu and the link picker, stored on OK; in Manage Genres two genres dragged onto
// a style; in "Edit Publisher" a picture put on the clipboard by xclip enables "Paste"; an album typed into
// Abba's discography; an artist renamed in "Manage Artists"; a video added on the artist editor's "Videos" page;
// Abba's information downloaded through two fake plug-ins, one result chosen and stored; Abba's picture from a
// picture plug-in; three albums' pictures downloaded in the album picture manager, one stepped to its second
// candidate, one back to none and locked, and saved; two artists' pictures downloaded in the artist picture manager
// and saved. Pictures are taken with ImageMagick's import; set TAVRIN_MIB_SCREENSHOTS to a folder to keep them
// (docs/screenshots/).
#include "../ui/ProgramOnDisplay.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTest>

using namespace tavrin::test;

namespace {

// A colour reported by name within a JPEG's error of AExpected.
bool Near(const QString &AName, QColor AExpected)
{
  const QColor c(AName);
  return c.isValid() && std::abs(c.red() - AExpected.red()) < 12 && std::abs(c.green() - AExpected.green()) < 12 &&
         std::abs(c.blue() - AExpected.blue()) < 12;
}

class MIBEditorsOnDisplay : public TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("mibeditors")); }
  void Start(const QString &AWhich)
  {
    StartProgram(BuildPath(TAVRIN_MIB_EDITORS_EXE), {AWhich, QStringLiteral("--report"), FReport});
  }
  // The last place reported for AName (waiting for it).
  QRect Place(const QString &AName) const
  {
    QRect place;
    (void)WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("place\t") + AName + QLatin1Char('\t')); },
                      0, 20000);
    for (const QString &l : Lines()) {
      const QStringList f = l.split(QLatin1Char('\t'));
      if (f.size() == 6 && f[0] == QLatin1String("place") && f[1] == AName)
        place = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    }
    return place;
  }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
  bool Type(const QString &AText) const
  {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), AText});
  }
  // The window's picture (of the window reported as APlace), kept as AName in the folder TAVRIN_MIB_SCREENSHOTS
  // names.
  void Shoot(const QString &AName, const QString &APlace = QStringLiteral("window"))
  {
    const QRect window = Place(APlace);
    const QString shot = FFolder + QLatin1Char('/') + AName;
    ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+%3+%4")
                                 .arg(window.width())
                                 .arg(window.height())
                                 .arg(window.x())
                                 .arg(window.y()),
                             QStringLiteral("+repage"), shot})
                    .has_value());
    EXPECT_EQ(QImage(shot).size(), window.size());
    if (const QString keep = qEnvironmentVariable("TAVRIN_MIB_SCREENSHOTS"); !keep.isEmpty()) {
      QFile::remove(QDir(keep).filePath(AName));
      EXPECT_TRUE(QFile::copy(shot, QDir(keep).filePath(AName)));
    }
  }
  QString Reported(const QString &APrefix) const
  {
    QString found;
    (void)WaitForLine([&](const QString &l) { return l.startsWith(APrefix); }, 0, 20000, &found);
    return found;
  }
};

TEST_F(MIBEditorsOnDisplay, AReviewWithABoldWordAndAnArtistLink)
{
  Start(QStringLiteral("review"));
  const QRect editor = Place(QStringLiteral("editor"));
  ASSERT_TRUE(editor.isValid());
  EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(Place(QStringLiteral("window"))));
  ASSERT_TRUE(ClickAt(editor.center()));
  ASSERT_TRUE(Type(QStringLiteral("A ")));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+b")}));
  ASSERT_TRUE(Type(QStringLiteral("great")));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+b")}));
  ASSERT_TRUE(Type(QStringLiteral(" album by Abba")));
  // The artist's name selected, then Links > Create Artist link... from the editor's own menu; the picker opens
  // on the selected name and Return takes it.
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+shift+Left")}));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(editor.center().x()),
                   QString::number(editor.center().y() + 40), QStringLiteral("click"), QStringLiteral("3")}));
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Right"), QStringLiteral("Return")}));
  ASSERT_FALSE(FindWindow(QStringLiteral("Select Link")).isEmpty());
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QTest::qWait(500);
  ASSERT_TRUE(ClickAt(editor.center() + QPoint(0, 60)));  // the caret away from the selection, for the picture
  QTest::qWait(300);
  Shoot(QStringLiteral("edit-album-review.png"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  const QString review = Reported(QStringLiteral("review\t"));
  EXPECT_EQ(review, QStringLiteral("review\tA <b>great</b> album by <a href=\"JavaScript: "
                                   "window.external.ShowArtist('Abba');\">Abba</a>"));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
}

TEST_F(MIBEditorsOnDisplay, TwoGenresDraggedOntoAStyle)
{
  Start(QStringLiteral("genres"));
  const QRect glam = Place(QStringLiteral("genre:Glam Rock"));
  const QRect kraut = Place(QStringLiteral("genre:Krautrock"));
  const QRect hard = Place(QStringLiteral("node:Hard Rock"));
  ASSERT_TRUE(glam.isValid() && kraut.isValid() && hard.isValid());
  ASSERT_TRUE(ClickAt(glam.center()));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(kraut.center().x()),
                   QString::number(kraut.center().y()), QStringLiteral("keydown"), QStringLiteral("ctrl"),
                   QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  QTest::qWait(300);
  Shoot(QStringLiteral("manage-genres.png"));
  // Pressed on a selected genre, moved in steps onto the style, let go.
  QStringList drag{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(kraut.center().x()),
                   QString::number(kraut.center().y()), QStringLiteral("mousedown"), QStringLiteral("1")};
  for (int step = 1; step <= 12; ++step) {
    const QPoint at = kraut.center() + (hard.center() - kraut.center()) * step / 12;
    drag << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove") << QString::number(at.x())
         << QString::number(at.y());
  }
  drag << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
  ASSERT_TRUE(Xdo(drag));
  QTest::qWait(500);
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  ASSERT_FALSE(Reported(QStringLiteral("closed\t")).isEmpty());
  const QStringList lines = Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("genre\tGlam Rock\tHard Rock"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("genre\tKrautrock\tHard Rock"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(lines.contains(QStringLiteral("genre\tPunk\tHard Rock")));
}

TEST_F(MIBEditorsOnDisplay, APictureOnTheClipboardEnablesPaste)
{
  if (!HaveProgram(QStringLiteral("xclip")))
    GTEST_SKIP() << "xclip is missing";
  Start(QStringLiteral("publisher"));
  ASSERT_TRUE(Place(QStringLiteral("window")).isValid());
  ASSERT_EQ(Reported(QStringLiteral("paste\t")), QStringLiteral("paste\t0"));
  const QString picture = FFolder + QStringLiteral("/logo.png");
  QImage logo(200, 100, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 200));
  ASSERT_TRUE(logo.save(picture));
  // xclip keeps serving the selection in the background until another program takes it.
  ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("xclip"),
                          {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                           QStringLiteral("image/png"), QStringLiteral("-i"), picture})
                  .has_value());
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("paste\t1"); }, 0, 10000))
      << Lines().join(QLatin1Char('\n')).toStdString();
  Shoot(QStringLiteral("edit-publisher.png"));
}

TEST_F(MIBEditorsOnDisplay, AnAlbumTypedIntoTheDiscography)
{
  Start(QStringLiteral("discography"));
  ASSERT_TRUE(Place(QStringLiteral("album:Arrival")).isValid());
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("AddButton")).center()));
  QTest::qWait(500);
  // Album, publisher and year, each field reached with Tab; Return is OK.
  ASSERT_TRUE(Type(QStringLiteral("Super Trouper")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("Polar")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("1980")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QTest::qWait(500);
  Shoot(QStringLiteral("discography.png"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  const QStringList lines = Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("album\tSuper Trouper\t1980\tPolar")))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("album\tArrival\t1976\tPolar")));
}

TEST_F(MIBEditorsOnDisplay, AnArtistRenamedInManageArtists)
{
  Start(QStringLiteral("artists"));
  const QRect bjorn = Place(QString::fromUtf8("entry:Bj\u00f6rn Ulvaeus"));
  ASSERT_TRUE(bjorn.isValid());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(bjorn.center().x()),
                   QString::number(bjorn.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                   QStringLiteral("2"), QStringLiteral("1")}));
  QTest::qWait(500);
  ASSERT_TRUE(Type(QStringLiteral("Bjorn Ulvaeus")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QTest::qWait(500);
  Shoot(QStringLiteral("manage-artists.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_FALSE(Reported(QStringLiteral("closed\t")).isEmpty());
  const QStringList lines = Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("artist\tBjorn Ulvaeus"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(lines.contains(QString::fromUtf8("artist\tBj\u00f6rn Ulvaeus")));
}

TEST_F(MIBEditorsOnDisplay, AVideoAddedOnTheArtistsVideosPage)
{
  Start(QStringLiteral("videos"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("AddVideo")).center()));
  QTest::qWait(500);
  ASSERT_TRUE(Type(QStringLiteral("Waterloo (Eurovision 1974)")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("http://www.youtube.com/watch?v=Sj_9CiNkkn4")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QTest::qWait(500);
  Shoot(QStringLiteral("edit-artist-videos.png"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  EXPECT_TRUE(Lines().contains(
      QStringLiteral("video\tWaterloo (Eurovision 1974)\thttp://www.youtube.com/watch?v=Sj_9CiNkkn4")))
      << Lines().join(QLatin1Char('\n')).toStdString();
}

// As a new user with two artist-information plug-ins in the plug-in folder: "Artist/Group Information" opens the
// download window on Abba, both plug-ins' results are listed, the user looks at the archive's result, comes back
// to the first and takes it with OK; the editor's OK stores what came: the country, the years, the group members
// and the alias of the answer, and its red picture.
TEST_F(MIBEditorsOnDisplay, AbbasInformationDownloadedFromAPlugin)
{
  Start(QStringLiteral("download"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("download")).center()));
  const QRect first = Place(QStringLiteral("result:Abba"));
  const QRect archive = Place(QStringLiteral("result:Abba (archive)"));
  ASSERT_TRUE(first.isValid() && archive.isValid()) << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Place(QStringLiteral("result:Abba Tribute")).isValid());
  ASSERT_TRUE(ClickAt(archive.center()));
  QTest::qWait(800);
  ASSERT_TRUE(ClickAt(first.center()));
  QTest::qWait(800);
  Shoot(QStringLiteral("download-artist-info.png"), QStringLiteral("dlwindow"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("dlOK")).center()));
  QTest::qWait(800);
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  const QStringList lines = Lines();
  const auto has = [&](const QString &ALine) { return lines.contains(ALine); };
  EXPECT_TRUE(has(QStringLiteral("info\tSweden\t1972\t1982\t0"))) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(has(QString::fromUtf8("related\t6\tAgnetha F\u00e4ltskog")));
  EXPECT_TRUE(has(QStringLiteral("related\t6\tBenny Andersson")));
  EXPECT_FALSE(has(QString::fromUtf8("related\t6\tBj\u00f6rn Ulvaeus"))) << "the downloaded members replace the shown ones";
  EXPECT_TRUE(has(QString::fromUtf8("related\t99\tBj\u00f6rn & Benny")));
  EXPECT_TRUE(has(QStringLiteral("picture\t#c02020")));
}

// As a new user with two picture plug-ins: "Artist/Group Picture" opens the picture search on Abba, the three
// thumbnails arrive, the user picks the green one and takes it with OK; the editor's OK stores it.
TEST_F(MIBEditorsOnDisplay, AbbasPictureFromAPicturePlugin)
{
  Start(QStringLiteral("picture"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("pictures")).center()));
  const QRect green = Place(QStringLiteral("candidate:Cover Finder:#20a040"));
  ASSERT_TRUE(green.isValid()) << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Place(QStringLiteral("candidate:Cover Finder:#c02020")).isValid());
  EXPECT_TRUE(Place(QStringLiteral("candidate:Cover Archive:#2040c0")).isValid());
  ASSERT_TRUE(ClickAt(green.center()));
  QTest::qWait(500);
  Shoot(QStringLiteral("picture-search.png"), QStringLiteral("picwindow"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("picOK")).center()));
  QTest::qWait(1500);
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("OK")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  EXPECT_TRUE(Lines().contains(QStringLiteral("picture\t#20a040"))) << Lines().join(QLatin1Char('\n')).toStdString();
}

// As a new user with a picture plug-in: the album picture manager opened on three albums downloads at once; every
// album shows its first picture (red); the user steps "Parallel Lines" to its second (green) with the arrow beside
// the picture, steps "Ring Ring" back to no picture and locks it, and saves: the stored pictures have those colours.
TEST_F(MIBEditorsOnDisplay, ThreeAlbumsPicturesDownloadedSteppedAndSaved)
{
  Start(QStringLiteral("manager"));
  const QRect lines = Place(QStringLiteral("cell:Parallel Lines"));
  const QRect ring = Place(QStringLiteral("cell:Ring Ring"));
  ASSERT_TRUE(lines.isValid() && ring.isValid()) << Lines().join(QLatin1Char('\n')).toStdString();
  // The arrows stand beside the picture, the lock at the cell's corner.
  const auto next = [](const QRect &ACell) { return QPoint(ACell.x() + (ACell.width() - 128) / 2 + 140, ACell.y() + 60); };
  const auto prev = [](const QRect &ACell) { return QPoint(ACell.x() + (ACell.width() - 128) / 2 - 12, ACell.y() + 60); };
  ASSERT_TRUE(ClickAt(next(lines)));
  QTest::qWait(300);
  ASSERT_TRUE(ClickAt(prev(ring)));
  QTest::qWait(300);
  ASSERT_TRUE(ClickAt(ring.topLeft() + QPoint(8, 8)));
  QTest::qWait(500);
  Shoot(QStringLiteral("album-picture-manager.png"), QStringLiteral("cmwindow"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("save")).center()));
  QTest::qWait(2500);
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("close")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  const QStringList lines2 = Lines();
  const auto colour = [&](int AID) {
    for (const QString &l : lines2)
      if (l.startsWith(QStringLiteral("album\t%1\t").arg(AID)))
        return l.section(QLatin1Char('\t'), 2);
    return QString();
  };
  EXPECT_TRUE(Near(colour(1), QColor(0xc0, 0x20, 0x20))) << colour(1).toStdString();
  EXPECT_TRUE(Near(colour(2), QColor(0x20, 0xa0, 0x40))) << colour(2).toStdString();
  EXPECT_EQ(colour(3), QStringLiteral("none"));
}

// As a new user with a picture plug-in: the artist picture manager opened on Abba and Blondie downloads at once;
// each artist's cell (its name only, so shorter than an album's) shows its first picture (red); the user steps
// Blondie to its second (green) and saves: both are placed with those colours.
TEST_F(MIBEditorsOnDisplay, TwoArtistsPicturesDownloadedAndSaved)
{
  Start(QStringLiteral("artistpictures"));
  const QRect abba = Place(QStringLiteral("cell:Abba"));
  const QRect blondie = Place(QStringLiteral("cell:Blondie"));
  ASSERT_TRUE(abba.isValid() && blondie.isValid()) << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(abba.size(), QSize(224, 188));
  EXPECT_FALSE(FindWindow(QStringLiteral("Artist Picture Manager")).isEmpty());
  ASSERT_TRUE(ClickAt(QPoint(blondie.x() + (blondie.width() - 128) / 2 + 140, blondie.y() + 60)));
  QTest::qWait(500);
  Shoot(QStringLiteral("album-picture-manager-artists.png"), QStringLiteral("cmwindow"));
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("save")).center()));
  QTest::qWait(2500);
  ASSERT_TRUE(ClickAt(Place(QStringLiteral("close")).center()));
  EXPECT_EQ(Reported(QStringLiteral("closed\t")), QStringLiteral("closed\t1"));
  QStringList placed;
  for (const QString &l : Lines())
    if (l.startsWith(QStringLiteral("picture\t")))
      placed << l.section(QLatin1Char('\t'), 1);
  ASSERT_EQ(placed.size(), 2) << Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Near(placed[0], QColor(0xc0, 0x20, 0x20))) << placed[0].toStdString();
  EXPECT_TRUE(Near(placed[1], QColor(0x20, 0xa0, 0x40))) << placed[1].toStdString();
}

} // namespace
