#pragma once

// The disc burning windows as the shell's commands open them: "AudioCDBurner" and "DataCDBurner".

namespace tavrin {

void RegisterDiscBurnWindows();

} // namespace tavrin
