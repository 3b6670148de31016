#pragma once

// The core's own windows (the template dialog and the start-up windows) take the look of the program's tool
// windows once the user-interface library has registered it; before that they keep Qt's look.

#include <functional>

class QWidget;

namespace tavrin {

void SetFormLookHandler(std::function<void(QWidget *)> AHandler);
// Applies the registered look to a window at the end of its constructor; nothing without a handler.
void ApplyFormLook(QWidget *AForm);

} // namespace tavrin
