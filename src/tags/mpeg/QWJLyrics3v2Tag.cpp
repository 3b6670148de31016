/*
 * Reads and writes a Lyrics3 v2.00 tag as a list of keyed fields. Loading locates the tag from its
 * trailer at the end, then walks the body forwards and fills FTagList with text fields and, for
 * IMG, image fields. Saving builds the whole tag in memory from that list, because the size is
 * written behind the data it counts, and then writes it where the stream stands. Both field types
 * write themselves through WriteField, so the limit on length and the omission of empty fields
 * hold for both.
 */
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include "foundation/QWJXMLHelper.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>

namespace tavrin {

namespace {

const char *const KnownIds[] = {"IND", "LYR", "INF", "AUT", "EAL", "EAR", "ETT", "IMG"};

bool IsKnownId(const QByteArray &AId)
{
  return std::any_of(std::begin(KnownIds), std::end(KnownIds), [&AId](const char *id) { return AId == id; });
}

// A field of no data is left out: readers take a size of 00000 for a broken field.
void WriteField(QIODevice &AStream, const QByteArray &AKey, QByteArray AData)
{
  if (AData.isEmpty())
    return;
  // The count has five digits. A sixth would push the data one byte along for a reader, so longer
  // data is cut to 99999 bytes. 42 bytes are announced as "00042".
  AData = AData.left(99999);
  AStream.write(AKey.left(3));
  AStream.write(QByteArray::number(AData.size()).rightJustified(5, '0'));
  AStream.write(AData);
}

bool DecimalNumber(const QByteArray &ABytes, qint64 &AValue)
{
  // Checked digit by digit because toLongLong would also take signs and spaces. AValue stays as it
  // was when false is returned; the callers pass at most six digits, so nothing overflows.
  if (ABytes.isEmpty())
    return false;
  for (const char c : ABytes)
    if (c < '0' || c > '9')
      return false;
  AValue = ABytes.toLongLong();
  return true;
}

} // namespace

void TQWJLyrics3v2TextField::SaveToStream(QIODevice &AStream)
{
  WriteField(AStream, FKey, FContent.toUtf8());
}

QString TQWJLyrics3v2TextField::ToXML() const
{
  if (FKey.compare("LYR", Qt::CaseInsensitive) != 0)
    return TQWJAbstractTextField::ToXML();
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" language=\"\" description=\"\" content=\"%2\"/>")
      .arg(QString::fromLatin1(FKey), TQWJXMLHelper::PrepareXMLStringWithBR(FContent));
}

QByteArray TInternalLyrics3ImageItem::Encoded() const
{
  // An entry without a file name encodes to nothing, and Content() then drops its line.
  if (Filename.isEmpty())
    return {};
  // A stamp of "[00:00]" counts as none: "a.jpg", "Cover", "[00:00]" gives "a.jpg||Cover".
  if (!TimeStamp.isEmpty() && TimeStamp != "[00:00]")
    return Filename + "||" + Description + "||" + TimeStamp;
  return Filename + "||" + Description;
}

QString TQWJLyrics3v2ImageField::Content() const
{
  // Null, not empty, is the sign that the entries were set by hand and the text has to be built
  // from them.
  if (!FLoaded.isNull())
    return FLoaded;
  QByteArray text;
  for (const auto &item : FItems) {
    const QByteArray encoded = item.Encoded();
    if (!encoded.isEmpty())
      text += encoded + "\r\n";
  }
  QString result = QString::fromUtf8(text);
  // Removes the last line break along with any trailing spaces and control characters.
  while (!result.isEmpty() && result.back().unicode() <= 32)
    result.chop(1);
  return result;
}

void TQWJLyrics3v2ImageField::LoadContent(const QString &AText)
{
  // SetContent must run first: it clears FLoaded when it parses new entries, so the text read can
  // only be stored afterwards.
  SetContent(AText);
  // A null text is stored as an empty one that is not null, or it would look like entries that
  // were never loaded.
  FLoaded = AText.isNull() ? QString(QLatin1String("")) : AText;
}

void TQWJLyrics3v2ImageField::SetContent(const QString &AValue)
{
  // The same text again (an editor that shows the field and stores it back) keeps the read bytes.
  if (!FLoaded.isNull() && AValue == FLoaded)
    return;
  FLoaded = QString();
  FItems.clear();
  for (const QString &line : AValue.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
    if (line.trimmed().isEmpty())
      continue;
    const QStringList parts = line.split(QStringLiteral("||"));
    TInternalLyrics3ImageItem item;
    // value() gives an empty string for a missing part, so "a.jpg||Cover" leaves TimeStamp empty.
    // Parts after the third are dropped.
    item.Filename = parts.value(0).toUtf8();
    item.Description = parts.value(1).toUtf8();
    item.TimeStamp = parts.value(2).toUtf8();
    FItems.push_back(item);
  }
}

void TQWJLyrics3v2ImageField::SaveToStream(QIODevice &AStream)
{
  WriteField(AStream, "IMG", Content().toUtf8());
}

QString TQWJLyrics3v2ImageField::ToString() const
{
  return QStringLiteral("Key: %1, #Images: %2, Class: %3, Exists: %4")
      .arg(QString::fromLatin1(FKey))
      .arg(Count())
      .arg(ClassName(), BoolToStr(Exists()));
}

TQWJLyrics3v2Tag::TQWJLyrics3v2Tag()
{
  FName = QStringLiteral("Lyrics3v2");
  FTagIterator = std::make_unique<TAbstractTagIterator>(FTagList);
}

void TQWJLyrics3v2Tag::LoadFromStream(QIODevice &AStream, const QString &, qint64 AOffset, TSeekOrigin AOrigin)
{
  // The old state goes first, so each early return below leaves an empty list, no tag and size 0.
  FTagList.clear();
  FExists = false;
  FTagSize = 0;
  const qint64 base = AOrigin == TSeekOrigin::soBeginning ? 0
                      : AOrigin == TSeekOrigin::soCurrent ? AStream.pos()
                                                          : AStream.size();
  const qint64 tagEnd = base + AOffset;
  // The trailer is 15 bytes: six size digits and "LYRICS200". With AOffset -128 from the end of a
  // 5000-byte file, tagEnd is 4872 and the trailer starts at 4857.
  if (tagEnd < 15 || tagEnd > AStream.size() || !AStream.seek(tagEnd - 15))
    return;
  const QByteArray trailer = AStream.read(15);
  if (trailer.mid(6) != "LYRICS200")
    return;
  qint64 size = 0;
  if (!DecimalNumber(trailer.left(6), size))
    size = 0;
  // The stored size counts from "LYRICSBEGIN" up to the digits, not the trailer. With tagEnd 4872
  // and size 500 the tag starts at 4357 and FTagSize becomes 515. Digits that are no number left
  // size at 0, which the next test rejects.
  const qint64 start = tagEnd - 15 - size;
  // The size must leave room for the start marker inside the file.
  if (size < 11 || start < 0)
    return;
  AStream.seek(start);
  const QByteArray body = AStream.read(size);
  if (!body.startsWith("LYRICSBEGIN"))
    return;
  FExists = true;
  FTagSize = size + 15;
  FOffsetInStream = start;
  // Fields lie inside the tag only; unknown ids and sizes that are no numbers are stepped over.
  qint64 pos = 11;
  while (size - pos >= 8) {
    const QByteArray id = body.mid(pos, 3);
    if (!IsKnownId(id)) {
      pos += 3;
      continue;
    }
    qint64 length = 0;
    if (!DecimalNumber(body.mid(pos + 3, 5), length)) {
      pos += 3;
      continue;
    }
    // mid() stops at the end of the body, so a length that is too large yields the bytes that are
    // left, and pos then lies past size and ends the loop.
    const QString text = QString::fromUtf8(body.mid(pos + 8, length));
    pos += 8 + length;
    if (id == "IMG") {
      if (!text.trimmed().isEmpty()) {
        auto field = std::make_unique<TQWJLyrics3v2ImageField>(id, true);
        field->LoadContent(text);
        FTagList.push_back(std::move(field));
      }
    } else {
      auto field = std::make_unique<TQWJLyrics3v2TextField>(id, false);
      field->SetValue(text);
      FTagList.push_back(std::move(field));
    }
  }
}

void TQWJLyrics3v2Tag::SaveToStream(QIODevice &AStream)
{
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  // IND is made anew from the present lyrics: three flags for lyrics present, a line with both
  // brackets, and a fixed 0. Lyrics of "[00:12]Hi" give "110", no lyrics "000".
  out.write("LYRICSBEGININD00003");
  const QString lyrics = GetContentByKey("LYR");
  const QStringList lines = lyrics.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  const bool hasLyrics = !lyrics.isEmpty();
  const bool stamped = std::any_of(lines.begin(), lines.end(), [](const QString &l) {
    return l.contains(QLatin1Char('[')) && l.contains(QLatin1Char(']'));
  });
  out.write(hasLyrics ? "1" : "0");
  out.write(hasLyrics && stamped ? "1" : "0");
  out.write("0");
  // A loaded IND field is also in the list and would otherwise be written a second time with its
  // old flags.
  for (const auto &field : FTagList)
    if (!field->KeyIs("IND"))
      field->SaveToStream(out);
  // Taken before the trailer is added, since the size must leave out its own digits and
  // "LYRICS200". A tag with IND alone has 11 + 8 + 3 bytes, so "000022".
  const QByteArray size = QByteArray::number(out.data().size()).rightJustified(6, '0');
  out.write(size);
  out.write("LYRICS200");
  AStream.write(out.data());
}

QString TQWJLyrics3v2Tag::GetContentByKey(const QByteArray &AKey) const
{
  // The image field does not derive from the text field class and needs its own cast. With no
  // field both casts give null and the result is a null string.
  const TQWJAbstractTagField *field = FieldByKey(AKey);
  if (const auto *text = dynamic_cast<const TQWJAbstractTextField *>(field))
    return text->Content();
  if (const auto *image = dynamic_cast<const TQWJLyrics3v2ImageField *>(field))
    return image->Content();
  return {};
}

void TQWJLyrics3v2Tag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  TQWJAbstractTagField *field = FieldByKey(AKey);
  if (auto *text = dynamic_cast<TQWJAbstractTextField *>(field)) {
    text->SetValue(AValue);
  } else if (auto *image = dynamic_cast<TQWJLyrics3v2ImageField *>(field)) {
    image->SetContent(AValue);
  } else if (!field) {
    auto added = std::make_unique<TQWJLyrics3v2TextField>(AKey, true);
    added->SetValue(AValue);
    FTagList.push_back(std::move(added));
  }
}

} // namespace tavrin
