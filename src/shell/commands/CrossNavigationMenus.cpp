/*
 * Turns one table of rows into a cross-navigation menu per context, and runs the action a row
 * names on the view that owns it. The constructor builds the menus, where most rows appear twice:
 * under their field and again under their target. Other menus borrow these entries through Link.
 * Choosing an item hands its row to ExecuteRow, which finds the owner at that moment from
 * NavigationSources() and the session's track list view mode. The enabled state comes from the
 * same kind of lookup, made when a menu is linked or opened.
 */
#include "shell/commands/CrossNavigationMenus.h"

#include "core/settings/TavrinSession.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"

#include <QAction>
#include <QMenu>

namespace tavrin {

namespace {

// Indexed by TCrossNavField, like kFieldNames below: the two must keep the same length and the
// order of that enum, or captions and object names drift apart from the rows they stand for.
const char *const kFieldCaptions[] = {"Artist", "Album", "Title", "Genre", "Release year", "Recording year",
                                      "Publisher", "Folder"};
// Parts of object names, not shown to the user. UpdateMusicBrowserItems finds submenus by these
// names and Item() finds entries by them, so changing a string here changes what those lookups
// match.
const char *const kFieldNames[] = {"Artist", "Album", "Title", "Genre", "RelYear", "RecYear", "Pub", "Folder"};
// Indexed by the row's Target, as are the two name arrays that follow.
const char *const kTargetCaptions[] = {"Music Explorer", "Artist view", "Album view", "Virer Aruviri", "Search",
                                       "File Manager"};
const char *const kTargetNames[] = {"MusicExplorer", "ArtistView", "AlbumView", "MIB", "Search", "FileManager"};
// Used for the target-first half, while kTargetNames serves the field-first half. They differ only
// for Music Explorer: the same row gives "MIBArtistXMusicExplorerItem" in the first half and
// "MIBMEXArtistItem" in the second.
const char *const kTargetShortNames[] = {"ME", "ArtistView", "AlbumView", "MIB", "Search", "FileManager"};
// Indexed by TCrossNavMenu, as is kRootNames. The "MIB" entry is repeated as a literal in
// UpdateMusicBrowserItems, and the two have to stay equal.
const char *const kPrefixes[] = {"", "AD", "MIB", "AlbV", "ArtV"};
const char *const kRootNames[] = {"BSLinkItemSpTBXSubmenuItem", "AlbDetailsBSLinkItem", "MIBBSLinkItem",
                                  "AlbumViewLinkSubmenuItem", "ArtVLinkSubmenuItem"};

// The music browser's field items enabled by the kind of page it shows.
TCrossNavField FieldOfPage(TMIBViewType APage, bool &AFound)
{
  // The flag is needed because cnfArtist, returned for a page without a field, is also a valid
  // answer. Callers must test AFound before using the result.
  AFound = true;
  switch (APage) {
  case mvtArtist:
    return cnfArtist;
  case mvtAlbum:
    return cnfAlbum;
  case mvtGenre:
    return cnfGenre;
  // A year page stands for the release year; no page maps to the recording year.
  case mvtYear:
    return cnfRelYear;
  case mvtPublisher:
    return cnfPublisher;
  default:
    AFound = false;
    return cnfArtist;
  }
}

} // namespace

// The order of rows matters: Build walks them in sequence, so it sets the order of targets inside
// a field submenu and of fields inside a target submenu. The order of the submenus themselves
// comes from the enums.
const std::vector<TCrossNavRow> &TCrossNavigationMenus::Table()
{
  using R = TCrossNavRow;
  // Static and const because menu items keep the addresses of these rows for as long as they
  // exist; a table rebuilt on each call would leave them dangling. The optional sixth value is an
  // action name used instead of the fifth in thumbnails mode, as in the two release year rows of
  // the album context.
  static const std::vector<TCrossNavRow> rows = {
      // 1: the track lists, the command module's own actions.
      R{cnmTrackLists, cnfArtist, cntMusicExplorer, cnoModule, "FindArtistInMLAction"},
      R{cnmTrackLists, cnfArtist, cntArtistView, cnoModule, "BrowseArtistInArtistBrowserAction"},
      R{cnmTrackLists, cnfArtist, cntMIB, cnoModule, "BrowseThisArtistAction"},
      R{cnmTrackLists, cnfArtist, cntSearch, cnoModule, "FindMoreFromArtistAction"},
      R{cnmTrackLists, cnfAlbum, cntMusicExplorer, cnoModule, "FindAlbumInMLAction"},
      R{cnmTrackLists, cnfAlbum, cntAlbumView, cnoModule, "BrowseAlbumInAlbumBrowserAction"},
      R{cnmTrackLists, cnfAlbum, cntMIB, cnoModule, "BrowseThisAlbumAction"},
      R{cnmTrackLists, cnfAlbum, cntSearch, cnoModule, "FindMoreFromSameAlbumAction"},
      R{cnmTrackLists, cnfTitle, cntMusicExplorer, cnoModule, "FindTitleInBMLAction"},
      R{cnmTrackLists, cnfTitle, cntMIB, cnoModule, "BrowseThisTitleAction"},
      R{cnmTrackLists, cnfTitle, cntSearch, cnoModule, "FindMoreFromSameTitleAction"},
      R{cnmTrackLists, cnfGenre, cntMusicExplorer, cnoModule, "FindGenreInMLAction"},
      R{cnmTrackLists, cnfGenre, cntMIB, cnoModule, "BrowseThisGenreAction"},
      R{cnmTrackLists, cnfGenre, cntSearch, cnoModule, "FindMoreFromSameGenreAction"},
      R{cnmTrackLists, cnfRelYear, cntMusicExplorer, cnoModule, "FindRelYearInMLAction"},
      R{cnmTrackLists, cnfRelYear, cntMIB, cnoModule, "BrowseThisYearAction"},
      R{cnmTrackLists, cnfRelYear, cntSearch, cnoModule, "FindMoreFromSameRelYearAction"},
      R{cnmTrackLists, cnfRecYear, cntMusicExplorer, cnoModule, "FindRecYearInMLAction"},
      R{cnmTrackLists, cnfRecYear, cntMIB, cnoModule, "BrowseThisRecYearAction"},
      R{cnmTrackLists, cnfRecYear, cntSearch, cnoModule, "FindMoreFromSameRecYearAction"},
      R{cnmTrackLists, cnfPublisher, cntMusicExplorer, cnoModule, "FindPublisherInMLAction"},
      R{cnmTrackLists, cnfPublisher, cntMIB, cnoModule, "BrowseThisPublisherAction"},
      R{cnmTrackLists, cnfPublisher, cntSearch, cnoModule, "FindMoreFromSamePublisherAction"},
      R{cnmTrackLists, cnfFolder, cntMusicExplorer, cnoModule, "FindPathInMLAction"},
      R{cnmTrackLists, cnfFolder, cntSearch, cnoModule, "FindMoreFromSameFolderAction"},
      R{cnmTrackLists, cnfFolder, cntFileManager, cnoModule, "BrowseSourceFolderAction"},
      // 2: the album context of album details, thumbnails and cover flow; "Album view" is the module's.
      R{cnmAlbumContext, cnfArtist, cntMusicExplorer, cnoTrackList, "BrowseArtistInMLAction"},
      R{cnmAlbumContext, cnfArtist, cntArtistView, cnoTrackList, "BrowseArtistInArtistBrowserAction"},
      R{cnmAlbumContext, cnfArtist, cntMIB, cnoTrackList, "BrowseArtistInMIBAction"},
      R{cnmAlbumContext, cnfArtist, cntSearch, cnoTrackList, "SearchForArtistAction"},
      R{cnmAlbumContext, cnfAlbum, cntMusicExplorer, cnoTrackList, "BrowseAlbumInMLAction"},
      R{cnmAlbumContext, cnfAlbum, cntAlbumView, cnoModule, "BrowseAlbumInAlbumBrowserAction"},
      R{cnmAlbumContext, cnfAlbum, cntMIB, cnoTrackList, "BrowseAlbumInMIBAction"},
      R{cnmAlbumContext, cnfAlbum, cntSearch, cnoTrackList, "SearchForAlbumAction"},
      R{cnmAlbumContext, cnfGenre, cntMusicExplorer, cnoTrackList, "BrowseGenreInMLAction"},
      R{cnmAlbumContext, cnfGenre, cntMIB, cnoTrackList, "BrowseGenreInMIBAction"},
      R{cnmAlbumContext, cnfGenre, cntSearch, cnoTrackList, "SearchForGenreAction"},
      R{cnmAlbumContext, cnfRelYear, cntMusicExplorer, cnoTrackList, "BrowseRelYearInMLAction", "BrowseReleaseYearInMLAction"},
      R{cnmAlbumContext, cnfRelYear, cntMIB, cnoTrackList, "BrowseRelYearInMIBAction"},
      R{cnmAlbumContext, cnfRelYear, cntSearch, cnoTrackList, "SearchForRelYearAction", "SearchForReleaseYearAction"},
      R{cnmAlbumContext, cnfPublisher, cntMusicExplorer, cnoTrackList, "BrowsePublisherInMLAction"},
      R{cnmAlbumContext, cnfPublisher, cntMIB, cnoTrackList, "BrowsePublisherInMIBAction"},
      R{cnmAlbumContext, cnfPublisher, cntSearch, cnoTrackList, "SearchForPublisherAction"},
      R{cnmAlbumContext, cnfFolder, cntMusicExplorer, cnoTrackList, "BrowseFolderInMLAction"},
      R{cnmAlbumContext, cnfFolder, cntSearch, cnoTrackList, "SearchForFolderAction"},
      R{cnmAlbumContext, cnfFolder, cntFileManager, cnoTrackList, "ExploreSourceFolderAction"},
      // 3: the music browser's own actions.
      R{cnmMusicBrowser, cnfArtist, cntMusicExplorer, cnoMusicBrowser, "BrowseArtistInMLAction"},
      R{cnmMusicBrowser, cnfArtist, cntArtistView, cnoMusicBrowser, "BrowseArtistInArtistBrowserAction"},
      R{cnmMusicBrowser, cnfArtist, cntSearch, cnoMusicBrowser, "SearchForArtistAction"},
      R{cnmMusicBrowser, cnfAlbum, cntMusicExplorer, cnoMusicBrowser, "BrowseAlbumInMLAction"},
      R{cnmMusicBrowser, cnfAlbum, cntAlbumView, cnoMusicBrowser, "BrowseInAlbumBrowserAction"},
      R{cnmMusicBrowser, cnfAlbum, cntSearch, cnoMusicBrowser, "SearchForAlbumAction"},
      R{cnmMusicBrowser, cnfGenre, cntMusicExplorer, cnoMusicBrowser, "BrowseGenreInMLAction"},
      R{cnmMusicBrowser, cnfGenre, cntSearch, cnoMusicBrowser, "SearchForGenreAction"},
      R{cnmMusicBrowser, cnfRelYear, cntMusicExplorer, cnoMusicBrowser, "FindRelYearInMLAction"},
      R{cnmMusicBrowser, cnfRelYear, cntSearch, cnoMusicBrowser, "SearchForYearAction"},
      R{cnmMusicBrowser, cnfPublisher, cntMusicExplorer, cnoMusicBrowser, "FindPublisherInMLAction"},
      R{cnmMusicBrowser, cnfPublisher, cntSearch, cnoMusicBrowser, "SearchForPublisherAction"},
      // 4: the album browser's.
      R{cnmAlbumView, cnfArtist, cntMusicExplorer, cnoAlbumBrowser, "FindArtistInMLAction"},
      R{cnmAlbumView, cnfArtist, cntArtistView, cnoAlbumBrowser, "BrowseArtistInArtistBrowserAction"},
      R{cnmAlbumView, cnfArtist, cntMIB, cnoAlbumBrowser, "BrowseArtistAction"},
      R{cnmAlbumView, cnfArtist, cntSearch, cnoAlbumBrowser, "SearchForArtistAction"},
      R{cnmAlbumView, cnfAlbum, cntMusicExplorer, cnoAlbumBrowser, "FindAlbumInMLAction"},
      R{cnmAlbumView, cnfAlbum, cntMIB, cnoAlbumBrowser, "BrowseAlbumAction"},
      R{cnmAlbumView, cnfAlbum, cntSearch, cnoAlbumBrowser, "SearchForAlbumAction"},
      R{cnmAlbumView, cnfGenre, cntMusicExplorer, cnoAlbumBrowser, "FindGenreInMLAction"},
      R{cnmAlbumView, cnfGenre, cntMIB, cnoAlbumBrowser, "BrowseGenreAction"},
      R{cnmAlbumView, cnfGenre, cntSearch, cnoAlbumBrowser, "SearchForGenreAction"},
      R{cnmAlbumView, cnfRelYear, cntMusicExplorer, cnoAlbumBrowser, "FindRelYearInMLAction"},
      R{cnmAlbumView, cnfRelYear, cntMIB, cnoAlbumBrowser, "BrowseYearAction"},
      R{cnmAlbumView, cnfRelYear, cntSearch, cnoAlbumBrowser, "SearchForRelYearAction"},
      R{cnmAlbumView, cnfPublisher, cntMusicExplorer, cnoAlbumBrowser, "FindPublisherInMLAction"},
      R{cnmAlbumView, cnfPublisher, cntMIB, cnoAlbumBrowser, "BrowsePublisherAction"},
      R{cnmAlbumView, cnfPublisher, cntSearch, cnoAlbumBrowser, "SearchForPublisherAction"},
      R{cnmAlbumView, cnfFolder, cntMusicExplorer, cnoAlbumBrowser, "FindFolderInMLAction"},
      R{cnmAlbumView, cnfFolder, cntSearch, cnoAlbumBrowser, "SearchForFolderAction"},
      R{cnmAlbumView, cnfFolder, cntFileManager, cnoAlbumBrowser, "BrowseFolderAction"},
      // 5: the artist browser's.
      R{cnmArtistView, cnfArtist, cntMusicExplorer, cnoArtistBrowser, "FindArtistInMLAction"},
      R{cnmArtistView, cnfArtist, cntMIB, cnoArtistBrowser, "BrowseArtistInMIBAction"},
      R{cnmArtistView, cnfArtist, cntSearch, cnoArtistBrowser, "SearchArtistAction"},
      R{cnmArtistView, cnfAlbum, cntMusicExplorer, cnoArtistBrowser, "FindAlbumInMLAction"},
      R{cnmArtistView, cnfAlbum, cntAlbumView, cnoArtistBrowser, "BrowseAlbumInAlbumBrowserAction"},
      R{cnmArtistView, cnfAlbum, cntMIB, cnoArtistBrowser, "BrowseAlbumInMIBAction"},
      R{cnmArtistView, cnfAlbum, cntSearch, cnoArtistBrowser, "SearchAlbumAction"},
  };
  return rows;
}

// The single items after the field submenus.
namespace {
// These three are kept out of Table() so that Build does not sort them into submenus. Their
// addresses serve as identity: UpdateMusicBrowserItems recognises the "Suggest" rows by pointer,
// so they must not be copied before being passed to AddItem.
const TCrossNavRow kSimilarArtists{cnmTrackLists, cnfArtist, cntSearch, cnoModule, "FindSimiliarArtistsAction"};
const TCrossNavRow kSuggestArtist{cnmMusicBrowser, cnfArtist, cntMIB, cnoMusicBrowser, "SuggestArtistAction"};
const TCrossNavRow kSuggestAlbum{cnmMusicBrowser, cnfAlbum, cntMIB, cnoMusicBrowser, "SuggestAlbumAction"};
} // namespace

// The command module becomes the QObject parent and is also kept by reference for ExecuteRow.
// Building already computes enabled states, so NavigationSources() and the session must be usable
// by the time this runs.
TCrossNavigationMenus::TCrossNavigationMenus(TActionDataModule &AActions) : QObject(&AActions), FActions(AActions)
{
  for (int m = 0; m < cnmCount; ++m)
    Build(TCrossNavMenu(m));
}

TCrossNavigationMenus::~TCrossNavigationMenus()
{
  // The roots have no parent widget, so they are deleted here, and their submenus and items go
  // with them. FActions should not be used at this point: when the parent deletes this object as a
  // child, the module's own part has already been destroyed.
  for (QMenu *root : FRoots)
    delete root;
}

// Searches the items only, not the submenus, and returns the first match by object name, or
// nullptr when there is none.
QAction *TCrossNavigationMenus::Item(const QString &AName) const
{
  for (QAction *a : FItems)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

// ARow must outlive the item, since only its address is stored. Rows of Table() and the constants
// above meet this; a temporary would not.
QAction *TCrossNavigationMenus::AddItem(QMenu *AParent, const QString &AName, const QString &ACaption,
                                        const TCrossNavRow &ARow)
{
  QAction *a = AParent->addAction(ACaption);
  a->setObjectName(AName);
  const TCrossNavRow *row = &ARow;
  // The result of ExecuteRow is dropped, so a click whose action cannot be run passes silently.
  connect(a, &QAction::triggered, this, [this, row] { ExecuteRow(*row); });
  // FItems and FItemRows are parallel: index i in one belongs to index i in the other, so both
  // must grow together.
  FItems.push_back(a);
  FItemRows.push_back(row);
  return a;
}

// Meant to run once per menu, as the constructor does. Another call would overwrite the root
// pointer and append a second set of items to the lists.
void TCrossNavigationMenus::Build(TCrossNavMenu AMenu)
{
  // The doubled ampersand shows as a single one; Qt would take a lone one as a shortcut marker.
  auto *root = new QMenu(QStringLiteral("Browse && Search"));
  root->setObjectName(QString::fromLatin1(kRootNames[AMenu]));
  FRoots[AMenu] = root;
  const QString prefix = QString::fromLatin1(kPrefixes[AMenu]);
  std::vector<const TCrossNavRow *> rows;
  for (const TCrossNavRow &r : Table())
    if (r.Menu == AMenu)
      rows.push_back(&r);

  // Field first.
  for (int f = cnfArtist; f <= cnfFolder; ++f) {
    QMenu *sub = nullptr;
    for (const TCrossNavRow *r : rows) {
      if (r->Field != f)
        continue;
      // The submenu is made at the first matching row, so a field without rows leaves no empty
      // submenu. The music browser, for instance, gets none for Title, Recording year or Folder.
      if (!sub) {
        sub = root->addMenu(QString::fromLatin1(kFieldCaptions[f]));
        sub->setObjectName(prefix + QString::fromLatin1(kFieldNames[f]) + QStringLiteral("SMI"));
        // Only field submenus are recorded here. Those of the target-first half are left out, so
        // UpdateMusicBrowserItems does not switch them.
        FFieldMenus[AMenu].push_back(sub);
      }
      AddItem(sub, prefix + QString::fromLatin1(kFieldNames[f]) + QLatin1Char('X') + QString::fromLatin1(kTargetNames[r->Target]) + QStringLiteral("Item"),
              QString::fromLatin1(kTargetCaptions[r->Target]), *r);
    }
  }
  if (AMenu == cnmTrackLists)
    AddItem(root, QStringLiteral("SimilarArtistsSearchItem"), QStringLiteral("Similar artists (search)"), kSimilarArtists);
  if (AMenu == cnmMusicBrowser) {
    AddItem(root, QStringLiteral("MIBSuggestArtistItem"), QStringLiteral("Suggest a Artist"), kSuggestArtist);
    AddItem(root, QStringLiteral("MIBSuggestAlbumItem"), QStringLiteral("Suggest a Album"), kSuggestAlbum);
  }
  root->addSeparator();

  // Target first: a target with one field is a single item.
  for (int t = cntMusicExplorer; t <= cntSearch; ++t) {
    std::vector<const TCrossNavRow *> ofTarget;
    for (const TCrossNavRow *r : rows)
      if (r->Target == t)
        ofTarget.push_back(r);
    const QString target = QString::fromLatin1(kTargetShortNames[t]);
    // Limited to the two view targets. In the track lists menu, Artist view has the single row for
    // Artist, so it becomes a direct item named "ArtistViewXArtistItem" and captioned "Artist
    // view", not a submenu with one entry.
    if (ofTarget.size() == 1 && (t == cntArtistView || t == cntAlbumView)) {
      const TCrossNavRow *r = ofTarget.front();
      AddItem(root, prefix + target + QLatin1Char('X') + QString::fromLatin1(kFieldNames[r->Field]) + QStringLiteral("Item"),
              QString::fromLatin1(kTargetCaptions[t]), *r);
      continue;
    }
    // A menu may have no rows for a target, such as the music browser for its own, and then
    // nothing is added.
    if (ofTarget.empty())
      continue;
    QMenu *sub = root->addMenu(QString::fromLatin1(kTargetCaptions[t]));
    sub->setObjectName(prefix + target + QStringLiteral("SMI"));
    for (const TCrossNavRow *r : ofTarget)
      AddItem(sub, prefix + target + QLatin1Char('X') + QString::fromLatin1(kFieldNames[r->Field]) + QStringLiteral("Item"),
              QString::fromLatin1(kFieldCaptions[r->Field]), *r);
  }
  // Owners come and go while the program runs, so the state is recomputed each time the root
  // opens. The call below sets the first state and has to follow the creation of the items.
  connect(root, &QMenu::aboutToShow, this, [this, AMenu] { UpdateEnabled(AMenu); });
  UpdateEnabled(AMenu);
}

// Puts the shared actions of one menu at the end of AInto, replacing those from an earlier Link,
// even of another context. The actions still belong to their root, so a change of enabled state
// shows wherever they are linked.
void TCrossNavigationMenus::Link(QMenu *AInto, TCrossNavMenu AMenu)
{
  // Opening AInto does not emit the root's aboutToShow, so the state is refreshed here. A caller
  // that keeps a linked menu must call Link again before showing it to get current states.
  UpdateEnabled(AMenu);
  // actions() returns a copy of the list, so removing entries does not disturb the loop. The
  // root's separator is matched as well and does not pile up.
  for (QAction *a : AInto->actions())
    for (QMenu *root : FRoots)
      if (root->actions().contains(a)) {
        AInto->removeAction(a);
        break;
      }
  AInto->addActions(FRoots[AMenu]->actions());
}

// Tells whether a row has an owner right now, not whether that owner knows the action. Its choice
// of owner mirrors the switch in ExecuteRow; a new owner or view mode has to be added to both.
bool TCrossNavigationMenus::OwnerPresent(const TCrossNavRow &ARow) const
{
  const TNavigationSources &src = NavigationSources();
  switch (ARow.Owner) {
  case cnoModule:
    return true;
  case cnoTrackList:
    switch (TTavrinSession::GetInstance()->TracklistViewMode()) {
    case tvmAlbumDetails:
      return src.ActionOwner(TNavigationOwner::AlbumDetails) != nullptr;
    case tvmThumbnails:
      return src.ActionOwner(TNavigationOwner::Thumbnails) != nullptr;
    case tvmCoverflow:
      return src.ActionOwner(TNavigationOwner::Coverflow) != nullptr;
    default:
      return false; // the details list has no album context
    }
  case cnoMusicBrowser:
    return src.ActionOwner(TNavigationOwner::MusicBrowser) != nullptr;
  case cnoAlbumBrowser:
    return src.ActionOwner(TNavigationOwner::AlbumBrowser) != nullptr;
  case cnoArtistBrowser:
    return src.ActionOwner(TNavigationOwner::ArtistBrowser) != nullptr;
  }
  return false;
}

void TCrossNavigationMenus::UpdateEnabled(TCrossNavMenu AMenu)
{
  // This pass also sets the "Suggest" items, which depend only on the music browser being present.
  // The page filter must come after it, or items of other fields would be enabled again.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItemRows[i]->Menu == AMenu)
      FItems[i]->setEnabled(OwnerPresent(*FItemRows[i]));
  if (AMenu == cnmMusicBrowser)
    UpdateMusicBrowserItems();
}

void TCrossNavigationMenus::UpdateMusicBrowserItems()
{
  // Only the field of the page shown; the "Suggest" items stay as they are.
  const INavigationActionOwner *mib = NavigationSources().ActionOwner(TNavigationOwner::MusicBrowser);
  bool found = false;
  // Without a music browser the page counts as mvtUndefined, found stays false and every field
  // submenu and field item is disabled.
  const TCrossNavField field = FieldOfPage(mib ? mib->ActivePage() : mvtUndefined, found);
  // Compares with the object names given in Build. On a year page the field is cnfRelYear, so only
  // "MIBRelYearSMI" is enabled.
  for (QMenu *sub : FFieldMenus[cnmMusicBrowser])
    sub->setEnabled(found && sub->objectName() == QStringLiteral("MIB") + QString::fromLatin1(kFieldNames[field]) + QStringLiteral("SMI"));
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TCrossNavRow *r = FItemRows[i];
    if (r->Menu != cnmMusicBrowser || r == &kSuggestArtist || r == &kSuggestAlbum)
      continue;
    // Items of the second half (those not inside a field submenu) follow the page too.
    FItems[i]->setEnabled(mib && found && r->Field == field);
  }
}

// Returns false when no owner is present or the action is not found. The owner is looked up again
// at the click, because the view or the mode may have changed since the enabled state was set.
bool TCrossNavigationMenus::ExecuteRow(const TCrossNavRow &ARow) const
{
  const QString action = QString::fromLatin1(ARow.Action);
  const TNavigationSources &src = NavigationSources();
  INavigationActionOwner *owner = nullptr;
  switch (ARow.Owner) {
  case cnoModule:
    // Module actions are triggered directly, without an INavigationActionOwner; true here means
    // only that an action of that name was found.
    if (QAction *a = FActions.FindAction(action)) {
      a->trigger();
      return true;
    }
    return false;
  case cnoTrackList:
    switch (TTavrinSession::GetInstance()->TracklistViewMode()) {
    case tvmAlbumDetails:
      owner = src.ActionOwner(TNavigationOwner::AlbumDetails);
      break;
    case tvmThumbnails:
      owner = src.ActionOwner(TNavigationOwner::Thumbnails);
      // For Release year to Music Explorer, thumbnails run "BrowseReleaseYearInMLAction", while
      // album details and cover flow run "BrowseRelYearInMLAction". Rows without a special name
      // fall through to the common call at the end.
      if (owner && ARow.ThumbnailAction)
        return owner->ExecuteNamedAction(QString::fromLatin1(ARow.ThumbnailAction));
      break;
    case tvmCoverflow:
      owner = src.ActionOwner(TNavigationOwner::Coverflow);
      break;
    default:
      return false; // details mode: nothing
    }
    break;
  case cnoMusicBrowser:
    owner = src.ActionOwner(TNavigationOwner::MusicBrowser);
    break;
  case cnoAlbumBrowser:
    owner = src.ActionOwner(TNavigationOwner::AlbumBrowser);
    break;
  case cnoArtistBrowser:
    owner = src.ActionOwner(TNavigationOwner::ArtistBrowser);
    break;
  }
  return owner && owner->ExecuteNamedAction(action);
}

} // namespace tavrin
