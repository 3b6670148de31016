// Auto-correction: the rules' edge cases as one table (each mode, the word list, whole-word and string rules,
// the filename-to-tag order, non-breaking spaces), the rules file written, checked by xmllint, read back equal
// (a "]]>" in a rule too), and files it cannot read left for the user while nothing is used from them.
#include "tageditor/AutoCorrectManager.h"

#include "common/TestSupport.h"
#include "core/global/Z9GlobalNames.h"
#include "shell/options/AutoCorrectionSettings.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

} // namespace

// Each row is converted by a fresh manager, so no setting carries over from the row before. The
// last check of the loop passes false as the second argument: the text must then come back
// untouched, whatever rules are set.
TEST(AutoCorrection, TheRulesAsOneTable)
{
  struct Rule
  {
    const char *Original, *Replacement;
    // True replaces the original only where it stands as a whole word, so "feat" leaves
    // "featuring" alone. False replaces it anywhere, even inside a word and in another case:
    // "Featuring" becomes "fturing".
    bool Word;
  };
  struct Case
  {
    const char *Name;
    TCapitalizationMode Mode;
    QString Custom, Delimiters;
    QStringList Words;
    std::vector<Rule> Rules;
    // Chooses the order of the two steps. With false, "abc def" is capitalised to "ABC DEF" and
    // then the rule gives "xyz DEF". With true the rule comes first and its replacement is
    // capitalised too, giving "XYZ DEF".
    bool FN2T;
    QString In, Out;
  };
  // Built from its code, since a non-breaking space in the source would look like an ordinary one.
  const QString nbsp(QChar(0x00A0));
  // Two pairs are easy to misread. With "." as delimiter the word list turns "ac/dc." into
  // "AC/DC.", while a whole-word rule with the same delimiter leaves it alone. In sentence mode
  // only the first letter of the whole text is raised, so "bye" after the full stop stays small.
  // "straße" shows that the result may be longer than the input.
  const Case cases[] = {
      {"word mode", cmWord, {}, {}, {}, {}, false, QStringLiteral("the beatles"), QStringLiteral("The Beatles")},
      {"word mode keeps two spaces", cmWord, {}, {}, {}, {}, false, QStringLiteral("the  beatles"),
       QStringLiteral("The  Beatles")},
      {"word mode: a line break becomes a space", cmWord, {}, {}, {}, {}, false, QStringLiteral("the\r\nbeatles"),
       QStringLiteral("The Beatles")},
      {"sentence", cmSentence, {}, {}, {}, {}, false, QStringLiteral("HELLO WORLD. BYE"),
       QStringLiteral("Hello world. bye")},
      {"upper", cmUppercase, {}, {}, {}, {}, false, QStringLiteral("straße"), QStringLiteral("STRASSE")},
      {"lower", cmLowercase, {}, {}, {}, {}, false, QStringLiteral("ÀBC"), QStringLiteral("àbc")},
      {"custom characters", cmCustom, QStringLiteral("-("), {}, {}, {}, false, QStringLiteral("rock-n-roll (live)"),
       QStringLiteral("Rock-N-Roll (Live)")},
      {"only non-breaking spaces", cmWord, {}, {}, {}, {}, false, nbsp + nbsp, QString()},
      {"non-breaking spaces are dropped", cmNone, {}, {}, {}, {}, false, QStringLiteral("a") + nbsp + QStringLiteral("b"),
       QStringLiteral("ab")},
      {"word list with its delimiter", cmNone, {}, QStringLiteral("."), {QStringLiteral("AC/DC")}, {}, false,
       QStringLiteral("ac/dc."), QStringLiteral("AC/DC.")},
      {"whole word with the last delimiter", cmNone, {}, QStringLiteral("."), {}, {{"ac/dc", "AC/DC", true}}, false,
       QStringLiteral("ac/dc."), QStringLiteral("ac/dc.")},
      {"whole word", cmNone, {}, {}, {}, {{"feat", "feat.", true}}, false, QStringLiteral("x feat y featuring"),
       QStringLiteral("x feat. y featuring")},
      {"string", cmNone, {}, {}, {}, {{"feat", "ft", false}}, false, QStringLiteral("Featuring"),
       QStringLiteral("fturing")},
      {"replacement not capitalised again", cmUppercase, {}, {}, {}, {{"ABC", "xyz", true}}, false,
       QStringLiteral("abc def"), QStringLiteral("xyz DEF")},
      {"filename-to-tag order capitalises the replacement", cmUppercase, {}, {}, {}, {{"ABC", "xyz", true}}, true,
       QStringLiteral("abc def"), QStringLiteral("XYZ DEF")},
      {"trimmed", cmNone, {}, {}, {}, {}, false, QStringLiteral(" \t x y \r\n"), QStringLiteral("x y")},
      {"undefined mode leaves the text", cmUndefined, {}, {}, {}, {}, false, QStringLiteral("mIxEd"),
       QStringLiteral("mIxEd")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TAutoCorrectManager m;
    m.SetCapitalizationMode(c.Mode);
    m.SetCustomCapitalizationString(c.Custom);
    m.SetWRDelimitorString(c.Delimiters);
    m.SetWordCapitalization(c.Words);
    for (const Rule &r : c.Rules)
      m.AddReplaceItem(QString::fromUtf8(r.Original), QString::fromUtf8(r.Replacement), r.Word);
    EXPECT_EQ(m.ConvertString(c.In, true, c.FN2T), c.Out);
    // The same input goes through again with correction off, which has to win over mode, word list
    // and rules alike.
    EXPECT_EQ(m.ConvertString(c.In, false, c.FN2T), c.In);
  }
}

TEST(AutoCorrection, TheRulesFileRoundTripsAndPassesXmllint)
{
  const QString file = MakeTempDir(QStringLiteral("ac")) + QStringLiteral("/AutoCorrection.xml");
  TAutoCorrectManager m;
  m.SetCapitalizationMode(cmCustom);
  // The sequence "]]>" ends a CDATA section in XML and is not allowed in plain character data
  // either. It is put into the custom characters, the word list and a replacement, so each of
  // these has to be written in a form that survives.
  m.SetCustomCapitalizationString(QStringLiteral("-(]]>"));
  m.SetWRDelimitorString(QStringLiteral(".,&<"));
  m.SetWordCapitalization({QStringLiteral("AC/DC"), QStringLiteral("a]]>b"), QStringLiteral("Ærø")});
  // Added before "feat" on purpose, so that the order found after loading can only come from
  // sorting.
  m.AddReplaceItem(QStringLiteral("zz"), QStringLiteral("last"), false);
  // The replacement holds the literal characters "&amp;". They must come back as those five
  // characters and not as a single "&".
  m.AddReplaceItem(QStringLiteral("feat"), QStringLiteral("feat. ]]> &amp;"), true);
  m.SaveToFile(file);
  const QByteArray bytes = ReadAll(file);
  // The opening bytes are fixed exactly: the UTF-8 byte order mark, the declaration, the id that
  // marks the file as one of these, and CR LF line ends. cmCustom is stored as the number 5, so
  // renumbering the modes would change the meaning of files already saved.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin AutoCorrect\">\r\n"
                               "<field name=\"capitalization-mode\" content=\"5\"/>\r\n"));
  EXPECT_TRUE(bytes.endsWith("</replace-words>\r\n</xmldata>\r\n"));
  QByteArray err;
  // xmllint exits with 0 only for well-formed XML, which checks the writer without relying on this
  // program's own reader.
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0) << err.constData();

  TAutoCorrectManager back;
  back.LoadFromFile(file);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.LoadProblem(), QString());
  EXPECT_EQ(back.CapitalizationMode(), cmCustom);
  EXPECT_EQ(back.CustomCapitalizationString(), m.CustomCapitalizationString());
  EXPECT_EQ(back.WRDelimitorString(), m.WRDelimitorString());
  EXPECT_EQ(back.WordCapitalization(), m.WordCapitalization());
  ASSERT_EQ(back.ReplaceCount(), 2);
  // Sorted by original on saving.
  EXPECT_EQ(back.GetReplaceItem(0).Original, QStringLiteral("feat"));
  EXPECT_EQ(back.GetReplaceItem(0).Replacement, QStringLiteral("feat. ]]> &amp;"));
  EXPECT_TRUE(back.GetReplaceItem(0).TreatAsWord);
  EXPECT_FALSE(back.GetReplaceItem(1).TreatAsWord);
  // The lookup ignores case and finds the whole-word rule "feat". It does not find "zz", although
  // that rule is in the list, because "zz" is a string rule.
  EXPECT_TRUE(back.OriginalExists(QStringLiteral("FEAT")));
  EXPECT_FALSE(back.OriginalExists(QStringLiteral("zz")));
  // Saved again, the same bytes.
  back.Save();
  EXPECT_EQ(ReadAll(file), bytes);
}

// There are two kinds of bad file. Garbage and a foreign id are refused as a whole: the mode set
// before stays, and a problem is reported. A file with the right id but a bad mode value is
// accepted, with a fallback: cmSentence for text that is no number, cmNone for a number out of
// range.
TEST(AutoCorrection, UnreadableAndForeignFilesAreUsedForNothingAndKept)
{
  struct Case
  {
    const char *Name;
    QByteArray Content;
    TCapitalizationMode Mode;  // after loading over cmUppercase
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not xml <<<", cmUppercase},
      {"foreign id", "<xmldata id=\"Other\"><field name=\"capitalization-mode\" content=\"2\"/></xmldata>", cmUppercase},
      {"mode not a number", "<xmldata id=\"Tavrin AutoCorrect\"><field name=\"capitalization-mode\" content=\"x\"/>"
                            "</xmldata>", cmSentence},
      {"mode out of range", "<xmldata id=\"Tavrin AutoCorrect\"><field name=\"capitalization-mode\" content=\"9\"/>"
                            "</xmldata>", cmNone},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = MakeTempDir(QStringLiteral("acb")) + QStringLiteral("/AutoCorrection%1.xml").arg(n++);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.Content);
    f.close();
    TAutoCorrectManager m;
    m.SetCapitalizationMode(cmUppercase);
    // Gives the list something to lose. Loading has to empty it in every case, even when nothing
    // is taken from the file.
    m.AddReplaceItem(QStringLiteral("a"), QStringLiteral("b"), false);
    m.LoadFromFile(file);
    EXPECT_EQ(m.ReplaceCount(), 0);
    EXPECT_EQ(m.CapitalizationMode(), c.Mode);
    // Worked out from the expected mode, which works only while no accepted file in the table
    // expects cmUppercase. A new row of that sort would need a field of its own.
    const bool unread = c.Mode == cmUppercase;
    EXPECT_EQ(m.LoadProblem().isEmpty(), !unread);
    // Saving puts a valid file in the place of the bad one. For a refused file the old bytes have
    // to be kept beside it under ".broken" first, or the user's content would be lost.
    m.Save();
    if (unread) {
      EXPECT_EQ(ReadAll(file + QStringLiteral(".broken")), c.Content);
    }
    TAutoCorrectManager again;
    again.LoadFromFile(file);
    // The file just saved must load again and hold the mode that was in force, fallback included.
    EXPECT_TRUE(again.IsValid());
    EXPECT_EQ(again.CapitalizationMode(), c.Mode);
  }
}

// AutoCorrectManager() hands out one instance for the whole program. Registering it makes
// DoCapitalize convert through it, so the mode set here takes effect without passing the manager
// along.
TEST(AutoCorrection, TheProgramsManagerIsCoresCapitalizer)
{
  const QString folder = MakeTempDir(QStringLiteral("acp"));
  TAutoCorrectManager &m = AutoCorrectManager();
  m.SetCapitalizationMode(cmWord);
  RegisterAutoCorrection();  // no rules file in the data folder: the lists stay empty, the mode as it was
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(true, QStringLiteral("the beatles"), false), QStringLiteral("The Beatles"));
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(false, QStringLiteral("the beatles"), false), QStringLiteral("the beatles"));
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(true, QString(), false), QString());
  // Both the capitalizer and the manager outlive this test, so they are put back for whichever
  // test runs next in the same process.
  TZ9GlobalNames::SetCapitalizer(nullptr);
  m.SetCapitalizationMode(cmUndefined);
  (void)folder;
}

// The options dialog edits the program's manager through the owner of the rules that registering it makes: the
// rules handed to it are the manager's and are in its file.
TEST(AutoCorrection, TheOptionsDialogsRulesAreTheProgramsManagers)
{
  RegisterAutoCorrection();
  // Asked for after registering, since that is what installs the owner of the rules.
  IAutoCorrectionSettings *s = AutoCorrectionSettings();
  ASSERT_TRUE(s);
  TAutoCorrectionRules r;
  r.Replacements = {{QStringLiteral("zz"), QStringLiteral("top"), false}, {QStringLiteral("feat"), QStringLiteral("feat."), true}};
  r.Delimiters = QStringLiteral(".-");
  r.CapitalizationMode = cmCustom;
  r.CustomCapitalization = QStringLiteral("-(");
  r.WordCapitalization = {QStringLiteral("AC/DC")};
  s->SetRules(r);
  // A second manager reads the file afresh, so the checks show that SetRules() has already written
  // to disk and not just changed the manager in memory.
  TAutoCorrectManager again;
  again.LoadFromFile(AutoCorrectManager().Filename());
  ASSERT_TRUE(again.IsValid());
  ASSERT_EQ(again.ReplaceCount(), 2);
  EXPECT_EQ(again.GetReplaceItem(0).Original, QStringLiteral("feat")); // sorted when saved
  EXPECT_TRUE(again.GetReplaceItem(0).TreatAsWord);
  EXPECT_EQ(again.CapitalizationMode(), cmCustom);
  EXPECT_EQ(again.WRDelimitorString(), QStringLiteral(".-"));
  EXPECT_EQ(again.CustomCapitalizationString(), QStringLiteral("-("));
  EXPECT_EQ(again.WordCapitalization(), QStringList{QStringLiteral("AC/DC")});
  const TAutoCorrectionRules back = s->Rules();
  // The rules come back in sorted order, so "zz", handed in first, is now second. value() gives a
  // default item when the index is out of range, which makes a short list a failed comparison and
  // not a crash.
  EXPECT_EQ(back.Replacements.value(1), (TWordReplacement{QStringLiteral("zz"), QStringLiteral("top"), false}));
  EXPECT_EQ(back.CapitalizationMode, int(cmCustom));
  // Mode 0 (none chosen) stays 0.
  r.CapitalizationMode = cmUndefined;
  s->SetRules(r);
  EXPECT_EQ(AutoCorrectManager().CapitalizationMode(), cmUndefined);

  // Detaches both program-wide hooks and empties the shared manager's lists and strings. The mode
  // needs no reset here, as the last SetRules() left it undefined.
  SetAutoCorrectionSettings(nullptr);
  TZ9GlobalNames::SetCapitalizer(nullptr);
  AutoCorrectManager().ClearReplaceList();
  AutoCorrectManager().SetWordCapitalization({});
  AutoCorrectManager().SetCustomCapitalizationString(QString());
  AutoCorrectManager().SetWRDelimitorString(QString());
}
