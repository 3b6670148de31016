/*
 * Checks the small data types used for albums, string lists and requests. Album data is cleared,
 * copied and compared field by field, a list search is judged by its answer and by the index it
 * leaves, and a find-more request is watched through the session singleton.
 */
#include "core/global/Z9DataTypes.h"

#include "core/settings/TavrinSession.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(Z9DataTypes, AlbumDataClearKeepsTheReview)
{
  TStaticAlbumData data;
  data.Album = u"A"_qs;
  data.AlbumReview = u"Great"_qs;
  data.ReleaseType = 2;
  data.RelYear = 1999;
  data.Clear();
  EXPECT_TRUE(data.Album.isEmpty());
  EXPECT_EQ(data.ReleaseType, -1);
  EXPECT_EQ(data.RelYear, -1);
  const TStaticAlbumData empty;
  // Clear() resets the names and numbers but leaves the review, so a cleared record still differs
  // from a fresh one.
  EXPECT_TRUE(data.AlbumReviewDiffer(empty));
  EXPECT_FALSE(data.AlbumDiffer(empty));
  // Clear() puts the year at -1, which is not the value a fresh record starts with.
  EXPECT_TRUE(data.RelYearDiffer(empty));

  TStaticAlbumData other;
  other.CopyFrom(data);
  EXPECT_FALSE(other.AlbumReviewDiffer(data));
  other.Genre = u"rock"_qs;
  data.Genre = u"Rock"_qs;
  EXPECT_TRUE(other.GenreDiffer(data)); // case matters
}

TEST(Z9DataTypes, StringListFind)
{
  TStringListEx list;
  list.Strings = {u"abc"_qs};
  int index = -1;
  EXPECT_TRUE(list.Find(u"ABC"_qs, index));
  EXPECT_EQ(index, 0);
  list.CaseSensitive = true;
  EXPECT_FALSE(list.Find(u"ABC"_qs, index));
  EXPECT_EQ(index, 0); // "ABC" sorts before "abc"
  EXPECT_FALSE(list.Find(u"abd"_qs, index));
  EXPECT_EQ(index, 1);

  // A list that accepts duplicates answers the first of equal strings.
  list.Strings = {u"a"_qs, u"b"_qs, u"b"_qs, u"b"_qs, u"c"_qs};
  list.Duplicates = dupAccept;
  EXPECT_TRUE(list.Find(u"b"_qs, index));
  EXPECT_EQ(index, 1);
  // On a miss the index is the insertion point: "bb" sorts after the "b" entries at 1 to 3, so it
  // is 4.
  EXPECT_FALSE(list.Find(u"bb"_qs, index));
  EXPECT_EQ(index, 4);
  TStringListEx empty;
  EXPECT_FALSE(empty.Find(u"x"_qs, index));
  EXPECT_EQ(index, 0);
}

TEST(Z9DataTypes, RequestsAndNewItems)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  {
    // The flag is up while the helper lives and down once this block has ended.
    const TFindMoreFromSameHelper request(fmfsGenre, u"Jazz"_qs, true);
    EXPECT_TRUE(session->FindMoreQueued());
    EXPECT_EQ(request.FindType(), fmfsGenre);
    EXPECT_EQ(request.Expression(), u"Jazz"_qs);
  }
  EXPECT_FALSE(session->FindMoreQueued());

  const TSubtrack subtrack;
  EXPECT_EQ(subtrack.CurrentTrack, -1);
  EXPECT_EQ(subtrack.TotalTracks, -1);
  const TThumbnailUpdateEvent event(5, true, false, true, false);
  EXPECT_EQ(event.AlbumID(), 5);
  EXPECT_TRUE(event.FromAlbumDetailsView());
  EXPECT_EQ(int(tctArtistPicture), 23);
  EXPECT_EQ(int(fmfsCountry), 11);
}

} // namespace
} // namespace tavrin
