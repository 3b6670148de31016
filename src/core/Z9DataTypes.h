/*
 * Defines the enumerations that name views, grouping fields, picture options and progress kinds,
 * and the record that describes the state of one progress dialog. Because the values are stored by
 * position, inserting or reordering a name changes the meaning of every value after it; a new name
 * belongs at the end.
 */
#pragma once

#include <QString>

namespace tavrin {

// Shared enumerations and records used across the subsystems. Values are in their stored order (from 0).

enum TMusicExplorerView { mevUndefined, mevDatabase, mevFileBrowser, mevIPod };
enum TTracklistViewMode { tvmDetails, tvmAlbumDetails, tvmThumbnails, tvmCoverflow };
enum TThumbnailGroupingField { tgfUngrouped, tgfArtist, tgfReleaseYear, tgfRating, tgfReleaseType, tgfAlbum, tgfCDs, tgfPublisher, tgfAlbumID };
// Zero is the undefined choice here, so leaving the picture as it is has the value 1, not 0.
enum TManualPictureOption { mpoUndefined, mpoLeavePictureAsIs, mpoTakeACopyOfTheOriginalPicture, mpoMoveTheOriginalPicture };
enum TPicturesOnTagsOption { potUndefined, potDoNotExtract, potExtractToAlbumFolder, potExtractToCustomFolder };
enum TPicturesArtistModeOption { pamoUndefined, pamoDoNotCopy, pamoExtractToFolder };

// The kinds of the progress dialogs.
enum TProgressType {
  ptInternetScan,
  ptDiscActivity,
  ptDeleteTags,
  ptDeleteFiles,
  ptDBOperationRead,
  ptDBOperationWrite,
  ptPLMOperationRead,
  ptPLMOperationAdd,
  ptSavingPlaylists,
  ptCaching,
  ptReport,
  ptDBOperationCopy,
  ptDBOperationMove,
  ptDBOperationSync,
  ptRateFiles,
  ptSwitchTags,
  ptSyncTags,
  ptGuessPictures,
  ptRenameFiles,
  ptAnalyseFiles,
  ptItunesImport,
  ptPLMImport,
  ptLookupTextCaching,
  ptReadingDiscContents,
  ptGetBPM,
  ptCalculatingFileNames,
  ptSynchronizingDevice,
  ptRepairMP3,
  ptOptimizingDB,
  ptDBImportWMP,
  ptDBImportMM,
  ptReadingFile,
  ptCopyToIpod,
  ptSynchronizingIPod,
  ptSynchronizingIPodToKVX,
  ptCopyFromIPod,
  ptApplyingPictures,
  ptDBUpgrade,
  ptMovingFiles,
  ptCopyingFile,
  ptDeletingFiles,
  ptLoadingTagEditor
};

// The defaults describe an empty range, 0 to 0. ptInternetScan is a real kind with value 0, so a
// forgotten ProgressType cannot be told from an internet scan.
struct TProgressParameters {
  int Minimum = 0;
  int Maximum = 0;
  TProgressType ProgressType = ptInternetScan;
  QString CurrentFilename;
};

} // namespace tavrin
