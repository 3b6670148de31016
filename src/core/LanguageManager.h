#pragma once

// Where the active language file is recorded, and the headers of language files read without loading them.

#include <QString>

namespace tavrin {

class TTavrinTranslationEngine;

class TLanguageManager
{
public:
  // The language name in a language file's header; empty when it cannot be read.
  static QString GetActiveLanguage(const QString &languageFile);
  // "German (modified: 2010-03-01)" for the engine's active file; empty when it cannot be read.
  static QString GetActiveLanguageBugString(const TTavrinTranslationEngine &engine);
  // The filename attribute of a "strings" element below the root's first child; stringsFile is left as it
  // was when there is none.
  static void LoadLanguageFile(const QString &languageFile, QString &stringsFile);
};

} // namespace tavrin
