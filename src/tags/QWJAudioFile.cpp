/*
 * Loads the tags and audio properties of one file and answers questions about them from whichever
 * tag kind has a value. A load resets what the previous one left, reads a leading ID3v2 tag where
 * the file type calls for it, hands the stream to the reader of that type and then looks for tags
 * at the end of the file. The getters do not read the file again: they walk the tag objects in an
 * order set by the active file type and the APEv2 priority. Their answers therefore belong to the
 * last load, except that a tag cache is laid over the tags loaded before it.
 */
#include "tags/QWJAudioFile.h"

#include "foundation/FileKinds.h"

#include "tags/BinaryReader.h"
#include "tags/RatingSnap.h"
#include "tags/TagFileStream.h"
#include "tags/TagSettings.h"
#include "tags/TagText.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/ape/QWJAudioFileAPEv2PropertyGetter.h"
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/other/QWJAudioFileMPCFile.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tags/other/QWJAudioFileMonkeyFile.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/other/QWJAudioFileUnknownFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/asf/QWJAudioFileWMAFile.h"
#include "tags/other/QWJAudioFileWavePackFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/riff/QWJWavTag.h"

#include <QBuffer>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <initializer_list>

namespace tavrin {

// The APEv2 getter is built from the iterator of FAPEv2Tag, so the class must declare FAPEv2Tag
// before FAPEv2Getter: members are built in declaration order, whatever order this list has.
TQWJAudioFile::TQWJAudioFile(bool AGiveAPE2Priority, bool AFastScanID3v2, bool)
    : FGiveAPE2Priority(AGiveAPE2Priority), FFastScanID3v2(AFastScanID3v2),
      FID3v1Tag(std::make_unique<TQWJID3v1Tag>()), FID3v2Tag(std::make_unique<TQWJAudioFileID3v2TagClass>()),
      FAPEv2Tag(std::make_unique<TQWJAPEv2Tag>()), FLyrics3Tag(std::make_unique<TQWJLyrics3v2Tag>()),
      FAPEv2Getter(std::make_unique<TQWJAudioFileAPEv2PropertyGetter>(FAPEv2Tag->TagIterator()))
{
  // The version-2.4 choice comes from the session, not from the caller.
  const bool saveTrueID3v24 = !(TagSettings::SaveAsTrueID3v23() || TagSettings::SaveInCompatibleMode());
  // The settings are laid over the modes the tag starts with. setFlag both sets and clears a mode,
  // while the lines with |= can only add one, so a mode already on stays on there.
  TID3v2TagModes modes = FID3v2Tag->ID3v2TagModes();
  modes.setFlag(tmSaveID3v24, saveTrueID3v24);
  if (TagSettings::SaveCompatiblePCDJBPM())
    modes |= tmSavePCDJBPM;
  if (TagSettings::SaveInCompatibleMode())
    modes |= tmCompatible;
  if (TagSettings::SaveMMJBRating())
    modes |= tmSaveMMJBRating;
  modes.setFlag(tmSaveOnlyDifferingSO, TagSettings::WriteOnlyDifferingSortOrder());
  modes.setFlag(tmSaveUnicode, TagSettings::SaveID3v2Unicode());
  FID3v2Tag->SetID3v2TagModes(modes);
  FID3v2Tag->SetPaddingSize(TagSettings::PaddingSize());
}

bool TQWJAudioFile::SaveInCompatibleMode() const { return FID3v2Tag->ID3v2TagModes().testFlag(tmCompatible); }

void TQWJAudioFile::SetSaveInCompatibleMode(bool AValue)
{
  // Reads all modes, changes one and stores the set again, so that the others survive.
  FID3v2Tag->SetID3v2TagModes(FID3v2Tag->ID3v2TagModes().setFlag(tmCompatible, AValue));
}

bool TQWJAudioFile::NoAutoConversionID3v2() const
{
  return FID3v2Tag->ID3v2TagModes().testFlag(tmNoFrameConversion);
}

void TQWJAudioFile::SetNoAutoConversionID3v2(bool AValue)
{
  FID3v2Tag->SetID3v2TagModes(FID3v2Tag->ID3v2TagModes().setFlag(tmNoFrameConversion, AValue));
}

quint32 TQWJAudioFile::PaddingSize() const { return FID3v2Tag->PaddingSize(); }
void TQWJAudioFile::SetPaddingSize(quint32 AValue) { FID3v2Tag->SetPaddingSize(AValue); }

TQWJAudioFile::~TQWJAudioFile() = default;

// Makes the object on first use. The accessors below are const but go through here, so merely
// asking for a tag can create an empty one; code that must not do so tests the pointer itself, as
// HasPictures and GetTags do.
template <class T> T &TQWJAudioFile::Made(std::unique_ptr<T> &AObject)
{
  if (!AObject)
    AObject = std::make_unique<T>();
  return *AObject;
}

// Each slot holds one reader class only: the one its accessor below names.
template <class T> T &TQWJAudioFile::Reader(TReader ASlot) const
{
  std::unique_ptr<TQWJAbstractFile> &slot = FReaders[ASlot];
  if (!slot)
    slot = std::make_unique<T>();
  // The cast is not checked: using one slot with two classes would be undefined behaviour. Readers
  // are kept and used again by later loads, which is why LoadStream resets their Exists.
  return static_cast<T &>(*slot);
}

TQWJAudioFileVorbisCommentTag &TQWJAudioFile::VorbisTag() const { return Made(FVorbisTag); }
TQWJAudioFileASFTag &TQWJAudioFile::ASFTag() const { return Made(FASFTag); }
TM4ATag &TQWJAudioFile::M4ATag() const { return Made(FM4ATag); }
TQWJWavTag &TQWJAudioFile::WAVTag() const { return Made(FWAVTag); }

TQWJAudioFileFileTypes TQWJAudioFile::FileTypeOf(const QString &AFilename)
{
  // A name without a known kind gives aftUnknown; ReadFormat then returns without calling a
  // reader.
  const TFileKind *kind = FindFileKind(AFilename);
  return kind ? kind->TagFileType : aftUnknown;
}

bool TQWJAudioFile::LoadFromFile(const QString &AFilename, bool ASkipID3v1)
{
  // Raises EQWJAudioFile when the file is missing and returns false when it is there but cannot be
  // opened. With ASkipID3v1 the ID3v1 tag stays empty, as the load has cleared it.
  return Load(AFilename, ASkipID3v1, false);
}

// Leaves out the Vorbis, ASF, MP4 and WAV tags, and decodes ID3v2 in fast mode where it is read.
// The tags at the end of the file are read all the same, since the bitrate correction needs their
// sizes.
bool TQWJAudioFile::LoadFilePropertiesFromFile(const QString &AFilename) { return Load(AFilename, false, true); }

void TQWJAudioFile::InvalidateTags(bool AID3v1, bool ALyrics3, bool AApe2, bool AVorbis, bool AID3v2)
{
  if (AID3v1)
    FID3v1Tag->Clear();
  if (ALyrics3)
    FLyrics3Tag->Clear();
  if (AApe2)
    FAPEv2Tag->Clear();
  // The Vorbis tag is made on demand, so it may be null; VorbisTag() would create one just to
  // empty it.
  if (AVorbis && FVorbisTag) {
    FVorbisTag->ClearFields();
    FVorbisTag->SetExists(false);
  }
  if (AID3v2)
    ClearID3v2();
}

void TQWJAudioFile::ClearID3v2()
{
  FID3v2Tag->Clear();
  FID3v2Tag->SetExists(false);
}

bool TQWJAudioFile::Load(const QString &AFilename, bool ASkipID3v1, bool APropertiesOnly)
{
  // One open and one fstat per file: the stream tells a missing file from one that cannot be read.
  TTagFileStream file;
  const TTagFileStream::TOpenResult opened = file.Open(AFilename);
  if (opened == TTagFileStream::orMissing)
    throw EQWJAudioFile(QStringLiteral("File not found (%1)").arg(AFilename));
  // A file that did not open still goes through LoadStream, which empties the state before it
  // returns false; otherwise the previous file's values would go on answering under the new name.
  return LoadStream(file, opened == TTagFileStream::orOpened, AFilename, FileTypeOf(AFilename), ASkipID3v1,
                    APropertiesOnly);
}

void TQWJAudioFile::LoadID3v2Cache(const QByteArray &ATag, const QString &AName)
{
  QBuffer stream;
  // The data must be set before the buffer is opened: QBuffer ignores setData while it is open.
  stream.setData(ATag);
  stream.open(QIODevice::ReadOnly);
  LoadStream(stream, true, AName, aftID3v2Cache, false, false);
}

// The order of the steps matters. State is reset first; the leading ID3v2 tag comes before
// ReadFormat because its size tells the MPEG reader where to start; the trailing tags come next,
// and the bitrate last, because it needs the sizes of all of them.
bool TQWJAudioFile::LoadStream(QIODevice &AStream, bool AOpened, const QString &AFilename,
                               TQWJAudioFileFileTypes AFileType, bool ASkipID3v1, bool APropertiesOnly)
{
  QIODevice &file = AStream;
  FActiveFilename = AFilename;
  FActiveFileType = AFileType;
  FSkippedID3v2Size = 0;
  // Size and time come from the stream's own class. A cache arrives in a QBuffer, for which the
  // cast gives null, and both are then 0.
  const auto *fileStream = dynamic_cast<const TTagFileStream *>(&AStream);
  FActiveFileSize = fileStream && AOpened ? fileStream->size() : 0;
  FActiveFileTime = fileStream && AOpened ? fileStream->DosFileTime() : 0;
  // ActiveFileClass takes the first reader whose Exists is set. Without this reset, an MPEG reader
  // left from the last file could answer for a FLAC file.
  for (const std::unique_ptr<TQWJAbstractFile> &reader : FReaders)
    if (reader)
      reader->SetExists(false);
  // Every load of a file starts from empty tags: a reader that finds no tag of its kind leaves its object
  // alone, and the getters answer from whatever the object holds, so the last file's values would answer for
  // this one. A tag cache is the exception: it is laid over the file loaded before it on purpose (the writers'
  // master answers first, the file's own tags behind it).
  const bool cache = FActiveFileType == aftID3v2Cache || FActiveFileType == aftLyrics3Cache;
  if (!cache) {
    InvalidateTags(true, true, true, true, true);
    if (FM4ATag)
      FM4ATag->Clear();
    if (FASFTag)
      FASFTag->Clear();
    if (FWAVTag)
      FWAVTag->Clear();
  }
  // On a cache load the null entries keep ID3v1, Lyrics3, APEv2 and ASF as they are, flags
  // included. The Vorbis, MP4 and WAV tags lose their flag but keep their fields, so their getters
  // can still answer behind the cache. Tags never made are null as well and are passed over.
  for (TQWJAbstractTagClass *tag :
       {static_cast<TQWJAbstractTagClass *>(FVorbisTag.get()), static_cast<TQWJAbstractTagClass *>(FM4ATag.get()),
        static_cast<TQWJAbstractTagClass *>(FWAVTag.get()),
        static_cast<TQWJAbstractTagClass *>(cache ? nullptr : FID3v1Tag.get()),
        static_cast<TQWJAbstractTagClass *>(cache ? nullptr : FLyrics3Tag.get()),
        static_cast<TQWJAbstractTagClass *>(cache ? nullptr : FAPEv2Tag.get()),
        static_cast<TQWJAbstractTagClass *>(cache ? nullptr : FASFTag.get())})
    if (tag)
      tag->SetExists(false);

  if (!AOpened)
    return false;
  if (SupportsID3v2()) {
    // Fast decoding is set before the load that it governs, and set anew each time because the
    // same tag object serves every file.
    FID3v2Tag->SetFastDecoding(APropertiesOnly || FFastScanID3v2);
    FID3v2Tag->LoadFromStream(file, AFilename, 0, TSeekOrigin::soBeginning);
  } else if (FActiveFileType != aftMonkey && FActiveFileType != aftWavePack) {
    // Monkey and WavePack are excepted because ReadFormat loads their ID3v2 tag itself. For a
    // Lyrics3 cache this is the place where the earlier file's ID3v2 tag goes, as the general
    // clearing above is skipped for caches.
    ClearID3v2();
  }
  ReadFormat(file, APropertiesOnly);
  ReadTrailingTags(file, ASkipID3v1);
  // The bitrate can be corrected only now: the sizes of the APEv2 and ID3v1 tags are known once
  // ReadTrailingTags has run.
  if (FActiveFileType == aftMPEGPlus)
    Reader<TQWJAudioFileMPCFile>(rdMPC).RecalcualteBitrate(FID3v2Tag->GetSize(), FAPEv2Tag->SizeOnDisc(),
                                                           FID3v1Tag->GetSize());
  else if (FActiveFileType == aftMonkey)
    Reader<TQWJAudioFileMonkeyFile>(rdMonkey).RecalcualteBitrate(FID3v2Tag->GetSize(), FAPEv2Tag->SizeOnDisc(),
                                                                 FID3v1Tag->GetSize());
  return true;
}

// Leaves the stream at the first byte behind a leading ID3v2 tag and returns that position,
// without decoding the tag.
qint64 TQWJAudioFile::SkipLeadingID3v2(QIODevice &AStream, bool AMarkExists)
{
  AStream.seek(0);
  qint64 size = 0;
  // A size that is not positive or that exceeds the stream counts as no tag. In a stream of 1000
  // bytes, a stated size of 300 leaves the position at 300, while one of 4000 leaves it at 0.
  if (!TQWJAudioFileID3v2TagClass::ID3v2TagExists(AStream, size) || size <= 0 || size > AStream.size())
    size = 0;
  if (AMarkExists && size > 0) {
    // Marks the tag as present although its fields stay unread; the size is kept apart for
    // AudioStartPosition.
    FID3v2Tag->SetExists(true);
    FSkippedID3v2Size = size;
  }
  AStream.seek(size);
  return size;
}

// Runs the reader of the active file type, then loads the tags of that format unless just the
// properties are wanted. If the reader does not recognise the file, the reader for unknown files
// takes over. File types without a case, the two caches among them, leave here with nothing read.
void TQWJAudioFile::ReadFormat(QIODevice &AStream, bool APropertiesOnly)
{
  const QString &name = FActiveFilename;
  const bool tags = !APropertiesOnly;
  TQWJAbstractFile *reader = nullptr;
  switch (FActiveFileType) {
  case aftMPEG:
    reader = &Reader<TQWJAudioFileMPEGFile>(rdMPEG);
    // LoadStream has loaded the ID3v2 tag by now, so its size is the offset at which the audio
    // begins; without a tag it is 0.
    reader->LoadFromStream(AStream, name, FID3v2Tag->GetSize());
    break;
  case aftOGG: {
    auto &ogg = Reader<TQWJAudioFileOGGVorbisFile>(rdOGG);
    // The tag is skipped but not marked, so an Ogg file does not report ID3v2.
    ogg.LoadFromStream(AStream, name, SkipLeadingID3v2(AStream, false));
    // LoadVorbisTag gets no stream here and depends on what the reader gathered in LoadFromStream,
    // so the two calls cannot change places.
    if (tags)
      ogg.LoadVorbisTag(VorbisTag());
    reader = &ogg;
    break;
  }
  case aftFLAC: {
    auto &flac = Reader<TQWJAudioFileFLACFile>(rdFLAC);
    // Unlike the Ogg case, the skipped tag is marked: GetTags reports it, and AudioStartPosition
    // counts its bytes.
    flac.LoadFromStream(AStream, name, SkipLeadingID3v2(AStream, true));
    if (tags)
      flac.LoadVorbisTag(AStream, VorbisTag());
    reader = &flac;
    break;
  }
  case aftMPEGPlus: {
    const qint64 offset = APropertiesOnly ? 0 : SkipLeadingID3v2(AStream, true);
    AStream.seek(offset);
    reader = &Reader<TQWJAudioFileMPCFile>(rdMPC);
    reader->LoadFromStream(AStream, name, offset);
    break;
  }
  case aftWMA: {
    auto &wma = Reader<TQWJAudioFileWMAFile>(rdWMA);
    // As with Ogg, LoadTag below is given no stream and must follow this call.
    wma.LoadFromStream(AStream, name, 0);
    if (tags)
      wma.LoadTag(ASFTag());
    reader = &wma;
    break;
  }
  case aftMonkey:
  case aftWavePack:
    FID3v2Tag->SetFastDecoding(APropertiesOnly || FFastScanID3v2);
    // These two types load the tag here rather than in LoadStream; it has to come before the
    // reader, which starts at the tag's size.
    FID3v2Tag->LoadFromStream(AStream, name, 0, TSeekOrigin::soBeginning);
    if (FActiveFileType == aftMonkey)
      reader = &Reader<TQWJAudioFileMonkeyFile>(rdMonkey);
    else
      reader = &Reader<TQWJAudioFileWavePackFile>(rdWavePack);
    reader->LoadFromStream(AStream, name, FID3v2Tag->GetSize());
    break;
  case aftM4A: {
    auto &m4a = Reader<TM4AFile>(rdM4A);
    m4a.LoadFromStream(AStream, name, 0);
    // Without a "meta" atom nothing more is read, not even the fallback.
    if (APropertiesOnly || !m4a.LoadTag(AStream, M4ATag()))
      return;
    reader = &m4a;
    break;
  }
  case aftWAVE: {
    auto &wave = Reader<TQWJWAVFile>(rdWAVE);
    AStream.seek(0);
    wave.LoadFromStream(AStream, name, 0);
    if (tags) {
      wave.LoadTag(AStream, WAVTag());
      // Several programs tag WAV files with an ID3v2 tag in an "id3 " chunk, beside the INFO list or alone.
      if (wave.ID3v2Position() > 0) {
        // The properties-only case does not get here, so the fast scan setting alone decides. The
        // position comes from the WAV reader's pass over the file, and the ID3v2 tag is then asked
        // after the WAV tag by the getters.
        FID3v2Tag->SetFastDecoding(FFastScanID3v2);
        FID3v2Tag->LoadFromStream(AStream, name, wave.ID3v2Position(), TSeekOrigin::soBeginning);
      }
    }
    reader = &wave;
    break;
  }
  default:
    // Must return and not break: no reader has been chosen, and the test below would go through a
    // null pointer.
    return;
  }
  // The stream stands wherever the failed reader stopped, so it goes back to the start.
  // ActiveFileClass then finds no recognised reader and answers with the unknown one.
  if (!reader->Exists()) {
    AStream.seek(0);
    Reader<TQWJAudioFileUnknownFile>(rdUnknown).LoadFromStream(AStream, name, 0);
  }
  // Takes back the mark SkipLeadingID3v2 set in this load, so that PresentTags and GetTags report
  // no ID3v2 and AudioStartPosition gives 0. A properties-only load set no mark.
  if (FActiveFileType == aftMPEGPlus && tags) {
    ClearID3v2();
    FSkippedID3v2Size = 0;
  }
}

// Reads the tags backwards from the end of the file, ID3v1 outermost, then Lyrics3, then APEv2. n
// counts the bytes already taken: with an ID3v1 tag of 128 bytes and a Lyrics3 tag of 500, the
// APEv2 tag is sought 628 bytes before the end. Another order would look for the inner tags in the
// wrong place.
void TQWJAudioFile::ReadTrailingTags(QIODevice &AStream, bool ASkipID3v1)
{
  qint64 n = 0;
  if (SupportsID3v1() && !ASkipID3v1) {
    FID3v1Tag->LoadFromStream(AStream, FActiveFilename, -128, TSeekOrigin::soEnd);
    if (FID3v1Tag->Exists())
      n = 128;
  }
  if (SupportsLyrics3v2()) {
    FLyrics3Tag->LoadFromStream(AStream, FActiveFilename, -n, TSeekOrigin::soEnd);
    if (FLyrics3Tag->Exists())
      n += FLyrics3Tag->GetSize();
  }
  if (SupportsAPEv2())
    FAPEv2Tag->LoadFromStream(AStream, FActiveFilename, -n, TSeekOrigin::soEnd);
}

// Does not return null: with no recognised reader it gives the unknown one, made here if needed.
// That slot is passed over in the loop so that it serves just as the last resort.
TQWJAbstractFile *TQWJAudioFile::ActiveFileClass() const
{
  for (const std::unique_ptr<TQWJAbstractFile> &reader : FReaders)
    if (reader && reader->Exists() && reader != FReaders[rdUnknown])
      return reader.get();
  return &Reader<TQWJAudioFileUnknownFile>(rdUnknown);
}

bool TQWJAudioFile::IsUnknownFile() const { return FReaders[rdUnknown] && FReaders[rdUnknown]->Exists(); }

bool TQWJAudioFile::SupportsID3v2() const
{
  // Names the types whose tag LoadStream itself loads, not every type that may carry one: Monkey,
  // WavePack and WAV files get theirs in ReadFormat.
  return FActiveFileType == aftMPEG || FActiveFileType == aftID3v2Cache;
}

bool TQWJAudioFile::SupportsID3v1() const
{
  switch (FActiveFileType) {
  // FLAC is listed because an ID3v1 tag may follow the audio. It shows in PresentTags and moves
  // AudioEndPosition, but the text getters do not ask it for FLAC.
  case aftMPEG: case aftFLAC: case aftMPEGPlus: case aftMonkey: case aftWavePack: return true;
  default: return false;
  }
}

bool TQWJAudioFile::SupportsLyrics3v2() const
{
  return FActiveFileType == aftMPEG || FActiveFileType == aftLyrics3Cache;
}

bool TQWJAudioFile::SupportsAPEv2() const
{
  switch (FActiveFileType) {
  case aftMPEG: case aftMPEGPlus: case aftMonkey: case aftWavePack: return true;
  default: return false;
  }
}

// M4A, WMA and WAV tell that the reader recognised the file, not that it holds any tag fields; the
// other flags come from the tag objects. Nothing is created by asking.
void TQWJAudioFile::GetTags(TContainedTags &ATags) const
{
  auto exists = [this](TReader ASlot) { return FReaders[ASlot] && FReaders[ASlot]->Exists(); };
  ATags.M4A = exists(rdM4A);
  ATags.ID3v2 = FID3v2Tag->Exists();
  ATags.ID3v1 = FID3v1Tag->Exists();
  ATags.APEv2 = FAPEv2Tag->Exists();
  ATags.Lyrics3v2 = FLyrics3Tag->Exists();
  ATags.VorbisComments = (FActiveFileType == aftOGG || FActiveFileType == aftFLAC) && FVorbisTag && FVorbisTag->Exists();
  ATags.WMA = exists(rdWMA);
  ATags.WAV = exists(rdWAVE);
}

// A bit mask whose bits depend on the file type. For Ogg and FLAC, 1 stands for Vorbis comments
// and 2 for ID3v1; in the default case 1 is ID3v1, 2 ID3v2, 4 Lyrics3 and 8 APEv2. So 3 means
// ID3v1 with ID3v2 for an MPEG file, but comments with ID3v1 for a FLAC file.
quint8 TQWJAudioFile::PresentTags() const
{
  switch (FActiveFileType) {
  case aftOGG:
  case aftFLAC:
    return quint8((VorbisTag().TagIterator()->Count() > 0 ? 1 : 0) + (FID3v1Tag->Exists() ? 2 : 0));
  case aftWMA:
    return Reader<TQWJAudioFileWMAFile>(rdWMA).AnyTags() ? 1 : 0;
  case aftM4A:
    return M4ATag().IsEmpty() ? 0 : 1;
  default:
    return quint8((FID3v1Tag->Exists() ? 1 : 0) + (FID3v2Tag->Exists() ? 2 : 0) + (FLyrics3Tag->Exists() ? 4 : 0) +
                  (FAPEv2Tag->Exists() ? 8 : 0));
  }
}

qint64 TQWJAudioFile::AudioStartPosition() const
{
  // A skipped tag was not decoded, so its size is found in FSkippedID3v2Size; a tag that
  // LoadStream loaded gives its own size while the skipped size is 0. The larger of the two fits
  // both cases.
  return FID3v2Tag->Exists() ? qMax(FID3v2Tag->GetSize(), FSkippedID3v2Size) : 0;
}

// The audio ends where the first trailing tag begins. With APEv2 at 9000 and Lyrics3 at 9500 the
// result is 9000. ID3v1 comes last in the file, so its offset counts when neither of the others is
// there; without any tag the end is the file size.
qint64 TQWJAudioFile::AudioEndPosition() const
{
  const qint64 e = FID3v1Tag->Exists() ? FID3v1Tag->OffsetInStream() : ActiveFileClass()->FileSize();
  if (FAPEv2Tag->Exists() && FLyrics3Tag->Exists())
    return qMin(FAPEv2Tag->OffsetInStream(), FLyrics3Tag->OffsetInStream());
  if (FAPEv2Tag->Exists())
    return FAPEv2Tag->OffsetInStream();
  if (FLyrics3Tag->Exists())
    return FLyrics3Tag->OffsetInStream();
  return e;
}

qint64 TQWJAudioFile::ID3v1Offset() const { return FID3v1Tag->OffsetInStream(); }
qint64 TQWJAudioFile::ID3v2Offset() const { return FID3v2Tag->OffsetInStream(); }
qint64 TQWJAudioFile::Lyrics3v2Offset() const { return FLyrics3Tag->OffsetInStream(); }
qint64 TQWJAudioFile::APEv2Offset() const { return FAPEv2Tag->OffsetInStream(); }
qint64 TQWJAudioFile::FLACOffset() const
{
  // Tests the slot first because Reader would otherwise make a FLAC reader just to be asked.
  return FReaders[rdFLAC] ? Reader<TQWJAudioFileFLACFile>(rdFLAC).VorbisCommentsOffset() : -1;
}

TAbstractTagIterator *TQWJAudioFile::ID3v1Iterator() const { return FID3v1Tag->TagIterator(); }
TAbstractTagIterator *TQWJAudioFile::APEv2Iterator() const { return FAPEv2Tag->TagIterator(); }
TAbstractTagIterator *TQWJAudioFile::Lyrics3v2Iterator() const { return FLyrics3Tag->TagIterator(); }
// The WAV, Vorbis, ASF and MP4 iterators make their tag when it is missing, so they can be asked
// for any file type and then walk an empty list.
TAbstractTagIterator *TQWJAudioFile::WAVEIterator() const { return WAVTag().TagIterator(); }
TID3v2TagIterator *TQWJAudioFile::ID3v2Iterator() const { return FID3v2Tag->ID3v2Iterator(); }
TVorbisCommentTagIterator *TQWJAudioFile::VorbisCommentIterator() const { return VorbisTag().Iterator(); }
TWMATagIterator *TQWJAudioFile::ASFIterator() const { return ASFTag().Iterator(); }
TM4ATagIterator *TQWJAudioFile::M4AIterator() const { return M4ATag().Iterator(); }

// Lyrics3 and ID3v1 are read by key and have no getter here, so they give null. The date and
// number loops use the result untested; their orders must not contain these two sources.
TQWJAudioFileAbstractPropertyGetter *TQWJAudioFile::Getter(TSource ASource) const
{
  switch (ASource) {
  case srcID3v2: return FID3v2Tag->PropertyGetter();
  case srcAPEv2: return FAPEv2Getter.get();
  case srcVorbis: return VorbisTag().PropertyGetter();
  case srcASF: return ASFTag().PropertyGetter();
  case srcMP4: return M4ATag().PropertyGetter();
  case srcWAVE: return WAVTag().PropertyGetter();
  default: return nullptr;
  }
}

QString TQWJAudioFile::GetOptimalTextContent(TTextGetter AGetter, const char *ALyrics3Key, const char *AID3v1Key) const
{
  // The sources in the order they are asked; held on the stack, as every value of every file read asks.
  TSource order[6];
  qsizetype count = 0;
  // Does not check the bounds. The ID3v2 cache order fills all six places, so a seventh source
  // needs a larger array.
  const auto ask = [&](std::initializer_list<TSource> ASources) {
    for (const TSource source : ASources)
      order[count++] = source;
  };
  // With the priority on, an MPEG file is asked in the order APEv2, ID3v2, Lyrics3, ID3v1; with it
  // off, the first two change places.
  const bool ape = FGiveAPE2Priority;
  switch (FActiveFileType) {
  case aftMPEG: case aftMonkey: case aftWavePack:
    ask({ape ? srcAPEv2 : srcID3v2, ape ? srcID3v2 : srcAPEv2, srcLyrics3, srcID3v1});
    break;
  case aftID3v2Cache:
    // The cache may lie over a file of another type, so the Vorbis and MP4 tags kept from that
    // file are asked after the rest.
    ask({ape ? srcAPEv2 : srcID3v2, ape ? srcID3v2 : srcAPEv2, srcLyrics3, srcID3v1, srcVorbis, srcMP4});
    break;
  case aftMPEGPlus: ask({srcAPEv2, srcID3v1}); break;
  case aftOGG: case aftFLAC: ask({srcVorbis}); break;
  case aftWMA: ask({srcASF}); break;
  case aftM4A: ask({srcMP4}); break;
  case aftWAVE: ask({srcWAVE, srcID3v2}); break;
  case aftLyrics3Cache: ask({srcLyrics3}); break;
  default: return {};
  }
  for (qsizetype i = 0; i < count; ++i) {
    const TSource source = order[i];
    QString value;
    // An empty key means that this tag kind has no such field, and the source is passed over.
    if (source == srcLyrics3)
      value = *ALyrics3Key ? FLyrics3Tag->GetContentByKey(ALyrics3Key) : QString();
    else if (source == srcID3v1)
      value = *AID3v1Key ? FID3v1Tag->GetContentByKey(AID3v1Key) : QString();
    else if (TQWJAudioFileAbstractPropertyGetter *getter = Getter(source))
      value = (getter->*AGetter)();
    // The first non-empty answer wins as it stands; blanks alone stop the search too.
    if (!value.isEmpty())
      return TrimControls(value);
  }
  return {};
}

// Every entry of the included list becomes a const getter that names the property getter to call
// and the keys for Lyrics3 and ID3v1. A new plain text field is added as an entry there.
#define TAVRIN_TEXT_FIELD(Name, GetterName, Lyrics3, ID3v1)                                                    \
  QString TQWJAudioFile::Name() const                                                                          \
  {                                                                                                            \
    return GetOptimalTextContent(&TQWJAudioFileAbstractPropertyGetter::GetterName, Lyrics3, ID3v1);            \
  }
#include "tags/QWJAudioFileTextFields.inc"
#undef TAVRIN_TEXT_FIELD

TQWJFeaturedArtistRecord TQWJAudioFile::GetFeaturedArtist() const
{
  TQWJFeaturedArtistRecord result;
  const QString text = GetOptimalTextContent(&TQWJAudioFileAbstractPropertyGetter::GetFeaturedArtist, "", "");
  TQWJAudioFileHelper::SpiltFeaturedArtistString(text, result.Command, result.Artist);
  return result;
}

QString TQWJAudioFile::GetAlbumID() const
{
  return GetOptimalTextContent(&TQWJAudioFileAbstractPropertyGetter::GetAlbumID, "", "");
}

// Returns the first date that is not empty, or the last empty one when no source has a date.
// Sources are not merged: a bare year in the first tag hides a full date in the second, if the
// helper counts the year as not empty.
TQWJAudioFileDateRecord TQWJAudioFile::GetOptimalDateContent(TDateGetter AGetter) const
{
  QList<TSource> order;
  switch (FActiveFileType) {
  case aftWMA: order = {srcASF}; break;
  case aftOGG: case aftFLAC: order = {srcVorbis}; break;
  case aftM4A: order = {srcMP4}; break;
  case aftWAVE: order = {srcWAVE, srcID3v2}; break;
  // The cache order starts with ID3v2 whatever the APEv2 priority says, so the cached tag answers
  // first.
  case aftID3v2Cache: order = {srcID3v2, srcAPEv2, srcASF, srcVorbis, srcMP4, srcWAVE}; break;
  default: order = FGiveAPE2Priority ? QList<TSource>{srcAPEv2, srcID3v2} : QList<TSource>{srcID3v2, srcAPEv2};
  }
  TQWJAudioFileDateRecord date;
  for (TSource source : order) {
    date = (Getter(source)->*AGetter)();
    if (!TQWJAudioFileHelper::GetDateIsEmpty(date))
      return date;
  }
  return date;
}

TQWJAudioFileDateRecord TQWJAudioFile::ReleaseDate() const
{
  const TQWJAudioFileDateRecord date = GetOptimalDateContent(&TQWJAudioFileAbstractPropertyGetter::GetReleaseDate);
  if (!TQWJAudioFileHelper::GetDateIsEmpty(date))
    return date;
  // ID3v1 holds a single year, which serves for the release date alone; the other dates have no
  // such fallback. File types that do not read ID3v1 find the tag emptied by the load.
  return TQWJAudioFileHelper::GetDateItem(FID3v1Tag->GetContentByKey("Year"));
}

TQWJAudioFileDateRecord TQWJAudioFile::RecordingDate() const
{
  return GetOptimalDateContent(&TQWJAudioFileAbstractPropertyGetter::GetRecordingDate);
}

TQWJAudioFileDateRecord TQWJAudioFile::OriginalRecordingDate() const
{
  return GetOptimalDateContent(&TQWJAudioFileAbstractPropertyGetter::GetOriginalRecordingDate);
}

TQWJAudioFileDateRecord TQWJAudioFile::TaggingTime() const
{
  return GetOptimalDateContent(&TQWJAudioFileAbstractPropertyGetter::GetTaggingTime);
}

// The order for numbers, release type, quality and the custom fields. A list of one has a meaning
// of its own: GetOptimalNumber returns that source's answer as it stands.
QList<TQWJAudioFile::TSource> TQWJAudioFile::NumericOrder() const
{
  switch (FActiveFileType) {
  case aftOGG: case aftFLAC: return {srcVorbis};
  case aftWMA: return {srcASF};
  case aftM4A: return {srcMP4};
  case aftWAVE: return {srcWAVE, srcID3v2};
  case aftID3v2Cache: return {srcID3v2, srcAPEv2, srcMP4, srcVorbis, srcASF};
  default: return FGiveAPE2Priority ? QList<TSource>{srcAPEv2, srcID3v2} : QList<TSource>{srcID3v2, srcAPEv2};
  }
}

qint32 TQWJAudioFile::GetOptimalNumber(TNumberGetter AGetter, qint32 AAbsent, bool AID3v1Track) const
{
  // With AAbsent 0, every value up to 0 is absent; with -1, just -1 is, so a stored 0 is an
  // answer. For a track number, -1 from ID3v2 and 5 from APEv2 give 5, while 0 from ID3v2 gives 0
  // and ends the search.
  auto absent = [AAbsent](qint32 value) { return AAbsent == 0 ? value <= 0 : value == AAbsent; };
  const QList<TSource> order = NumericOrder();
  const bool single = order.size() == 1;
  qint32 value = AAbsent;
  for (TSource source : order) {
    value = (Getter(source)->*AGetter)();
    // A sole source is final even when it has nothing, so a FLAC file without a track number does
    // not fall back on ID3v1.
    if (single || !absent(value))
      return value;
  }
  // After a cache load the ID3v1 tag still belongs to the file beneath, so its track is not used.
  if (AID3v1Track && FActiveFileType != aftID3v2Cache)
    value = FID3v1Tag->GetContentByKeyAsInteger("Track");
  return value;
}

qint32 TQWJAudioFile::CurrentTrack() const
{
  return GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetCurrentTrack, -1, true);
}

qint32 TQWJAudioFile::TotalTrack() const
{
  return GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetTotalTrack, -1, false);
}

qint32 TQWJAudioFile::CurrentCD() const
{
  return GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetCurrentCD, -1, false);
}

qint32 TQWJAudioFile::TotalCD() const
{
  return GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetTotalCD, -1, false);
}

qint32 TQWJAudioFile::Rating() const
{
  return SnapRating(GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetRating, 0, false));
}

TReleaseType TQWJAudioFile::ReleaseType() const
{
  qint32 value = rtUndefined;
  for (TSource source : NumericOrder()) {
    // The first source with a defined value ends the search. If that value then fails the range
    // test below, the result is rtUndefined and the later sources are not asked.
    value = qint32(Getter(source)->GetReleaseType());
    if (value != rtUndefined)
      break;
  }
  // Whether a stored value names a release type is the enumeration's own range; bit 7 is kept as it is.
  return (value & 0x7F) > rtEP || value < 0 ? rtUndefined : TReleaseType(value);
}

TTrackQuality TQWJAudioFile::Quality() const
{
  qint32 value = tqUndefined;
  for (TSource source : NumericOrder()) {
    value = qint32(Getter(source)->GetQuality());
    if (value != tqUndefined)
      break;
  }
  return TTrackQuality(value);
}

bool TQWJAudioFile::HasPictures() const
{
  // A tag never made holds no picture.
  return FID3v2Tag->ID3v2Iterator()->APICCount() > 0 || (FVorbisTag && FVorbisTag->Iterator()->APICCount() > 0) ||
         (FASFTag && FASFTag->Iterator()->APICCount() > 0) || (FM4ATag && FM4ATag->Iterator()->APICCount() > 0);
}

bool TQWJAudioFile::HasMultipleComments() const { return FID3v2Tag->ID3v2Iterator()->NumberOfNativeComments() > 0; }

} // namespace tavrin

namespace tavrin {

QString TQWJAudioFile::ReplayGainText(const char *AKey) const
{
  if (FActiveFileType == aftOGG || FActiveFileType == aftFLAC)
    return FVorbisTag->GetContentByKey(QByteArray(AKey));
  QString value;
  // ID3v2 goes first here whatever the APEv2 priority is. An empty frame counts as missing and
  // lets APEv2 answer; with neither tag the text is empty and the callers read 0.
  if (FID3v2Tag->Exists())
    if (const auto *frame = ID3v2Iterator()->FindTXXXFrame(QString::fromLatin1(AKey)))
      value = frame->Content();
  if (value.isEmpty() && FAPEv2Tag->Exists())
    value = FAPEv2Tag->GetContentByKey(QByteArray(AKey));
  return value;
}

namespace {
// A stored gain or peak: " dB" dropped, "." as the decimal point; 0 when it is no number.
double ReplayNumber(QString AText)
{
  AText = AText.trimmed();
  if (AText.endsWith(QLatin1String(" dB"), Qt::CaseInsensitive))
    AText.chop(3);
  bool ok = false;
  const double value = AText.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

// A gain above 100 dB is no gain a file can carry: it reads 1, as the playback factor treats it.
double ReplayGainValue(double AGain) { return AGain > 100.0 ? 1.0 : AGain; }
} // namespace

double TQWJAudioFile::ReplayTrackGain() const { return ReplayGainValue(ReplayNumber(ReplayGainText("REPLAYGAIN_TRACK_GAIN"))); }
double TQWJAudioFile::ReplayAlbumGain() const { return ReplayGainValue(ReplayNumber(ReplayGainText("REPLAYGAIN_ALBUM_GAIN"))); }
// Peaks are not gains in dB, so the limit of 100 does not apply to them.
double TQWJAudioFile::ReplayTrackPeak() const { return ReplayNumber(ReplayGainText("REPLAYGAIN_TRACK_PEAK")); }
double TQWJAudioFile::ReplayAlbumPeak() const { return ReplayNumber(ReplayGainText("REPLAYGAIN_ALBUM_PEAK")); }

double TQWJAudioFile::ReplayGain() const
{
  return ReplayGain(TagSettings::ReplayGainMode());
}

// Turns the stored gain into a factor for the samples: mode 1 takes the track gain, mode 2 the
// album gain, and any other mode gives 1, which changes nothing. A gain of -6 dB gives about
// 0.501.
double TQWJAudioFile::ReplayGain(int AMode) const
{
  if (AMode != 1 && AMode != 2)
    return 1.0;
  // Reads the number directly and not through ReplayTrackGain, which turns a gain above 100 into 1
  // dB; that would give a factor of about 1.122 instead of 1.
  const double gain = ReplayNumber(ReplayGainText(AMode == 1 ? "REPLAYGAIN_TRACK_GAIN" : "REPLAYGAIN_ALBUM_GAIN"));
  // A missing or unreadable gain arrives as 0 and means no change, just like a stored 0.
  if (gain == 0.0 || gain > 100.0)
    return 1.0;
  const double factor = std::pow(10.0, gain / 20.0);
  return std::isfinite(factor) ? factor : 1.0;
}

} // namespace tavrin

namespace tavrin {

QString TQWJAudioFile::CustomTagField(int ANumber) const
{
  TTextGetter getter = nullptr;
  switch (ANumber) {
  case 1: getter = &TQWJAudioFileAbstractPropertyGetter::GetCustomTagField1; break;
  case 2: getter = &TQWJAudioFileAbstractPropertyGetter::GetCustomTagField2; break;
  case 3: getter = &TQWJAudioFileAbstractPropertyGetter::GetCustomTagField3; break;
  case 4: getter = &TQWJAudioFileAbstractPropertyGetter::GetCustomTagField4; break;
  case 5: getter = &TQWJAudioFileAbstractPropertyGetter::GetCustomTagField5; break;
  default: return {};
  }
  // Walks the number order, so Lyrics3 and ID3v1 are not asked, and returns the value untrimmed,
  // unlike GetOptimalTextContent.
  for (TSource source : NumericOrder()) {
    const QString value = (Getter(source)->*getter)();
    if (!value.isEmpty())
      return value;
  }
  return {};
}

qint32 TQWJAudioFile::Obscure() const
{
  const qint32 value = GetOptimalNumber(&TQWJAudioFileAbstractPropertyGetter::GetObscure, 0, false);
  // Keeps the result within 0 to 255; 256 gives 0, and so does a negative value, which a sole
  // source can pass through.
  return value < 0 || value >= 256 ? 0 : value;
}

QString TQWJAudioFile::PUID() const
{
  return GetOptimalTextContent(&TQWJAudioFileAbstractPropertyGetter::GetPUID, "", "");
}

QString TQWJAudioFile::InitialKey() const
{
  return GetOptimalTextContent(&TQWJAudioFileAbstractPropertyGetter::GetInitialKey, "", "");
}

} // namespace tavrin
