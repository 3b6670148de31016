// The five "Browse && Search" menus: every item runs its table row's action on the row's owner, an item of each
// half for the same field and target alike; the album context follows the track-list mode (nothing in details
// mode but "Album view"); the music browser's menu enables the field of its page; views not built leave their
// items disabled; the main menu shows the root of the view shown.
#include "ShellFixture.h"

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/NavigationSources.h"

#include <QAction>
#include <QMenu>

#include <map>

namespace tavrin::test {
namespace {

struct FakeOwner : INavigationActionOwner
{
  FakeOwner(QString AName, QStringList *ALog) : Name(std::move(AName)), Log(ALog) {}
  QString Name;
  QStringList *Log;
  TMIBViewType Page = mvtUndefined;
  bool ExecuteNamedAction(const QString &AActionName) override
  {
    Log->append(Name + QLatin1Char(' ') + AActionName);
    return true;
  }
  TMIBViewType ActivePage() const override { return Page; }
};

struct OwnerSources : TNavigationSources
{
  std::map<TNavigationOwner, INavigationActionOwner *> Owners;
  INavigationActionOwner *ActionOwner(TNavigationOwner AOwner) const override
  {
    const auto it = Owners.find(AOwner);
    return it == Owners.end() ? nullptr : it->second;
  }
};

class CrossNavigationMenusTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto sources = std::make_unique<OwnerSources>();
    Sources = sources.get();
    SetNavigationSources(std::move(sources));
    Actions = std::make_unique<TActionDataModule>(nullptr);
    // The module's own actions log themselves.
    for (QAction *a : Actions->Actions())
      QObject::connect(a, &QAction::triggered, [this, a] { Log << QStringLiteral("module ") + a->objectName(); });
  }
  void TearDown() override
  {
    Actions.reset();
    SetNavigationSources(nullptr);
    ShellTest::TearDown();
  }
  void RegisterAll()
  {
    const std::pair<TNavigationOwner, const char *> names[] = {
        {TNavigationOwner::AlbumDetails, "albumdetails"}, {TNavigationOwner::Thumbnails, "thumbnails"},
        {TNavigationOwner::Coverflow, "coverflow"},       {TNavigationOwner::MusicBrowser, "mib"},
        {TNavigationOwner::AlbumBrowser, "albums"},       {TNavigationOwner::ArtistBrowser, "artists"}};
    for (const auto &[owner, name] : names) {
      Fakes.push_back(std::make_unique<FakeOwner>(QString::fromLatin1(name), &Log));
      Sources->Owners[owner] = Fakes.back().get();
    }
  }
  static QString Expected(const TCrossNavRow &ARow, TTracklistViewMode AMode)
  {
    switch (ARow.Owner) {
    case cnoModule:
      return QStringLiteral("module ") + QString::fromLatin1(ARow.Action);
    case cnoTrackList: {
      const char *owner = AMode == tvmAlbumDetails ? "albumdetails" : AMode == tvmThumbnails ? "thumbnails" : "coverflow";
      const char *action = AMode == tvmThumbnails && ARow.ThumbnailAction ? ARow.ThumbnailAction : ARow.Action;
      return QString::fromLatin1(owner) + QLatin1Char(' ') + QString::fromLatin1(action);
    }
    case cnoMusicBrowser:
      return QStringLiteral("mib ") + QString::fromLatin1(ARow.Action);
    case cnoAlbumBrowser:
      return QStringLiteral("albums ") + QString::fromLatin1(ARow.Action);
    case cnoArtistBrowser:
      return QStringLiteral("artists ") + QString::fromLatin1(ARow.Action);
    }
    return QString();
  }
  QMenu *RootOf(QAction *AItem) const
  {
    for (int m = 0; m < cnmCount; ++m) {
      QMenu *root = Actions->CrossNavigation().Root(TCrossNavMenu(m));
      if (root->findChildren<QMenu *>().contains(qobject_cast<QMenu *>(AItem->parent())) || AItem->parent() == root)
        return root;
      for (QAction *a : root->actions())
        if (a == AItem || (a->menu() && a->menu()->actions().contains(AItem)))
          return root;
    }
    return nullptr;
  }

  OwnerSources *Sources = nullptr;
  std::vector<std::unique_ptr<FakeOwner>> Fakes;
  std::unique_ptr<TActionDataModule> Actions;
  QStringList Log;
};

TEST_F(CrossNavigationMenusTest, EveryItemRunsItsRowOnItsOwnerInBothHalves)
{
  RegisterAll();
  TCrossNavigationMenus &menus = Actions->CrossNavigation();
  for (TTracklistViewMode mode : {tvmAlbumDetails, tvmThumbnails, tvmCoverflow}) {
    TTavrinSession::GetInstance()->SetTracklistViewMode(mode);
    for (int m = 0; m < cnmCount; ++m)
      menus.UpdateEnabled(TCrossNavMenu(m)); // as each root does when it opens
    // Each item's action, grouped by what it runs: both halves must run the same, once each.
    std::map<QString, int> runs;
    for (QAction *item : menus.Items()) {
      Log.clear();
      // The music browser's items follow its page (tested below); here each is made runnable.
      if (RootOf(item) == menus.Root(cnmMusicBrowser))
        item->setEnabled(true);
      item->trigger();
      ASSERT_EQ(Log.size(), 1) << item->objectName().toStdString();
      runs[QStringLiteral("%1|%2").arg(RootOf(item)->objectName(), Log[0])] += 1;
    }
    for (const TCrossNavRow &row : TCrossNavigationMenus::Table()) {
      const QString key = QStringLiteral("%1|%2").arg(menus.Root(row.Menu)->objectName(), Expected(row, mode));
      SCOPED_TRACE(key.toStdString());
      // Two items (field first, target first); the file manager has only the first half.
      EXPECT_EQ(runs[key], row.Target == cntFileManager ? 1 : 2);
    }
  }
  // The items that stand beside the halves.
  Log.clear();
  menus.UpdateEnabled(cnmMusicBrowser);
  menus.Item(QStringLiteral("SimilarArtistsSearchItem"))->trigger();
  menus.Item(QStringLiteral("MIBSuggestAlbumItem"))->trigger();
  EXPECT_EQ(Log, (QStringList{QStringLiteral("module FindSimiliarArtistsAction"), QStringLiteral("mib SuggestAlbumAction")}));
  // "Artist" then "Search" and "Search" then "Artist" are one action.
  Log.clear();
  menus.Item(QStringLiteral("ArtistXSearchItem"))->trigger();
  menus.Item(QStringLiteral("SearchXArtistItem"))->trigger();
  EXPECT_EQ(Log, (QStringList(2, QStringLiteral("module FindMoreFromArtistAction"))));
}

// The folder's target opens the desktop's file manager, and says so: no item names a program of another system.
TEST_F(CrossNavigationMenusTest, TheFolderTargetIsNamedForTheFileManager)
{
  TCrossNavigationMenus &menus = Actions->CrossNavigation();
  QStringList captions;
  for (int m = 0; m < cnmCount; ++m)
    for (QAction *top : menus.Root(TCrossNavMenu(m))->actions()) {
      captions << top->text();
      if (top->menu())
        for (QAction *a : top->menu()->actions())
          captions << top->text() + QStringLiteral(" > ") + a->text();
    }
  ASSERT_FALSE(captions.isEmpty());
  EXPECT_TRUE(captions.filter(QStringLiteral("Windows")).isEmpty()) << captions.filter(QStringLiteral("Windows")).join(u',').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Folder > File Manager"))) << captions.join(u',').toStdString();
}

TEST_F(CrossNavigationMenusTest, TheAlbumContextFollowsTheModeAndMissingViewsStayDisabled)
{
  TCrossNavigationMenus &menus = Actions->CrossNavigation();
  TTavrinSession::GetInstance()->SetTracklistViewMode(tvmAlbumDetails);
  menus.UpdateEnabled(cnmAlbumContext);
  menus.UpdateEnabled(cnmAlbumView);
  // No view registered: their items are disabled; the module's "Album view" is not.
  EXPECT_FALSE(menus.Item(QStringLiteral("ADArtistXSearchItem"))->isEnabled());
  EXPECT_FALSE(menus.Item(QStringLiteral("AlbVFolderXFileManagerItem"))->isEnabled());
  EXPECT_TRUE(menus.Item(QStringLiteral("ADAlbumXAlbumViewItem"))->isEnabled());
  EXPECT_TRUE(menus.Item(QStringLiteral("ADAlbumViewXAlbumItem"))->isEnabled());

  RegisterAll();
  TTavrinSession::GetInstance()->SetTracklistViewMode(tvmDetails);
  menus.UpdateEnabled(cnmAlbumContext);
  Log.clear();
  for (QAction *item : menus.Items())
    if (item->objectName().startsWith(QLatin1String("AD")))
      item->trigger();
  // Details mode: only the two "Album view" items run, the module's action.
  EXPECT_EQ(Log, (QStringList(2, QStringLiteral("module BrowseAlbumInAlbumBrowserAction"))));
  EXPECT_FALSE(menus.Item(QStringLiteral("ADGenreXMIBItem"))->isEnabled());
  EXPECT_TRUE(menus.Item(QStringLiteral("ADAlbumXAlbumViewItem"))->isEnabled());
}

TEST_F(CrossNavigationMenusTest, TheMusicBrowserMenuEnablesThePagesField)
{
  RegisterAll();
  auto *mib = static_cast<FakeOwner *>(Sources->Owners[TNavigationOwner::MusicBrowser]);
  TCrossNavigationMenus &menus = Actions->CrossNavigation();
  QMenu *root = menus.Root(cnmMusicBrowser);
  const auto enabledFields = [&] {
    QStringList on;
    for (QMenu *sub : root->findChildren<QMenu *>())
      if (sub->objectName().endsWith(QLatin1String("SMI")) && sub->isEnabled() &&
          sub->objectName() != QLatin1String("MIBMESMI") && sub->objectName() != QLatin1String("MIBSearchSMI"))
        on << sub->objectName();
    for (QAction *a : menus.Items())
      if (a->objectName().startsWith(QLatin1String("MIBME")) || a->objectName().startsWith(QLatin1String("MIBSearch")) ||
          a->objectName().startsWith(QLatin1String("MIBArtistView")) || a->objectName().startsWith(QLatin1String("MIBAlbumView")))
        if (a->isEnabled())
          on << a->objectName();
    on.sort();
    return on;
  };
  struct Case
  {
    TMIBViewType Page;
    QStringList Enabled;
  };
  const Case cases[] = {
      {mvtArtist, {"MIBArtistSMI", "MIBArtistViewXArtistItem", "MIBMEXArtistItem", "MIBSearchXArtistItem"}},
      {mvtAlbum, {"MIBAlbumSMI", "MIBAlbumViewXAlbumItem", "MIBMEXAlbumItem", "MIBSearchXAlbumItem"}},
      {mvtGenre, {"MIBGenreSMI", "MIBMEXGenreItem", "MIBSearchXGenreItem"}},
      {mvtYear, {"MIBMEXRelYearItem", "MIBRelYearSMI", "MIBSearchXRelYearItem"}},
      {mvtPublisher, {"MIBMEXPubItem", "MIBPubSMI", "MIBSearchXPubItem"}},
      {mvtCountry, {}},
      {mvtSearch, {}},
      {mvtStart, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.Page));
    mib->Page = c.Page;
    menus.UpdateEnabled(cnmMusicBrowser);
    QStringList expected = c.Enabled;
    expected.sort();
    EXPECT_EQ(enabledFields(), expected);
    EXPECT_TRUE(menus.Item(QStringLiteral("MIBSuggestArtistItem"))->isEnabled());
    EXPECT_TRUE(menus.Item(QStringLiteral("MIBSuggestAlbumItem"))->isEnabled());
  }
}

TEST_F(CrossNavigationMenusTest, TheMainMenuLinksTheRootOfTheViewShown)
{
  QMenu bs;
  TCrossNavigationMenus &menus = Actions->CrossNavigation();
  menus.Link(&bs, cnmTrackLists);
  EXPECT_EQ(bs.actions(), menus.Root(cnmTrackLists)->actions());
  menus.Link(&bs, cnmMusicBrowser);
  EXPECT_EQ(bs.actions(), menus.Root(cnmMusicBrowser)->actions()) << "the other root's items are gone";
  // Linked, not copied: the items exist once.
  EXPECT_EQ(bs.actions().first()->menu(), menus.Root(cnmMusicBrowser)->actions().first()->menu());
}

} // namespace
} // namespace tavrin::test
