#pragma once

// What the template and column chooser tests share: writing a file and reading a template back.

#include "viewkit/columns/ColumnTemplate.h"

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

// A template of the database lists with these columns, each AWidth wide, shown.
inline void WriteColumnTemplate(const QString &APath, const QString &ADescription, const QStringList &AKeys,
                                int AWidth = 80)
{
  std::vector<TListColumn> columns;
  for (const QString &key : AKeys) {
    TListColumn c;
    c.Key = key;
    c.Caption = key;
    c.Width = AWidth;
    c.Position = int(columns.size());
    columns.push_back(c);
  }
  TColumnManagerHelper::SaveColumnTemplate(columns, APath, ADescription, cttDBE);
}

} // namespace tavrin::test
