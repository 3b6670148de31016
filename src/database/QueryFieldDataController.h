#pragma once

// The catalogue of every track attribute that a query can test: caption, kind, column and where it may be
// used. It sits beside the schema because the browser views and the rename wizard build their own copies,
// and the query reader takes its column names only from here.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

class TTavrinTranslationEngine;

enum TQueryListType : quint8 { qltUndefined, qltQueryBuilder, qltFilter, qltCustomBrowser, qltFRW };

// The field kinds; the numbers are the `type` attribute of stored queries.
enum TQueryDataType : quint8 {
  qdtUndefined,
  qdtText,
  qdtValue,
  qdtBoolean,
  qdtDate,
  qdtTime,
  qdtSize,
  qdtRating,
  qdtRelType,
  qdtFormat,
  qdtOpenPara,
  qdtClosePara,
  qdtQuality,
  qdtObscure,
  qdtCategory
};

class TQueryField
{
public:
  QString Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }
  TQueryDataType DataType() const { return FDataType; }
  void SetDataType(TQueryDataType value) { FDataType = value; }
  QString DatabaseField() const { return FDatabaseField; }
  void SetDatabaseField(const QString &value) { FDatabaseField = value; }
  bool SubtracksCompilant() const { return FSubtracksCompilant; }
  void SetSubtracksCompilant(bool value) { FSubtracksCompilant = value; }
  bool FilterCompilant() const { return FFilterCompilant; }
  void SetFilterCompilant(bool value) { FFilterCompilant = value; }

private:
  QString FName;
  TQueryDataType FDataType = qdtUndefined;
  QString FDatabaseField;
  bool FSubtracksCompilant = false;
  bool FFilterCompilant = false;
};

class TQueryFieldDataController
{
public:
  // Captions come from the translation engine; customNames are the user's names of the five custom fields.
  TQueryFieldDataController(TQueryListType AListType, const TTavrinTranslationEngine &engine,
                            const QStringList &customNames);
  // The global translation engine and the session's custom field names.
  explicit TQueryFieldDataController(TQueryListType AListType);
  TQueryFieldDataController(const TQueryFieldDataController &) = delete;
  TQueryFieldDataController &operator=(const TQueryFieldDataController &) = delete;

  // The query builder's catalogue, made once on first use (also from a worker thread) and kept to the end.
  static const TQueryFieldDataController &GetInstance();

  int Count() const { return int(FFieldList.size()); }
  void AddField(TQueryDataType AType, const QString &AName, const QString &ADatabaseFieldName,
                bool ASubtrackCompilant, bool AFilterCompilant);
  // A negative index gives the first entry; one at or past Count raises EListError.
  const TQueryField &GetField(int Index) const;
  int FindIndexByDatabaseName(const QString &AName) const;
  int FindIndexByShortDatabaseName(const QString &AName) const;
  int FindIndexByFullName(const QString &AName) const;
  // Position among the filter-compliant entries, from 1; -1 when none.
  int FindFilterIndexByDatabaseName(const QString &AName) const;
  QString GetFieldList(bool AExcludeEmpty) const;

  // The catalogue's spelling of a column of that kind (any case given), empty when the catalogue has none.
  // Column names that reach SQL come only through here.
  static QString CatalogueColumn(const QString &AName, TQueryDataType AType);

private:
  void Build(TQueryListType AListType, const TTavrinTranslationEngine &engine, const QStringList &customNames);

  std::vector<std::unique_ptr<TQueryField>> FFieldList;
};

} // namespace tavrin
