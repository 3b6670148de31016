#pragma once

// A visible grid column of the key, as the data-entry grid tests build their templates.

#include "viewkit/columns/ColumnTemplate.h"

namespace tavrin::test {

inline TListColumn DataEnterTestColumn(const char *AKey, bool AVisible = true)
{
  TListColumn column;
  column.Key = QString::fromLatin1(AKey);
  column.Caption = column.Key;
  column.Visible = AVisible;
  return column;
}

} // namespace tavrin::test
