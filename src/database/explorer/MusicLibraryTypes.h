#pragma once

// The node types of the music explorer and the record every explorer node carries. The type numbers are
// stored in the settings (root content lists), so the order of the enumeration never changes.

#include <QList>
#include <QString>

#include <bitset>

namespace tavrin {

enum TMusicLibraryType : quint8 {
  mltNone, mltRating, mltPath, mltFilename, mltArtist, mltTitle, mltSubtitle, mltAlbum, mltRemix, mltRecYear,
  mltSongLength, mltFileSize, mltBPM, mltGenre, mltCurrentTrack, mltTotalTracks, mltCurrentCD, mltTotalCDs,
  mltIsVBR, mltBitrate, mltFrequency, mltTempo, mltMood, mltPreference, mltSituation, mltComment, mltComposer,
  mltCopyright, mltEncodedBy, mltProduced, mltPublisher, mltRelYear, mltLyricist, mltAlbumSubtitle, mltLanguage,
  mltOriginalArtist, mltOriginalTitle, mltOriginalLyricist, mltOriginalYear, mltBandOrchestra, mltConductor,
  mltReleaseType, mltPartOfSeries, mltAlbumArtist, mltQuality, mltLibrary, mltVolume, mltGrouping,
  mltCatalogNumber, mltAlbumRating, mltISRC, mltMedia, mltSoftwareSetting, mltItemType, mltPlayCounter,
  mltAddedDate, mltLastPlayed, mltCountry, mltCategory, mltArtistFirstLetter, mltAlbumFirstLetter,
  mltTitleFirstLetter, mltGenreCategory, mltGenreStyle, mltRecYearDecade, mltRelYearDecade, mltFileDateYear,
  mltFileDateMonth, mltFileDateDay, mltMyComputerRoot, mltArtistRoot, mltAlbumRoot, mltTitleRoot, mltGenreRoot,
  mltRecYearRoot, mltRelYearRoot, mltRatingRoot, mltMoodRoot, mltSituationRoot, mltReleaseTypeRoot,
  mltFileDateRoot, mltQualityRoot, mltSeriesRoot, mltGroupingRoot, mltUserDefinedRoot, mltUserCategoriesRoot,
  mltLibraryVolumeRoot, mltPlayingHistoryRoot, mltDuplicatesRoot, mltUntaggedItemsRoot, mltUnavailableItemsRoot,
  mltPublishersRoot, mltArtistRelationsRoot, mltFileBrowserRoot, mltDuplicateItem, mltUntaggedTitle,
  mltUntaggedArtist, mltUntaggedAlbum, mltUntaggedGenre, mltUntaggedRating, mltUntaggedMood,
  mltUntaggedPreference, mltUntaggedSituation, mltUntaggedTempo, mltUntaggedReleaseType, mltUntaggedRecYear,
  mltUntaggedRelYear, mltUntaggedQuality, mltUnavailableItemsDrive, mltRelationsArtistFirstLetter,
  mltRelationsRelatedArtist, mltRelationsArtist, mltRelations, mltRelationsRelatedArtistAlbum,
  mltFileBrowserItem, mltPlayingHistoryYear, mltPlayingHistoryMonth, mltPlayingHistoryDay,
  mltUncategorizedGenres, mltUncategorizedGenresChild, mltObscure, mltCustom1, mltCustom2, mltCustom3,
  mltCustom4, mltCustom5, mltEntireLibrary, mltAddedDateRoot, mltAddedDateYear, mltAddedDateMonth,
  mltAddedDateDay, mltDevicesRoot, mltDeviceItem, mltDeviceItemPlaylist, mltHasLyrics, mltHasPictures,
  mltSelectionRoot, mltUserDefinedRoot2, mltUserDefinedRoot3, mltUserDefinedRoot4, mltUserDefinedRoot5,
  mltFavouriteRoot, mltAlbumArtistRoot, mltAlbumArtistFirstLetter, mltFavouriteTracksFirstLetter,
  mltFavouriteArtistsItem, mltFavouriteAlbumsItem, mltFavouriteTracksRoot, mltFavouriteAlbumsRoot,
  mltFavouriteArtistsRoot
};

inline constexpr int kMusicLibraryTypeCount = int(mltFavouriteArtistsRoot) + 1;

// A set of explorer node types.
using TMusicLibraryTypes = std::bitset<kMusicLibraryTypeCount>;

// The data of one explorer node. ImageIndex is drawn while the node is selected, SelectedIndex while it is
// not (the names are swapped against their use, as the tree draws them).
struct TMusicLibraryNode
{
  QString DisplayName;
  int ImageIndex = 0;
  int SelectedIndex = 0;
  TMusicLibraryType NodeType = mltNone;
  QString DBFieldName;
  bool HasBeenExpanded = false;
  QString SortValue;
  int ID = -1;
  // Made with an expander (a placeholder child) and, in a tree with check boxes, with an unchecked box.
  bool HasChildren = false;
  bool HasCheckBox = false;
};

// A node with its ancestors, the top-level node first and the node itself last: the index of a node is
// its tree level.
using TMusicLibraryChain = QList<TMusicLibraryNode>;

} // namespace tavrin
