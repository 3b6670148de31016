/*
 * Turns the bytes of an APEv2 tag into a list of items and back. Reading starts at the 32-byte
 * footer, because the tag is found by where it ends; the footer's size gives the start, and the
 * items are then read forwards until the count, the space or a bad item ends them. Writing goes
 * over the list twice, first for the sizes, then for the bytes. To build a tag, put carried-over
 * items in with AddItemCopy, set the text values with SetContentByKey and call SaveToStream last.
 */
#include "tags/ape/QWJAPEv2Tag.h"

#include "tags/TagFieldXml.h"

#include "tags/id3v2/QWJID3v2TextField.h"
#include "foundation/QWJXMLHelper.h"

#include <QBuffer>
#include <QtEndian>

namespace tavrin {

namespace {

// The exact spellings IsCopyNeeded takes as known. An item whose key is not here is carried over
// to the new tag, so a key added here needs a value from the master, or its text is lost on a save
// that does not keep the original fields.
const char *const KnownKeys[] = {
    "Title", "Subtitle", "Artist", "Album", "Debut Album", "Publisher", "Conductor", "Track", "Composer",
    "Comment", "Copyright", "Publicationright", "EAN/UPC", "ISBN", "Catalog", "Year", "Record Date",
    "Record Location", "Genre", "ISRC", "Language", "Bibliography", "MP3GAIN_ALBUM_MINMAX",
    "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK",
    "Z9_Remix", "Z9_Rating", "Z9_ReleaseType", "Z9_ReleaseYear", "Z9_FeaturedArtist", "Z9_BPM", "Z9_Mood",
    "Z9_Preference", "Z9_Situation", "Z9_Tempo", "Z9_CD", "Z9_SetSubtitle", "Z9_AlbumGUID",
    "Z9_ArtistSortOrder", "Z9_AlbumSortOrder", "Z9_TitleSortOrder", "Z9_BandOrchestra", "Z9_AlbumArtist",
    "Z9_Subtracks", "Z9_Lyrics", "Z9_EncodedBy", "Z9_Lyricist", "Z9_OriginalFilename", "Z9_OriginalTitle",
    "Z9_OriginalArtist", "Z9_ArtistURL", "Z9_AudioFileURL", "Z9_OriginalLyricist", "Z9_PartOfSeries",
    "Z9_TaggingTime", "Z9_Quality", "Z9_OriginalRecordingDate", "Z9_Media", "Z9_SoftwareSettings",
    "Z9_CommercialURL", "Z9_ContentGroupDescription", "Z9_FileOwner", "Z9_ProducedNotice", "Z9_PublisherURL",
    "Z9_RadioStationURL", "Z9_TIPL", "Z9_TMCL", "Z9_CatalogNumber", "Z9_ISRC"};

quint32 LE32(const QByteArray &ABytes, qsizetype AAt)
{
  return qFromLittleEndian<quint32>(ABytes.constData() + AAt);
}

void WriteLE32(QIODevice &AStream, quint32 AValue)
{
  const quint32 le = qToLittleEndian(AValue);
  AStream.write(reinterpret_cast<const char *>(&le), 4);
}

int VersionNumber(quint32 AValue) { return AValue == 1000 ? 1 : AValue == 2000 ? 2 : 0; }

} // namespace

bool TQWJAPE2TextField::IsCopyNeeded() const
{
  if (FKey.contains("MP3GAIN_") || FKey.contains("REPLAYGAIN_"))
    return true;
  // These keys are in KnownKeys as well, so they must be tested before the look-up there answers
  // false for them.
  for (const char *key : {"Debut Album", "Publicationright", "EAN/UPC", "ISBN", "Z9_Subtracks"})
    if (FKey.compare(key, Qt::CaseInsensitive) == 0)
      return true;
  // Compared with their case, so an item spelt "TITLE" counts as unknown and is to be copied.
  // WriteAPEv2Tag drops that copy when the master sets the same key in whatever case.
  return std::none_of(std::begin(KnownKeys), std::end(KnownKeys), [this](const char *k) { return FKey == k; });
}

bool TQWJAPE2TextField::GetExists() const
{
  if (KeptAsBytes())
    return !FValue.isEmpty();
  if (FKey == "Z9_ReleaseType" || FKey == "Z9_Quality" || FKey == "Z9_Rating")
    return FContent != QLatin1String("0") && !FContent.isEmpty();
  return !FContent.isEmpty();
}

// An empty FKey afterwards is the sign that no item was read; the tag's LoadFromStream stops at
// it. The stream is not put back, so reading cannot go on with the next item after a failure.
void TQWJAPE2TextField::LoadItem(QIODevice &AStream, qint64 ALimit)
{
  const QByteArray head = AStream.read(8);
  if (head.size() < 8) {
    FKey.clear();
    return;
  }
  FTagLength = LE32(head, 0);
  FFlags = LE32(head, 4);
  QByteArray key;
  char c;
  while (key.size() < 256 && AStream.getChar(&c) && c != 0)
    key.append(c);
  if (key.size() <= 1) {
    FKey.clear();
    return;
  }
  FKey = key;
  // The 9 is the 8 bytes of length and flags plus the key's zero byte. With ALimit 40 and the key
  // "Title" a value may have up to 40 - 9 - 5 = 26 bytes.
  if (FTagLength > ALimit - 9 - key.size()) {
    // A value that claims more than the tag holds ends the items.
    FKey.clear();
    return;
  }
  FValue = AStream.read(FTagLength);
  if (KeptAsBytes())
    FContent.clear();
  else
    FContent = QString::fromUtf8(FValue);
}

void TQWJAPE2TextField::LoadFromStream(QIODevice &AStream, bool)
{
  LoadItem(AStream, std::max<qint64>(0, AStream.size() - AStream.pos()));
}

std::unique_ptr<TQWJAPE2TextField> TQWJAPE2TextField::Clone() const
{
  auto copy = std::make_unique<TQWJAPE2TextField>(FKey, FExists);
  copy->FContent = FContent;
  copy->FTagLength = FTagLength;
  copy->FFlags = FFlags;
  copy->FValue = FValue;
  return copy;
}

qint64 TQWJAPE2TextField::SavedSize() const
{
  // Has to agree with SaveToStream and counts UTF-8 bytes, not characters: "Title" with the text
  // "Abc" takes 3 + 5 + 9 = 17.
  const qint64 value = KeptAsBytes() ? FValue.size() : FContent.toUtf8().size();
  return value + FKey.size() + 9;
}

void TQWJAPE2TextField::SaveToStream(QIODevice &AStream)
{
  const QByteArray value = KeptAsBytes() ? FValue : FContent.toUtf8();
  WriteLE32(AStream, quint32(value.size()));
  WriteLE32(AStream, KeptAsBytes() ? FFlags : 0);
  AStream.write(FKey);
  AStream.putChar(0);
  AStream.write(value);
}

QString TQWJAPE2TextField::ToXML() const
{
  const QString key = QString::fromLatin1(FKey.toUpper());
  if (FKey.compare("Z9_Subtracks", Qt::CaseInsensitive) == 0)
    return QStringLiteral("  <TagField name=\"%1\" description=\"\">%2</TagField>")
        .arg(key, SubtracksXMLContent(FContent));
  if (FKey.compare("Z9_Lyrics", Qt::CaseInsensitive) == 0) {
    if (!Exists())
      return {};
    return QStringLiteral("  <TagField name=\"%1\" language=\"\" description=\"\" content=\"%2\"/>")
        .arg(key, TQWJXMLHelper::PrepareXMLStringWithBR(FContent));
  }
  return TQWJAbstractTextField::ToXML();
}

TQWJAPEv2Tag::TQWJAPEv2Tag()
{
  FName = QStringLiteral("APEv2");
  FTagIterator = std::make_unique<TAbstractTagIterator>(FTagList);
}

void TQWJAPEv2Tag::LoadFromStream(QIODevice &AStream, const QString &, qint64 AOffset, TSeekOrigin AOrigin)
{
  FTagList.clear();
  FExists = false;
  FBadHeader = false;
  const qint64 base = AOrigin == TSeekOrigin::soBeginning ? 0
                      : AOrigin == TSeekOrigin::soCurrent ? AStream.pos()
                                                          : AStream.size();
  const qint64 tagEnd = base + AOffset;
  if (tagEnd < 32 || tagEnd > AStream.size() || !AStream.seek(tagEnd - 32))
    return;
  const QByteArray footer = AStream.read(32);
  FValidFooter = footer.size() == 32 && footer.startsWith("APETAGEX");
  if (!FValidFooter)
    return;
  FVersionMismatch = VersionNumber(LE32(footer, 8)) != FMajVersion;
  FTagSize = LE32(footer, 12);
  FNumberOfItems = LE32(footer, 16);
  quint32 flags = LE32(footer, 20);
  FHasHeader = flags & 0x80000000u;
  FHasFooter = flags & 0x40000000u;
  // The size counts the items and the footer; it must fit in front of the footer's end.
  const qint64 start = tagEnd - FTagSize - (FHasHeader ? 32 : 0);
  if (FTagSize < 32 || start < 0) {
    FValidFooter = false;
    return;
  }
  // With the tag's end at 1000, a size of 200 and a header, start is 1000 - 200 - 32 = 768, and
  // the items lie from 800 to 968.
  AStream.seek(start);
  if (FHasHeader) {
    const QByteArray header = AStream.read(32);
    if (!header.startsWith("APETAGEX")) {
      // No header where the footer promised one: the items are left unread and FExists stays
      // false, with FOffsetInStream just behind the header's place.
      FOffsetInStream = start + 32;
      FBadHeader = true;
      return;
    }
    FOffsetInStream = start;
    FMajVersion = VersionNumber(LE32(header, 8));
    flags = LE32(header, 20);
    FHasHeader = flags & 0x80000000u;
    FHasFooter = flags & 0x40000000u;
    FReadOnly = flags & 1u;
  } else {
    FOffsetInStream = start;
  }
  const qint64 itemsEnd = tagEnd - 32;
  for (quint32 i = 0; i < FNumberOfItems && AStream.pos() < itemsEnd; ++i) {
    auto item = std::make_unique<TQWJAPE2TextField>(QByteArray(), false);
    item->LoadItem(AStream, itemsEnd - AStream.pos());
    // A bad item ends the list but not the load: those read before it stay and the tag still
    // exists.
    if (item->Key().isEmpty())
      break;
    FTagList.push_back(std::move(item));
  }
  FExists = true;
}

void TQWJAPEv2Tag::SaveToStream(QIODevice &AStream)
{
  // The footer is in the size, the header is not, so a tag with one 17-byte item says 49 and takes
  // 81 bytes in the file.
  qint64 size = 32;
  quint32 count = 0;
  for (const auto &field : FTagList) {
    // Both passes must skip the same items, or the size and count in header and footer would not
    // fit what is written between them.
    if (!field->Exists())
      continue;
    size += static_cast<const TQWJAPE2TextField *>(field.get())->SavedSize();
    ++count;
  }
  auto block = [&](quint32 AFlags) {
    AStream.write("APETAGEX");
    WriteLE32(AStream, 2000);
    WriteLE32(AStream, quint32(size));
    WriteLE32(AStream, count);
    WriteLE32(AStream, AFlags);
    AStream.write(QByteArray(8, '\0'));
  };
  // Bit 31 says the tag has a header and bit 29 that this block is it; the footer carries bit 31
  // alone.
  block(0xA0000000u);
  for (const auto &field : FTagList)
    if (field->Exists())
      field->SaveToStream(AStream);
  block(0x80000000u);
}

QString TQWJAPEv2Tag::GetContentByKey(const QByteArray &AKey) const
{
  const auto *item = dynamic_cast<const TQWJAbstractTextField *>(FieldByKey(AKey));
  return item ? item->Content() : QString();
}

qint32 TQWJAPEv2Tag::GetContentByKeyAsInteger(const QByteArray &AKey) const
{
  const auto *item = dynamic_cast<const TQWJAbstractTextField *>(FieldByKey(AKey));
  if (!item)
    return -1;
  // Only "Track" may hold a pair here. A "1/2" under another key such as "Z9_CD" is not a number
  // and gives -1; GetCD splits it.
  if (AKey == "Track")
    return TQWJAudioFileHelper::SplitTrackIntoParts(item->Content()).Current;
  bool ok = false;
  const int value = item->Content().toInt(&ok);
  return ok ? value : -1;
}

TQWJAudioFileTrackRecord TQWJAPEv2Tag::GetTrack() const
{
  return FieldByKey("Track") ? TQWJAudioFileHelper::SplitTrackIntoParts(GetContentByKey("Track"))
                             : TQWJAudioFileTrackRecord{};
}

TQWJAudioFileTrackRecord TQWJAPEv2Tag::GetCD() const
{
  return FieldByKey("Z9_CD") ? TQWJAudioFileHelper::SplitTrackIntoParts(GetContentByKey("Z9_CD"))
                             : TQWJAudioFileTrackRecord{};
}

void TQWJAPEv2Tag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  if (auto *item = dynamic_cast<TQWJAbstractTextField *>(FieldByKey(AKey))) {
    item->SetValue(AValue);
    return;
  }
  auto item = std::make_unique<TQWJAPE2TextField>(AKey, false);
  item->SetValue(AValue);
  FTagList.push_back(std::move(item));
}

void TQWJAPEv2Tag::AddItemCopy(const TQWJAPE2TextField &AItem)
{
  auto copy = AItem.Clone();
  for (auto &field : FTagList)
    if (field->Key() == AItem.Key()) {
      field = std::move(copy);
      return;
    }
  FTagList.push_back(std::move(copy));
}

void TQWJAPEv2Tag::Clear()
{
  // Emptied items are no longer written; the list keeps them. Binary items go too.
  FTagList.erase(std::remove_if(FTagList.begin(), FTagList.end(),
                                [](const auto &f) {
                                  // The same test as KeptAsBytes. These items are written from
                                  // FValue, so emptying their text would not stop them; they have
                                  // to leave the list.
                                  const auto *item = static_cast<TQWJAPE2TextField *>(f.get());
                                  return ((item->Flags() >> 1) & 3) != 0 || item->Key() == "IMAGE";
                                }),
                 FTagList.end());
  for (const auto &field : FTagList)
    static_cast<TQWJAPE2TextField *>(field.get())->SetValue(QString());
}

} // namespace tavrin
