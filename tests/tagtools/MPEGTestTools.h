#pragma once

// What the MPEG tests ask of mp3val: the faults it finds in a file (its remark that a file has no tags is none).
#include "common/TestSupport.h"

#include <QStringList>

namespace tavrin::test {

inline QStringList Mp3valFaults(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("mp3val"), {AFile}, &out);
  QStringList warnings;
  for (const QString &line : QString::fromLocal8Bit(out).split(QLatin1Char('\n')))
    if ((line.startsWith(QLatin1String("WARNING")) || line.startsWith(QLatin1String("ERROR"))) &&
        !line.contains(QLatin1String("No supported tags")))
      warnings << line;
  return warnings;
}

} // namespace tavrin::test
