// Moving values into the master (ID3v2) tag from the file's own tags, and between the master and the ID3v1 tag.
#include "tags/QWJAudioFile.h"

#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <QFile>

namespace tavrin {

namespace {

using TRemapStep = void (*)(TQWJAudioFile &);

// The name is pasted into both calls, so TAVRIN_REMAP(Title) becomes a lambda running
// AFile.SetTitle(AFile.Title()). The lambda captures nothing, which lets it convert to the plain
// function pointer TRemapStep. A field whose getter is not called exactly Name cannot use the
// macro; AlbumID, read through GetAlbumID, is therefore written out by hand in the table.
#define TAVRIN_REMAP(Name) [](TQWJAudioFile &AFile) { AFile.Set##Name(AFile.Name()); }

// Every field the getters choose among the file's tags, written into the master, in this order.
const TRemapStep kRemapSteps[] = {
    TAVRIN_REMAP(ISRC), TAVRIN_REMAP(CatalogNumber), TAVRIN_REMAP(OriginalRecordingDate), TAVRIN_REMAP(Album),
    TAVRIN_REMAP(Artist), TAVRIN_REMAP(RecordingDate), TAVRIN_REMAP(Title), TAVRIN_REMAP(Comment),
    TAVRIN_REMAP(CurrentTrack), TAVRIN_REMAP(Genre), TAVRIN_REMAP(Lyrics), TAVRIN_REMAP(TotalTrack),
    TAVRIN_REMAP(MultipleArtists), TAVRIN_REMAP(SubTitle), TAVRIN_REMAP(AlbumArtist), TAVRIN_REMAP(Remix),
    TAVRIN_REMAP(CurrentCD), TAVRIN_REMAP(TotalCD), TAVRIN_REMAP(Rating), TAVRIN_REMAP(ReleaseType),
    TAVRIN_REMAP(AlbumSortOrder), TAVRIN_REMAP(ArtistSortOrder), TAVRIN_REMAP(TitleSortOrder),
    TAVRIN_REMAP(BandOrchestra), TAVRIN_REMAP(Biography), TAVRIN_REMAP(BPM), TAVRIN_REMAP(Composer),
    TAVRIN_REMAP(Conductor), TAVRIN_REMAP(Copyright), TAVRIN_REMAP(EncodedBy), TAVRIN_REMAP(Lyricist),
    TAVRIN_REMAP(Mood), TAVRIN_REMAP(OriginalFilename), TAVRIN_REMAP(Preference), TAVRIN_REMAP(Publisher),
    TAVRIN_REMAP(Situation), TAVRIN_REMAP(Studio), TAVRIN_REMAP(Tempo), TAVRIN_REMAP(OriginalArtist),
    TAVRIN_REMAP(OriginalTitle), TAVRIN_REMAP(ArtistURL), TAVRIN_REMAP(AudioFileURL), TAVRIN_REMAP(Language),
    TAVRIN_REMAP(OriginalLyricist), TAVRIN_REMAP(PartOfSeries), TAVRIN_REMAP(Subtracks), TAVRIN_REMAP(TaggingTime),
    TAVRIN_REMAP(ReleaseDate), TAVRIN_REMAP(Quality), TAVRIN_REMAP(AlbumSubtitle),
    [](TQWJAudioFile &AFile) { AFile.SetAlbumID(AFile.GetAlbumID()); }, TAVRIN_REMAP(Media),
    TAVRIN_REMAP(SoftwareSettings), TAVRIN_REMAP(CommercialURL), TAVRIN_REMAP(ContentGroupDescription),
    TAVRIN_REMAP(Owner), TAVRIN_REMAP(ProducedNotice), TAVRIN_REMAP(PublisherURL), TAVRIN_REMAP(RadioStationURL),
    TAVRIN_REMAP(TMCL), TAVRIN_REMAP(TIPL), TAVRIN_REMAP(Obscure), TAVRIN_REMAP(AlbumArtistSortOrder),
    TAVRIN_REMAP(CustomTagField1), TAVRIN_REMAP(CustomTagField2), TAVRIN_REMAP(CustomTagField3),
    TAVRIN_REMAP(CustomTagField4), TAVRIN_REMAP(CustomTagField5), TAVRIN_REMAP(PUID)};

#undef TAVRIN_REMAP

} // namespace

// Runs the step table, then copies the pictures. Each step reads its value just before writing it,
// so later getters run when the earlier fields have already been set. Vorbis comments with unknown
// keys are not covered here; RemapVorbisCommentsToID3v2 is a separate call.
void TQWJAudioFile::RemapTagContentsToID3v2()
{
  for (TRemapStep step : kRemapSteps)
    step(*this);
  // Comes after the loop, because the steps for the album, artist, title and album artist sort
  // orders have to be through first.
  FID3v2Tag->MarkSortOrdersFromFile();
  // The writers of these kinds put the master's pictures in place of the file's own: a master without them
  // would take the covers away from every edit that starts here.
  RemapPicturesToID3v2();
}

// Carries over just the comments for which KnowField() is false, as COMM items named after the
// Vorbis key. List entries of another class fail the cast and are skipped.
void TQWJAudioFile::RemapVorbisCommentsToID3v2()
{
  for (const std::unique_ptr<TQWJAbstractTagField> &field : VorbisTag().TagList())
    if (const auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get()); comment && !comment->KnowField())
      AddCOMMItemToID3v2List(QString::fromUtf8(comment->Key()), comment->Content());
}

// The pictures go into the master in memory: no picture file is written on the way.
void TQWJAudioFile::RemapVorbisPicturesToID3v2()
{
  const TVorbisCommentTagIterator *iterator = VorbisTag().Iterator();
  for (qsizetype i = 0; i < iterator->APICCount(); ++i) {
    const TFLACPicture *picture = iterator->GetAPICFrame(i);
    AddAPICItem(quint8(picture->PictureType()), picture->Description(), [picture](TQWJID3v2AttachedPictureField &AFrame) {
      AFrame.SetMIMEType(picture->MIME());
      AFrame.SetPictureData(picture->PictureData());
    });
  }
}

// The source frames already have the master's own frame class, so type, description, MIME type and
// data pass across without conversion.
void TQWJAudioFile::RemapWMAPicturesToID3v2()
{
  const TWMATagIterator *iterator = ASFTag().Iterator();
  for (qsizetype i = 0; i < iterator->APICCount(); ++i) {
    const TQWJID3v2AttachedPictureField *picture = iterator->GetAPICFrame(i);
    AddAPICItem(picture->PictureType(), picture->Description(), [picture](TQWJID3v2AttachedPictureField &AFrame) {
      AFrame.SetMIMEType(picture->MIMEType());
      AFrame.SetPictureData(picture->PictureData());
    });
  }
}

void TQWJAudioFile::RemapM4APicturesToID3v2()
{
  const TM4ATagIterator *iterator = M4ATag().Iterator();
  for (qsizetype i = 0; i < iterator->APICCount(); ++i) {
    const TPictureDataAtom *cover = iterator->GetAPICFrame(i);
    // The cover atom supplies no picture type or description here, so each one is entered as type
    // 3, the front cover in ID3v2. The number keeps the descriptions distinct, since ID3v2 tells
    // the pictures of a tag apart by them: i = 0 gives "Attached picture 1", i = 1 gives "Attached
    // picture 2".
    AddAPICItem(3, QStringLiteral("Attached picture %1").arg(i + 1), [cover](TQWJID3v2AttachedPictureField &AFrame) {
      // The MIME type follows from the atom's type field alone: 14 gives PNG, any other value
      // JPEG. The image bytes are not examined.
      AFrame.SetMIMEType(cover->FPictureType == 14 ? QByteArray("image/png") : QByteArray("image/jpeg"));
      AFrame.SetPictureData(cover->FData);
    });
  }
}

// Chooses the source by FActiveFileType, so that must still name the file's real kind when this
// runs. OGG and FLAC share one path because both keep their pictures in the Vorbis tag; kinds not
// listed copy nothing.
void TQWJAudioFile::RemapPicturesToID3v2()
{
  switch (FActiveFileType) {
  case aftOGG:
  case aftFLAC:
    RemapVorbisPicturesToID3v2();
    break;
  case aftWMA:
    RemapWMAPicturesToID3v2();
    break;
  case aftM4A:
    RemapM4APicturesToID3v2();
    break;
  default:
    break;
  }
}

// --- ID3v1

void TQWJAudioFile::CopyID3v2ToID3v1(bool AOverwrite)
{
  // With AOverwrite every field is replaced, even by an empty value. Without it only gaps are
  // filled: a text of blanks, or a year or track of 0 or less, counts as a gap.
  TQWJID3v1Tag &tag = *FID3v1Tag;
  const std::pair<const char *, QString (TQWJAudioFile::*)() const> texts[] = {
      {"Title", &TQWJAudioFile::Title}, {"Artist", &TQWJAudioFile::Artist}, {"Album", &TQWJAudioFile::Album},
      {"Comment", &TQWJAudioFile::Comment}, {"Genre", &TQWJAudioFile::Genre}};
  for (const auto &[key, getter] : texts)
    if (AOverwrite || tag.GetContentByKey(key).trimmed().isEmpty())
      tag.SetContentByKey(key, (this->*getter)());
  if (AOverwrite || tag.GetContentByKeyAsInteger("Year") <= 0)
    tag.SetContentByKeyAsInteger("Year", ReleaseDate().Year);
  if (AOverwrite || tag.GetContentByKeyAsInteger("Track") <= 0) {
    // The tag keeps the track in one byte: a number it cannot hold is left out, not cut to its low byte.
    const qint32 track = CurrentTrack();
    // Track 255 is kept, while 300 is stored as 0, meaning no track; its low byte would have read
    // as track 44.
    tag.SetContentByKeyAsInteger("Track", track > 255 ? 0 : track);
  }
}

void TQWJAudioFile::CopyID3v1ToID3v2(bool AOverwrite, const TQWJID3v1Tag *AID3Tag)
{
  // A null AID3Tag means the file's own ID3v1 tag.
  const TQWJID3v1Tag &source = AID3Tag ? *AID3Tag : *FID3v1Tag;
  // Gaps are judged on the master alone, not through the file's getters, so a value found only in
  // another tag does not stop the copy.
  TQWJAudioFileAbstractPropertyGetter *master = FID3v2Tag->PropertyGetter();
  using TMasterGetter = QString (TQWJAudioFileAbstractPropertyGetter::*)();
  using TSetter = void (TQWJAudioFile::*)(const QString &);
  struct TRow { const char *Key; TMasterGetter Master; TSetter Set; };
  const TRow rows[] = {{"Title", &TQWJAudioFileAbstractPropertyGetter::GetTitle, &TQWJAudioFile::SetTitle},
                       {"Artist", &TQWJAudioFileAbstractPropertyGetter::GetArtist, &TQWJAudioFile::SetArtist},
                       {"Album", &TQWJAudioFileAbstractPropertyGetter::GetAlbum, &TQWJAudioFile::SetAlbum},
                       {"Comment", &TQWJAudioFileAbstractPropertyGetter::GetComment, &TQWJAudioFile::SetComment},
                       {"Genre", &TQWJAudioFileAbstractPropertyGetter::GetGenre, &TQWJAudioFile::SetGenre}};
  for (const TRow &row : rows) {
    const QString value = source.GetContentByKey(row.Key).trimmed();
    // An empty source text never replaces anything, even with AOverwrite.
    if (!value.isEmpty() && (AOverwrite || (master->*row.Master)().isEmpty()))
      (this->*row.Set)(value);
  }
  const qint32 year = source.GetContentByKeyAsInteger("Year");
  if (year >= 0 && (AOverwrite || master->GetReleaseDate().Year <= 0)) {
    // Starting from the present release date keeps its other parts: 1999-05-02 with a source year
    // of 2001 becomes 2001-05-02.
    TQWJAudioFileDateRecord date = ReleaseDate();
    date.Year = year;
    SetReleaseDate(date);
  }
  // ID3v1.1 stores "no track" as 0: it must not replace the master's track by nothing.
  const qint32 track = source.GetContentByKeyAsInteger("Track");
  if (track > 0 && (AOverwrite || master->GetCurrentTrack() <= 0))
    SetCurrentTrack(track);
}

// Fills gaps from the ID3v1 tag of another file and never overwrites. A file that cannot be opened
// raises EQWJAudioFile before any field has changed.
void TQWJAudioFile::MergeID3v1CacheFile(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EQWJAudioFile(QStringLiteral("Cannot open file (%1)").arg(AFilename));
  TQWJID3v1Tag cache;
  // The offset of 0 counts from the end of the file, where an ID3v1 tag lies.
  cache.LoadFromStream(file, AFilename, 0, TSeekOrigin::soEnd);
  using TGetter = QString (TQWJAudioFile::*)() const;
  using TSetter = void (TQWJAudioFile::*)(const QString &);
  struct TRow { const char *Key; TGetter Get; TSetter Set; };
  const TRow rows[] = {{"Artist", &TQWJAudioFile::Artist, &TQWJAudioFile::SetArtist},
                       {"Title", &TQWJAudioFile::Title, &TQWJAudioFile::SetTitle},
                       {"Album", &TQWJAudioFile::Album, &TQWJAudioFile::SetAlbum},
                       {"Comment", &TQWJAudioFile::Comment, &TQWJAudioFile::SetComment},
                       {"Genre", &TQWJAudioFile::Genre, &TQWJAudioFile::SetGenre}};
  for (const TRow &row : rows) {
    const QString value = cache.GetContentByKey(row.Key);
    // Here the gap is judged through the file's getters, unlike in CopyID3v1ToID3v2, which asks
    // the master.
    if (!value.isEmpty() && (this->*row.Get)().isEmpty())
      (this->*row.Set)(value);
  }
  const qint32 year = cache.GetContentByKeyAsInteger("Year");
  if (year > 0 && TQWJAudioFileHelper::GetDateIsEmpty(ReleaseDate())) {
    // A fresh record leaves the parts other than the year at -1, so a cached 1987 gives a date
    // with a year and nothing else.
    TQWJAudioFileDateRecord date;
    date.Year = year;
    SetReleaseDate(date);
  }
  const qint32 track = cache.GetContentByKeyAsInteger("Track");
  // Below 1 covers both 0 and a negative value for an unset track.
  if (track > 0 && CurrentTrack() < 1)
    SetCurrentTrack(track);
}

// An emptied comment counts as a gap, so a later CopyID3v2ToID3v1 fills it again even without
// AOverwrite. The same holds for the track set to 0 below.
void TQWJAudioFile::ClearID3v1Comment() { FID3v1Tag->SetContentByKey("Comment", QString()); }
void TQWJAudioFile::ClearID3v1Track() { FID3v1Tag->SetContentByKeyAsInteger("Track", 0); }
void TQWJAudioFile::SetHasID3v2() { FID3v2Tag->SetExists(true); }

// The active type becomes aftMPEG whichever value is passed. From then on RemapPicturesToID3v2
// takes its default branch and copies no pictures, so remapping from the file's own tags has to
// come before this call.
void TQWJAudioFile::SetForceSaveContentsFromID3v2(bool AValue)
{
  FForceSaveContentsFromID3v2 = AValue;
  FActiveFileType = aftMPEG;
}

} // namespace tavrin
