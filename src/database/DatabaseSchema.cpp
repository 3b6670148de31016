/*
 * Keeps the layout of the collection database as rows of data, each with the range of minor
 * versions it exists in, and turns the rows of one version into SQL for the engine in use. The
 * functions ending in At pick the rows of a minor, ColumnSql, ForeignKeySql and IndexSql each
 * write one piece, and CreateTableSql and CreateSchema put the pieces together. Collations are
 * settled per connection and passed down as a pointer, where null means the defaults of the
 * engine. In this code dtAccess means SQLite, as EngineOf shows.
 */
#include "database/DatabaseSchema.h"

#include "database/SearchIndex.h"
#include "database/cache/AlbumInformationCache.h"
#include "platform/ado/AdoConnection.h"

#include <algorithm>

namespace tavrin::schema {

namespace {

using K = TColumnKind;

// Shorthands for the rows below.
#define TBL(name, since, until) {name, since, until}
// The arguments are table, column, kind, width, the text that follows the type, and the two
// version bounds. The width counts for VarChar alone; other kinds pass 0. The macros are undefined
// again below the data, because a short name such as INT would otherwise rewrite later code that
// uses it.
#define COL(t, n, kind, width, extra, since, until) {t, n, kind, width, extra, since, until, false}
// Same as COL but with the last flag set. The two bpm rows use it: there the kind itself changes,
// from VARCHAR(16) to INT at minor 3, while the other columns with two rows merely grow wider.
#define REPL(t, n, kind, width, extra, since, until) {t, n, kind, width, extra, since, until, true}
// A nullable VARCHAR. Note that the width stands third here, where COL has the kind.
#define TXT(t, n, width, since, until) {t, n, K::VarChar, width, "NULL", since, until, false}
// A nullable INT without a default. A column that needs one is written with COL, as
// tblArtists.TotalItems is with "NULL DEFAULT 0".
#define INT(t, n, since, until) {t, n, K::Int, 0, "NULL", since, until, false}

// CreateSchema creates the tables in this order. The order need not follow the references:
// tblGenres refers to tblGenreStyles, which comes later, and that works because SQLite accepts a
// key to a table that does not exist yet and the other engines get their keys once all tables are
// there. A retired table keeps its row and gets an end: tblSubtracks with 0 and 11 is still part
// of minor 10 but not of minor 11.
const std::vector<TTableDef> kTables = {
    TBL("tblVersion", 0, 0),         TBL("tblLibraries", 0, 0),       TBL("tblVolumes", 0, 0),
    TBL("tblVolumePaths", 0, 0),     TBL("tblCountries", 0, 0),       TBL("tblLabels", 0, 0),
    TBL("tblArtists", 0, 0),         TBL("tblArtistRelations", 0, 0), TBL("tblAlbums", 0, 0),
    TBL("tblDetail", 0, 0),          TBL("tblGenres", 0, 0),          TBL("tblCategories", 0, 0),
    TBL("tblCategory_x_Detail", 0, 0), TBL("tblComments", 0, 0),      TBL("tblHistory", 0, 0),
    TBL("tblPlaylists", 0, 0),       TBL("tblEntries", 0, 0),         TBL("tblSubtracks", 0, 11),
    TBL("tblAlbumReview", 4, 0),     TBL("tblGenreStyles", 10, 0),    TBL("tblGenreStyleMap", 10, 0),
    TBL("tmp", 14, 0),               TBL("tblPlaylistFolders", 16, 0), TBL("tblLyrics", 18, 0),
    TBL("tblAutoSyncPaths", 18, 40), TBL("tblArtist_x_Detail", 18, 0), TBL("tblWebradioFolders", 20, 0),
    TBL("tblWebradio", 20, 0),       TBL("tblFavourites", 32, 0),     TBL("tblVideos", 35, 0),
    TBL("tblIpod", 39, 0),
};

// The order of the rows of a table is the column order in CREATE TABLE. When a column changes, its
// old row ends at the minor where the new one begins: tblArtists.ArtistName is 128 wide up to
// minor 27 and 255 wide from 28. Ranges of one column must not overlap, or CREATE TABLE would name
// it twice, and they should stay within the range of the table. Key rows leave the extra text
// empty, since ColumnSql writes their whole definition itself.
const std::vector<TColumnDef> kColumns = {
    TXT("tblVersion", "version", 32, 0, 0),

    COL("tblLibraries", "Library_ID", K::Key, 0, "", 0, 0),
    TXT("tblLibraries", "LibraryName", 255, 0, 0),
    INT("tblLibraries", "LibraryType", 0, 0),
    INT("tblLibraries", "IconIndex", 0, 0),
    INT("tblLibraries", "CreateDate", 0, 0),
    INT("tblLibraries", "CreateTime", 0, 0),

    COL("tblVolumes", "Volume_ID", K::Key, 0, "", 0, 0),
    INT("tblVolumes", "Library_ID", 0, 0),
    TXT("tblVolumes", "VolumeName", 255, 0, 0),
    INT("tblVolumes", "IconIndex", 0, 0),
    INT("tblVolumes", "CreateDate", 0, 0),
    INT("tblVolumes", "CreateTime", 0, 0),
    COL("tblVolumes", "sync_timestamp", K::BigInt, 0, "NULL", 0, 0),

    COL("tblVolumePaths", "VolumePath_ID", K::Key, 0, "", 0, 0),
    INT("tblVolumePaths", "Volume_ID", 0, 0),
    TXT("tblVolumePaths", "Path", 255, 0, 0),
    INT("tblVolumePaths", "AutoSync", 40, 0),

    COL("tblCountries", "Country_ID", K::Key, 0, "", 0, 0),
    TXT("tblCountries", "CountryName", 255, 0, 0),

    COL("tblLabels", "Label_ID", K::Key, 0, "", 0, 0),
    TXT("tblLabels", "LabelName", 255, 0, 0),
    INT("tblLabels", "Country_ID", 0, 0),
    COL("tblLabels", "LabelPicture", K::Picture, 0, "NULL", 0, 0),
    TXT("tblLabels", "LabelPicturePath", 255, 0, 0),
    TXT("tblLabels", "LabelURL", 255, 0, 0),
    COL("tblLabels", "Profile", K::LongText, 0, "NULL", 0, 0),

    COL("tblArtists", "Artist_ID", K::Key, 0, "", 0, 0),
    TXT("tblArtists", "ArtistName", 128, 0, 28),
    TXT("tblArtists", "ArtistName", 255, 28, 0),
    TXT("tblArtists", "ArtistSortOrder", 128, 0, 28),
    TXT("tblArtists", "ArtistSortOrder", 255, 28, 0),
    COL("tblArtists", "IsArtist", K::TinyInt, 0, "NOT NULL DEFAULT 1", 10, 0),
    INT("tblArtists", "Country_ID", 0, 0),
    COL("tblArtists", "TotalItems", K::Int, 0, "NULL DEFAULT 0", 18, 0),
    COL("tblArtists", "AvgRating", K::SmallInt, 0, "NULL", 18, 0),
    COL("tblArtists", "ArtistPicture", K::Picture, 0, "NULL", 0, 0),
    TXT("tblArtists", "ArtistPicturePath", 255, 0, 0),
    COL("tblArtists", "HasPicture", K::TinyInt, 0, "NULL", 15, 0),
    COL("tblArtists", "Biography", K::LongText, 0, "NULL", 0, 0),
    COL("tblArtists", "HasBiography", K::TinyInt, 0, "NULL", 15, 0),
    TXT("tblArtists", "BornName", 255, 0, 0),
    TXT("tblArtists", "ArtistURL", 255, 0, 0),
    INT("tblArtists", "Formed", 0, 0),
    INT("tblArtists", "Disbanded", 0, 0),
    TXT("tblArtists", "FormedDate", 64, 0, 0),
    TXT("tblArtists", "DisbandedDate", 64, 0, 0),
    INT("tblArtists", "isfavourite", 0, 0),

    COL("tblArtistRelations", "ArtistRelation_ID", K::Key, 0, "", 0, 0),
    INT("tblArtistRelations", "Artist_ID", 0, 0),
    INT("tblArtistRelations", "RelatedArtist_ID", 0, 0),
    INT("tblArtistRelations", "RelationType", 0, 0),

    COL("tblAlbums", "Album_ID", K::Key, 0, "", 0, 0),
    TXT("tblAlbums", "AlbumName", 255, 0, 0),
    TXT("tblAlbums", "AlbumSortOrder", 255, 0, 0),
    TXT("tblAlbums", "AlbumSubtitle", 255, 0, 0),
    TXT("tblAlbums", "AlbumArtist", 128, 0, 28),
    TXT("tblAlbums", "AlbumArtist", 255, 28, 0),
    TXT("tblAlbums", "ArtistSortOrder", 128, 2, 28),
    TXT("tblAlbums", "ArtistSortOrder", 255, 28, 0),
    TXT("tblAlbums", "AlbumLabel", 255, 0, 0),
    INT("tblAlbums", "ReleaseYear", 0, 0),
    INT("tblAlbums", "ReleaseType", 0, 0),
    INT("tblAlbums", "AvgRating", 0, 0),
    INT("tblAlbums", "TotalItems", 0, 0),
    INT("tblAlbums", "TotalCDs", 0, 0),
    INT("tblAlbums", "TotalLength", 0, 0),
    COL("tblAlbums", "TotalSize", K::BigInt, 0, "NULL", 0, 0),
    TXT("tblAlbums", "AlbumPath", 255, 18, 0),
    COL("tblAlbums", "AlbumPicture", K::Picture, 0, "NULL", 0, 0),
    TXT("tblAlbums", "AlbumPicturePath", 255, 0, 0),
    INT("tblAlbums", "ThumbSize", 0, 0),
    INT("tblAlbums", "Hidden", 0, 0),
    INT("tblAlbums", "isfavourite", 0, 0),
    TXT("tblAlbums", "PartOfSeries", 255, 0, 0),
    INT("tblAlbums", "LendOutDate", 0, 0),
    TXT("tblAlbums", "LendOutTo", 255, 0, 0),
    COL("tblAlbums", "AddedDate", K::DateTime, 0, "NULL", 22, 0),
    TXT("tblAlbums", "cdid", 255, 0, 0),
    COL("tblAlbums", "Downloaded", K::Int, 0, "NULL DEFAULT 0", 0, 0),
    TXT("tblAlbums", "id_guid", 38, 0, 19),

    COL("tblDetail", "Detail_ID", K::Key, 0, "", 0, 0),
    INT("tblDetail", "Volume_ID", 0, 0),
    INT("tblDetail", "Album_ID", 0, 0),
    COL("tblDetail", "Parent_Detail_ID", K::Int, 0, "NULL DEFAULT NULL", 11, 0),
    TXT("tblDetail", "path", 255, 0, 0),
    TXT("tblDetail", "filename", 255, 0, 0),
    INT("tblDetail", "ItemType", 0, 0),
    COL("tblDetail", "filesize", K::BigInt, 0, "NULL", 0, 0),
    COL("tblDetail", "file_timestamp", K::BigInt, 0, "NULL", 0, 0),
    INT("tblDetail", "songlength", 0, 0),
    INT("tblDetail", "bitrate", 0, 0),
    INT("tblDetail", "frequency", 0, 0),
    INT("tblDetail", "vbr_cbr", 0, 0),
    INT("tblDetail", "tags", 0, 0),
    INT("tblDetail", "pics", 0, 0),
    COL("tblDetail", "track_gain", K::Float, 0, "NULL", 30, 0),
    COL("tblDetail", "album_gain", K::Float, 0, "NULL", 30, 0),
    INT("tblDetail", "Artist_ID", 0, 19),
    TXT("tblDetail", "artist", 128, 0, 28),
    TXT("tblDetail", "artist", 255, 28, 0),
    TXT("tblDetail", "artistsortorder", 128, 0, 28),
    TXT("tblDetail", "artistsortorder", 255, 28, 0),
    TXT("tblDetail", "featured_artist", 128, 0, 19),
    TXT("tblDetail", "FeaturedArtistFunction", 64, 0, 19),
    TXT("tblDetail", "title", 128, 0, 0),
    TXT("tblDetail", "titlesortorder", 255, 0, 0),
    TXT("tblDetail", "subtitle", 128, 0, 0),
    TXT("tblDetail", "remix", 128, 0, 0),
    TXT("tblDetail", "album", 128, 0, 0),
    TXT("tblDetail", "albumsortorder", 255, 0, 0),
    TXT("tblDetail", "AlbumArtist", 128, 0, 0),
    TXT("tblDetail", "AlbumArtistSortOrder", 128, 24, 0),
    TXT("tblDetail", "AlbumSubtitle", 128, 0, 0),
    TXT("tblDetail", "genre", 255, 0, 0),
    TXT("tblDetail", "comment", 255, 0, 0),
    TXT("tblDetail", "composer", 64, 0, 32),
    TXT("tblDetail", "composer", 128, 32, 0),
    TXT("tblDetail", "lyricist", 64, 0, 0),
    TXT("tblDetail", "band_orch", 64, 0, 0),
    TXT("tblDetail", "conductor", 64, 0, 0),
    TXT("tblDetail", "copyright", 64, 0, 0),
    TXT("tblDetail", "encoded_by", 64, 0, 0),
    TXT("tblDetail", "media", 64, 0, 0),
    TXT("tblDetail", "produced", 64, 0, 0),
    TXT("tblDetail", "publisher", 64, 0, 0),
    TXT("tblDetail", "software_settings", 64, 0, 0),
    TXT("tblDetail", "lang", 64, 0, 0),
    TXT("tblDetail", "org_artist", 64, 0, 0),
    TXT("tblDetail", "org_title", 64, 0, 0),
    TXT("tblDetail", "org_lyricist", 64, 0, 0),
    TXT("tblDetail", "PartOfSeries", 64, 0, 0),
    TXT("tblDetail", "catalog_id", 64, 0, 0),
    TXT("tblDetail", "tempo", 64, 0, 0),
    TXT("tblDetail", "mood", 64, 0, 0),
    TXT("tblDetail", "preference", 64, 0, 0),
    TXT("tblDetail", "situation", 64, 0, 0),
    TXT("tblDetail", "grouping", 255, 0, 0),
    TXT("tblDetail", "isrc", 12, 0, 0),
    TXT("tblDetail", "FileOwner", 64, 22, 0),
    TXT("tblDetail", "custom1", 255, 31, 0),
    TXT("tblDetail", "custom2", 255, 31, 0),
    TXT("tblDetail", "custom3", 255, 31, 0),
    TXT("tblDetail", "custom4", 255, 31, 0),
    TXT("tblDetail", "custom5", 255, 31, 0),
    TXT("tblDetail", "PUID", 36, 0, 0),
    INT("tblDetail", "PUIDChecked", 0, 0),
    INT("tblDetail", "recyear", 0, 0),
    INT("tblDetail", "relyear", 0, 0),
    INT("tblDetail", "orgyear", 0, 0),
    REPL("tblDetail", "bpm", K::VarChar, 16, "NULL", 0, 3),
    REPL("tblDetail", "bpm", K::Int, 0, "NULL", 3, 0),
    INT("tblDetail", "current_track", 0, 0),
    INT("tblDetail", "total_tracks", 0, 0),
    INT("tblDetail", "current_cd", 0, 0),
    INT("tblDetail", "total_cds", 0, 0),
    INT("tblDetail", "rating", 0, 0),
    INT("tblDetail", "releasetype", 0, 0),
    INT("tblDetail", "Quality", 0, 0),
    INT("tblDetail", "Obscure", 23, 0),
    INT("tblDetail", "mixmaster", 0, 0),
    INT("tblDetail", "HasMultipleComments", 0, 0),
    COL("tblDetail", "haslyrics", K::TinyInt, 0, "NULL", 42, 0),
    COL("tblDetail", "TotalArtists", K::Int, 0, "NULL DEFAULT 0", 18, 0),
    INT("tblDetail", "PlayCounter", 7, 0),
    COL("tblDetail", "LastPlayed", K::DateTime, 0, "NULL", 7, 0),
    COL("tblDetail", "AddedDate", K::DateTime, 0, "NULL", 0, 0),
    INT("tblDetail", "isfavourite", 0, 0),
    TXT("tblDetail", "album_guid", 38, 1, 19),
    INT("tblDetail", "ipod_id", 37, 39),
    INT("tblDetail", "ipod_pcnt", 38, 39),

    COL("tblGenres", "Genre_ID", K::Key, 0, "", 0, 0),
    TXT("tblGenres", "GenreName", 255, 0, 0),
    COL("tblGenres", "GenreDefinition", K::LongText, 0, "NULL", 0, 0),
    INT("tblGenres", "genre_style_id", 10, 0),

    COL("tblCategories", "Category_ID", K::Key, 0, "", 0, 0),
    TXT("tblCategories", "Category_name", 255, 0, 0),
    INT("tblCategories", "Category_Parent_ID", 0, 0),
    INT("tblCategories", "Category_icon", 0, 0),

    INT("tblCategory_x_Detail", "Category_ID", 0, 0),
    INT("tblCategory_x_Detail", "Detail_ID", 0, 0),

    COL("tblComments", "Comment_ID", K::Key, 0, "", 0, 0),
    TXT("tblComments", "CommentName", 255, 0, 0),
    COL("tblComments", "CommentContent", K::LongText, 0, "NULL", 0, 0),
    INT("tblComments", "Detail_ID", 0, 0),

    COL("tblHistory", "History_ID", K::Key, 0, "", 0, 0),
    INT("tblHistory", "Detail_ID", 0, 0),
    COL("tblHistory", "PlayedDate", K::DateTime, 0, "NULL", 9, 0),
    INT("tblHistory", "history_year", 0, 9),
    INT("tblHistory", "history_month", 0, 9),
    INT("tblHistory", "history_day", 0, 9),
    INT("tblHistory", "history_hour", 0, 9),
    INT("tblHistory", "history_minute", 0, 9),
    INT("tblHistory", "history_second", 0, 9),

    COL("tblPlaylists", "Playlist_ID", K::Key, 0, "", 0, 0),
    TXT("tblPlaylists", "Name", 255, 0, 0),
    TXT("tblPlaylists", "Comment", 255, 0, 0),
    TXT("tblPlaylists", "Picture", 255, 0, 0),
    INT("tblPlaylists", "System", 0, 0),
    INT("tblPlaylists", "folder_id", 16, 0),

    COL("tblEntries", "Entry_ID", K::Key, 0, "", 0, 0),
    INT("tblEntries", "Playlist_ID", 0, 0),
    INT("tblEntries", "Detail_ID", 0, 0),
    INT("tblEntries", "Order_ID", 0, 0),

    COL("tblSubtracks", "Subtrack_ID", K::Key, 0, "", 0, 11),
    INT("tblSubtracks", "Detail_ID", 0, 11),
    TXT("tblSubtracks", "artist", 128, 0, 11),
    TXT("tblSubtracks", "title", 128, 0, 11),
    TXT("tblSubtracks", "remix", 128, 0, 11),
    TXT("tblSubtracks", "featured_artist", 128, 0, 11),
    TXT("tblSubtracks", "FeaturedArtistFunction", 64, 0, 11),
    TXT("tblSubtracks", "subtitle", 128, 0, 11),
    INT("tblSubtracks", "rel_year", 0, 11),
    TXT("tblSubtracks", "bpm", 16, 0, 11),
    INT("tblSubtracks", "songlength", 0, 11),
    TXT("tblSubtracks", "genre", 255, 0, 11),
    TXT("tblSubtracks", "mood", 64, 0, 11),
    TXT("tblSubtracks", "preference", 64, 0, 11),
    TXT("tblSubtracks", "situation", 64, 0, 11),
    TXT("tblSubtracks", "tempo", 64, 0, 11),
    TXT("tblSubtracks", "lyricist", 64, 0, 11),
    TXT("tblSubtracks", "composer", 64, 0, 11),
    TXT("tblSubtracks", "band_orch", 64, 0, 11),
    TXT("tblSubtracks", "conductor", 64, 0, 11),
    INT("tblSubtracks", "current_track", 0, 11),
    INT("tblSubtracks", "total_tracks", 0, 11),
    INT("tblSubtracks", "rating", 0, 11),
    INT("tblSubtracks", "artist_id", 6, 11),

    COL("tblAlbumReview", "Album_ID", K::KeyInt, 0, "NOT NULL", 4, 0),
    COL("tblAlbumReview", "AlbumReview", K::LongText, 0, "NULL", 4, 0),

    COL("tblGenreStyles", "genre_style_id", K::Key, 0, "", 10, 0),
    TXT("tblGenreStyles", "genre_style_name", 255, 10, 0),
    COL("tblGenreStyles", "genre_style_definition", K::LongText, 0, "NULL", 10, 0),
    INT("tblGenreStyles", "genre_style_parent_id", 10, 0),

    TXT("tblGenreStyleMap", "genre_name", 255, 10, 0),
    INT("tblGenreStyleMap", "genre_style_id", 10, 0),

    COL("tmp", "id", K::Key, 0, "", 14, 0),
    COL("tmp", "dfield", K::DateTime, 0, "NULL", 14, 0),

    COL("tblPlaylistFolders", "folder_id", K::Key, 0, "", 16, 0),
    COL("tblPlaylistFolders", "folder_name", K::VarChar, 128, "NOT NULL", 16, 0),
    INT("tblPlaylistFolders", "folder_parent_id", 16, 0),

    COL("tblLyrics", "Lyrics_ID", K::Key, 0, "", 18, 0),
    COL("tblLyrics", "Detail_ID", K::Int, 0, "NOT NULL", 18, 0),
    COL("tblLyrics", "lyrics", K::LongText, 0, "NULL", 18, 0),

    COL("tblAutoSyncPaths", "AutoSyncPath_ID", K::Key, 0, "", 18, 40),
    INT("tblAutoSyncPaths", "Volume_ID", 18, 40),
    TXT("tblAutoSyncPaths", "Path", 255, 18, 40),

    INT("tblArtist_x_Detail", "Artist_ID", 18, 0),
    COL("tblArtist_x_Detail", "Detail_ID", K::Int, 0, "NOT NULL", 18, 0),
    COL("tblArtist_x_Detail", "artist", K::VarChar, 128, "NOT NULL", 18, 28),
    COL("tblArtist_x_Detail", "artist", K::VarChar, 255, "NOT NULL", 28, 0),
    TXT("tblArtist_x_Detail", "ArtistFunction", 64, 18, 0),
    COL("tblArtist_x_Detail", "OrderNumber", K::Int, 0, "NOT NULL", 18, 0),
    TXT("tblArtist_x_Detail", "ArtistSortOrder", 128, 24, 28),
    TXT("tblArtist_x_Detail", "ArtistSortOrder", 255, 28, 0),

    COL("tblWebradioFolders", "folder_id", K::Key, 0, "", 20, 0),
    COL("tblWebradioFolders", "folder_name", K::VarChar, 128, "NOT NULL", 20, 0),
    INT("tblWebradioFolders", "folder_parent_id", 20, 0),

    COL("tblWebradio", "webradio_id", K::Key, 0, "", 20, 0),
    COL("tblWebradio", "address", K::VarChar, 255, "NOT NULL", 20, 0),
    COL("tblWebradio", "title", K::VarChar, 255, "NOT NULL", 20, 0),
    INT("tblWebradio", "folder_id", 20, 0),

    COL("tblFavourites", "Favourite_ID", K::Key, 0, "", 32, 0),
    COL("tblFavourites", "FavType", K::Int, 0, "NOT NULL", 32, 0),
    TXT("tblFavourites", "Argument1", 255, 32, 0),
    INT("tblFavourites", "Argument2", 32, 0),
    COL("tblFavourites", "Description", K::VarChar, 255, "NOT NULL", 32, 0),
    INT("tblFavourites", "order_id", 44, 0),

    COL("tblVideos", "video_id", K::Key, 0, "", 35, 0),
    COL("tblVideos", "Artist_ID", K::Int, 0, "NOT NULL", 35, 0),
    TXT("tblVideos", "title", 255, 35, 0),
    TXT("tblVideos", "url", 255, 35, 0),

    COL("tblIpod", "ipod_id", K::Key, 0, "", 39, 0),
    COL("tblIpod", "detail_id", K::Int, 0, "NOT NULL", 39, 0),
    COL("tblIpod", "ipod_serial", K::VarChar, 255, "NOT NULL", 39, 0),
    INT("tblIpod", "ipod_dbid", 39, 0),
    INT("tblIpod", "ipod_pcnt", 39, 0),
    COL("tblIpod", "ipod_lastplayed", K::DateTime, 0, "NULL", 41, 0),
};

// Keys that point at tracks, volumes, libraries and playlists take the rows that refer to them along.
const std::vector<TForeignKeyDef> kForeignKeys = {
    {"FK_tblVolumes_tblLibraries", "tblVolumes", "Library_ID", "tblLibraries", "Library_ID", true, 0, 0},
    {"FK_tblVolumePaths_tblVolumes", "tblVolumePaths", "Volume_ID", "tblVolumes", "Volume_ID", true, 0, 0},
    {"FK_tblDetail_tblVolumes", "tblDetail", "Volume_ID", "tblVolumes", "Volume_ID", true, 0, 0},
    {"FK_tblDetail_tblArtists", "tblDetail", "Artist_ID", "tblArtists", "Artist_ID", false, 0, 19},
    {"FK_tblCategories_x_Detail_tblDetail", "tblCategory_x_Detail", "Detail_ID", "tblDetail", "Detail_ID", true, 0, 0},
    {"FK_tblComments_tblDetail", "tblComments", "Detail_ID", "tblDetail", "Detail_ID", true, 0, 0},
    {"FK_tblHistory_tblDetail", "tblHistory", "Detail_ID", "tblDetail", "Detail_ID", true, 0, 0},
    {"FK_tblEntries_tblDetail", "tblEntries", "Detail_ID", "tblDetail", "Detail_ID", true, 0, 0},
    {"FK_tblEntries_tblPlaylists", "tblEntries", "Playlist_ID", "tblPlaylists", "Playlist_ID", true, 0, 0},
    {"FK_tblAlbums_tblAlbumReview", "tblAlbumReview", "Album_ID", "tblAlbums", "Album_ID", true, 5, 0},
    {"FK_tblArtists_tblSubtracks", "tblSubtracks", "artist_id", "tblArtists", "Artist_ID", true, 6, 11},
    {"FK_tblGenres_tblGenreStyles", "tblGenres", "genre_style_id", "tblGenreStyles", "genre_style_id", false, 10, 0},
    {"FK_tblGenreStyles_tblGenreStyles", "tblGenreStyles", "genre_style_parent_id", "tblGenreStyles",
     "genre_style_id", false, 10, 0},
    {"FK_tblPlaylists_tblPlaylistsFolder", "tblPlaylists", "folder_id", "tblPlaylistFolders", "folder_id", false, 16, 0},
    {"FK_tblDetail_tblLyrics", "tblLyrics", "Detail_ID", "tblDetail", "Detail_ID", true, 18, 0},
    {"FK_tblArtist_x_Detail_tblArtists", "tblArtist_x_Detail", "Artist_ID", "tblArtists", "Artist_ID", true, 18, 0},
    {"FK_tblArtist_x_Detail_tblDetail", "tblArtist_x_Detail", "Detail_ID", "tblDetail", "Detail_ID", true, 18, 0},
    {"FK_tblWebradio_tblWebradioFolders", "tblWebradio", "folder_id", "tblWebradioFolders", "folder_id", false, 20, 0},
    {"FK_tblVideos_tblArtists", "tblVideos", "Artist_ID", "tblArtists", "Artist_ID", true, 35, 0},
    {"FK_tblIpod_tblDetail", "tblIpod", "detail_id", "tblDetail", "Detail_ID", true, 39, 0},
};

// The boolean is KeyIndex, true in the first group, and lets IndexesAt leave out what MySQL
// indexes by itself. No row starts before minor 17, so older layouts get no indexes from here. The
// range must lie within that of the column, or CREATE INDEX would fail on a missing column:
// featured_artist leaves tblDetail at 19, and so does its index.
const std::vector<TIndexDef> kIndexes = {
    // Indexes of the foreign keys.
    {"idx_FK_tblDetail_tblArtists", "tblDetail", "Artist_ID", true, 17, 19},
    {"idx_FK_tblDetail_tblVolumes", "tblDetail", "Volume_ID", true, 17, 0},
    {"idx_FK_tblDetail_tblAlbums", "tblDetail", "Album_ID", true, 17, 0},
    {"idx_FK_tblArtistRelations_tblArtists", "tblArtistRelations", "Artist_ID", true, 17, 0},
    {"idx_FK_tblArtistRelations_tblArtists1", "tblArtistRelations", "RelatedArtist_ID", true, 17, 0},
    {"idx_FK_tblArtists_tblCountries", "tblArtists", "Country_ID", true, 17, 0},
    {"idx_FK_tblCategories_x_Detail_tblCategories", "tblCategory_x_Detail", "Category_ID", true, 17, 0},
    {"idx_FK_tblCategories_x_Detail_tblDetail", "tblCategory_x_Detail", "Detail_ID", true, 17, 0},
    {"idx_FK_tblComments_tblDetail", "tblComments", "Detail_ID", true, 17, 0},
    {"idx_FK_tblEntries_tblDetail", "tblEntries", "Detail_ID", true, 17, 0},
    {"idx_FK_tblEntries_tblPlaylists", "tblEntries", "Playlist_ID", true, 17, 0},
    {"idx_FK_tblGenres_tblGenreStyles", "tblGenres", "genre_style_id", true, 17, 0},
    {"idx_FK_tblGenreStyles_tblGenreStyles", "tblGenreStyles", "genre_style_parent_id", true, 17, 0},
    {"idx_FK_tblHistory_tblDetail", "tblHistory", "Detail_ID", true, 17, 0},
    {"idx_FK_tblLabels_tblCountries", "tblLabels", "Country_ID", true, 17, 0},
    {"idx_FK_tblPlaylists_tblPlaylistsFolder", "tblPlaylists", "folder_id", true, 17, 0},
    {"idx_FK_tblVolumePaths_tblVolumes", "tblVolumePaths", "Volume_ID", true, 17, 0},
    {"idx_FK_tblVolumes_tblLibraries", "tblVolumes", "Library_ID", true, 17, 0},
    {"idx_FK_tblWebRadio_tblWebradioFolders", "tblWebradio", "folder_id", true, 26, 0},
    {"idx_FK_tblArtist_x_Detail_tblArtists", "tblArtist_x_Detail", "Artist_ID", true, 26, 0},
    {"idx_FK_tblArtist_x_Detail_tblDetail", "tblArtist_x_Detail", "Detail_ID", true, 26, 0},
    {"idx_FK_tblDetail_tblLyrics", "tblLyrics", "Detail_ID", true, 26, 0},
    // Plain indexes.
    {"idx_tbldetail_parent_detail_id", "tblDetail", "Parent_Detail_ID", false, 17, 0},
    {"idx_tblcategories_category_parent_id", "tblCategories", "Category_Parent_ID", false, 17, 0},
    {"idx_tblGenreStyleMap_genre_style_id", "tblGenreStyleMap", "genre_style_id", false, 17, 0},
    {"idx_tblGenreStyleMap_genre_name", "tblGenreStyleMap", "genre_name", false, 17, 0},
    {"idx_tblDetail_path", "tblDetail", "path", false, 17, 0},
    {"idx_tblDetail_filename", "tblDetail", "filename", false, 17, 0},
    {"idx_tblDetail_artist", "tblDetail", "artist", false, 17, 0},
    {"idx_tblDetail_title", "tblDetail", "title", false, 17, 0},
    {"idx_tblDetail_album", "tblDetail", "album", false, 17, 0},
    {"idx_tblDetail_artistsortorder", "tblDetail", "artistsortorder", false, 17, 0},
    {"idx_tblDetail_titlesortorder", "tblDetail", "titlesortorder", false, 17, 0},
    {"idx_tblDetail_albumsortorder", "tblDetail", "albumsortorder", false, 17, 0},
    {"idx_tblDetail_genre", "tblDetail", "genre", false, 17, 0},
    {"idx_tblDetail_publisher", "tblDetail", "publisher", false, 17, 0},
    {"idx_tblDetail_remix", "tblDetail", "remix", false, 17, 0},
    {"idx_tblDetail_grouping", "tblDetail", "grouping", false, 17, 0},
    {"idx_tblDetail_featured_artist", "tblDetail", "featured_artist", false, 17, 19},
    {"idx_tblDetail_album_artist", "tblDetail", "AlbumArtist", false, 26, 0},
    {"idx_tblDetail_album_artist_sort_order", "tblDetail", "AlbumArtistSortOrder", false, 26, 0},
    {"idx_tblAlbums_albumname", "tblAlbums", "AlbumName", false, 17, 0},
    {"idx_tblAlbums_albumsortorder", "tblAlbums", "AlbumSortOrder", false, 17, 0},
    {"idx_tblAlbums_albumlabel", "tblAlbums", "AlbumLabel", false, 17, 0},
    {"idx_tblAlbums_albumartist", "tblAlbums", "AlbumArtist", false, 26, 0},
    {"idx_tblAlbums_artist_sortorder", "tblAlbums", "ArtistSortOrder", false, 26, 0},
    {"idx_tblAlbums_album_path", "tblAlbums", "AlbumPath", false, 26, 0},
    {"idx_tblArtists_artistname", "tblArtists", "ArtistName", false, 17, 0},
    {"idx_tblArtists_artistsortorder", "tblArtists", "ArtistSortOrder", false, 17, 0},
    {"idx_tblArtist_x_Detail_artist", "tblArtist_x_Detail", "artist", false, 26, 0},
    {"idx_tblArtist_x_Detail_artist_sortorder", "tblArtist_x_Detail", "ArtistSortOrder", false, 26, 0},
    {"idx_tblGenres_GenreName", "tblGenres", "GenreName", false, 17, 0},
    {"idx_tblGenreStyles_genre_style_name", "tblGenreStyles", "genre_style_name", false, 17, 0},
    {"idx_tblLabels_LabelName", "tblLabels", "LabelName", false, 17, 0},
    {"idx_tblLibraries_LibraryName", "tblLibraries", "LibraryName", false, 17, 0},
    {"idx_tblVolumes_VolumeName", "tblVolumes", "VolumeName", false, 17, 0},
};

#undef TBL
#undef COL
#undef REPL
#undef TXT
#undef INT

// Table names from callers match in any letter case, so "TBLDETAIL" finds the rows of tblDetail.
bool SameName(const char *a, const QString &b)
{
  return b.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
}

} // namespace

// These four hand out the full data across all versions, so one column can turn up twice with
// different ranges. Filter with InVersion, or take the functions ending in At, when one version is
// meant. The vectors are filled during static initialisation, so the initialiser of a static in
// another source file must not count on them.
const std::vector<TTableDef> &Tables() { return kTables; }
const std::vector<TColumnDef> &Columns() { return kColumns; }
const std::vector<TForeignKeyDef> &ForeignKeys() { return kForeignKeys; }
const std::vector<TIndexDef> &Indexes() { return kIndexes; }

// Gives the number after "2.", or -1 for a text that is not such a version: " 2.18 " gives 18,
// while "3.1", "2." and "2.1.3" give -1. Callers must test for -1 before passing the result on,
// because InVersion would simply find nothing for it.
int VersionMinor(const QString &version)
{
  const QString v = version.trimmed();
  if (!v.startsWith(QLatin1String("2.")))
    return -1;
  bool ok = false;
  // The whole rest has to be a number, as toInt reports failure on trailing characters. The test
  // for a negative value turns "2.-5" into -1 as well.
  const int minor = v.mid(2).toInt(&ok);
  return ok && minor >= 0 ? minor : -1;
}

// The reverse of VersionMinor: 18 becomes "2.18". CreateSchema stores this text in tblVersion.
QString VersionText(int minor)
{
  return QStringLiteral("2.%1").arg(minor);
}

// The start is included and the end is not, and an end of 0 means that the row is still in use.
// With 18 and 40, minors 18 to 39 match and 40 does not. Two rows that share a bound therefore
// never both apply to one minor.
bool InVersion(int since, int until, int minor)
{
  return since <= minor && (until == 0 || minor < until);
}

// Keeps the order of kTables, which becomes the order of creation.
QStringList TablesAt(int minor)
{
  QStringList names;
  for (const TTableDef &t : kTables)
    if (InVersion(t.Since, t.Until, minor))
      names << QString::fromLatin1(t.Name);
  return names;
}

// Returns copies in the order of kColumns, and an empty vector for an unknown table or one that
// has no columns at that minor. For tblHistory, minor 8 gives the two ids and six integer date
// parts; minor 9 gives the two ids and PlayedDate.
std::vector<TColumnDef> ColumnsAt(const QString &table, int minor)
{
  std::vector<TColumnDef> out;
  for (const TColumnDef &c : kColumns)
    if (SameName(c.Table, table) && InVersion(c.Since, c.Until, minor))
      out.push_back(c);
  return out;
}

// The table is the one that holds the key, not the one it points at. For tblDetail, minor 18 gives
// the keys to tblVolumes and tblArtists, and minor 19 just the one to tblVolumes.
std::vector<TForeignKeyDef> ForeignKeysAt(const QString &table, int minor)
{
  std::vector<TForeignKeyDef> out;
  for (const TForeignKeyDef &f : kForeignKeys)
    if (SameName(f.Table, table) && InVersion(f.Since, f.Until, minor))
      out.push_back(f);
  return out;
}

namespace {

// InnoDB indexes the column of a foreign key by itself when the key is added; a column without a key there
// needs the index all the same (tblDetail.Album_ID is looked up on every album of an add).
bool IndexedByForeignKey(const TIndexDef &index, int minor)
{
  // The key has to exist at the same minor as the index. Comparing table and column alone would
  // drop an index on the strength of a key that a later version adds or an earlier one had.
  for (const TForeignKeyDef &f : kForeignKeys)
    if (qstricmp(f.Table, index.Table) == 0 && qstricmp(f.Column, index.Column) == 0 &&
        InVersion(f.Since, f.Until, minor))
      return true;
  return false;
}

} // namespace

// The engine matters for MySQL alone; the other engines get every index of the version, since they
// do not index the column of a foreign key by themselves.
std::vector<TIndexDef> IndexesAt(const QString &table, int minor, TDatabaseType engine)
{
  std::vector<TIndexDef> out;
  // At minor 17 on MySQL, tblDetail loses the key indexes on Artist_ID and Volume_ID, whose
  // foreign keys bring their own, but keeps the one on Album_ID, which has no foreign key in
  // kForeignKeys.
  for (const TIndexDef &i : kIndexes)
    if (SameName(i.Table, table) && InVersion(i.Since, i.Until, minor) &&
        !(i.KeyIndex && engine == dtMySQL && IndexedByForeignKey(i, minor)))
      out.push_back(i);
  return out;
}

// A fixed list that does not follow kTables. TablesAt gives all of these from minor 20 on, but
// tblFavourites, tblVideos and tblIpod, which start at 32, 35 and 39, are not among them, so a
// check against this list does not notice when one of those is absent.
QStringList RequiredTables()
{
  return {QStringLiteral("tblAlbumReview"),     QStringLiteral("tblAlbums"),         QStringLiteral("tblArtist_x_Detail"),
          QStringLiteral("tblArtistRelations"), QStringLiteral("tblArtists"),        QStringLiteral("tblCategories"),
          QStringLiteral("tblCategory_x_Detail"), QStringLiteral("tblComments"),     QStringLiteral("tblCountries"),
          QStringLiteral("tblDetail"),          QStringLiteral("tblEntries"),        QStringLiteral("tblGenres"),
          QStringLiteral("tblGenreStyleMap"),   QStringLiteral("tblGenreStyles"),    QStringLiteral("tblHistory"),
          QStringLiteral("tblLabels"),          QStringLiteral("tblLibraries"),      QStringLiteral("tblLyrics"),
          QStringLiteral("tblPlaylistFolders"), QStringLiteral("tblPlaylists"),      QStringLiteral("tblVersion"),
          QStringLiteral("tblVolumePaths"),     QStringLiteral("tblVolumes"),        QStringLiteral("tblWebradio"),
          QStringLiteral("tblWebradioFolders"), QStringLiteral("tmp")};
}

namespace {

// One text column and how its values compare. Table and column must be spelled exactly as in
// kColumns, because TextClassOf matches them with regard to letter case; a row spelled otherwise
// has no effect.
struct TTextClassRow
{
  const char *Table;
  const char *Column;
  TTextClass Class;
};

// The text columns that hold names (compared ignoring case) and paths or file names (compared byte for byte).
const std::vector<TTextClassRow> kTextClasses = {
    {"tblLibraries", "LibraryName", TTextClass::Name},
    {"tblVolumes", "VolumeName", TTextClass::Name},
    {"tblVolumePaths", "Path", TTextClass::Path},
    {"tblCountries", "CountryName", TTextClass::Name},
    {"tblLabels", "LabelName", TTextClass::Name},
    {"tblLabels", "LabelPicturePath", TTextClass::Path},
    {"tblArtists", "ArtistName", TTextClass::Name},
    {"tblArtists", "ArtistSortOrder", TTextClass::Name},
    {"tblArtists", "ArtistPicturePath", TTextClass::Path},
    {"tblArtists", "BornName", TTextClass::Name},
    {"tblAlbums", "AlbumName", TTextClass::Name},
    {"tblAlbums", "AlbumSortOrder", TTextClass::Name},
    {"tblAlbums", "AlbumSubtitle", TTextClass::Name},
    {"tblAlbums", "AlbumArtist", TTextClass::Name},
    {"tblAlbums", "ArtistSortOrder", TTextClass::Name},
    {"tblAlbums", "AlbumLabel", TTextClass::Name},
    {"tblAlbums", "AlbumPath", TTextClass::Path},
    {"tblAlbums", "AlbumPicturePath", TTextClass::Path},
    {"tblAlbums", "PartOfSeries", TTextClass::Name},
    {"tblDetail", "path", TTextClass::Path},
    {"tblDetail", "filename", TTextClass::Path},
    {"tblDetail", "artist", TTextClass::Name},
    {"tblDetail", "artistsortorder", TTextClass::Name},
    {"tblDetail", "title", TTextClass::Name},
    {"tblDetail", "titlesortorder", TTextClass::Name},
    {"tblDetail", "subtitle", TTextClass::Name},
    {"tblDetail", "album", TTextClass::Name},
    {"tblDetail", "albumsortorder", TTextClass::Name},
    {"tblDetail", "AlbumArtist", TTextClass::Name},
    {"tblDetail", "AlbumArtistSortOrder", TTextClass::Name},
    {"tblDetail", "AlbumSubtitle", TTextClass::Name},
    {"tblDetail", "genre", TTextClass::Name},
    {"tblDetail", "composer", TTextClass::Name},
    {"tblDetail", "lyricist", TTextClass::Name},
    {"tblDetail", "band_orch", TTextClass::Name},
    {"tblDetail", "conductor", TTextClass::Name},
    {"tblDetail", "publisher", TTextClass::Name},
    {"tblDetail", "org_artist", TTextClass::Name},
    {"tblDetail", "org_title", TTextClass::Name},
    {"tblDetail", "org_lyricist", TTextClass::Name},
    {"tblDetail", "PartOfSeries", TTextClass::Name},
    {"tblDetail", "mood", TTextClass::Name},
    {"tblDetail", "situation", TTextClass::Name},
    {"tblDetail", "grouping", TTextClass::Name},
    {"tblGenres", "GenreName", TTextClass::Name},
    {"tblCategories", "Category_name", TTextClass::Name},
    {"tblComments", "CommentName", TTextClass::Name},
    {"tblPlaylists", "Name", TTextClass::Name},
    {"tblPlaylists", "Picture", TTextClass::Path},
    {"tblPlaylistFolders", "folder_name", TTextClass::Name},
    {"tblWebradioFolders", "folder_name", TTextClass::Name},
    {"tblGenreStyles", "genre_style_name", TTextClass::Name},
    {"tblGenreStyleMap", "genre_name", TTextClass::Name},
    {"tblArtist_x_Detail", "ArtistSortOrder", TTextClass::Name},
    {"tblAutoSyncPaths", "Path", TTextClass::Path},
    {"tblVideos", "title", TTextClass::Name},
};

// The first collation of the list that the server knows.
QString FirstKnownCollation(TAdoConnection &connection, const QStringList &wanted)
{
  // Servers list their collations differently (MariaDB 10.10 on names the Unicode 14 ones without the
  // character set), so each is tried; the names come from the fixed lists of the caller.
  for (const QString &name : wanted) {
    // An unknown collation makes the server refuse the statement, and the refusal arrives as an
    // exception, so a throw here is an ordinary answer. Any other failure of the query counts as
    // "not known" too.
    try {
      // The _utf8mb4 prefix fixes the character set of the literal. Without it the literal would
      // take the character set of the connection, and a utf8mb4 collation could be refused
      // although the server has it.
      connection.Scalar(QStringLiteral("SELECT _utf8mb4'a' COLLATE %1").arg(name));
      return name;
    } catch (const Exception &) {
      // this server lacks the collation: try the next
    }
  }
  // An empty name makes ColumnSql leave out the COLLATE clause, so the column takes the default of
  // its table.
  return QString();
}

} // namespace

// Throws EAdoError when a path has more characters than the column takes, and otherwise does
// nothing. A character outside the basic plane takes two UTF-16 units, a high and a low surrogate,
// so leaving out the low ones counts it once: a path of 10 units with one such pair has 9
// characters.
void CheckPathFits(const QString &path)
{
  // Columns count characters, not UTF-16 units.
  const qsizetype characters = path.size() - std::count_if(path.cbegin(), path.cend(),
                                                             [](QChar c) { return c.isLowSurrogate(); });
  // A path of exactly kPathWidth characters still passes.
  if (characters > kPathWidth)
    throw EAdoError(QStringLiteral("The path is longer than the %1 characters the database keeps for it: %2")
                        .arg(kPathWidth)
                        .arg(path));
}

// Looks the column up in kTextClasses. A column without a row there falls into Other, so a new
// name or path column needs a row of its own to get the right comparison.
TTextClass TextClassOf(const TColumnDef &column)
{
  // Long texts end here as well. They still get a collation in ColumnSql, namely the one for
  // Other.
  if (column.Kind != K::VarChar)
    return TTextClass::Other;
  for (const TTextClassRow &row : kTextClasses)
    if (qstrcmp(row.Table, column.Table) == 0 && qstrcmp(row.Column, column.Name) == 0)
      return row.Class;
  return TTextClass::Other;
}

// The collations that can be named without asking a server. For SQLite these are kNameCollation
// for names and nothing for paths, which leaves them with the byte-wise comparison SQLite uses by
// default. For other engines all three are empty; on MySQL that means the choice has not been
// made, and TextCollations makes it.
TTextCollations DefaultTextCollations(TDatabaseType engine)
{
  if (engine == dtAccess)
    return {QString::fromLatin1(kNameCollation), QString()};
  return {};
}

// For MySQL this sends up to seven small queries, four for names and three for paths, so call it
// once and pass the result on, as CreateSchema does. Other engines need no query.
TTextCollations TextCollations(TAdoConnection &connection)
{
  const TDatabaseType engine = EngineOf(connection);
  if (engine != dtMySQL)
    return DefaultTextCollations(engine);
  // Names: case-insensitive, accent-sensitive (the nearest the server has); paths: binary without padding, so
  // that a trailing blank makes another path.
  // The other texts share the names' collation: a server refuses to compare columns of two collations.
  TTextCollations c;
  // The first hit wins, so the order is the preference. The list ends with long-established
  // collations that also ignore accents, so that older servers still get one that ignores case.
  c.Name = FirstKnownCollation(connection, {QStringLiteral("utf8mb4_uca1400_as_ci"), QStringLiteral("utf8mb4_0900_as_ci"),
                                            QStringLiteral("utf8mb4_unicode_520_ci"), QStringLiteral("utf8mb4_unicode_ci")});
  // Binary collations compare code points, so two paths that differ just in letter case stay
  // different.
  c.Path = FirstKnownCollation(connection, {QStringLiteral("utf8mb4_nopad_bin"), QStringLiteral("utf8mb4_0900_bin"),
                                            QStringLiteral("utf8mb4_bin")});
  // Copied rather than looked up again, so that the two can never differ.
  c.Other = c.Name;
  return c;
}

// An empty result means that no COLLATE clause is wanted.
QString CollationOf(TTextClass textClass, const TTextCollations &collations)
{
  switch (textClass) {
  case TTextClass::Name:
    return collations.Name;
  case TTextClass::Path:
    return collations.Path;
  // There is no default branch, so a compiler that checks switches over enums can point here when
  // a class is added.
  case TTextClass::Other:
    break;
  }
  return collations.Other;
}

// Writes the definition of one column as it stands in CREATE TABLE. Key kinds return at once with
// their full text; the others set a type, and the end of the function adds the collation and the
// extra text. With null collations the defaults of the engine apply. For SQL Server,
// tblArtists.ArtistName at minor 28 gives "ArtistName VARCHAR(255) NULL".
QString ColumnSql(TDatabaseType engine, const TColumnDef &c, const TTextCollations *collations)
{
  QString type;
  switch (c.Kind) {
  case K::Key:
    // SQLite makes a column its row id only when the type is spelled INTEGER; INT would not number
    // the rows by itself, and AUTOINCREMENT is not allowed there. AUTOINCREMENT also keeps the ids
    // of deleted rows from being handed out again.
    if (engine == dtAccess)
      return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(QLatin1String(c.Name));
    if (engine == dtMySQL)
      return QStringLiteral("%1 INT AUTO_INCREMENT NOT NULL PRIMARY KEY").arg(QLatin1String(c.Name));
    // IDENTITY (1, 1) starts at 1 and counts up by 1.
    return QStringLiteral("%1 INT IDENTITY (1, 1) NOT NULL PRIMARY KEY").arg(QLatin1String(c.Name));
  // A primary key without automatic numbers: the writer supplies the value. tblAlbumReview uses it
  // for Album_ID, which allows one review for each album. The "NOT NULL" in the extra text of that
  // row is not added, since it is already part of this text.
  case K::KeyInt:
    return QStringLiteral("%1 INT NOT NULL PRIMARY KEY").arg(QLatin1String(c.Name));
  case K::Int:
    type = QStringLiteral("INT");
    break;
  case K::BigInt:
    type = QStringLiteral("BIGINT");
    break;
  case K::SmallInt:
    type = QStringLiteral("SMALLINT");
    break;
  case K::TinyInt:
    type = QStringLiteral("TINYINT");
    break;
  case K::Float:
    type = QStringLiteral("float");
    break;
  case K::DateTime:
    type = QStringLiteral("DateTime");
    break;
  // The one kind that reads the width. MySQL counts it in characters, which CheckPathFits relies
  // on when it counts surrogate pairs once.
  case K::VarChar:
    type = QStringLiteral("VARCHAR(%1)").arg(c.Width);
    break;
  case K::LongText:
    // The plain TEXT type of MySQL ends at 64 KB, hence LONGTEXT there; in SQLite TEXT has no such
    // limit.
    type = engine == dtMySQL ? QStringLiteral("LONGTEXT") : engine == dtAccess ? QStringLiteral("TEXT") : QStringLiteral("NTEXT");
    break;
  // The same split for binary data: a MySQL BLOB would hold just 64 KB, less than many cover
  // pictures.
  case K::Picture:
    type = engine == dtMySQL ? QStringLiteral("LONGBLOB") : engine == dtAccess ? QStringLiteral("BLOB") : QStringLiteral("IMAGE");
    break;
  }
  // A new kind that gets no case above would arrive here with an empty type, and the statement
  // would lack one.
  QString sql = QStringLiteral("%1 %2").arg(QLatin1String(c.Name), type);
  // Kept in a named variable, because the reference below may refer to it until the function ends.
  const TTextCollations fallback = DefaultTextCollations(engine);
  const TTextCollations &chosen = collations ? *collations : fallback;
  // Numbers, dates and pictures take no collation; engines reject the clause on such types.
  const QString collation =
      c.Kind == K::VarChar || c.Kind == K::LongText ? CollationOf(TextClassOf(c), chosen) : QString();
  // The collation belongs to the type and therefore comes before NULL, NOT NULL and DEFAULT.
  if (!collation.isEmpty())
    sql += QStringLiteral(" COLLATE ") + collation;
  // Both a null pointer and an empty string mean that nothing follows, so no stray blank is added.
  if (c.Extra && *c.Extra)
    sql += QLatin1Char(' ') + QLatin1String(c.Extra);
  return sql;
}

// Gives the bare constraint, which fits both places that use it: inside CREATE TABLE for SQLite
// and after ALTER TABLE ... ADD in CreateSchema.
QString ForeignKeySql(const TForeignKeyDef &fk)
{
  QString sql = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                    .arg(QLatin1String(fk.Name), QLatin1String(fk.Column), QLatin1String(fk.RefTable),
                         QLatin1String(fk.RefColumn));
  // With the cascade, deleting a volume deletes its tracks, and their comments, history and
  // playlist entries go with them. Without it the engine refuses to delete a row that others still
  // refer to: a genre style stays as long as a genre points at it.
  if (fk.Cascade)
    sql += QStringLiteral(" ON UPDATE CASCADE ON DELETE CASCADE");
  return sql;
}

// The index names come from kIndexes. SQLite keeps index names unique across the whole database
// and not per table, so a new row needs a name that no other row has.
QString IndexSql(const TIndexDef &index)
{
  return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
      .arg(QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column));
}

// Puts together the statement for one table at one version. The table must exist at that minor,
// because otherwise no columns are found and the brackets stay empty, which is not valid SQL. For
// tblVersion on SQL Server the result is "CREATE TABLE tblVersion (version VARCHAR(32) NULL)".
QString CreateTableSql(TDatabaseType engine, const QString &table, int minor, const TTextCollations *collations)
{
  QStringList parts;
  for (const TColumnDef &c : ColumnsAt(table, minor))
    parts << ColumnSql(engine, c, collations);
  // SQLite cannot add a foreign key to an existing table, so its keys go in here, after the
  // columns as its grammar demands. The other engines get theirs from CreateSchema.
  if (engine == dtAccess)
    for (const TForeignKeyDef &f : ForeignKeysAt(table, minor))
      parts << ForeignKeySql(f);
  QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(table, parts.join(QStringLiteral(", ")));
  // InnoDB enforces foreign keys and takes part in transactions, which MyISAM does not. The
  // character set has to be utf8mb4 because the collations found by TextCollations belong to it.
  if (engine == dtMySQL)
    sql += QStringLiteral(" ENGINE=INNODB DEFAULT CHARSET=utf8mb4");
  return sql;
}

// Creates all tables, keys and indexes of one version in a database that has none of them yet; an
// existing table makes its CREATE TABLE fail. The engine must be that of the connection, since the
// statements follow the argument while the collations, when none are passed, follow the
// connection. Errors are not caught here and reach the caller.
void CreateSchema(TAdoConnection &connection, TDatabaseType engine, int minor, const TTextCollations *collations)
{
  const QStringList tables = TablesAt(minor);
  // Settled once and handed to every table, so that all of them agree. Passing null on would not
  // do on MySQL, where ColumnSql would fall back to defaults that name no collation.
  const TTextCollations own = collations ? *collations : TextCollations(connection);
  TAdoTransaction transaction(connection); // DDL commits at once on MySQL; the others take it whole
  for (const QString &t : tables)
    connection.Execute(CreateTableSql(engine, t, minor, &own));
  // A separate pass after all tables exist, because these engines refuse a key to a missing table.
  // tblGenres, for instance, would otherwise need tblGenreStyles before its turn.
  if (engine != dtAccess)
    for (const QString &t : tables)
      for (const TForeignKeyDef &f : ForeignKeysAt(t, minor))
        connection.Execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, ForeignKeySql(f)));
  // Indexes follow the keys. By now MySQL has made its own for the foreign keys, which is why
  // IndexesAt leaves those out there.
  for (const QString &t : tables)
    for (const TIndexDef &i : IndexesAt(t, minor, engine))
      connection.Execute(IndexSql(i));
  // Written after the layout statements above, so the version row appears only when all of them
  // have succeeded. That matters most on MySQL, where tables already made stay behind after a
  // failure.
  connection.Execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES (?)"), {VersionText(minor)});
  // The search index and the list indexes are added for the current version alone; an older layout
  // gets just what the data above describes for it. Both run inside the transaction, before the
  // commit.
  if (minor == kCurrentMinor) {
    searchindex::Ensure(connection);
    TAlbumInformationCache::EnsureListIndexes(connection);
  }
  // Reached only when nothing above has thrown.
  transaction.Commit();
}

// Maps the driver side of a connection to the engine type that the SQL functions here expect.
TDatabaseType EngineOf(const TAdoConnection &connection)
{
  switch (connection.Engine()) {
  case TAdoEngine::Sqlite:
    return dtAccess;
  case TAdoEngine::MySql:
    return dtMySQL;
  case TAdoEngine::Odbc:
    // Two engines share ODBC, and the driver name tells them apart. It must equal
    // kPostgreOdbcDriver exactly, letter case included, to give dtPostgre; any other name,
    // "FreeTDS" among them, gives dtMSSQL.
    return connection.Params().OdbcDriver == QLatin1String(kPostgreOdbcDriver) ? dtPostgre : dtMSSQL;
  }
  // Reached only for a value that the switch does not name.
  return dtUndefined;
}

} // namespace tavrin::schema
