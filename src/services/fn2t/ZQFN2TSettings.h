#pragma once

// The filename-to-tag settings shared by the program and the engine, and their XML file
// ("FilenameToTagSettings.xml": root Settings; ParseMode, GreedyMode, Remove, RemoveEnd, Replacement, UserTemplate).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

struct TFN2TReplacementItem
{
  QString Original;
  QString Replacement;
  bool operator==(const TFN2TReplacementItem &) const = default;
};

class TZQFN2TSettings
{
public:
  // 0 the file name alone is parsed, 1 the full path, 2 extract mode (written by an instance in extract mode).
  int FullPathParsing = 0;
  bool GreedyMode = false;
  QStringList RemoveList;
  QStringList RemoveEndList;
  std::vector<TFN2TReplacementItem> ReplaceList;
  QStringList UserDefinedTemplatesList;

  // Empties the four lists and reads the file into them; the two modes keep their values until an element sets
  // them. A missing file reads as empty (true); a file that is no settings document (not well formed, another
  // root) leaves the lists empty, answers false and puts ErrorText.
  bool LoadFromFile(const QString &AFilename, QString *ErrorText = nullptr);
  bool LoadFromText(const QString &AText, QString *ErrorText = nullptr);
  // The file's bytes: UTF-8 with signature, CR LF after every line; AParseMode is the ParseMode written.
  QByteArray ToText(int AParseMode) const;
  // Writes ToText through a file replacement; a failure raises EFileReplaceError and the file is left as it was.
  void SaveToFile(const QString &AFilename, int AParseMode) const;

  // What a new user gets (parse mode 0, greedy off, "|" and "+" removed, two templates, 54 release-group
  // endings).
  static TZQFN2TSettings Defaults();

  bool operator==(const TZQFN2TSettings &) const = default;
};

} // namespace tavrin
