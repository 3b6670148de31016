// The facade's values that are not plain fields of one tag: custom fields and PUID set into the master,
// ReplayGain carried into the master, derived fallbacks, tag sizes, the XML export and the best front cover.
#include "tags/QWJAudioFile.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/xml/Xml.h"
#include "tags/TagSettings.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>
#include <QStringConverter>

#include <cfenv>
#include <cmath>

namespace tavrin {

// --- master frame operations

void TQWJAudioFile::AddTXXXItemToID3v2List(const QString &ADescription, const QString &AValue)
{
  // The description is the key: an existing frame gets the new content in place, so its position
  // in the tag stays and no second frame with that description is added. An empty text is stored
  // as well; removing a frame is left to the number overload.
  TID3v2TagIterator *iterator = FID3v2Tag->ID3v2Iterator();
  if (TQWJID3v2TXXXWXXXField *frame = iterator->FindTXXXFrame(ADescription)) {
    frame->SetContent(AValue);
    return;
  }
  auto frame = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
  frame->SetDescription(ADescription);
  frame->SetContent(AValue);
  // Ownership moves into the tag list here and the local pointer becomes null, which is why the
  // frame is fetched again through back() for the iterator.
  FID3v2Tag->TagList().push_back(std::move(frame));
  // The kind lists hold every frame before it (the search above used them): the new one joins them at the end.
  iterator->AddToKindList(FID3v2Tag->TagList().back().get());
}

// Treats 0 as "no value": any other number is stored as text through the overload above, while 0
// takes the frame out. For example 4 writes "4", and a later 0 deletes that frame instead of
// writing "0".
void TQWJAudioFile::AddTXXXItemToID3v2List(const QString &ADescription, qint32 AValue)
{
  if (AValue != 0) {
    AddTXXXItemToID3v2List(ADescription, QString::number(AValue));
    return;
  }
  TID3v2TagIterator *iterator = FID3v2Tag->ID3v2Iterator();
  const TQWJID3v2TXXXWXXXField *frame = iterator->FindTXXXFrame(ADescription);
  if (!frame)
    return;
  TQWJTagFieldList &list = FID3v2Tag->TagList();
  // Compared by address, so exactly the found frame goes. The list owns its frames, so this also
  // destroys it, and the pointer must not be used afterwards.
  std::erase_if(list, [frame](const std::unique_ptr<TQWJAbstractTagField> &f) { return f.get() == frame; });
  // The iterator's kind lists still refer to the destroyed frame, so they have to be rebuilt
  // before anything searches them again.
  iterator->UpdateFieldLinks();
}

// Works like the text overload for TXXX, but on comment frames. The language is set just for a new
// frame; a frame found by its description keeps the language it has.
void TQWJAudioFile::AddCOMMItemToID3v2List(const QString &ADescription, const QString &AValue)
{
  TID3v2TagIterator *iterator = FID3v2Tag->ID3v2Iterator();
  if (TQWJID3v2CommentField *frame = iterator->FindCOMMFrame(ADescription)) {
    frame->SetContent(AValue);
    return;
  }
  auto frame = std::make_unique<TQWJID3v2CommentField>(QByteArray("COMM"), true);
  frame->SetDescription(ADescription);
  frame->SetLanguage("ENG");
  frame->SetContent(AValue);
  FID3v2Tag->TagList().push_back(std::move(frame));
  // The kind lists hold every frame before it (the search above used them): the new one joins them at the end.
  iterator->AddToKindList(FID3v2Tag->TagList().back().get());
}

// Numbers outside 1 to 5 are ignored without an error. For 3 the value goes to the TXXX frame
// "#Tavrin Custom Field 3", and the comment frame "Songs-DB_Custom3" is kept in step if the tag
// already has it; that comment is never created here.
void TQWJAudioFile::SetCustomTagField(int ANumber, const QString &AValue)
{
  if (ANumber < 1 || ANumber > 5)
    return;
  AddTXXXItemToID3v2List(QStringLiteral("#Tavrin Custom Field %1").arg(ANumber), AValue);
  // Without this update a file that carries both frames would hold two different values for the
  // same custom field.
  if (TQWJID3v2CommentField *other =
          FID3v2Tag->ID3v2Iterator()->FindCOMMFrame(QStringLiteral("Songs-DB_Custom%1").arg(ANumber)))
    other->SetContent(AValue);
}

// An empty value leaves a frame with empty content, since the text overload does not delete.
void TQWJAudioFile::SetPUID(const QString &AValue) { AddTXXXItemToID3v2List(QStringLiteral("MusicIP PUID"), AValue); }

// --- ReplayGain in the master

namespace {
// The order is a contract: the four questions below use fixed indexes into it, and
// ConvertReplayGainToID3v2 pairs it with its array of values.
const char *const kReplayKeys[] = {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN",
                                   "REPLAYGAIN_ALBUM_PEAK"};
} // namespace

// This and the next three report that a frame is present, not what it says: a gain frame holding
// "0" still counts. Exists() comes first, so a tag that is not there is never searched.
bool TQWJAudioFile::ID3v2TrackGain() const
{
  return FID3v2Tag->Exists() && ID3v2Iterator()->FindTXXXFrame(QLatin1String(kReplayKeys[0]));
}
bool TQWJAudioFile::ID3v2TrackPeak() const
{
  return FID3v2Tag->Exists() && ID3v2Iterator()->FindTXXXFrame(QLatin1String(kReplayKeys[1]));
}
bool TQWJAudioFile::ID3v2AlbumGain() const
{
  return FID3v2Tag->Exists() && ID3v2Iterator()->FindTXXXFrame(QLatin1String(kReplayKeys[2]));
}
bool TQWJAudioFile::ID3v2AlbumPeak() const
{
  return FID3v2Tag->Exists() && ID3v2Iterator()->FindTXXXFrame(QLatin1String(kReplayKeys[3]));
}

// Turns a gain in dB into ten 8-digit hexadecimal numbers, each with a space before it. Just the
// first four depend on the gain. For 0 dB they are 000003E8 twice (1000) and 000009C4 twice
// (2500); for -6 dB they are 00000F8D twice (3981) and 000026E1 twice (9953).
QString TQWJAudioFile::ITunNormText(double AGain)
{
  // Rounded half to even, as the FPU's default rounding does; at most FFFE.
  auto norm = [AGain](double base) -> quint32 {
    // A negative gain gives a larger number: every 10 dB down multiplies the base by ten. With the
    // base 1000 the cap is reached at about -18.2 dB.
    const double value = base * std::pow(10.0, -AGain / 10.0);
    // The test runs before the conversion to quint32, because converting an infinite, NaN or too
    // large double to an integer is undefined.
    if (!std::isfinite(value) || value >= 65534.0)
      return 65534;
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for the surrounding code.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded < 0 ? 0 : quint32(rounded);
  };
  auto hex = [](quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
  const QString n1000 = hex(norm(1000.0)), n2500 = hex(norm(2500.0));
  const QStringList parts = {n1000,       n1000,       n2500,       n2500,       "00024CA8",
                             "00024CA8", "00007FFF", "00007FFF", "00024CA8", "00024CA8"};
  QString text;
  for (const QString &part : parts)
    text += QLatin1Char(' ') + part;
  return text;
}

// Carries the gains and peaks into the master tag where it lacks them, and returns whether a TXXX
// frame was added. An iTunNORM comment written on its own leaves the result false.
bool TQWJAudioFile::ConvertReplayGainToID3v2(bool AWriteNORM)
{
  // Numbers are written with "." whatever the locale: QString::number does not follow it.
  const double values[] = {ReplayTrackGain(), ReplayTrackPeak(), ReplayAlbumGain(), ReplayAlbumPeak()};
  bool added = false;
  for (int i = 0; i < 4; ++i) {
    const QString name = QLatin1String(kReplayKeys[i]);
    // A value of 0 means there is nothing to carry over, and a frame already in the master wins
    // over the value.
    if (values[i] != 0.0 && !ID3v2Iterator()->FindTXXXFrame(name)) {
      // Fifteen significant digits keep a double's decimal text clean: -6.5 becomes "-6.5" and 0.1
      // stays "0.1".
      AddTXXXItemToID3v2List(name.toLower(), QString::number(values[i], 'g', 15));
      added = true;
    }
    if (!AWriteNORM || values[i] == 0.0)
      continue;
    // Peaks (indexes 1 and 3) have no part in the comment. The album gain comes later in the loop
    // and the comment is found by its description, so its text replaces the one just written for
    // the track gain.
    if (i == 0)
      AddCOMMItemToID3v2List(QStringLiteral("iTunNORM"), ITunNormText(values[i]));
    else if (i == 2 && !ID3v2Iterator()->FindCOMMFrame(QLatin1String(kReplayKeys[2])))
      AddCOMMItemToID3v2List(QStringLiteral("iTunNORM"), ITunNormText(values[i]));
  }
  return added;
}

// --- derived values

qint32 TQWJAudioFile::GetOptimalArtistPictureID() const
{
  const TID3v2TagIterator *iterator = ID3v2Iterator();
  if (iterator->APICCount() == 0)
    return -1;
  // The order of this list is the preference, not the order in the tag: with pictures of type 7
  // and 8 the index of the type 8 picture is returned. The index counts APIC frames, and -1 means
  // that none of these types is present.
  for (int type : {8, 7, 9, 10, 11, 12})
    if (const qsizetype index = iterator->FindAPICIndexForType(type); index >= 0)
      return qint32(index);
  return -1;
}

// The sort order values fall back to the plain name, and the album artist to the artist, so a
// caller can sort or group without testing for empty texts itself.
QString TQWJAudioFile::OptimalAlbumSortOrder() const
{
  const QString value = AlbumSortOrder();
  return value.isEmpty() ? Album() : value;
}

QString TQWJAudioFile::OptimalArtistSortOrder() const
{
  const QString value = ArtistSortOrder();
  return value.isEmpty() ? Artist() : value;
}

QString TQWJAudioFile::OptimalTitleSortOrder() const
{
  const QString value = TitleSortOrder();
  return value.isEmpty() ? Title() : value;
}

QString TQWJAudioFile::OptimalAlbumArtist() const
{
  const QString value = AlbumArtist();
  return value.isEmpty() ? Artist() : value;
}

// The fallback takes the whole record and does not merge parts. A release date of just 2001 wins
// over a recording date of 2001-05-03, and the month and day are not filled in from it.
TQWJAudioFileDateRecord TQWJAudioFile::OptimalReleaseDate() const
{
  const TQWJAudioFileDateRecord release = ReleaseDate();
  return TQWJAudioFileHelper::GetDateIsEmpty(release) ? RecordingDate() : release;
}

// The mirror of OptimalReleaseDate. Both read the plain dates and not each other, otherwise two
// empty dates would recurse without end.
TQWJAudioFileDateRecord TQWJAudioFile::OptimalRecordingDate() const
{
  const TQWJAudioFileDateRecord recording = RecordingDate();
  return TQWJAudioFileHelper::GetDateIsEmpty(recording) ? ReleaseDate() : recording;
}

QString TQWJAudioFile::GetOptimalDigitText(qint32 ADigit) { return ADigit > 0 ? QString::number(ADigit) : QString(); }

// Cover here means a new version of an existing song, not a picture: one original title, artist or
// lyricist is enough, or an original recording date with a year. A month or day without a year
// does not count.
bool TQWJAudioFile::IsCover() const
{
  return !OriginalTitle().isEmpty() || !OriginalArtist().isEmpty() || !OriginalLyricist().isEmpty() ||
         OriginalRecordingDate().Year > 0;
}

// The file type is tested first, so an ASF tag object belonging to another kind of file does not
// matter, and a missing one answers false.
bool TQWJAudioFile::IsProtectedFile() const { return FActiveFileType == aftWMA && FASFTag && FASFTag->IsProtected(); }

QString TQWJAudioFile::GetFirstNativeComment() const
{
  const TID3v2TagIterator *iterator = ID3v2Iterator();
  // The first native comment ends the search even when its content is empty. Just CR LF pairs
  // become spaces; a single LF stays in the text.
  for (qsizetype i = 0; i < iterator->COMMCount(); ++i)
    if (const TQWJID3v2CommentField *comment = iterator->GetCOMMFrame(i); comment && comment->IsNative())
      return QString(comment->Content()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return {};
}

qint64 TQWJAudioFile::ID3v2Size() const { return FID3v2Tag->Size(); }
qint64 TQWJAudioFile::APEv2Size() const { return FAPEv2Tag->Size(); }
qint64 TQWJAudioFile::ID3v1Size() const { return FID3v1Tag->Size(); }
qint64 TQWJAudioFile::Lyrics3v2Size() const { return FLyrics3Tag->Size(); }
bool TQWJAudioFile::BadAPETag() const { return FAPEv2Tag->BadHeader(); }
QString TQWJAudioFile::ID3v2TagVersion() const { return FID3v2Tag->GetVersion(); }
bool TQWJAudioFile::OldFeaturedArtistConverted() const { return FID3v2Tag->FeaturedArtistConverted(); }

void TQWJAudioFile::GetAudioStartAndEndPositionFromFile(const QString &AFilename, qint64 &AStartPos, qint64 &AEndPos)
{
  TQWJAudioFile file;
  file.LoadFromFile(AFilename);
  AStartPos = file.AudioStartPosition();
  AEndPos = file.AudioEndPosition();
}

// --- XML export

namespace {

// A path inside a CDATA section, escaped the way the export's readers expect.
QString PictureLine(const char *AElement, QString APath)
{
  // Backslashes have to be doubled before the apostrophes are escaped, or the backslash added for
  // an apostrophe would be doubled as well. C:\a'b becomes C:\\a\'b.
  APath.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
  // "]]>" would end the section early.
  APath.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  // Both values are given to one arg() call, which replaces them in a single pass, so a "%1"
  // inside a path is left as it is.
  return QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(QLatin1String(AElement), APath);
}

void AppendTag(QStringList &ALines, const char *AType, const TQWJTagFieldList &AFields, bool ASkipAsfIds = false)
{
  static const QByteArray skipped[] = {"WM/MEDIACLASSPRIMARYID", "WM/MEDIACLASSSECONDARYID", "WM/WMCONTENTID",
                                       "WM/WMCOLLECTIONID",      "WM/WMCOLLECTIONGROUPID",   "GN/UNIQUEFILEIDENTIFIER",
                                       "WM/UNIQUEFILEIDENTIFIER"};
  ALines << QStringLiteral("<tag type=\"%1\">").arg(QLatin1String(AType));
  for (const auto &field : AFields) {
    // Keys are compared in upper case, so the list above must be written in upper case too.
    if (ASkipAsfIds && std::find(std::begin(skipped), std::end(skipped), field->Key().toUpper()) != std::end(skipped))
      continue;
    const QString line = field->ToXML();
    // A field without an XML form adds no line, but the surrounding tag element is written even if
    // no field produces one.
    if (!line.isEmpty())
      ALines << line;
  }
  ALines << QStringLiteral("</tag>");
}

} // namespace

QStringList TQWJAudioFile::ExportToXMLLines(const QString &AExternalArtistPicture, const QString &AExternalAlbumPicture,
                                            const QString &ACharSet, const QString &AOverriddenFileData,
                                            const QString &AExternalData) const
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(TQWJXMLHelper::PrepareXMLString(ACharSet));
  lines << QStringLiteral("<EARData>");
  lines << PictureLine("ExternalArtistPicture", AExternalArtistPicture);
  lines << PictureLine("ExternalAlbumPicture", AExternalAlbumPicture);
  // This text and AOverriddenFileData are inserted unchanged, so the caller must pass finished
  // XML. The overriding data takes the place of the active file's own element.
  if (!AExternalData.isEmpty())
    lines << AExternalData;
  if (!AOverriddenFileData.isEmpty())
    lines << AOverriddenFileData;
  else if (const TQWJAbstractFile *file = ActiveFileClass())
    lines << file->ToXML();
  if (FID3v2Tag->Exists())
    AppendTag(lines, "ID32", FID3v2Tag->TagList());
  // The Vorbis, ASF and MP4 tags can be null and are tested for that; the other four are used as
  // always present.
  if (FVorbisTag && FVorbisTag->Exists())
    AppendTag(lines, "Vorbis", FVorbisTag->TagList());
  if (FAPEv2Tag->Exists())
    AppendTag(lines, "APE2", FAPEv2Tag->TagList());
  if (FASFTag && FASFTag->Exists())
    AppendTag(lines, "ASF", FASFTag->TagList(), true);
  if (FID3v1Tag->Exists())
    AppendTag(lines, "ID31", FID3v1Tag->TagList());
  if (FLyrics3Tag->Exists())
    AppendTag(lines, "Lyrics3", FLyrics3Tag->TagList());
  if (FM4ATag && FM4ATag->Exists())
    AppendTag(lines, "M4A", FM4ATag->TagList());
  lines << QStringLiteral("</EARData>");
  return lines;
}

void TQWJAudioFile::ExportToXML(const QString &AFilename, const QString &AExternalArtistPicture,
                                const QString &AExternalAlbumPicture, const QString &ACharSet,
                                const QString &AOverriddenFileData, const QString &AExternalData) const
{
  const QString text = ExportToXMLLines(AExternalArtistPicture, AExternalAlbumPicture, ACharSet, AOverriddenFileData,
                                        AExternalData)
                           .join(QStringLiteral("\r\n"));
  // The declaration names the encoding; the bytes follow it (UTF-8 when the name is unknown).
  QStringEncoder encoder(ACharSet.toLatin1().constData());
  const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toUtf8();
  ReplaceFileContent(AFilename, bytes);
}

// --- best front picture

QString TQWJAudioFile::ExtractOptimalFrontPicture() const
{
  // Pictures of other tag kinds are saved through a picture frame, so one routine names and writes the file.
  TQWJID3v2AttachedPictureField picture(QByteArray("APIC"), true);
  bool found = false;
  const QString extension = QFileInfo(FActiveFilename).suffix().toUpper();
  // The type is the outer loop, so a better type later in the tag beats an earlier picture. Types
  // 0, 4, 3 in that order give index 2, types 0, 4 give index 1, and a tag with only type 7 gives
  // -1.
  auto firstOfTypes = [](auto &&count, auto &&typeAt) -> qsizetype {
    for (int type : {3, 4, 0})
      for (qsizetype i = 0; i < count; ++i)
        if (typeAt(i) == type)
          return i;
    return -1;
  };
  if (FActiveFileType == aftM4A) {
    if (FM4ATag && FM4ATag->Iterator()->APICCount() > 0) {
      // MP4 covers are not searched by type: the first one is taken and labelled as type 3, the
      // type preferred for the other formats.
      const TPictureDataAtom *cover = FM4ATag->Iterator()->GetAPICFrame(0);
      picture.SetMIMEType(cover->FPictureType == 14 ? QByteArray("image/png") : QByteArray("image/jpeg"));
      picture.SetPictureType(3);
      picture.SetPictureData(cover->FData);
      found = true;
    }
  } else if (FActiveFileType == aftFLAC || FActiveFileType == aftOGG) {
    if (FVorbisTag) {
      const TVorbisCommentTagIterator *it = FVorbisTag->Iterator();
      const qsizetype index = firstOfTypes(it->APICCount(), [it](qsizetype i) { return int(it->GetAPICFrame(i)->PictureType()); });
      if (index >= 0) {
        const TFLACPicture *flac = it->GetAPICFrame(index);
        picture.SetMIMEType(flac->MIME());
        picture.SetPictureType(quint8(flac->PictureType()));
        picture.SetDescription(flac->Description());
        picture.SetPictureData(flac->PictureData());
        found = true;
      }
    }
  } else {
    // ASF and ID3v2 iterators hand out frames that AssignFromAPIC can copy whole, so one generic
    // lambda serves both.
    const auto pick = [&](auto *it) {
      const qsizetype index = firstOfTypes(it->APICCount(), [it](qsizetype i) { return int(it->GetAPICFrame(i)->PictureType()); });
      if (index >= 0) {
        picture.AssignFromAPIC(*it->GetAPICFrame(index));
        found = true;
      }
    };
    if (FActiveFileType == aftWMA) {
      if (FASFTag)
        pick(FASFTag->Iterator());
    } else {
      pick(ID3v2Iterator());
    }
  }
  // If the chosen picture has no data the result is an empty path; the remaining pictures are not
  // tried.
  if (!found || picture.PictureData().isEmpty())
    return {};
  // Read by the caller and then dropped or copied on: a working file.
  return picture.SavePictureToFilename(TagSettings::TempPath(), 0, QString(), true, true);
}

// --- all attached pictures

void TQWJAudioFile::ForEachAttachedPicture(const TAttachedPictureVisitor &AVisit) const
{
  // The first kind that holds any, each picture handed over as a picture frame.
  if (FM4ATag && FM4ATag->Iterator()->APICCount() > 0) {
    // The tag kind is chosen by what is loaded, not by the active file type as in
    // ExtractOptimalFrontPicture. The index passed on counts the pictures of that kind from 0.
    for (qsizetype i = 0; i < FM4ATag->Iterator()->APICCount(); ++i) {
      const TPictureDataAtom *cover = FM4ATag->Iterator()->GetAPICFrame(i);
      // This frame lives for one round of the loop, so a visitor must copy what it wants to keep.
      TQWJID3v2AttachedPictureField picture(QByteArray("APIC"), true);
      picture.SetMIMEType(cover->FPictureType == 14 ? QByteArray("image/png") : QByteArray("image/jpeg"));
      picture.SetPictureType(3);
      picture.SetPictureData(cover->FData);
      AVisit(picture, i, true);
    }
  } else if (FVorbisTag && FVorbisTag->Iterator()->APICCount() > 0) {
    for (qsizetype i = 0; i < FVorbisTag->Iterator()->APICCount(); ++i) {
      const TFLACPicture *flac = FVorbisTag->Iterator()->GetAPICFrame(i);
      TQWJID3v2AttachedPictureField picture(QByteArray("APIC"), true);
      picture.SetMIMEType(flac->MIME());
      picture.SetPictureType(quint8(flac->PictureType()));
      picture.SetDescription(flac->Description());
      picture.SetPictureData(flac->PictureData());
      AVisit(picture, i, false);
    }
  } else {
    // These tags already hold picture frames, so the visitor gets the tag's own frame and no copy
    // is made.
    const auto all = [&](auto *it) {
      for (qsizetype i = 0; i < it->APICCount(); ++i)
        AVisit(*it->GetAPICFrame(i), i, false);
    };
    if (FASFTag && FASFTag->Iterator()->APICCount() > 0)
      all(FASFTag->Iterator());
    else
      all(ID3v2Iterator());
  }
}

QStringList TQWJAudioFile::ExtractAllPictures(const QString &AFolder) const
{
  QStringList written;
  // Pictures without data are skipped but keep their number: if the first of three is empty, the
  // others are still saved with the indexes 1 and 2.
  ForEachAttachedPicture([&](const TQWJID3v2AttachedPictureField &APicture, qsizetype AIndex, bool AMP4Cover) {
    if (!APicture.PictureData().isEmpty())
      written << APicture.SavePictureToFilename(AFolder, int(AIndex), QString(), AMP4Cover);
  });
  return written;
}

} // namespace tavrin
