#pragma once

// Tests only: the wait before a retry (between one and two seconds in the program) replaced, and the answers
// counted.

#include <functional>

namespace tavrin {

void SetCacheHandlerRetryWait(std::function<void()> AWait);

} // namespace tavrin
