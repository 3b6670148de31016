#pragma once

// What the menus of the browser frame and of the views share: the value lists of the rating, quality and
// popularity menus, a placeholder item for a menu that has no items yet, and a menu item with a caption of its
// own that runs a command of the command module, and the album menus' "Add to Playlist" the playlists fill.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace tavrin {

class TToolFileList;

// One item of a value menu: its caption and the value it sends on.
struct TValueItem
{
  const char *Caption;
  int Tag;
};

inline constexpr TValueItem kRatingItems[] = {
    {"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7}, {"Good", 6},     {"Below Good", 5},
    {"Poor", 4},     {"Below Poor", 3},    {"Bad", 2},       {"Terrible", 1},        {"No Rating", 0}};
inline constexpr TValueItem kQualityItems[] = {{"Excellent", 5}, {"Very Good", 4}, {"Good", 3},
                                               {"Fair", 2},      {"Poor", 1},      {"No Quality", 0}};
inline constexpr TValueItem kPopularityItems[] = {
    {"Very Famous", 1}, {"Famous", 2},      {"Below Famous", 3},  {"Well Known", 4}, {"Below Well Known", 5}, {"Known", 6},
    {"Below Known", 7}, {"Obscure", 8},     {"Below Obscure", 9}, {"Unknown", 10},   {"No Popularity", 0}};
// The release types by picture number, in the menus' order, the empty one last.
inline constexpr TValueItem kReleaseTypeItems[] = {
    {"Album", 2},       {"Anthology", 3},        {"Audio Book", 9}, {"Bootleg", 4}, {"Compilation", 8},
    {"Digital", 13},    {"DVD", 12},             {"EP", 14},        {"Live Performance", 7}, {"Sampler", 5},
    {"Single/Maxi", 1}, {"Sound Effects", 10}, {"Soundtrack", 6}, {"Video", 11},  {"No Releasetype", 0}};

// A menu that has no items yet shows one disabled item that says so: an empty menu does not open at all, which
// looks like a fault. The item leaves the menu as soon as the menu has an item of its own to show.
class TEmptyMenuItem : public QObject
{
public:
  explicit TEmptyMenuItem(QMenu *AMenu);
  bool eventFilter(QObject *, QEvent *e) override;

private:
  void Update();

  QMenu *FMenu;
  QAction *FItem;
};

// A view's own command: an action named AName with ACaption, owned by AOwner, running AHandler, kept in AList and
// added to AMenu. Answers the action.
QAction *AddViewCommand(QObject *AOwner, QList<QAction *> &AList, QMenu *AMenu, const char *AName,
                        const QString &ACaption, std::function<void()> AHandler);

// A menu item with a caption of its own that runs a command and follows its state (enabled, visible, key, icon).
QAction *MenuCommandProxy(QObject *AOwner, QAction *ACommand, const QString &ACaption);

// The items of a value menu, each named "<AMenuName>_<tag>" with its tag as data and running AHandler with it;
// the last ("No ...") below a separator. Answers the items in order.
QList<QAction *> AddValueItems(QMenu *AMenu, const QString &AMenuName, const TValueItem *AItems, size_t ACount,
                               const std::function<void(int)> &AHandler);

// The values a browser's Edit menu writes into the tags of its albums' or artists' files.
enum TTrackValue { tvRating, tvReleaseType, tvQuality, tvPopularity };
// The Edit menu's "Rating", "Release Type", "Quality" and "Popularity", named "<APrefix>RatingTBXSubmenuItem" and
// so on, their items running AChosen with the value; answers the four menus.
QList<QMenu *> AddTrackValueMenus(QMenu *AEdit, const QString &APrefix,
                                  const std::function<void(TTrackValue, int)> &AChosen);
// A value of those menus written into the files' tags and library rows through the program's tag commands (the
// rating and popularity on the stored scale, the release type by its picture number, behind the tag progress
// window); false when the program has no tag commands. A file a running job holds starts nothing. ADone runs once
// the files and rows are written.
bool WriteTrackValue(TTrackValue AKind, int ATag, const TToolFileList &AFiles, std::function<void()> ADone = {});

// A browser's "Tools" menu of the command module's tools (rename files, burn, "Convert to", analyse), the
// command module's commands as they stand; answers it.
QMenu *AddToolsMenu(QObject *AOwner, QMenu &APopup);

// Fills an album menu's "Add to Playlist" as it opens, from the playlists the play queue's context answers with
// (`IPanelPlaylistMenus::FillAlbum`): each item adds the tracks ATracks answers when it runs (the view's album);
// ANewAction names the view's own Add to New Playlist action. Without a queue the menu is left empty.
using TAlbumTracks = std::function<QList<int>()>;
void FillAlbumPlaylistMenu(QMenu &AMenu, const QString &ANewAction, const TAlbumTracks &ATracks);
// Adds an album menu's "Playlists" submenu holding "Add to Playlist" (ACaption), filled as it opens; answers
// "Playlists".
QMenu *AddAlbumPlaylistsMenu(QMenu &AAlbumMenu, const QString &ACaption, const QString &ANewAction, TAlbumTracks ATracks);

// Adds a view's "Browse && Search" submenu (AName its object name) showing the command module's cross-navigation
// menu AMenu (a TCrossNavMenu), linked each time it opens; answers the submenu.
QMenu *AddBrowseSearchMenu(QMenu &AParent, const QString &AName, int AMenu);

} // namespace tavrin
