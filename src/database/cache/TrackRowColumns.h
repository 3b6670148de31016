/*
 * An ordered list of eighty qualified column names, with the position of the detail id named apart
 * from it. Readers take a value by its place in the result, so the order is a contract: a name
 * inserted or moved shifts the positions after it without a compile error.
 */
#pragma once

namespace tavrin {

// The select list of a track row: the track cache reads a track's fields by these positions, and a smart playlist
// asks for the same columns so that its rows fill a track alike.
inline constexpr int kTrackRowColumnCount = 80;
// The names span tblLibraries, tblVolumes and tblDetail, so a statement selecting them has to
// bring in all three tables. The fixed size rejects a surplus name at compile time, but one too
// few leaves a null pointer at the end.
inline constexpr const char *TrackRowColumns[kTrackRowColumnCount] = {
    "tblLibraries.LibraryName", "tblVolumes.VolumeName", "tblDetail.rating", "tblDetail.path",
    "tblDetail.filename", "tblDetail.artist", "tblDetail.title", "tblDetail.subtitle", "tblDetail.album",
    "tblDetail.remix", "tblDetail.recyear", "tblDetail.songlength", "tblDetail.filesize", "tblDetail.bpm",
    "tblDetail.genre", "tblDetail.tags", "tblDetail.current_track", "tblDetail.total_tracks", "tblDetail.current_cd",
    "tblDetail.total_cds", "tblDetail.vbr_cbr", "tblDetail.bitrate", "tblDetail.frequency", "tblDetail.tempo",
    "tblDetail.mood", "tblDetail.preference", "tblDetail.situation", "tblDetail.artistsortorder",
    "tblDetail.titlesortorder", "tblDetail.albumsortorder", "tblDetail.ItemType", "tblDetail.comment",
    "tblDetail.composer", "tblDetail.copyright", "tblDetail.encoded_by", "tblDetail.media", "tblDetail.produced",
    "tblDetail.publisher", "tblDetail.relyear", "tblDetail.software_settings", "tblDetail.lyricist",
    "tblDetail.AlbumSubtitle", "tblDetail.lang", "tblDetail.org_artist", "tblDetail.org_title",
    "tblDetail.org_lyricist", "tblDetail.orgyear", "tblDetail.pics", "tblDetail.band_orch", "tblDetail.conductor",
    "tblDetail.file_timestamp", "tblDetail.mixmaster", "tblDetail.releasetype", "tblDetail.Quality",
    "tblDetail.PartOfSeries", "tblDetail.AlbumArtist", "tblDetail.detail_id", "tblDetail.volume_id",
    "tblDetail.album_id", "tblDetail.HasMultipleComments", "tblDetail.grouping", "tblDetail.catalog_id",
    "tblDetail.AddedDate", "tblDetail.isrc", "tblDetail.LastPlayed", "tblDetail.PlayCounter",
    "tblDetail.TotalArtists", "tblDetail.FileOwner", "tblDetail.Obscure", "tblDetail.AlbumArtistSortOrder",
    "tblDetail.track_gain", "tblDetail.album_gain", "tblDetail.Custom1", "tblDetail.Custom2", "tblDetail.Custom3",
    "tblDetail.Custom4", "tblDetail.Custom5", "tblDetail.haslyrics", "tblDetail.puid", "tblDetail.PUIDChecked",
};
// Zero-based place of tblDetail.detail_id, between AlbumArtist at 55 and volume_id at 57; it has
// to move with that entry.
inline constexpr int kTrackRowDetailIdColumn = 56;

} // namespace tavrin
