/*
 * Turns the item list of an MP4 "meta" atom into field objects and back into bytes. LoadFromStream
 * finds the list; ReadItems picks a field class by key and size, sets FSize and lets the field
 * read on from just behind the item header. The setters append fields, and SaveToStream writes a
 * whole new atom from them. Sizes go out before contents, so each GetFrameSize must equal what its
 * SaveToStream writes. The tag owns the fields, while its iterator holds bare pointers to the
 * pictures of one container and must be cleared when that container goes.
 */
#include "tags/mp4/M4ATag.h"

#include "tags/BinaryReader.h"
#include "tags/GenreObject.h"
#include "tags/mp4/M4AHelper.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/mp4/QWJAudioFileM4APropertyGetter.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QBuffer>

#include <limits>

namespace tavrin {

// Every item reads only inside its own atom: FSize was checked against the item list by the tag.
void TQWJM4ATextField::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  // Passes the "data" header (8), the type (4) and the locale (4); the item's own header is
  // already read.
  r.Skip(16);
  // The 24 bytes are the item header plus the 16 skipped above: an item of 29 bytes holds 5 bytes
  // of text.
  FContent = QString::fromUtf8(r.Read(qMax<qint64>(0, FSize - 24)));
}

namespace {

using H = TM4AHelper;

// An item atom holding one "data" atom: item header, data header, type, locale (always 0).
void WriteDataItem(QIODevice &AStream, const QByteArray &AKey, qint64 AFrameSize, quint32 AType)
{
  // AFrameSize counts the whole item, so the caller must write exactly AFrameSize - 24 bytes
  // afterwards. Five bytes of text give 29 here and 21 for the inner atom.
  H::WriteAtomHeader(AStream, AKey, quint32(AFrameSize));
  H::WriteAtomHeader(AStream, "data", quint32(AFrameSize - 8));
  H::WriteBigEndian(AStream, AType);
  H::WriteBigEndian(AStream, 0);
}

} // namespace

void TQWJM4ATextField::SaveToStream(QIODevice &AStream)
{
  WriteDataItem(AStream, FKey, GetFrameSize(), quint32(H::GetFlagsForTextAtom(FKey)));
  // GetFrameSize measures the same UTF-8 form, so the size counts bytes and not characters: a lone
  // "é" makes an item of 26 bytes.
  H::WriteString(AStream, FContent.toUtf8());
}

void TQWJM4AInt16Field::SaveToStream(QIODevice &AStream)
{
  WriteDataItem(AStream, FKey, GetFrameSize(), quint32(H::GetFlagsForInt16Atom(FKey)));
  H::WriteBigEndian16Bit(AStream, quint16(FContent));
}

void TQWJM4AInt16Field::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  r.Skip(16);
  // The number ends at byte 26 of the item; a shorter one gives 0 instead of reading into the next
  // item.
  FContent = FSize >= 26 ? r.U16BE() : 0;
}

void TQWJM4ATrackNumberField::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  // Two bytes more than the usual 16, for the unused pair in front of the numbers. The total then
  // ends at byte 30, the minimum that ReadItems asks for.
  r.Skip(18);
  FCurrent = r.U16BE();
  FTotal = r.U16BE();
}

void TQWJM4ATrackNumberField::SaveToStream(QIODevice &AStream)
{
  WriteDataItem(AStream, FKey, GetFrameSize(), 0);
  H::WriteBigEndian16Bit(AStream, 0);
  H::WriteBigEndian16Bit(AStream, FCurrent);
  H::WriteBigEndian16Bit(AStream, FTotal);
  // Only "trkn" ends with two more zero bytes, which makes 24 + 8 = 32 against 24 + 6 = 30 for
  // "disk", as GetFrameSize says.
  if (FKey == "trkn")
    H::WriteBigEndian16Bit(AStream, 0);
}

QString TQWJM4ATrackNumberField::ToString() const
{
  return QStringLiteral("QWJM4ATrackNumber, Size: %1, c: %2, t: %3").arg(GetFrameSize()).arg(FCurrent).arg(FTotal);
}

QString TQWJM4ATrackNumberField::ToXML() const
{
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2/%3\"/>")
      .arg(QString::fromLatin1(FKey.toUpper()))
      .arg(FCurrent)
      .arg(FTotal);
}

void TQWJM4ABooleanField::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  r.Skip(16);
  // Only the value 1 reads as true; any other byte gives false.
  FValue = r.U8() == 1;
}

void TQWJM4ABooleanField::SaveToStream(QIODevice &AStream)
{
  WriteDataItem(AStream, FKey, GetFrameSize(), 21);
  H::WriteByte(AStream, FValue ? 1 : 0);
}

QString TQWJM4ABooleanField::ToXML() const
{
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(QString::fromLatin1(FKey.toUpper()))
      .arg(FValue ? 1 : 0);
}

void TPictureDataAtom::Load(TBinaryReader &AReader, qint64 AEnd)
{
  const qint64 start = AReader.Pos();
  const quint32 size = AReader.U32BE();
  const QByteArray name = AReader.Read(4);
  // Checked before the contents are read, so a wrong size can neither reach past the item nor,
  // below 8, keep the caller's loop from moving on.
  if (size < 8 || size > AEnd - start)
    throw ETagFormat(QStringLiteral("Picture atom beyond its item"));
  // A picture needs 16 bytes in front of its data: header, type and locale. Exactly 16 is valid
  // and gives empty data.
  FValid = name == "data" && size >= 16;
  if (FValid) {
    // Only the low byte of the 32-bit type is kept; SaveToStream widens it again with zeros.
    FPictureType = quint8(AReader.U32BE() & 0xFF);
    AReader.Skip(4);
    FData = AReader.Read(size - 16);
  }
  // Done for other atoms too, so the caller's loop finds the next header whatever was read here.
  AReader.Seek(start + size);
}

void TPictureDataAtom::SaveToStream(QIODevice &AStream)
{
  H::WriteAtomHeader(AStream, "data", quint32(GetFrameSize()));
  H::WriteBigEndian(AStream, FPictureType);
  H::WriteBigEndian(AStream, 0);
  H::WriteString(AStream, FData);
}

QString TPictureDataAtom::PictureTypeString() const
{
  return FPictureType == 13 ? QStringLiteral("JPEG") : FPictureType == 14 ? QStringLiteral("PNG") : QStringLiteral("Unknown");
}

void TQWJM4APictureContainerAtom::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  // The reader stands 8 bytes into the item: for an item at 100 of size 50, 108 + 50 - 8 = 150.
  const qint64 end = r.Pos() + FSize - 8;
  while (r.Pos() + 8 <= end) {
    auto picture = std::make_unique<TPictureDataAtom>();
    try {
      picture->Load(r, end);
    } catch (const ETagFormat &) {
      // A broken atom ends the list but keeps the pictures read so far; ReadItems seeks to the
      // item's end itself.
      break;
    }
    if (picture->FValid)
      FPictureAtomList.push_back(std::move(picture));
  }
}

qint64 TQWJM4APictureContainerAtom::GetFrameSize() const
{
  // Starts with the container's own header. Pictures of 100 and 200 bytes give 8 + 116 + 216 =
  // 340.
  qint64 size = 8;
  for (const auto &picture : FPictureAtomList)
    size += picture->FrameSize();
  return size;
}

void TQWJM4APictureContainerAtom::SaveToStream(QIODevice &AStream)
{
  H::WriteAtomHeader(AStream, FKey, quint32(GetFrameSize()));
  for (const auto &picture : FPictureAtomList)
    picture->SaveToStream(AStream);
}

void TQWJM4AUnkownField::SaveToStream(QIODevice &AStream)
{
  H::WriteAtomHeader(AStream, FKey, quint32(GetFrameSize()));
  H::WriteString(AStream, FData);
}

void TQWJM4AUnkownField::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  // Everything behind the item header is kept unparsed, so a save writes the same body back.
  FData = r.Read(qMax<qint64>(0, FSize - 8));
}

// Splits the raw body on demand and leaves FData unchanged. The result is false for other keys,
// for a broken inner atom and when no name is found; AMean and AName may already be set by then. A
// missing "data" atom gives an empty text.
bool TQWJM4AUnkownField::Freeform(QByteArray &AMean, QByteArray &AName, QString &AText) const
{
  if (FKey != "----")
    return false;
  // "mean", "name" and "data" atoms one after another.
  qsizetype pos = 0;
  QByteArray data;
  while (pos + 8 <= FData.size()) {
    const quint32 size = GetU32BE(FData.constData() + pos);
    // The size includes the inner header, so below 8 the loop could stand still, and beyond the
    // rest it would leave FData.
    if (size < 8 || size > quint64(FData.size() - pos))
      return false;
    const QByteArray name = FData.mid(pos + 4, 4);
    // Text starts at 12 here, behind the header and 4 bytes of version and flags, but at 16 in
    // "data", which has a locale as well. "com.apple.iTunes" (16 bytes) thus makes a "mean" atom
    // of 28.
    if (name == "mean" && size >= 12)
      AMean = FData.mid(pos + 12, size - 12);
    else if (name == "name" && size >= 12)
      AName = FData.mid(pos + 12, size - 12);
    else if (name == "data" && size >= 16)
      data = FData.mid(pos + 16, size - 16);
    pos += size;
  }
  AText = QString::fromUtf8(data);
  return !AName.isEmpty();
}

TM4ATag::TM4ATag()
{
  // The iterator comes first because the property getter is given its pointer.
  FTagIterator = std::make_unique<TM4ATagIterator>(FTagList);
  FPropertyGetter = std::make_unique<TQWJAudioFileM4APropertyGetter>(FTagIterator.get());
}

qsizetype TM4ATag::IndexOfAtom(const QByteArray &AKey) const
{
  for (size_t i = 0; i < FTagList.size(); ++i)
    if (FTagList[i]->Key() == AKey)
      return qsizetype(i);
  return -1;
}

void TM4ATag::RemoveAtom(const QByteArray &AKey)
{
  // Only the first match goes. To remove all items of a key, call this until IndexOfAtom returns
  // -1, as WriteM4ATag does.
  const qsizetype index = IndexOfAtom(AKey);
  if (index < 0)
    return;
  const auto *covers = dynamic_cast<const TQWJM4APictureContainerAtom *>(FTagList[size_t(index)].get());
  // The iterator lists the pictures of the first container; it must not keep pointers into a removed one.
  if (covers)
    Iterator()->ClearAll();
  // This destroys the container, so from here on covers only tells that one was removed and must
  // not be dereferenced.
  FTagList.erase(FTagList.begin() + index);
  if (covers)
    for (const auto &field : FTagList)
      if (auto *first = dynamic_cast<TQWJM4APictureContainerAtom *>(field.get())) {
        for (const auto &picture : first->FPictureAtomList)
          Iterator()->AddAPICFrame(picture.get());
        break;
      }
}

void TM4ATag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  auto field = std::make_unique<TQWJM4ATextField>(AKey, true);
  field->SetContent(AValue);
  FTagList.push_back(std::move(field));
}

void TM4ATag::SetIntegerContentByKey(const QByteArray &AKey, qint32 AValue)
{
  auto field = std::make_unique<TQWJM4AInt16Field>(AKey, true);
  // The item holds an unsigned 16-bit number; anything else is left out rather than wrapped.
  field->SetContent(AValue >= 0 && AValue <= 0xFFFF ? AValue : 0);
  FTagList.push_back(std::move(field));
}

void TM4ATag::SetBooleanByKey(const QByteArray &AKey, bool AValue)
{
  auto field = std::make_unique<TQWJM4ABooleanField>(AKey, true);
  // GetExists is always true for this class, so false is stored as a 0 byte and not treated as a
  // missing value.
  field->FValue = AValue;
  FTagList.push_back(std::move(field));
}

void TM4ATag::SetTrackContentByKey(const QByteArray &AKey, const TQWJAudioFileTrackRecord &AValue)
{
  auto field = std::make_unique<TQWJM4ATrackNumberField>(AKey, true);
  // Numbers outside what the item holds are left out rather than wrapped.
  auto item = [](qint32 value) { return value > 0 && value <= 0xFFFF ? quint16(value) : quint16(0); };
  // A track 3 of 70000 becomes 3 of 0. When both numbers end up 0, GetExists is false.
  field->FCurrent = item(AValue.Current);
  field->FTotal = item(AValue.Total);
  FTagList.push_back(std::move(field));
}

void TM4ATag::SetPictureContentByKey(const QByteArray &AKey, const TQWJID3v2AttachedPictureField &AValue)
{
  auto picture = std::make_unique<TPictureDataAtom>();
  QBuffer image;
  image.open(QIODevice::ReadWrite);
  AValue.SavePictureToStream(image);
  picture->FData = image.data();
  // Lower case first, so that "IMAGE/PNG" is recognised too; an unlisted type is stored as 0.
  const QByteArray mime = AValue.MIMEType().toLower();
  picture->FPictureType = mime == "image/jpeg" || mime == "image/jpg" ? 13 : mime == "image/png" ? 14 : 0;
  picture->FValid = true;
  // Each call makes a container of its own, so three pictures become three items with the same
  // key.
  auto covers = std::make_unique<TQWJM4APictureContainerAtom>(AKey, true);
  covers->FPictureAtomList.push_back(std::move(picture));
  FTagList.push_back(std::move(covers));
}

void TM4ATag::PrepareForSave()
{
  // The literals are split where the letter after \xA9 is a hex digit (A to F in either case):
  // joined, it would become part of the escape and change the key. Keys not listed, such as "sutr"
  // and "----", stay.
  static const char *const rewritten[] = {
      "\xA9nam", "\xA9" "ART", "\xA9" "alb", "gnre", "\xA9" "day", "cpil", "tmpo", "\xA9" "cmt", "\xA9wrt", "trkn",
      "disk", "furl", "aurl", "surl", "rurl", "burl", "orch", "cond", "lyrt", "olyr", "rnam", "labl", "\xA9gen",
      "\xA9ope", "\xA9" "cpy", "\xA9" "enc", "mood", "ISRC", "cat#", "rati", "obsc", "\xA9grp", "\xA9lyr", "covr",
      "\xA9too", "temp", "aART", "rtyp", "tit3", "alba", "feat", "remx", "also", "arso", "tiso", "biog", "orfn",
      "pref", "situ", "stud", "otit", "mlng", "pose", "rely", "qual", "astt", "oyer", "agui", "tmed", "curl",
      "owne", "pron", "purl", "tipl", "tmcl"};
  for (const char *key : rewritten)
    RemoveAtom(key);
}

// ItemListSize and SaveToStream both ask this, which keeps the list's size in step with the items
// written. "tmpo" is written even when the field reports no content.
bool TM4ATag::Written(const TQWJAbstractTagField &AField) const
{
  return AField.Exists() || AField.Key() == "tmpo";
}

qint64 TM4ATag::ItemListSize() const
{
  qint64 size = 8;
  for (const auto &field : FTagList)
    if (Written(*field))
      size += field->FrameSize();
  return size;
}

// Without items and with the default padding this gives 12 + 34 + 8 + 2048 = 2102.
qint64 TM4ATag::GetMetaDataSize() const
{
  // Header, version and flags (12), the handler (34), the item list and the padding.
  return 12 + 34 + ItemListSize() + PaddingSize();
}

void TM4ATag::SaveToStream(QIODevice &AStream)
{
  const qint64 size = GetMetaDataSize();
  // The list and the padding lie inside "meta", so this one check also covers their 32-bit sizes.
  // It comes before the first write, so nothing is half written.
  if (size > qint64(std::numeric_limits<quint32>::max()))
    throw Exception(QStringLiteral("The MP4 items do not fit a \"meta\" atom (%1 bytes)").arg(size));
  H::WriteAtomHeader(AStream, "meta", quint32(size));
  H::WriteBigEndian(AStream, 0);
  // The 34 bytes are the header (8), two zero numbers (8), the eight letters and ten zero bytes.
  H::WriteAtomHeader(AStream, "hdlr", 34);
  H::WriteBigEndian(AStream, 0);
  H::WriteBigEndian(AStream, 0);
  H::WriteString(AStream, "mdirappl");
  H::WriteString(AStream, QByteArray(10, '\0'));
  H::WriteAtomHeader(AStream, "ilst", quint32(ItemListSize()));
  // Freeform items always come last.
  for (const bool freeform : {false, true})
    for (const auto &field : FTagList)
      if (Written(*field) && (field->Key() == "----") == freeform)
        field->SaveToStream(AStream);
  H::WriteAtomHeader(AStream, "free", PaddingSize());
  // The atom's size includes its header, hence 8 fewer zeros. This cannot go below zero:
  // SetFreeSize and the loader take no size under 8, and 0 stands for 2048.
  H::WriteString(AStream, QByteArray(qsizetype(PaddingSize() - 8), '\0'));
}

void TM4ATag::Clear()
{
  // The padding size is lost here too; a caller that wants to keep it must read FreeSize first and
  // set it again.
  FFreeSize = 0;
  FTagSize = 0;
  FTagList.clear();
  Iterator()->ClearAll();
}

void TM4ATag::LoadFromStream(QIODevice &AStream, const QString &, qint64 AOffset, TSeekOrigin AOrigin)
{
  Clear();
  TBinaryReader r(AStream);
  // AOffset points behind the atom's header: with soBeginning, 1008 means an atom at 1000.
  const qint64 meta = (AOrigin == TSeekOrigin::soCurrent ? r.Pos() : AOrigin == TSeekOrigin::soEnd ? r.Size() : 0) +
                      AOffset - 8;
  r.Seek(meta);
  FTagSize = r.U32BE();
  r.Skip(4 + 4); // name, version and flags
  // The size field may claim more than the stream holds, so the smaller end bounds all that
  // follows.
  const qint64 metaEnd = qMin(r.Size(), meta + FTagSize);
  // Reads one atom header, leaves the reader at the atom's contents and returns where the atom
  // ends.
  auto header = [&r, metaEnd](QByteArray &name) {
    const qint64 start = r.Pos();
    const quint32 size = r.U32BE();
    name = r.Read(4);
    if (size < 8 || size > metaEnd - start)
      throw ETagFormat(QStringLiteral("MP4 atom beyond its \"meta\""));
    return start + size;
  };
  QByteArray name;
  r.Seek(header(name)); // the handler
  qint64 end = header(name);
  // Padding may stand between the handler and the list. If no "ilst" follows it, the tag stays
  // empty.
  if (name == "free") {
    r.Seek(end);
    end = header(name);
    if (name != "ilst")
      return;
  }
  ReadItems(r, end);
  if (r.Pos() + 8 <= metaEnd) {
    const qint64 start = r.Pos();
    const quint32 size = r.U32BE();
    // Only a padding atom that lies inside "meta" is taken; its size is what a save writes back.
    if (r.Read(4) == "free" && size >= 8 && size <= metaEnd - start)
      FFreeSize = size;
    // The look at the next header must not move the reader.
    r.Seek(start);
  }
  // A genre number without a genre name becomes the name; a "gnre" item too short for a number stays as it is.
  const qsizetype gnre = IndexOfAtom("gnre");
  const auto *number = gnre >= 0 ? dynamic_cast<const TQWJM4AInt16Field *>(FTagList[size_t(gnre)].get()) : nullptr;
  // An existing genre name wins, and the number then stays as its own item.
  if (IndexOfAtom("\xA9gen") < 0 && number) {
    auto genre = std::make_unique<TQWJM4ATextField>(QByteArray("\xA9gen"), true);
    static const TGenreObject genres;
    // The name must be fetched before the erase below, which destroys the field that number points
    // to.
    genre->SetContent(genres.GetGenreiTunes(quint8(number->Content())));
    FTagList.erase(FTagList.begin() + gnre);
    FTagList.push_back(std::move(genre));
  }
  FExists = true;
  // Done last, when no more items are removed. Only the first container is listed, as in
  // RemoveAtom.
  for (const auto &field : FTagList)
    if (auto *covers = dynamic_cast<TQWJM4APictureContainerAtom *>(field.get())) {
      for (const auto &picture : covers->FPictureAtomList)
        Iterator()->AddAPICFrame(picture.get());
      break;
    }
}

void TM4ATag::ReadItems(TBinaryReader &r, qint64 AEnd)
{
  while (r.Pos() + 8 <= AEnd) {
    const qint64 start = r.Pos();
    const quint32 size = r.U32BE();
    const QByteArray key = r.Read(4);
    // An item stays inside the list: a size that says otherwise ends the list.
    if (size < 8 || size > AEnd - start)
      break;
    std::unique_ptr<TQWJAbstractTagField> field;
    // Each kind needs a minimum size for the fields it reads; smaller items are kept as raw bytes.
    if (TM4AHelper::IsTextAtom(key) && size >= 24) {
      // The first text item of a key wins: for a repeat, field stays null and the item is passed
      // over. The other kinds keep their repeats.
      if (IndexOfAtom(key) < 0) {
        auto text = std::make_unique<TQWJM4ATextField>(key, true);
        text->FSize = size;
        field = std::move(text);
      }
    } else if (TM4AHelper::IsInteger16Atom(key) && size >= 26) {
      auto number = std::make_unique<TQWJM4AInt16Field>(key, true);
      number->FSize = size;
      field = std::move(number);
    } else if (TM4AHelper::IsTrackAtom(key) && size >= 30) {
      auto pair = std::make_unique<TQWJM4ATrackNumberField>(key, true);
      pair->FSize = size;
      field = std::move(pair);
    } else if (TM4AHelper::IsBooleanAtom(key) && size >= 25) {
      auto flag = std::make_unique<TQWJM4ABooleanField>(key, true);
      flag->FSize = size;
      field = std::move(flag);
    } else if (TM4AHelper::IsPictureAtom(key)) {
      auto covers = std::make_unique<TQWJM4APictureContainerAtom>(key, true);
      covers->FSize = size;
      field = std::move(covers);
    } else {
      auto raw = std::make_unique<TQWJM4AUnkownField>(key, true);
      raw->FSize = size;
      field = std::move(raw);
    }
    if (field) {
      field->SetOffsetInStream(start);
      // The device stands just behind the item header, where each field expects to start; FSize
      // must be set by now.
      field->LoadFromStream(r.Device(), false);
      // Ratings of 1 to 5 are taken as a small scale and converted; 0 and anything above 5 stay as
      // read.
      if (auto *number = dynamic_cast<TQWJM4AInt16Field *>(field.get());
          number && key == "rati" && number->Content() >= 1 && number->Content() <= 5)
        number->SetContent(TQWJAudioFileHelper::UpsizeSmallRating(number->Content()));
      FTagList.push_back(std::move(field));
    }
    // Moves on by the stated size, however much the field read: a "trkn" item of 32 bytes is read
    // only up to byte 30.
    r.Seek(start + size);
  }
}

} // namespace tavrin
