#pragma once

// Regular expressions over PCRE2 (UTF-8, caseless, dot-all, ungreedy, any line break as newline), and a small
// pattern language for file names: literal text with "*" (any non-empty text) and the placeholders "%s" (text),
// "%u" (a web address), "%d" (digits), "%a" (any text) and "%h" (word characters), turned into an expression by
// StringToRegExp. The options stay between calls: a caller that changes them changes them for later calls too.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrin {

class TRegularExpression
{
public:
  TRegularExpression();

  static QString StringToRegExp(const QString &s);

  // Group ARegExpResultNum (0: the whole match) of the first match of ARegExp in ASubj; empty when there is no
  // match, no such group, or the expression does not compile.
  QString RegExToStringEx(const QString &ASubj, const QString &ARegExp, int ARegExpResultNum) const;
  QString RegExToString(const QString &ASubj, const QString &APattern, int ARegExpResultNum) const;
  QString CodeToString(const QString &ASubj, const QString &ACode, int ARegExpResultNum) const;
  // The pieces of AWholeString from AStartWord to AEndWord, each (or its group of the pattern ARegExp)
  // stripped of AStripChars, added to AList.
  void CodeToList(QStringList &AList, const QString &AWholeString, const QString &AStripChars, bool AClearList,
                  int ARegExpResultNum, const QString &ARegExp, const QString &AEndWord, const QString &AStartWord) const;

  bool Ungreedy() const;
  void SetUngreedy(bool AValue);

private:
  std::uint32_t FOptions;
};

} // namespace tavrin
