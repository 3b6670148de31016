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

// The value xmllint reads at an XPath (a string or a number) of a document, or "ill-formed: " and its complaint
// (xmllint parses the whole document before it evaluates).
inline QString XmllintXPath(const QString &document, const QString &expression)
{
  const QString file = MakeTempDir(QStringLiteral("xml")) + QStringLiteral("/doc.xml");
  WriteAll(file, document.toUtf8());
  QByteArray out, err;
  const int rc = RunProgram(QStringLiteral("xmllint"),
                            {QStringLiteral("--nonet"), QStringLiteral("--xpath"), expression, file}, &out, &err);
  if (rc != 0 && !err.contains("XPath set is empty"))
    return QStringLiteral("ill-formed: ") + QString::fromUtf8(err);
  // Newer versions end the value with a line break.
  if (out.endsWith('\n'))
    out.chop(1);
  return QString::fromUtf8(out);
}

} // namespace tavrin::test
