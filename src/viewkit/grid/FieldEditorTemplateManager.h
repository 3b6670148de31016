#pragma once

// Field templates and grid data of the data-entry grid. A field template is a small XML file per kind of grid
// saying which columns it shows, in which order, how wide:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <template id="#tavrin_tesm" description="Default Template" version="3.6">
//   <column name="cn_artist" displayname="Artist" width="160" visible="1"/>
//   </template>
//
// A template that is not one of its kind (wrong root or id, no columns, not XML) is replaced by the kind's
// built-in default, the old file kept beside it as "<name>.broken"; an older version is brought up to "3.6".
// Templates are written as UTF-8, CR LF, through TFileReplacer; they are read by their byte-order mark, else as
// UTF-8 when they are valid UTF-8, else as ISO-8859-1.
//
// Grid data keeps the rows of a grid (values, values before editing, who changed them) as XML with the root
// "entries", one "entry" per row holding "content" and "original" element pairs keyed by column. It is written
// and read by the XML layer, so every value comes back as it was ("&", "&#64;", "]]>", any language); only the
// line breaks and control characters of single-line columns are dropped on writing.

#include "base/Exception.h"
#include "core/xml/TemplateParser.h"  // TTemplateType
#include "viewkit/grid/EditNode.h"
#include "viewkit/columns/ColumnTemplate.h"  // TListColumn, TColumnItem

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavrin {

TAVRIN_EXCEPTION(EFieldTemplateError, Exception);

// One row of the template designer's field list.
struct TFieldEditorRow
{
  bool Visible = false;  // the row's check box
  QString Caption;
  QString Key;
  int32_t Width = 50;
};

// A field template in memory: the root's attributes and the columns in display order.
struct TFieldTemplate
{
  QString Id;
  QString Description;
  QString Version;
  std::vector<TColumnItem> Columns;

  // The file's text: the declaration, the root, one column per line, CR LF.
  QString ToText() const;
};

class TFieldEditorTemplateManager
{
public:
  static constexpr const char *kCurrentVersion = "3.6";

  // The root id of a kind ("#tavrin_fg" for a kind without its own).
  static QString TemplateId(TTemplateType AType);
  // The built-in default of a kind, carrying the kind's id; empty for a kind without one.
  static QByteArray DefaultTemplate(TTemplateType AType);

  // The root's description, empty when the file has none or is no template.
  static QString GetTemplateDescription(const QString &AFilename);

  // Puts the kind's default in place of a file that is not a template of the kind (the old file is kept beside
  // it); the message to show the user then, else empty. A missing file is written from the default too. A
  // template older than "2.3" may still carry the common id "#tavrin_fg", which its upgrade replaces.
  static QString EnsureTemplateFile(const QString &AFilename, TTemplateType AType);
  // Brings a listed older version up to "3.6" and writes it back; "3.6", unknown and missing versions are
  // left alone. Raises EFieldTemplateError when the file cannot be read or written.
  static void UpgradeTemplateFile(const QString &AFilename, TTemplateType AType);

  // The grid's columns from a template (checked and upgraded first): captions from the grid's column
  // translator, number columns right-aligned, rating, release type and quality of fixed width. At most
  // kEditNodeColumns columns. Raises EFieldTemplateError when no template can be had; ANotice gets the check's
  // message.
  static std::vector<TListColumn> BuildColumnsFromFile(const QString &AFilename, TTemplateType AType,
                                                       QString *ANotice = nullptr);
  // The designer's field list from a template (checked and upgraded first), and its description.
  static std::vector<TFieldEditorRow> BuildColumnsForEditing(const QString &AFilename, QString &ADescription,
                                                             TTemplateType AType, QString *ANotice = nullptr);
  // Writes the grid's columns: the visible ones by their position on screen, then the hidden ones in order.
  static void SaveColumnsToFileDesigner(const QString &AFilename, const std::vector<TListColumn> &AColumns,
                                        TTemplateType AType, const QString &ADescription);
  // Writes the designer's rows in their order.
  static void SaveColumnsToFileFromEditor(const QString &AFilename, const std::vector<TFieldEditorRow> &ARows,
                                          const QString &ADescription, TTemplateType AType);

  // The grid data of all rows; written to AFilename (UTF-8 with its byte-order mark) when ASave.
  static QString SaveTreeDataToFile(const QString &AFilename, const std::vector<TListColumn> &AColumns,
                                    const std::vector<TEditNode> &ARows, bool ASave);
  // Reads grid data from the file (AFromFile) or from the XML text given as AFilename. An empty ARows gets a row
  // per entry; otherwise the entries fill the rows in order and further entries are not read. In filename-to-tag
  // mode the fields that tool does not fill are left as they are. Raises EFieldTemplateError, changing no row,
  // when the data is not grid data.
  static void LoadTreeDataFromFile(const QString &AFilename, const std::vector<TListColumn> &AColumns,
                                   std::vector<TEditNode> &ARows, bool AFromFile, bool AFN2TMode);

  // The header picture of each column (-1: none); all -1 unless the session shows header icons.
  static std::vector<int> AssignIcons(const std::vector<TListColumn> &AColumns);

  // Reads a template file; false when it is not XML or declares entities.
  static bool ReadTemplate(const QString &AFilename, TFieldTemplate &ATemplate);
  static void WriteTemplate(const QString &AFilename, const TFieldTemplate &ATemplate);
};

} // namespace tavrin
