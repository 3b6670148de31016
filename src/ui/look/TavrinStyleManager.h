#pragma once

// The colours and the browser font of list painting, headers, progress and dialog headers, browsers and the
// tag editors. User colours are read from the settings tree by UpdateSettings. User-interface thread only.

#include "ui/look/QWJGraphicHelper.h"

#include <QFont>

namespace tavrin {

class TTavrinStyleManager
{
public:
  static TTavrinStyleManager *GetInstance();
  static void FreeInstance();

  // Resets the colours it owns to their defaults and reads the user's colours. A colour that is missing or not
  // a whole number keeps its default and is written to the journal; the others are still read.
  void UpdateSettings();
  void ApplyBrowserFont(QFont &AFont) const;

#define TAVRIN_STYLE_COLOURS(X)                                                                                \
  X(OddRowColor) X(EvenRowColor) X(OfflineTextColor) X(TagsBackgroundColor) X(NoTagsBackgroundColor)         \
  X(TextColor) X(AlbumPlaylistGradientStart) X(AlbumPlaylistGradientEnd) X(AlbumPlaylistGradientEndDisabled) \
  X(SplitterColor) X(SearchStartGradient) X(SearchEndGradient) X(SearchFrameColor) X(SearchBorderColor)      \
  X(BorderColor) X(PanelColor) X(WarningColor) X(TreeHeaderColor) X(BrowsersNumItemsColor)                   \
  X(VSTHeaderFontColor) X(HeaderColorStart) X(HeaderColorEnd) X(GroupLineColor) X(TELockedColor)             \
  X(TEChangedColor) X(TEFN2TColor)
#define TAVRIN_STYLE_ACCESSORS(Name)                                                                           \
  TColor Name() const { return F##Name; }                                                                      \
  void Set##Name(TColor v) { F##Name = v; }
  TAVRIN_STYLE_COLOURS(TAVRIN_STYLE_ACCESSORS)
#undef TAVRIN_STYLE_ACCESSORS

  bool ItalicizeOfflineFiles() const { return FItalicizeOfflineFiles; }
  void SetItalicizeOfflineFiles(bool v) { FItalicizeOfflineFiles = v; }
  QString BrowsersFontName() const { return FBrowsersFontName; }
  int BrowsersFontSize() const { return FBrowsersFontSize; }
  const QFont &SystemMenuFont() const { return FSystemMenuFont; }

private:
  TTavrinStyleManager();

#define TAVRIN_STYLE_FIELDS(Name) TColor F##Name = 0;
  TAVRIN_STYLE_COLOURS(TAVRIN_STYLE_FIELDS)
#undef TAVRIN_STYLE_FIELDS
  bool FItalicizeOfflineFiles = false;
  QString FBrowsersFontName;
  int FBrowsersFontSize = 8;
  QFont FSystemMenuFont;
};

} // namespace tavrin
