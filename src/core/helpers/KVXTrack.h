#pragma once

#include "foundation/AudioFileTypes.h"
#include "core/helpers/KVXTrackTexts.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <limits>

namespace tavrin {

// The texts of a track. The first ones are set for nearly every track and are held in the record itself; the others
// are empty for most and are kept, when set, in one list out of the record.
#define TAVRIN_KVX_TRACK_INLINE_TEXTS(X)                                                                            \
  X(LibraryName) X(VolumeName) X(Path) X(FileName) X(Artist) X(Title) X(Album) X(Genre) X(AlbumArtist)            \
  X(AlbumArtistSortOrder) X(Comment) X(AudioFormat) X(Length)
#define TAVRIN_KVX_TRACK_OTHER_TEXTS(X)                                                                             \
  X(ProfileName) X(Playlist) X(PartOfSeries) X(TagTime) X(Studio) X(ArtistSortOrder) X(AlbumSortOrder)             \
  X(TitleSortOrder) X(Band) X(BPM) X(Composer) X(Conductor) X(Copyright) X(EncodedBy) X(Language) X(Lyricist)      \
  X(Media) X(Mood) X(OrgDate) X(OrgArtist) X(OrgTitle) X(OrgLyricist) X(Produced) X(Publisher) X(Preference)       \
  X(Remix) X(Situation) X(SetSubtitle) X(SoftwareSettings) X(Subtitle) X(Tempo) X(ContentGroupDescription)         \
  X(CatalogNumber) X(ISRC) X(FileOwner) X(Custom1) X(Custom2) X(Custom3) X(Custom4) X(Custom5) X(puid)

enum class TKVXTrackText : uint8_t {
#define TAVRIN_KVX_TRACK_TEXT_VALUE(name) name,
  TAVRIN_KVX_TRACK_INLINE_TEXTS(TAVRIN_KVX_TRACK_TEXT_VALUE) TAVRIN_KVX_TRACK_OTHER_TEXTS(TAVRIN_KVX_TRACK_TEXT_VALUE)
#undef TAVRIN_KVX_TRACK_TEXT_VALUE
};

// The dates of a track, set for few (the date added for most, when played for those played): kept with the
// seldom-set texts, after them.
enum class TKVXTrackDate : uint8_t { LastPlayed = 0xF0, Played, iAddedDate };

#define TAVRIN_KVX_TRACK_TEXT_ONE(name) +1
constexpr int kKVXTrackInlineTexts = 0 TAVRIN_KVX_TRACK_INLINE_TEXTS(TAVRIN_KVX_TRACK_TEXT_ONE);
constexpr int kKVXTrackTexts = kKVXTrackInlineTexts + 0 TAVRIN_KVX_TRACK_OTHER_TEXTS(TAVRIN_KVX_TRACK_TEXT_ONE);
#undef TAVRIN_KVX_TRACK_TEXT_ONE
// What a track keeps out of its record when set: the texts not held in it, then the dates.
constexpr int kKVXTrackOtherFields = kKVXTrackTexts - kKVXTrackInlineTexts + 3;

// A date and time as a track keeps it: the local time in milliseconds, eight bytes with nothing on the heap. It
// turns into a QDateTime (local time) when read; an invalid QDateTime is kept as none.
class TKVXDateTime
{
public:
  TKVXDateTime() noexcept = default;
  // Implicit, so that a QDateTime is assigned as it stands.
  TKVXDateTime(const QDateTime &AValue);
  // From its parts, unchecked beyond what QDate and QTime check; none when they are not valid.
  static TKVXDateTime FromParts(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);

  bool isValid() const noexcept { return FValue != kNone; }
  QDate date() const;
  QDateTime toDateTime() const;
  operator QDateTime() const { return toDateTime(); }
  bool operator==(const TKVXDateTime &) const noexcept = default;

private:
  friend class TKVXTrack;
  static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
  static constexpr int64_t kDay = 86400000;
  int64_t FValue = kNone;  // Julian day * kDay + milliseconds of that day
};

// The numbers of a track, compared all at once.
struct TKVXTrackNumbers
{
  int64_t Size = 0;  // 64-bit: files above 4 GiB exist
  double TrackGain = 0;
  double AlbumGain = 0;
  int32_t VolumeID = 0;
  int32_t Bitrate = 0;
  int32_t Frequency = 0;
  int32_t iLength = 0;
  int32_t iFileAge = 0;
  int32_t OrderID = 0;
  uint32_t Playcounter = 0;
  int32_t EntryID = 0;
  int32_t OrgYear = 0;
  int32_t Pics = 0;
  int32_t RecYear = 0;
  int32_t RelYear = 0;
  int32_t CurrentCD = 0;
  int32_t TotalCDs = 0;
  int32_t CurrentTrack = 0;
  int32_t TotalTracks = 0;
  int32_t Album_ID = 0;
  int32_t Obscure = 0;
  int32_t ID = 0;
  int32_t MixMasterID = 0;
  TQWJAudioFileFileTypes FileFormat : 8 = aftUnknown;
  TDatabaseItemTypes ItemType : 8 = ditMPEG;
  TTrackQuality Quality : 8 = tqUndefined;
  TReleaseType ReleaseType : 8 = rtUndefined;
  uint8_t Tags = 0;
  uint8_t EncodingType = 0;
  uint8_t Rating = 0;
  // Bits of one byte: the record is held 100,000 times.
  bool FileExists : 1 = false;
  bool HasMultipleComments : 1 = false;
  bool IsMix : 1 = false;
  bool IsCover : 1 = false;
  bool DataFile : 1 = false;
  bool HasLyrics : 1 = false;

  bool operator==(const TKVXTrackNumbers &) const = default;
};

// One track of the collection in memory: the track row joined with its library, volume and album data. The track
// cache holds one for every track of the collection, so the record is compact: numbers in place, texts as ids in a
// pool of UTF-8 (shared by all tracks of a cache, each distinct artist, album or folder held once), the seldom-set
// texts in one list out of the record. A text turns into a QString when read.
class TKVXTrack : public TKVXTrackNumbers
{
public:
  // A text by its field: as a QString, or as the UTF-8 the track holds (valid while the track or a copy of it
  // lives). Empty and missing texts are the same.
  QString Text(TKVXTrackText AField) const { return QString::fromUtf8(Utf8(AField)); }
  QByteArrayView Utf8(TKVXTrackText AField) const noexcept { return FTexts ? FTexts->Utf8(Id(AField)) : QByteArrayView(); }
  bool HasText(TKVXTrackText AField) const noexcept { return Id(AField) != 0; }
  void SetText(TKVXTrackText AField, QStringView AValue) { SetUtf8(AField, AValue.toUtf8()); }
  void SetUtf8(TKVXTrackText AField, QByteArrayView AValue);

#define TAVRIN_KVX_TRACK_TEXT_ACCESSORS(name)                                                                       \
  QString name() const { return Text(TKVXTrackText::name); }                                                        \
  void Set##name(QStringView AValue) { SetText(TKVXTrackText::name, AValue); }
  TAVRIN_KVX_TRACK_INLINE_TEXTS(TAVRIN_KVX_TRACK_TEXT_ACCESSORS)
  TAVRIN_KVX_TRACK_OTHER_TEXTS(TAVRIN_KVX_TRACK_TEXT_ACCESSORS)
#undef TAVRIN_KVX_TRACK_TEXT_ACCESSORS

  TKVXDateTime LastPlayed() const { return Date(TKVXTrackDate::LastPlayed); }
  void SetLastPlayed(const TKVXDateTime &AValue) { SetDate(TKVXTrackDate::LastPlayed, AValue); }
  TKVXDateTime Played() const { return Date(TKVXTrackDate::Played); }
  void SetPlayed(const TKVXDateTime &AValue) { SetDate(TKVXTrackDate::Played, AValue); }
  TKVXDateTime iAddedDate() const { return Date(TKVXTrackDate::iAddedDate); }
  void SetiAddedDate(const TKVXDateTime &AValue) { SetDate(TKVXTrackDate::iAddedDate, AValue); }
  TKVXDateTime Date(TKVXTrackDate AField) const noexcept;
  void SetDate(TKVXTrackDate AField, const TKVXDateTime &AValue);

  // Copies every field; the texts stay shared, as texts that never change may.
  void Clone(const TKVXTrack &ASource) { *this = ASource; }

  QString OptimalArtistSortOrder() const { return Optimal(TKVXTrackText::ArtistSortOrder, TKVXTrackText::Artist); }
  QString OptimalTitleSortOrder() const { return Optimal(TKVXTrackText::TitleSortOrder, TKVXTrackText::Title); }
  QString OptimalAlbumArtist() const { return Optimal(TKVXTrackText::AlbumArtist, TKVXTrackText::Artist); }
  QString OptimalAlbumSortOrder() const { return Optimal(TKVXTrackText::AlbumSortOrder, TKVXTrackText::Album); }

  // Every number and every text equal; the pools may differ.
  bool operator==(const TKVXTrack &AOther) const;

  // The pool holding the texts (none until one is set).
  const TKVXTrackTextsRef &Texts() const noexcept { return FTexts; }

  // Sets all the texts of a track in one go, holding the pool's lock: what a load does for each row. The track's
  // texts become those set through the filler (the others empty); Finish() ends it.
  class TFiller
  {
  public:
    TFiller(TKVXTrack &ATrack, const TKVXTrackTextsRef &ATexts);
    // A text that repeats from track to track; answers its id.
    uint32_t Shared(TKVXTrackText AField, QByteArrayView AUtf8);
    // A text of this track alone.
    void Unique(TKVXTrackText AField, QByteArrayView AUtf8);
    // A text given earlier by Shared (of this pool).
    void SetId(TKVXTrackText AField, uint32_t AId);
    void SetDate(TKVXTrackDate AField, const TKVXDateTime &AValue);
    // The same text as ASource's.
    void Copy(TKVXTrackText AField, const TKVXTrack &ASource);
    TKVXTrackTexts::TWriter &Writer() { return FWriter; }
    void Finish();

  private:
    struct TEntry
    {
      uint8_t Field;
      uint32_t Id;
    };
    void SetOther(uint8_t AField, uint32_t AId);
    TKVXTrack &FTrack;
    TKVXTrackTexts::TWriter FWriter;
    TEntry FOther[kKVXTrackOtherFields];
    int FOtherCount = 0;
    bool FOtherUnique = false;
  };

private:
  uint32_t Id(TKVXTrackText AField) const noexcept
  {
    const int i = int(AField);
    return i < kKVXTrackInlineTexts ? FInline[i] : OtherId(uint8_t(AField));
  }
  uint32_t OtherId(uint8_t AField) const noexcept;
  void SetOtherId(uint8_t AField, uint32_t AId, TKVXTrackTexts::TWriter &AWriter);
  QString Optimal(TKVXTrackText AFirst, TKVXTrackText AElse) const
  {
    return Text(HasText(AFirst) ? AFirst : AElse);
  }

  TKVXTrackTextsRef FTexts;
  uint32_t FInline[kKVXTrackInlineTexts] = {};
  // The id of the list of the other texts and dates that are set: five bytes each, the field and its id, by field.
  uint32_t FOther = 0;
};

} // namespace tavrin
