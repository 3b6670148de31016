/*
 * Plain value record for one track: public fields, a few fallbacks for sorting and display, and a
 * comparison over all fields. Nothing here checks values or keeps related fields in step, so code
 * that changes one has to update the others. Copying and comparing go member by member, so a new
 * field takes part in both without further code.
 */
#pragma once

#include "foundation/AudioFileTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tavrin {

// One track of the collection in memory: the track row joined with its library, volume and album data.
class TKVXTrack
{
public:
  QString LibraryName;
  QString VolumeName;
  int32_t VolumeID = 0;
  TQWJAudioFileFileTypes FileFormat = aftUnknown;
  QString AudioFormat;
  QString ProfileName;
  int32_t Bitrate = 0;
  QString FileName;
  int32_t Frequency = 0;
  // Ordinal 0 is ditMPEG, so an unfilled track looks like an MPEG one here; FileFormat starts as
  // aftUnknown and tells the two apart.
  TDatabaseItemTypes ItemType = ditMPEG;
  int32_t iLength = 0;
  QString Length;
  // Kept 64-bit: files above 4 GiB exist.
  int64_t Size = 0;
  uint8_t Tags = 0;
  int32_t iFileAge = 0;
  bool FileExists = false;
  uint8_t EncodingType = 0;
  QString Playlist;
  int32_t OrderID = 0;
  uint32_t Playcounter = 0;
  QDateTime LastPlayed;
  int32_t EntryID = 0;
  QDateTime Played;
  QString AlbumArtist;
  QString PartOfSeries;
  TTrackQuality Quality = tqUndefined;
  QString TagTime;
  QString Studio;
  QString ArtistSortOrder;
  QString AlbumSortOrder;
  QString TitleSortOrder;
  QString Album;
  QString Artist;
  QString Band;
  QString BPM;
  QString Comment;
  QString Composer;
  QString Conductor;
  QString Copyright;
  QString EncodedBy;
  QString Genre;
  QString Language;
  QString Lyricist;
  QString Media;
  QString Mood;
  QString OrgDate;
  int32_t OrgYear = 0;
  QString OrgArtist;
  QString OrgTitle;
  QString OrgLyricist;
  QString Path;
  int32_t Pics = 0;
  QString Produced;
  QString Publisher;
  QString Preference;
  int32_t RecYear = 0;
  int32_t RelYear = 0;
  QString Remix;
  QString Situation;
  QString SetSubtitle;
  QString SoftwareSettings;
  QString Subtitle;
  QString Tempo;
  QString Title;
  QString ContentGroupDescription;
  QString CatalogNumber;
  QString ISRC;
  int32_t CurrentCD = 0;
  int32_t TotalCDs = 0;
  int32_t CurrentTrack = 0;
  int32_t TotalTracks = 0;
  QString FileOwner;
  QDateTime iAddedDate;
  TReleaseType ReleaseType = rtUndefined;
  uint8_t Rating = 0;
  int32_t Album_ID = 0;
  int32_t Obscure = 0;
  QString AlbumArtistSortOrder;
  int32_t ID = 0;
  bool HasMultipleComments = false;
  bool IsMix = false;
  bool IsCover = false;
  int32_t MixMasterID = 0;
  bool DataFile = false;
  double TrackGain = 0;
  double AlbumGain = 0;
  QString Custom1;
  QString Custom2;
  QString Custom3;
  QString Custom4;
  QString Custom5;
  bool HasLyrics = false;
  QString puid;

  // Takes every member, so the copy carries the same ID, EntryID and Album_ID as its source.
  void Clone(const TKVXTrack &ASource) { *this = ASource; }

  // These four answer a reference to one of the track's own strings, which must not be used after
  // the track is gone. With Artist "The Four" and an empty ArtistSortOrder the result is "The
  // Four".
  const QString &OptimalArtistSortOrder() const { return ArtistSortOrder.isEmpty() ? Artist : ArtistSortOrder; }
  const QString &OptimalTitleSortOrder() const { return TitleSortOrder.isEmpty() ? Title : TitleSortOrder; }
  const QString &OptimalAlbumArtist() const { return AlbumArtist.isEmpty() ? Artist : AlbumArtist; }
  const QString &OptimalAlbumSortOrder() const { return AlbumSortOrder.isEmpty() ? Album : AlbumSortOrder; }

  // The gains are compared exactly, while a null and an empty QString count as equal. Two tracks
  // that differ in ID alone are unequal.
  bool operator==(const TKVXTrack &) const = default;
};

} // namespace tavrin
