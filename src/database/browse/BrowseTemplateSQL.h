#pragma once

// The SQL the browser templates stand for: the records of the artist grouping, album browser and cover-flow
// templates, and what each makes of SQL. Reading and writing the template files belongs to the browsers,
// whose template classes derive from these.
//
//   TAlbumBrowserTemplateSQL::GetOrderByClause(record, dtMySQL) -> "ORDER BY tblDetail.genre DESC,tblAlbums.AlbumName"
//   TArtistBrowserTemplateSQL(record).GetSubFieldDBFmt(0, "Rock", engine) -> {"((tblDetail.genre COLLATE ...)=?)", {"Rock"}}
//
// Template files are outside input: a sort or grouping field reaches ORDER BY only when it is one of the keys
// of the album translators (any case; spelled as the translators spell them), other text counts as empty;
// sub-group values are bound.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/browse/AlbumTranslators.h"

#include <QString>

namespace tavrin {

// ---- Artist browser grouping

enum TArtistGrouping : quint8 {
  agNone,
  agFirstLetter,
  agCountry,
  agPublisher,
  agFormed,
  agDisbanded,
  agGenre,
  agReleaseYear
};

struct TArtistBrowserTemplateRecord
{
  QString GroupingField;  // grouping kind as decimal text, "0" to "7"; empty means 0
  bool AscendingGrouping = false;
  QString SubGroupField;  // sub-grouping kind as decimal text, "0" to "14"; empty means 0
  bool SubGroupingAscending = false;

  bool operator==(const TArtistBrowserTemplateRecord &) const = default;
};

class TArtistBrowserTemplateSQL
{
public:
  explicit TArtistBrowserTemplateSQL(const TArtistBrowserTemplateRecord &AData = {}) : FTemplate(AData) {}

  TArtistBrowserTemplateRecord GetData() const { return FTemplate; }
  // The grouping kind; a text that is no number or a kind outside 0 to 7 is no grouping.
  TArtistGrouping BaseFieldType() const { return GroupingOf(FTemplate); }
  // The sub-grouping kind, 0 to 14; anything else is none.
  int SubGroupingType() const;
  // The grouping column; empty without grouping. Reads the session's sort-order flag.
  QString GetBaseField(TDatabaseType AEngine) const;
  // "ORDER BY ..." of the grouping, or empty. Reads the session's sort-order flag.
  static QString GetOrderByClause(const TArtistBrowserTemplateRecord &AData, TDatabaseType AEngine);
  // The condition of one sub-group, its value bound; empty without sub-grouping. Texts compare ignoring case.
  TSQLCondition GetSubFieldDBFmt(int AIntData, const QString &AStringData, TDatabaseType AEngine) const;

  static TArtistGrouping GroupingOf(const TArtistBrowserTemplateRecord &AData);
  // The same with the flag given.
  static QString BaseField(TArtistGrouping AKind, bool AUseSortOrder, TDatabaseType AEngine);
  static QString OrderByClause(const TArtistBrowserTemplateRecord &AData, bool AUseSortOrder, TDatabaseType AEngine);

protected:
  TArtistBrowserTemplateRecord FTemplate;
};

// ---- Album browser

struct TAlbumBrowserTemplateRecord
{
  QString SortField1, SortField2, SortField3;
  bool Ascending1 = false, Ascending2 = false, Ascending3 = false;
  QString GroupingField;
  bool AscendingGrouping = false;
  TAlbumBrowserVisualField Field1 = avfUndefined, Field2 = avfUndefined, Field3 = avfUndefined,
                           Field4 = avfUndefined, Field5 = avfUndefined, Field6 = avfUndefined,
                           Field7 = avfUndefined, Field8 = avfUndefined;
  QString ActiveField;

  // The record of a missing or unreadable template file.
  static TAlbumBrowserTemplateRecord Defaults();
  bool operator==(const TAlbumBrowserTemplateRecord &) const = default;
};

class TAlbumBrowserTemplateSQL
{
public:
  // "ORDER BY " + grouping and sort fields joined by ",", or empty.
  static QString GetOrderByClause(const TAlbumBrowserTemplateRecord &AData, TDatabaseType AEngine);
  // The key a stored sort or grouping field stands for, as the translators spell it; empty for other text.
  static QString SortKey(const QString &AField);
  static QString GroupingKey(const QString &AField);
};

// ---- Cover flow

struct TCoverflowTemplateRecord
{
  QString SortField1, SortField2, SortField3;
  bool Ascending1 = false, Ascending2 = false, Ascending3 = false;
  int DisplayMode = 0;  // 0 "Artist - Album", 1 "Album - Artist"

  static TCoverflowTemplateRecord Defaults();
  bool operator==(const TCoverflowTemplateRecord &) const = default;
};

class TCoverflowTemplateSQL
{
public:
  // "ORDER BY " + the sort fields joined by ",", or empty.
  static QString GetOrderByClause(const TCoverflowTemplateRecord &AData);
};

} // namespace tavrin
