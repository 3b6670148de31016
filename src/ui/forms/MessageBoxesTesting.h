#pragma once

#include "ui/forms/MessageBoxes.h"

#include <functional>

namespace tavrin {

// For tests: answers every message box in place of the user (the box is not shown). Empty to clear.
using TMessageInterceptor = std::function<TMessageAnswer(const TMessageRequest &)>;
void SetMessageInterceptor(TMessageInterceptor AInterceptor);

} // namespace tavrin
