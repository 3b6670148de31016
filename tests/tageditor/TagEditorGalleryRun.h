#pragma once

// A gallery program of the tag editor tests on a virtual display of its own, with its report lines, xdotool and
// ImageMagick's import for its picture.

#include "common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::test {

// The tag editor's gallery on a virtual display, with its report lines and xdotool.
class TTagEditorGalleryRun
{
public:
  explicit TTagEditorGalleryRun(QString AProgram) : FProgram(std::move(AProgram)) {}
  // False (and the test skipped by the caller) without Xvfb, xdotool or ImageMagick's import.
  bool Start(const QStringList &AArgs)
  {
    if (!HaveProgram(QStringLiteral("import")))
      return false;
    FDisplay = StartXvfb(FX, QStringLiteral("1280x800x24"));
    if (FDisplay.isEmpty())
      return false;
    FReport = MakeTempDir(QStringLiteral("tageditorgallery")) + QStringLiteral("/report.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseDisplayEnvironment(env, FDisplay);
    FGallery.setProcessEnvironment(env);
    FGallery.setProcessChannelMode(QProcess::ForwardedChannels);
    FGallery.start(FProgram, AArgs + QStringList{QStringLiteral("--report"), FReport});
    return FGallery.waitForStarted(20000);
  }
  ~TTagEditorGalleryRun()
  {
    if (FGallery.state() != QProcess::NotRunning) {
      FGallery.kill();
      FGallery.waitForFinished(10000);
    }
    StopXvfb(FX);
  }
  QStringList Lines() const
  {
    QFile f(FReport);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
  }
  bool WaitFor(const QString &ALine) const
  {
    return QTest::qWaitFor([&] { return Lines().contains(ALine); }, 20000);
  }
  bool Xdo(const QStringList &AArgs) const
  {
    return DisplayTool(FDisplay, QStringLiteral("xdotool"), AArgs).has_value();
  }
  // Gives the keyboard to the window of that title.
  bool Focus(const QString &ATitle) const
  {
    const QString window = DisplayTool(FDisplay, QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + ATitle + QLatin1Char('$')})
                               .value_or(QString())
                               .split(QLatin1Char('\n'))
                               .first()
                               .trimmed();
    return !window.isEmpty() && Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  }
  // The screen's top left corner of that size, kept where AKeepVariable names a file.
  void Shot(const QSize &ASize, const char *AKeepVariable) const
  {
    const QString shot = MakeTempDir(QStringLiteral("tageditorshot")) + QStringLiteral("/shot.png");
    EXPECT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+0+0").arg(ASize.width()).arg(ASize.height()), QStringLiteral("+repage"), shot})
                    .has_value());
    EXPECT_EQ(QImage(shot).size(), ASize);
    if (const QByteArray keep = qgetenv(AKeepVariable); !keep.isEmpty()) {
      QFile::remove(QString::fromLocal8Bit(keep));
      EXPECT_TRUE(QFile::copy(shot, QString::fromLocal8Bit(keep)));
    }
  }

private:
  QString FProgram;
  QProcess *FX = nullptr;
  QString FDisplay;
  QString FReport;
  QProcess FGallery;
};


} // namespace tavrin::test
