#pragma once

// A program of the ui tests (the controls gallery, the pickers demo) on a virtual X display of its own, driven by
// xdotool as a user would; the program tells what happens in a report file, a line each.

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <functional>

namespace tavrin::test {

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

  QProcess *FX = nullptr;
  QString FDisplay, FFolder, FReport;
  QProcess FProgram;
};

} // namespace tavrin::test
