#pragma once

// Every column a track list knows, in one table: its id (the column's key, "cn_artist"), the caption the default
// templates carry, how its cell text is made, how it sorts, its images, its editor kind and alignment. A list
// resolves each column's key to a row once (ColumnByKey), and asks per cell by the row, never by the key.
//
//   const TColumnInfo &c = ColumnByKey(u"cn_LASTPLAYED");  // ids ignore case
//   c.Id == TColumnId::LastPlayed, c.Key == "cn_LastPlayed", c.RightAligned() == true
//
// Files keep the spelling they were written with; Key is the spelling the default templates use.

#include "core/helpers/KVXTrack.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace tavrin {

enum class TColumnId : uint8_t {
  Unknown,
  Mix,
  FileName,
  Path,
  Artist,
  Title,
  Album,
  AlbumArtist,
  ArtistSortOrder,
  AlbumSortOrder,
  TitleSortOrder,
  AlbumArtistSortOrder,
  Track,
  CD,
  Rating,
  RecYear,
  RelYear,
  OrgYear,
  Length,
  Bitrate,
  Frequency,
  Channels,
  Format,
  Encoder,
  EncType,
  Size,
  FileDate,
  Tags,
  NumPics,
  Comment,
  Composer,
  Conductor,
  Copyright,
  EncodedBy,
  BandOrch,
  AlbumSubtitle,
  Subtitle,
  Remix,
  Lyricist,
  Language,
  Media,
  Mood,
  Situation,
  Tempo,
  Preference,
  Produced,
  Publisher,
  SoftwareSettings,
  OrgArtist,
  OrgTitle,
  OrgLyricist,
  Grouping,
  CatalogID,
  ISRC,
  TagTime,
  FileOwner,
  PartOfSeries,
  Studio,
  AddedDate,
  Custom1,
  Custom2,
  Custom3,
  Custom4,
  Custom5,
  Puid,
  Genre,
  BPM,
  IsCover,
  HasLyrics,
  ReleaseType,
  Quality,
  Obscure,
  TrackGain,
  AlbumGain,
  PlaylistID,
  OrderID,
  PlayCounter,
  LastPlayed,
  Played,
  Volume,
  Library,
  Synchronized,
  MixedCD,
  AlbumID,
  AlbumArt,
  AlbumInfo,
  // Keys of the data-entry grid only: an editor kind, no cell text.
  CurrentTrack,
  TotalTracks,
  CurrentCD,
  TotalCDs,
  Template,
  LyricsTESM,
  TESMIPL,
  TESMMCL,
  MultipleComments,
  AttachedPics,
  Biography,
  Count
};

// The editor kind of a column key: which in-place editor the data-entry grid makes, how grid data stores a value,
// and (number and time) which columns are right-aligned.
enum TVTEditNodeType : uint8_t {
  entUndefined,
  entText,
  entValue,
  entRating,
  entQuality,
  entReleaseType,
  entTime,
  entObscure
};

// How a cell's text is made (GetCellText).
enum class TCellKind : uint8_t {
  Empty,
  Text,           // the text field
  SortOrderText,  // the sort-order field when shown, else the text field
  FileName,
  Path,
  TrackPair,  // current of total (track or CD)
  Year,
  Length,
  Technical,  // bitrate, frequency
  Channels,
  EncodingType,
  Size,
  FileDate,
  NumPics,
  Comment,
  BPM,
  IsCover,
  YesNo,  // HasLyrics
  ReleaseType,
  Quality,
  Obscure,
  Gain,
  Number,
  LastPlayed,
  Played,
  AddedDate,
  Synchronized,
  MixedCD
};

// The numbers a column reads from a track: its cell, its sort value.
enum class TNumberField : uint8_t {
  None,
  CurrentTrack,
  TotalTracks,
  CurrentCD,
  TotalCDs,
  Rating,
  RecYear,
  RelYear,
  OrgYear,
  Length,
  Bitrate,
  Frequency,
  Channels,
  EncodingType,
  Size,
  FileAge,
  TagKey,
  Pics,
  IsCover,
  HasLyrics,
  ReleaseType,
  Quality,
  Obscure,
  TrackGain,
  AlbumGain,
  OrderID,
  Playcounter,
  LastPlayed,
  Played,
  AddedDate,
  IsMix,
  AlbumID
};

// How two rows compare in a column: by a text (the locale's or the logical order), or by a number.
enum class TColumnSortKind : uint8_t { None, Text, Number };

// The raw sort value of a row (the text a list hands out for its sort column).
enum class TRawSortKind : uint8_t { None, Field, Decimal, TrackText };

// The picture a cell shows.
enum class TCellImageKind : uint8_t { None, Format, ExtensionIcon, Quality, ReleaseType, Rating, Obscure };

// No text field.
inline constexpr TKVXTrackText kNoText = TKVXTrackText(0xFF);

struct TColumnInfo
{
  TColumnId Id;
  const char *Key;      // as the default templates spell it
  const char *Caption;  // the default templates' display name; empty when no default template has the key
  TVTEditNodeType EditType;
  TCellKind Cell;
  TKVXTrackText Text;      // kNoText or the text of Text, SortOrderText, Comment, BPM cells and of text sorting
  TKVXTrackText SortText;  // SortOrderText: the sort-order field
  TNumberField Number;     // the number of number cells and of number sorting
  TNumberField Total;      // TrackPair: the total
  TColumnSortKind Sort;
  TRawSortKind Raw;
  TCellImageKind Image;
  int8_t HeaderImage;  // in the skin's header image list; -1 none
  bool UseLetterNode;

  bool IsKnown() const { return Id != TColumnId::Unknown; }
  // Number and time columns are right-aligned when a template is loaded.
  bool RightAligned() const { return EditType == entValue || EditType == entTime; }
  QString KeyText() const { return QString::fromLatin1(Key); }
};

// The whole catalogue, one row per id, in the order of TColumnId (row 0 is the unknown column).
std::span<const TColumnInfo> ColumnCatalogue();
const TColumnInfo &ColumnInfo(TColumnId AId);
// The row of a key, ignoring letter case; the unknown row (empty text, no sort, no image) for any other key.
const TColumnInfo &ColumnByKey(QStringView AKey);
inline TColumnId ColumnIdOf(QStringView AKey) { return ColumnByKey(AKey).Id; }
// Keys compare ignoring letter case: templates and settings spell "cn_lastplayed" and "cn_LastPlayed" alike.
bool SameColumnKey(QStringView A, QStringView B);

class TQWJTreeHelper
{
public:
  // The editor kind of a column key (ignoring letter case); entUndefined for a key that is not editable.
  static TVTEditNodeType GetEditType(QStringView AColumnName) { return ColumnByKey(AColumnName).EditType; }
  // Whether a grouping by the column starts a letter group per first letter.
  static bool UseLetterNode(QStringView AColumnName) { return ColumnByKey(AColumnName).UseLetterNode; }
};

} // namespace tavrin
