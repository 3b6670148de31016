#pragma once

#include "core/helpers/SQLCondition.h"
#include "foundation/IntegerList.h"
#include "core/helpers/KVXTrack.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>

namespace tavrin {

class TToolFileList;

// Shared enumerations and records used across the subsystems. Values are in their stored order (from 0).

enum TMusicExplorerView { mevUndefined, mevDatabase, mevFileBrowser, mevIPod };
enum TTracklistViewMode { tvmDetails, tvmAlbumDetails, tvmThumbnails, tvmCoverflow };
enum TThumbnailGroupingField { tgfUngrouped, tgfArtist, tgfReleaseYear, tgfRating, tgfReleaseType, tgfAlbum, tgfCDs, tgfPublisher, tgfAlbumID };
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

struct TProgressParameters {
  int Minimum = 0;
  int Maximum = 0;
  TProgressType ProgressType = ptInternetScan;
  QString CurrentFilename;
};

// ---- Records and items passed between the subsystems (Z9DataTypes.cpp) ----

enum TChangedByCommand { cbcUnchanged, cbcManual, cbcFN2T, cbcDownload };
enum TPredefinedTranscoding { pdtUndefined, pdtMP3, pdtFLAC, pdtOgg, pdtWAV };
enum TAlbumHoverCommands {
  ahcUndefined, ahcEnqueueAndPlay, ahcEnqueueNext, ahcEnqueueLast, ahcAddPicture, ahcViewOriginalPicture,
  ahcDownloadPicture, ahcTagEditor, ahcTagEditorAdvanced, ahcRenameFiles, ahcFN2T, ahcMPEGAnalyzer
};
enum TInvalidTrackNumbers { itnUndefined, itnOK, itnTrackNumbers, itnMultipleCDs };
enum TEncoderMode { emToWAVE, emToMP3, emToFLAC, emToOgg };
enum TEncoderOperation { eoUndefined, eoTranscoding, eoNormalizing, eoTranscodingTags, eoApplyTags };
enum TTranslationColumnType {
  ttctUndefined, ttctAFE, ttctDBE, ttctDataEnterFrame, ttctAlbumDetails, ttctIPod, ttctTrackDetailsGrouping
};
enum TQualityRating { qrNotScanned, qrGood, qrMedium, qrPoor, qrBad };
enum TDownloadMode {
  dmUndefined, dmAlbumInformation, dmArtistInformation, dmLyrics, dmTrackInformation, dmAudioCDInformation,
  dmCDRipperInformation
};
enum TPLSExportType { etUndefined, etM3U, etPLS, etM3U8 };
enum TAutoEnqueueSimilarMode { aesmUndefined, aesmArtist, aesmGenre, aesmYear };
enum TTagChangeType {
  tctUndefined, tctGenre, tctArtist, tctAlbum, tctYear, tctRating, tctReleaseType, tctFrontPicture, tctMood,
  tctQuality, tctTitle, tctComment, tctRelYear, tctRecYear, tctTrack, tctChangeTrack, tctCD, tctPublisher,
  tctArtistSortorder, tctTitleSortOrder, tctAlbumSortorder, tctObscure, tctPlayCounter, tctArtistPicture
};
enum TBrowserViewMode { bvmUndefined, bvmDetails, bvmThumbnails, bvmAlbumDetails, bvmCoverFlow };
enum TActivePlaylistEndModes {
  apemUndefined, apemStop, apemAddRandomAlbum, apemAddRandomTrack, apemAddRandomTrackSameArtist,
  apemAddRandomTrackSameGenre, apemAddRandomTrackSameYear, apemFromQuery, apemLastFM, apemSimilarTracks
};
enum TFindMoreFromSameTypes {
  fmfsUndefined, fmfsArtist, fmfsAlbum, fmfsTitle, fmfsFolder, fmfsGenre, fmfsRecYear, fmfsRelYear,
  fmfsPublisher, fmfsAll, fmfsSimiliarArtists, fmfsCountry
};
enum TMIBViewType {
  mvtUndefined, mvtArtist, mvtAlbum, mvtGenre, mvtYear, mvtPublisher, mvtCountry, mvtAlbumLink, mvtSearch,
  mvtBrowseSearch, mvtStart
};
enum TUIViews { uivUnknown, uivDatabaseExplorer };
enum TBrowserSubViews {
  bsvUndefined, bsvAlbumBrowser, bsvCustomBrowser, bsvSimpleSearch, bsvPlaylistBrowser,
  bsvMusicInformationBrowser, bsvArtistBrowser
};

struct TLyricsItem
{
  QString Artist, Title, Result;
};

struct TPUIDNotificationClass
{
  QString Filename, Operation, ResultingPUID;
  int32_t CurrentIterator = 0, MaxIterator = 0;
  bool IsResult = false;
};

// Album-level values compared before an album row is updated.
struct TStaticAlbumData
{
  QString Album, AlbumSubtitle, AlbumArtist, Genre, Publisher;
  int32_t ReleaseType = 0;
  QString CatalogNumber;
  int32_t RelYear = 0;
  QString AlbumReview, AlbumArtistSO, AlbumSO;

  // Empties every field but the review; the numbers become -1.
  void Clear();
  void CopyFrom(const TStaticAlbumData &AData) { *this = AData; }
  // Each compares one field exactly (case matters).
  bool AlbumDiffer(const TStaticAlbumData &AData) const { return Album != AData.Album; }
  bool AlbumSubtitleDiffer(const TStaticAlbumData &AData) const { return AlbumSubtitle != AData.AlbumSubtitle; }
  bool AlbumArtistDiffer(const TStaticAlbumData &AData) const { return AlbumArtist != AData.AlbumArtist; }
  bool GenreDiffer(const TStaticAlbumData &AData) const { return Genre != AData.Genre; }
  bool PublisherDiffer(const TStaticAlbumData &AData) const { return Publisher != AData.Publisher; }
  bool CatalogNumberDiffer(const TStaticAlbumData &AData) const { return CatalogNumber != AData.CatalogNumber; }
  bool AlbumReviewDiffer(const TStaticAlbumData &AData) const { return AlbumReview != AData.AlbumReview; }
  bool AlbumArtistSODiffer(const TStaticAlbumData &AData) const { return AlbumArtistSO != AData.AlbumArtistSO; }
  bool AlbumSODiffer(const TStaticAlbumData &AData) const { return AlbumSO != AData.AlbumSO; }
  bool ReleaseTypeDiffer(const TStaticAlbumData &AData) const { return ReleaseType != AData.ReleaseType; }
  bool RelYearDiffer(const TStaticAlbumData &AData) const { return RelYear != AData.RelYear; }
};

struct TAlbumPictureItem
{
  QString SourceFile, SourcePath;
  int32_t AlbumID = 0;
  void CopyFrom(const TAlbumPictureItem &AItem) { *this = AItem; }
};

// A play count read back from a device: the device's id and the program's own detail id.
struct TSyncIpodPCNTItem
{
  int32_t ID = 0, KVXID = 0, PlayCounter = 0;
  QString Filename;
  uint8_t Rating = 0;
  QDateTime LastPlayed;
  QString Artist, Title, Album;
  int32_t Length = 0;
  void CopyFrom(const TSyncIpodPCNTItem &AItem) { *this = AItem; }
};

// A play made on a device, to be submitted.
struct TLastFMIPodItem
{
  QString Artist, Title, Album;
  int32_t Length = 0; // seconds
  QDateTime LastPlayed;
  void CopyFrom(const TLastFMIPodItem &AItem) { *this = AItem; }
};

struct TLocalIpodPlaylistItem
{
  QString PlaylistName, Filename;
  int64_t IpodID = 0; // device ids are 64-bit
  int32_t OrderID = 0;
  void CopyFromItem(const TLocalIpodPlaylistItem &AItem) { *this = AItem; }
};

struct TArtworkIDLink
{
  int64_t ID = 0;
  QString Album;
  bool IsEmpty = false;
};

// One file of a device synchronisation.
struct TSyncFilenameItem
{
  bool CopyItem = false;
  QString CurrentFilename, DestinationFilename, SourceFilename;
  int64_t Size = 0; // 64-bit: files above 4 GiB
  bool TranscodeItem = false, Copied = false;
  QString FromPlaylist;
  void CopyFromItem(const TSyncFilenameItem &AItem) { *this = AItem; }
};

struct TDevicePlaylist
{
  int32_t DeviceIndex = 0, PlaylistIndex = 0;
};

struct TAttachedPictureHelper
{
  uint8_t PictureType = 0;
  QString Description;
  QString Filename;
  bool IsThumbnail = false;
};

// One failure of a tag save, shown in the save-error list.
struct TSaveErrorItem
{
  QString ExceptionMessage, ExceptionClass, ExceptionFile, CallStack;
  bool IsWMAError = false, IsFLACError = false, IsUnableToDelete = false;
};

struct TMPEGNode
{
  TQualityRating Quality = qrNotScanned;
  QString Filename, Report;
  bool IllegalStartData = false, CBRButVBR = false;
  uint32_t SyncErrors = 0;
  bool BadLastFrame = false;
  int32_t BRCIndex = 0;
  bool BadAPICTags = false;
  int64_t StartOffset = 0; // offsets and sizes are 64-bit
  uint32_t Bitrate = 0;
  bool NullFile = false, BadAPE = false;
  int64_t FileSize = 0;
  bool BrokenXINGHeader = false, VBRFile = false, FLACHasID3v2 = false;
  QString FLACError, FLACState;
  bool HasFLACError = false, IsVBRButNotDetected = false;
};

struct TMPEGAnalyzeItem
{
  TMPEGNode Item;
};

class TThumbnailUpdateEvent
{
public:
  TThumbnailUpdateEvent(int AAlbumID, bool AFromAlbumView, bool AFromThumbnailView, bool AFromAlbumDetailsView,
                        bool ADeleted)
    : FAlbumID(AAlbumID), FFromAlbumView(AFromAlbumView), FFromThumbnailView(AFromThumbnailView),
      FFromADView(AFromAlbumDetailsView), FDeleted(ADeleted)
  {
  }
  int AlbumID() const { return FAlbumID; }
  bool FromAlbumView() const { return FFromAlbumView; }
  bool FromThumbnailView() const { return FFromThumbnailView; }
  bool FromAlbumDetailsView() const { return FFromADView; }
  bool Deleted() const { return FDeleted; }

private:
  int FAlbumID;
  bool FFromAlbumView, FFromThumbnailView, FFromADView, FDeleted;
};

struct TInfoPopupHelper
{
  QString Title, Content;
};

struct TMIBSearchHelper
{
  QString Expression;
  int32_t SearchType = 0;
};

// An item without file added to the library.
struct TAddCustomDBItemHelper
{
  QString Filename;
  int32_t Length = 0, Bitrate = 0, Frequency = 0;
  bool IsInUse = false;
  int64_t FileSize = 0;
  int32_t ItemType = 0;
  bool IsVBR = false;
};

struct TAddCustomHelperItemClass
{
  TAddCustomDBItemHelper Item;
};

struct TPlaycounterChanger
{
  int32_t PlayCount = 0;
  QDateTime FirstPlayed, LastPlayed;
  int32_t DetailID = 0;
};

// The limit of a smart playlist or automatic enqueueing, kept in stored queries.
enum TQueryLimiterType : quint8 {
  ltUndefined, ltSongs, ltAvailable, ltUnavailable, ltMinutes, ltHours, ltMegabytes, ltGigabytes
};
enum TQueryLimiterSelectByType : quint8 {
  ltsbUndefined, ltsbHighestRating, ltsbLowestRating, ltsbArtist, ltsbAlbum, ltsbTitle, ltsbGenre,
  ltsbMostRecentlyPlayed, ltsbLestRecentlyPlayed, ltsbMostRecentlyAdded, ltsbLeastRecentlyAdded, ltsbMostPlayed,
  ltsbLeastPlayed, ltsbRandom
};

struct TQueryContentLimiter
{
  int32_t Limiter = 0;
  int32_t Value = 0;
  int32_t SelectBy = 0;
  bool UseLimiter = false;
};

// A query handed to a view for execution, with its result limiter. The conditions carry their values.
struct TExecQueryObject
{
  TSQLCondition SQL, SubtrackSQL;
  QString Description;
  TQueryContentLimiter Limiter;
};

// A queued find-more-from-same request: while one exists the session's FindMoreQueued flag is set.
class TFindMoreFromSameHelper
{
public:
  TFindMoreFromSameHelper(TFindMoreFromSameTypes AType, const QString &AExpression, bool AExecTwice);
  ~TFindMoreFromSameHelper();
  TFindMoreFromSameHelper(const TFindMoreFromSameHelper &) = delete;
  TFindMoreFromSameHelper &operator=(const TFindMoreFromSameHelper &) = delete;
  const QString &Expression() const { return FExpression; }
  TFindMoreFromSameTypes FindType() const { return FFindType; }
  bool ExecTwice() const { return FExecTwice; }

private:
  QString FExpression;
  TFindMoreFromSameTypes FFindType;
  bool FExecTwice;
};

struct TBrowseMIBType
{
  TMIBViewType ViewType = mvtUndefined;
  QVariant Arg1, Arg2;
};

struct TStatusBarUpdater
{
  int32_t StatusbarIndex = 0;
  QString Text;
  int32_t ImageIndex = 0;
};

struct TSelectionStruct
{
  int32_t NumFiles = 0;
  int64_t TotalSize = 0;
  QString TotalLength;
  int32_t AvgBitrate = 0;
  int64_t AvgSize = 0;
  QString AvgLength;
  double AvgRating = 0;
};

// The track's fields, with the channel count and the added date as text (iAddedDate is not used).
struct TInfoStruct : TKVXTrack
{
  uint8_t Channels = 0;
  QString AddedDate;
};

// Summary of a selection; ItemInformation is owned by whoever fills it.
struct TSelectedItemsOld
{
  int32_t NumberOfItems = 0;
  bool ItemExist = false, ItemHasPictures = false;
  TInfoStruct *ItemInformation = nullptr;
  TSelectionStruct MultipleInformation;
};

struct TNewLibraryItem
{
  QString DisplayName, OldName;
  int32_t IconIndex = 0, ID = 0;
};

struct TNewVolumeItem
{
  QString DisplayName, OldName;
  int32_t ID = 0, IconIndex = 0, ParentID = 0;
};

// One subtrack of a mix; a new one is track -1 of -1.
struct TSubtrack
{
  QString Artist, SecondaryArtist, Remix, Title, Subtitle;
  int32_t CurrentCD = 0, TotalCDS = 0, ReleaseYear = 0;
  QString BPM, Genre, Mood, Preference, Situation, Tempo, Lyricist, Composer, Studio, ProductionCreditsList,
      MusicianCreditsList, BandOrchestra, Conductor;
  int32_t SongLength = 0;
  uint8_t Rating = 0;
  int32_t DetailID = 0, CurrentTrack = -1, TotalTracks = -1, RecordingYear = 0;
  QString MultipleArtists;
  int32_t Obscure = 0;
};

struct TEncodeParams
{
  QString LamePreset, LameLocation, CustomLameParams, FLACLocation, OggLocation;
  uint8_t FLACCompression = 0, OggQuality = 0;
  QString CustomFolder;
  TEncoderMode EncoderMode = emToWAVE;
  TToolFileList *FileList = nullptr; // the caller's list; not owned
  bool UseMP3Gain = false;
  QString MP3GainPath;
  bool MP3GainTrackGain = false, MP3GainVerbose = false, UseVorbisGain = false;
  QString VorbisGainPath;
  bool VorbisGainTrackGain = false, VorbisGainVerbose = false, UseFLACGain = false;
  QString MetaFlacPath;
  bool FLACGainVerbose = false, CDRipMode = false, EncodeToTempFolder = false, UseGUIDNames = false;
  int32_t CDDriveID = 0;
  bool DeleteSourceFile = false;
  // A WAV for an audio CD: 44.1 kHz 16-bit stereo whatever the source's own format.
  bool CDAudioWave = false;
};

// Fields a tag getter must not overwrite.
struct TTrackGetterLockedFields
{
  bool Comment = false, Track = false, ReleaseDate = false, Title = false, TitleSortOrder = false,
       Language = false, Genre = false, BPM = false, Lyrics = false, Remix = false, Subtitle = false,
       Artist = false, Album = false, Publisher = false;
};

using TChangeByCommandRow = std::array<TChangedByCommand, 100>;

using TDataChangedByEvent = std::function<void(int ANode, int AColumn)>;
using TAddFileCallback = std::function<bool(const QString &AFilename, int AID)>;
using TDBUpdateProgressEvent = std::function<void(int APosition)>;
using TDBSetProgressValues = std::function<void(const QString &ACommand, int AMaxValue)>;

// A string list whose Find is a binary search that honours the list's case rule and, unless duplicates are
// accepted, finds the first of equal strings.
class TStringListEx
{
public:
  QStringList Strings;
  bool Sorted = false;
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive = false;

  int Count() const { return int(Strings.size()); }
  // Index receives the position of the first equal string, or where S would be inserted.
  bool Find(const QString &S, int &Index) const;
};

} // namespace tavrin
