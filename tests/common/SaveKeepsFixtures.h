#pragma once

// Files of every kind tagged by mutagen as other programs tag them (tests/tags/save_keeps_tools.py), for the tests
// that save one field and expect the rest of the file's fields and pictures to stay.
#include "common/TestSupport.h"

#include <QString>

namespace tavrin::test {

inline QString SaveKeepsTools() { return tavrin::test::SourcePath("/tests/tags/save_keeps_tools.py"); }

// keep.flac, keep.ogg, keep.m4a, keep.mp3 and keep.wma made in AFolder; the tools' errors, empty when they worked.
inline QString MakeSaveKeepsFiles(const QString &AFolder)
{
  QByteArray err;
  if (RunProgram(SystemPython(), {SaveKeepsTools(), QStringLiteral("make"), AFolder}, nullptr, &err, 120000) != 0)
    return QStringLiteral("fixtures not made: ") + QString::fromLocal8Bit(err);
  return QString();
}

// What mutagen finds of ABefore that AAfter lost, holds otherwise or gained as a twin, the title aside; empty when
// everything stayed.
inline std::string SaveKeepsLost(const QString &ABefore, const QString &AAfter)
{
  QByteArray out, err;
  if (RunProgram(SystemPython(), {SaveKeepsTools(), QStringLiteral("lost"), ABefore, AAfter}, &out, &err) != 0)
    return "mutagen: " + err.toStdString();
  return out.toStdString();
}

} // namespace tavrin::test
