#pragma once

// The error log of a rename run: one entry per file that was not renamed, with its old and new name and the
// cause, as an HTML page in which every path and message is escaped. Nothing when every file was renamed.

#include "services/rename/RenameRunner.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavrin {

class TRenameLog
{
public:
  // The page; empty when no item failed.
  static QString Html(const std::vector<TRenameJobItem> &AItems, bool ACopyMode);
  // The page written to "ffwlog.html" in the temporary folder; its path, or empty when there is nothing to log.
  // Raises EFileReplaceError when it cannot be written.
  static QString Write(const std::vector<TRenameJobItem> &AItems, bool ACopyMode);
};

} // namespace tavrin
