#pragma once

// The property by which a list says that Space on it plays and pauses (the track lists), where other lists take
// Space for themselves.

namespace tavrin {

inline constexpr const char *kSpaceTogglesPlayback = "SpaceTogglesPlayback";

} // namespace tavrin
