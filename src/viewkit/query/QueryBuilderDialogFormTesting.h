#pragma once

// Tests drive the query editor's class-level entries: the hook runs in place of opening the dialog and answers the
// result it closes with (QDialog::Accepted or Rejected), so the entry's ADone has run when the entry returns.
// nullptr opens the dialog again.

#include <functional>

namespace tavrin {

class TQueryBuilderDialogForm;

void SetQueryBuilderDialogExecHook(std::function<int(TQueryBuilderDialogForm &)> AHook);

} // namespace tavrin
