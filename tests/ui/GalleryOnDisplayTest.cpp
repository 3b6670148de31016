// The controls gallery on a virtual X display, driven by xdotool: Tab reaches every clickable control, Space
// presses it, each tells assistive tools a role and a name. The gallery's picture is taken with ImageMagick's
// import; set TAVRIN_GALLERY_SCREENSHOT to a file name to keep it (docs/screenshots/controls.png).
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTest>

using namespace tavrin::test;

namespace {

struct TGalleryClickable
{
  int Role = 0;
  QString Name;
};

class GalleryOnDisplay : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("import")))
      GTEST_SKIP() << "ImageMagick's import is missing";
    FDisplay = StartXvfb(FX, QStringLiteral("1600x1000x24"));
    if (FDisplay.isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool";
    FReport = MakeTempDir(QStringLiteral("gallery")) + QStringLiteral("/report.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseDisplayEnvironment(env, FDisplay);
    FGallery.setProcessEnvironment(env);
    FGallery.setProcessChannelMode(QProcess::ForwardedChannels);
    FGallery.start(QStringLiteral(TAVRIN_GALLERY_EXE), {QStringLiteral("--report"), FReport});
    ASSERT_TRUE(FGallery.waitForStarted(20000));
  }
  void TearDown() override
  {
    if (FGallery.state() != QProcess::NotRunning) {
      FGallery.kill();
      FGallery.waitForFinished(10000);
    }
    StopXvfb(FX);
  }

  QStringList Lines() const
  {
    QFile f(FReport); // the gallery makes it once it runs
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  bool WaitForLine(const std::function<bool(const QString &)> &match, qsizetype from, int ms = 10000) const
  {
    return QTest::qWaitFor(
        [&] {
          const QStringList l = Lines();
          for (qsizetype i = from; i < l.size(); ++i)
            if (match(l.at(i)))
              return true;
          return false;
        },
        ms);
  }
  bool Xdo(const QStringList &args) const
  {
    return DisplayTool(FDisplay, QStringLiteral("xdotool"), args).has_value();
  }

  QProcess *FX = nullptr;
  QString FDisplay, FReport;
  QProcess FGallery;
};

// Roles whose controls do something on Space; sliders move by the arrow keys instead.
bool GalleryPressable(int role) { return role != QAccessible::Slider; }

} // namespace

TEST_F(GalleryOnDisplay, TabReachesAndSpacePressesEveryClickableControl)
{
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
  const QString window = DisplayTool(FDisplay, QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^Controls gallery$")})
                             .value_or(QString())
                             .split(QLatin1Char('\n'))
                             .first()
                             .trimmed();
  ASSERT_FALSE(window.isEmpty());

  // The picture, before any key changes a control.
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

  QMap<QString, TGalleryClickable> clickable;
  for (const QString &l : Lines()) {
    const QStringList f = l.split(QLatin1Char('\t'));
    if (f.size() == 4 && f[0] == QLatin1String("clickable"))
      clickable.insert(f[1], {f[2].toInt(), f[3]});
  }
  ASSERT_GE(clickable.size(), 10);
  for (auto it = clickable.cbegin(); it != clickable.cend(); ++it) {
    EXPECT_NE(it->Role, int(QAccessible::NoRole)) << it.key().toStdString();
    EXPECT_NE(it->Role, int(QAccessible::Client)) << it.key().toStdString();
    EXPECT_FALSE(it->Name.trimmed().isEmpty()) << it.key().toStdString();
  }

  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  QSet<QString> focused, pressed;
  QString first;
  // Tab round the window once (a generous bound on the steps), pressing Space on each clickable control.
  for (int step = 0; step < 4 * clickable.size() + 40; ++step) {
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
    if (!clickable.contains(id) || focused.contains(id))
      continue;
    focused.insert(id);
    const qsizetype beforeSpace = Lines().size();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("space")}));
    if (!GalleryPressable(clickable[id].Role))
      continue;
    const bool reacted = WaitForLine(
        [&](const QString &l) {
          return l.startsWith(QLatin1String("signal\t") + id + QLatin1Char('\t')) || l.startsWith(QLatin1String("window\t"));
        },
        beforeSpace, 5000);
    if (reacted)
      pressed.insert(id);
    // A control that opened a window of its own (the colour dialog): close it and come back.
    const QStringList now = Lines();
    bool opened = false;
    for (qsizetype i = beforeSpace; i < now.size(); ++i)
      opened = opened || now.at(i).startsWith(QLatin1String("window\t"));
    if (opened) {
      ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
      ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    }
  }
  for (auto it = clickable.cbegin(); it != clickable.cend(); ++it) {
    EXPECT_TRUE(focused.contains(it.key())) << "Tab never reached " << it.key().toStdString();
    if (GalleryPressable(it->Role)) {
      EXPECT_TRUE(pressed.contains(it.key())) << "Space did nothing on " << it.key().toStdString();
    }
  }

  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
  ASSERT_TRUE(FGallery.waitForFinished(30000));
  EXPECT_EQ(FGallery.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FGallery.exitCode(), 0);
}
