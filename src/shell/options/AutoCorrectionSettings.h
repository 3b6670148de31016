#pragma once

// The auto-correction rules as the options dialog edits them (word replacer and capitalizer pages), reached
// through the owner of the rules that the program registers; without one the pages keep what is stored.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

struct TWordReplacement
{
  QString Original, Replacement;
  bool TreatAsWord = false;
  bool operator==(const TWordReplacement &) const = default;
};

struct TAutoCorrectionRules
{
  QList<TWordReplacement> Replacements;
  QString Delimiters;
  int CapitalizationMode = 0; // 0 none chosen, 1 sentence, 2 word, 3 upper case, 4 lower case, 5 custom, 6 none
  QString CustomCapitalization;
  QStringList WordCapitalization;
  bool operator==(const TAutoCorrectionRules &) const = default;
};

class IAutoCorrectionSettings
{
public:
  virtual ~IAutoCorrectionSettings() = default;
  virtual TAutoCorrectionRules Rules() const = 0;
  // Takes the rules and writes them to their file; raises EFileError when it cannot be written.
  virtual void SetRules(const TAutoCorrectionRules &ARules) = 0;
};

// The registered owner, nullptr when none is. Set and used in the main thread.
IAutoCorrectionSettings *AutoCorrectionSettings();
void SetAutoCorrectionSettings(std::unique_ptr<IAutoCorrectionSettings> ASettings);

} // namespace tavrin
