/*
 * Builds one template field for the rename tests from UTF-8 text; padding comes before the empty
 * text, the suffix is last, and PadZero keeps its default.
 */
#pragma once

#include "services/rename/FRW_TemplateHandling.h"

namespace tavrin::test {

// One template field.
inline TFRW_Field RenameField(const char *AName, const char *APrefix = "", int APadding = 0, const char *AEmpty = "",
                              int ALimit = 0, const char *ASuffix = "")
{
  TFRW_Field f;
  f.Name = QString::fromUtf8(AName);
  f.Prefix = QString::fromUtf8(APrefix);
  f.Suffix = QString::fromUtf8(ASuffix);
  f.EmptyText = QString::fromUtf8(AEmpty);
  f.PaddingLength = APadding;
  f.LimitLength = ALimit;
  return f;
}

} // namespace tavrin::test
