/*
 * Holds the track lists' columns as a table fixed at compile time and finds a row in it by id or
 * by key. An id is itself the position of its row, so that lookup is plain indexing, and a
 * compile-time check keeps the two in step. A key goes through a hash of lower-cased keys, built
 * at the first lookup that needs it, whose entries point back into the same table. Lookups that
 * find nothing end at row 0 instead of failing, so a caller gets a usable row in every case.
 * Nothing changes the table or the hash once made, and the rows handed out stay valid while the
 * program runs.
 */
#include "viewkit/columns/ColumnCatalogue.h"

#include <QHash>

#include <array>

namespace tavrin {

namespace {

using I = TColumnId;
using C = TCellKind;
using X = TKVXTrackText;
using N = TNumberField;
using S = TColumnSortKind;
using W = TRawSortKind;
using G = TCellImageKind;

// One row per id, in the order of TColumnId.
constexpr std::array<TColumnInfo, size_t(TColumnId::Count)> kColumns = {{
    {I::Unknown, "", "", entUndefined, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::Mix, "cn_mix", "", entUndefined, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::FileName, "cn_filename", "Filename", entText, C::FileName, X::FileName, kNoText, N::None, N::None, S::Text, W::Field, G::ExtensionIcon, 7, true},
    {I::Path, "cn_path", "Path", entText, C::Path, X::Path, kNoText, N::None, N::None, S::Text, W::Field, G::None, 3, false},
    {I::Artist, "cn_artist", "Artist", entText, C::SortOrderText, X::Artist, X::ArtistSortOrder, N::None, N::None, S::Text, W::Field, G::None, 0, true},
    {I::Title, "cn_title", "Title", entText, C::SortOrderText, X::Title, X::TitleSortOrder, N::None, N::None, S::Text, W::Field, G::None, 13, true},
    {I::Album, "cn_album", "Album", entText, C::SortOrderText, X::Album, X::AlbumSortOrder, N::None, N::None, S::Text, W::Field, G::None, 1, true},
    {I::AlbumArtist, "cn_albumartist", "Album Artist", entText, C::SortOrderText, X::AlbumArtist, X::AlbumArtistSortOrder, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::ArtistSortOrder, "cn_artistsortorder", "", entText, C::Empty, X::ArtistSortOrder, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::AlbumSortOrder, "cn_albumsortorder", "", entText, C::Empty, X::AlbumSortOrder, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::TitleSortOrder, "cn_titlesortorder", "", entText, C::Empty, X::TitleSortOrder, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::AlbumArtistSortOrder, "cn_albumartistsortorder", "", entText, C::Empty, X::AlbumArtistSortOrder, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, false},
    {I::Track, "cn_track", "Track", entValue, C::TrackPair, kNoText, kNoText, N::CurrentTrack, N::TotalTracks, S::Number, W::TrackText, G::None, 25, false},
    {I::CD, "cn_cd", "CD", entValue, C::TrackPair, kNoText, kNoText, N::CurrentCD, N::TotalCDs, S::Number, W::TrackText, G::None, 14, false},
    {I::Rating, "cn_rating", "Rating", entRating, C::Empty, kNoText, kNoText, N::Rating, N::None, S::Number, W::Decimal, G::Rating, 5, false},
    {I::RecYear, "cn_recyear", "Rec. Year", entValue, C::Year, kNoText, kNoText, N::RecYear, N::None, S::Number, W::Decimal, G::None, 27, false},
    {I::RelYear, "cn_relyear", "Rel. Year", entValue, C::Year, kNoText, kNoText, N::RelYear, N::None, S::Number, W::Decimal, G::None, 26, false},
    {I::OrgYear, "cn_orgyear", "Orig. Year", entValue, C::Year, kNoText, kNoText, N::OrgYear, N::None, S::Number, W::Decimal, G::None, -1, false},
    {I::Length, "cn_length", "Length", entTime, C::Length, X::Length, kNoText, N::Length, N::None, S::Number, W::None, G::None, 12, false},
    {I::Bitrate, "cn_bitrate", "Bitrate", entValue, C::Technical, kNoText, kNoText, N::Bitrate, N::None, S::Number, W::None, G::None, -1, false},
    {I::Frequency, "cn_frequency", "Frequency", entValue, C::Technical, kNoText, kNoText, N::Frequency, N::None, S::Number, W::None, G::None, -1, false},
    {I::Channels, "cn_channels", "Channels", entValue, C::Channels, kNoText, kNoText, N::Channels, N::None, S::Number, W::None, G::None, -1, false},
    {I::Format, "cn_format", "Format", entUndefined, C::Text, X::AudioFormat, kNoText, N::None, N::None, S::Text, W::Field, G::Format, -1, false},
    {I::Encoder, "cn_encoder", "Encoder", entText, C::Text, X::ProfileName, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::EncType, "cn_enctype", "Encoding Type", entUndefined, C::EncodingType, kNoText, kNoText, N::EncodingType, N::None, S::Number, W::None, G::None, -1, false},
    {I::Size, "cn_size", "Size", entValue, C::Size, kNoText, kNoText, N::Size, N::None, S::Number, W::None, G::None, -1, false},
    {I::FileDate, "cn_filedate", "File Date", entUndefined, C::FileDate, kNoText, kNoText, N::FileAge, N::None, S::Number, W::None, G::None, -1, false},
    {I::Tags, "cn_tags", "Tags", entUndefined, C::Empty, kNoText, kNoText, N::TagKey, N::None, S::Number, W::None, G::None, -1, false},
    {I::NumPics, "cn_numpics", "Pictures", entUndefined, C::NumPics, kNoText, kNoText, N::Pics, N::None, S::Number, W::None, G::None, 19, false},
    {I::Comment, "cn_comment", "Comment", entText, C::Comment, X::Comment, kNoText, N::None, N::None, S::Text, W::Field, G::None, 17, true},
    {I::Composer, "cn_composer", "Composer", entText, C::Text, X::Composer, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Conductor, "cn_conductor", "Conductor", entText, C::Text, X::Conductor, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Copyright, "cn_copyright", "Copyright", entText, C::Text, X::Copyright, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::EncodedBy, "cn_encodedby", "Encoded By", entText, C::Text, X::EncodedBy, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::BandOrch, "cn_bandorch", "Band/Orchestra", entText, C::Text, X::Band, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::AlbumSubtitle, "cn_albumsubtitle", "Album Subtitle", entText, C::Text, X::SetSubtitle, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Subtitle, "cn_subtitle", "Subtitle", entText, C::Text, X::Subtitle, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Remix, "cn_remix", "Remix", entText, C::Text, X::Remix, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Lyricist, "cn_lyricist", "Lyricist", entText, C::Text, X::Lyricist, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Language, "cn_language", "Language", entText, C::Text, X::Language, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::Media, "cn_media", "Media", entText, C::Text, X::Media, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::Mood, "cn_mood", "Mood", entText, C::Text, X::Mood, kNoText, N::None, N::None, S::Text, W::Field, G::None, 8, true},
    {I::Situation, "cn_situation", "Situation", entText, C::Text, X::Situation, kNoText, N::None, N::None, S::Text, W::Field, G::None, 9, true},
    {I::Tempo, "cn_tempo", "Tempo", entText, C::Text, X::Tempo, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Preference, "cn_preference", "Preference", entText, C::Text, X::Preference, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Produced, "cn_produced", "Produced", entText, C::Text, X::Produced, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Publisher, "cn_publisher", "Publisher", entText, C::Text, X::Publisher, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::SoftwareSettings, "cn_softwaresettings", "Software Settings", entText, C::Text, X::SoftwareSettings, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::OrgArtist, "cn_orgartist", "Orig. Artist", entText, C::Text, X::OrgArtist, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::OrgTitle, "cn_orgtitle", "Orig. Title", entText, C::Text, X::OrgTitle, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::OrgLyricist, "cn_orglyricist", "Orig. Lyricist", entText, C::Text, X::OrgLyricist, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::Grouping, "cn_Grouping", "Grouping", entText, C::Text, X::ContentGroupDescription, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::CatalogID, "cn_CatalogID", "Catalog Number", entText, C::Text, X::CatalogNumber, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::ISRC, "cn_ISRC", "ISRC", entText, C::Text, X::ISRC, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, false},
    {I::TagTime, "cn_tagtime", "Tagging Time", entValue, C::Text, X::TagTime, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, false},
    {I::FileOwner, "cn_file_owner", "File Owner", entText, C::Text, X::FileOwner, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, false},
    {I::PartOfSeries, "cn_partofseries", "Part Of Series", entText, C::Text, X::PartOfSeries, kNoText, N::None, N::None, S::Text, W::None, G::None, 11, true},
    {I::Studio, "cn_studio", "Studio", entText, C::Text, X::Studio, kNoText, N::None, N::None, S::Text, W::Field, G::None, -1, true},
    {I::AddedDate, "cn_addeddate", "Added Date", entUndefined, C::AddedDate, kNoText, kNoText, N::AddedDate, N::None, S::Number, W::None, G::None, -1, true},
    {I::Custom1, "cn_custom1", "Custom 1", entText, C::Text, X::Custom1, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::Custom2, "cn_custom2", "Custom 2", entText, C::Text, X::Custom2, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::Custom3, "cn_custom3", "Custom 3", entText, C::Text, X::Custom3, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::Custom4, "cn_custom4", "Custom 4", entText, C::Text, X::Custom4, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::Custom5, "cn_custom5", "Custom 5", entText, C::Text, X::Custom5, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, true},
    {I::Puid, "puid", "", entText, C::Text, X::puid, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, false},
    {I::Genre, "cn_genre", "Genre", entText, C::Text, X::Genre, kNoText, N::None, N::None, S::Text, W::Field, G::None, 2, true},
    {I::BPM, "cn_bpm", "BPM", entValue, C::BPM, X::BPM, kNoText, N::None, N::None, S::Text, W::Field, G::None, 12, false},
    {I::IsCover, "cn_isCover", "Is Cover", entUndefined, C::IsCover, kNoText, kNoText, N::IsCover, N::None, S::Number, W::None, G::None, -1, false},
    {I::HasLyrics, "cn_haslyrics", "", entUndefined, C::YesNo, kNoText, kNoText, N::HasLyrics, N::None, S::Number, W::None, G::None, -1, false},
    {I::ReleaseType, "cn_releasetype", "Release Type", entReleaseType, C::ReleaseType, kNoText, kNoText, N::ReleaseType, N::None, S::Number, W::None, G::ReleaseType, 6, false},
    {I::Quality, "cn_quality", "Quality", entQuality, C::Quality, kNoText, kNoText, N::Quality, N::None, S::Number, W::Decimal, G::Quality, 10, false},
    {I::Obscure, "cn_obscure", "Popularity", entObscure, C::Obscure, kNoText, kNoText, N::Obscure, N::None, S::Number, W::None, G::Obscure, 20, false},
    {I::TrackGain, "cn_trackgain", "Track Gain", entUndefined, C::Gain, kNoText, kNoText, N::TrackGain, N::None, S::Number, W::None, G::None, -1, false},
    {I::AlbumGain, "cn_albumgain", "Album Gain", entUndefined, C::Gain, kNoText, kNoText, N::AlbumGain, N::None, S::Number, W::None, G::None, -1, false},
    {I::PlaylistID, "cn_playlist_id", "", entValue, C::Text, X::Playlist, kNoText, N::None, N::None, S::Text, W::None, G::None, -1, false},
    {I::OrderID, "cn_order_id", "", entValue, C::Number, kNoText, kNoText, N::OrderID, N::None, S::Number, W::None, G::None, -1, false},
    {I::PlayCounter, "cn_playcounter", "Play Counter", entValue, C::Number, kNoText, kNoText, N::Playcounter, N::None, S::Number, W::None, G::None, -1, true},
    {I::LastPlayed, "cn_LastPlayed", "Last Played", entValue, C::LastPlayed, kNoText, kNoText, N::LastPlayed, N::None, S::Number, W::None, G::None, -1, false},
    {I::Played, "cn_Played", "", entUndefined, C::Played, kNoText, kNoText, N::Played, N::None, S::Number, W::None, G::None, -1, false},
    {I::Volume, "cn_volume", "Volume", entUndefined, C::Text, X::VolumeName, kNoText, N::None, N::None, S::Text, W::Field, G::None, 16, true},
    {I::Library, "cn_library", "Collection", entUndefined, C::Text, X::LibraryName, kNoText, N::None, N::None, S::Text, W::Field, G::None, 15, true},
    {I::Synchronized, "cn_synchronized", "Synchronized", entUndefined, C::Synchronized, kNoText, kNoText, N::IsMix, N::None, S::Number, W::None, G::None, -1, false},
    {I::MixedCD, "cn_mixedcd", "", entUndefined, C::MixedCD, kNoText, kNoText, N::IsMix, N::None, S::Number, W::None, G::None, -1, false},
    {I::AlbumID, "cn_albumid", "", entUndefined, C::Empty, kNoText, kNoText, N::AlbumID, N::None, S::Number, W::None, G::None, -1, false},
    {I::AlbumArt, "cn_albumart", "Album Art", entUndefined, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::AlbumInfo, "cn_albuminfo", "Album Info", entUndefined, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::CurrentTrack, "cn_currenttrack", "", entValue, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, 23, false},
    {I::TotalTracks, "cn_totaltracks", "", entValue, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, 24, false},
    {I::CurrentCD, "cn_currentcd", "", entValue, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, 21, false},
    {I::TotalCDs, "cn_totalcds", "", entValue, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, 22, false},
    {I::Template, "cn_template", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::LyricsTESM, "cn_lyricstesm", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::TESMIPL, "cn_tesmipl", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::TESMMCL, "cn_tesmmcl", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::MultipleComments, "cn_multiplecomments", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::AttachedPics, "cn_attachedpics", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
    {I::Biography, "cn_biography", "", entText, C::Empty, kNoText, kNoText, N::None, N::None, S::None, W::None, G::None, -1, false},
}};

// Walks the table and compares each row's id, taken as a number, with the row's position: Artist
// is the fifth name of the enum, so its value is 4 and its row must be kColumns[4]. It is
// constexpr so that the static_assert below can run it during compilation, at no cost to the
// running program.
constexpr bool RowsInIdOrder()
{
  // The array's length comes from TColumnId::Count, so an id added to the enum without a row
  // leaves a zero-filled row at the end. The Id of that row reads as 0 (Unknown) at a position
  // above 0, and the comparison fails. A swapped pair fails in the same way, at the first of the
  // two.
  for (size_t i = 0; i < kColumns.size(); ++i)
    if (size_t(kColumns[i].Id) != i)
      return false;
  return true;
}
// ColumnInfo indexes the table by id without looking at the row it gets, so a row out of place
// would hand out another column's key, fields and sort kind. Stopping the build here means a new
// column has to be inserted at the same place in the enum and in the table.
static_assert(RowsInIdOrder(), "the catalogue's rows follow TColumnId");

// Lower-cased key to row, made once.
const QHash<QString, const TColumnInfo *> &KeyIndex()
{
  // A function-local static is initialised by the first caller, and the language makes other
  // threads wait until that is done. The lambda fills the hash completely before the static takes
  // its value, and since it is const afterwards, later calls just read it. The values are pointers
  // to rows and not copies, which works because kColumns has static storage and its rows never
  // move.
  static const QHash<QString, const TColumnInfo *> index = [] {
    QHash<QString, const TColumnInfo *> result;
    // The empty key of the Unknown row is left out, so that row can't be found by a key but is
    // just the answer when a search fails. The other keys must stay different from each other
    // after lower-casing: insert replaces an existing entry, so of two rows spelled "cn_Mood" and
    // "cn_mood" only the later one would be reachable.
    for (const TColumnInfo &column : kColumns)
      if (*column.Key)
        result.insert(QString::fromLatin1(column.Key).toLower(), &column);
    // Some rows carry capitals in their key, such as "cn_LastPlayed" or "cn_ISRC". They are stored
    // here as "cn_lastplayed" and "cn_isrc", the form ColumnByKey gives to the key it searches
    // for. Both sides have to fold the letters in the same way, or these columns would no longer
    // be found. The row itself keeps its own spelling.
    return result;
  }();
  return index;
}

} // namespace

std::span<const TColumnInfo> ColumnCatalogue()
{
  // The span is a view of the static table, with no copy made, so it may be kept for as long as
  // the caller likes. Position and id agree in it, and a loop that wants real columns only should
  // start at 1 or ask IsKnown.
  return kColumns;
}

// The quick way to a row when the id is known at compile time or was kept from an earlier lookup:
// no string is made and no hash is searched.
const TColumnInfo &ColumnInfo(TColumnId AId)
{
  const size_t i = size_t(AId);
  // The bound matters for values that are no column, above all TColumnId::Count, which equals the
  // table's size and would index one past its end. Such a value gives the Unknown row. For a real
  // id the row needs no further check, because the assertion above ties positions to ids.
  return i < kColumns.size() ? kColumns[i] : kColumns[0];
}

// Turns the spelling found in a template or setting into a row: "CN_Track" is folded to
// "cn_track", found in the index, and gives the row of TColumnId::Track. The result refers into
// the static table, so it can be kept, and equal keys give the very same row. Each call makes a
// temporary string and computes a hash, which is why a list should do this per column and not per
// cell. A caller that has to tell an unknown key from a known one asks IsKnown on the result.
const TColumnInfo &ColumnByKey(QStringView AKey)
{
  // An empty key is answered before the index is touched, so it neither builds the hash nor
  // allocates a string.
  if (AKey.isEmpty())
    return kColumns[0];
  const auto &index = KeyIndex();
  // The view is copied into a string of its own because the hash is keyed by QString and the
  // caller's text must stay as it is. QString's toLower doesn't depend on the system locale, so a
  // key folds alike on every machine, also under a Turkish locale with its dotless i.
  const auto found = index.constFind(AKey.toString().toLower());
  // The first star takes the stored pointer out of the iterator, the second gives the row it
  // points to. The end iterator must not be dereferenced, so the test has to come first.
  return found == index.constEnd() ? kColumns[0] : **found;
}

// Compares the texts themselves and not the rows they lead to. Two different unknown keys, say
// "cn_foo" and "cn_bar", both give row 0 through ColumnByKey and would look equal by id, while
// here they differ. Two empty keys count as the same. No string is allocated, so this suits a
// single comparison better than two lookups.
bool SameColumnKey(QStringView A, QStringView B)
{
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace tavrin
