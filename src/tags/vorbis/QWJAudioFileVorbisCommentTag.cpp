#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include "tags/BinaryReader.h"
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagText.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentPropertyGetter.h"
#include "tags/vorbis/QWJVorbisCommentField.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <iterator>
#include <utility>

namespace tavrin {

namespace {

// Keys that older versions wrote under names of their own, and the standard names they stand for.
// ORGANIZATION is no name of our own but the standard one for the label: it stays as the file has it.
const struct
{
  const char *From;
  const char *To;
} kRemap[] = {
    {"Z9_BAND_ORCH", "ENSEMBLE"},
    {"Z9_ISRC", "ISRC"},
    {"Z9_ORIGINAL_TITLE", "ORIGINALTITLE"},
    {"Z9_ORIGINAL_ARTIST", "ORIGINALARTIST"},
    {"Z9_LANGUAGE", "LANGUAGE"},
    {"Z9_TSO", "TITLESORTORDER"},
    {"Z9_ARSO", "ARTISTSORT"},
    {"Z9_ASO", "ALBUMSORTORDER"},
    {"Z9_ALBUM_ARTIST_SORT_ORDER", "ALBUMARTISTSORT"},
    {"Z9_ORIGINAL_FILENAME", "ORIGINALFILENAME"},
    {"Z9_CONTENTGROUPDESCRIPTION", "CONTENTGROUPDESCRIPTION"},
    {"CONTENCTGROUPDESCRIPTION", "CONTENTGROUPDESCRIPTION"},
    {"Z9_COMMERCIAL_URL", "COMMERCIALURL"},
    {"Z9_ORIGINAL_DATE", "ORIGYEAR"},
    {"Z9_MOOD", "MOOD"},
    {"Z9_ORIGINAL_LYRICIST", "ORIGINALLYRICIST"},
    {"Z9_PRODUCEDNOTICE", "PRODUCEDNOTICE"},
    {"Z9_TMCL", "MUSICIANCREDITS"},
    {"Z9_TIPL", "INVOLVEDPEOPLES"},
    {"Z9_BIO", "BIOGRAPHY"},
    {"Z9_FILEOWNER", "FILEOWNER"},
    {"Z9_RELEASE_YEAR", "RELEASEYEAR"},
    {"Z9_TEMPO", "TEMPO"},
    {"Z9_PREFERENCE", "PREFERENCE"},
    {"Z9_SITUATION", "SITUATION"},
    {"Z9_PUBLISHERURL", "PUBLISHERURL"},
    {"Z9_CATALOG_NUMBER", "LABELNO"},
    {"Z9_MEDIA", "SOURCEMEDIA"},
    {"Z9_ENCODEDBY", "ENCODED-BY"},
    {"Z9_SOFTWARE_SETTINGS", "ENCODING"},
    {"Z9_COMP", "COMPOSER"},
    {"Z9_LYRICIST", "LYRICIST"},
    {"Z9_SUBTITLE", "PART"},
    {"Z9_CONDUCTOR", "CONDUCTOR"},
    {"Z9_CD", "DISCNUMBER"},
    {"Z9_BPM", "BPM"},
    {"Z9_ALBUM_SUBTITLE", "ALBUMSUBTITLE"},
    {"Z9_ARTIST_URL", "AUTHORURL"},
    {"Z9_AUDIO_FILE_URL", "AUDIOFILEURL"},
    {"Z9_RADIOSTATIONURL", "RADIOSTATIONURL"},
    {"Z9_LYRICS", "LYRICS"},
};

// Fields a file may hold under another name that the readers take: a save writes the value under the file's name
// when the file has that one and not ours, so that it gains no twin.
const struct
{
  const char *Ours;
  const char *Theirs;
} kOwnNames[] = {{"PUBLISHER", "ORGANIZATION"}, {"ALBUM ARTIST", "ALBUMARTIST"}, {"ALBUMARTIST", "ALBUM ARTIST"}};

// A number kept apart from its total ("TRACKNUMBER=3" beside "TRACKTOTAL=5") stays apart.
const struct
{
  const char *Number;
  const char *Totals[2];
} kSplitNumbers[] = {{"TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}}, {"DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}}};

// "3/5" as its two parts; no number is 0.
std::pair<qint32, qint32> NumberAndTotal(const QString &AText)
{
  const qsizetype slash = AText.indexOf(QLatin1Char('/'));
  const qint32 number = qMax(0, AText.left(slash).trimmed().toInt());
  const qint32 total = slash < 0 ? 0 : qMax(0, AText.mid(slash + 1).trimmed().toInt());
  return {number, total};
}

QString NumberText(qint32 AValue) { return AValue > 0 ? QString::number(AValue) : QString(); }

} // namespace

TQWJAudioFileVorbisCommentTag::TQWJAudioFileVorbisCommentTag()
{
  FTagIterator = std::make_unique<TVorbisCommentTagIterator>(FTagList);
  FPropertyGetter = std::make_unique<TQWJAudioFileVorbisCommentPropertyGetter>(FTagIterator.get());
}

QByteArray TQWJAudioFileVorbisCommentTag::RemapFieldKey(const QByteArray &AKey)
{
  for (const auto &row : kRemap)
    if (AKey == row.From)
      return QByteArray(row.To);
  return AKey;
}

void TQWJAudioFileVorbisCommentTag::ClearFields()
{
  Iterator()->ClearAll();
  FTagList.clear();
}

void TQWJAudioFileVorbisCommentTag::LoadFromStream(QIODevice &AStream, const QString &, qint64 AOffset,
                                                   TSeekOrigin AOrigin)
{
  TBinaryReader reader(AStream);
  const qint64 start = AOrigin == TSeekOrigin::soBeginning ? AOffset
                       : AOrigin == TSeekOrigin::soCurrent ? reader.Pos() + AOffset
                                                           : reader.Size() + AOffset;
  ClearFields();
  reader.Seek(start);
  // The comment is read whole into memory, at most the 16 MiB that a FLAC block can hold; callers that know
  // the block or packet pass its bytes to LoadFromBytes instead.
  LoadFromBytes(reader.ReadUpTo(qint64(1) << 24));
  FEndPosition += start;
}

void TQWJAudioFileVorbisCommentTag::LoadFromBytes(const QByteArray &AData, bool AMergeRepeated)
{
  ClearFields();
  FIsErrorFile = false;
  FVendorName.clear();
  FCommentCount = 0;
  qsizetype pos = 0;
  FEndPosition = 0;
  if (AData.size() < 8) {
    FIsErrorFile = true;
    return;
  }
  const quint32 vendorLength = GetU32LE(AData.constData());
  if (vendorLength > quint64(AData.size() - 8)) {
    FIsErrorFile = true;
    return;
  }
  FVendorName = AData.mid(4, qsizetype(vendorLength));
  pos = 4 + qsizetype(vendorLength);
  FCommentCount = qint32(GetU32LE(AData.constData() + pos));
  pos += 4;
  // Every comment takes at least its 4-byte length, so a count beyond that cannot be right. The vendor text is
  // the encoder's bytes, kept as they are whatever they hold.
  if (FCommentCount > 10000 || FCommentCount < 0 ||
      qint64(FCommentCount) * 4 > AData.size() - pos) {
    FIsErrorFile = true;
    FEndPosition = pos;
    return;
  }
  for (qint32 i = 0; i < FCommentCount && pos < AData.size(); ++i) {
    auto field = std::make_unique<TQWJVorbisCommentField>(QByteArray(), true);
    field->LoadFromBytes(AData, pos);
    AddField(std::move(field), AMergeRepeated);
  }
  FEndPosition = pos;
  if (AMergeRepeated)
    SyncOwnRatingFromRating();
}

void TQWJAudioFileVorbisCommentTag::LoadVorbisTagsFromOggFile(const QString &AFilename)
{
  ClearFields();
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    return;
  try {
    TQWJAudioFileOGGVorbisFile ogg;
    ogg.LoadFromStream(file, AFilename, TQWJAudioFileOGGVorbisFile::OggDataStart(file));
    if (ogg.VorbisCommentsOffset() >= 0)
      LoadFromBytes(ogg.CommentData(), false);
  } catch (const Exception &) {
    ClearFields(); // an unreadable file has no comments to give
  }
}

void TQWJAudioFileVorbisCommentTag::AddField(std::unique_ptr<TQWJVorbisCommentField> AField, bool AMergeRepeated)
{
  if (AField->Key().isEmpty())
    return;
  AField->SetKey(RemapFieldKey(AField->Key()));
  if (!AMergeRepeated) {
    FTagList.push_back(std::move(AField));
    return;
  }
  if (auto *existing = dynamic_cast<TQWJVorbisCommentField *>(FieldByKey(AField->Key()))) {
    existing->SetContent(existing->Content() + QLatin1Char(';') + AField->Content());
    return;
  }
  FTagList.push_back(std::move(AField));
}

void TQWJAudioFileVorbisCommentTag::LoadPictures(QIODevice &AStream, const std::vector<qint64> &AOffsets)
{
  for (qint64 offset : AOffsets) {
    auto picture = std::make_unique<TFLACPicture>();
    try {
      picture->LoadAt(AStream, offset);
    } catch (const ETagFormat &) {
      continue; // a picture block that contradicts its own lengths
    }
    Iterator()->AddAPICFrame(picture.get());
    FTagList.push_back(std::move(picture));
  }
}

void TQWJAudioFileVorbisCommentTag::LoadCommentPictures()
{
  std::vector<std::unique_ptr<TFLACPicture>> pictures;
  // Repeated comments were joined with ";", which base64 never holds: each part is one picture.
  const auto parts = [](const QString &AContent) { return AContent.split(QLatin1Char(';'), Qt::SkipEmptyParts); };
  const TQWJVorbisCommentField *oldCovers = nullptr, *oldMIMEs = nullptr;
  for (const auto &field : FTagList) {
    const auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get());
    if (comment && comment->KeyIs("COVERART"))
      oldCovers = comment;
    if (comment && comment->KeyIs("COVERARTMIME"))
      oldMIMEs = comment;
    if (!comment || !comment->KeyIs("METADATA_BLOCK_PICTURE"))
      continue;
    // Viewed in place, not split into copies: a picture is tens of kilobytes of text.
    for (const QStringView part : QStringView(comment->Content()).tokenize(u';', Qt::SkipEmptyParts)) {
      auto picture = std::make_unique<TFLACPicture>();
      try {
        picture->LoadFromBytes(DecodeBase64(part));
      } catch (const ETagFormat &) {
        continue; // not a picture block
      }
      if (picture->GetExists())
        pictures.push_back(std::move(picture));
    }
  }
  // The older form: the image itself in base64, its type in "COVERARTMIME" (a JPEG without one), a front cover.
  // A file that has picture blocks as well was converted, and holds the same pictures twice.
  if (oldCovers && pictures.empty()) {
    const QStringList mimes = oldMIMEs ? parts(oldMIMEs->Content()) : QStringList();
    const QStringList covers = parts(oldCovers->Content());
    for (qsizetype i = 0; i < covers.size(); ++i) {
      TQWJID3v2AttachedPictureField frame(QByteArray("APIC"), true);
      frame.SetPictureType(3);
      frame.SetMIMEType(i < mimes.size() ? mimes[i].trimmed().toLatin1() : QByteArray("image/jpeg"));
      frame.SetPictureData(DecodeBase64(covers[i]));
      auto picture = std::make_unique<TFLACPicture>();
      picture->AssignFromAPIC(frame);
      if (picture->GetExists())
        pictures.push_back(std::move(picture));
    }
  }
  for (auto &picture : pictures) {
    Iterator()->AddAPICFrame(picture.get());
    FTagList.push_back(std::move(picture));
  }
}

void TQWJAudioFileVorbisCommentTag::FillFromMaster(TQWJAudioFile &ASource, const TCacheWriteJob &AJob)
{
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  // The names the file keeps its values under, before the master is laid over it; a new tag set has none.
  const TQWJAudioFileVorbisCommentTag *own = AJob.NewTagSet ? nullptr : &ASource.VorbisTag();
  const auto has = [own](const char *AKey) { return own && own->FieldByKey(AKey); };
  QByteArray renamed[std::size(kOwnNames)];
  for (size_t i = 0; i < std::size(kOwnNames); ++i)
    if (has(kOwnNames[i].Theirs) && !has(kOwnNames[i].Ours))
      renamed[i] = own->FieldByKey(kOwnNames[i].Theirs)->Key();
  QByteArray totals[std::size(kSplitNumbers)];
  for (size_t i = 0; i < std::size(kSplitNumbers); ++i)
    if (!own || !own->GetContentByKey(kSplitNumbers[i].Number).contains(QLatin1Char('/')))
      for (const char *total : kSplitNumbers[i].Totals)
        if (has(total) && totals[i].isEmpty())
          totals[i] = own->FieldByKey(total)->Key();
  if (!ACopyOriginalFields)
    ASource.InvalidateTags(false, false, false, true, false);
  AJob.LayMaster(ASource);
  TNativeFillOptions options;
  options.KeepOriginalFields = ACopyOriginalFields;
  options.ForceSubtrackConversion = AJob.ForceSubtrackConversion;
  for (const TNativeTagValue &value : NativeTagValues(ASource, TNativeTagKind::Vorbis, options)) {
    if (value.OnlyWhenPresent && !FieldByKey(value.Key))
      continue;
    QByteArray key = value.Key;
    for (size_t i = 0; i < std::size(kOwnNames); ++i)
      if (!renamed[i].isEmpty() && key == kOwnNames[i].Ours)
        key = renamed[i];
    QString text = value.Text;
    for (size_t i = 0; i < std::size(kSplitNumbers); ++i)
      if (!totals[i].isEmpty() && key == kSplitNumbers[i].Number) {
        const auto [number, total] = NumberAndTotal(text);
        text = NumberText(number);
        SetContentByKey(totals[i], NumberText(total));
      }
    SetContentByKey(key, text);
  }
}

void TQWJAudioFileVorbisCommentTag::AddPicture(const TQWJID3v2AttachedPictureField &APicture)
{
  auto picture = std::make_unique<TFLACPicture>();
  picture->AssignFromAPIC(APicture);
  Iterator()->AddAPICFrame(picture.get());
  FTagList.push_back(std::move(picture));
}

qint64 TQWJAudioFileVorbisCommentTag::GetSize() const
{
  qint64 size = 8 + FVendorName.size();
  for (const auto &field : FTagList)
    if (auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get()); comment && comment->Exists())
      size += comment->Size();
  return size;
}

void TQWJAudioFileVorbisCommentTag::SaveToStream(QIODevice &AStream)
{
  std::vector<TQWJVorbisCommentField *> fields;
  for (const auto &field : FTagList)
    if (auto *comment = dynamic_cast<TQWJVorbisCommentField *>(field.get()); comment && comment->Exists())
      fields.push_back(comment);
  if (!FIsFLAC)
    AStream.write("\x03vorbis", 7);
  char number[4];
  qToLittleEndian(quint32(FVendorName.size()), number);
  AStream.write(number, 4);
  AStream.write(FVendorName);
  qToLittleEndian(quint32(fields.size()), number);
  AStream.write(number, 4);
  for (TQWJVorbisCommentField *field : fields)
    field->SaveToStream(AStream);
}

QByteArray TQWJAudioFileVorbisCommentTag::SaveToBytes()
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  return buffer.data();
}

QString TQWJAudioFileVorbisCommentTag::GetContentByKey(const QByteArray &AKey) const
{
  QString result;
  for (const auto &field : FTagList)
    if (auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get()); comment && comment->KeyIs(AKey))
      result = comment->Content();
  return result;
}

void TQWJAudioFileVorbisCommentTag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  if (auto *field = dynamic_cast<TQWJVorbisCommentField *>(FieldByKey(AKey))) {
    field->SetContent(AValue);
  } else {
    AppendContent(AKey, AValue);
  }
  if (AKey == "Z9_RATING")
    SyncRatingFromOwnRating();
}

void TQWJAudioFileVorbisCommentTag::Clear()
{
  for (const auto &field : FTagList)
    if (auto *comment = dynamic_cast<TQWJVorbisCommentField *>(field.get()))
      comment->SetContent(QString());
}

void TQWJAudioFileVorbisCommentTag::AppendContent(const QByteArray &AKey, const QString &AValue)
{
  auto added = std::make_unique<TQWJVorbisCommentField>(AKey, true);
  added->SetData(AKey, AValue);
  FTagList.push_back(std::move(added));
}

void TQWJAudioFileVorbisCommentTag::ClearVorbisTag(bool APreserveReplayGain)
{
  if (!APreserveReplayGain) {
    ClearFields();
    return;
  }
  std::erase_if(FTagList, [](const auto &field) {
    auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get());
    return comment && comment->KnowField() && !comment->IsReplayGainField();
  });
  Iterator()->ClearAll();
  Iterator()->UpdateFieldLinks();
}

void TQWJAudioFileVorbisCommentTag::CopyFieldsFrom(const TQWJAudioFileVorbisCommentTag &ASource, bool AAll)
{
  for (const auto &field : ASource.FTagList) {
    auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get());
    if (!comment || !comment->Exists() || (!AAll && !comment->IsCopyNeeded()))
      continue;
    // The master writes the keys it knows, one value each; the others are the file's own and go back as they
    // came, a repeated one as several comments.
    if (comment->KnowField())
      SetContentByKey(comment->Key(), comment->Content());
    else
      AppendContent(comment->Key(), comment->Content());
  }
}

bool TQWJAudioFileVorbisCommentTag::ContainsOggSegments() const
{
  for (const auto &field : FTagList)
    if (auto *comment = dynamic_cast<const TQWJVorbisCommentField *>(field.get()); comment && comment->ContainsOggS())
      return true;
  return false;
}

void TQWJAudioFileVorbisCommentTag::SetIsFLAC(bool AValue)
{
  if (AValue)
    FVendorName = "reference libFLAC 1.1.0 20030126";
  FIsFLAC = AValue;
}

void TQWJAudioFileVorbisCommentTag::SyncOwnRatingFromRating()
{
  const TQWJAbstractTagField *rating = FieldByKey("RATING");
  if (!rating || FieldByKey("Z9_RATING"))
    return;
  const int value = static_cast<const TQWJAbstractTextField *>(rating)->Content().toInt() * 51;
  SetContentByKey("Z9_RATING", value < 1 ? QString() : QString::number(value));
}

void TQWJAudioFileVorbisCommentTag::SyncRatingFromOwnRating()
{
  const TQWJAbstractTagField *own = FieldByKey("Z9_RATING");
  if (!own)
    return;
  const int value = static_cast<const TQWJAbstractTextField *>(own)->Content().toInt() / 51;
  SetContentByKey("RATING", value < 1 ? QString() : QString::number(value));
}

} // namespace tavrin
