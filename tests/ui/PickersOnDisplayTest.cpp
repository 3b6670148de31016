// The album chooser, the album contents and the folder chooser on a virtual X display of 1024x768, driven by
// xdotool as a user would: each window fits the screen, the albums arrive, an album's first letters typed in the
// list choose it, Alt+D opens the album contents with the cover and the tracks, Escape closes it, a filter typed
// and Enter narrows the list, Enter answers with the album chosen; a click on a place and Enter answer a folder.
// Pictures are taken with ImageMagick's import; set TAVRIN_PICKER_SCREENSHOTS to a folder to keep them
// (docs/screenshots/).
#include "ProgramOnDisplay.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTest>

using namespace tavrin::test;

namespace {

class PickersOnDisplay : public TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("pickers")); }
  void Start(const QString &AWindow)
  {
    StartProgram(tavrin::test::BuildPath(TAVRIN_PICKERS_EXE), {AWindow, QStringLiteral("--report"), FReport});
  }

  // The first line after line AFrom that starts with APrefix (waiting for it), or nothing.
  QString WaitForPrefix(const QString &APrefix, qsizetype AFrom) const
  {
    QString found;
    (void)WaitForLine([&](const QString &ALine) { return ALine.startsWith(APrefix); }, AFrom, 60000, &found);
    return found;
  }
  // The last line that starts with APrefix.
  QString LastLine(const QString &APrefix) const
  {
    const QStringList l = Lines();
    for (qsizetype i = l.size() - 1; i >= 0; --i)
      if (l.at(i).startsWith(APrefix))
        return l.at(i);
    return QString();
  }
  // The last place reported for AName.
  QRect Place(const QString &AName) const
  {
    QRect place;
    for (const QString &l : Lines()) {
      const QStringList f = l.split(QLatin1Char('\t'));
      if (f.size() == 6 && f[0] == QLatin1String("place") && f[1] == AName)
        place = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    }
    return place;
  }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), AKey}); }
  bool Type(const QString &AText) const { return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), AText}); }
  // The window's place fits the 1024x768 screen; its picture is taken and kept as AName when asked.
  void Shoot(const QString &AWindow, const QString &AName)
  {
    const QRect place = Place(AWindow);
    ASSERT_FALSE(place.isEmpty()) << AWindow.toStdString();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(place)) << AWindow.toStdString() << " does not fit 1024x768";
    const QString shot = FFolder + QLatin1Char('/') + AName;
    const QRect crop = place & QRect(0, 0, 1024, 768);
    ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+%3+%4").arg(crop.width()).arg(crop.height()).arg(crop.x()).arg(crop.y()),
                             QStringLiteral("+repage"), shot})
                    .has_value());
    EXPECT_EQ(QImage(shot).size(), crop.size());
    if (const QByteArray keep = qgetenv("TAVRIN_PICKER_SCREENSHOTS"); !keep.isEmpty()) {
      const QString kept = QString::fromLocal8Bit(keep) + QLatin1Char('/') + AName;
      QFile::remove(kept);
      EXPECT_TRUE(QFile::copy(shot, kept));
    }
  }
  void ExpectAnswer(const QString &AAnswer, qsizetype AFrom)
  {
    EXPECT_EQ(WaitForPrefix(QStringLiteral("answer\t"), AFrom), AAnswer);
    ASSERT_TRUE(FProgram.waitForFinished(30000));
    EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram.exitCode(), 0);
  }

};

TEST_F(PickersOnDisplay, AnAlbumIsChosenWithItsContentsLookedAt)
{
  Start(QStringLiteral("chooser"));
  // Seven of the eight albums have tracks; the two that hold the tracks being moved are tinted.
  ASSERT_EQ(WaitForPrefix(QStringLiteral("albums\t"), 0), QStringLiteral("albums\t7"));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Move Tracks to Album"))}));
  // A click into the list, then the album's first letters: the incremental search finds it.
  const QRect list = Place(QStringLiteral("list"));
  ASSERT_FALSE(list.isEmpty());
  ASSERT_TRUE(ClickAt(list.center()));
  ASSERT_TRUE(Type(QStringLiteral("kind")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastLine(QStringLiteral("selected\t")) == QLatin1String("selected\tKind of Blue"); }, 10000))
      << LastLine(QStringLiteral("selected\t")).toStdString();
  Shoot(QStringLiteral("chooser"), QStringLiteral("album-chooser.png"));

  // Alt+F reaches the filter box; a filter typed and Enter: the albums whose names hold an "o".
  ASSERT_TRUE(Keys(QStringLiteral("alt+f")));
  qsizetype before = Lines().size();
  ASSERT_TRUE(Type(QStringLiteral("o")));
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ASSERT_EQ(WaitForPrefix(QStringLiteral("albums\t"), before), QStringLiteral("albums\t4"));

  // Back in the list, the first letters of another album.
  ASSERT_TRUE(ClickAt(list.center()));
  ASSERT_TRUE(Type(QStringLiteral("mov")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastLine(QStringLiteral("selected\t")) == QLatin1String("selected\tMoving Pictures"); }, 10000))
      << LastLine(QStringLiteral("selected\t")).toStdString();

  // Alt+D ("&Details...") shows the chosen album's contents: its cover, decoded in the worker, and its tracks.
  before = Lines().size();
  ASSERT_TRUE(Keys(QStringLiteral("alt+d")));
  ASSERT_EQ(WaitForPrefix(QStringLiteral("contents\t"), before), QStringLiteral("contents\tMoving Pictures\t7\t300x300"));
  Shoot(QStringLiteral("contents"), QStringLiteral("album-contents.png"));
  before = Lines().size();
  ASSERT_TRUE(Keys(QStringLiteral("Escape")));
  ASSERT_EQ(WaitForPrefix(QStringLiteral("closed\t"), before), QStringLiteral("closed\tcontents"));
  EXPECT_TRUE(LastLine(QStringLiteral("answer\t")).isEmpty()) << "Escape in the contents left the chooser open";

  // Enter answers the album chosen.
  before = Lines().size();
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ExpectAnswer(QStringLiteral("answer\t1\t7"), before);
}

TEST_F(PickersOnDisplay, AFolderIsChosenByItsPlace)
{
  Start(QStringLiteral("folder"));
  ASSERT_FALSE(WaitForPrefix(QStringLiteral("window\tfolder"), 0).isEmpty());
  const QString home = WaitForPrefix(QStringLiteral("home\t"), 0).section(QLatin1Char('\t'), 1);
  ASSERT_FALSE(home.isEmpty());
  Shoot(QStringLiteral("folder"), QStringLiteral("folder-chooser.png"));
  const QRect music = Place(QStringLiteral("place:Music"));
  ASSERT_FALSE(music.isEmpty());
  ASSERT_TRUE(ClickAt(music.center()));
  const qsizetype before = Lines().size();
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ExpectAnswer(QStringLiteral("answer\t1\t") + home + QStringLiteral("/Music/"), before);
}

} // namespace
