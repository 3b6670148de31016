#pragma once

#include "platform/fileio/FileEdit.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFileHelper.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace tavrin {

class TAbstractTagIterator;
class TID3v2TagIterator;
class TM4AFile;
class TM4ATag;
class TM4ATagIterator;
class TQWJAPEv2Tag;
class TQWJAudioFileAbstractPropertyGetter;
class TQWJAudioFileAPEv2PropertyGetter;
class TQWJAudioFileASFTag;
class TQWJAudioFileFLACFile;
class TQWJAudioFileID3v2TagClass;
class TQWJAudioFileMPCFile;
class TQWJAudioFileMPEGFile;
class TQWJAudioFileMonkeyFile;
class TQWJAudioFileOGGVorbisFile;
class TQWJAudioFileUnknownFile;
class TQWJAudioFileVorbisCommentTag;
class TQWJAudioFileWavePackFile;
class TQWJAudioFileWMAFile;
class TQWJID3v1Tag;
class TQWJID3v2AttachedPictureField;
class TQWJLyrics3v2Tag;
class TQWJWAVFile;
class TQWJWavTag;
class TVorbisCommentTagIterator;
class TWMATagIterator;

// How tag cache files are written: they live only from an edit to the save that uses them, so without fsync.
TFileReplaceOptions CacheFileOptions();

// The one object through which the program reads the tags and audio properties of an audio file: one reader
// per format, one tag object per tag kind, the file's kind decided from its extension, and getters that pick
// among the tags by a fixed order per kind.
class TQWJAudioFile
{
public:
  TQWJAudioFile(bool AGiveAPE2Priority = false, bool AFastScanID3v2 = false, bool ASaveTrueID3v24 = false);
  ~TQWJAudioFile();
  TQWJAudioFile(const TQWJAudioFile &) = delete;
  TQWJAudioFile &operator=(const TQWJAudioFile &) = delete;

  static TQWJAudioFileFileTypes FileTypeOf(const QString &AFilename);

  // Raises EQWJAudioFile "File not found (%s)"; false when the file exists but cannot be opened.
  bool LoadFromFile(const QString &AFilename, bool ASkipID3v1 = false);
  bool LoadFilePropertiesFromFile(const QString &AFilename);
  void InvalidateTags(bool AID3v1, bool ALyrics3, bool AApe2, bool AVorbis, bool AID3v2);

  TQWJAudioFileFileTypes ActiveFileType() const { return FActiveFileType; }
  // The size and the DOS date stamp of the file loaded last, from the open's own fstat (0 for a stream that is no
  // file or could not be opened).
  qint64 ActiveFileSize() const { return FActiveFileSize; }
  quint32 ActiveFileTime() const { return FActiveFileTime; }
  const QString &ActiveFilename() const { return FActiveFilename; }
  bool GiveAPE2Priority() const { return FGiveAPE2Priority; }
  void SetGiveAPE2Priority(bool AValue) { FGiveAPE2Priority = AValue; }
  bool FastScanID3v2() const { return FFastScanID3v2; }
  // The writers may make a read-only file writable for the save (and read-only again after it).
  bool OverrideReadOnly() const { return FOverrideReadOnly; }
  void SetOverrideReadOnly(bool AValue) { FOverrideReadOnly = AValue; }
  void SetFastScanID3v2(bool AValue) { FFastScanID3v2 = AValue; }
  // ID3v2 save options, taken from the session at creation: the compatible form (tmCompatible), reading frames
  // as stored (tmNoFrameConversion) and the minimum body size of a written ID3v2 tag.
  bool SaveInCompatibleMode() const;
  void SetSaveInCompatibleMode(bool AValue);
  bool NoAutoConversionID3v2() const;
  void SetNoAutoConversionID3v2(bool AValue);
  quint32 PaddingSize() const;
  void SetPaddingSize(quint32 AValue);

  TQWJAbstractFile *ActiveFileClass() const;
  bool IsUnknownFile() const;
  bool SupportsID3v1() const;
  bool SupportsID3v2() const;
  bool SupportsLyrics3v2() const;
  bool SupportsAPEv2() const;
  void GetTags(TContainedTags &ATags) const;
  quint8 PresentTags() const;

  qint64 AudioStartPosition() const;
  qint64 AudioEndPosition() const;
  qint64 AudioDataSize() const { return AudioEndPosition() - AudioStartPosition(); }
  qint64 ID3v1Offset() const;
  qint64 ID3v2Offset() const;
  qint64 Lyrics3v2Offset() const;
  qint64 APEv2Offset() const;
  qint64 FLACOffset() const;

  TAbstractTagIterator *ID3v1Iterator() const;
  TAbstractTagIterator *APEv2Iterator() const;
  TAbstractTagIterator *Lyrics3v2Iterator() const;
  TAbstractTagIterator *WAVEIterator() const;
  TID3v2TagIterator *ID3v2Iterator() const;
  TVorbisCommentTagIterator *VorbisCommentIterator() const;
  TWMATagIterator *ASFIterator() const;
  TM4ATagIterator *M4AIterator() const;

  TQWJID3v1Tag &ID3v1Tag() const { return *FID3v1Tag; }
  TQWJAudioFileID3v2TagClass &ID3v2Tag() const { return *FID3v2Tag; }
  TQWJAPEv2Tag &APEv2Tag() const { return *FAPEv2Tag; }
  TQWJLyrics3v2Tag &Lyrics3Tag() const { return *FLyrics3Tag; }
  // The tags of one format each, made when first asked for (by a load of that format or by a caller).
  TQWJAudioFileVorbisCommentTag &VorbisTag() const;
  TQWJAudioFileASFTag &ASFTag() const;
  TM4ATag &M4ATag() const;
  TQWJWavTag &WAVTag() const;

  // Format-independent answers; which tag answers is fixed per file kind.
#define TAVRIN_TEXT_FIELD(Name, Getter, Lyrics3, ID3v1) QString Name() const;
#include "tags/QWJAudioFileTextFields.inc"
#undef TAVRIN_TEXT_FIELD
  TQWJFeaturedArtistRecord GetFeaturedArtist() const;
  QString GetAlbumID() const;
  TQWJAudioFileDateRecord ReleaseDate() const;
  TQWJAudioFileDateRecord RecordingDate() const;
  TQWJAudioFileDateRecord OriginalRecordingDate() const;
  TQWJAudioFileDateRecord TaggingTime() const;
  qint32 CurrentTrack() const;
  qint32 TotalTrack() const;
  qint32 CurrentCD() const;
  qint32 TotalCD() const;
  qint32 Rating() const;
  TReleaseType ReleaseType() const;
  TTrackQuality Quality() const;
  bool HasPictures() const;
  // The five user fields and the obscure level, from the tag the active kind reads numbers from (the cache and
  // MPEG-like files fall through their tags while empty); an obscure level outside 0..255 reads 0.
  QString CustomTagField1() const { return CustomTagField(1); }
  QString CustomTagField2() const { return CustomTagField(2); }
  QString CustomTagField3() const { return CustomTagField(3); }
  QString CustomTagField4() const { return CustomTagField(4); }
  QString CustomTagField5() const { return CustomTagField(5); }
  QString CustomTagField(int ANumber) const;
  qint32 Obscure() const;
  // Asked of every tag, chosen like the text fields.
  QString PUID() const;
  QString InitialKey() const;
  // Setters into the master: the user text frame "#Tavrin Custom Field N" (and another program's comment
  // "Songs-DB_CustomN" when the file already has one), the PUID's user text frame "MusicIP PUID".
  void SetCustomTagField(int ANumber, const QString &AValue);
  void SetPUID(const QString &AValue);

  // Master frame operations: the first user text / comment frame of that description (ignoring case) gets the
  // value, else a frame is added (comments in "ENG"). An integer value of 0 removes the user text frame.
  void AddTXXXItemToID3v2List(const QString &ADescription, const QString &AValue);
  void AddTXXXItemToID3v2List(const QString &ADescription, qint32 AValue);
  void AddCOMMItemToID3v2List(const QString &ADescription, const QString &AValue);
  // The picture frame of that type and description (ignoring case) gets the picture of AFilename, else one is
  // added. A picture file that cannot be read raises EQWJAudioFile and leaves the tag as it was.
  void AddAPICItemToID3v2List(quint8 AType, const QString &ADescription, const QString &AFilename);
  // Sets the master's play counter (-1 counts one up), filling the master from the ID3v1 tag first when the file
  // has no ID3v2 tag.
  void UpdatePCNT(qint32 AValue);
  void ClearComments(bool ANativeOnly);
  // Leaves one counter frame holding 0.
  void ClearPCNT();
  void ClearPictures();
  void ClearTXXX();
  void ClearPRIV();
  void ClearWAVIntegerTags();
  void ClearWavTag();

  // Setters into the master (the ID3v2 tag), whatever the file's kind: they change the tag in memory only.
#define TAVRIN_MASTER_FIELD(Name, Kind, Target) void Set##Name(const QString &AValue);
#include "tags/QWJAudioFileMasterFields.inc"
#undef TAVRIN_MASTER_FIELD
  QString iTunesTSO2() const;
  void SetLyrics(const QString &AValue);
  // One part of "TRCK" / "TPOS" each; the other part stays.
  void SetCurrentTrack(qint32 AValue);
  void SetTotalTrack(qint32 AValue);
  void SetCurrentCD(qint32 AValue);
  void SetTotalCD(qint32 AValue);
  void SetReleaseDate(const TQWJAudioFileDateRecord &AValue);
  void SetRecordingDate(const TQWJAudioFileDateRecord &AValue);
  void SetOriginalRecordingDate(const TQWJAudioFileDateRecord &AValue);
  void SetTaggingTime(const TQWJAudioFileDateRecord &AValue);
  // The first popularimeter's rating (another program's e-mail kept), else one of our own.
  void SetRating(qint32 AValue);
  void SetQuality(TTrackQuality AValue);
  // 0 removes the user text frame.
  void SetObscure(qint32 AValue);
  void SetReleaseType(TReleaseType AValue);
  void SetCustomTagField1(const QString &AValue) { SetCustomTagField(1, AValue); }
  void SetCustomTagField2(const QString &AValue) { SetCustomTagField(2, AValue); }
  void SetCustomTagField3(const QString &AValue) { SetCustomTagField(3, AValue); }
  void SetCustomTagField4(const QString &AValue) { SetCustomTagField(4, AValue); }
  void SetCustomTagField5(const QString &AValue) { SetCustomTagField(5, AValue); }
  // "Poor copy" .. "Excellent copy" for the low seven bits 1..5, else empty text.
  static QString QualityToText(qint32 AValue);
  static QString NumberToText(qint32 ANumber);

  // Moving values into the master and between the master and the ID3v1 tag. Every field as the getters choose
  // it goes into the master, and with them the pictures of FLAC, WMA and MP4 files as picture frames (in memory,
  // RemapPicturesToID3v2); Vorbis comments the master has no field for become comment frames.
  void RemapTagContentsToID3v2();
  void RemapVorbisCommentsToID3v2();
  void RemapVorbisPicturesToID3v2();
  void RemapWMAPicturesToID3v2();
  void RemapM4APicturesToID3v2();
  // The pictures of a FLAC, WMA or MP4 file into the master, as those formats' writers want them: they put the
  // master's pictures in place of the file's own. An Ogg file's go there to be shown (its writer takes none from
  // the master). Other formats keep theirs in the master already.
  void RemapPicturesToID3v2();
  void CopyID3v2ToID3v1(bool AOverwrite);
  // From AID3Tag, or the file's own ID3v1 tag when none is given. An ID3v1 track of 0 counts as no track.
  void CopyID3v1ToID3v2(bool AOverwrite, const TQWJID3v1Tag *AID3Tag = nullptr);
  // Fills the empty fields from the ID3v1 tag of a cache file.
  void MergeID3v1CacheFile(const QString &AFilename);
  void ClearID3v1Comment();
  void ClearID3v1Track();
  void SetHasID3v2();
  bool ForceSaveContentsFromID3v2() const { return FForceSaveContentsFromID3v2; }
  // From then on the getters read the master first, as for an MPEG file.
  void SetForceSaveContentsFromID3v2(bool AValue);

  // ReplayGain in the master: whether it has the user text frame, and the values of the file's own tags copied
  // into it (as "replaygain_..." frames, with an "iTunNORM" comment when asked); true when a frame was added.
  bool ID3v2TrackGain() const;
  bool ID3v2TrackPeak() const;
  bool ID3v2AlbumGain() const;
  bool ID3v2AlbumPeak() const;
  bool ConvertReplayGainToID3v2(bool AWriteNORM);
  // The iTunNORM comment text of a gain in dB: ten eight-digit hexadecimal numbers, each behind a blank.
  static QString ITunNormText(double AGain);

  // Derived values.
  qint32 GetOptimalArtistPictureID() const;
  QString OptimalAlbumSortOrder() const;
  QString OptimalArtistSortOrder() const;
  QString OptimalTitleSortOrder() const;
  QString OptimalAlbumArtist() const;
  // The dates shown and stored as the track's release and recording years. Most taggers write one date (TDRC,
  // DATE, ©day), read as the recording date, and an ID3v1 year is read as the release date: a file with one
  // of the two has it stand for both; two dates given stay apart.
  TQWJAudioFileDateRecord OptimalReleaseDate() const;
  TQWJAudioFileDateRecord OptimalRecordingDate() const;
  static QString GetOptimalDigitText(qint32 ADigit);
  bool IsCover() const;
  bool IsProtectedFile() const;
  QString GetFirstNativeComment() const;
  qint64 ID3v2Size() const;
  qint64 APEv2Size() const;
  qint64 ID3v1Size() const;
  qint64 Lyrics3v2Size() const;
  bool BadAPETag() const;
  QString ID3v2TagVersion() const;
  bool OldFeaturedArtistConverted() const;
  static void GetAudioStartAndEndPositionFromFile(const QString &AFilename, qint64 &AStartPos, qint64 &AEndPos);

  // The "EARData" export of every tag and the audio properties; values escaped, subtrack XML re-serialised.
  void ExportToXML(const QString &AFilename, const QString &AExternalArtistPicture,
                   const QString &AExternalAlbumPicture, const QString &ACharSet,
                   const QString &AOverriddenFileData = QString(), const QString &AExternalData = QString()) const;
  QStringList ExportToXMLLines(const QString &AExternalArtistPicture, const QString &AExternalAlbumPicture,
                               const QString &ACharSet, const QString &AOverriddenFileData,
                               const QString &AExternalData) const;
  // Tag cache files: each holds one tag kind as it would stand in an audio file. The file forms replace the file
  // whole or raise (a cache that could not be written whole is removed); the stream forms write at the stream's
  // position. A master whose frames are all empty leaves no ".ID32" file. The ID3v1 and Lyrics3 caches are filled
  // from the master first (ID3v1 unless AUseCustomData); an ID3v1 track above 255 is left out.
  void SaveID3v2CacheAsFile(const QString &AFilename);
  void SaveID3v2Cache(QIODevice &AStream);
  // The bytes SaveID3v2CacheAsFile would write; none for a master it would leave no file for.
  std::optional<QByteArray> ID3v2CacheBytes();
  // The bytes SaveID3v1CacheAsFile (filled from the master) and SaveLyrics3v2CacheAsFile would write.
  // AForceEmptyYear: the year left empty (a release year of 0 being written), as SaveID3v1CacheAsFile.
  QByteArray ID3v1CacheBytes(bool AForceEmptyYear = false);
  QByteArray Lyrics3v2CacheBytes();
  // Lays an ID3v2 master over the loaded file as LoadFromFile does with a ".ID32" cache holding ATag: the
  // writers' direct path, with no file between the edit and the save. AName stands for the cache's name.
  void LoadID3v2Cache(const QByteArray &ATag, const QString &AName);
  void SaveID3v1CacheAsFile(const QString &AFilename, bool AUseCustomData = false, bool AForceEmptyYear = false);
  void SaveID3v1Cache(QIODevice &AStream);
  void SaveAPE2CacheAsFile(const QString &AFilename);
  void SaveAPE2Cache(QIODevice &AStream);
  void SaveLyrics3v2CacheAsFile(const QString &AFilename);
  void SaveLyrics3v2Cache(QIODevice &AStream);

  // The format writers are functions of their folders over a write job (tags/TagCacheWriters.h); these take
  // cache files by name, for the callers that hold names: the Ogg, MP4 and MPEG writers, the MPEG one with this
  // facade's OverrideReadOnly.
  void WriteVorbisTagToOGGFileFromID3v2Tag(const QString &AFilename, const QString &AID3v2CacheName,
                                           bool ACopyOriginalFields);
  void WriteM4ATagToFileFromID3v2Tag(const QString &AFilename, const QString &AID3v2CacheName,
                                     bool ACopyOriginalFields);
  void ApplyID3AndLyricsTagsToMPEGFile(const QString &AFilename, const QString &AID3v2Cache,
                                       const QString &ALyrics3Cache, const QString &AID3v1Cache);
  // The APEv2 cache behind the audio, with the file's Lyrics3v2 tag and the ID3v1 cache's first 128 bytes (or the
  // file's own ID3v1 tag); a leading ID3v2 tag stays.
  void ApplyCachedAPE2Tag(const QString &AFilename, const QString &ADI3v1CacheFile, const QString &ACacheFile);

  // Removing tag kinds from a file on disc. The Booleans choose the kinds; WMA, MP4 and WAV files have one kind
  // each and lose it whatever they say (a WAV file's INFO list and "id3 " chunk both). A kind the file does not hold is passed over; when nothing is left to
  // remove the file is not touched. The tags that stay keep their bytes and the audio is streamed; the file is
  // either as it was or without the chosen tags, and every failure raises.
  static void ClearTags(const QString &AFilename, bool AID3v2, bool AID3v1, bool ALyrics3, bool AAPE2, bool AVorbis,
                        bool AASF, bool AM4A, bool AWAV, bool APreserveReplayGain);
  // On the loaded file: the leading ID3v2 tag and the trailing APEv2, Lyrics3v2 and ID3v1 tags that are asked
  // for (and that its kind has) are cut out. Raises EQWJAudioFile, the file unchanged, when a tag's size reaches
  // into another tag.
  TFileEditWay RewriteFileWithoutTags(const QString &AFilename, bool ARemoveID3v1, bool ARemoveAPEv2,
                                      bool ARemoveLyrics3, bool ARemoveID3v2);
  // On the loaded Ogg Vorbis or FLAC file: its comments go; with APreserveReplayGain the ReplayGain values and
  // the comments the program does not know stay (FLAC pictures too). A FLAC file's leading ID3v2 tag goes with
  // them; its trailing ID3v1 tag stays.
  void ClearVorbisTagInFile(const QString &AFilename, bool APreserveReplayGain);
  static TFileEditWay ClearWMATagInFile(const QString &AFilename);
  // The "meta" atom becomes a "free" atom of the same size, in place: the file keeps its length.
  static TFileEditWay ClearM4ATagInFile(const QString &AFilename);
  // The INFO list goes, and the "id3 " chunk with it.
  static TFileEditWay ClearWAVTagInFile(const QString &AFilename);

  // The best front cover saved into the temporary folder; its path, or empty text when there is none.
  QString ExtractOptimalFrontPicture() const;
  // Every attached picture written into AFolder in the tag's order (MP4 covers, FLAC picture blocks, WMA pictures,
  // else the ID3v2 pictures); each file is named after its description (MP4 covers by a new GUID) as one name in
  // AFolder, made unique there, never overwriting. Answers the files written; raises when one cannot be written.
  QStringList ExtractAllPictures(const QString &AFolder) const;
  // Every attached picture in that order, each as a picture frame (an MP4 cover as a front cover without a
  // description, AMP4Cover set).
  using TAttachedPictureVisitor =
      std::function<void(const TQWJID3v2AttachedPictureField &APicture, qsizetype AIndex, bool AMP4Cover)>;
  void ForEachAttachedPicture(const TAttachedPictureVisitor &AVisit) const;
  // ReplayGain values (gain in dB, peak): the Vorbis comment of Ogg and FLAC files, else the ID3v2 user text
  // frame, else the APEv2 item; 0 when absent.
  double ReplayTrackGain() const;
  double ReplayAlbumGain() const;
  double ReplayTrackPeak() const;
  double ReplayAlbumPeak() const;
  // The playback factor of the session's ReplayGain mode: 10^(gain / 20), 1 when off, absent, 0 or above 100.
  double ReplayGain() const;
  double ReplayGain(int AMode) const;
  bool HasMultipleComments() const;

private:
  enum TSource { srcID3v2, srcAPEv2, srcVorbis, srcASF, srcMP4, srcWAVE, srcLyrics3, srcID3v1 };
  using TTextGetter = QString (TQWJAudioFileAbstractPropertyGetter::*)();
  using TDateGetter = TQWJAudioFileDateRecord (TQWJAudioFileAbstractPropertyGetter::*)();
  using TNumberGetter = qint32 (TQWJAudioFileAbstractPropertyGetter::*)();

  TQWJAudioFileAbstractPropertyGetter *Getter(TSource ASource) const;
  QString ReplayGainText(const char *AKey) const;
  // The tags that answer numbers, in their order, for the active kind.
  QList<TSource> NumericOrder() const;
  QString GetOptimalTextContent(TTextGetter AGetter, const char *ALyrics3Key, const char *AID3v1Key) const;
  TQWJAudioFileDateRecord GetOptimalDateContent(TDateGetter AGetter) const;
  qint32 GetOptimalNumber(TNumberGetter AGetter, qint32 AAbsent, bool AID3v1Track) const;
  // The format readers, in the order in which ActiveFileClass asks them; each is made when a file of its kind
  // is first loaded.
  enum TReader { rdMonkey, rdWavePack, rdM4A, rdWAVE, rdFLAC, rdOGG, rdMPC, rdMPEG, rdWMA, rdUnknown, rdCount };
  template <class T> T &Reader(TReader ASlot) const;
  template <class T> static T &Made(std::unique_ptr<T> &AObject);

  bool Load(const QString &AFilename, bool ASkipID3v1, bool APropertiesOnly);
  bool LoadStream(QIODevice &AStream, bool AOpened, const QString &AFilename, TQWJAudioFileFileTypes AFileType,
                  bool ASkipID3v1, bool APropertiesOnly);
  void ReadFormat(QIODevice &AStream, bool APropertiesOnly);
  void ReadTrailingTags(QIODevice &AStream, bool ASkipID3v1);
  qint64 SkipLeadingID3v2(QIODevice &AStream, bool AMarkExists);
  void ClearID3v2();
  void SetID3v2TextFrame(const QString &AValue, const QByteArray &AFrameID);
  void SetID3v2WebFrame(const QString &AValue, const QByteArray &AFrameID);
  void SetTrackPart(const QByteArray &AFrameID, bool ATotal, qint32 AValue);
  void SetDateFrame(const QByteArray &AFrameID, const TQWJAudioFileDateRecord &AValue);
  // The picture frame of that type and description gets the picture, else one is added.
  void AddAPICItem(quint8 AType, const QString &ADescription,
                   const std::function<void(TQWJID3v2AttachedPictureField &)> &AFill);
  void FillID3v1Cache(bool AForceEmptyYear);
  void FillLyrics3Cache();

  TQWJAudioFileFileTypes FActiveFileType = aftUnknown;
  qint64 FActiveFileSize = 0;
  quint32 FActiveFileTime = 0;
  bool FGiveAPE2Priority;
  bool FFastScanID3v2;
  bool FOverrideReadOnly = false;
  bool FForceSaveContentsFromID3v2 = false;
  QString FActiveFilename;
  // A leading ID3v2 tag that was passed over without reading its frames (FLAC, Musepack).
  qint64 FSkippedID3v2Size = 0;

  mutable std::array<std::unique_ptr<TQWJAbstractFile>, rdCount> FReaders;
  std::unique_ptr<TQWJID3v1Tag> FID3v1Tag;
  std::unique_ptr<TQWJAudioFileID3v2TagClass> FID3v2Tag;
  std::unique_ptr<TQWJAPEv2Tag> FAPEv2Tag;
  std::unique_ptr<TQWJLyrics3v2Tag> FLyrics3Tag;
  mutable std::unique_ptr<TQWJAudioFileVorbisCommentTag> FVorbisTag;
  mutable std::unique_ptr<TQWJAudioFileASFTag> FASFTag;
  mutable std::unique_ptr<TM4ATag> FM4ATag;
  mutable std::unique_ptr<TQWJWavTag> FWAVTag;
  // The APEv2 tag comes without a getter of its own; the facade keeps one over its iterator.
  std::unique_ptr<TQWJAudioFileAPEv2PropertyGetter> FAPEv2Getter;
};

} // namespace tavrin
