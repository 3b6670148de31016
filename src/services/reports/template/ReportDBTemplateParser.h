#pragma once

// A parsed report template filled from the rows of the library database. TAbstractHTMLDataSetTemplateParser walks
// the tree over rows and runs the loops; TMLWDBTemplateParser says which column each placeholder and loop field
// reads, how the loops are ordered, and fetches the rows with one query.
//
// Loops: when no level of the template holds two sibling loops, the query is ordered by the loops from the outside
// in and each loop walks its groups in one pass (a preview stops after 500 rows). Otherwise each loop sorts a
// copy of its rows by its own field (stably) and renders its children once per group over that group's rows, in
// the query's order. A "sub_tracks" loop renders a track's subtracks.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "services/reports/template/ReportTemplateParser.h"

#include <QHash>

#include <memory>
#include <vector>

namespace tavrin {
class TAdoConnection;
class TAdoRecordset;
class TFileReplacer;
} // namespace tavrin

namespace tavrin::reports {

// The rows of one query and the field positions by name, shared by the views over them.
struct TReportRowSource
{
  std::unique_ptr<TAdoRecordset> Rows;
  QHash<QString, int> Index;  // lower-case name -> field; filled on first use
  // The field of that name; raises EReportTemplateError for a name the rows lack.
  int Field(const QString &AName);
};

// Some rows of a source in an order, with a current one.
struct TReportRows
{
  std::shared_ptr<TReportRowSource> Source;
  std::vector<qint64> Rows;  // positions in the query's order
  qint64 Pos = 0;

  bool Eof() const { return Pos >= qint64(Rows.size()); }
  // The named field of the current row as text (NULL empty; empty when there is no current row).
  QString Text(const QString &AName) const;
  QVariant Value(int AField) const;
};

class TAbstractHTMLDataSetTemplateParser : public TAbstractHTMLTemplateParser
{
public:
  using TAbstractHTMLTemplateParser::TAbstractHTMLTemplateParser;

  virtual QString PlaceholderValue(const TTemplateNode &ANode, TReportRows &ARows);
  virtual QString CommandText(const TTemplateNode &ANode);
  virtual QString PlaceholderColumn(const QString &AKeyword);
  virtual QString LoopKeyColumn(TLoopType AType);
  virtual QString OrderByTerm(TLoopType AType, bool AAscending, const QString &ASoFar);
  virtual QString SortTerm(TLoopType AType, bool AAscending);
  // Renders the template over the rows the condition selects (a WHERE clause with its values, or empty). In the
  // preview the text is returned; when saving it goes to the output file and the result is empty.
  virtual QString GetResultText(const TSQLCondition &AQuery) = 0;

protected:
  void RenderDocument(TReportRows &ARows);
  // The subtracks of a track (its Detail_ID), for the "sub_tracks" loop.
  virtual std::shared_ptr<TReportRowSource> SubtrackRows(int ADetailID) = 0;

  QString FOutput;
  TFileReplacer *FOutputFile = nullptr;

private:
  void RenderContainer(const TTemplateNode &AContainer, TReportRows &ARows);
  void RenderLoop(const TTemplateNode &ALoop, TReportRows &ARows);
  void SinglePassLoop(const TTemplateNode &ALoop, TReportRows &ARows);
  void FilteredLoop(const TTemplateNode &ALoop, TReportRows &ARows);
  void SubtrackLoop(const TTemplateNode &ALoop, TReportRows &ARows);
  void Flush();

  struct TLoopItem
  {
    TLoopType LoopType;
    int Field;
    QString FieldValue;
  };
  std::vector<TLoopItem> FLoopList;
};

class TMLWDBTemplateParser : public TAbstractHTMLDataSetTemplateParser
{
public:
  // AConnection is the wizard's own connection to the library, of the engine AEngine.
  TMLWDBTemplateParser(const QString &AFileName, TAdoConnection &AConnection, TDatabaseType AEngine,
                       const QString &AResourcesFolder = QString(), const QString &ATempFolder = QString());

  QString PlaceholderValue(const TTemplateNode &ANode, TReportRows &ARows) override;
  QString CommandText(const TTemplateNode &ANode) override;
  QString PlaceholderColumn(const QString &AKeyword) override;
  QString LoopKeyColumn(TLoopType AType) override;
  QString OrderByTerm(TLoopType AType, bool AAscending, const QString &ASoFar) override;
  QString SortTerm(TLoopType AType, bool AAscending) override;
  QString GetResultText(const TSQLCondition &AQuery) override;

  // Renders into a file: ASaveToFileName takes the template's extension. The report is written beside the file
  // and takes its place at the end; after an error the old file stays. Raises EReportTemplateError (the message
  // the user is shown for a write error) or the database's error.
  QString SaveResultText(const TSQLCondition &AQuery, QString &ASaveToFileName);

  QString GetOrderByStr() const;
  // The statement GetResultText runs.
  QString CommandSQL(const TSQLCondition &AQuery) const;

protected:
  std::shared_ptr<TReportRowSource> SubtrackRows(int ADetailID) override;

private:
  QString AlbumPicturePath(int ADetailID);
  QString TagIcons(TReportRows &ARows);

  TAdoConnection &FConnection;
  TDatabaseType FEngine;
};

} // namespace tavrin::reports
