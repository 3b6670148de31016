#pragma once

// The tag editor's page of the options dialog.

namespace tavrin {

// Registers it with the options dialog; the composition root calls it once at start.
void RegisterTagEditorOptionsPages();

} // namespace tavrin
