// The database list's pop-up menus over a tree the list manager serves: every submenu's items in order, the
// value items put their value into the command module and run its command, the playlist-only item and the
// burner's caption follow the opening, filled submenus ask their filler each time, the mouse and the menu key
// open the list's menu; the header's "Columns" lists the templates (the one in use bold) and a choice is stored
// for the browser shown and loaded. Typing in the list jumps to the row whose sort text starts with the letters.

#include "common/TestTranslation.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/VTManager.h"
#include "shell/commands/ActionDataModule.h"
#include "TemplateTestFiles.h"
#include "TrackListTestDoubles.h"
#include "tracklists/TrackListsRegistration.h"
#include "viewkit/columns/ColumnTemplate.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/search/IncrementalSearch.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// What a menu shows, in order: captions, "-" for separators; hidden items left out.
QStringList MenuTexts(QMenu *AMenu)
{
  QStringList texts;
  for (QAction *a : AMenu->actions())
    if (a->isVisible())
      texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

class TrackListMenusTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    FActions = std::make_unique<TActionDataModule>(nullptr);
    TActionDataModule::SetInstance(FActions.get());
    TVTManager::GetInstance().SetActiveTree(&FTree);
    FMenus = new TDatabaseListMenus(FTree.View, FTree);
    DbSession().SetInPlaylistMode(false);
  }
  void TearDown() override
  {
    for (const char *name : {"AddToPlaylistTBXSubmenuItem", "DeviceTBXSubmenuItem"})
      SetTrackListSubmenuFiller(QLatin1String(name), nullptr);
    SetActiveViewQueries(nullptr);
    TVTManager::GetInstance().ForgetTree(&FTree);
    TActionDataModule::SetInstance(nullptr);
    FActions.reset();
    DbSession().SetInPlaylistMode(false);
  }
  QMenu *Sub(const char *AName)
  {
    QMenu *menu = FMenus->Submenu(QLatin1String(AName));
    EXPECT_NE(menu, nullptr) << AName;
    return menu;
  }
  // Opens a menu as the user would and answers what it shows.
  QStringList Open(QMenu *AMenu)
  {
    Q_EMIT AMenu->aboutToShow();
    return MenuTexts(AMenu);
  }
  static QString Misc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

  std::unique_ptr<TActionDataModule> FActions;
  TrackListTestTree FTree;
  TDatabaseListMenus *FMenus = nullptr;
};

TEST_F(TrackListMenusTest, EachMenuListsItsCommandsInOrder)
{
  const struct
  {
    const char *Menu;
    QStringList Texts;
  } cases[] = {
      {"", {"Edit", "Tools", "Play Queue", "Playlists", "Browse && Search", "Select", "Send To", "-",
            "Change sorting and grouping...", "Expand all groups", "Collapse all groups", "-", "Properties..."}},
      {"EditTBXSubmenuItem",
       {Misc(511), Misc(512), "Filename to Tags...", "-", "Rating", "Release Type", "Quality", "Popularity", "Favourites"}},
      {"FavouritesTBXSubmenuItem",
       {"Add Track", "Remove Track", "-", "Add Album", "Remove Album", "-", "Add Artist", "Remove Artist"}},
      {"RatingTBXSubmenuItem",
       {"Awesome", "Below Awesome", "Very Good", "Below Very Good", "Good", "Below Good", "Poor", "Below Poor", "Bad",
        "Terrible", "-", "No Rating"}},
      {"ReleaseTypeTBXSubmenuItem",
       {"Album", "Anthology", "Audio Book", "Bootleg", "Compilation", "Digital", "DVD", "EP", "Live Performance",
        "Sampler", "Single/Maxi", "Sound Effects", "Soundtrack", "Video", "-", "No Release Type"}},
      {"QualityTBXSubmenuItem", {"Excellent", "Very Good", "Good", "Fair", "Poor", "-", "No Quality"}},
      {"ToolsTBXSubmenuItem",
       {"Rename Files...", "-", "Burn Audio CD...", "-", "Convert to", "-", "Analyze audio files...", "-",
        "Examine Tags..."}},
      {"ConvertToTBXSubmenuItem", {"MP3", "FLAC", "Ogg Vorbis", "WAVE"}},
      {"PlayQueueTBXSubmenuItem",
       {"Enqueue and Play", "Enqueue Next", "Enqueue Last", "-", "Enqueue Random Tracks...",
        "Enqueue Similar Tracks..."}},
      {"PlaylistsTBXSubmenuItem", {"Add to Playlist", "-", "Export to Playlist...", "-"}},
      {"SelectTBXSubmenuItem", {"Select All", "Clear Selection", "Invert Selection", "Select Unavailable"}},
      {"SendToTBXSubmenuItem",
       {"Folder (Copy)...", "Folder (Move)...", "Recycle Bin (Remove)...", "User Folder (Copy)", "-",
        "Existing Album (Move)...", "-", "Category (Add)...", "No Category (Remove)", "-", Misc(568), "-", "Device"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Menu);
    QMenu *menu = *c.Menu ? Sub(c.Menu) : FMenus->ListviewMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Open(menu), c.Texts);
  }
  // The burner's own caption is the list's, not the command's everywhere.
  EXPECT_EQ(FActions->actCDBWizard->text(), "Burn Audio CD...");
}

TEST_F(TrackListMenusTest, ValueItemsSetTheValueAndRunTheCommand)
{
  // The commands' own answers (no selection, not available yet) are told, not waited for.
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrOk, false}; });
  const struct
  {
    const char *Item;
    QAction *TActionDataModule::*Command;
    quint8 TActionDataModule::*Field;
    int Expected;
  } cases[] = {
      {"RatingTBXSubmenuItem_8", &TActionDataModule::SetRatingAction, &TActionDataModule::Rating, 204},
      {"RatingTBXSubmenuItem_0", &TActionDataModule::SetRatingAction, &TActionDataModule::Rating, 0},
      {"RatingTBXSubmenuItem_1", &TActionDataModule::SetRatingAction, &TActionDataModule::Rating, 25},
      {"ReleaseTypeTBXSubmenuItem_1", &TActionDataModule::SetReleaseTypeAction, &TActionDataModule::ReleaseType, 1},
      {"ReleaseTypeTBXSubmenuItem_14", &TActionDataModule::SetReleaseTypeAction, &TActionDataModule::ReleaseType, 14},
      {"ReleaseTypeTBXSubmenuItem_0", &TActionDataModule::SetReleaseTypeAction, &TActionDataModule::ReleaseType, 0},
      {"QualityTBXSubmenuItem_3", &TActionDataModule::actSetQuality, &TActionDataModule::Quality, 3},
      {"PopularityTBXSubmenuItem_10", &TActionDataModule::SetObscureAction, &TActionDataModule::Obscure, 255},
      {"PopularityTBXSubmenuItem_1", &TActionDataModule::SetObscureAction, &TActionDataModule::Obscure, 25},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Item);
    auto *item = FMenus->ListviewMenu()->findChild<QAction *>(QLatin1String(c.Item));
    ASSERT_NE(item, nullptr);
    (*FActions).*(c.Field) = 77;
    QAction *command = (*FActions).*(c.Command);
    int runs = 0;
    const QMetaObject::Connection counted = QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
    item->trigger();
    QObject::disconnect(counted);
    EXPECT_EQ(int((*FActions).*(c.Field)), c.Expected);
    EXPECT_EQ(runs, 1);
  }
  // The rating keys work in the list.
  auto *awesome = FMenus->ListviewMenu()->findChild<QAction *>(QStringLiteral("RatingTBXSubmenuItem_10"));
  EXPECT_EQ(awesome->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  EXPECT_TRUE(FTree.View.actions().contains(awesome));
  SetMessageInterceptor({});
}

TEST_F(TrackListMenusTest, PlaylistItemFollowsTheModeAndFilledSubmenusAskEachOpening)
{
  QMenu *playlists = Sub("PlaylistsTBXSubmenuItem");
  DbSession().SetInPlaylistMode(true);
  Open(FMenus->ListviewMenu());
  EXPECT_EQ(MenuTexts(playlists).last(), "Add files/folders...");
  DbSession().SetInPlaylistMode(false);
  Open(FMenus->ListviewMenu());
  EXPECT_EQ(MenuTexts(playlists).last(), "-");

  // Without a filler the submenu says it has nothing; with one it shows the filler's items, once per opening.
  QMenu *add = Sub("AddToPlaylistTBXSubmenuItem");
  EXPECT_EQ(Open(add), QStringList{"(No items yet)"});
  int fills = 0;
  SetTrackListSubmenuFiller(QStringLiteral("AddToPlaylistTBXSubmenuItem"), [&fills](QMenu &AMenu) {
    ++fills;
    AMenu.addAction(QStringLiteral("Road Trip"));
    AMenu.addAction(QStringLiteral("Quiet"));
  });
  EXPECT_EQ(Open(add), (QStringList{"Road Trip", "Quiet"}));
  EXPECT_EQ(Open(add), (QStringList{"Road Trip", "Quiet"}));
  EXPECT_EQ(fills, 2);
  // Submenus a filler makes (playlist folders) live on with their items; those of the last opening go.
  SetTrackListSubmenuFiller(QStringLiteral("AddToPlaylistTBXSubmenuItem"), [](QMenu &AMenu) {
    AMenu.addMenu(QStringLiteral("Holidays"))->addAction(QStringLiteral("Beach"));
    AMenu.addAction(QStringLiteral("Quiet"));
  });
  for (int opening = 0; opening < 3; ++opening) {
    EXPECT_EQ(Open(add), (QStringList{"Holidays", "Quiet"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu *folder = nullptr;
    for (QAction *a : add->actions())
      if (a->text() == QLatin1String("Holidays"))
        folder = a->menu();
    ASSERT_NE(folder, nullptr) << opening;
    EXPECT_EQ(MenuTexts(folder), QStringList{"Beach"});
    EXPECT_EQ(add->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
  }
  // The rename submenu keeps its command above what its filler adds; a template chosen, its command runs after.
  EXPECT_EQ(Open(Sub("FRWTBXSubmenuItem")), QStringList{"Rename Files..."});
  QStringList steps;
  SetTrackListSubmenuFiller(QStringLiteral("FRWTBXSubmenuItem"), [&steps](QMenu &AMenu) {
    QObject::connect(AMenu.addAction(QStringLiteral("By year")), &QAction::triggered, [&steps] { steps << "chosen"; });
  });
  FActions->SetHandler(FActions->actFRWizard, [&steps] { steps << "renamed"; });
  EXPECT_EQ(Open(Sub("FRWTBXSubmenuItem")), (QStringList{"Rename Files...", "-", "By year"}));
  Sub("FRWTBXSubmenuItem")->actions().last()->trigger();
  EXPECT_EQ(steps, (QStringList{"chosen", "renamed"}));
  SetTrackListSubmenuFiller(QStringLiteral("FRWTBXSubmenuItem"), {});
}

TEST_F(TrackListMenusTest, MouseAndMenuKeyOpenTheListMenu)
{
  FTree.View.resize(400, 300);
  FTree.View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&FTree.View));
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), FTree.View.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&FTree.View, &key);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FMenus->ListviewMenu()->isVisible(); }));
  FMenus->ListviewMenu()->hide();
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(20, 20), FTree.View.viewport()->mapToGlobal(QPoint(20, 20)));
  QCoreApplication::sendEvent(FTree.View.viewport(), &mouse);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FMenus->ListviewMenu()->isVisible(); }));
  FMenus->ListviewMenu()->hide();
  EXPECT_FALSE(FMenus->HeaderMenu()->isVisible());
}

TEST_F(TrackListMenusTest, ColumnsSubmenuListsTheTemplatesAndAChoiceIsStoredAndLoaded)
{
  RegisterTrackLists();
  const QString folder = Glo()->GetTemplateRoot() + QStringLiteral("Columns/");
  QDir().mkpath(folder);
  const QString narrow = folder + QStringLiteral("menus-narrow.xml");
  const QString wide = folder + QStringLiteral("menus-wide.xml");
  const auto write = [](const QString &AFile, const QString &ADescription, const QStringList &AKeys) {
    test::WriteColumnTemplate(AFile, ADescription, AKeys);
  };
  write(narrow, QStringLiteral("Menus & narrow"), {QStringLiteral("cn_title")});
  write(wide, QStringLiteral("Menus wide"), {QStringLiteral("cn_artist"), QStringLiteral("cn_title"),
                                             QStringLiteral("cn_album")});
  TVTManager &manager = TVTManager::GetInstance();
  manager.CreateColumnsFromFile(narrow);

  const QStringList shown = Open(FMenus->ColumnsMenu());
  EXPECT_EQ(shown.value(0), "Change Columns...");
  EXPECT_EQ(shown.value(1), "-");
  QAction *narrowItem = nullptr, *wideItem = nullptr;
  for (QAction *a : FMenus->ColumnsMenu()->actions()) {
    if (a->data().toString() == narrow)
      narrowItem = a;
    if (a->data().toString() == wide)
      wideItem = a;
  }
  ASSERT_NE(narrowItem, nullptr);
  ASSERT_NE(wideItem, nullptr);
  EXPECT_EQ(narrowItem->text(), "Menus && narrow"); // "&" is a letter of the description, not a mnemonic
  EXPECT_TRUE(narrowItem->font().bold());
  EXPECT_FALSE(wideItem->font().bold());

  // The playlist browser is shown: the choice is its template, and the list takes the columns.
  SetActiveViewQueries(std::make_unique<TrackListTestViews>(bsvPlaylistBrowser));
  Glo()->Reg()->SetPlaylistBrowserColumnTemplate(QString());
  wideItem->trigger();
  EXPECT_EQ(Glo()->Reg()->PlaylistBrowserColumnTemplate(), wide);
  EXPECT_EQ(manager.ColumnFilename(), wide);
  QStringList ids;
  for (const TTrackColumn &c : FTree.Model.Columns())
    ids << c.ID;
  EXPECT_EQ(ids, (QStringList{"cn_artist", "cn_title", "cn_album", "cn_Played"}));
  Open(FMenus->ColumnsMenu());
  for (QAction *a : FMenus->ColumnsMenu()->actions()) {
    if (!a->isSeparator() && a->data().isValid()) {
      EXPECT_EQ(a->font().bold(), a->data().toString() == wide) << a->text().toStdString();
    }
  }
  QFile::remove(narrow);
  QFile::remove(wide);
}

TEST_F(TrackListMenusTest, EachBrowserKeepsItsOwnTemplateChoice)
{
  TRegTavrin &reg = *Glo()->Reg();
  const struct
  {
    TBrowserSubViews View;
    QString (TRegTavrin::*Setting)();
  } kept[] = {
      {bsvAlbumBrowser, &TRegTavrin::AlbumBrowserColumnTemplate},
      {bsvCustomBrowser, &TRegTavrin::MusicLibraryColumnTemplate},
      {bsvSimpleSearch, &TRegTavrin::SearchColumnTemplate},
      {bsvPlaylistBrowser, &TRegTavrin::PlaylistBrowserColumnTemplate},
      {bsvArtistBrowser, &TRegTavrin::ArtistBrowserColumnTemplate},
  };
  // A stored template counts only while its file is there.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const auto &k : kept) {
    SCOPED_TRACE(int(k.View));
    const QString file = dir.filePath(QStringLiteral("kept-%1.xml").arg(int(k.View)));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(TDatabaseListMenus::StoreColumnTemplate(k.View, file));
    EXPECT_EQ((reg.*k.Setting)(), file);
  }
  for (const TBrowserSubViews other : {bsvUndefined, bsvMusicInformationBrowser})
    EXPECT_FALSE(TDatabaseListMenus::StoreColumnTemplate(other, QStringLiteral("/t/none.xml")));
}

// --- Typing in the list.

TEST(TrackListIncrementalSearch, ComparesTheTypedLettersIgnoringCase)
{
  const struct
  {
    const char *Row, *Typed;
    int Expected;
  } cases[] = {
      {"Zebra Crossing", "ze", 0}, {"zebra", "ZEB", 0},   {"Zebra", "zebra", 0}, {"Zeb", "zebra", -1},
      {"Apple", "b", -1},          {"Cherry", "b", 1},    {"", "a", -1},         {"Étude", "étu", 0},
      {"ÉTUDE", "étu", 0},         {"Ночь", "но", 0},     {"9 Lives", "9", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Row + std::string(" / ") + c.Typed);
    EXPECT_EQ(TTrackListIncrementalSearch::CompareSearchText(QString::fromUtf8(c.Row), QString::fromUtf8(c.Typed)),
              c.Expected);
  }
}

TEST(TrackListIncrementalSearch, TypingJumpsOnFromTheLastHitAndLeavesOtherKeys)
{
  QStandardItemModel model;
  for (const char *text : {"Morning 10", "alpha", "Zebra", "", "Morning 9", "zero"})
    model.appendRow(new QStandardItem(QString::fromUtf8(text)));
  // A group row whose children show only while it is expanded.
  auto *group = new QStandardItem(QStringLiteral("Group"));
  group->appendRow(new QStandardItem(QStringLiteral("Zulu")));
  model.appendRow(group);
  QTreeView tree;
  tree.setModel(&model);
  tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto *search = new TTrackListIncrementalSearch(&tree, [](const QModelIndex &ARow) { return ARow.data().toString(); });
  const auto current = [&] { return tree.currentIndex().data().toString(); };

  QTest::keyClicks(&tree, QStringLiteral("ze"));
  EXPECT_EQ(current(), "Zebra");
  EXPECT_EQ(tree.selectionModel()->selectedRows().size(), 1);
  // More letters go on from the row found.
  QTest::keyClicks(&tree, QStringLiteral("r"));
  EXPECT_EQ(current(), "zero");
  // A new search (after the time-out) starts at the last hit and goes round the end.
  search->Reset();
  QTest::keyClicks(&tree, QStringLiteral("m"));
  EXPECT_EQ(current(), "Morning 10");
  search->Reset();
  QTest::keyClicks(&tree, QStringLiteral("zu"));
  // "z" finds the next z after the last hit; "zu" nothing more, since a collapsed group's rows are not searched.
  EXPECT_EQ(current(), "Zebra");
  tree.expand(model.index(6, 0));
  search->Reset();
  QTest::keyClicks(&tree, QStringLiteral("zu"));
  EXPECT_EQ(current(), "Zulu");
  // Nothing found keeps the row.
  search->Reset();
  QTest::keyClicks(&tree, QStringLiteral("q"));
  EXPECT_EQ(current(), "Zulu");
  // Keys with Ctrl and a space that starts nothing are the list's own.
  search->Reset();
  QTest::keyClick(&tree, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(search->SearchText(), "");
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(search->SearchText(), "");
  // A space inside a search is one of its letters.
  QTest::keyClicks(&tree, QStringLiteral("morning 9"));
  EXPECT_EQ(current(), "Morning 9");
}

} // namespace
} // namespace tavrin
