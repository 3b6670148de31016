/*
 * Links the stored encoder settings to the encode job. One function checks that the programs
 * needed for a mode can be run and returns a message for the first that cannot; the other fills
 * the job's parameters from the settings. The two are independent: building parameters checks no
 * program, so a caller who wants the message has to ask for it separately.
 */
#include "EncoderSettings.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "platform/encode/ToolRunner.h"

#include <QFileInfo>

namespace tavrin {

QString EncoderSettingsProblem(int AMode, const TEncoderToolPaths &APaths, const TEncoderGainSwitches &ASwitches)
{
  struct TCheck
  {
    int Mode;
    QString TEncoderToolPaths::*Path;
    const char *Program;
    bool TEncoderGainSwitches::*Switch; // none: always checked
    const char *Message;
  };
  // Each row names its path and switch by member pointer, so one loop serves all tools. An encoder
  // stands before its normaliser, so its message comes first when both are missing. WAVE has no
  // row and always gives an empty result.
  static const TCheck kChecks[] = {
      {emToMP3, &TEncoderToolPaths::Lame, "lame", nullptr,
       "Lame.exe not found\r\rPlease select where Lame.exe is located."},
      {emToMP3, &TEncoderToolPaths::MP3Gain, "mp3gain", &TEncoderGainSwitches::UseMP3Gain,
       "MP3Gain.exe not found\r\rPlease select where MP3Gain.exe is located."},
      {emToFLAC, &TEncoderToolPaths::Flac, "flac", nullptr,
       "Flac.exe not found\r\rPlease select where Flac.exe is located."},
      {emToFLAC, &TEncoderToolPaths::MetaFlac, "metaflac", &TEncoderGainSwitches::UseFLACGain,
       "MetaFlac.exe not found\r\rPlease select where MetaFlac.exe is located."},
      {emToOgg, &TEncoderToolPaths::OggEnc, "oggenc", nullptr,
       "OggEnc.exe not found\r\rPlease select where OggEnc.exe is located."},
      {emToOgg, &TEncoderToolPaths::VorbisGain, "vorbisgain", &TEncoderGainSwitches::UseVorbisGain,
       "VorbisGain.exe not found\r\rPlease select where VorbisGain.exe is located."},
  };
  for (const TCheck &check : kChecks) {
    // The null test has to come first, as applying a null member pointer is undefined. With
    // UseMP3Gain off, MP3 mode checks lame alone.
    if (check.Mode != AMode || (check.Switch && !(ASwitches.*check.Switch)))
      continue;
    const QString program = ToolProgramPath(APaths.*check.Path, QString::fromLatin1(check.Program));
    const QFileInfo info(program);
    // Directories usually carry the execute bit as well, so isExecutable alone would accept a
    // folder chosen by mistake.
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
      return QString::fromLatin1(check.Message);
  }
  return QString();
}

TEncodeParams EncodeParamsFromSettings(TRegTavrin &ASettings, TEncoderMode AMode)
{
  // Only encoder and normaliser settings are filled in. The file list, custom folder and
  // temporary-folder mode keep the defaults of TEncodeParams until the caller sets them.
  TEncodeParams p;
  p.EncoderMode = AMode;
  p.LamePreset = TQWJClassHelper::GetLAMEPreset(ASettings.PREFS_Encoder_LamePreset());
  // With the switch off the custom options stay empty, and EncoderCommand then falls back on the
  // preset. The same happens when the switch is on but the stored text is empty.
  if (ASettings.PREFS_Encoder_UseCustomLameParams())
    p.CustomLameParams = ASettings.PREFS_Encoder_CustomLameParams();
  p.LameLocation = ASettings.PREFS_Encoder_LAMEPath();
  p.FLACLocation = ASettings.PREFS_Encoder_FLACPath();
  p.OggLocation = ASettings.PREFS_Encoder_OggPath();
  // The clamp must come before the cast to eight bits: 12 becomes 8, whereas a stored 256 cast
  // directly would wrap to 0 and -1 to 255.
  p.FLACCompression = uint8_t(std::clamp(ASettings.PREFS_Encoder_FLACCompression(), 0, 8));
  p.OggQuality = uint8_t(std::clamp(ASettings.PREFS_Encoder_OggQuality(), 0, 10));
  p.UseMP3Gain = ASettings.PREFS_Encoder_UseMP3Gain();
  p.MP3GainPath = ASettings.PREFS_Encoder_MP3GainPath();
  p.MP3GainTrackGain = ASettings.PREFS_Encoder_MP3UseTrackgain();
  p.MP3GainVerbose = ASettings.PREFS_Encoder_VerboseMP3Normalization();
  p.UseVorbisGain = ASettings.PREFS_Encoder_UseOggGain();
  p.VorbisGainPath = ASettings.PREFS_Encoder_OggGainPath();
  p.VorbisGainTrackGain = ASettings.PREFS_Encoder_OggUseTrackgain();
  p.VorbisGainVerbose = ASettings.PREFS_Encoder_VerboseOggNormalization();
  p.UseFLACGain = ASettings.PREFS_Encoder_UseFLACGain();
  p.MetaFlacPath = ASettings.PREFS_Encoder_FLACGainPath();
  p.FLACGainVerbose = ASettings.PREFS_Encoder_VerboseFLACNormalization();
  return p;
}

} // namespace tavrin
