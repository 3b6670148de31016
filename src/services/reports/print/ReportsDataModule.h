#pragma once

// The printed reports' data: the thirteen report types with their layouts, and the data sets a layout reads by
// name, filled from the library with the program's own SQL over a connection of the report's own.
//
//   TReportsDataModule data(TDatabaseCommandHelper::CreateConnection(true), TDatabaseConnection::ConnectionType());
//   data.ConnectDataSources(trtTracks, rdsStoredQuery, condition);
//   const TReportDataSet *tracks = data.DataSet("TracksDS");

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin::reports {

enum TTavrinReportDataSource { rdsUndefined, rdsTrackList, rdsAllData, rdsStoredQuery };

enum TTavrinReportType {
  trtUndefined,
  trtAlbums,
  trtAlbumsGrouped,
  trtTracks,
  trtTracksGroupedOnAlbum,
  trtTracksRating,
  trtTracksPlayCounter,
  trtCDJacket,
  trtCDJacketNoCover,
  trtAlbumList,
  trtAlbumListAddedDate,
  trtArtists,
  trtArtistSimple,
  trtArtistsWithoutAlbumInfo,
};

// The dialog's report groups, in the order of its options.
enum TReportGroup { rgAlbums, rgCDCovers, rgTracks, rgArtists };

struct TReportTypeEntry
{
  TTavrinReportType Type;
  TReportGroup Group;
  const char *Choice; // the dialog's text
  const char *Layout; // the layout file's base name in the reports folder
};

// Every report type, in the order the dialog lists each group's choices.
const std::vector<TReportTypeEntry> &ReportTypeEntries();
const TReportTypeEntry *ReportTypeEntry(TTavrinReportType AType);
// The layout file of a type: its base name with ".xml".
QString ReportLayoutFileName(TTavrinReportType AType);

// One data set as a layout reads it: its rows, and for a detail its master and the column linking the two.
class TReportDataSet
{
public:
  QString Name;       // the report name ("AlbumsDS")
  QString MasterName; // empty for a master
  QString LinkColumn;
  QString SQL;
  QVariantList Values;
  bool Opened = false;

  int RowCount() const { return FRows ? int(FRows->RecordCount()) : 0; }
  int ColumnIndex(const QString &AColumn) const { return FRows ? FRows->FieldIndex(AColumn) : -1; }
  QStringList Columns() const;
  // NULL for a column the rows lack.
  QVariant Value(int ARow, int AColumn) const;
  QVariant Value(int ARow, const QString &AColumn) const { return Value(ARow, ColumnIndex(AColumn)); }
  // The rows of a detail whose link column holds the value (in the data set's order).
  const std::vector<int> &RowsLinkedTo(const QVariant &AKey) const;

  void SetRows(std::unique_ptr<TAdoRecordset> ARows);
  void Close();

private:
  std::unique_ptr<TAdoRecordset> FRows;
  mutable QHash<QString, std::vector<int>> FLinks;
  mutable bool FLinksBuilt = false;
};

class TReportsDataModule
{
public:
  TReportsDataModule(TConnectionLease AConnection, TDatabaseType AEngine);

  // Closes every data set, then sets and opens those of the type for the source, with ACustomWhere the condition
  // (without WHERE; all data takes none). APlaylistOrder: the lists show a playlist, whose order the track reports
  // keep. Raises EAdoError when a statement fails.
  void ConnectDataSources(TTavrinReportType AType, TTavrinReportDataSource ADS, const TSQLCondition &ACustomWhere,
                          bool APlaylistOrder = false);
  // The data set of the report name, opened on first use when its statement is set; nullptr for an unknown one.
  TReportDataSet *DataSet(const QString &AReportName);
  const std::vector<std::unique_ptr<TReportDataSet>> &DataSets() const { return FDataSets; }
  TAdoConnection &Connection() const { return *FCon; }
  TDatabaseType Engine() const { return FEngine; }

  // The whole day number of the added date, counted from 1899-12-30, in the engine's SQL.
  static QString AddedDayNumber(TDatabaseType AEngine);

private:
  TReportDataSet &Set(const char *AName);
  void Prepare(const char *AName, const QString &ASQL, const QVariantList &AValues = {});
  void Open(TReportDataSet &ADataSet);
  void OpenAll(std::initializer_list<const char *> ANames);
  QString From(const QString &AText, const QString &AColumns, bool AForceCountries = false) const;
  int CountRows(const QString &ASQL, const QVariantList &AValues);
  void AlbumTotals(const TSQLCondition &AWhere, const QString &AFrom);
  void ArtistTotal(const TSQLCondition &AWhere, const QString &AFrom);

  TConnectionLease FCon;
  TDatabaseType FEngine;
  std::vector<std::unique_ptr<TReportDataSet>> FDataSets;
};

} // namespace tavrin::reports
