#pragma once

// Tag editor templates: which fields the advanced tag editor shows, on which tab, in which order, with which
// control. A template is an XML file:
//
//   <DTETemplate description="Mine" id="#z9dtetemplate" version="3.4">
//   <tabs><tab name="Pictures &amp;amp; Lyrics" id="4"/></tabs>
//   <fields><field DisplayName="Album" ControlName="TALB" Type="0" Order="0" InUse="1" Tab="1"/></fields>
//   </DTETemplate>
//
// Descriptions and tab names are stored prepared (TQWJXMLHelper::PrepareXMLString) and then escaped as any
// attribute, so "&" reads "&amp;amp;" in the file. Fields are shown in document order; Order only tells the
// upgrade where a tab ends. TDTETemplateManager brings an older file up to "3.4", never adding a key the
// template already holds. Files are written as UTF-8 with its signature, CR LF, through TFileReplacer.

#include "base/Exception.h"
#include "tageditor/DTEContainerClasses.h"  // TDTEControlType

#include <QString>

#include <optional>
#include <vector>

namespace tavrin {

TAVRIN_EXCEPTION(EDTETemplateError, Exception);

struct TDTETab
{
  QString Name;  // as the user sees it
  QString Id;    // a number as written; read with TabId

  int TabId() const;  // raises EDTETemplateError when it is no number
};

struct TDTEField
{
  QString DisplayName;
  QString ControlName;  // the field key (TTEFieldNameTranslator)
  QString Type, Order, InUse, Tab;  // numbers as written; read with the getters

  // Each raises EDTETemplateError when its attribute is missing or no number.
  int TypeValue() const;
  int OrderValue() const;
  int InUseValue() const;
  int TabValue() const;
};

class TDTETemplate
{
public:
  static constexpr const char *kId = "#z9dtetemplate";
  static constexpr const char *kCurrentVersion = "3.4";

  QString Description;
  QString Id = QString::fromLatin1(kId);
  QString Version;
  std::vector<TDTETab> Tabs;
  std::vector<TDTEField> Fields;

  // Raises EDTETemplateError when the file cannot be read, is no XML or its root is no DTETemplate.
  static TDTETemplate LoadDTETemplate(const QString &AFilename);
  // The same from the file's bytes.
  static TDTETemplate FromBytes(const QByteArray &ABytes, const QString &AWhat);
  // The built-in default template as the program carries it.
  static QByteArray DefaultTemplate();
  // The file's text: UTF-8 with its signature, one element per line, CR LF.
  QByteArray ToBytes() const;
  // Writes the file (".xml" added when the name has another extension). Raises EFileError.
  void SaveToFile(const QString &AFilename) const;

  const TDTEField *FindField(const QString &AControlName) const;
};

// The control a field gets by its Type ("TCOMM" always the comment list); none for the types without one.
std::optional<TDTEControlType> DTEControlTypeOf(int AType, const QString &AControlName);

// What the tag editor shows: the tabs in order, each with its used fields in document order (a field whose tab
// is not there goes onto the first tab); fields without a control are left out.
struct TDTEShownField
{
  QString ControlName;
  QString Label;  // from the field name table, never DisplayName
  TDTEControlType Control;
};
struct TDTEShownTab
{
  QString Name;
  std::vector<TDTEShownField> Fields;
};
std::vector<TDTEShownTab> ShownTabs(const TDTETemplate &ATemplate);

class TDTETemplateManager
{
public:
  // Brings the file to "3.4" and writes it back when it was of an older version of the chain; "3.4" and
  // versions not in the chain are left alone. Raises EDTETemplateError when the file cannot be read.
  static void ConvertTemplate(const QString &AFilename);
  static QString GetVersion(const QString &AFilename);
  // The conversion of a template in memory; whether it ran.
  static bool Convert(TDTETemplate &ATemplate);
};

// The template the tag editor uses (DTE_LastTemplate): when that file is gone, the built-in default is written as
// "Tag Editor/default.xml" below the template root and becomes the setting.
QString ActiveDTETemplate();

} // namespace tavrin
