/*
 * Reads subtracks from an XML text into a list and computes an average rating over them.
 * CreateWithXML fills a new manager through ParseXML, and AverageRating later reads the list that
 * ParseXML left. Text that does not parse leaves the list empty, which averages to 0.
 */
#include "core/SubtrackManager.h"

#include "platform/xml/Xml.h"

#include <cmath>

namespace tavrin {

TSubtrackManager TSubtrackManager::CreateWithXML(const QString &AXML)
{
  TSubtrackManager m;
  m.ParseXML(AXML);
  return m;
}

void TSubtrackManager::ParseXML(const QString &AXML)
{
  // The list and FXML change before the checks below, so a failed parse still drops the earlier
  // subtracks and keeps the new text.
  FSubtrackList.clear();
  FXML = AXML;
  xml::XmlDocument doc;
  if (AXML.isEmpty() || !doc.LoadXml(AXML) || doc.IsEmpty())
    return;
  using TText = QString TSubtrack::*;
  using TNumber = int32_t TSubtrack::*;
  // Each row ties an element name to the field it fills. NotANumber is stored when the text is
  // present but is no integer.
  struct TTextElement { const char *Name; TText Field; };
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
    s.ReleaseYear = -1;
    s.RecordingYear = -1;
    for (const xml::XmlNode &element : track.ChildElements()) {
      const QString name = element.Name();
      const QString text = element.Text();
      // An empty element counts as absent: an empty CurrentCD keeps the field's initial value,
      // while "abc" stores the table's 1.
      if (text.isEmpty())
        continue;
      // Credits go to LF first and then to CR LF; a direct replacement would turn an existing
      // "\r\n" into "\r\r\n".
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
    // Artist "A" with featured artist "B" gives "|A|B|"; a list given in the XML is kept.
    if (s.MultipleArtists.isEmpty() && !s.SecondaryArtist.isEmpty())
      s.MultipleArtists = QStringLiteral("|%1|%2|").arg(s.Artist, s.SecondaryArtist);
    FSubtrackList.push_back(std::move(s));
  }
}

int TSubtrackManager::AverageRating() const
{
  double sum = 0;
  int count = 0;
  // Rating 0 means unrated and does not pull the average down.
  for (const TSubtrack &s : FSubtrackList)
    if (s.Rating != 0) {
      sum += s.Rating;
      ++count;
    }
  return count == 0 ? 0 : RoundRatingToHalfStars(sum / count);
}

int RoundRatingToHalfStars(double AAverage)
{
  const double stars = AAverage / 51.0;
  const double whole = std::trunc(stars);
  const double fraction = stars - whole;
  // One star is 51 points. An average of 100 is 1.96 stars and rounds to 2, giving 102; 70 is 1.37
  // stars and rounds to 1.5, giving 76 after the cut to int.
  double rounded = fraction < 0.25 ? whole : fraction < 0.75 ? whole + 0.5 : whole + 1;
  if (rounded > 5)
    rounded = 5;
  return int(rounded * 51);
}

} // namespace tavrin
