#pragma once

// Auto-correction (the capitalizer and word replacer): a tag text as the user enters or imports it loses its
// non-breaking spaces, gets one capitalisation mode, the preferred spelling of listed words and the listed
// replacements, and is trimmed. The rules live in "AutoCorrection.xml" in the user's data folder:
//
//   <?xml version="1.0" encoding="UTF-8"?><xmldata id="Tavrin AutoCorrect">
//   <field name="capitalization-mode" content="2"/>
//   <field name="wr-delimitors"><![CDATA[.-]]></field>
//   <field name="custom-capitalization"><![CDATA[-(]]></field>
//   <words-capitalization>
//     <word><![CDATA[AC/DC]]></word>
//   </words-capitalization>
//   <replace-words>
//   <word TreatAsWord="1">  <original><![CDATA[feat]]></original>  <replace><![CDATA[feat.]]></replace></word>
//   </replace-words>
//   </xmldata>
//
// The file is UTF-8 with its signature, CR LF, written through TFileReplacer; a value holding "]]>" is split
// over two CDATA sections and reads back unchanged. One manager serves the whole program (registered as core's
// capitalizer): ConvertString may be called from any thread while the settings change the rules.

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrin {

enum TCapitalizationMode : uint8_t { cmUndefined, cmSentence, cmWord, cmUppercase, cmLowercase, cmCustom, cmNone };

struct TReplaceItem
{
  bool TreatAsWord = false;  // whole words only, else every occurrence
  QString Original;          // found ignoring case
  QString Replacement;
};

class TAutoCorrectManager
{
public:
  static constexpr const char *kFileId = "Tavrin AutoCorrect";

  TAutoCorrectManager() = default;
  TAutoCorrectManager(const TAutoCorrectManager &) = delete;
  TAutoCorrectManager &operator=(const TAutoCorrectManager &) = delete;

  // Clears the rules and reads the file; a missing, unreadable or foreign file leaves the lists empty (and the
  // mode as it was), and LoadProblem says why.
  void LoadFromFile(const QString &AFilename);
  // Sorts the rules and writes the file (always UTF-8). A file that could not be read when it was loaded is
  // kept beside the new one as "<name>.broken". Raises EFileError when the file cannot be written.
  void SaveToFile(const QString &AFilename);
  void Save() { SaveToFile(Filename()); }
  QString Filename() const { return Locked(FFilename); }
  bool IsValid() const { return Locked(FIsValid); }
  // Why the last load read nothing (empty when it read the file or there was none).
  QString LoadProblem() const { return Locked(FLoadProblem); }

  void AddReplaceItem(const QString &AOriginal, const QString &AReplacement, bool ATreatAsWord);
  void ClearReplaceList();
  int ReplaceCount() const;
  TReplaceItem GetReplaceItem(int AIndex) const;
  QList<TReplaceItem> ReplaceList() const { return Locked(FReplaceList); }
  // By original, case-sensitively.
  void SortList();
  // Whether a whole-word rule has this original (ignoring case).
  bool OriginalExists(const QString &AText) const;

  TCapitalizationMode CapitalizationMode() const { return Locked(FCapitalizationMode); }
  void SetCapitalizationMode(TCapitalizationMode AValue) { Put(FCapitalizationMode, AValue); }
  QString CustomCapitalizationString() const { return Locked(FCustomCapitalizationString); }
  void SetCustomCapitalizationString(const QString &AValue) { Put(FCustomCapitalizationString, AValue); }
  QStringList WordCapitalization() const { return Locked(FWordCapitalization); }
  void SetWordCapitalization(const QStringList &AValue) { Put(FWordCapitalization, AValue); }
  QString WRDelimitorString() const { return Locked(FWRDelimitorString); }
  void SetWRDelimitorString(const QString &AValue) { Put(FWRDelimitorString, AValue); }

  // The corrected text; with AForceFN2TMode the replacements come first (filename-to-tag results).
  QString ConvertString(const QString &AString, bool AUseCapitalizer, bool AForceFN2TMode) const;

private:
  template <typename T>
  T Locked(const T &AField) const
  {
    QMutexLocker lock(&FLock);
    return AField;
  }
  template <typename T>
  void Put(T &AField, const T &AValue)
  {
    QMutexLocker lock(&FLock);
    AField = AValue;
  }
  QString Capitalize(const QString &AText, TCapitalizationMode AMode, const QString &ACustom) const;
  QString ApplyWordList(const QString &AText, const QString &ADelimiters, const QStringList &AWords) const;
  QString ApplyReplacements(const QString &AText, const QString &ADelimiters, const QList<TReplaceItem> &AItems) const;

  mutable QMutex FLock;
  QList<TReplaceItem> FReplaceList;
  QString FFilename;
  QString FCustomCapitalizationString;
  QStringList FWordCapitalization;
  bool FIsValid = false;
  QString FLoadProblem;
  bool FKeepUnreadFile = false;  // the loaded file was there but could not be read
  TCapitalizationMode FCapitalizationMode = cmUndefined;
  QString FWRDelimitorString;
};

// The program's one manager, made on first use and kept to the end of the process.
TAutoCorrectManager &AutoCorrectManager();
// Loads the program's manager from "AutoCorrection.xml" in the user's data folder and makes it core's
// capitalizer (TZ9GlobalNames::DoCapitalize).
void RegisterAutoCorrection();

} // namespace tavrin
