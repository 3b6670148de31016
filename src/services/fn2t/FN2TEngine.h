#pragma once

// The filename-to-tag engine: reads tag values out of an audio file's path by a template of codes
// ("%art - %ctr - %tit").
//
// How it works:
// - The subject. The extension of the last path component is dropped (from its last dot, unless the dot leads).
//   Back slashes count as slashes, in paths and in templates. Parse mode 0 parses the file name alone; modes 1
//   (full path) and 2 (extract) parse the path: a template with k slashes is matched against the last k + 1
//   components, so "%art/%alb/CD%ccd/%ctr - %tit" reads the artist, album and disc folders. In mode 0 a template
//   with a slash never matches.
// - Stripping (StripFilename shows its outcome), on each component: the replacements in list order (found
//   without case), every remove word taken out (without case), the remove endings cut from the end for as long as
//   one fits (without case, white space before them going too), underscores become blanks, runs of white space
//   become one blank, and the ends are trimmed.
// - Matching. Literal text matches without case, its white space collapsed as the subject's. Each code takes at
//   least one character and never a slash; its value is trimmed and must not be empty. Numeric codes take digits
//   only: track numbers ("%ctr", "%ttr") one to three, disc numbers ("%ccd", "%tcd") one or two, years ("%rcy",
//   "%rly", "%oyr") four, "%bpm" two or three. A code takes as little as lets the rest match; in greedy mode as
//   much. "%del" matches like a code and keeps nothing; an unknown "%xyz" is literal text. A code given twice
//   keeps its first value.
// - The best template. Candidates are the user's templates, then the built-in ones (BuiltInTemplates); among
//   those that match, the one with the most codes wins, then the one with the most numeric codes, then the one
//   with the most literal characters, then the earlier one.

#include "services/fn2t/ZQFN2TSettings.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tavrin {

inline constexpr int kFN2TValueCount = 42;

// One of the 42 values: its label in the custom-extraction list, its template code, the tag field key it goes to.
struct TFN2TValueInfo
{
  const char *Label;
  const char *Code;
  const char *FieldKey;
};
// Index 0 is value number 1 ("Artist", "%art", "TMART").
const std::array<TFN2TValueInfo, kFN2TValueCount> &FN2TValueTable();
// The number (1..42) of a code, without case; 0 for "%del" and any other text.
int FN2TValueNumber(const QString &ACode);

class TFN2TResultSet
{
public:
  // True when the template matched the name.
  bool Success = false;
  // Value number 1..42; empty when it was not found (and outside 1..42).
  QString Value(int ANumber) const;
  void SetValue(int ANumber, const QString &AValue);
  QString ValueOfCode(const QString &ACode) const { return Value(FN2TValueNumber(ACode)); }

private:
  std::array<QString, kFN2TValueCount> FValues;
};

class TFN2TEngine
{
public:
  // From now on the engine parses with the settings of this file (a file that cannot be read gives empty lists).
  void LoadSettingsFile(const QString &APath);
  void SetSettings(const TZQFN2TSettings &ASettings) { FSettings = ASettings; }
  const TZQFN2TSettings &Settings() const { return FSettings; }

  // The best template for this name; empty when none fits.
  QString GetBestTemplate(const QString &AFilename) const;
  TFN2TResultSet ParseFilename(const QString &ATemplate, const QString &AFilename) const;
  QString StripFilename(const QString &AFilename) const;
  bool MatchesTemplate(const QString &ATemplate, const QString &AFilename) const;
  // Every template that fits, one a line ("\n"), best first.
  QString GetMatchingTemplates(const QString &AFilename) const;

  static const QStringList &BuiltInTemplates();

private:
  QStringList Candidates() const;
  TZQFN2TSettings FSettings;
};

} // namespace tavrin
