/*
 * Chooses the pictures and captions of track-list cells without painting anything. GetImageIndexEx
 * maps a column's image kind and the track's fields to a picture list and an index, TagIcons fills
 * a caller's array with small icons and their offsets, and GroupCaption turns a stored group
 * caption into a picture, a text or both. No state is kept between calls; names and date formats
 * arrive in the options. Ratings and popularity are reduced by TQWJClassHelper's Downsize
 * functions, so cells and group rows show the same step for the same value.
 */
#include "viewkit/columns/CellPainting.h"

#include "core/helpers/KVXTrack.h"
#include "core/helpers/QWJClassHelper.h"

namespace tavrin {

namespace {

TCellImageRef SmallImage(int AIndex)
{
  return {TImageListKind::Small, AIndex};
}

// The small list's picture of a file format; none for formats without one.
int FormatImage(int AFileFormat)
{
  // The result -1 means no picture; GetImageIndexEx tests for it before building a reference, so a
  // format added here needs no change there.
  switch (AFileFormat) {
  case aftMPEG: return 422;
  case aftOGG: return 424;
  case aftFLAC: return 420;
  case aftMPEGPlus: return 423;
  case aftWMA: return 427;
  case aftMonkey: return 417;
  case aftM4A: return 421;
  case aftCDA: return 418;
  case aftWAVE: return 425;
  case aftWavePack: return 426;
  default: return -1;
  }
}

// A caption that is a number; AElse when it is not one.
int CaptionNumber(const QString &ACaption, int AElse)
{
  // toInt reports failure through ok, which keeps a real 0 apart from a caption that is no number:
  // " 7 " gives 7, "" gives AElse.
  bool ok = false;
  const int value = ACaption.trimmed().toInt(&ok);
  return ok ? value : AElse;
}

} // namespace

TCellImageRef TCellPainting::GetImageIndexEx(const TColumnInfo &AColumn, const TKVXTrack &t, bool AFileBrowser)
{
  switch (AColumn.Image) {
  case TCellImageKind::None: return {};
  case TCellImageKind::Format:
    // A data file shows its type icon whatever its format field says, so this test has to precede
    // the format lookup.
    if (t.DataFile)
      return {TImageListKind::Extension, 0};
    return FormatImage(t.FileFormat) < 0 ? TCellImageRef() : SmallImage(FormatImage(t.FileFormat));
  case TCellImageKind::ExtensionIcon:
    return AFileBrowser ? TCellImageRef{TImageListKind::Extension, 0} : TCellImageRef();
  case TCellImageKind::Quality:
    return t.Quality ? TCellImageRef{TImageListKind::Quality, int(t.Quality)} : TCellImageRef();
  case TCellImageKind::ReleaseType:
    return t.ReleaseType ? TCellImageRef{TImageListKind::ReleaseType, int(t.ReleaseType)} : TCellImageRef();
  case TCellImageKind::Rating: return {TImageListKind::Rating, TQWJClassHelper::DownsizeRating(t.Rating)};
  case TCellImageKind::Obscure:
    // Popularity sits in the low byte: 0x0100 has a low byte of 0 and gets no picture, although
    // the field itself is not 0.
    if ((t.Obscure & 0xFF) == 0)
      return {};
    return {TImageListKind::Popularity, TQWJClassHelper::DownsizeObscure(uint8_t(t.Obscure & 0xFF))};
  }
  return {};
}

// Returns how many entries of AIcons were filled; the rest keep their old contents, so the caller
// must read no further than that count. The X offsets are fixed, so an absent icon leaves a gap
// instead of moving the others.
int TCellPainting::TagIcons(const TKVXTrack &t, std::array<TTagIcon, 4> &AIcons)
{
  int n = 0;
  const auto add = [&](int AIndex, int AX) { AIcons[size_t(n++)] = {AIndex, AX}; };
  switch (t.FileFormat) {
  case aftMPEG:
  case aftMPEGPlus:
  case aftMonkey:
  case aftWavePack:
    // Tags is a bit set: 5 (1 + 4) adds image 112 at 0 and image 116 at 64, and the result is 2.
    if (t.Tags & 1)
      add(112, 0);
    if (t.Tags & 2)
      add(113, 16);
    if (t.Tags & 8)
      add(417, 48);
    if (t.Tags & 4)
      add(116, 64);
    break;
  case aftOGG:
  case aftFLAC:
    // These two formats get image 431 whatever the tag bits are; bit 2 here stands for image 112
    // at 0, not for 113 at 16 as above.
    add(431, 32);
    if (t.Tags & 2)
      add(112, 0);
    break;
  case aftWMA: add(427, 80); break;
  case aftM4A: add(421, 96); break;
  case aftWAVE: add(425, 96); break;
  default: break;
  }
  return n;
}

TGroupCaption TCellPainting::GroupCaption(TVTGroupingType AType, const QString &ACaption, bool AIntegerField,
                                          const TCellTextOptions &AOptions)
{
  TGroupCaption g;
  switch (AType) {
  case gtText: g.Text = ACaption; break;
  case gtRating: {
    // Clamped before the cast to a byte, since 300 would otherwise wrap to 44 and show the wrong
    // step.
    const int step = TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(CaptionNumber(ACaption, 0), 0, 255)));
    if (step > 0)
      g.Image = {TImageListKind::Rating, step};
    else
      g.Text = NoData();
    return g;
  }
  case gtQuality:
  case gtReleaseType:
  case gtPopularity: {
    const int value = CaptionNumber(ACaption, -1);
    if (value < 0)
      return g;
    g.TextX = 20;
    if (AType == gtQuality) {
      g.Image = {TImageListKind::Quality, value};
      g.Text = value ? AOptions.QualityNames.value(value) : QString();
    } else if (AType == gtReleaseType) {
      g.Image = {TImageListKind::ReleaseType, value};
      g.Text = value ? AOptions.ReleaseTypeNames.value(value) : QString();
    } else {
      const int level = TQWJClassHelper::DownsizeObscure(uint8_t(std::clamp(value, 0, 255)));
      g.Image = {TImageListKind::Popularity, level};
      g.Text = level ? AOptions.ObscureNames.value(level) : QString();
    }
    // The name is empty for 0 and for a number past the end of the list, because value() returns
    // an empty string there; both read as no data beside the picture.
    if (g.Text.isEmpty())
      g.Text = NoData();
    return g;
  }
  case gtBitrate: g.Text = ACaption + QStringLiteral(" kBps"); break;
  case gtSize: g.Text = ACaption + QStringLiteral(" Mb"); break;
  case gtEncodingType:
    g.Text = ACaption != QLatin1String("0") ? QStringLiteral("Variable bitrate (VBR)")
                                             : QStringLiteral("Constant bitrate (CBR)");
    break;
  case gtAddedDate:
  case gtLastPlayed: {
    // The caption is a day count from 30 December 1899: 36526 gives 1 January 2000. A count of 0,
    // or a caption that is no number, shows no data.
    const int days = CaptionNumber(ACaption, 0);
    g.Text = days ? QDate(1899, 12, 30).addDays(days).toString(AOptions.ShortDateFormat) : NoData();
    break;
  }
  }
  // In an integer field the caption "-1" stands for a missing value; in a text field it is shown
  // as it is.
  if (g.Text.isEmpty() || (AIntegerField && g.Text == QLatin1String("-1")))
    g.Text = NoData();
  return g;
}

} // namespace tavrin
