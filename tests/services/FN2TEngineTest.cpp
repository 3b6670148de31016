/*
 * Runs the template engine over file names and compares the values it takes out of them. A table
 * of paths goes through one chain: the engine's best template or a given one, the parse, then the
 * match check. Further tests cover replaced and removed words, greedy matching and the numbering
 * of the values. The last test drives the class that holds engine and settings, whose verbose
 * parse leaves the choice of a template to a callback and delivers its result when that callback
 * is answered. The chooser is set on the class, so it is shared state that has to be taken back.
 */
#include "services/fn2t/FN2TEngine.h"
#include "services/fn2t/ZQFN2TClass.h"

#include <gtest/gtest.h>

#include <map>

namespace tavrin {
namespace {

// A code left out of Expected is a claim too: the test demands an empty value for it.
struct FN2TCase
{
  const char *Path;
  const char *Template; // empty: the engine's best template
  int ParseMode;
  std::map<QString, QString> Expected; // code -> value; nothing expected means no match
};

// The mode argument replaces the one in the base settings, so a base with FullPathParsing set has
// to name its mode again here.
TFN2TEngine EngineFor(int parseMode, const TZQFN2TSettings &base = TZQFN2TSettings::Defaults())
{
  TZQFN2TSettings s = base;
  s.FullPathParsing = parseMode;
  TFN2TEngine e;
  e.SetSettings(s);
  return e;
}

TEST(FN2TEngineTest, CorpusParsesToTheExpectedValues)
{
  // A row without a template tests the choice of template as well as the parse. "Artist - Album
  // (1999) - 03 - Song" would also fit "%art - %tit", but the title would then be "Album (1999) -
  // 03 - Song" and the row would fail; it passes when the chosen template splits out all five
  // values.
  const std::vector<FN2TCase> cases = {
      {"/m/01 - Artist Name - Song Title.mp3", "", 0, {{"%ctr", "01"}, {"%art", "Artist Name"}, {"%tit", "Song Title"}}},
      {"/m/Artist - Song.flac", "", 0, {{"%art", "Artist"}, {"%tit", "Song"}}},
      {"/m/07 - Song.ogg", "", 0, {{"%ctr", "07"}, {"%tit", "Song"}}},
      {"/m/07. Song.ogg", "", 0, {{"%ctr", "07"}, {"%tit", "Song"}}},
      {"/m/Artist - 12 - Song.mp3", "", 0, {{"%art", "Artist"}, {"%ctr", "12"}, {"%tit", "Song"}}},
      {"/m/Artist - Album - 03 - Song.mp3", "", 0,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%ctr", "03"}, {"%tit", "Song"}}},
      {"/m/Artist - Album (1999) - 03 - Song.mp3", "", 0,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%rly", "1999"}, {"%ctr", "03"}, {"%tit", "Song"}}},
      // The default user templates, with years.
      {"/m/Band 05 - 2003.mp3", "%art %ctr - %rly", 0, {{"%art", "Band"}, {"%ctr", "05"}, {"%rly", "2003"}}},
      {"/m/05 2003 - Band.mp3", "", 0, {{"%ctr", "05"}, {"%rly", "2003"}, {"%art", "Band"}}},
      // A year must be four digits, a track at most three.
      {"/m/Band 05 - 203.mp3", "%art %ctr - %rly", 0, {}},
      {"/m/1234 - Song.mp3", "%ctr - %tit", 0, {}},
      // Disc folders and full paths.
      {"/home/u/Music/Artist/Album/CD2/04 - Song.mp3", "", 1,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%ccd", "2"}, {"%ctr", "04"}, {"%tit", "Song"}}},
      {"/home/u/Music/Artist/Album/disc 1/04 - Song.mp3", "", 1,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%ccd", "1"}, {"%ctr", "04"}, {"%tit", "Song"}}},
      {"/home/u/Music/Artist/2001 - Album/04 - Song.mp3", "", 1,
       {{"%art", "Artist"}, {"%rly", "2001"}, {"%alb", "Album"}, {"%ctr", "04"}, {"%tit", "Song"}}},
      {"C:\\Music\\Artist\\Album\\09 - Song.wma", "%art\\%alb\\%ctr - %tit", 1,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%ctr", "09"}, {"%tit", "Song"}}},
      // A folder template never matches when the file name alone is parsed.
      {"/m/Artist/Album/09 - Song.mp3", "%art/%alb/%ctr - %tit", 0, {}},
      // Underscores, case and blanks; "%del" drops a part; the dot of "Mr. X" is no extension.
      {"/m/artist_-_song_title.mp3", "%ART - %tit", 0, {{"%art", "artist"}, {"%tit", "song title"}}},
      {"/m/[www.site] 03 - Song.mp3", "[%del] %ctr - %tit", 0, {{"%ctr", "03"}, {"%tit", "Song"}}},
      {"/m/03 - Mr. Jones.mp3", "", 0, {{"%ctr", "03"}, {"%tit", "Mr. Jones"}}},
      // Remove words and endings from the defaults.
      {"/m/Artist + Friends - Song-aft.mp3", "", 0, {{"%art", "Artist Friends"}, {"%tit", "Song"}}},
      {"/m/Artist - Song - iwm.mp3", "", 0, {{"%art", "Artist"}, {"%tit", "Song"}}},
  };
  for (const FN2TCase &c : cases) {
    // Names the path in the failure messages of this round, as the checks below are shared by all
    // rows.
    SCOPED_TRACE(c.Path);
    const TFN2TEngine e = EngineFor(c.ParseMode);
    QString tmpl = QString::fromUtf8(c.Template);
    if (tmpl.isEmpty())
      tmpl = e.GetBestTemplate(QString::fromUtf8(c.Path));
    const TFN2TResultSet r = e.ParseFilename(tmpl, QString::fromUtf8(c.Path));
    EXPECT_EQ(r.Success, !c.Expected.empty()) << tmpl.toStdString();
    // The match check and the parse have to agree, for rows that fit and rows that don't.
    EXPECT_EQ(e.MatchesTemplate(tmpl, QString::fromUtf8(c.Path)), r.Success);
    int found = 0;
    for (int n = 1; n <= kFN2TValueCount; ++n) {
      // Values are numbered from 1 and the table is indexed from 0, so value 10 stands at index 9.
      const QString code = QLatin1String(FN2TValueTable()[size_t(n - 1)].Code);
      const auto it = c.Expected.find(code);
      // Goes through the whole table, so a value that lands under a wrong code fails twice:
      // missing where it belongs and unexpected where it is.
      EXPECT_EQ(r.Value(n), it == c.Expected.end() ? QString() : it->second)
          << code.toStdString() << " with " << tmpl.toStdString();
      found += !r.Value(n).isEmpty();
    }
    // Catches what the loop can't see: an expected code that isn't in the table is not looked up
    // there, and shows up here as a count that is too low.
    EXPECT_EQ(found, int(c.Expected.size()));
  }
}

TEST(FN2TEngineTest, ReplacementsGreedyModeAndStripping)
{
  // Starts from empty settings instead of the defaults, so the words listed here are the ones that
  // act.
  TZQFN2TSettings s;
  s.ReplaceList = {{QStringLiteral("feat."), QStringLiteral("ft")}, {QStringLiteral("~"), QStringLiteral(" ")}};
  s.RemoveList = {QStringLiteral("(Official)")};
  TFN2TEngine e = EngineFor(0, s);
  // Folder and extension go, "FEAT." becomes "ft" and both "~" become blanks, which leaves "A ft B
  // - Song (official)"; removing the last word also leaves no blank at the end. Both lists match
  // without regard to case.
  EXPECT_EQ(e.StripFilename(QStringLiteral("/x/A FEAT. B~-~Song (official).mp3")), QStringLiteral("A ft B - Song"));
  // Not greedy: the artist takes the least; greedy: the most.
  const QString name = QStringLiteral("/x/A - B - C.mp3");
  // The name has two places where " - " fits. Here the first one ends the artist, in greedy mode
  // the second.
  EXPECT_EQ(e.ParseFilename(QStringLiteral("%art - %tit"), name).ValueOfCode(QStringLiteral("%art")),
            QStringLiteral("A"));
  s.GreedyMode = true;
  e.SetSettings(s);
  EXPECT_EQ(e.ParseFilename(QStringLiteral("%art - %tit"), name).ValueOfCode(QStringLiteral("%art")),
            QStringLiteral("A - B"));
  // The full path is stripped component by component.
  s.FullPathParsing = 1;
  e.SetSettings(s);
  // The leading slash is dropped, the slashes between the components stay, and the extension goes
  // from the last one.
  EXPECT_EQ(e.StripFilename(QStringLiteral("/x/my_folder/01_song.mp3")), QStringLiteral("x/my folder/01 song"));
  // Every fitting template is listed, best first; an empty template parses nothing.
  const QStringList lines = e.GetMatchingTemplates(QStringLiteral("/x/01 - Song.mp3")).split(QLatin1Char('\n'));
  // Splitting an empty text still gives one empty line, so a size of 1 would prove nothing.
  ASSERT_GE(lines.size(), 2);
  // The settings hold no user template, so these lines are the engine's own. Full path parsing is
  // still on, and a template without a folder part still comes first.
  EXPECT_EQ(lines.first(), QStringLiteral("%ctr - %tit"));
  EXPECT_TRUE(lines.contains(QStringLiteral("%tit")));
  EXPECT_FALSE(e.ParseFilename(QString(), QStringLiteral("/x/01 - Song.mp3")).Success);
}

TEST(FN2TEngineTest, ValueTableHasTheFortyTwoCodes)
{
  EXPECT_EQ(FN2TValueNumber(QStringLiteral("%art")), 1);
  // Codes are found in either case.
  EXPECT_EQ(FN2TValueNumber(QStringLiteral("%ISR")), 42);
  // "%del" may stand in a template but has no number, so the part it covers is not kept as a
  // value. 0 is the answer for a code without a number.
  EXPECT_EQ(FN2TValueNumber(QStringLiteral("%del")), 0);
  EXPECT_STREQ(FN2TValueTable()[9].FieldKey, "TRCK");
  EXPECT_STREQ(FN2TValueTable()[37].FieldKey, "TOALB");
  TFN2TResultSet r;
  // Numbers outside 1 to 42 are harmless: the write leaves nothing to read back, and reading 43 or
  // 0 gives an empty value.
  r.SetValue(43, QStringLiteral("x"));
  EXPECT_EQ(r.Value(43), QString());
  EXPECT_EQ(r.Value(0), QString());
}

TEST(FN2TEngineTest, VerboseModeAsksTheChooserAndRecordsTheTemplateItAnswersLater)
{
  TZQFN2TClass c{QString()};
  c.LoadTemplateFile(QString());
  QStringList offered;
  TZQFN2TClass::TAnswer answer;
  // The lambda refers to locals of this test while the chooser belongs to the class, so it has to
  // be replaced before they go; the call with {} further down does that.
  TZQFN2TClass::SetTemplateChooser(
      [&](QObject *, const QString &, const QStringList &t, TZQFN2TClass &AEngine, TZQFN2TClass::TAnswer AAnswer) {
        EXPECT_EQ(&AEngine, &c);
        offered = t;
        // Keeps the callback and returns without an answer, as a dialog would that is still open.
        answer = std::move(AAnswer);
      });
  std::vector<TFN2TResultSet> results;
  const auto keep = [&](const TFN2TResultSet &AResult) { results.push_back(AResult); };
  c.GetResultSet(nullptr, QStringLiteral("/x/01 - Song.mp3"), true, keep);
  EXPECT_GE(offered.size(), 2);
  // Nothing until the user has chosen.
  ASSERT_TRUE(results.empty());
  ASSERT_TRUE(answer);
  // Picks a template that is not the best one on purpose: "%tit" takes the whole name, "01 -
  // Song", while the best template would give "Song". The result therefore shows whose choice was
  // used.
  answer(QStringLiteral("%tit"));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(c.ActiveTemplate(), QStringLiteral("%tit"));
  EXPECT_EQ(results[0].ValueOfCode(QStringLiteral("%tit")), QStringLiteral("01 - Song"));
  // Not verbose: the best template, at once.
  c.GetResultSet(nullptr, QStringLiteral("/x/01 - Song.mp3"), false, keep);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(c.ActiveTemplate(), QStringLiteral("%ctr - %tit"));
  // This overload returns its result directly and asks nobody. "Song" shows that the earlier
  // choice of "%tit" no longer applies.
  EXPECT_EQ(c.GetResultSet(QStringLiteral("/x/01 - Song.mp3")).ValueOfCode(QStringLiteral("%tit")), QStringLiteral("Song"));
  // Cancelled: an empty template, no match.
  answer = {};
  c.GetResultSet(nullptr, QStringLiteral("/x/01 - Song.mp3"), true, keep);
  answer(QString());
  // A cancelled choice still delivers a result, so a caller waiting for one is not left hanging.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[2].Success);
  EXPECT_EQ(c.ActiveTemplate(), QString());
  // Without a chooser the first fitting template, at once.
  TZQFN2TClass::SetTemplateChooser({});
  c.GetResultSet(nullptr, QStringLiteral("/x/01 - Song.mp3"), true, keep);
  ASSERT_EQ(results.size(), 4u);
  // The list is the one offered in the cancelled round; it can be compared because the path is the
  // same.
  EXPECT_EQ(c.ActiveTemplate(), offered.first());
  EXPECT_TRUE(c.CheckTemplateMatch(QStringLiteral("%ctr - %tit"), QStringLiteral("/x/01 - Song.mp3")));
  EXPECT_EQ(c.GetStrippedFilename(QStringLiteral("/x/01_-_Song.mp3")), QStringLiteral("01 - Song"));
}

} // namespace
} // namespace tavrin
