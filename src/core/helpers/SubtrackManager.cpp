/*
 * Turns the XML list of a track's subtracks into a vector of records and writes such a vector back
 * as XML. ParseXML fills the shared list through tables that tie element names to fields, and
 * ToXML, Assign and AverageRating then work from that list. Text passes through ElementText on its
 * way out, so that one bad character cannot spoil the document. Average ratings are brought to
 * half-star steps by a free function that needs no list.
 */
#include "core/helpers/SubtrackManager.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/xml/Xml.h"

#include <QLocale>

#include <cmath>

namespace tavrin {

TSubtrackManager TSubtrackManager::CreateWithXML(const QString &AXML)
{
  TSubtrackManager m;
  m.ParseXML(AXML);
  return m;
}

// Replaces the earlier list and keeps the source text even when it cannot be parsed. Empty or
// unreadable XML raises no error here; it leaves the list empty.
void TSubtrackManager::ParseXML(const QString &AXML)
{
  FSubtrackList.clear();
  FXML = AXML;
  xml::XmlDocument doc;
  if (AXML.isEmpty() || !doc.LoadOutsideXml(AXML) || doc.IsEmpty())
    return;
  using TText = QString TSubtrack::*;
  using TNumber = int32_t TSubtrack::*;
  struct TTextElement { const char *Name; TText Field; };
  // NotANumber is used when an element has text that is no integer, so a CurrentCD of "x" becomes
  // 1 and a ReleaseYear of "x" becomes -1.
  struct TNumberElement { const char *Name; TNumber Field; int32_t NotANumber; };
  static const TTextElement texts[] = {
      {"Artist", &TSubtrack::Artist},           {"FeaturedArtist", &TSubtrack::SecondaryArtist},
      {"Remix", &TSubtrack::Remix},             {"Title", &TSubtrack::Title},
      {"Subtitle", &TSubtrack::Subtitle},       {"BPM", &TSubtrack::BPM},
      {"Genre", &TSubtrack::Genre},             {"Mood", &TSubtrack::Mood},
      {"Preference", &TSubtrack::Preference},   {"Situation", &TSubtrack::Situation},
      {"Tempo", &TSubtrack::Tempo},             {"Lyricist", &TSubtrack::Lyricist},
      {"Composer", &TSubtrack::Composer},       {"Studio", &TSubtrack::Studio},
      {"ProductionCredits", &TSubtrack::ProductionCreditsList},
      {"MusicianCredits", &TSubtrack::MusicianCreditsList},
      {"Band", &TSubtrack::BandOrchestra},      {"Conductor", &TSubtrack::Conductor},
      {"MultipleArtists", &TSubtrack::MultipleArtists}};
  static const TNumberElement numbers[] = {
      {"CurrentCD", &TSubtrack::CurrentCD, 1},         {"TotalCD", &TSubtrack::TotalCDS, 1},
      {"ReleaseYear", &TSubtrack::ReleaseYear, -1},    {"RecordingYear", &TSubtrack::RecordingYear, -1},
      {"SongLength", &TSubtrack::SongLength, 0},       {"Obscure", &TSubtrack::Obscure, 0}};
  for (const xml::XmlNode &track : doc.DocumentElement().ChildElements()) {
    TSubtrack s;
    // -1 marks an unknown year; ToXML leaves out years that are not above zero.
    s.ReleaseYear = -1;
    s.RecordingYear = -1;
    for (const xml::XmlNode &element : track.ChildElements()) {
      const QString name = element.Name();
      const QString text = element.Text();
      // An empty element counts as absent, and the field keeps its initial value.
      if (text.isEmpty())
        continue;
      for (const TTextElement &t : texts)
        if (name == QLatin1String(t.Name))
          s.*t.Field = name.endsWith(QLatin1String("Credits"))
                           ? QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                 .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                           : text;
      for (const TNumberElement &n : numbers)
        if (name == QLatin1String(n.Name)) {
          bool ok = false;
          const int value = text.toInt(&ok);
          s.*n.Field = ok ? value : n.NotANumber;
        }
      if (name == QLatin1String("Rating")) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // The range is checked before narrowing, since 300 would otherwise wrap to 44.
        s.Rating = ok && value >= 0 && value <= 255 ? uint8_t(value) : 0;
      }
    }
    // Lists without a MultipleArtists element get one built from the two names: "Blue" and "Red"
    // give "|Blue|Red|". Both names go into a single arg call, so a "%2" inside the first is not
    // taken for a placeholder.
    if (s.MultipleArtists.isEmpty() && !s.SecondaryArtist.isEmpty())
      s.MultipleArtists = QStringLiteral("|%1|%2|").arg(s.Artist, s.SecondaryArtist);
    FSubtrackList.push_back(std::move(s));
  }
}

namespace {

// Element text: entities as everywhere in written XML, and without the characters XML 1.0 cannot carry (other
// control characters, unpaired surrogates), one of which would make the whole list unreadable.
QString ElementText(const QString &AValue)
{
  QString text;
  text.reserve(AValue.size());
  for (qsizetype i = 0; i < AValue.size(); ++i) {
    const QChar c = AValue.at(i);
    const ushort code = c.unicode();
    // A valid surrogate pair is copied as a unit and the index moves past its second half; a
    // surrogate that reaches the next test is unpaired and dropped.
    if (c.isHighSurrogate() && i + 1 < AValue.size() && AValue.at(i + 1).isLowSurrogate()) {
      text += c;
      text += AValue.at(++i);
    } else if ((code >= 0x20 || code == 0x09 || code == 0x0A || code == 0x0D) && !c.isSurrogate() &&
               code != 0xFFFE && code != 0xFFFF) {
      text += c;
    }
  }
  // Escaping comes last and works on text that has already been filtered.
  return TQWJClassHelper::ConvStr(text);
}

} // namespace

// Empty texts are left out, as are years and CD numbers that are not above zero and a song length
// of 0. An empty list still gives a complete document with an empty Tracks element.
QString TSubtrackManager::ToXML() const
{
  QStringList lines{TQWJXMLHelper::GetXMLProcessingInstruction(), QStringLiteral("<Tracks>")};
  const auto text = [&lines](const char *AName, const QString &AValue) {
    if (!AValue.isEmpty())
      lines.append(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(AName), ElementText(AValue)));
  };
  const auto number = [&lines](const char *AName, qint64 AValue) {
    lines.append(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(AName)).arg(AValue));
  };
  // "000.00" is what an unset beats-per-minute value looks like once formatted; it is not worth keeping.
  const QString noBPM = QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00");
  for (const TSubtrack &s : FSubtrackList) {
    lines.append(QStringLiteral("<Track>"));
    text("Artist", s.Artist);
    text("MultipleArtists", s.MultipleArtists);
    if (s.RecordingYear > 0)
      number("RecordingYear", s.RecordingYear);
    text("Remix", s.Remix);
    text("Title", s.Title);
    text("Subtitle", s.Subtitle);
    if (s.CurrentCD > 0)
      number("CurrentCD", s.CurrentCD);
    if (s.TotalCDS > 0)
      number("TotalCD", s.TotalCDS);
    if (s.ReleaseYear > 0)
      number("ReleaseYear", s.ReleaseYear);
    // Compared as text, with the decimal sign of the current locale: where that is a comma,
    // "000,00" is the value dropped.
    if (s.BPM != noBPM)
      text("BPM", s.BPM);
    text("Genre", s.Genre);
    text("Mood", s.Mood);
    text("Preference", s.Preference);
    text("Situation", s.Situation);
    text("Tempo", s.Tempo);
    text("Lyricist", s.Lyricist);
    text("Composer", s.Composer);
    text("Studio", s.Studio);
    text("ProductionCredits", s.ProductionCreditsList);
    text("MusicianCredits", s.MusicianCreditsList);
    text("Band", s.BandOrchestra);
    text("Conductor", s.Conductor);
    if (s.SongLength != 0)
      number("SongLength", s.SongLength);
    // Rating and Obscure are written even when they are 0.
    number("Rating", s.Rating);
    number("Obscure", s.Obscure);
    lines.append(QStringLiteral("</Track>"));
  }
  lines.append(QStringLiteral("</Tracks>"));
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Copies the content of a subtrack into a record that keeps its own identity and place in the
// track order. Those three fields are saved first because the assignment overwrites the whole
// record. AIndex goes to GetSubtrack without a check here.
void TSubtrackManager::Assign(TSubtrack &ASubtrack, int AIndex) const
{
  const TSubtrack &source = GetSubtrack(AIndex);
  const int32_t id = ASubtrack.DetailID, current = ASubtrack.CurrentTrack, total = ASubtrack.TotalTracks;
  ASubtrack = source;
  ASubtrack.DetailID = id;
  ASubtrack.CurrentTrack = current;
  ASubtrack.TotalTracks = total;
}

// A rating of 0 means unrated and does not pull the average down: 204, 0 and 102 give 306 / 2 =
// 153. The count also guards the division when nothing is rated.
int TSubtrackManager::AverageRating() const
{
  double sum = 0;
  int count = 0;
  for (const TSubtrack &s : FSubtrackList)
    if (s.Rating != 0) {
      sum += s.Rating;
      ++count;
    }
  return count == 0 ? 0 : RoundRatingToHalfStars(sum / count);
}

// One star is 51 points, so five stars are 255. Fractions below a quarter drop, those from three
// quarters up rise, and the rest become a half: 130 is about 2.55 stars, thus 2.5.
int RoundRatingToHalfStars(double AAverage)
{
  const double stars = AAverage / 51.0;
  const double whole = std::trunc(stars);
  const double fraction = stars - whole;
  double rounded = fraction < 0.25 ? whole : fraction < 0.75 ? whole + 0.5 : whole + 1;
  // Keeps the result within 255, the largest value a rating byte can hold.
  if (rounded > 5)
    rounded = 5;
  // Half stars do not fall on whole numbers and are cut: 2.5 * 51 = 127.5 gives 127.
  return int(rounded * 51);
}

} // namespace tavrin
