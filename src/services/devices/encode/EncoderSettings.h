#pragma once

// The stored encoder choices as a job takes them, and the check that the chosen format can run, for every window
// that embeds the encoder settings.

#include "core/global/Z9DataTypes.h"

#include <QString>

namespace tavrin {

class TRegTavrin;

struct TEncoderToolPaths
{
  QString Lame, MP3Gain, Flac, MetaFlac, OggEnc, VorbisGain;
};

struct TEncoderGainSwitches
{
  bool UseMP3Gain = false, UseFLACGain = false, UseVorbisGain = false;
};

// The message of the first check that fails, empty when the format can run: the encoder must be there, and
// the normaliser when its switch is on (an empty path means the tool on PATH). WAVE always runs.
QString EncoderSettingsProblem(int AMode, const TEncoderToolPaths &APaths, const TEncoderGainSwitches &ASwitches);

// The parameters of a conversion from the shared encoder settings: tools, preset or custom LAME options, FLAC
// level, Ogg quality and the normalisers; the folder, file list and modes are the caller's.
TEncodeParams EncodeParamsFromSettings(TRegTavrin &ASettings, TEncoderMode AMode);

} // namespace tavrin
