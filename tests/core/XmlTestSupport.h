#pragma once

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace tavrin::test {

// Runs xmllint over a file; an empty result means it is well formed.
inline QString XmllintErrors(const QString &path)
{
  if (!HaveProgram(QStringLiteral("xmllint")))
    return QString();
  QByteArray out, err;
  const int rc = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path},
                            &out, &err);
  return rc == 0 ? QString() : QString::fromUtf8(err.isEmpty() ? QByteArray("xmllint failed") : err);
}

} // namespace tavrin::test
