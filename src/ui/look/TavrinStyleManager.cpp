/*
 * Holds one lazily made set of list, header and tag editor colours together with the system font.
 * GetInstance builds the object and at once runs UpdateSettings, which can be called again later
 * to reread the user's colours. The constructor sets the fonts and the colours that UpdateSettings
 * does not reset; UpdateSettings assigns its own defaults first and then lays the registry values
 * over them.
 */
#include "ui/look/TavrinStyleManager.h"

#include "foundation/Journal.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "ui/look/QWJStyleManager.h"

#include <QFontDatabase>

#include <memory>
#include <mutex>

namespace tavrin {

namespace {
std::unique_ptr<TTavrinStyleManager> gTavrinStyleManager;

// One integer value of an open key into a colour. Missing, wrongly typed or unreadable values keep the
// colour: the journal says which.
void ReadColour(TRegistry &reg, const QString &name, TColor &target, bool onlyIfPresent)
{
  // With onlyIfPresent an absent value is normal and goes unlogged; a value that is present but
  // unreadable is logged either way.
  if (!reg.ValueExists(name)) {
    if (!onlyIfPresent)
      AddToLog(QStringLiteral("Colour value missing, default kept: ") + name, elWarning);
    return;
  }
  try {
    // When ReadInteger throws, the assignment is not reached, so target keeps its value and the
    // caller goes on to the next colour.
    target = TColor(reg.ReadInteger(name));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Colour value not a number, default kept: %1 (%2)").arg(name, QString::fromUtf8(e.what())),
             elWarning);
  }
}
} // namespace

TTavrinStyleManager *TTavrinStyleManager::GetInstance()
{
  if (!gTavrinStyleManager) {
    gTavrinStyleManager.reset(new TTavrinStyleManager());
    gTavrinStyleManager->UpdateSettings();
  }
  return gTavrinStyleManager.get();
}

// Pointers got from GetInstance dangle after this; the next GetInstance builds a new object and
// reads the registry again.
void TTavrinStyleManager::FreeInstance() { gTavrinStyleManager.reset(); }

TTavrinStyleManager::TTavrinStyleManager()
{
  FSystemMenuFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  FBrowsersFontName = FSystemMenuFont.family();
  // Above 96 PPI the size is 9; otherwise it is the system size capped at 9, so 8 points stay 8
  // and 12 become 9.
  FBrowsersFontSize = TQWJStyleManager::ScreenPPI() > 96 ? 9 : FSystemMenuFont.pointSize();
  if (FBrowsersFontSize > 9)
    FBrowsersFontSize = 9;
  FTreeHeaderColor = 0x79632B;
  FBrowsersNumItemsColor = 0xCE6500;
  FVSTHeaderFontColor = 0x333333;
  FHeaderColorStart = 0xFFFFFF;
  FHeaderColorEnd = 0xDFDFDF;
  FGroupLineColor = 0xDEDEDE;
  FTELockedColor = 0xFEFEEE;
  FTEChangedColor = 0xEFFFEF;
  FTEFN2TColor = 0xFFEFDF;
}

void TTavrinStyleManager::UpdateSettings()
{
  FWarningColor = 0xEFEFFF;
  FOddRowColor = 0xFAFAFA;
  FEvenRowColor = 0xFFFFFF;
  FSearchStartGradient = 0xFCFCFC;
  FSearchEndGradient = 0xC1BDB8;
  FSearchFrameColor = 0xFCFCFC;
  FSearchBorderColor = 0xB4B2AB;
  FBorderColor = 0xB3ADAB;
  FAlbumPlaylistGradientStart = 0xEFF1EF;
  FAlbumPlaylistGradientEnd = 0xFFFFFF;
  FSplitterColor = 0xFCFCFC;
  FPanelColor = 0x191919;
  FAlbumPlaylistGradientEndDisabled = 0x000000;

  // Held until the function returns, so the three keys are read under one lock.
  std::lock_guard lock(TRegistryHives::Instance().Lock());
  TRegistry r(HKEY_CURRENT_USER);
  if (r.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Colors")), true)) {
    ReadColour(r, QStringLiteral("cOfflineTextColor"), FOfflineTextColor, false);
    ReadColour(r, QStringLiteral("cNoTagsMP3"), FNoTagsBackgroundColor, false);
    ReadColour(r, QStringLiteral("cTagsMP3"), FTagsBackgroundColor, false);
    ReadColour(r, QStringLiteral("cTextColor"), FTextColor, false);
    ReadColour(r, QStringLiteral("cOddRows"), FOddRowColor, false);
    ReadColour(r, QStringLiteral("cEvenRows"), FEvenRowColor, false);
    r.CloseKey();
  }
  if (r.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true)) {
    // ReadColour fills a TColor, so the flag travels through one: any non-zero number means true,
    // and a missing value brings the present flag back unchanged.
    TColor italic = FItalicizeOfflineFiles ? 1 : 0;
    ReadColour(r, QStringLiteral("Italicize"), italic, false);
    FItalicizeOfflineFiles = italic != 0;
    r.CloseKey();
  }
  if (r.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Wizards\\Dynamic")), true)) {
    // These three start from the constructor's colours and are not reset above, so an absent value
    // leaves whatever the field held before the call.
    ReadColour(r, QStringLiteral("LockedColor"), FTELockedColor, true);
    ReadColour(r, QStringLiteral("ChangedColor"), FTEChangedColor, true);
    ReadColour(r, QStringLiteral("ChangedFN2TColor"), FTEFN2TColor, true);
    r.CloseKey();
  }
}

void TTavrinStyleManager::ApplyBrowserFont(QFont &AFont) const
{
  // Four attributes are copied and the rest of AFont, such as underline, stays. The size is the
  // system font's own, without the cap of 9 used for FBrowsersFontSize.
  AFont.setFamily(FSystemMenuFont.family());
  AFont.setPointSize(FSystemMenuFont.pointSize());
  AFont.setBold(FSystemMenuFont.bold());
  AFont.setItalic(FSystemMenuFont.italic());
}

} // namespace tavrin
