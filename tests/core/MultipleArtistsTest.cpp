/*
 * Checks how the stored text of a multiple-artist tag becomes a list of command, artist and sort
 * order, and how that list turns back into display text and stored text. The table test fills a
 * list from many stored forms; the second test saves a list again and builds one by hand.
 */
#include "core/helpers/MultipleArtists.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct Item
{
  QString Command, Artist, SortOrder;
  bool operator==(const Item &) const = default;
};

// Copies the list into plain rows, so that one comparison covers its length, order and fields.
std::vector<Item> Items(const TMultipleArtists &list)
{
  std::vector<Item> items;
  for (int i = 0; i < list.Count(); ++i)
    items.push_back({list.GetItem(i).Command(), list.GetItem(i).Artist(), list.GetItem(i).ArtistSortorder()});
  return items;
}

TEST(MultipleArtists, PopulateFromStoredText)
{
  // A text naming two or more artists between bars replaces the tag's artist X. Otherwise X stays
  // first: "|A|" alone gives just X, and a bare "B" is added to X with "feat.". A leftover "&"
  // after the last bar likewise becomes an artist joined by "feat.".
  const struct
  {
    const char16_t *Data;
    std::vector<Item> Expected;
    const char16_t *Content;
  } cases[] = {
      {u"", {{u""_qs, u"X"_qs, u"X, Sort"_qs}}, u"X"},
      {u"|A|feat.|B|", {{u""_qs, u"A"_qs, u"A"_qs}, {u"feat."_qs, u"B"_qs, u"B"_qs}}, u"A feat. B"},
      {u"|A|", {{u""_qs, u"X"_qs, u"X, Sort"_qs}}, u"X"},
      {u"B", {{u""_qs, u"X"_qs, u"X, Sort"_qs}, {u"feat."_qs, u"B"_qs, u"B"_qs}}, u"X feat. B"},
      {u"|A|feat.|B|,|C|",
       {{u""_qs, u"A"_qs, u"A"_qs}, {u"feat."_qs, u"B"_qs, u"B"_qs}, {u","_qs, u"C"_qs, u"C"_qs}},
       u"A feat. B, C"},
      {u"|A|feat.|B|&",
       {{u""_qs, u"A"_qs, u"A"_qs}, {u"feat."_qs, u"B"_qs, u"B"_qs}, {u"feat."_qs, u"&"_qs, u"&"_qs}},
       u"A feat. B feat. &"},
      // Line breaks inside the text with a single "|".
      {u"vs.\nB|C", {{u""_qs, u"X"_qs, u"X"_qs}, {u"vs."_qs, u"B"_qs, u"B"_qs}}, u"X vs. B"},
  };
  for (const auto &c : cases) {
    TMultipleArtists list;
    // Populating must replace what the list held, so this item may not show up in the result.
    list.AddItem(u"stale"_qs, u"stale"_qs, QString());
    list.PopulateFromTagData(u"X"_qs, u"X, Sort"_qs, QString::fromUtf16(c.Data));
    SCOPED_TRACE(QString::fromUtf16(c.Data).toStdString());
    EXPECT_EQ(Items(list), c.Expected);
    EXPECT_EQ(list.ContentString(), QString::fromUtf16(c.Content));
    EXPECT_EQ(list.HasMultipleArtists(), c.Expected.size() > 1);
  }
}

TEST(MultipleArtists, StoredTextRoundTrips)
{
  TMultipleArtists list;
  list.PopulateFromTagData(u"ignored"_qs, QString(), u"|A|feat.|B|&|C|"_qs);
  EXPECT_EQ(list.ContentStringForSave(), u"|A|feat.|B|&|C|"_qs);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ContentString(), QString());
  list.AddItem(QString(), u"Solo"_qs, QString());
  EXPECT_EQ(list.GetItem(0).ArtistSortorder(), u"Solo"_qs);
  // A single artist is saved between bars too, although reading "|A|" back yields the tag's own
  // artist, as the table above shows.
  EXPECT_EQ(list.ContentStringForSave(), u"|Solo|"_qs);
  EXPECT_FALSE(list.HasMultipleArtists());
}

} // namespace
} // namespace tavrin
