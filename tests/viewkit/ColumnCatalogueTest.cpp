// The column catalogue: keys found ignoring case, editor kinds and alignment, captions against the language
// file's column names, and the table's own consistency.

#include "viewkit/columns/ColumnCatalogue.h"

#include "common/TestTranslation.h"
#include "database/browse/ColumnTranslator.h"

#include <gtest/gtest.h>

#include <QSet>

namespace tavrin::test {
namespace {

TEST(ColumnCatalogueTest, EditKinds)
{
  struct TCase
  {
    const char *Key;
    TVTEditNodeType Kind;
  };
  const TCase cases[] = {
      {"cn_length", entTime},       {"cn_title", entText},           {"cn_numpics", entUndefined},
      {"cn_rating", entRating},     {"cn_quality", entQuality},      {"cn_releasetype", entReleaseType},
      {"cn_obscure", entObscure},   {"cn_Obscure", entObscure},      {"cn_LastPlayed", entValue},
      {"cn_lastplayed", entValue},  {"cn_tagtime", entValue},        {"cn_currenttrack", entValue},
      {"puid", entText},            {"cn_template", entText},        {"cn_biography", entText},
      {"cn_format", entUndefined},  {"cn_mix", entUndefined},        {"", entUndefined},
      {"cn_nosuchcolumn", entUndefined},
      // Keys ignore letter case everywhere: a template written "CN_TITLE" edits as the title.
      {"CN_TITLE", entText},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(TQWJTreeHelper::GetEditType(QString::fromLatin1(c.Key)), c.Kind);
  }
}

TEST(ColumnCatalogueTest, RightAlignedColumnsAreTheNumberAndTimeKinds)
{
  const QSet<QString> right = {"cn_recyear", "cn_bpm", "cn_orgyear", "cn_playlist_id", "cn_order_id",
                               "cn_playcounter", "cn_LastPlayed", "cn_track", "cn_bitrate", "cn_cd",
                               "cn_channels", "cn_frequency", "cn_size", "cn_tagtime", "cn_relyear",
                               "cn_length", "cn_currenttrack", "cn_totaltracks", "cn_currentcd", "cn_totalcds"};
  for (const TColumnInfo &c : ColumnCatalogue()) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(c.RightAligned(), right.contains(c.KeyText()));
  }
}

TEST(ColumnCatalogueTest, KeysIgnoreCaseAndUnknownKeysGiveTheEmptyRow)
{
  EXPECT_EQ(ColumnIdOf(u"cn_isCover"), TColumnId::IsCover);
  EXPECT_EQ(ColumnIdOf(u"cn_iscover"), TColumnId::IsCover);
  EXPECT_EQ(ColumnIdOf(u"cn_Obscure"), TColumnId::Obscure);
  EXPECT_EQ(ColumnIdOf(u"cn_lastplayed"), TColumnId::LastPlayed);
  EXPECT_EQ(ColumnIdOf(u"PUID"), TColumnId::Puid);
  EXPECT_EQ(ColumnIdOf(u"cn_artist "), TColumnId::Unknown);
  const TColumnInfo &unknown = ColumnByKey(u"cn_whatever");
  EXPECT_FALSE(unknown.IsKnown());
  EXPECT_EQ(unknown.Cell, TCellKind::Empty);
  EXPECT_EQ(unknown.Sort, TColumnSortKind::None);
  EXPECT_EQ(unknown.Image, TCellImageKind::None);
  EXPECT_EQ(unknown.HeaderImage, -1);
  EXPECT_TRUE(SameColumnKey(u"cn_LastPlayed", u"cn_lastplayed"));
  EXPECT_FALSE(SameColumnKey(u"cn_track", u"cn_tracks"));
}

TEST(ColumnCatalogueTest, TableIsConsistent)
{
  QSet<QString> keys;
  for (const TColumnInfo &c : ColumnCatalogue()) {
    SCOPED_TRACE(c.Key);
    if (!c.IsKnown())
      continue;
    // Every key once, ignoring case, and each row found by its own key.
    EXPECT_FALSE(keys.contains(c.KeyText().toLower()));
    keys.insert(c.KeyText().toLower());
    EXPECT_EQ(&ColumnByKey(c.KeyText()), &c);
    // A text cell names its text; a number sort names its number.
    if (c.Cell == TCellKind::Text || c.Cell == TCellKind::SortOrderText || c.Cell == TCellKind::Comment ||
        c.Cell == TCellKind::BPM || c.Sort == TColumnSortKind::Text) {
      EXPECT_NE(c.Text, kNoText);
    }
    if (c.Cell == TCellKind::SortOrderText) {
      EXPECT_NE(c.SortText, kNoText);
    }
    if (c.Sort == TColumnSortKind::Number || c.Cell == TCellKind::TrackPair || c.Cell == TCellKind::Year) {
      EXPECT_NE(c.Number, TNumberField::None);
    }
    if (c.Cell == TCellKind::TrackPair) {
      EXPECT_NE(c.Total, TNumberField::None);
    }
  }
  EXPECT_EQ(ColumnInfo(TColumnId::Count).Id, TColumnId::Unknown);
}

// The captions of the default templates are the language file's column names of the same ids.
TEST(ColumnCatalogueTest, CaptionsAreTheTranslatorsNames)
{
  TestTranslation();
  const TColumnTranslator translator(ttctDataEnterFrame);
  const TColumnTranslator albumDetails(ttctAlbumDetails);
  int compared = 0;
  for (const TColumnInfo &c : ColumnCatalogue()) {
    if (!*c.Caption)
      continue;
    SCOPED_TRACE(c.Key);
    QString name = translator.GetTranslated(c.KeyText());
    if (name.isEmpty())
      name = albumDetails.GetTranslated(c.KeyText());
    if (name.isEmpty())
      continue;  // the sets list a few ids by name alone
    EXPECT_EQ(name, QString::fromLatin1(c.Caption));
    ++compared;
  }
  EXPECT_GT(compared, 70);
}

} // namespace
} // namespace tavrin::test
