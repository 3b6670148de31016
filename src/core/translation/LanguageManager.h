#pragma once

// Where the active language file is recorded, and the headers of language files read without loading them.

#include <QString>

namespace tavrin {

class TTavrinTranslationEngine;

class TLanguageManager
{
public:
  // The active language file as recorded under Preferences ("Active Language File"). When the key exists
  // without the value, "Languages/native.xml" in the program's folder is recorded and returned; when the
  // recorded file does not exist, the native file is returned and the record is left as it is.
  static QString GetLanguageFile(const QString &programFile);
  static QString NativeLanguageFile(const QString &programFile);
  // The language name in a language file's header; empty when it cannot be read.
  static QString GetActiveLanguage(const QString &languageFile);
  // "German (modified: 2010-03-01)" for the engine's active file; empty when it cannot be read.
  static QString GetActiveLanguageBugString(const TTavrinTranslationEngine &engine);
  // The filename attribute of a "strings" element below the root's first child; stringsFile is left as it
  // was when there is none.
  static void LoadLanguageFile(const QString &languageFile, QString &stringsFile);
};

} // namespace tavrin
