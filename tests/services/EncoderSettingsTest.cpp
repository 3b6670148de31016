// The shared encoder settings as a conversion takes them, from where they are stored, and the check that the
// chosen format can run.
#include "services/devices/encode/EncoderCommands.h"
#include "services/devices/encode/EncoderSettings.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Holds the gain switches, while the presets, tool paths and custom options sit under the
// Preferences key. A value stored under the wrong one of the two would not reach the settings
// being tested.
const QString kEncodersKey = QStringLiteral("\\Software\\Corvalenti Software\\Encoders\\");

// Writes one setting straight to the registry, bypassing the settings class. An invalid QVariant
// deletes the value, which is how a test asks for the default and how it cleans up. A string is
// written as a string and anything else as an integer.
void Store(const QString &AKey, const QString &AName, const QVariant &AValue)
{
  TRegistry reg;
  // A failed ASSERT returns from this helper only; the calling test carries on with the value
  // unwritten.
  ASSERT_TRUE(reg.OpenKey(AKey, true));
  if (!AValue.isValid())
    reg.DeleteValue(AName);
  else if (AValue.typeId() == QMetaType::QString)
    reg.WriteString(AName, AValue.toString());
  else
    reg.WriteInteger(AName, AValue.toInt());
}

TEST(EncoderSettingsTest, StoredPresetsAndSwitchesAsAJobTakesThem)
{
  const QString prefs = TRegTavrin::KeyPath(QStringLiteral("Preferences"));
  const struct
  {
    // An invalid variant stands for a value that is not stored, which differs from a stored 0: the
    // former gives "-b 192", the latter "-b 96". The unlisted numbers 9 and 200 fall back to the
    // same result as a missing value.
    QVariant Preset;
    QString Lame;
  } presets[] = {
      {QVariant(), QStringLiteral("-b 192")}, {0, QStringLiteral("-b 96")}, {5, QStringLiteral("-b 320")},
      {7, QStringLiteral("--alt-preset standard")}, {8, QStringLiteral("--alt-preset extreme")},
      {9, QStringLiteral("-b 192")}, {200, QStringLiteral("-b 192")},
  };
  for (const auto &c : presets) {
    Store(prefs, QStringLiteral("Encoder_LamePreset"), c.Preset);
    // Built anew after each Store, so the value is in place whenever the object reads it.
    TRegTavrin settings;
    EXPECT_EQ(EncodeParamsFromSettings(settings, emToMP3).LamePreset, c.Lame) << c.Preset.toInt();
  }
  // Removes the 200 left by the last row, since the registry outlives this loop.
  Store(prefs, QStringLiteral("Encoder_LamePreset"), QVariant());

  // Defaults: FLAC level 4, Ogg quality 3, every normaliser off, track analysis.
  {
    TRegTavrin settings;
    const TEncodeParams p = EncodeParamsFromSettings(settings, emToOgg);
    EXPECT_EQ(p.FLACCompression, 4);
    EXPECT_EQ(p.OggQuality, 3);
    EXPECT_FALSE(p.UseMP3Gain || p.UseFLACGain || p.UseVorbisGain);
    EXPECT_TRUE(p.MP3GainTrackGain && p.VorbisGainTrackGain);
    EXPECT_TRUE(p.CustomLameParams.isEmpty());
  }
  // The vorbisgain switch is read under the Encoders key, its path under Preferences; custom LAME options only
  // with their switch.
  const QString vorbisgain = QStringLiteral("/usr/bin/vorbisgain");
  Store(kEncodersKey, QStringLiteral("Encoder_OggGain"), 1);
  Store(prefs, QStringLiteral("Encoder_OggGainPath"), vorbisgain);
  Store(prefs, QStringLiteral("Encoder_CustomLameParams"), QStringLiteral("-V 2"));
  {
    TRegTavrin settings;
    TEncodeParams p = EncodeParamsFromSettings(settings, emToMP3);
    EXPECT_TRUE(p.UseVorbisGain);
    // The expected path depends on the machine: a stored path whose file does not exist comes back
    // empty, while the switch above stays on.
    EXPECT_EQ(p.VorbisGainPath, QFile::exists(vorbisgain) ? vorbisgain : QString());
    EXPECT_TRUE(p.CustomLameParams.isEmpty());
    settings.SetPREFS_Encoder_UseCustomLameParams(true);
    // The parameters are a snapshot, so they must be taken again after the switch changes.
    p = EncodeParamsFromSettings(settings, emToMP3);
    // "-V 2" is split at the space into two arguments, and the preset's "-b 192" is absent because
    // custom options replace it. The lone "-" makes LAME read from standard input.
    EXPECT_EQ(EncoderCommand(p, QStringLiteral("/o.mp3"))->Arguments,
              (QStringList{QStringLiteral("-V"), QStringLiteral("2"), QStringLiteral("-"), QStringLiteral("/o.mp3")}));
    settings.SetPREFS_Encoder_UseCustomLameParams(false);
  }
  Store(kEncodersKey, QStringLiteral("Encoder_OggGain"), QVariant());
  Store(prefs, QStringLiteral("Encoder_OggGainPath"), QVariant());
  Store(prefs, QStringLiteral("Encoder_CustomLameParams"), QVariant());
}

// Each row pairs a format with tool paths and gain switches. A format needs its own encoder, plus
// its gain tool only when gain is switched on; WAVE needs neither.
TEST(EncoderSettingsTest, TheChosenFormatMustBeAbleToRun)
{
  const QString dir = MakeTempDir(QStringLiteral("tools"));
  const QString missing = dir + QStringLiteral("/none");
  const QString runnable = QStringLiteral("/bin/true");
  const TEncoderToolPaths allMissing{missing, missing, missing, missing, missing, missing};
  TEncoderToolPaths encodersOnly = allMissing;
  // The gain tools keep their missing paths, so with the switches on, only they can cause a
  // problem.
  encodersOnly.Lame = encodersOnly.Flac = encodersOnly.OggEnc = runnable;
  const TEncoderGainSwitches off, on{true, true, true};
  const struct
  {
    int Mode;
    TEncoderToolPaths Paths;
    TEncoderGainSwitches Switches;
    // Empty when the format can run; otherwise the full message, including its carriage returns.
    QString Problem;
  } cases[] = {
      {emToWAVE, allMissing, on, QString()},
      {emToMP3, allMissing, off, QStringLiteral("Lame.exe not found\r\rPlease select where Lame.exe is located.")},
      {emToMP3, encodersOnly, off, QString()},
      {emToMP3, encodersOnly, on, QStringLiteral("MP3Gain.exe not found\r\rPlease select where MP3Gain.exe is located.")},
      {emToFLAC, allMissing, off, QStringLiteral("Flac.exe not found\r\rPlease select where Flac.exe is located.")},
      {emToFLAC, encodersOnly, on, QStringLiteral("MetaFlac.exe not found\r\rPlease select where MetaFlac.exe is located.")},
      {emToOgg, allMissing, off, QStringLiteral("OggEnc.exe not found\r\rPlease select where OggEnc.exe is located.")},
      {emToOgg, encodersOnly, on,
       QStringLiteral("VorbisGain.exe not found\r\rPlease select where VorbisGain.exe is located.")},
      {emToOgg, TEncoderToolPaths{missing, missing, missing, missing, dir, missing}, off,
       QStringLiteral("OggEnc.exe not found\r\rPlease select where OggEnc.exe is located.")}, // a folder
  };
  for (const auto &c : cases)
    EXPECT_EQ(EncoderSettingsProblem(c.Mode, c.Paths, c.Switches), c.Problem) << c.Mode;
  // An empty path means the tool on PATH.
  if (HaveProgram(QStringLiteral("flac"))) {
    // Runs only where flac is installed, as the lookup would otherwise have nothing to find. Gain
    // is off, so metaflac is not required.
    EXPECT_EQ(EncoderSettingsProblem(emToFLAC, TEncoderToolPaths{}, off), QString());
  }
}

} // namespace
} // namespace tavrin
