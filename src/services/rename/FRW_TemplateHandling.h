#pragma once

// Rename templates: how a file's new name and the folders above it are composed from its tag values. The file
// ("#Tavrin2_rename_template") is written as version "2.5"; versions "1.0" and "2.0" are read too. Templates
// live in the rename wizard's template folder (TZ9Global::GetFileRenameWizardTemplatePath).

#include "base/Exception.h"
#include "platform/xml/Xml.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>

namespace tavrin {

TAVRIN_EXCEPTION(ERenameTemplateError, Exception);

enum TRenameMode : std::uint8_t { rmRename, rmRenameAndCopy, rmRenameAndMove, rmNoChange };

inline constexpr int kFRWMaxFields = 100;
inline constexpr int kFRWMaxFolderRows = 100;

struct TFRW_Field
{
  QString Name; // the field's native display name, or "Custom 1" ... "Custom 5"; empty ends the list
  QString Prefix;
  QString Suffix;
  QString EmptyText;      // used when the file has no value; empty leaves the field out
  int32_t LimitLength = 0;   // characters kept of the value, 0 = no limit
  int32_t PaddingLength = 0; // number fields get leading "0"s until longer than this, 0 = none
  bool PadZero = false;      // read from "1.0" and "2.0" templates only
  bool IsEmpty = false;      // the editors' placeholder beside a real field; never stored
  bool operator==(const TFRW_Field &) const = default;
};

struct TFRW_NodeInfo
{
  std::array<TFRW_Field, kFRWMaxFields> Field;
  // The used fields: the leading ones up to the first empty name.
  int Count() const;
  bool operator==(const TFRW_NodeInfo &) const = default;
};

struct TFRW_Template
{
  QString TemplateName;
  QString TemplateVersion;
  TFRW_NodeInfo FileFields;
  std::array<TFRW_NodeInfo, kFRWMaxFolderRows> DirFields;
  bool UseFolders = false;
  QString DestinationDir; // empty: the file's own folder
  TRenameMode RenameMode = rmRename;
  // The used folder rows: the leading ones up to the first whose first field has no name.
  int FolderRowCount() const;
};

// A folder row as it travels between windows: a list of maps of "name", "prefix", "suffix", "emptytext", "limit"
// and "padding", one a field; the fields past the last are dropped.
QVariantList FolderRowToVariant(const TFRW_NodeInfo &ANode);
TFRW_NodeInfo FolderRowFromVariant(const QVariant &AFields);

class TFRW_TemplateHandling
{
public:
  TFRW_TemplateHandling();

  TFRW_Template &Template() { return *FRW_Template; }
  const TFRW_Template &Template() const { return *FRW_Template; }

  void ClearObject();
  bool HasFolders() const;
  // Raises ERenameTemplateError "Invalid Template ID" for a file that is not a rename template or cannot be
  // parsed (the record is left cleared); a missing file changes nothing.
  void LoadTemplate(const QString &AFilename);
  // Folder rows of a "dirfields" element, the padding of each field APadNumbers.
  void LoadDirectoryNodes(const xml::XmlNode &ANode, int APadNumbers);
  // Writes version "2.5" without folder row ASkipID (-1: none). Without AForceFullPath AFilename is a name in
  // the template folder, ".xml" appended unless it ends so exactly. Raises EFileReplaceError.
  void SaveTemplate(const QString &AFilename, int ASkipID = -1, bool AForceFullPath = false) const;
  // The "dirfields" section alone, lines ended by CR LF.
  QString GetDirectoriesAsXML(int ASkipID = -1) const;
  // Whether the file is a rename template; its name (as stored) goes to TemplateName.
  bool VerifyTemplate(const QString &AFilename);
  void CreateDefaultTemplate();
  // The CD ripper's default template file, moving files below ADir.
  static void CreateDefaultFile(const QString &AFilename, const QString &ADir);

  // The text of a whole template file (version "2.5").
  QByteArray ToText(int ASkipID = -1) const;

private:
  std::unique_ptr<TFRW_Template> FRW_Template;
};

} // namespace tavrin
