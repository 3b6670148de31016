#pragma once

// Tests drive the query editor's class-level entries: the hook runs in place of the modal loop and answers its
// result (QDialog::Accepted or Rejected). nullptr puts the modal loop back.

#include <functional>

namespace tavrin {

class TQueryBuilderDialogForm;

void SetQueryBuilderDialogExecHook(std::function<int(TQueryBuilderDialogForm &)> AHook);

} // namespace tavrin
