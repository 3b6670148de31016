#pragma once

// Test hook of the column chooser: the stored-template dialogs of "Load..." and "Save..." answered in place of the
// user. Only the chooser and tests include this.

#include "core/xml/TemplateParser.h"

#include <QString>

#include <functional>

namespace tavrin {

struct TColumnChooserTemplateDialogs
{
  // Each answers a dialog result and fills the file (and the description); empty: the program's own dialogs.
  std::function<int(TTemplateType, QString &AFile, QString &ADescription)> Load, Save;
};
void SetColumnChooserTemplateDialogs(TColumnChooserTemplateDialogs ADialogs);

} // namespace tavrin
