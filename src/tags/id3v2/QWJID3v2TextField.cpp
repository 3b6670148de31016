/*
 * Reads and writes the text frames, the plain URL frames and the described pairs TXXX and WXXX,
 * and turns them into log text and XML. A text frame keeps one content in memory and derives the
 * key and text for a given tag version only while saving, through KeyToWrite and ContentToWrite.
 * Sizing and writing both call the same helpers with the same modes, which keeps the header's size
 * equal to the data. Loading cleans the content, and GetExists then judges the cleaned value.
 */
#include "tags/id3v2/QWJID3v2TextField.h"

#include "tags/TagFieldXml.h"

#include "tags/QWJAudioFileHelper.h"
#include "tags/TagSettings.h"
#include "foundation/QWJXMLHelper.h"

#include <QBuffer>

namespace tavrin {

using namespace ID3v2Text;

namespace {

// The whole text has to be an integer, blanks around it aside: " 128 " passes, "128.5" does not.
// On failure AValue receives 0.
bool IsWholeNumber(const QString &AText, int *AValue = nullptr)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  if (AValue)
    *AValue = value;
  return ok;
}

QString KeyText(const QByteArray &AKey) { return QString::fromLatin1(AKey); }

} // namespace

// --- text frames

bool TQWJID3v2TextField::GetExists() const
{
  // A tempo counts only above zero, so the "000" that loading puts in place of an unreadable one
  // makes the frame not exist.
  if (FKey == "TBPM") {
    int value = 0;
    return IsWholeNumber(FContent, &value) && value > 0;
  }
  return !FContent.isEmpty();
}

void TQWJID3v2TextField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  FContent.clear();
  if (data.isEmpty())
    return;
  FTextEncoding = Encoding(quint8(data[0]));
  const QByteArray text = data.mid(1);
  switch (FTextEncoding) {
  case 0:
  case 3:
    FContent = Decode(text, FTextEncoding);
    // An encoding-1 text stored behind four bytes and unsynchronised, as one old writer left it.
    if (FContent.size() >= 7 && FContent[0] == QChar(0) && FContent[1] == QChar(0) && FContent[3] == QChar(1) &&
        FContent[4] == QChar(0xFF) && FContent[5] == QChar(0) && FContent[6] == QChar(0xFE)) {
      // Skips the frame's encoding byte and the four bytes before the text, so the data starts
      // with FF 00 FE. Undoing the unsynchronisation makes that FF FE, the byte-order mark Decode
      // looks for.
      QByteArray inner = data.mid(5);
      TID3v2TagHelper::UnsynchronizeData(inner);
      FContent = Decode(inner, 1);
    }
    break;
  case 1:
    if (text.startsWith('\xFF') || text.startsWith('\xFE')) {
      FContent = Decode(text, 1);
    } else {
      // The frame claims UTF-16 but has no byte-order mark. Keeping just the non-zero bytes below
      // 250 reads both plain single-byte text and UTF-16 of basic Latin letters: 41 00 42 00 gives
      // "AB".
      for (const char c : text)
        if (c != 0 && quint8(c) < 250)
          FContent += QChar(quint8(c));
    }
    break;
  default:
    return;
  }
  // TMCL and TIPL keep their NUL separators; everywhere else they are leftovers.
  if (FKey != "TMCL" && FKey != "TIPL")
    FContent.remove(QChar(0));
  // Has to follow the removal of NULs: ContentToWrite may end a tempo with one, and "128" plus NUL
  // would fail as a number.
  if (FKey == "TBPM") {
    if (!IsWholeNumber(FContent))
      FContent = QStringLiteral("000");
    else if (FContent.trimmed().size() > 3)
      FContent = FContent.trimmed().chopped(2);
  }
  // Also strips NULs at either end of TMCL and TIPL; those between their entries stay.
  FContent = TrimmedAll(FContent);
}

QByteArray TQWJID3v2TextField::KeyToWrite(TID3v2TagModes ATagModes) const
{
  // Version 2.3 has no "TDRC"; a true 2.3 tag (not compatible) has no "TDOR" either.
  if (ATagModes.testFlag(tmSaveID3v24))
    return FKey;
  // ContentToWrite tests the same condition to cut the text to the year. Change both together, or
  // a full timestamp would land under "TYER".
  if (FKey == "TDRC")
    return QByteArray("TYER");
  if (FKey == "TDOR" && !ATagModes.testFlag(tmCompatible))
    return QByteArray("TORY");
  return FKey;
}

QString TQWJID3v2TextField::ContentToWrite(TID3v2TagModes ATagModes) const
{
  // Written as "TYER": the year alone, the rest goes into "TDAT" and "TIME".
  if (FKey == "TDRC" && !ATagModes.testFlag(tmSaveID3v24))
    return FContent.left(4);
  if (FKey != "TBPM")
    return FContent;
  // "128" is written as "12800". This mode goes before the setting below, so such a tempo gets no
  // closing NUL.
  if (ATagModes.testFlag(tmSavePCDJBPM))
    return FContent.trimmed() + QStringLiteral("00");
  if (TagSettings::StoreiTunesTags())
    return FContent + QChar(0);
  return FContent;
}

void TQWJID3v2TextField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
  // Sized from the text as it will be written, not from FContent, plus one encoding byte: "128"
  // with a closing NUL takes 4 + 1 = 5 bytes in encoding 0.
  const QString content = ContentToWrite(ATagModes);
  FFrameSize = EncodedSize(content, SaveEncoding(ATagModes, {content}), false) + 1;
}

void TQWJID3v2TextField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  // The frame keeps its own forms: writing it twice gives the same bytes.
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  // Worked out a second time instead of being stored. The result must be the same as in
  // UpdateFrameSize, so the tag settings must not change between the two calls.
  const QString content = ContentToWrite(ATagModes);
  const quint8 encoding = SaveEncoding(ATagModes, {content});
  AStream.putChar(char(encoding));
  TID3v2TagHelper::WriteEncodedString(AStream, content, encoding);
}

QString TQWJID3v2TextField::ToString() const
{
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(KeyText(FKey), FContent, ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2TextField::ToXML() const
{
  if (!Exists())
    return {};
  QString content;
  if (FKey == "TCON") {
    content = TQWJXMLHelper::PrepareXMLString(TID3v2TagHelper::TranslateGenre(FContent));
  } else if (FKey == "TMED") {
    content = TQWJXMLHelper::PrepareXMLString(TID3v2TagHelper::TranslateMedia(FContent));
  } else if (FKey == "TMCL" || FKey == "TIPL") {
    // Each entry is prepared for XML by itself and joined afterwards, because the separator is
    // already in its escaped form and must not be escaped again.
    const QStringList lines = TQWJAudioFileHelper::SplitNullSeparatedList(FContent).split(QStringLiteral("\r\n"));
    QStringList escaped;
    for (const QString &line : lines)
      escaped << TQWJXMLHelper::PrepareXMLString(line);
    content = escaped.join(QStringLiteral("&lt;br/&gt;"));
  } else if (FKey == "TRCK") {
    const TQWJAudioFileTrackRecord track = TQWJAudioFileHelper::SplitTrackIntoParts(FContent);
    // Negative parts are shown as 0: a current track of 3 with a total of -1 gives "3/0".
    content = QStringLiteral("%1/%2").arg(std::max(track.Current, 0)).arg(std::max(track.Total, 0));
  } else {
    content = TQWJXMLHelper::PrepareXMLString(FContent);
  }
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(KeyText(FKey), content);
}

// --- URL frames

void TQWJID3v2WebField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  // A URL frame has no encoding byte, so all its data is the URL.
  FURL = TakeFrameData(AStream, AUnsynchronization);
  // Some writers end the URL with a terminator; it is no part of it.
  while (FURL.endsWith('\0'))
    FURL.chop(1);
}

void TQWJID3v2WebField::UpdateFrameSize(TID3v2TagModes) { FFrameSize = FURL.size(); }

void TQWJID3v2WebField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  AStream.write(FURL);
}

QString TQWJID3v2WebField::ToString() const
{
  return QStringLiteral("Key: %1, URL: %2, Class: %3, Exists: %4")
      .arg(KeyText(FKey), QString::fromLatin1(FURL), ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2WebField::ToXML() const
{
  if (!Exists())
    return {};
  // Blanks are trimmed for the XML only; SaveToStream writes the stored bytes.
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(KeyText(FKey), TQWJXMLHelper::PrepareXMLString(TrimmedAll(QString::fromLatin1(FURL))));
}

// --- TXXX and WXXX

bool TQWJID3v2TXXXWXXXField::GetExists() const
{
  // A WXXX frame needs only its URL, while a TXXX frame without a description does not exist,
  // whatever its content.
  if (FKey == "WXXX")
    return !FContent.isEmpty();
  if (FDescription.isEmpty() || FDescription == QLatin1String("#Tavrin2 AlbumID"))
    return false;
  // For these two descriptions "0" means no value, so the frame is treated as absent.
  if ((FDescription == QLatin1String("#Tavrin Rating") || FDescription == QLatin1String("#Tavrin2 ReleaseType")) &&
      FContent == QLatin1String("0"))
    return false;
  return !FContent.isEmpty();
}

void TQWJID3v2TXXXWXXXField::Clear()
{
  FDescription.clear();
  FContent.clear();
}

void TQWJID3v2TXXXWXXXField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  FDescription.clear();
  FContent.clear();
  if (data.isEmpty())
    return;
  FTextEncoding = Encoding(quint8(data[0]));
  // Stops with both texts empty, which makes GetExists false for either key.
  if (FTextEncoding == 255 || (FTextEncoding == 1 && data.size() < 4))
    return;
  qsizetype pos = 1;
  const QByteArray description = TakeTerminated(data, pos, FTextEncoding);
  // Like every terminated text, the description loses its trailing blanks.
  FDescription = Decode(description, FTextEncoding);
  while (!FDescription.isEmpty() && FDescription.back().unicode() <= 32)
    FDescription.chop(1);
  // A URL is ISO-8859-1 whatever the description's encoding; one behind a byte-order mark was written in the
  // description's encoding by older versions.
  const QByteArray rest = data.mid(pos);
  // With encoding 1, a URL stored as plain bytes would be paired into wrong characters by the
  // UTF-16 decoder, so it is read as encoding 0 unless a byte-order mark says otherwise.
  const bool latinURL = FKey == "WXXX" && !rest.startsWith("\xFF\xFE") && !rest.startsWith("\xFE\xFF");
  QString content = Decode(rest, latinURL ? 0 : FTextEncoding);
  content.remove(QChar(0));
  FContent = TrimmedAll(content);
}

void TQWJID3v2TXXXWXXXField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
  // The URL is left out of the choice, so its characters cannot push the description to UTF-16.
  // For a TXXX frame with "ab" and "xyz" in encoding 0 the size is 1 + 3 + 3 = 7.
  const quint8 encoding = SaveEncoding(ATagModes, {FDescription, FKey == "WXXX" ? QString() : FContent});
  FFrameSize = 1 + EncodedSize(FDescription, encoding, true) +
               EncodedSize(FContent, FKey == "WXXX" ? 0 : encoding, false);
}

void TQWJID3v2TXXXWXXXField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  // The URL of a WXXX frame is ISO-8859-1: only the description takes the encoding.
  const bool url = FKey == "WXXX";
  // Must pick the same encoding as UpdateFrameSize, whose result already stands in the header.
  const quint8 encoding = SaveEncoding(ATagModes, {FDescription, url ? QString() : FContent});
  AStream.putChar(char(encoding));
  TID3v2TagHelper::WriteEncodedStringNullterminated(AStream, FDescription, encoding);
  TID3v2TagHelper::WriteEncodedString(AStream, FContent, url ? 0 : encoding);
}

QString TQWJID3v2TXXXWXXXField::ToString() const
{
  return QStringLiteral("Key: %1, Description: %2, Content: %3, Class: %4, Exists: %5")
      .arg(KeyText(FKey), FDescription, FContent, ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2TXXXWXXXField::ToXML() const
{
  if (!Exists())
    return {};
  // The description is compared and put out in upper case, so its spelling in the file makes no
  // difference to the XML.
  QString name = FDescription.toUpper();
  QString content = FContent;
  // Ratings under this description are put out under the other rating name, with the value
  // converted to go with it.
  if (name == QLatin1String("#TAVRIN2 RATING")) {
    name = QStringLiteral("#TAVRIN RATING");
    content = TQWJAudioFileHelper::UpsizeSmallRating(content);
  } else if (name == QLatin1String("#TAVRIN2 MIXTAG")) {
    // The content becomes the element's body here, not an attribute, so it does not pass through
    // PrepareXMLString in this method.
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
        .arg(KeyText(FKey), TQWJXMLHelper::PrepareXMLString(name), SubtracksXMLContent(FContent));
  }
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
      .arg(KeyText(FKey), TQWJXMLHelper::PrepareXMLString(name), TQWJXMLHelper::PrepareXMLString(content));
}

} // namespace tavrin
