/*
 * Reads and writes the 128-byte ID3v1 block as a whole and offers its seven values as tag fields.
 * The fields are created once and move between FOwnFields and TagList: a load takes them out of
 * the list, fills them and lists them again only on success. The typed pointers stay valid through
 * these moves, because only the owning pointers change place and not the objects. In number fields
 * -1 stands for no value, and in the genre 255 does.
 */
#include "tags/mpeg/QWJID3v1Tag.h"

#include "tags/GenreObject.h"

#include <QIODevice>

namespace tavrin {

namespace {

// The table never changes: one for every tag read, not one built per tag.
const TGenreObject &ID3v1Genres()
{
  static const TGenreObject genres;
  return genres;
}

} // namespace

// Sets number and name together, so that Content always matches the index given.
void TQWJID3v1GenreField::SetGenreIndex(quint8 AValue)
{
  FGenreIndex = AValue;
  FContent = ID3v1Genres().GetGenre(AValue);
}

// Keeps the text as given, but SaveToStream writes only the index looked up here, never the text.
void TQWJID3v1GenreField::SetValue(const QString &AValue)
{
  FContent = AValue;
  FGenreIndex = ID3v1Genres().GetIndex(AValue);
}

TQWJID3v1Tag::TQWJID3v1Tag()
{
  FName = QStringLiteral("ID3v1");
  // The plain pointer is taken before the move, which leaves the local owner empty.
  auto add = [this](auto field) {
    auto *raw = field.get();
    FOwnFields.push_back(std::move(field));
    return raw;
  };
  FTitle = add(std::make_unique<TQWJID3v1TextField>(QByteArray("Title"), false));
  FArtist = add(std::make_unique<TQWJID3v1TextField>(QByteArray("Artist"), false));
  FAlbum = add(std::make_unique<TQWJID3v1TextField>(QByteArray("Album"), false));
  FYear = add(std::make_unique<TQWJID3v1ValueField>(QByteArray("Year"), false));
  FComment = add(std::make_unique<TQWJID3v1TextField>(QByteArray("Comment"), false));
  FTrack = add(std::make_unique<TQWJID3v1ValueField>(QByteArray("Track"), false));
  FGenre = add(std::make_unique<TQWJID3v1GenreField>(QByteArray("Genre"), false));
  FTagIterator = std::make_unique<TAbstractTagIterator>(FTagList);
}

// Hands ownership to the list in the order of creation. A list that is already filled is left
// alone, so a second call does nothing.
void TQWJID3v1Tag::List()
{
  if (!FTagList.empty())
    return;
  for (auto &field : FOwnFields)
    FTagList.push_back(std::move(field));
  FOwnFields.clear();
}

void TQWJID3v1Tag::Unlist()
{
  if (FTagList.empty())
    return;
  for (auto &field : FTagList)
    FOwnFields.push_back(std::move(field));
  // The moved-from entries are null by now and must not stay in the list.
  FTagList.clear();
}

bool TQWJID3v1Tag::TagIsEmpty() const
{
  // The genre counts as present for each index but 255, so index 0 alone makes the tag non-empty.
  return !FTitle->Exists() && !FArtist->Exists() && !FAlbum->Exists() && !FYear->Exists() &&
         !FComment->Exists() && !FTrack->Exists() && !FGenre->Exists();
}

namespace {

// Cuts at the first zero byte; a field that fills its whole width has none and is taken complete.
QString TextUpToZero(const QByteArray &ABytes)
{
  const qsizetype zero = ABytes.indexOf('\0');
  return QString::fromLatin1(zero >= 0 ? ABytes.left(zero) : ABytes);
}

} // namespace

void TQWJID3v1Tag::LoadFromStream(QIODevice &AStream, const QString &, qint64, TSeekOrigin)
{
  // Done before the checks, so that a file without a tag leaves the list empty. The fields
  // themselves keep their earlier values in that case.
  Unlist();
  FOffsetInStream = -1;
  FExists = false;
  if (AStream.size() < 128 || !AStream.seek(AStream.size() - 128))
    return;
  const QByteArray block = AStream.read(128);
  if (block.size() < 128 || !block.startsWith("TAG"))
    return;
  FOffsetInStream = AStream.size() - 128;
  FTitle->SetValue(TextUpToZero(block.mid(3, 30)));
  FArtist->SetValue(TextUpToZero(block.mid(33, 30)));
  FAlbum->SetValue(TextUpToZero(block.mid(63, 30)));
  FYear->SetValueAsString(QString::fromLatin1(block.mid(93, 4)));
  const QByteArray comment = block.mid(97, 30);
  // A non-zero byte 28 means that the comment uses its full width, which is version 1.0 without a
  // track. A zero there marks 1.1, with the track number in byte 29.
  if (comment[28] != 0) {
    FMinVersion = 0;
    FTrack->SetValue(-1);
    FComment->SetValue(TextUpToZero(comment));
  } else {
    FMinVersion = 1;
    FComment->SetValue(TextUpToZero(comment.left(28)));
    // 0 is ID3v1.1's "no track" (and what a short 1.0 comment leaves there).
    const quint8 track = quint8(comment[29]);
    FTrack->SetValue(track == 255 || track == 0 ? -1 : track);
  }
  FGenre->SetGenreIndex(quint8(block[127]));
  List();
  FExists = true;
}

// Writes at the stream's current position, which the caller must have set. The block starts as
// zeros, so short or missing texts are zero-padded.
void TQWJID3v1Tag::SaveToStream(QIODevice &AStream)
{
  QByteArray block(128, '\0');
  block.replace(0, 3, "TAG");
  auto put = [&block](int AOffset, const QByteArray &ABytes, int AMax) {
    // Cutting first makes the replaced and the new part equally long, so the block stays at 128
    // bytes: a title of 35 characters loses its last 5.
    const QByteArray bytes = ABytes.left(AMax);
    block.replace(AOffset, bytes.size(), bytes);
  };
  if (FTitle->Exists())
    put(3, FTitle->Content().toLatin1(), 30);
  if (FArtist->Exists())
    put(33, FArtist->Content().toLatin1(), 30);
  if (FAlbum->Exists())
    put(63, FAlbum->Content().toLatin1(), 30);
  if (FYear->Exists())
    put(93, QByteArray::number(FYear->Content()), 4);
  if (FTrack->Exists()) {
    // Stopping at 28 bytes leaves byte 125 zero, the mark by which LoadFromStream recognises a
    // track number in byte 126.
    put(97, FComment->Content().toLatin1(), 28);
    block[126] = char(FTrack->Content() & 0xFF);
  } else {
    put(97, FComment->Content().toLatin1(), 30);
  }
  block[127] = char(FGenre->GenreIndex());
  AStream.write(block);
}

QString TQWJID3v1Tag::GetContentByKey(const QByteArray &AKey) const
{
  const TQWJAbstractTagField *field = FieldByKey(AKey);
  // The genre is a text field, so it answers with its name here and with -1 in
  // GetContentByKeyAsInteger.
  if (const auto *text = dynamic_cast<const TQWJAbstractTextField *>(field))
    return text->Content();
  if (const auto *value = dynamic_cast<const TQWJAbstractValueField *>(field))
    return QString::number(value->Content());
  return {};
}

qint32 TQWJID3v1Tag::GetContentByKeyAsInteger(const QByteArray &AKey) const
{
  const auto *value = dynamic_cast<const TQWJAbstractValueField *>(FieldByKey(AKey));
  return value ? value->Content() : -1;
}

void TQWJID3v1Tag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  TQWJAbstractTagField *field = FieldByKey(AKey);
  if (field) {
    if (auto *text = dynamic_cast<TQWJAbstractTextField *>(field))
      text->SetValue(AValue);
    return;
  }
  // Reached when the lookup finds no field, so a tag that was never loaded can still be filled by
  // name. SetValue is virtual, so a genre text updates its index too.
  const std::pair<const char *, TQWJAbstractTextField *> own[] = {
      {"Title", FTitle}, {"Artist", FArtist}, {"Album", FAlbum}, {"Comment", FComment}, {"Genre", FGenre}};
  for (const auto &[key, target] : own)
    if (AKey == key)
      target->SetValue(AValue);
}

void TQWJID3v1Tag::SetContentByKeyAsInteger(const QByteArray &AKey, qint32 AValue)
{
  TQWJAbstractTagField *field = FieldByKey(AKey);
  if (field) {
    if (auto *value = dynamic_cast<TQWJAbstractValueField *>(field))
      value->SetValue(AValue);
    return;
  }
  // The genre cannot be set by number here, as it is not a value field.
  if (AKey == "Year")
    FYear->SetValue(AValue);
  else if (AKey == "Track")
    FTrack->SetValue(AValue);
}

void TQWJID3v1Tag::Clear()
{
  // The genre must be tested before the text fields, because it is one of them and needs index 255
  // to count as missing.
  for (const auto &field : FTagList) {
    if (auto *genre = dynamic_cast<TQWJID3v1GenreField *>(field.get()))
      genre->SetGenreIndex(255);
    else if (auto *text = dynamic_cast<TQWJAbstractTextField *>(field.get()))
      text->SetValue(QString());
    else if (auto *value = dynamic_cast<TQWJAbstractValueField *>(field.get()))
      value->SetValue(-1);
  }
}

} // namespace tavrin
