/*
 * Guesses tag values from file names by templates such as "%art - %tit". A template is split into
 * literal texts and codes, the file name is cleaned by the settings' lists, and a backtracking
 * matcher gives each code its stretch of text. Listing, parsing and testing all go through
 * MatchFN2T, so they agree on what matches. A value number, the row in kFN2TValues counted from 1,
 * ties together codes, digit rules and result slots. The engine's FSettings steers both the
 * cleaning and the matching.
 */
#include "services/fn2t/FN2TEngine.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <vector>

namespace tavrin {

namespace {

// Row order matters: FN2TDigits refers to rows by number, for example 9 for "%ctr", so a row
// inserted in the middle would shift the digit rules. Codes must be four characters long, because
// SplitTemplate reads exactly that many.
const std::array<TFN2TValueInfo, kFN2TValueCount> kFN2TValues = {{
    {"Artist", "%art", "TMART"},
    {"Album Artist", "%aar", "TALBART"},
    {"Title", "%tit", "TITL"},
    {"Subtitle", "%sti", "TSUB"},
    {"Remix", "%rmx", "TREM"},
    {"Comment", "%com", "TGENCOM"},
    {"Album", "%alb", "TALB"},
    {"AlbumSubtitle", "%ast", "TALBS"},
    {"CurrentTrack", "%ctr", "TRCK"},
    {"TotalTracks", "%ttr", "TRCK"},
    {"CurrentCD", "%ccd", "TCD"},
    {"TotalCDs", "%tcd", "TCD"},
    {"RecordingYear", "%rcy", "TRECY"},
    {"ReleaseYear", "%rly", "TRELY"},
    {"BPM", "%bpm", "TBPM"},
    {"Composer", "%cmp", "TCOM"},
    {"Lyricist", "%lyr", "TLYR"},
    {"Genre", "%gen", "TGEN"},
    {"Mood", "%mod", "TMOO"},
    {"Situation", "%sit", "TSIT"},
    {"Language", "%lan", "TLAN"},
    {"Tempo", "%tem", "TEMP"},
    {"Preference", "%pre", "TPREF"},
    {"Studio", "%stu", "TSTU"},
    {"BandOrchestra", "%bor", "TBAND"},
    {"Conductor", "%con", "TCONDU"},
    {"PartOfSeries", "%pos", "TPARTOF"},
    {"Media", "%med", "TMED"},
    {"CatalogNumber", "%cat", "TCAT"},
    {"ProducedNotice", "%pro", "TPRO"},
    {"Publisher", "%pub", "TPUB"},
    {"Copyright", "%cop", "TCOP"},
    {"Grouping", "%gro", "TIT1"},
    {"EncodedBy", "%enc", "TENC"},
    {"SoftwareSettings", "%sse", "TSST"},
    {"FileOwner", "%fow", "TOWN"},
    {"OriginalArtist", "%oar", "TOAR"},
    {"OriginalTitle", "%oti", "TOALB"},
    {"OriginalYear", "%oyr", "TORGY"},
    {"OriginalLyricist", "%olr", "TOLY"},
    {"OriginalFilename", "%ofn", "TOFN"},
    {"ISRC", "%isr", "TISRC"},
}};

constexpr int kFN2TDelete = -1; // "%del": matched, kept nowhere

// One piece of a template: literal text, or a code (value number, or kFN2TDelete).
struct TFN2TPiece
{
  QString Literal;
  // 0 marks a literal, the same value FN2TValueNumber returns for an unknown code.
  int Number = 0;
};

// Digits a numeric code takes: {min, max}; {0, 0} for free text.
std::pair<int, int> FN2TDigits(int number)
{
  switch (number) {
  case 9: case 10: return {1, 3};            // tracks
  case 11: case 12: return {1, 2};           // discs
  case 13: case 14: case 39: return {4, 4};  // years
  case 15: return {2, 3};                    // BPM
  default: return {0, 0};
  }
}

QString CollapseBlanks(QString text)
{
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

// Scans the template from left to right, collecting plain characters until a known code ends the
// literal. For "%ctr - %tit" the pieces are code 9, the literal " - " and code 3.
std::vector<TFN2TPiece> SplitTemplate(const QString &tmpl)
{
  std::vector<TFN2TPiece> pieces;
  QString literal;
  auto flush = [&] {
    // Empty literals are not stored, so two codes without text between them become neighbouring
    // pieces.
    if (!literal.isEmpty())
      pieces.push_back({literal, 0});
    literal.clear();
  };
  for (int i = 0; i < tmpl.size();) {
    if (tmpl[i] == QLatin1Char('%') && i + 4 <= tmpl.size()) {
      const QString code = tmpl.mid(i, 4).toLower();
      const int number = code == QLatin1String("%del") ? kFN2TDelete : FN2TValueNumber(code);
      // An unknown code such as "%xyz" is no error: its "%" joins the literal and the scan goes on
      // with the next character.
      if (number != 0) {
        flush();
        pieces.push_back({QString(), number});
        i += 4;
        continue;
      }
    }
    // The subject is joined with "/" only, so a template written with backslashes has to be
    // brought to the same form.
    literal += tmpl[i] == QLatin1Char('\\') ? QChar(QLatin1Char('/')) : tmpl[i];
    ++i;
  }
  flush();
  // Literal white space is collapsed as the subject's is; a literal at either end is not trimmed away
  // completely when it is more than blanks.
  for (TFN2TPiece &p : pieces)
    if (p.Number == 0) {
      static const QRegularExpression blanks(QStringLiteral("\\s+"));
      p.Literal.replace(blanks, QStringLiteral(" "));
    }
  return pieces;
}

bool FN2TValueFits(int number, const QString &value)
{
  // Refusing "/" keeps a value inside one folder or file name; a code can never span two
  // components.
  if (value.isEmpty() || value.contains(QLatin1Char('/')))
    return false;
  const auto [low, high] = FN2TDigits(number);
  if (high == 0)
    return true;
  // The digit limits help tell templates apart: "2004" fits a year but not a track number, which
  // takes at most three digits.
  if (value.size() < low || value.size() > high)
    return false;
  return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Matches pieces to the subject by recursion, one level per piece, and backs up when a later piece
// fails. It holds references to the pieces and the subject, so both must outlive it. Values() is
// meaningful only after Run() returned true, since failed attempts leave their texts behind.
class TFN2TMatcher
{
public:
  TFN2TMatcher(const std::vector<TFN2TPiece> &pieces, const QString &subject, bool greedy)
      : FPieces(pieces), FSubject(subject), FGreedy(greedy), FValues(pieces.size())
  {
  }
  bool Run() { return Step(0, 0); }
  const std::vector<QString> &Values() const { return FValues; }

private:
  bool Step(size_t piece, int at)
  {
    // The whole subject has to be used up; text left over after the last piece is a failed match.
    if (piece == FPieces.size())
      return at == FSubject.size();
    const TFN2TPiece &p = FPieces[piece];
    if (p.Number == 0) {
      if (FSubject.mid(at, p.Literal.size()).compare(p.Literal, Qt::CaseInsensitive) != 0) {
        // A blank at the edge of a literal may meet the subject's trimmed end or start.
        const QString trimmed = p.Literal.trimmed();
        if (trimmed.size() == p.Literal.size() || trimmed.isEmpty() ||
            FSubject.mid(at, trimmed.size()).compare(trimmed, Qt::CaseInsensitive) != 0)
          return false;
        // The template "%tit - " fits "Song -" this way: the title takes "Song " and the trimmed
        // "-" ends exactly at the subject's end. In the middle of the subject a missing blank is
        // not forgiven.
        const bool atEdge = (at == 0 && p.Literal.startsWith(QLatin1Char(' '))) ||
                            (at + trimmed.size() == FSubject.size() && p.Literal.endsWith(QLatin1Char(' ')));
        if (!atEdge)
          return false;
        return Step(piece + 1, at + int(trimmed.size()));
      }
      return Step(piece + 1, at + int(p.Literal.size()));
    }
    const int room = int(FSubject.size()) - at;
    // With no characters left the loop does not run, so a code takes at least one character.
    for (int k = 0; k < room; ++k) {
      // The order of lengths decides between several possible splits. For "A - B - C" and "%art -
      // %tit", the shortest first gives "A" and "B - C"; greedy mode gives "A - B" and "C".
      const int length = FGreedy ? room - k : k + 1;
      const QString value = FSubject.mid(at, length).trimmed();
      if (!FN2TValueFits(p.Number, value))
        continue;
      FValues[piece] = value;
      // The position advances by the untrimmed length, so blanks cut from the value still count as
      // used.
      if (Step(piece + 1, at + length))
        return true;
    }
    return false;
  }

  const std::vector<TFN2TPiece> &FPieces;
  const QString &FSubject;
  bool FGreedy;
  std::vector<QString> FValues;
};

QString DropExtension(const QString &path)
{
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  const int dot = int(path.lastIndexOf(QLatin1Char('.')));
  // A dot that starts the name is not an extension: ".mp3" and "a/.mp3" stay whole, while "a.b/c"
  // keeps its folder's dot because the last slash comes after it.
  if (dot > slash + 1)
    return path.left(dot);
  return path;
}

// The order of steps matters: replacements come before removals, and underscores turn into blanks
// last, so entries in the lists are compared with the underscores still in place.
QString StripComponent(QString text, const TZQFN2TSettings &s)
{
  for (const TFN2TReplacementItem &r : s.ReplaceList)
    if (!r.Original.isEmpty())
      text.replace(r.Original, r.Replacement, Qt::CaseInsensitive);
  for (const QString &w : s.RemoveList)
    if (!w.isEmpty())
      text.remove(w, Qt::CaseInsensitive);
  // Repeats until no ending fits, so stacked endings go whatever their order in the list: with
  // "(Live)" and "[HQ]", "Song (Live) [HQ]" becomes "Song". Each cut shortens the text, so the
  // loop ends.
  for (bool cut = true; cut;) {
    cut = false;
    const QString trimmed = text.trimmed();
    for (const QString &e : s.RemoveEndList) {
      // The size test keeps a component that consists of nothing but the ending.
      if (!e.trimmed().isEmpty() && trimmed.size() > e.size() && trimmed.endsWith(e, Qt::CaseInsensitive)) {
        text = trimmed.left(trimmed.size() - e.size());
        cut = true;
        break;
      }
    }
  }
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return CollapseBlanks(text);
}

// The stripped components of the subject, in order.
QStringList FN2TComponents(const QString &fileName, const TZQFN2TSettings &s)
{
  QString path = fileName;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  path = DropExtension(path);
  QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Without full-path parsing only the file name is left, so templates with a "/" fail for lack of
  // components.
  if (s.FullPathParsing == 0 && !parts.isEmpty())
    parts = QStringList{parts.last()};
  // A component stripped to nothing stays in the list as an empty one, so the folder levels do not
  // shift.
  for (QString &p : parts)
    p = StripComponent(p, s);
  return parts;
}

// Values runs parallel to Pieces, with an empty text for each literal, and is filled only on
// success.
struct TFN2TMatch
{
  bool Success = false;
  std::vector<TFN2TPiece> Pieces;
  std::vector<QString> Values;
};

TFN2TMatch MatchFN2T(const QString &tmpl, const QString &fileName, const TZQFN2TSettings &s)
{
  TFN2TMatch m;
  m.Pieces = SplitTemplate(tmpl);
  if (m.Pieces.empty())
    return m;
  int slashes = 0;
  for (const TFN2TPiece &p : m.Pieces)
    slashes += int(p.Literal.count(QLatin1Char('/')));
  const QStringList parts = FN2TComponents(fileName, s);
  if (parts.size() < slashes + 1)
    return m;
  // Takes as many components from the end as the template has levels. "%art/%alb/%ctr - %tit" has
  // two slashes, so "/music/Band/Album/01 - Song.mp3" is matched as "Band/Album/01 - Song".
  const QString subject = parts.mid(parts.size() - slashes - 1).join(QLatin1Char('/'));
  TFN2TMatcher matcher(m.Pieces, subject, s.GreedyMode);
  m.Success = matcher.Run();
  if (m.Success)
    m.Values = matcher.Values();
  return m;
}

// Higher is better: codes, numeric codes, literal characters.
std::tuple<int, int, int> FN2TScore(const std::vector<TFN2TPiece> &pieces)
{
  int codes = 0, numeric = 0, literal = 0;
  for (const TFN2TPiece &p : pieces) {
    if (p.Number == 0) {
      literal += int(p.Literal.size());
      continue;
    }
    ++codes;
    if (p.Number > 0 && FN2TDigits(p.Number).second > 0)
      ++numeric;
  }
  // Tuples compare from left to right, so a later figure only breaks a tie. For "01 - Song", "%ctr
  // - %tit" scores {2, 1, 3} and beats "%art - %tit" with {2, 0, 3}.
  return {codes, numeric, literal};
}

} // namespace

const std::array<TFN2TValueInfo, kFN2TValueCount> &FN2TValueTable()
{
  return kFN2TValues;
}

int FN2TValueNumber(const QString &ACode)
{
  for (int i = 0; i < kFN2TValueCount; ++i)
    if (ACode.compare(QLatin1String(kFN2TValues[size_t(i)].Code), Qt::CaseInsensitive) == 0)
      return i + 1;
  return 0;
}

QString TFN2TResultSet::Value(int ANumber) const
{
  return ANumber >= 1 && ANumber <= kFN2TValueCount ? FValues[size_t(ANumber - 1)] : QString();
}

void TFN2TResultSet::SetValue(int ANumber, const QString &AValue)
{
  // Numbers outside the table are ignored, as Value() answers them with an empty text.
  if (ANumber >= 1 && ANumber <= kFN2TValueCount)
    FValues[size_t(ANumber - 1)] = AValue;
}

void TFN2TEngine::LoadSettingsFile(const QString &APath)
{
  // The file is loaded into a copy, so an exception during loading leaves the current settings as
  // they were.
  TZQFN2TSettings s = FSettings;
  s.LoadFromFile(APath);
  FSettings = std::move(s);
}

const QStringList &TFN2TEngine::BuiltInTemplates()
{
  // Position matters where scores are equal: "%ctr - %art - %tit" and "%art - %ctr - %tit" both
  // score {3, 1, 6}, and the one listed first wins.
  static const QStringList templates = {
      // Folders (full-path parsing).
      QStringLiteral("%art/%alb/CD%ccd/%ctr - %tit"),
      QStringLiteral("%art/%alb/Disc %ccd/%ctr - %tit"),
      QStringLiteral("%art/%rly - %alb/%ctr - %tit"),
      QStringLiteral("%art/%alb (%rly)/%ctr - %tit"),
      QStringLiteral("%art - %alb/%ctr - %tit"),
      QStringLiteral("%art/%alb/%ctr - %tit"),
      QStringLiteral("%art/%alb/%ctr. %tit"),
      QStringLiteral("%art/%alb/%ctr %tit"),
      // The file name.
      QStringLiteral("%art - %alb (%rly) - %ctr - %tit"),
      QStringLiteral("%art - %alb - %ctr - %tit"),
      QStringLiteral("%ctr - %art - %tit"),
      QStringLiteral("%art - %ctr - %tit"),
      QStringLiteral("%ctr. %art - %tit"),
      QStringLiteral("%art - %tit (%rly)"),
      QStringLiteral("%ctr - %tit"),
      QStringLiteral("%ctr. %tit"),
      QStringLiteral("%ctr %tit"),
      QStringLiteral("%art - %tit"),
      QStringLiteral("%tit"),
  };
  return templates;
}

QStringList TFN2TEngine::Candidates() const
{
  // The user's templates come first and removeDuplicates keeps the first occurrence, so on equal
  // scores they are preferred to the built-in ones.
  QStringList all = FSettings.UserDefinedTemplatesList + BuiltInTemplates();
  all.removeDuplicates();
  all.removeAll(QString());
  return all;
}

QString TFN2TEngine::GetMatchingTemplates(const QString &AFilename) const
{
  struct Found
  {
    std::tuple<int, int, int> Score;
    int Order;
    QString Template;
  };
  std::vector<Found> found;
  const QStringList all = Candidates();
  for (int i = 0; i < all.size(); ++i) {
    const TFN2TMatch m = MatchFN2T(all[i], AFilename, FSettings);
    if (m.Success)
      found.push_back({FN2TScore(m.Pieces), i, all[i]});
  }
  // The sort must be stable, because it alone keeps the candidates' order among equal scores.
  std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.Score > b.Score; });
  QStringList lines;
  for (const Found &f : found)
    lines << f.Template;
  return lines.join(QLatin1Char('\n'));
}

QString TFN2TEngine::GetBestTemplate(const QString &AFilename) const
{
  // The list is sorted best first, so its first line is the answer; with no match the result is
  // empty.
  return GetMatchingTemplates(AFilename).section(QLatin1Char('\n'), 0, 0);
}

TFN2TResultSet TFN2TEngine::ParseFilename(const QString &ATemplate, const QString &AFilename) const
{
  TFN2TResultSet result;
  const TFN2TMatch m = MatchFN2T(ATemplate, AFilename, FSettings);
  if (!m.Success)
    return result;
  result.Success = true;
  for (size_t i = 0; i < m.Pieces.size(); ++i) {
    const int number = m.Pieces[i].Number;
    // Skips literals (0) and "%del" (-1). If a code occurs twice, its first value stays:
    // "%art/%art - %tit" takes the artist from the folder.
    if (number > 0 && result.Value(number).isEmpty())
      result.SetValue(number, m.Values[i]);
  }
  return result;
}

bool TFN2TEngine::MatchesTemplate(const QString &ATemplate, const QString &AFilename) const
{
  return MatchFN2T(ATemplate, AFilename, FSettings).Success;
}

QString TFN2TEngine::StripFilename(const QString &AFilename) const
{
  // This is the cleaned text that matching starts from, before MatchFN2T cuts it to the template's
  // number of levels.
  return FN2TComponents(AFilename, FSettings).join(QLatin1Char('/'));
}

} // namespace tavrin
