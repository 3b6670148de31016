#pragma once

// For tests only: a call at the start of each open of a local file, on the thread that opens it (a hook that
// blocks stands for a file on a hung file system).

#include <QString>

#include <functional>

namespace tavrin {

// Null removes the hook.
void SetAudioDecoderOpenHook(std::function<void(const QString &AName)> AHook);

} // namespace tavrin
