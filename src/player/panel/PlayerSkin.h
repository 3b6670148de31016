#pragma once

// The player panel's pictures, drawn once at start in the shapes the panel's controls take: button strips of
// four frames (disabled, normal, hot, pressed; eight for a two-state button), the sliders' parts and the rating
// strip of eleven frames.

#include <QImage>

namespace tavrin {

enum class TPlayerGlyph {
  Previous, Play, Pause, Stop, Next, Mute, AutoEnqueue, LastFm, Visualisation, Equalizer, Crossfade, Repeat, Close, On,
  Off, Presets
};

namespace PlayerSkin {

// A strip of four (ATwoState: eight) frames of ASize, the glyph drawn on each.
QImage ButtonStrip(TPlayerGlyph AGlyph, int ASize, bool ATwoState);
// The slider's track and its filled overlay, AWidth wide.
QImage SliderTrack(int AWidth, int AHeight);
QImage SliderOverlay(int AWidth, int AHeight);
// The thumb, normal or highlighted.
QImage SliderThumb(int AHeight, bool AHighlighted);
// Eleven frames (0 to 10 half stars) stacked top to bottom.
QImage RatingStrip();
// The 12 x 12 mark before the title of a file with subtracks.
QImage SubtracksIcon();
// The 48 x 48 picture shown when the playing track has none.
QImage DefaultThumbnail();

// The equalizer window's pictures: its background of ASize, and a slider's parts (the preamp's thumb and
// overlay in their own colour): the groove, the thumb (normal or highlighted) and the glow around the thumb.
QImage EqualizerBack(QSize ASize);
QImage EqualizerTrack();
QImage EqualizerThumb(bool AHighlighted, bool APreamp);
QImage EqualizerOverlay(bool APreamp);

} // namespace PlayerSkin
} // namespace tavrin
