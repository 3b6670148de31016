#pragma once

// Turns a query (conditions and brackets joined by AND or OR) into a WHERE condition, a condition over
// subtrack rows and words, and reads and writes the stored query files.
//
// Non-visual mode holds the objects read from a file. Visual mode asks the editor rows, through the entry
// source the editor installs, for fresh objects each time (a row without a field gives none).

#include "core/helpers/SQLCondition.h"
#include "core/global/Z9DataTypes.h"
#include "services/query/QueryFieldDataTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

using TQueryFieldList = std::vector<std::unique_ptr<TAbstractQueryField>>;
using TQueryControllerErrorCallback = std::function<void(const QString &AMessage)>;

class TQueryController
{
public:
  TQueryController() = default;
  TQueryController(const TQueryController &) = delete;
  TQueryController &operator=(const TQueryController &) = delete;

  bool VisualMode() const { return FVisualMode; }
  void SetVisualMode(bool value) { FVisualMode = value; }
  // The editor's rows; installing a source turns visual mode on.
  void SetVisualEntrySource(std::function<TQueryFieldList()> source)
  {
    FVisualSource = std::move(source);
    FVisualMode = true;
  }

  QString ActiveQuery() const { return FActiveQuery; }
  void SetActiveQuery(const QString &value) { FActiveQuery = value; }
  QString Description() const { return FDescription; }
  void SetDescription(const QString &value) { FDescription = value; }
  bool SearchInSubtracks() const { return FSearchInSubtracks; }
  void SetSearchInSubtracks(bool value) { FSearchInSubtracks = value; }
  void SetErrorCallback(TQueryControllerErrorCallback value) { FErrorCallback = std::move(value); }
  bool ErrorInQuery() const { return FErrorInQuery; }

  // The parsed query of non-visual mode.
  const TQueryFieldList &Fields() const { return FFieldList; }
  void AddField(std::unique_ptr<TAbstractQueryField> field) { FFieldList.push_back(std::move(field)); }
  void ClearFields() { FFieldList.clear(); }
  int NumberOfArguments() const;

  TSQLCondition SearchSQL(const TQueryContext &context) const;
  TSQLCondition SearchSQLSubtracks(const TQueryContext &context) const;
  QString QueryAsText(const TQueryContext &context) const;
  bool NeedsHistoryLink() const;

  // Checks the brackets of the entries: sets ErrorInQuery and hands the message (empty when all is well)
  // to the error callback.
  void CheckBrackets(const TQueryContext &context);

  // One condition on its own; the object is used up.
  static TSQLCondition GetQueryFromClass(std::unique_ptr<TAbstractQueryField> AClass, const TQueryContext &context);
  static QString GetFilterFromClass(std::unique_ptr<TAbstractQueryField> AClass, const TQueryContext &context);
  static QString GetQueryTextFromClass(std::unique_ptr<TAbstractQueryField> AClass, const TQueryContext &context);

  // Writes the query file (replacing the old one in one step). Raises EFileError when it cannot.
  void SaveQuery(const QString &AFilename, const QString &ADescription, const TQueryContentLimiter &ALimiter,
                 bool AIsSmartPlaylist, const TQueryContext &context) const;
  // A filter file: one condition (the caller's SaveText) and no limiter.
  void SaveFilterQuery(const QString &AFilename, const QString &ADescription, const QString &AContent) const;
  // Reads a query file. A missing file, one that is not XML, or one that names an unknown column, kind,
  // operator or value, or whose brackets do not balance, changes nothing and answers false (the journal
  // says why). ActiveQuery takes the file name in every case.
  bool LoadQuery(const QString &AFilename, TQueryContentLimiter &ALimiter);

private:
  // The entries in order; null where a visual row has no field.
  TQueryFieldList VisualEntries() const;
  std::vector<const TAbstractQueryField *> Entries(TQueryFieldList &holder) const;
  TSQLCondition BuildSQL(bool subtracks, const TQueryContext &context) const;

  bool FVisualMode = false;
  std::function<TQueryFieldList()> FVisualSource;
  TQueryFieldList FFieldList;
  QString FActiveQuery;
  QString FDescription;
  bool FSearchInSubtracks = false;
  bool FErrorInQuery = false;
  TQueryControllerErrorCallback FErrorCallback;
};

} // namespace tavrin
