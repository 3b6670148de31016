#pragma once

// The report a demo program writes for the test that drives it on a virtual display: a line per event, and
// "place\t<name>\tx\ty\tw\th" for where a widget's part is on the screen.

#include <QFile>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tavrin::test {

inline QFile &DemoReportFile()
{
  static QFile file;
  return file;
}

// Opens the file named after "--report" among the arguments; false when it is named and cannot be written.
inline bool OpenDemoReport(const QStringList &AArgs)
{
  const qsizetype i = AArgs.indexOf(QStringLiteral("--report"));
  if (i < 0 || i + 1 >= AArgs.size())
    return true;
  DemoReportFile().setFileName(AArgs.at(i + 1));
  return DemoReportFile().open(QIODevice::WriteOnly | QIODevice::Truncate);
}

inline void Report(const QString &ALine)
{
  QFile &file = DemoReportFile();
  if (!file.isOpen())
    return;
  file.write(ALine.toUtf8() + '\n');
  file.flush();
}

inline void ReportPlace(const QString &AName, const QWidget *AWidget, const QRect &ALocal)
{
  const QPoint at = AWidget->mapToGlobal(ALocal.topLeft());
  Report(QStringLiteral("place\t%1\t%2\t%3\t%4\t%5").arg(AName).arg(at.x()).arg(at.y()).arg(ALocal.width()).arg(
      ALocal.height()));
}

} // namespace tavrin::test
