/*
 * Checks settings that pack several values into one text: toolbar layouts, music explorer levels,
 * form sizes and a picture exclude list, plus a height taken from a saved panel layout. The tests
 * write through the setters or put raw text into the registry, then compare the parsed result and
 * often the exact stored text, separators included. Malformed entries are fed in to show what is
 * skipped and what falls back to a default.
 */
#include "foundation/IntegerList.h"
#include "core/settings/RegTavrin.h"

#include "core/RegTavrinTestFixture.h"

#include <QWidget>

namespace tavrin {
namespace {

using RegTavrinStructuredTest = test::StoreTest;

// Turns the list into a QList, so that a whole list can be compared and printed in one
// expectation.
QList<int> ListItems(const TIntegerList &list)
{
  QList<int> items;
  for (int i = 0; i < list.Count(); ++i)
    items << list[i];
  return items;
}

TEST_F(RegTavrinStructuredTest, ToolbarLayouts)
{
  TRegTavrin store;
  TIntegerList ids, captions;
  // The two lists run in parallel: entry n of captions belongs to entry n of ids. In this default
  // layout each 9999 has the caption flag 0.
  store.GetToolbarData(1, ids, captions);
  EXPECT_EQ(ListItems(ids), (QList<int>{2, 10, 9999, 1, 9999, 3, 9999, 19, 21}));
  EXPECT_EQ(ListItems(captions), (QList<int>{1, 1, 0, 1, 0, 1, 0, 1, 1}));
  store.GetToolbarData(5, ids, captions);
  EXPECT_EQ(ListItems(ids), QList<int>{});
  // The lists need not be equally long: this toolbar has no ids by default but still nine caption
  // flags.
  EXPECT_EQ(captions.Count(), 9);

  // Empty lists are stored as two empty texts and read back empty.
  TIntegerList none;
  store.SetToolbarData(3, none, none);
  store.GetToolbarData(3, ids, captions);
  EXPECT_EQ(ids.Count(), 0);
  EXPECT_EQ(captions.Count(), 0);
  // The default "x" would come back if the value were missing, so an empty answer proves that an
  // empty text was stored.
  EXPECT_EQ(store.ReadStringDef(TRegTavrin::KeyPath("Preferences"), QStringLiteral("kvx7maintoolbar_3"), "x"),
            QString());

  TIntegerList mine, flags;
  mine.Add(4);
  mine.Add(9999);
  flags.Add(1);
  flags.Add(0);
  store.SetToolbarData(6, mine, flags);
  EXPECT_EQ(store.ReadStringDef(TRegTavrin::KeyPath("Preferences"), QStringLiteral("kvx7maintoolbar_6"), "x"),
            QStringLiteral("4;9999"));
  store.GetToolbarData(6, ids, captions);
  EXPECT_EQ(ListItems(ids), (QList<int>{4, 9999}));
  EXPECT_EQ(ListItems(captions), (QList<int>{1, 0}));
}

TEST_F(RegTavrinStructuredTest, MusicExplorerLevels)
{
  TRegTavrin store;
  TIntegerList levels;
  const struct {
    int root;
    QList<int> expected;
  } defaults[] = {{70, {59, 4, 7}}, {73, {62, 63, 13, 4, 7}}, {142, {143, 43, 7}}, {126, {}}};
  // The same list object is filled in each round, so the getter has to clear it first; the last
  // root, 126, expects nothing left over from 142.
  for (const auto &d : defaults) {
    store.GetMusicLibraryNodeContents(d.root, levels);
    EXPECT_EQ(ListItems(levels), d.expected) << d.root;
  }
  // Entries that are not numbers are skipped one by one.
  store.WriteStringValue(TRegTavrin::KeyPath("MusicLibrary"), QStringLiteral("mlroot_70"), QStringLiteral("59;word;7"));
  store.GetMusicLibraryNodeContents(70, levels);
  EXPECT_EQ(ListItems(levels), (QList<int>{59, 7}));
  // Saving writes only what was parsed, so "word" disappears from the stored text.
  levels.Add(13);
  store.SetMusicLibraryNodeContents(70, levels);
  EXPECT_EQ(store.ReadStringDef(TRegTavrin::KeyPath("MusicLibrary"), QStringLiteral("mlroot_70"), QString()),
            QStringLiteral("59;7;13"));
}

TEST_F(RegTavrinStructuredTest, FormSizes)
{
  TRegTavrin store;
  QWidget form;
  form.setObjectName(QStringLiteral("TestForm"));
  const QString key = TRegTavrin::KeyPath("FormsEx");

  // Closed maximized without a stored size: -1, -1 and 1; restoring ignores the sizes and maximizes.
  form.resize(300, 200);
  form.setWindowState(Qt::WindowMaximized);
  // The stored text has three lines, width, height and the maximized flag, each ended by a
  // carriage return and a line feed.
  store.StoreFormDimensions(&form);
  EXPECT_EQ(store.ReadStringDef(key, QStringLiteral("TestForm"), QString()), QStringLiteral("-1\r\n-1\r\n1\r\n"));
  QWidget again;
  again.setObjectName(QStringLiteral("TestForm"));
  again.resize(300, 200);
  store.SetFormDimensions(&again);
  EXPECT_EQ(again.size(), QSize(300, 200));
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);

  // A normal form stores its size; a maximized one keeps the last normal size.
  form.setWindowState(Qt::WindowNoState);
  form.resize(640, 480);
  store.StoreFormDimensions(&form);
  form.setWindowState(Qt::WindowMaximized);
  // This second store changes only the flag to 1; 640 and 480 stay from the store before it.
  store.StoreFormDimensions(&form);
  EXPECT_EQ(store.ReadStringDef(key, QStringLiteral("TestForm"), QString()), QStringLiteral("640\r\n480\r\n1\r\n"));

  // Lines that are not numbers are skipped; a fixed-size form keeps its size.
  store.WriteStringValue(key, QStringLiteral("TestForm"), QStringLiteral("wide\r\n333\r\n0\r\n"));
  QWidget third;
  third.setObjectName(QStringLiteral("TestForm"));
  third.resize(100, 100);
  store.SetFormDimensions(&third);
  // A skipped line keeps its place: "wide" leaves the width at 100, and 333 is still taken as the
  // height.
  EXPECT_EQ(third.size(), QSize(100, 333));
  QWidget fixed;
  fixed.setObjectName(QStringLiteral("TestForm"));
  fixed.setFixedSize(50, 50);
  store.SetFormDimensions(&fixed);
  EXPECT_EQ(fixed.size(), QSize(50, 50));
}

TEST_F(RegTavrinStructuredTest, PictureExcludeListAndTrackFilterHeight)
{
  TRegTavrin store;
  store.SetDBPicsExcludeList(QStringLiteral("- back;- inlay;"));
  QStringList list;
  store.GetDBPicsExcludeListAsList(list);
  // The closing semicolon does not produce an empty third entry, and the leading "- " belongs to
  // the entry.
  EXPECT_EQ(list, (QStringList{QStringLiteral("- back"), QStringLiteral("- inlay")}));
  EXPECT_EQ(store.GetDBPicsExcludeListAsText(), QStringLiteral("- back\r\n- inlay\r\n"));

  EXPECT_EQ(store.GetTrackFilterHeight(), 100);
  const QString panel = TRegTavrin::KeyPath("MainToolBar\\LayoutsList\\LastLayout\\TrackFilterTBXDockablePanel");
  // The panel layout holds its height as text. A missing value or one that is not a number, such
  // as "tall", gives 100.
  store.WriteStringValue(panel, QStringLiteral("DPDockedHeight"), QStringLiteral("240"));
  EXPECT_EQ(store.GetTrackFilterHeight(), 240);
  store.WriteStringValue(panel, QStringLiteral("DPDockedHeight"), QStringLiteral("tall"));
  EXPECT_EQ(store.GetTrackFilterHeight(), 100);
}

} // namespace
} // namespace tavrin
