#pragma once

#include "foundation/AudioFileTypes.h"
#include "core/helpers/SharedText.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tavrin {

// One track of the collection in memory: the track row joined with its library, volume and album data. Its texts
// are shared blocks of UTF-8 (the cache holds one of these for every track of the collection).
class TKVXTrack
{
public:
  TSharedText LibraryName;
  TSharedText VolumeName;
  int32_t VolumeID = 0;
  TQWJAudioFileFileTypes FileFormat = aftUnknown;
  TSharedText AudioFormat;
  TSharedText ProfileName;
  int32_t Bitrate = 0;
  TSharedText FileName;
  int32_t Frequency = 0;
  TDatabaseItemTypes ItemType = ditMPEG;
  int32_t iLength = 0;
  TSharedText Length;
  // Kept 64-bit: files above 4 GiB exist.
  int64_t Size = 0;
  uint8_t Tags = 0;
  int32_t iFileAge = 0;
  bool FileExists = false;
  uint8_t EncodingType = 0;
  TSharedText Playlist;
  int32_t OrderID = 0;
  uint32_t Playcounter = 0;
  QDateTime LastPlayed;
  int32_t EntryID = 0;
  QDateTime Played;
  TSharedText AlbumArtist;
  TSharedText PartOfSeries;
  TTrackQuality Quality = tqUndefined;
  TSharedText TagTime;
  TSharedText Studio;
  TSharedText ArtistSortOrder;
  TSharedText AlbumSortOrder;
  TSharedText TitleSortOrder;
  TSharedText Album;
  TSharedText Artist;
  TSharedText Band;
  TSharedText BPM;
  TSharedText Comment;
  TSharedText Composer;
  TSharedText Conductor;
  TSharedText Copyright;
  TSharedText EncodedBy;
  TSharedText Genre;
  TSharedText Language;
  TSharedText Lyricist;
  TSharedText Media;
  TSharedText Mood;
  TSharedText OrgDate;
  int32_t OrgYear = 0;
  TSharedText OrgArtist;
  TSharedText OrgTitle;
  TSharedText OrgLyricist;
  TSharedText Path;
  int32_t Pics = 0;
  TSharedText Produced;
  TSharedText Publisher;
  TSharedText Preference;
  int32_t RecYear = 0;
  int32_t RelYear = 0;
  TSharedText Remix;
  TSharedText Situation;
  TSharedText SetSubtitle;
  TSharedText SoftwareSettings;
  TSharedText Subtitle;
  TSharedText Tempo;
  TSharedText Title;
  TSharedText ContentGroupDescription;
  TSharedText CatalogNumber;
  TSharedText ISRC;
  int32_t CurrentCD = 0;
  int32_t TotalCDs = 0;
  int32_t CurrentTrack = 0;
  int32_t TotalTracks = 0;
  TSharedText FileOwner;
  QDateTime iAddedDate;
  TReleaseType ReleaseType = rtUndefined;
  uint8_t Rating = 0;
  int32_t Album_ID = 0;
  int32_t Obscure = 0;
  TSharedText AlbumArtistSortOrder;
  int32_t ID = 0;
  bool HasMultipleComments = false;
  bool IsMix = false;
  bool IsCover = false;
  int32_t MixMasterID = 0;
  bool DataFile = false;
  double TrackGain = 0;
  double AlbumGain = 0;
  TSharedText Custom1;
  TSharedText Custom2;
  TSharedText Custom3;
  TSharedText Custom4;
  TSharedText Custom5;
  bool HasLyrics = false;
  TSharedText puid;

  void Clone(const TKVXTrack &ASource) { *this = ASource; }

  const TSharedText &OptimalArtistSortOrder() const { return ArtistSortOrder.isEmpty() ? Artist : ArtistSortOrder; }
  const TSharedText &OptimalTitleSortOrder() const { return TitleSortOrder.isEmpty() ? Title : TitleSortOrder; }
  const TSharedText &OptimalAlbumArtist() const { return AlbumArtist.isEmpty() ? Artist : AlbumArtist; }
  const TSharedText &OptimalAlbumSortOrder() const { return AlbumSortOrder.isEmpty() ? Album : AlbumSortOrder; }

  bool operator==(const TKVXTrack &) const = default;
};

} // namespace tavrin
