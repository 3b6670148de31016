/*
 * Keeps the play queue as a list of entries and converts it to and from the program's XML. Saving
 * runs from SaveToFile through SaveToBytes, which builds the document as text, passes each string
 * value through the escaping code and collects the result as UTF-8. Loading runs from LoadFromFile
 * to LoadFromBytes, which walks the XML as a stream and appends each entry to the same list that
 * AddEntry fills. Neither way of loading empties the list first, so a caller who wants only the
 * file's entries calls Clear before. Faults in the XML are logged and keep what was read, while a
 * file that cannot be opened raises.
 */
#include "services/playlists/TavrinPlaylistFile.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tavrin {

int64_t TTavrinPlaylistFile::TotalLength() const
{
  // The sum is 64 bits wide because each length alone may fill 32 bits, so a long list would
  // overflow a sum of the entries' own type.
  int64_t total = 0;
  for (const TTavrinPlaylistEntry &e : FEntryList)
    total += e.Length;
  return total;
}

void TTavrinPlaylistFile::AddEntry(const QString &AFilename, int32_t ADatabaseID, const QString &AArtist,
                                   const QString &ATitle, uint32_t ALength, uint8_t ARating, int32_t ABPM,
                                   const QString &AAlbum, const QString &AGenre, int32_t ARelYear, int32_t ARecYear,
                                   int32_t APopularity, const QString &AMood, const QString &ASituation)
{
  // The fields are set by name because the parameters come in another order than the members of
  // the entry; several neighbours share a type, so a swapped pair would still compile.
  TTavrinPlaylistEntry e;
  e.Filename = AFilename;
  e.DatabaseID = ADatabaseID;
  e.Artist = AArtist;
  e.Title = ATitle;
  e.Length = ALength;
  e.Rating = ARating;
  e.BPM = ABPM;
  e.Album = AAlbum;
  e.Genre = AGenre;
  e.ReleaseYear = ARelYear;
  e.RecordingYear = ARecYear;
  e.Popularity = APopularity;
  e.Mood = AMood;
  e.Situation = ASituation;
  FEntryList.push_back(std::move(e));
}

namespace {

// Whether a character is written as it stands: most text is, and then goes to the file in one piece.
inline bool PlainXmlChar(char16_t u)
{
  // Surrogates count as not plain even when they are paired, so that the slow loop of
  // AppendEscaped can check each one for its partner. A character that needs a reference or must
  // be dropped has to fail here too, or the fast path would write it raw.
  return u >= 0x20 && u != u'&' && u != u'<' && u != u'>' && u != u'\'' && u != u'"' && u != u'@' &&
         (u < 0xD800 || (u > 0xDFFF && u < 0xFFFE));
}

} // namespace

void TTavrinPlaylistFile::AppendEscaped(QString &AOut, const QString &AText)
{
  const int n = int(AText.size());
  const QChar *data = AText.constData();
  int plain = 0;
  // Measures the leading stretch that needs no change. For "A&B" it stops at 1: "A" is copied in
  // one piece, then the loop adds "&amp;" and "B".
  while (plain < n && PlainXmlChar(data[plain].unicode()))
    ++plain;
  if (plain == n) {
    AOut += AText;
    return;
  }
  AOut.append(data, plain);
  for (int i = plain; i < n; ++i) {
    const QChar c = data[i];
    const char16_t u = c.unicode();
    // The handled cases use continue, which goes on with the for loop; only characters outside the
    // list reach the checks below the switch.
    switch (u) {
    case u'&': AOut += QLatin1String("&amp;"); continue;
    case u'<': AOut += QLatin1String("&lt;"); continue;
    case u'>': AOut += QLatin1String("&gt;"); continue;
    case u'\'': AOut += QLatin1String("&apos;"); continue;
    case u'"': AOut += QLatin1String("&quot;"); continue;
    case u'@': AOut += QLatin1String("&#64;"); continue;
    case u'\t': AOut += QLatin1String("&#9;"); continue;
    // Raw line breaks in an attribute are turned into blanks by every parser.
    case u'\n': AOut += QLatin1String("&#10;"); continue;
    case u'\r': AOut += QLatin1String("&#13;"); continue;
    default: break;
    }
    // XML 1.0 allows no other control character, not even as a reference, nor the two non-characters or a
    // surrogate without its partner: one such character would make the whole file unreadable.
    if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
      continue;
    if (c.isHighSurrogate()) {
      // A valid pair is copied whole, and the extra increment steps over its second half, which
      // would otherwise be met again and dropped as a lone low surrogate.
      if (i + 1 < n && data[i + 1].isLowSurrogate()) {
        AOut += c;
        AOut += data[++i];
      }
      continue;
    }
    if (c.isLowSurrogate())
      continue;
    AOut += c;
  }
}

QString TTavrinPlaylistFile::EscapeValue(const QString &AText)
{
  QString out;
  AppendEscaped(out, AText);
  return out;
}

QByteArray TTavrinPlaylistFile::SaveToBytes(const QString &ACharSet) const
{
  static const QString kEnd = QStringLiteral("\r\n");
  // Each piece closes the quote of the value before it and opens the next attribute, so 14 values
  // need 15 pieces. The order here must match the order of the appends in the loop below; the
  // reader finds attributes by name and does not depend on it.
  static const QString kNames[] = {
      QStringLiteral("<entry file=\""),    QStringLiteral("\" artist=\""),   QStringLiteral("\" title=\""),
      QStringLiteral("\" length=\""),     QStringLiteral("\" dbid=\""),     QStringLiteral("\" rating=\""),
      QStringLiteral("\" bpm=\""),        QStringLiteral("\" album=\""),    QStringLiteral("\" genre=\""),
      QStringLiteral("\" relyear=\""),    QStringLiteral("\" recyear=\""),  QStringLiteral("\" popularity=\""),
      QStringLiteral("\" mood=\""),       QStringLiteral("\" situation=\""), QStringLiteral("\"/>\r\n")};
  // The text goes to UTF-8 a piece at a time, so that a long queue is never held twice in full.
  QByteArray out;
  // An estimate of the final size, to spare repeated growth of the buffer; longer entries only
  // make it grow again.
  out.reserve(qsizetype(FEntryList.size()) * 260 + 512);
  out += "\xEF\xBB\xBF";
  QString text;
  text.reserve(70000);
  auto flush = [&out, &text] {
    out += text.toUtf8();
    text.clear();
  };
  text += QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><xmldata id=\"Tavrin Playlist\">")
              .arg(EscapeValue(ACharSet));
  text += kEnd;
  // The four values go in through one arg call, which fills all places at once. With chained calls
  // a playlist name containing "%2" would itself be taken for a place, since the escaping leaves
  // the percent sign alone.
  text += QStringLiteral("<header>  <field name=\"name\" content=\"%1\"/>  <field name=\"comment\" content=\"%2\"/>  "
                         "<field name=\"picture\" content=\"%3\"/>  <field name=\"activeid\" content=\"%4\"/></header>")
              .arg(EscapeValue(Name), EscapeValue(Comment), EscapeValue(PictureFile), QString::number(ActiveIndex));
  text += kEnd;
  text += QLatin1String("<entries>");
  text += kEnd;
  for (const TTavrinPlaylistEntry &e : FEntryList) {
    text += kNames[0];
    AppendEscaped(text, e.Filename);
    text += kNames[1];
    AppendEscaped(text, e.Artist);
    text += kNames[2];
    AppendEscaped(text, e.Title);
    text += kNames[3];
    text += QString::number(e.Length);
    text += kNames[4];
    text += QString::number(e.DatabaseID);
    text += kNames[5];
    text += QString::number(e.Rating);
    text += kNames[6];
    text += QString::number(e.BPM);
    text += kNames[7];
    AppendEscaped(text, e.Album);
    text += kNames[8];
    AppendEscaped(text, e.Genre);
    text += kNames[9];
    text += QString::number(e.ReleaseYear);
    text += kNames[10];
    text += QString::number(e.RecordingYear);
    text += kNames[11];
    text += QString::number(e.Popularity);
    text += kNames[12];
    AppendEscaped(text, e.Mood);
    text += kNames[13];
    AppendEscaped(text, e.Situation);
    text += kNames[14];
    // Checked only between entries, so a piece handed to toUtf8 never ends inside a surrogate
    // pair, which would spoil that character.
    if (text.size() > 60000)
      flush();
  }
  text += QLatin1String("</entries>");
  text += kEnd;
  text += QLatin1String("</xmldata>");
  text += kEnd;
  flush();
  return out;
}

void TTavrinPlaylistFile::SaveToFile(const QString &AFilename, const QString &ACharSet) const
{
  // What a save killed before its rename left behind goes first.
  TFileReplacer::RemoveLeftovers(AFilename);
  // The bytes are complete before the replacement starts, so a failure while building them leaves
  // the existing file as it was.
  ReplaceFileContent(AFilename, SaveToBytes(ACharSet));
}

void TTavrinPlaylistFile::LoadFromFile(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open %1: %2").arg(AFilename, file.errorString()));
  LoadFromBytes(file.readAll());
}

namespace {

// A number attribute that is missing or not a decimal integer reads as the default.
qint64 PlaylistNumber(const QXmlStreamAttributes &AAttributes, QLatin1String AName, qint64 ADefault)
{
  bool ok = false;
  // A missing attribute gives an empty text, which fails to convert just as "12abc" or a number
  // beyond 64 bits does, and all of them end in the default.
  const qint64 v = AAttributes.value(AName).toLongLong(&ok);
  return ok ? v : ADefault;
}

} // namespace

void TTavrinPlaylistFile::LoadFromBytes(const QByteArray &AData)
{
  QXmlStreamReader reader(AData);
  // Depth of the element being read: 1 the root, 2 "entries" and its siblings, 3 the entries.
  int depth = 0;
  // Only children of "entries" become entries: the "field" elements of the header lie at depth 3
  // as well, but inEntries is false there. sawEntries stays set after the element closes and
  // serves the check at the end.
  bool inEntries = false, sawEntries = false;
  QString error;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) {
      // A playlist carries no document type; one would only serve entity tricks.
      error = QStringLiteral("document type declaration not allowed");
      break;
    }
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 2 && reader.name() == QLatin1String("entries")) {
        inEntries = sawEntries = true;
      } else if (depth == 3 && inEntries) {
        // The element's own name is not looked at. The defaults passed below equal those of
        // TTavrinPlaylistEntry, so an absent attribute reads like a field that was never set.
        const QXmlStreamAttributes a = reader.attributes();
        TTavrinPlaylistEntry e;
        e.Filename = a.value(QLatin1String("file")).toString();
        e.Artist = a.value(QLatin1String("artist")).toString();
        e.Title = a.value(QLatin1String("title")).toString();
        e.Length = uint32_t(PlaylistNumber(a, QLatin1String("length"), 0));
        e.DatabaseID = int32_t(PlaylistNumber(a, QLatin1String("dbid"), -1));
        // Tested at full width before the cast, because a stored 300 would otherwise wrap to 44;
        // outside 0 to 255 the rating becomes 0.
        const qint64 rating = PlaylistNumber(a, QLatin1String("rating"), 0);
        e.Rating = uint8_t(rating >= 0 && rating <= 255 ? rating : 0);
        e.BPM = int32_t(PlaylistNumber(a, QLatin1String("bpm"), -1));
        e.Album = a.value(QLatin1String("album")).toString();
        e.Genre = a.value(QLatin1String("genre")).toString();
        e.ReleaseYear = int32_t(PlaylistNumber(a, QLatin1String("relyear"), -1));
        e.RecordingYear = int32_t(PlaylistNumber(a, QLatin1String("recyear"), -1));
        e.Popularity = int32_t(PlaylistNumber(a, QLatin1String("popularity"), 0));
        e.Mood = a.value(QLatin1String("mood")).toString();
        e.Situation = a.value(QLatin1String("situation")).toString();
        FEntryList.push_back(std::move(e));
      }
    } else if (token == QXmlStreamReader::EndElement) {
      // Must come before the decrement: the end of an entry is met at depth 3 and lowers it to 2,
      // so a test made afterwards would leave "entries" after its first child.
      if (depth == 2)
        inEntries = false;
      --depth;
    }
  }
  // Only the first fault found is reported. A document that breaks off before "entries" gives the
  // parser's message with its position, not the one about the missing element.
  if (error.isEmpty() && reader.hasError())
    error = QStringLiteral("%1 (line %2, column %3)")
                .arg(reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber());
  if (error.isEmpty() && !sawEntries)
    error = QStringLiteral("the document has no \"entries\" element");
  if (!error.isEmpty())
    AddToLog(QStringLiteral("Error reading active playlist: ") + error, elError);
}

} // namespace tavrin
