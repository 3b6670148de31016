#include "core/helpers/KVXTrack.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(KVXTrack, OptimalValuesFallBackOnlyWhenEmpty)
{
  TKVXTrack track;
  track.Artist = u"Artist"_qs;
  track.Title = u"Title"_qs;
  track.Album = u"Album"_qs;
  EXPECT_EQ(track.OptimalAlbumArtist(), u"Artist"_qs);
  EXPECT_EQ(track.OptimalArtistSortOrder(), u"Artist"_qs);
  EXPECT_EQ(track.OptimalTitleSortOrder(), u"Title"_qs);
  EXPECT_EQ(track.OptimalAlbumSortOrder(), u"Album"_qs);
  track.AlbumArtist = u"Various"_qs;
  track.ArtistSortOrder = u" "_qs; // one blank is not empty
  track.TitleSortOrder = u"T, The"_qs;
  track.AlbumSortOrder = u"A, The"_qs;
  EXPECT_EQ(track.OptimalAlbumArtist(), u"Various"_qs);
  EXPECT_EQ(track.OptimalArtistSortOrder(), u" "_qs);
  EXPECT_EQ(track.OptimalTitleSortOrder(), u"T, The"_qs);
  EXPECT_EQ(track.OptimalAlbumSortOrder(), u"A, The"_qs);
}

TEST(KVXTrack, CloneCopiesEveryField)
{
  TKVXTrack source;
  source.LibraryName = u"Lib"_qs;
  source.Size = int64_t(6) << 30;
  source.FileFormat = aftFLAC;
  source.ItemType = ditFLAC;
  source.LastPlayed = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
  source.Played = QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5));
  source.iAddedDate = QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5));
  source.TrackGain = -6.25;
  source.AlbumGain = 1.5;
  source.ReleaseType = rtEP;
  source.Quality = tqExcellent;
  source.Rating = 204;
  source.Custom5 = u"c5"_qs;
  source.puid = u"{puid}"_qs;
  source.HasLyrics = true;
  TKVXTrack copy;
  copy.Clone(source);
  EXPECT_EQ(copy, source);
  source.Custom5 = u"changed"_qs; // strings are copied by value
  EXPECT_EQ(copy.Custom5, u"c5"_qs);
}

} // namespace
} // namespace tavrin
