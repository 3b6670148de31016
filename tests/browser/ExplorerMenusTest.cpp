// The music explorer's pop-up menus: for each kind of node the menu it gets and exactly which of its items are
// disabled; node tools on roots; the toolbar submenus. States are computed for the node alone, so a drive
// right-clicked after a folder does not keep the folder's "Rename".

#include "browser/explorer/ExplorerMenus.h"
#include "browser/explorer/ExplorerNodeCommands.h"

#include <gtest/gtest.h>

#include <QSet>

namespace tavrin::test {
namespace {

// Tables of expected results are run through the static functions of TExplorerMenus and
// TExplorerNodeCommands, so the tests need neither a widget nor a database. Each row gives a
// node's facts or its type together with the expected answer, and a loop compares the two under a
// trace that names the row. The tests share no changing state and can run in any order. The first
// test joins menu choice and item states, while the later ones ask about item order, single
// actions, submenus and track drops directly.
struct MenuCase
{
  const char *Name;
  TExplorerNodeFacts Node;
  TExplorerMenu Menu;
  // The complete set, not a sample: an item disabled without being listed here fails the row just
  // as a listed item left enabled does.
  QSet<QString> Disabled;
};

// A set drops order and duplicates, so a row may list its names in any order.
QSet<QString> Names(std::initializer_list<const char *> ANames)
{
  QSet<QString> result;
  for (const char *name : ANames)
    result.insert(QString::fromLatin1(name));
  return result;
}

TEST(ExplorerMenus, EachNodeKindGetsItsMenuWithExactlyTheseItemsDisabled)
{
  // Some rows differ only in the numbers after the type. Both mltPath rows get the Drives menu,
  // but {mltPath, 1, 147} loses three items while {mltPath, 2, kFolderNodeImage} loses none.
  // Likewise mltFileBrowserItem has FBRenameFolderAction disabled with 1 and enabled with 2.
  const QList<MenuCase> cases = {
      {"folder", {mltPath, 2, kFolderNodeImage}, TExplorerMenu::Drives, {}},
      {"drive", {mltPath, 1, 147}, TExplorerMenu::Drives,
       Names({"RenameFolderAction", "MoveFolderAction", "RemapPathAction"})},
      {"artist", {mltArtist, 2, 0}, TExplorerMenu::Artist, {}},
      {"related artist's album", {mltRelationsRelatedArtistAlbum, 3, 0}, TExplorerMenu::Album, {}},
      {"file date year", {mltFileDateYear, 1, 0}, TExplorerMenu::Year, {}},
      {"genre style", {mltGenreStyle, 3, 0}, TExplorerMenu::Genre, {}},
      {"publisher", {mltPublisher, 1, 0}, TExplorerMenu::Publisher, {}},
      {"related artist", {mltRelationsRelatedArtist, 2, 0}, TExplorerMenu::RelationArtist, {}},
      {"library", {mltLibrary, 1, 0}, TExplorerMenu::LibraryVolume, Names({"CustomizeNodeAction"})},
      {"volume", {mltVolume, 2, 0}, TExplorerMenu::LibraryVolume, Names({"CustomizeNodeAction"})},
      {"libraries root", {mltLibraryVolumeRoot, 0, 0}, TExplorerMenu::LibraryVolume,
       Names({"NewVolumeAction", "DeleteAction", "PropertiesAction"})},
      {"categories root", {mltUserCategoriesRoot, 0, 0}, TExplorerMenu::Categories,
       Names({"EditCategoryAction", "DeleteCategoryAction"})},
      {"category", {mltCategory, 1, 0}, TExplorerMenu::Categories, {}},
      {"user root", {mltUserDefinedRoot3, 0, 0}, TExplorerMenu::Custom,
       Names({"RecurseNodeAction", "PlayQueueMenu", "ToolsMenu", "CopyToDeviceMenu"})},
      {"level of a user root", {mltMood, 1, 0}, TExplorerMenu::Generic, Names({"CustomizeNodeAction"})},
      {"history day", {mltPlayingHistoryDay, 3, 0}, TExplorerMenu::Generic, Names({"CustomizeNodeAction"})},
      {"file browser top folder", {mltFileBrowserItem, 1, 0}, TExplorerMenu::FileBrowser,
       Names({"FBRenameFolderAction"})},
      {"file browser folder", {mltFileBrowserItem, 2, 0}, TExplorerMenu::FileBrowser, {}},
      {"artist root", {mltArtistRoot, 0, 0}, TExplorerMenu::GenericRoot, {}},
      {"genre root", {mltGenreRoot, 0, 0}, TExplorerMenu::GenreRoot, {}},
      {"history root", {mltPlayingHistoryRoot, 0, 0}, TExplorerMenu::Blank, {}},
      {"my computer", {mltMyComputerRoot, 0, 0}, TExplorerMenu::Blank, {}},
      {"devices root", {mltDevicesRoot, 0, 0}, TExplorerMenu::DeviceRoot, {}},
      {"device playlist", {mltDeviceItemPlaylist, 2, 0}, TExplorerMenu::Device, {}},
  };
  for (const MenuCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The menu follows from the type alone; the remaining facts only come into play in PopupFor
    // below.
    EXPECT_EQ(TExplorerMenus::GetPopupMenuForNodeType(c.Node.NodeType), c.Menu);
    const QList<TExplorerMenuEntry> entries = TExplorerMenus::PopupFor(c.Node);
    // A disabled item must stay in the list as an entry, and separators count as well, so both
    // sizes agree. A mismatch ends the whole test here and later rows are not run.
    ASSERT_EQ(entries.size(), TExplorerMenus::Items(c.Menu).size());
    QSet<QString> disabled;
    // Separators pass through this loop too, so one reported as disabled would add its name and
    // break the comparison.
    for (const TExplorerMenuEntry &e : entries)
      if (!e.Enabled)
        disabled.insert(e.Name);
    // The streamed text shows the names actually disabled; their order may vary between runs
    // because a QSet has none.
    EXPECT_EQ(disabled, c.Disabled) << disabled.values().join(QLatin1Char(' ')).toStdString();
  }
}

TEST(ExplorerMenus, MenusHoldTheirItemsInOrderWithoutDoubledOrTrailingSeparators)
{
  EXPECT_EQ(TExplorerMenus::Items(TExplorerMenu::GenreRoot),
            QStringList({"CustomizeNodeAction", "MLOptionsAction", "|", "MIBManageGenresAction"}));
  EXPECT_EQ(TExplorerMenus::Items(TExplorerMenu::RelationArtist).first(), QStringLiteral("EditArtistAction"));
  EXPECT_EQ(TExplorerMenus::Items(TExplorerMenu::LibraryVolume).last(), QStringLiteral("PropertiesAction"));
  // Walks the enum by its integer values, so a menu whose value lies outside Drives to DeviceRoot
  // is not checked here.
  for (int m = int(TExplorerMenu::Drives); m <= int(TExplorerMenu::DeviceRoot); ++m) {
    const QStringList &items = TExplorerMenus::Items(TExplorerMenu(m));
    SCOPED_TRACE(m);
    // Has to come before first() and last(), which must not be called on an empty list.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_NE(items.first(), QStringLiteral("|"));
    EXPECT_NE(items.last(), QStringLiteral("|"));
    // Starts at 1 because each item is compared with the one before it; a menu of one item skips
    // the loop.
    for (int i = 1; i < items.size(); ++i)
      EXPECT_FALSE(items[i] == QStringLiteral("|") && items[i - 1] == QStringLiteral("|"));
  }
}

TEST(ExplorerMenus, NodeToolsOffOnRootsWhileQuickTagsAndEnqueueNextStayOn)
{
  const struct
  {
    TExplorerNodeFacts Node;
    // One flag covers all five tools, so a tool that should differ from the others needs its own
    // column.
    bool Tools; // "Enqueue and Play", "Export Playlist...", advanced tags, renaming, analysing
    bool Customize;
  } cases[] = {
      {{mltArtistRoot, 0, 0}, false, true},
      {{mltPlayingHistoryRoot, 0, 0}, false, false},
      {{mltEntireLibrary, 0, 0}, false, false},
      {{mltArtist, 1, 0}, true, false},
      {{mltAlbum, 3, 0}, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Node.NodeType));
    for (const char *tool : {"PlayNodeAction", "ExportPlaylistNodeAction", "EditTagsNodeAction",
                             "RenameFilesNodeAction", "AnalyzeNodeAction"})
      EXPECT_EQ(TExplorerMenus::Enabled(c.Node, QString::fromLatin1(tool)), c.Tools) << tool;
    // Enabled is asked by action name, whatever the node's pop-up holds: mltArtist gives false
    // here, although the first test expects nothing disabled in the artist's menu.
    EXPECT_EQ(TExplorerMenus::Enabled(c.Node, QStringLiteral("CustomizeNodeAction")), c.Customize);
    EXPECT_TRUE(TExplorerMenus::Enabled(c.Node, QStringLiteral("TEsmAction")));
    EXPECT_TRUE(TExplorerMenus::Enabled(c.Node, QStringLiteral("EnqueueNextAction")));
  }
}

TEST(ExplorerMenus, ToolbarSubmenusFollowTheNodeType)
{
  const struct
  {
    TMusicLibraryType Type;
    // At most one flag is true in a row. mltFileBrowserItem has none, and mltMyComputerRoot
    // enables the folders submenu although its pop-up is Blank.
    bool Folders, LibraryVolume, Categories;
  } cases[] = {
      {mltPath, true, false, false},        {mltMyComputerRoot, true, false, false},
      {mltLibrary, false, true, false},     {mltLibraryVolumeRoot, false, true, false},
      {mltCategory, false, false, true},    {mltUserCategoriesRoot, false, false, true},
      {mltArtist, false, false, false},     {mltFileBrowserItem, false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Type));
    EXPECT_EQ(TExplorerMenus::FoldersMenuEnabled(c.Type), c.Folders);
    EXPECT_EQ(TExplorerMenus::LibraryVolumeMenuEnabled(c.Type), c.LibraryVolume);
    EXPECT_EQ(TExplorerMenus::CategoriesMenuEnabled(c.Type), c.Categories);
  }
}

TEST(ExplorerMenus, TracksFromAListAreDroppedOnTagNodesOrFromAFolderOnAnotherFolderOrACategory)
{
  const struct
  {
    TMusicLibraryType Shown, Drop;
    // Same decides only between the two mltPath onto mltPath rows: another folder accepts the
    // tracks, the folder already shown refuses them.
    bool Same, Accepted;
  } cases[] = {
      {mltAlbum, mltRating, false, true},      {mltAlbum, mltCategory, false, true},
      {mltAlbum, mltArtist, false, true},      {mltAlbum, mltReleaseType, false, true},
      {mltAlbum, mltUncategorizedGenresChild, false, true},
      {mltAlbum, mltPath, false, false},       {mltAlbum, mltArtistRoot, false, false},
      {mltAlbum, mltUserCategoriesRoot, false, false},
      {mltPath, mltPath, false, true},         {mltPath, mltPath, true, false},
      {mltPath, mltCategory, false, true},     {mltPath, mltRating, false, false},
  };
  for (const auto &c : cases) {
    // The suffix is needed because those two rows would otherwise print the same pair of numbers.
    SCOPED_TRACE(testing::Message() << int(c.Shown) << " onto " << int(c.Drop) << (c.Same ? " (itself)" : ""));
    EXPECT_EQ(TExplorerNodeCommands::AcceptsTrackDrop(c.Shown, c.Drop, c.Same), c.Accepted);
  }
}

} // namespace
} // namespace tavrin::test
