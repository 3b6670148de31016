// The built-in player: the ten-band equalizer and the gain stage (replay gain, or the preamp with the
// equalizer on).
#include "services/player/BassPlayer.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"

#include <QRegularExpression>

namespace tavrin {

// With the equalizer on, the preamp replaces the track's own VolumeGain; the two are not
// multiplied. An empty slot is passed over, so callers may hand in either slot unchecked.
void TBassPlayer::ApplyGain(TBassAudioItem &AItem)
{
  if (!FEngine || !AItem.Stream || !FDX8EffectReady)
    return;
  FEngine->SetGain(AItem.Stream, float(FUseEqualizer ? FPreamp : AItem.VolumeGain));
}

void TBassPlayer::SetNormalization(bool AValue, TAudioEngine::THandle AStream)
{
  if (!FDX8EffectReady || !FEngine)
    return;
  // Handle 0 and the active stream's own handle pick the active slot, any other handle the
  // inactive one.
  TBassAudioItem &item = (AStream == 0 || AStream == ActiveItem().Stream) ? ActiveItem() : InactiveItem();
  PlayerLog((AValue ? QStringLiteral("InitDSP: ") : QStringLiteral("DeinitDSP: ")) + item.Filename);
  if (AValue)
    ApplyGain(item);
  else
    FEngine->SetGain(item.Stream, 1.0f);
}

void TBassPlayer::SetUseEqualizer(bool AValue)
{
  // Set before the gains go out, because ApplyGain reads this flag to choose between the preamp
  // and VolumeGain.
  FUseEqualizer = AValue;
  ApplyGain(ActiveItem());
  ApplyGain(InactiveItem());
  if (AValue)
    SetEQ();
  else
    StopEQ();
}

void TBassPlayer::SetEQ(TAudioEngine::THandle AStream)
{
  if (!FDX8EffectReady || !FEngine)
    return;
  const TAudioEngine::THandle stream = AStream ? AStream : ActiveItem().Stream;
  if (!stream)
    return;
  // Sends the whole stored curve before switching the equalizer on, so gains that SetAEQGain only
  // stored while it was off take effect here.
  for (int i = 0; i < 10; ++i)
    FEngine->SetEqBand(stream, i,
                       {FEQBands.BandPara[size_t(i)].first, FEQBands.BandPara[size_t(i)].second, FEQGains[size_t(i)]});
  FEngine->SetEqualizer(stream, true);
}

void TBassPlayer::StopEQ()
{
  if (!FEngine)
    return;
  for (TBassAudioItem *item : {&FStreamHandleA, &FStreamHandleB})
    if (item->Stream)
      FEngine->SetEqualizer(item->Stream, false);
}

bool TBassPlayer::SetAEQGain(int ABandNum, float AEQGain)
{
  if (!FDX8EffectReady || ABandNum < 0 || ABandNum >= 10)
    return false;
  // The gain is kept before the checks below, so a false result can also mean stored but not sent
  // to a stream. A gain of 20 is stored as 15.
  const float gain = std::clamp(AEQGain, -15.0f, 15.0f);
  FEQGains[size_t(ABandNum)] = gain;
  if (!FUseEqualizer || !FEngine)
    return false; // stored; the next SetEQ applies it
  bool ok = false;
  // SetEqBand stands left of ok so that the second slot still gets the band after the first has
  // succeeded; one success is enough for true.
  for (TBassAudioItem *item : {&FStreamHandleA, &FStreamHandleB})
    if (item->Stream)
      ok = FEngine->SetEqBand(item->Stream, ABandNum,
                              {FEQBands.BandPara[size_t(ABandNum)].first,
                               FEQBands.BandPara[size_t(ABandNum)].second, gain}) ||
           ok;
  return ok;
}

void TBassPlayer::SetEQGains(const TEQGains &AGains)
{
  for (int i = 0; i < 10; ++i)
    if (std::abs(AGains[size_t(i)] - FEQGains[size_t(i)]) >= 0.001f)
      SetAEQGain(i, AGains[size_t(i)]);
}

void TBassPlayer::SetPreamp(double AValue)
{
  FPreamp = AValue;
  // The mixer takes the new factor with its next block.
  ApplyGain(ActiveItem());
  ApplyGain(InactiveItem());
}

void TBassPlayer::LoadEQSettings()
{
  const QString text = Reg()->PREFS_PlayerEqualizerSettings();
  FEQGains.fill(0.0f);
  FPreamp = 1.0;
  if (text.isEmpty())
    return;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
  QList<int> values;
  for (const QString &line : lines)
    values << (line.trimmed().toInt() & 0xFF);
  // The stored numbers run against the gain: 0 gives 15, 15 gives 0 and 30 gives -15. Bands
  // without a line keep the 0 set above.
  for (int i = 0; i < 10 && i < values.size(); ++i)
    FEQGains[size_t(i)] = float(15 - values[i]);
  // Only a text of exactly eleven values carries a preamp; with any other count it stays at 1.0.
  if (values.size() == 11)
    FPreamp = TQWJClassHelper::GetPreampValue(values[10]);
}

} // namespace tavrin
