/*
 * Turns a pattern into a PCRE2 expression, runs it against a subject and hands back one captured
 * group as text. CodeToString goes through RegExToString, which translates the small pattern
 * language with StringToRegExp and passes the result to RegExToStringEx, where the compile and the
 * match happen. CodeToList first cuts a long text into pieces by plain search and may send each
 * piece down the same path. The option bits are the sole state kept between calls.
 */
#include "services/rename/RegularExpression.h"

#include "core/helpers/QWJClassHelper.h"

// Must stand before the include: it picks the 8-bit PCRE2 functions, which take the UTF-8 bytes
// passed below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace tavrin {

namespace {

struct TPcreCodeFree
{
  void operator()(pcre2_code *c) const { pcre2_code_free(c); }
};
struct TPcreContextFree
{
  void operator()(pcre2_compile_context *c) const { pcre2_compile_context_free(c); }
};
struct TPcreMatchFree
{
  void operator()(pcre2_match_data *m) const { pcre2_match_data_free(m); }
};

bool IsTrimmedAway(QChar c) { return c.unicode() <= 32; }

QString TrimControls(const QString &s)
{
  qsizetype b = 0, e = s.size();
  while (b < e && IsTrimmedAway(s[b]))
    ++b;
  while (e > b && IsTrimmedAway(s[e - 1]))
    --e;
  return s.mid(b, e - b);
}

} // namespace

// PCRE2_UNGREEDY turns quantifiers round, so "+" takes as little as it can. PCRE2_UTF makes a dot
// take a whole character, not one byte of it.
TRegularExpression::TRegularExpression()
    : FOptions(PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_UNGREEDY | PCRE2_UTF)
{
}

bool TRegularExpression::Ungreedy() const { return (FOptions & PCRE2_UNGREEDY) != 0; }

void TRegularExpression::SetUngreedy(bool AValue)
{
  FOptions = AValue ? (FOptions | PCRE2_UNGREEDY) : (FOptions & ~std::uint32_t(PCRE2_UNGREEDY));
}

QString TRegularExpression::StringToRegExp(const QString &s)
{
  QString r = s;
  // Backslashes go first, or those added for the other characters would be doubled. "*" and the
  // placeholders come after the escaping so that their own brackets still make groups: "%d. *"
  // becomes "([\d]{1,})\. (.+)", with the digits in group 1.
  r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  for (const char c : {'|', '.', '[', ']', '(', ')', '?', ','})
    r.replace(QLatin1Char(c), QString(QLatin1Char('\\')) + QLatin1Char(c));
  r.replace(QLatin1Char('*'), QLatin1String("(.+)"));
  r.replace(QLatin1String("%s"), QString::fromUtf8("([][@,_ß¿§½\"`´“”‘’'\\-\\–.:;+&!()¤=?|~%<>#\\*\\/\\\\a-z"
                                                    "åäöüëïÿáóúéíýàòùèìñãõâôûêîçæøA-ZÅÄÖÜËÏÁÓÚÉÍÝÀÒÙÈÌÑÃÕÂÔÛÊÎÇÆØ\\s\\d\\ ]*)"));
  r.replace(QLatin1String("%u"), QLatin1String("([/@_a-z-.,'%+&!~?&=|()#=:\\\\\\d\\s]*)"));
  r.replace(QLatin1String("%d"), QLatin1String("([\\d]{1,})"));
  r.replace(QLatin1String("%a"), QLatin1String("(.+)"));
  r.replace(QLatin1String("%h"), QLatin1String("([\\w])*"));
  return r;
}

QString TRegularExpression::RegExToStringEx(const QString &ASubj, const QString &ARegExp, int ARegExpResultNum) const
{
  const QByteArray pattern = ARegExp.toUtf8(), subject = ASubj.toUtf8();
  int error = 0;
  PCRE2_SIZE offset = 0;
  const std::unique_ptr<pcre2_compile_context, TPcreContextFree> context(pcre2_compile_context_create(nullptr));
  if (!context)
    return QString();
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  const std::unique_ptr<pcre2_code, TPcreCodeFree> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                                                                      PCRE2_SIZE(pattern.size()), FOptions, &error,
                                                                      &offset, context.get()));
  if (!code)
    return QString();
  const std::unique_ptr<pcre2_match_data, TPcreMatchFree> match(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()), 0, 0,
                             match.get(), nullptr);
  if (rc <= 0)
    return QString();
  uint32_t groups = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  // rc is one more than the highest group that took part: for "(a)|(b)" on "a" it is 2, so asking
  // for group 2 gives an empty string although the expression has it.
  if (ARegExpResultNum < 0 || uint32_t(ARegExpResultNum) > groups || ARegExpResultNum >= rc)
    return QString();
  const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(match.get());
  const PCRE2_SIZE start = ovector[2 * ARegExpResultNum], end = ovector[2 * ARegExpResultNum + 1];
  if (start == PCRE2_UNSET || end < start)
    return QString();
  // The offsets count bytes, so the slice is taken from the UTF-8 array and not from ASubj: in
  // "é1" the digit starts at 2.
  return QString::fromUtf8(subject.constData() + start, qsizetype(end - start));
}

QString TRegularExpression::RegExToString(const QString &ASubj, const QString &APattern, int ARegExpResultNum) const
{
  return RegExToStringEx(ASubj, StringToRegExp(APattern), ARegExpResultNum);
}

QString TRegularExpression::CodeToString(const QString &ASubj, const QString &ACode, int ARegExpResultNum) const
{
  return TrimControls(RegExToString(ASubj, ACode, ARegExpResultNum));
}

void TRegularExpression::CodeToList(QStringList &AList, const QString &AWholeString, const QString &AStripChars,
                                    bool AClearList, int ARegExpResultNum, const QString &ARegExp,
                                    const QString &AEndWord, const QString &AStartWord) const
{
  if (AClearList)
    AList.clear();
  // An empty end word would be found at 0 and cut nothing off, and the loop below would not end.
  if (AStartWord.isEmpty() || AEndWord.isEmpty())
    return;
  QString rest = AWholeString;
  if (const qsizetype first = rest.indexOf(AStartWord); first >= 0)
    rest = rest.mid(first);
  for (;;) {
    const qsizetype s = rest.indexOf(AStartWord), e = rest.indexOf(AEndWord);
    if (s < 0 || e < 0)
      break;
    // With "<b>" and "</b>", the text "<b>1</b>y<b>2</b>" gives pieceEnd 8, the piece "<b>1</b>"
    // and the rest "y<b>2</b>". An end word ahead of the start word gives no piece, but the text
    // through it is still dropped.
    const qsizetype pieceEnd = e + AEndWord.size();
    const QString piece = e < s ? QString() : rest.mid(s, pieceEnd - s);
    if (!piece.isEmpty()) {
      if (!ARegExp.isEmpty()) {
        const QString group = RegExToString(piece, ARegExp, ARegExpResultNum);
        if (!TrimControls(group).isEmpty())
          AList << TQWJClassHelper::StripString(group, AStripChars);
      } else {
        AList << TQWJClassHelper::StripString(piece, AStripChars);
      }
    }
    rest = rest.mid(pieceEnd);
  }
}

} // namespace tavrin
