// The pattern language and the expression calls, each case's group also asked of pcre2test with the same
// options, so the engine's answer is checked against PCRE2's own tool.
#include "services/rename/RegularExpression.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The group of the first match as pcre2test prints it (ASCII subjects), std::nullopt without a match.
std::optional<QString> AskPcre2Test(const QString &AExpression, const QString &ASubject, int AGroup, bool AUngreedy)
{
  QTemporaryDir dir;
  const QString input = QDir(dir.path()).filePath(QStringLiteral("in.txt"));
  // "~" delimits; one inside is escaped, which PCRE2 reads as the character itself.
  QString expression = AExpression;
  expression.replace(QLatin1Char('~'), QLatin1String("\\~"));
  test::WriteAll(input, QStringLiteral("~%1~i,dotall,utf,newline=any%2\n%3\n")
                            .arg(expression, AUngreedy ? QStringLiteral(",ungreedy") : QString(), ASubject)
                            .toUtf8());
  QByteArray out;
  test::RunProgram(QStringLiteral("pcre2test"), {QStringLiteral("-q"), input}, &out);
  for (const QByteArray &line : out.split('\n')) {
    const QByteArray prefix = (AGroup < 10 ? " " : "") + QByteArray::number(AGroup) + ": ";
    if (line.startsWith(prefix))
      return QString::fromUtf8(line.mid(prefix.size()));
    if (line.startsWith("No match"))
      return std::nullopt;
  }
  return QString(); // group not listed, or unset
}

TEST(RegularExpressionTest, PatternsMatchAsPcre2TestSays)
{
  if (!test::HaveProgram(QStringLiteral("pcre2test")))
    GTEST_SKIP() << "pcre2test is not installed";
  struct Case
  {
    const char *Subject;
    const char *Expression; // a pattern unless IsRaw
    bool IsRaw;
    int Group;
    const char *Expected; // nullptr: no match
  };
  const Case cases[] = {
      {"Song.MP3", "*.mp3", false, 1, "Song"},
      {".mp3", "*.mp3", false, 0, nullptr},
      {"xa?b", "a?b", false, 0, "a?b"},
      {"ab", "a?b", false, 0, nullptr},
      {"05 - Title", "%d - %s", false, 1, "05"},
      {"05 - Title", "%d - %s", false, 2, ""},
      {"[Live], Track 12 (Edit)", "Track %d (%s)", false, 2, "Edit"},
      {"visit http://x.org/a?b=1 now", "http:%u now", false, 1, "//x.org/a?b=1"},
      {"cover.JPG", "(.+).(?:jpg|png)", true, 0, "cover.JPG"},
      {"notes.txt", "(.+).(?:jpg|png)", true, 0, nullptr},
      {"CD 1", "(cd|disc)(.{0,4})([\\d]{1,4})", true, 3, "1"},
      {"Disc-02 bonus", "(cd|disc)(.{0,4})([\\d]{1,4})", true, 3, "0"},
      {"word_1 rest", "%h rest", false, 1, "1"},
      {"only one", "(one)", true, 2, ""},
      {"a\r\nb", "a.b", true, 0, nullptr},
      {"a\nb", "a.b", true, 0, "a\nb"},
  };
  TRegularExpression re;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Expression) + " on " + c.Subject);
    const QString expression = c.IsRaw ? QString::fromUtf8(c.Expression) : TRegularExpression::StringToRegExp(QString::fromUtf8(c.Expression));
    const QString mine = re.RegExToStringEx(QString::fromUtf8(c.Subject), expression, c.Group);
    EXPECT_EQ(mine, QString::fromUtf8(c.Expected ? c.Expected : "")) << expression.toStdString();
    if (QByteArray(c.Subject).contains('\n'))
      continue; // pcre2test reads a subject a line
    const std::optional<QString> tool = AskPcre2Test(expression, QString::fromUtf8(c.Subject), c.Group, true);
    EXPECT_EQ(tool.has_value(), c.Expected != nullptr) << expression.toStdString();
    if (tool) {
      EXPECT_EQ(mine, *tool);
    }
  }
  // Greedy once cleared, for every later call.
  re.SetUngreedy(false);
  EXPECT_EQ(re.RegExToStringEx(QStringLiteral("05 - Title"), TRegularExpression::StringToRegExp(QStringLiteral("%d - %s")), 2),
            QStringLiteral("Title"));
  EXPECT_EQ(*AskPcre2Test(TRegularExpression::StringToRegExp(QStringLiteral("%d - %s")), QStringLiteral("05 - Title"), 2, false),
            QStringLiteral("Title"));
  // A broken expression gives nothing, and UTF-8 text comes back whole.
  EXPECT_EQ(re.RegExToStringEx(QStringLiteral("abc"), QStringLiteral("(unclosed"), 0), QString());
  // The text class holds the accented letters and the en dash.
  EXPECT_EQ(TRegularExpression().RegExToString(QStringLiteral("Ärger – Öl.flac"), QStringLiteral("%s.flac"), 1),
            QStringLiteral("Ärger – Öl"));
  EXPECT_EQ(TRegularExpression().RegExToString(QStringLiteral("Ärger – Öl.flac"), QStringLiteral("*.flac"), 1),
            QStringLiteral("Ärger – Öl"));
  EXPECT_EQ(TRegularExpression().CodeToString(QStringLiteral("x:  padded \t:y"), QStringLiteral("x:*:y"), 1),
            QStringLiteral("padded"));
}

TEST(RegularExpressionTest, PiecesBetweenWords)
{
  TRegularExpression re;
  QStringList list{QStringLiteral("kept")};
  re.CodeToList(list, QStringLiteral("no start here</b>"), QString(), false, 1, QString(), QStringLiteral("</b>"), QStringLiteral("<b>"));
  EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
  re.CodeToList(list, QStringLiteral("head <b>one</b> mid <b>two</b> tail"), QStringLiteral("<>"), true, 1, QString(),
                QStringLiteral("</b>"), QStringLiteral("<b>"));
  EXPECT_EQ(list, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
  re.CodeToList(list, QStringLiteral("[n=1] [n=] [n=22]"), QString(), true, 1, QStringLiteral("n=%d"), QStringLiteral("]"),
                QStringLiteral("["));
  // Ungreedy: a placeholder takes as little as lets the rest match, here one digit.
  EXPECT_EQ(list, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

} // namespace
} // namespace tavrin
