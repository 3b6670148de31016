/*
 * Reads and writes the comment, lyrics, popularimeter and play counter frames, and frames kept as
 * raw bytes. Each load calls the base class first, takes the frame's bytes with TakeFrameData and
 * picks them apart; each save lets the base class write the header and then adds the data. The
 * size announced by UpdateFrameSize must equal what SaveToStream writes after the header, or a
 * reader would look for the next frame in the wrong place. Comments and lyrics share one layout,
 * so the same three helpers size, write and read both.
 */
#include "tags/id3v2/QWJID3v2CommentField.h"

#include "tags/QWJAudioFileHelper.h"
#include "foundation/QWJXMLHelper.h"

#include <QIODevice>

namespace tavrin {

using namespace ID3v2Text;

namespace {

QString FrameKeyText(const QByteArray &AKey) { return QString::fromLatin1(AKey); }

// Cuts or pads to exactly three bytes, "EN" becoming E, N, 0. LanguageTextSize counts on this
// fixed width.
QByteArray ThreeBytes(QByteArray ALanguage)
{
  ALanguage = ALanguage.left(3);
  ALanguage.append(QByteArray(3 - ALanguage.size(), '\0'));
  return ALanguage;
}

QByteArray TrimmedBytes(const QByteArray &AText)
{
  QByteArray t = AText;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
  // trimmed as if they were blanks.
  while (!t.isEmpty() && quint8(t.back()) <= 32)
    t.chop(1);
  while (!t.isEmpty() && quint8(t.front()) <= 32)
    t.remove(0, 1);
  return t;
}

// Language, description and text of a comment or lyrics frame, after its encoding byte.
struct LanguageText
{
  QByteArray Language;
  QString Description;
  QString Content;
};

// Size and bytes of what follows the header: encoding, three language bytes, terminated description, text.
qint64 LanguageTextSize(const QString &ADescription, const QString &AContent, TID3v2TagModes ATagModes)
{
  // One encoding byte covers both texts, so a single character beyond ISO-8859-1 in either of them
  // moves both to UTF-16.
  const quint8 encoding = SaveEncoding(ATagModes, {ADescription, AContent});
  // The 4 is the encoding byte plus the language. Description "ab" and text "hello" in encoding 0
  // take 4 + 3 + 5 = 12 bytes.
  return 4 + EncodedSize(ADescription, encoding, true) + EncodedSize(AContent, encoding, false);
}

void WriteLanguageText(QIODevice &AStream, TID3v2TagModes ATagModes, const QByteArray &ALanguage,
                       const QString &ADescription, const QString &AContent)
{
  // Chosen from the same modes and texts as in LanguageTextSize; a different choice here would
  // break the size already written.
  const quint8 encoding = SaveEncoding(ATagModes, {ADescription, AContent});
  AStream.putChar(char(encoding));
  AStream.write(ThreeBytes(ALanguage));
  TID3v2TagHelper::WriteEncodedStringNullterminated(AStream, ADescription, encoding);
  TID3v2TagHelper::WriteEncodedString(AStream, AContent, encoding);
}

// Copes with short data: a start beyond the end is clamped by TakeTerminated and gives empty
// texts. If the description has no terminator it takes all the rest, and the content stays empty.
LanguageText ReadLanguageText(const QByteArray &AData, quint8 AEncoding)
{
  LanguageText result;
  result.Language = AData.mid(1, 3);
  qsizetype pos = 4;
  const QByteArray description = TakeTerminated(AData, pos, AEncoding);
  result.Description = Decode(description, AEncoding);
  while (!result.Description.isEmpty() && result.Description.back().unicode() <= 32)
    result.Description.chop(1);
  result.Content = Decode(AData.mid(pos), AEncoding);
  return result;
}

} // namespace

// --- comments

bool TQWJID3v2CommentField::IsMediaMonkeyFrame() const
{
  // The language must match in upper case and in full, while the marker may stand anywhere in the
  // description.
  return (FLanguage == "ENG" || FLanguage == "XXX") && FDescription.contains(QLatin1String("Songs-DB_"));
}

bool TQWJID3v2CommentField::IsMusicMatchFrame() const
{
  return FDescription.contains(QLatin1String("MusicMatch_"));
}

bool TQWJID3v2CommentField::IsNative() const
{
  return !IsMediaMonkeyFrame() && !IsMusicMatchFrame() && FDescription != QLatin1String("Catalog Number");
}

void TQWJID3v2CommentField::Clear()
{
  // 255 is the value Encoding gives for an unknown coding. Saving does not look at this field;
  // SaveEncoding picks the coding from the texts and modes.
  FTextEncoding = 255;
  FLanguage.clear();
  FDescription.clear();
  FContent.clear();
}

void TQWJID3v2CommentField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  // Emptied before the early returns, so that a second load with no data or an unknown encoding
  // leaves no text of the first behind. The frame then counts as not existing.
  FLanguage.clear();
  FDescription.clear();
  FContent.clear();
  if (data.isEmpty())
    return;
  FTextEncoding = Encoding(quint8(data[0]));
  if (FTextEncoding == 255)
    return;
  LanguageText text = ReadLanguageText(data, FTextEncoding);
  FLanguage = TrimmedBytes(text.Language);
  FDescription = text.Description;
  if (FTextEncoding == 1) {
    FDescription = TQWJAudioFileHelper::ValidateString(FDescription);
    // A text that claims the whole tag keeps only its readable start.
    if (FTagSize > 0 && data.size() >= FTagSize) {
      qsizetype n = 0;
      while (n < text.Content.size() && text.Content.at(n).unicode() < 0xFF)
        ++n;
      text.Content.truncate(n);
    }
  }
  // NULs go first, since blanks next to them only reach the ends of the text once they are gone.
  text.Content.remove(QChar(0));
  FContent = TrimmedAll(text.Content);
}

void TQWJID3v2CommentField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
  FFrameSize = LanguageTextSize(FDescription, FContent, ATagModes);
}

void TQWJID3v2CommentField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  const QByteArray language = TrimmedBytes(FLanguage);
  // The fallback is used for writing only and FLanguage stays empty. The size is not affected, as
  // the language takes three bytes in any case.
  WriteLanguageText(AStream, ATagModes, language.isEmpty() ? QByteArray("ENG") : language, FDescription, FContent);
}

QString TQWJID3v2CommentField::ToString() const
{
  // All texts go into one arg() call, which fills the places in a single pass; a "%2" inside a
  // comment is therefore not taken for a place marker.
  return QStringLiteral("Key: %1, Language: %2, Description: %3, Content: %4, IsMediaMonkey: %5, IsMMJB: %6, "
                        "Class: %7, Exists: %8, IsNative: %9")
      .arg(FrameKeyText(FKey), QString::fromLatin1(FLanguage), FDescription, FContent,
           BoolToStr(IsMediaMonkeyFrame()), BoolToStr(IsMusicMatchFrame()), ClassName(), BoolToStr(Exists()),
           BoolToStr(IsNative()));
}

QString TQWJID3v2CommentField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
      .arg(FrameKeyText(FKey), TQWJXMLHelper::PrepareXMLString(FDescription.toUpper()), TQWJXMLHelper::PrepareXMLStringWithBR(FContent));
}

// --- lyrics

void TQWJID3v2USLTField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  FDescription.clear();
  FContent.clear();
  if (data.isEmpty())
    return;
  FTextEncoding = Encoding(quint8(data[0]));
  if (FTextEncoding == 255)
    return;
  LanguageText text = ReadLanguageText(data, FTextEncoding);
  // Unlike in a comment, the language is kept untrimmed, just as the frame had it.
  FLanguage = text.Language;
  FDescription = text.Description;
  QString content = text.Content;
  content.remove(QChar(0));
  // Brings all line ends to CR LF in two steps. Replacing LF directly would turn an existing CR LF
  // into CR CR LF; this way "a\r\nb\nc" becomes "a\r\nb\r\nc".
  content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  content.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  FContent = content;
}

void TQWJID3v2USLTField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
  // Sizing fills in the missing fields for good, not just for the count. The base SaveToStream
  // calls this before the header, so the texts written afterwards are the ones counted here.
  if (FLanguage.isEmpty())
    FLanguage = "ENG";
  // A frame of our own gets a description; one the file had keeps its own, an empty one too.
  if (!FContent.isEmpty() && FDescription.isEmpty() && !FromFile())
    FDescription = QStringLiteral("Generated by Tavrin");
  FFrameSize = LanguageTextSize(FDescription, FContent, ATagModes);
}

void TQWJID3v2USLTField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  WriteLanguageText(AStream, ATagModes, FLanguage, FDescription, FContent);
}

QString TQWJID3v2USLTField::ToString() const
{
  return QStringLiteral("Key: %1, Language: %2, Description: %3, Content: %4, Class: %5, Exists: %6")
      .arg(FrameKeyText(FKey), QString::fromLatin1(FLanguage), FDescription, FContent, ClassName(),
           BoolToStr(Exists()));
}

QString TQWJID3v2USLTField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
      .arg(FrameKeyText(FKey), TQWJXMLHelper::PrepareXMLString(QString::fromLatin1(FLanguage)), TQWJXMLHelper::PrepareXMLString(FDescription),
           TQWJXMLHelper::PrepareXMLStringWithBR(FContent));
}

// --- popularimeter

void TQWJID3v2POPMField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  qsizetype pos = 0;
  // This frame has no encoding byte; the address starts at once and ends at a zero byte, hence
  // encoding 0.
  FEMail = TakeTerminated(data, pos, 0);
  if (FEMail.startsWith("\xFF\xFE") || FEMail.startsWith("\xFE\xFF"))
    FEMail.remove(0, 2);
  // For "ab", 00, C4, 00 00 00 05 the position is 3, the rating 196 and the counter the last four
  // bytes. Without a terminator the position is at the end, so the rating is 0 and the frame does
  // not exist.
  FRating = pos < data.size() ? quint8(data[pos]) : 0;
  FCounter = pos + 1 < data.size() ? data.mid(pos + 1) : QByteArray();
}

void TQWJID3v2POPMField::UpdateFrameSize(TID3v2TagModes)
{
  // The 2 stands for the terminator and the rating byte. The address is trimmed here exactly as in
  // SaveToStream.
  FFrameSize = TrimmedBytes(FEMail).size() + 2 + FCounter.size();
}

void TQWJID3v2POPMField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  AStream.write(TrimmedBytes(FEMail));
  AStream.putChar(0);
  AStream.putChar(char(FRating));
  AStream.write(FCounter);
}

QString TQWJID3v2POPMField::ToString() const
{
  return QStringLiteral("Key: %1, EMail: %2, Rating: %3, Counter-len: %4, Class: %5, Exists: %6")
      .arg(FrameKeyText(FKey), QString::fromLatin1(FEMail))
      .arg(FRating)
      .arg(FCounter.size())
      .arg(ClassName(), BoolToStr(Exists()));
}

// --- play counter

void TQWJID3v2PCNTField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  // Big-endian, of any length; a count beyond 32 bits is held at the top.
  quint64 value = 0;
  // 00 00 01 02 gives 258, and leading zeros of a longer counter do no harm. Leaving the loop at
  // the limit also keeps further shifts from pushing high bits out of the 64-bit value. No data
  // gives 0.
  for (const char c : data) {
    value = value << 8 | quint8(c);
    if (value > 0xFFFFFFFFu) {
      value = 0xFFFFFFFFu;
      break;
    }
  }
  FCounter = quint32(value);
}

void TQWJID3v2PCNTField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  // Writes four bytes, the fixed size UpdateFrameSize reports, even when the counter read was
  // longer or shorter.
  TQWJAudioFileHelper::WriteSize(AStream, FCounter);
}

QString TQWJID3v2PCNTField::ToString() const
{
  return QStringLiteral("Key: %1, Counter: %2, Class: %3, Exists: %4")
      .arg(FrameKeyText(FKey))
      .arg(FCounter)
      .arg(ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2PCNTField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" counter=\"%2\"/>").arg(FrameKeyText(FKey)).arg(FCounter);
}

// --- raw frames

void TQWJID3v2UndefinedField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  // Nothing is interpreted, so an empty frame simply ends up as not existing.
  FData = TakeFrameData(AStream, AUnsynchronization);
}

void TQWJID3v2UndefinedField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  AStream.write(FData);
}

QString TQWJID3v2UndefinedField::ToString() const
{
  // Gives the length rather than the bytes, which may be binary.
  return QStringLiteral("Key: %1, Datalength: %2, Class: %3, Exists: %4")
      .arg(FrameKeyText(FKey))
      .arg(FData.size())
      .arg(ClassName(), BoolToStr(Exists()));
}

} // namespace tavrin
