#pragma once

// The rename template parser: a table of rename fields ("FIELD_ARTIST_MAIN", ...), filled with one file's values
// from its tags or from its cached library track, substituted into a template's fields with their prefixes,
// suffixes, length limits, zero padding and empty texts, and then passed through the character replacements
// ("CharacterReplacement.xml", always mapping the nine characters file names elsewhere cannot hold).
//
// Every produced name is further checked by CheckNameComponent before it names a file on disc: on Linux "/"
// and NUL must never pass, nor an empty, "." or ".." component, nor one above 255 bytes of UTF-8.

#include "services/rename/FRW_TemplateHandling.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TKVXTrack;
class TQWJAudioFile;

class TFRWField
{
public:
  QString Key;   // the native display name; "Custom 1" ... "Custom 5" for the custom fields
  QString Field; // "FIELD_..."
  QString Content;
  QString EmptyContent;
  int32_t MaximumLength = 0;
  int32_t PaddingLength = 0;
  bool PadZero = false;
  int32_t TranslationIndex = 0;
  void SetContent(const QString &AValue);
};

class TFRWParserObject
{
public:
  TFRWParserObject();

  const std::vector<TFRWField> &Fields() const { return FFieldList; }
  void Clear();
  QString FindFieldByKey(const QString &AKey) const;
  QString GetKey(const QString &AField) const { return FindFieldByKey(AField); }
  void SetContentByField(const QString &AField, const QString &AContent);
  QString GetContentByField(const QString &AField) const;
  bool FieldExists(const QString &AField) const;
  void SetValuesByField(const QString &AField, int AMaximumLength, int APaddingLength, const QString &AEmptyContent);
  QString GetDisplayString(const QString &AString) const;
  QString GetTranslatedByKey(const QString &AKey) const;

private:
  TFRWField *Find(const QString &AField);
  const TFRWField *Find(const QString &AField) const;
  std::vector<TFRWField> FFieldList;
};

class TParseObject
{
public:
  TParseObject() = default;

  QStringList OriginalCharacters;
  QStringList ReplacementCharacters;

  TFRWParserObject &Parser() { return FParser; }
  void ClearVariables() { FParser.Clear(); }
  QString Translate(const QString &AKey) const { return FParser.FindFieldByKey(AKey); }
  // From "CharacterReplacement.xml" in the template folder (AFile overrides it), then the nine defaults.
  void LoadCharacterReplacements(const QString &AFile = QString());
  // The table's values from a loaded file's tags.
  void ReadAudioFileData(const TQWJAudioFile &AFile, const QString &APath, int AIterator);
  // The table's values from the file's cached library track.
  void ReadTrackData(const TKVXTrack &ATrack, const QString &APath, int AIterator);
  QString BuildFileRow(const TFRW_Template &ATPL);
  // The folder rows, each substituted and replaced on its own; empty rows are left out.
  QStringList BuildDirRows(const TFRW_Template &ATPL);
  // The rows joined, each ended by "/".
  QString BuildDirRow(const TFRW_Template &ATPL);
  QString ParseString(const QString &s) const;
  QString ReplaceCharacters(const QString &s) const;

  // Why AName cannot be one component of a path on disc; empty when it can.
  static QString CheckNameComponent(const QString &AName);

private:
  TFRWParserObject FParser;
};

} // namespace tavrin
