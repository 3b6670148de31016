#pragma once

// Batch tag actions: one change applied to every file of a list. The parameters of one action travel in
// TTagActionObject; each kind is carried out by a task (CreateTagAdjustTask). A task works in one of two ways:
// AdjustTagsEx changes the tag cache files of a TToolFileList (the action scripts write the caches first and
// hand them to the tag writer afterwards); AdjustTags changes the audio files of a plain list directly, each
// through the tag writer, which leaves a file as it was when its save fails.

#include "tagtools/actions/BPMDetection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace tavrin {

class TQWJAudioFile;
class TToolFileList;
struct TTagSaveError;
struct TTagDeleteKinds;

// The ordinal is the "type" number of an action in a script file.
enum TTagAdjustAction : uint8_t {
  taaUndefined,
  taaAddField,
  taaDeleteField,
  taaDeleteTag,
  taaDeleteAllTags,
  taaCapitalize,
  taaSwitchFields,
  taaCopyID3v2ToID3v1,
  taaCopyID3v1ToID3v2,
  taaCopyField,
  taaAppendToField,
  taaReplaceText,
  taaCalculateBPM,
  taaCalculatePUID,
  taaAppendToFieldFromField,
};

// The fields actions read and write; every value but 0 selects one facade property. 41 and 42 are dates,
// read and written by their year.
enum TTagFieldAction : uint8_t {
  tfaUndefined,
  tfaArtist,
  tfaTitle,
  tfaSubtitle,
  tfaAlbum,
  tfaAlbumSubtitle,
  tfaRemix,
  tfaGenre,
  tfaMedia,
  tfaLyricist,
  tfaOrgArtist,
  tfaOrgTitle,
  tfaOrgLyricist,
  tfaOrgFilename,
  tfaComposer,
  tfaStudio,
  tfaArtistSortOrder,
  tfaTitleSortOrder,
  tfaAlbumSortOrder,
  tfaTempo,
  tfaConductor,
  tfaCopyright,
  tfaLanguage,
  tfaMood,
  tfaPreference,
  tfaProducedNote,
  tfaArtistURL,
  tfaAudioFileURL,
  tfaBuyCDURL,
  tfaPublisherURL,
  tfaRadioURL,
  tfaEncodedBy,
  tfaFileOwner,
  tfaPartOfSeries,
  tfaSoftwareSettings,
  tfaGrouping,
  tfaSituation,
  tfaAlbumArtist,
  tfaCatalogNumber,
  tfaComment,
  tfaPublisher,
  tfaRecordingDate,
  tfaReleaseDate,
  tfaBandOrchestra,
  tfaISRC,
  tfaCustom1,
  tfaCustom2,
  tfaCustom3,
  tfaCustom4,
  tfaCustom5,
  tfaAlbumArtistSortOrder,
};

// The fields an action can clear, each naming the facade property of the same name.
enum TTagDeleteField : uint8_t {
  tdfUndefined,
  tdfTitle,
  tdfSubtitle,
  tdfArtist,
  tdfAlbumArtist,
  tdfAlbum,
  tdfRemix,
  tdfRecordingDate,
  tdfOriginalRecordingDate,
  tdfComment,
  tdfCurrentTrack,
  tdfTotalTracks,
  tdfGenre,
  tdfLyrics,
  tdfCurrentCD,
  tdfTotalCD,
  tdfRating,
  tdfQuality,
  tdfReleaseType,
  tdfAlbumSortOrder,
  tdfArtistSortOrder,
  tdfTitleSortOrder,
  tdfBandOrchestra,
  tdfBiography,
  tdfBPM,
  tdfComposer,
  tdfConductor,
  tdfEncodedBy,
  tdfCopyright,
  tdfLyricist,
  tdfMood,
  tdfOriginalFilename,
  tdfPreference,
  tdfPublisher,
  tdfSituation,
  tdfStudio,
  tdfTempo,
  tdfMedia,
  tdfSoftwareSettings,
  tdfOriginalTitle,
  tdfOriginalArtist,
  tdfArtistURL,
  tdfAudioFileURL,
  tdfOriginalLyricist,
  tdfAlbumSubtitle,
  tdfLanguage,
  tdfPartOfSeries,
  tdfSubtracks,
  tdfTaggingTime,
  tdfReleaseDate,
  tdfMultipleComments,
  tdfAlbumID,
  tdfCatalogNumber,
  tdfContentGroupDescription,
  tdfCommercialURL,
  tdfRadioStationURL,
  tdfPublisherURL,
  tdfInvolvedPeoples,
  tdfMusicianCreditsList,
  tdfOwner,
  tdfProducedNotice,
  tdfAttachedPictures,
  tdfISRC,
  tdfPRIV,
  tdfObscure,
  tdfCustom1,
  tdfCustom2,
  tdfCustom3,
  tdfCustom4,
  tdfCustom5,
  tdfPUID,
};

// The kind of tag block a removal names; tadtOgg stands for the Vorbis comments of Ogg and FLAC files.
enum TTagAdjustDeleteTagType : uint8_t { tadtUndefined, tadtID3v1, tadtID3v2, tadtLyrics3, tadtAPE2, tadtOgg, tadtWMA, tadtWAV };

// Carried through scripts unchanged; no task acts on it.
enum TTagToolsAction : uint8_t { ttaUndefined, ttaTagEditor, ttaSubtrackEditor, ttaMPEGAnalyzer, ttaFileRenameWizard, ttaAddToDatabase };

// The parameters of one action. The one-byte fields keep any value 0..255 (script files may hold values beyond
// the enumerations); a field a kind does not use is kept as it is.
struct TTagActionObject
{
  uint8_t Action = taaUndefined;
  uint8_t TagField1 = tfaUndefined;
  uint8_t TagField2 = tfaUndefined;
  uint8_t DeleteTagField = tdfUndefined;
  QString StringParam1;
  QString StringParam2;
  uint8_t ATagDeleteType = tadtUndefined;
  uint8_t AExecTool = ttaUndefined;
  QString Prefix;
  QString Suffix;
  bool CaseSensetive = false;
  bool operator==(const TTagActionObject &) const = default;
};

// What the tasks read of the settings, taken once per run.
struct TTagAdjustOptions
{
  // DTE_AutoSetSort: switching, appending and replacing text in the artist, title or album also write its sort
  // order.
  bool AutoSetSort = false;
  // The application key of the fingerprint lookup service ("AcoustIDKey"); without one no PUID is found.
  QString AcoustIDKey;
  // PREFS_MinBPM: the lowest tempo beat detection considers.
  uint8_t MinBPM = 120;
  // What measures the tempo for the BPM kind; none finds no BPM.
  TBPMDetector DetectBPM;
};

// A field by its action value: dates as their year in decimal ("-1" when unset); 0 and values above 50 read
// empty.
QString ReadActionField(const TQWJAudioFile &AFile, uint8_t AField);
// Writes a field; dates take the text's whole number as year (0 when it is none, which is an empty date).
// With AAutoSort the artist, title and album write their sort orders too. 0 and values above 50 write nothing.
void WriteActionField(TQWJAudioFile &AFile, uint8_t AField, const QString &AValue, bool AAutoSort);
// Sets the property a clear-field value names to its empty value; tdfAlbumID changes nothing.
void ClearActionField(TQWJAudioFile &AFile, uint8_t AField);
// Every occurrence of AFind in AText replaced by AReplace, left to right without overlaps; an empty AFind
// leaves the text as it is.
QString ReplaceActionText(const QString &AText, const QString &AFind, const QString &AReplace, bool ACaseSensitive);

// The task of one action kind. A task keeps no state between calls. Errors of the tag library reach the caller
// and leave the files after the failing one unhandled.
class TTagAdjustTask
{
public:
  virtual ~TTagAdjustTask() = default;
  // Changes the ID3v2 cache (and an ID3v1 cache that exists) of every item of AList.
  virtual void AdjustTagsEx(TToolFileList &AList, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions);
  // Changes the files themselves, each written through the tag writer; the failures are appended to AErrors.
  // Kinds without a direct form do nothing.
  virtual void AdjustTags(const QStringList &AFiles, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions,
                          QList<TTagSaveError> &AErrors);
};

// The tag blocks a removal action names: all for kind 4, the one of ATagDeleteType for kind 3, else none.
TTagDeleteKinds DeleteKindsOf(const TTagActionObject &AAction);

// The task of a kind; a kind without a task (0, above 14) gets the base, which does nothing.
std::unique_ptr<TTagAdjustTask> CreateTagAdjustTask(uint8_t AAction);

// Writes the tag caches of every item of AList from its audio file: the ID3v2 cache with every field of the
// file, and the ID3v1 cache with the file's own ID3v1 tag when it has one.
void BuildActionTagCaches(TToolFileList &AList);

} // namespace tavrin
