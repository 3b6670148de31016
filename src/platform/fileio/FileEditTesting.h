#pragma once

#include <functional>

namespace tavrin {

// For tests of the undo record: called after each changed part of an in-place edit is written (with its index),
// before the file is fsynced, so that a test can kill its process between the writes. Empty to clear.
void SetFileEditInPlaceHook(std::function<void(int)> AHook);
// Called once the file has been opened and its old bytes read, before anything is written, so that a test can
// replace or change the file there. Empty to clear.
void SetFileEditBeforeWriteHook(std::function<void()> AHook);
// Called as ApplyFileEdits or RewriteFile is entered, before the file is opened, so that a test can put another
// file in place of the one the caller read. Empty to clear.
void SetFileEditBeforeOpenHook(std::function<void()> AHook);

} // namespace tavrin
