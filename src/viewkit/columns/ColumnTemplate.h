#pragma once

// Column templates: the small XML files in which every track list keeps which columns it shows, in which order,
// how wide, and which known columns are hidden. TColumnTemplate is the file in memory; TColumnManagerHelper turns
// a template into a list's columns and a list's columns back into a template; TColumnTemplateUpgradeManager
// brings an older file up to date and puts the default of its kind in place of one that cannot be read.
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <ColumnsTemplate id="#z9_columns_dbe" description="Music Library" version="3.8">
//   <column name="cn_artist" displayname="Artist" width="160" visible="1"/>
//   </ColumnsTemplate>
//
// Files are read without entity expansion or network access and are written through TFileReplacer, CR LF, as
// ASCII bytes under the ISO-8859-1 declaration: every character above 127 is a character reference.

#include "base/Exception.h"
#include "core/global/Z9DataTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QHeaderView;

namespace tavrin {

TAVRIN_EXCEPTION(EColumnTemplateError, Exception);

enum TXMLColumnTemplateType { cttUnknown, cttAFE, cttDBE, cttAlbumDetails, cttIPod };

struct TColumnItem
{
  QString ColumnName;
  QString DisplayName;
  int32_t Width = 50;
  bool Visible = false;

  // The column line of the file.
  QString ToXML() const;
};

class TColumnTemplate
{
public:
  // More column elements than this make a file unreadable: no list has that many columns.
  static constexpr int kMaxColumns = 1000;

  TColumnTemplate() = default;

  // With AExistCheck nothing is added when a column of that name is there (names ignore letter case).
  void AddColumn(const QString &AName, const QString &ADisplayName, bool AExistCheck, bool AVisible, int32_t AWidth);
  // Inserts at APos, or appends when the template has fewer columns.
  void InsertColumn(int APos, const TColumnItem &AItem);
  void Clear() { FList.clear(); }
  int Count() const { return int(FList.size()); }
  const TColumnItem &Item(int AIndex) const { return FList[size_t(AIndex)]; }
  const std::vector<TColumnItem> &Items() const { return FList; }
  bool HasColumn(const QString &AName) const;

  // Clears the template and sets the version to 0, then reads the file. A missing, malformed or hostile file
  // (entity declarations, too many columns) leaves it so; a column element without one of its four attributes
  // raises EColumnTemplateError.
  void LoadFromFile(const QString &AFilename);
  // Raises EFileError when the file cannot be written; the old file then stays.
  void SaveToFile(const QString &AFilename) const;
  // The file's text, CR LF lines.
  QByteArray ToBytes() const;

  QString Description() const { return FDescription; }
  void SetDescription(const QString &AValue) { FDescription = AValue; }
  double Version() const { return FVersion; }
  void SetVersion(double AVersion) { FVersion = AVersion; }
  QString Signature() const { return FSignature; }
  // The signature of a kind; cttUnknown leaves the signature as it is.
  void SetSignature(TXMLColumnTemplateType AType);
  static QString SignatureOf(TXMLColumnTemplateType AType);
  static TXMLColumnTemplateType TypeOfSignature(const QString &ASignature);

private:
  std::vector<TColumnItem> FList;
  QString FDescription;
  double FVersion = 3.8;
  QString FSignature;
};

// One column of a list as the template bridge sees it.
struct TListColumn
{
  QString Key;
  QString Caption;
  int32_t Width = 50;
  bool Visible = true;
  bool RightAligned = false;
  bool Resizable = true;
  bool Movable = true;
  int Position = 0;  // on screen (saving only)
};

class TColumnManagerHelper
{
public:
  // False for the columns never written to a file: no key, the mix column, the played column.
  static bool ColumnAllowed(const QString &AKey);
  // The columns of a template file for a list: the mix column first unless ANoMixColumn, then the template's
  // columns in order with the translator's captions, number and time columns right-aligned, the stars and tags
  // columns of fixed width. ADescription gets the template's description.
  static std::vector<TListColumn> LoadColumnTemplate(const QString &AFilename, QString &ADescription,
                                                     bool ANoMixColumn, TTranslationColumnType ATranslationType);
  // A list's columns (in the order they were made, with their positions on screen) as a template: the visible
  // ones in screen order, then each hidden one at its former index.
  static TColumnTemplate TemplateOf(const std::vector<TListColumn> &AColumns, const QString &ADescription,
                                    TXMLColumnTemplateType AType);
  static void SaveColumnTemplate(const std::vector<TListColumn> &AColumns, const QString &AFilename,
                                 const QString &ADescription, TXMLColumnTemplateType AType);
  // Widths, hidden columns and fixed widths onto a header whose sections are the columns in order.
  static void ApplyToHeader(QHeaderView &AHeader, const std::vector<TListColumn> &AColumns);
  // The columns of a header, keys by section, captions from the model's header texts.
  static std::vector<TListColumn> ColumnsOfHeader(const QHeaderView &AHeader, const QStringList &AKeys);
};

class TColumnTemplateUpgradeManager
{
public:
  // Brings the file to the current version, replacing it by the default of its kind when it cannot be read
  // (AKind, or else its name tells the kind); always leaves a loadable file behind where it can write one.
  static void UpgradeTemplate(const QString &AFilename, TXMLColumnTemplateType AKind = cttUnknown);
  // Writes the default template of the kind (or of the file's name) over the file.
  static void ExtractDefaultTemplate(const QString &AFilename, TXMLColumnTemplateType AKind = cttUnknown);
  // The default template's text: its resource by the file's name or kind.
  static QByteArray DefaultTemplate(const QString &AFilename, TXMLColumnTemplateType AKind);
  static void ConvertTo36(TColumnTemplate &ATemplate);
  static void ConvertTo37(TColumnTemplate &ATemplate);
  static void ConvertTo38(TColumnTemplate &ATemplate);
};

// The built-in default of a column template file, the name of its resource under ":/DBE"
// ("AlbumBrowser.xml" -> "AlbumBrowserColumns"); a file of no known name by its kind (3 the file browser,
// 17 the album details, 18 a device, else the album browser).
QString ColumnTemplateResourceName(const QString &AFileName, int AKind);

} // namespace tavrin
