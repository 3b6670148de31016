/*
 * Reads every catalogued property through its own named getter, first on an empty hive and then
 * after a restart, and expects equal values. The table is built by defining TAVRIN_SETTING and
 * including the catalogue files, which turns each row into a name and a function calling the
 * getter of that name. Both passes walk the table in the same order, because results are matched
 * by position.
 */
#include "core/settings/RegTavrin.h"

#include "core/RegTavrinTestFixture.h"

namespace tavrin {
namespace {

using RegTavrinEveryReaderTest = test::StoreTest;

// Every property through its own reader, hand-written ones included: a row whose reader is missing fails to
// link here.
const struct {
  const char *name;
  QVariant (*read)(TRegTavrin &);
} Readers[] = {
#define TAVRIN_SETTING(Name, Kind, Type, Key, Value, Default)                                                  \
  {#Name, [](TRegTavrin &s) { return QVariant::fromValue(s.Name()); }},
#include "core/settings/RegTavrinCatalogueApplication.inc"
#include "core/settings/RegTavrinCatalogueBrowsers.inc"
#include "core/settings/RegTavrinCatalogueDatabase.inc"
#include "core/settings/RegTavrinCatalogueDevices.inc"
#include "core/settings/RegTavrinCatalogueMainWindow.inc"
#include "core/settings/RegTavrinCataloguePlayer.inc"
#include "core/settings/RegTavrinCatalogueTags.inc"
#include "core/settings/RegTavrinCatalogueTools.inc"
#undef TAVRIN_SETTING
};

TEST_F(RegTavrinEveryReaderTest, EveryPropertyReadsOnAnEmptyHiveAndReadsTheSameAfterARestart)
{
  // If a catalogue file were missing from the includes above, the two counts would differ and the
  // test would stop here.
  ASSERT_EQ(std::size(Readers), TRegTavrin::Catalogue().size());
  QVariantList first;
  {
    TRegTavrin store;
    for (const auto &r : Readers)
      first << r.read(store);
  }
  Restart();
  TRegTavrin store;
  qsizetype i = 0;
  for (const auto &r : Readers) {
    const QVariant again = r.read(store);
    const QVariant &before = first.at(i++);
    if (before.typeId() == QMetaType::Double) // clock-derived defaults are stored, so they stay
      EXPECT_DOUBLE_EQ(again.toDouble(), before.toDouble()) << r.name;
    else
      EXPECT_EQ(again, before) << r.name;
  }
}

} // namespace
} // namespace tavrin
