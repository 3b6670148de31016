/*
 * Describes the Album View and Artist View pages of the options dialog and registers them. Each
 * page has a list of rows that tie a named control to a named setting, and a callback that adds
 * what the rows cannot express: a button for hover actions and a link. Both pages share one list
 * of thumbnail sizes but keep their choices under separate settings.
 */
#include "browser/options/BrowserOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

namespace {

// The thumbnail sizes of the album and artist views.
const std::vector<TControlChoice> kViewThumbnailSizes = {
    {"", "32*32 pixels", 32}, {"", "64*64 pixels", 64}, {"", "96*96 pixels", 96}, {"", "128*128 pixels", 128}};

// Builds the rows of page 10. That number is repeated in each row and in the registration below,
// so the two must change together.
std::vector<TSettingsControlRow> AlbumViewPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  // Shared by the rows so that their caption is the same text down to its trailing space.
  const char *av = "Album view options ";
  t.push_back(Flag(10, av, "ShowAVFilterCheckBox", "Show Album Filter", "DBE_AVFilterVisible"));
  t.push_back(Flag(10, av, "AVToolTipsCheckBox", "Show tooltips", "DBE_AVShowTooltips"));
  t.push_back(Flag(10, av, "ABMultiSelectCheckBox", "Enable multiple selections", "AlbumBrowserShowChecks"));
  t.push_back(Flag(10, av, "ABShowMultipleContentsCheckBox", "Show contents from multiple albums", "AlbumBrowserShowMultiContents"));
  t.push_back(Flag(10, av, "AVShowMissingOriginalPicturesCheckBox", "Indicate if original album picture is missing",
                   "AlbumBrowserShowMissingOriginalPictures"));
  t.push_back(Flag(10, av, "DBEApplyABFilterCheckBox", "Apply Album Filter to track list", "DBE_ApplyABFilterToFileList"));
  t.push_back(Flag(10, av, "AVOddEvenPaintCheckBox", "Use odd/even row coloring", "AlbumViewUseOddEvenColoring"));
  // The button names follow the order of kViewThumbnailSizes: the third name,
  // PicSize96RadioButton, stands beside the 96 pixel choice. Adding a size means adding a name in
  // the same place, here and on the artist page.
  t.push_back(Choice(10, " Thumbnail Size ", "", "PREFS_PICSize",
                     Named({"PicSize32RadioButton", "PicSize64RadioButton", "PicSize96RadioButton", "PicSize128RadioButton"},
                           kViewThumbnailSizes)));
  t.push_back(Text(10, " Additional file types to remove when an album is removed ", "DBEAVRemoveExtEdit",
                   "Additional file types to remove (separate file types with comma, e.g. jpg,bmp,cue)",
                   "AlbumBrowserAdditionalFilesToDelete"));
  // This row and the next two carry the same caption: a switch, the colour it refers to and a memo
  // of exclusions.
  t.push_back(Flag(10, "Album view sort painting", "ABUseHighlightingCheckBox", "Highlight sort text in the following color:",
                   "UseAlbumBrowserHighlighting"));
  t.push_back(Colour(10, "Album view sort painting", 7200, "Sort text", "AlbumBrowserSortColor"));
  t.push_back(Lines(10, "Album view sort painting", "ABSortPaintExclusionsMemo", "", "AlbumBrowserSortPaintExclusions",
                    "\r\n", false, R::Memo));
  return t;
}

// Builds the rows of page 24, parallel to the album page. The settings differ from the album ones,
// so a row copied from there needs its own setting name, or both pages would change the same
// value.
std::vector<TSettingsControlRow> ArtistViewPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  const char *ar = " Artist view options";
  t.push_back(Flag(24, ar, "ShowARBFilterCheckBox", "Show Artist Filter", "ArtistBrowserFilterVisible"));
  t.push_back(Flag(24, ar, "ARBTooltipsCheckBox", "Show tooltips", "ArtistBrowserShowTooltips"));
  t.push_back(Flag(24, ar, "ARBMultiSelectCheckBox", "Enable multiple selections", "ArtistBrowserShowChecks"));
  t.push_back(Flag(24, ar, "ARBShowMultipleCheckBox", "Show contents from multiple artists", "ArtistBrowserShowMultiContents"));
  t.push_back(Flag(24, ar, "DBEApplyARBFilterCheckBox", "Apply Artist Filter to track list", "DBE_ApplyARBFilterToFileList"));
  t.push_back(Flag(24, ar, "ARBShowMissingPicsCheckBox", "Indicate if original artist picture is missing",
                   "ArtistBrowserShowMissingOriginalPictures"));
  t.push_back(Flag(24, ar, "ArtistViewOddEvenColoringCheckBox", "Use odd/even row coloring", "ArtistViewUseOddEvenColoring"));
  t.push_back(Choice(24, " Thumbnail Size ", "", "PREFS_ArtistPICSize",
                     Named({"ARBSize32x32RadioButton", "ARBSize64x64RadioButton", "ARBSize96x96RadioButton",
                            "ARBSize128x128RadioButton"},
                           kViewThumbnailSizes)));
  return t;
}

} // namespace

// The row lists are built during this call and handed over finished, while the callbacks get the
// page they work on as an argument. The call must come after static initialisation of this file,
// because the rows read kViewThumbnailSizes, so it must not be made from a static initialiser
// elsewhere.
void RegisterBrowserOptionsPages()
{
  using G = TOptionsGroup;
  // The callback captures nothing and reaches the dialog through APage only, so it does not depend
  // on anything local to this function when it runs later.
  RegisterOptionsPage({10, G::Views, 10, 80, "Album View", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddHoverActionsButton(APage, "Button5", "Configure Album view actions...",
                                                            hatAlbumBrowser);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Change Album Picture Settings"), 4);
                       }, AlbumViewPageRows()});
  // The hover kind passed in the callback must suit the page: hatArtistBrowser here,
  // hatAlbumBrowser above.
  RegisterOptionsPage({24, G::Views, 40, 83, "Artist View", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddHoverActionsButton(APage, "Button7", "Configure Artist view actions...",
                                                            hatArtistBrowser);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Change Artist Picture Settings"), 26);
                       }, ArtistViewPageRows()});
}

} // namespace tavrin
