#pragma once

// What the template and column chooser tests share: writing a file and reading a template back.

#include "tracklists/columns/ColumnTemplate.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tavrin::test {

inline void WriteTemplateFile(const QString &APath, const QByteArray &ABytes)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

inline TColumnTemplate LoadTemplateFile(const QString &APath)
{
  TColumnTemplate t;
  t.LoadFromFile(APath);
  return t;
}

} // namespace tavrin::test
