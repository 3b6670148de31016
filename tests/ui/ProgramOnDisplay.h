#pragma once

// A program of the ui tests (the controls gallery, the pickers demo) on a virtual X display of its own, driven by
// xdotool as a user would; the program tells what happens in a report file, a line each.

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

namespace tavrin::test {

// The line a child reports for a control the parent clicks: "button\t<name>\t<x>\t<y>", its centre on the screen.
inline QString ButtonLine(const QString &AName, const QWidget *AWidget)
{
  const QPoint at = AWidget->mapToGlobal(AWidget->rect().center());
  return QStringLiteral("button\t%1\t%2\t%3").arg(AName).arg(at.x()).arg(at.y());
}

// The report a child test of an on-display test appends its lines to, in the file its parent names by an
// environment variable. Without the variable the child is not asked for (it runs only under its parent).
class TChildReport
{
public:
  explicit TChildReport(const char *AVariable) : FFile(qEnvironmentVariable(AVariable))
  {
    if (Asked())
      FFile.open(QIODevice::WriteOnly | QIODevice::Append);
  }
  bool Asked() const { return !FFile.fileName().isEmpty(); }
  bool IsOpen() const { return FFile.isOpen(); }
  void Say(const QString &ALine)
  {
    FFile.write(ALine.toUtf8() + '\n');
    FFile.flush();
  }

private:
  QFile FFile;
};

class TProgramOnDisplay : public ::testing::Test
{
protected:
  // A display of that geometry, and the report file in a folder of its own (FFolder). The test is skipped
  // without Xvfb, xdotool or ImageMagick's import (the pictures).
  void SetUpDisplay(const QString &AScreen, const QString &AHint)
  {
    if (!HaveProgram(QStringLiteral("import")))
      GTEST_SKIP() << "ImageMagick's import is missing";
    FDisplay = StartXvfb(FX, AScreen);
    if (FDisplay.isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool";
    FFolder = MakeTempDir(AHint);
    FReport = FFolder + QStringLiteral("/report.txt");
  }
  // Starts AProgram on the display; its output goes to the test's.
  void StartProgram(const QString &AProgram, const QStringList &AArgs)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseDisplayEnvironment(env, FDisplay);
    FProgram.setProcessEnvironment(env);
    FProgram.setProcessChannelMode(QProcess::ForwardedChannels);
    FProgram.start(AProgram, AArgs);
    ASSERT_TRUE(FProgram.waitForStarted(20000));
  }
  void TearDown() override
  {
    if (FProgram.state() != QProcess::NotRunning) {
      FProgram.kill();
      FProgram.waitForFinished(10000);
    }
    StopXvfb(FX);
  }

  // The report as written so far (the program makes the file once it runs).
  QStringList Lines() const
  {
    QFile f(FReport);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Waits for a line after line AFrom that AMatch takes; that line goes to AFound.
  bool WaitForLine(const std::function<bool(const QString &)> &AMatch, qsizetype AFrom, int AMs = 10000,
                   QString *AFound = nullptr) const
  {
    return QTest::qWaitFor(
        [&] {
          const QStringList l = Lines();
          for (qsizetype i = AFrom; i < l.size(); ++i)
            if (AMatch(l.at(i))) {
              if (AFound)
                *AFound = l.at(i);
              return true;
            }
          return false;
        },
        AMs);
  }
  bool Xdo(const QStringList &AArgs) const { return DisplayTool(FDisplay, QStringLiteral("xdotool"), AArgs).has_value(); }
  bool ClickAt(const QPoint &AAt) const
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(AAt.x()),
                QString::number(AAt.y()), QStringLiteral("click"), QStringLiteral("1")});
  }
  // The program's visible window of that title.
  QString FindWindow(const QString &ATitle) const
  {
    return DisplayTool(FDisplay, QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QLatin1Char('^') + ATitle + QLatin1Char('$')})
        .value_or(QString())
        .split(QLatin1Char('\n'))
        .first()
        .trimmed();
  }

  // The window the program reported by a line "place\t<x>\t<y>\t<width>\t<height>" fits a screen of AScreen;
  // its picture is taken into FFolder as AName and, when the environment variable AKeep names a file, kept there.
  // APlace: the report line's first word, for a program that reports more than one window.
  void ShootReportedWindow(const QSize &AScreen, const QString &AName, const char *AKeep,
                           const QString &APlace = QStringLiteral("place"))
  {
    QString place;
    ASSERT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(APlace + QLatin1Char('\t')); }, 0, 10000, &place));
    const QStringList f = place.split(QLatin1Char('\t'));
    const QRect frame(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    const QRect screen(QPoint(0, 0), AScreen);
    EXPECT_TRUE(screen.contains(frame)) << "does not fit " << AScreen.width() << "x" << AScreen.height();
    const QRect crop = frame & screen;
    const QString shot = FFolder + QLatin1Char('/') + AName;
    ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+%3+%4").arg(crop.width()).arg(crop.height()).arg(crop.x()).arg(crop.y()),
                             QStringLiteral("+repage"), shot})
                    .has_value());
    EXPECT_EQ(QImage(shot).size(), crop.size());
    if (const QString keep = qEnvironmentVariable(AKeep); !keep.isEmpty()) {
      QFile::remove(keep);
      EXPECT_TRUE(QFile::copy(shot, keep));
    }
  }

  QProcess *FX = nullptr;
  QString FDisplay, FFolder, FReport;
  QProcess FProgram;
};

} // namespace tavrin::test
