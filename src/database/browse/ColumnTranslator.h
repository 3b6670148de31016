#pragma once

// Track-list columns are known by ids ("cn_artist"), shown by display names and sorted by database fields.
// A translator is made for one column set, asked and dropped; it reads the language files and the custom
// field names as they are when it is made.
//
//   TColumnTranslator t(ttctDBE);
//   t.GetTranslated("cn_artist")       -> "Artist"
//   t.GetShort("Artist")               -> "cn_artist"
//   t.GetDatabaseField("cn_LastPlayed") -> "tblDetail.lastplayed"   (ids ignore case)
//
// Database fields come from the fixed table in ColumnTranslator.cpp only, so a stored id never reaches SQL.

#include "core/global/Z9DataTypes.h"  // TTranslationColumnType

#include <QString>
#include <QStringList>

namespace tavrin {

class TColumnTranslator
{
public:
  // Positions of the master column table; a position p is display name p + 1 of "AFEDBEColumns".
  static constexpr int kColumnCount = 99;
  static constexpr int kFirstCustomColumn = 82;

  explicit TColumnTranslator(TTranslationColumnType AType);

  // The display names of a set, one per line, each ended by CR LF: the choice lists of the column dialogs.
  static QString GetNamedList(TTranslationColumnType AType);

  // Display name to id; empty when unknown.
  QString GetShort(const QString &AFullName) const;
  // Id to display name; empty when the id is not in the set.
  QString GetTranslated(const QString &AName) const;
  // Id to database field; empty when the id is not in the set or cannot be sorted in SQL.
  QString GetDatabaseField(const QString &AName) const;

  TTranslationColumnType TranslationType() const { return FTranslationType; }
  const QStringList &FullNames() const { return FFullNameList; }
  const QStringList &ShortNames() const { return FShortNameList; }
  const QStringList &DatabaseFields() const { return FDatabaseFieldList; }

private:
  QStringList FFullNameList;
  QStringList FShortNameList;
  TTranslationColumnType FTranslationType;
  QStringList FDatabaseFieldList;
};

} // namespace tavrin
