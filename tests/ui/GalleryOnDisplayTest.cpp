// The controls gallery on a virtual X display, driven by xdotool: Tab reaches every clickable control in the
// gallery and in the tree lists' window, Space presses it, each tells assistive tools a role and a name; the
// drop-down tree opens by a click and closes by Escape or by a click outside it. The gallery's picture, with the
// drop-down tree open, is taken with ImageMagick's import; set TAVRIN_GALLERY_SCREENSHOT to a file name to keep
// it (docs/screenshots/controls.png).
#include "ProgramOnDisplay.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSet>
#include <QTest>

using namespace tavrin::test;

namespace {

struct TGalleryClickable
{
  int Role = 0;
  QString Name;
  QRect Place; // on the screen
};

class GalleryOnDisplay : public TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    SetUpDisplay(QStringLiteral("1600x1000x24"), QStringLiteral("gallery"));
    if (IsSkipped() || HasFatalFailure())
      return;
    StartProgram(tavrin::test::BuildPath(TAVRIN_GALLERY_EXE), {QStringLiteral("--report"), FReport});
  }

  bool WaitForReady() const
  {
    return WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000);
  }
  // Waits for a report line that is exactly ALine, written after line AFrom.
  bool WaitForExactLine(const QString &ALine, qsizetype AFrom) const
  {
    return WaitForLine([&](const QString &l) { return l == ALine; }, AFrom);
  }
  // The clickable controls the gallery reported, with their roles, names and places.
  QMap<QString, TGalleryClickable> Clickable() const
  {
    QMap<QString, TGalleryClickable> clickable;
    for (const QString &l : Lines()) {
      const QStringList f = l.split(QLatin1Char('\t'));
      if (f.size() == 4 && f[0] == QLatin1String("clickable")) {
        clickable[f[1]].Role = f[2].toInt();
        clickable[f[1]].Name = f[3];
      }
      if (f.size() == 6 && f[0] == QLatin1String("place"))
        clickable[f[1]].Place = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    }
    return clickable;
  }
  void Quit()
  {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Controls gallery"))}));
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    ASSERT_TRUE(FProgram.waitForFinished(30000));
    EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram.exitCode(), 0);
  }
  // Tabs round one window once, pressing Space on each clickable control it reaches.
  void TabRound(const QString &AWindow, const QMap<QString, TGalleryClickable> &AClickable, QSet<QString> &AFocused,
                QSet<QString> &APressed);

};

// Roles whose controls do something on Space; sliders and lists move by the arrow keys instead.
bool GalleryPressable(int role)
{
  return role != QAccessible::Slider && role != QAccessible::Tree && role != QAccessible::List &&
         role != QAccessible::Table;
}

} // namespace

void GalleryOnDisplay::TabRound(const QString &AWindow, const QMap<QString, TGalleryClickable> &AClickable,
                                QSet<QString> &AFocused, QSet<QString> &APressed)
{
  ASSERT_FALSE(AWindow.isEmpty());
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow}));
  QString first;
  // Round the window once (a generous bound on the steps), pressing Space on each clickable control.
  for (int step = 0; step < 4 * AClickable.size() + 40; ++step) {
    const qsizetype before = Lines().size();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
    ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("focus\t")); }, before))
        << "Tab moved the focus nowhere at step " << step;
    QString id;
    const QStringList after = Lines();
    for (qsizetype i = after.size() - 1; i >= before; --i)
      if (after.at(i).startsWith(QLatin1String("focus\t"))) {
        id = after.at(i).section(QLatin1Char('\t'), 1);
        break;
      }
    if (id.isEmpty())
      continue;
    if (id == first)
      break; // round the window once
    if (first.isEmpty())
      first = id;
    if (!AClickable.contains(id) || AFocused.contains(id))
      continue;
    AFocused.insert(id);
    const qsizetype beforeSpace = Lines().size();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("space")}));
    if (!GalleryPressable(AClickable[id].Role))
      continue;
    const bool reacted = WaitForLine(
        [&](const QString &l) {
          return l.startsWith(QLatin1String("signal\t") + id + QLatin1Char('\t')) || l.startsWith(QLatin1String("window\t"));
        },
        beforeSpace, 5000);
    if (reacted)
      APressed.insert(id);
    // A control that opened a window of its own (the colour dialog, the drop-down tree): close it and come back.
    const QStringList now = Lines();
    QString opened;
    for (qsizetype i = beforeSpace; i < now.size() && opened.isEmpty(); ++i)
      if (now.at(i).startsWith(QLatin1String("window\t")))
        opened = now.at(i).section(QLatin1Char('\t'), 1);
    if (!opened.isEmpty()) {
      const qsizetype beforeEscape = Lines().size();
      ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
      ASSERT_TRUE(WaitForExactLine(QStringLiteral("closed\t") + opened, beforeEscape))
          << "Escape left the window of " << id.toStdString() << " open";
      ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow}));
    }
  }
}

TEST_F(GalleryOnDisplay, TabReachesAndSpacePressesEveryClickableControl)
{
  ASSERT_TRUE(WaitForReady());
  const QMap<QString, TGalleryClickable> clickable = Clickable();
  ASSERT_GE(clickable.size(), 10);
  // The tree lists and the drop-down tree are among them.
  for (const char *list : {"QWJDropDownTree", "VstSortTree", "WindowsXPStaticListView", "VirtualButtonTree",
                           "QWJDragTree"})
    EXPECT_TRUE(clickable.contains(QString::fromLatin1(list))) << list;
  for (auto it = clickable.cbegin(); it != clickable.cend(); ++it) {
    EXPECT_NE(it->Role, int(QAccessible::NoRole)) << it.key().toStdString();
    EXPECT_NE(it->Role, int(QAccessible::Client)) << it.key().toStdString();
    EXPECT_FALSE(it->Name.trimmed().isEmpty()) << it.key().toStdString();
    EXPECT_FALSE(it->Place.isEmpty()) << it.key().toStdString();
  }

  QSet<QString> focused, pressed;
  for (const QString &title : {QStringLiteral("Controls gallery"), QStringLiteral("Tree lists")}) {
    TabRound(FindWindow(title), clickable, focused, pressed);
    if (HasFatalFailure())
      return;
  }
  for (auto it = clickable.cbegin(); it != clickable.cend(); ++it) {
    EXPECT_TRUE(focused.contains(it.key())) << "Tab never reached " << it.key().toStdString();
    if (GalleryPressable(it->Role)) {
      EXPECT_TRUE(pressed.contains(it.key())) << "Space did nothing on " << it.key().toStdString();
    }
  }
  Quit();
}

TEST_F(GalleryOnDisplay, TheDropDownTreeOpensByAClickAndClosesByEscapeOrAClickOutside)
{
  ASSERT_TRUE(WaitForReady());
  const QRect control = Clickable().value(QStringLiteral("QWJDropDownTree")).Place;
  ASSERT_FALSE(control.isEmpty());
  const QString opened = QStringLiteral("window\ttavrin::TTreeDropDownForm");
  const QString closed = QStringLiteral("closed\ttavrin::TTreeDropDownForm");

  qsizetype before = Lines().size();
  ASSERT_TRUE(ClickAt(control.center()));
  ASSERT_TRUE(WaitForExactLine(opened, before)) << "a click did not open the drop-down tree";

  // The picture, with the pop-up open below its control.
  const QString shot = MakeTempDir(QStringLiteral("shot")) + QStringLiteral("/controls.png");
  ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                           QStringLiteral("1590x900+0+0"), QStringLiteral("+repage"), shot})
                  .has_value());
  const QImage picture(shot);
  ASSERT_EQ(picture.size(), QSize(1590, 900));
  if (const QByteArray keep = qgetenv("TAVRIN_GALLERY_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    EXPECT_TRUE(QFile::copy(shot, QString::fromLocal8Bit(keep)));
  }

  before = Lines().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitForExactLine(closed, before)) << "Escape did not close the drop-down tree";

  before = Lines().size();
  ASSERT_TRUE(ClickAt(control.center()));
  ASSERT_TRUE(WaitForExactLine(opened, before)) << "a second click did not open the drop-down tree";
  // Beside the control, in the same window: outside the pop-up, which opens below it.
  before = Lines().size();
  ASSERT_TRUE(ClickAt(QPoint(control.right() + 100, control.center().y())));
  ASSERT_TRUE(WaitForExactLine(closed, before)) << "a click outside did not close the drop-down tree";
  Quit();
}
