#pragma once

// Test hooks of the browser frame: only tests and benchmarks include this.

#include <QString>

namespace tavrin {

// The folder the default column templates are copied from (the built-in resources ":/DBE" when empty).
void SetColumnTemplateResourceFolder(const QString &AFolder);

} // namespace tavrin
