#pragma once

namespace tavrin {

// The options dialog's filename-to-tag page over the program's engine (its lists, modes, file and template
// editor).
void RegisterFilenameToTagOptions();

} // namespace tavrin
