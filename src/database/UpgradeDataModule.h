#pragma once

#include "database/DatabaseConnection.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <QList>

#include <memory>

namespace tavrin {

// What an upgrade step asks of the library update above it: the albums noted for a refresh recomputed (once the
// program is loaded) and an artist's summary brought up to date. No program code registers it yet; the default
// leaves both to the library update's next run.
class TUpgradeLibraryUpdate
{
public:
  virtual ~TUpgradeLibraryUpdate() = default;
  virtual void RefreshNotedAlbums() {}
  virtual void UpdateArtistSummaryByArtistName(const QString &) {}
};
TUpgradeLibraryUpdate &UpgradeLibraryUpdate();
// Setting nullptr puts the default back.
void SetUpgradeLibraryUpdate(std::unique_ptr<TUpgradeLibraryUpdate> update);

// A rating average (0-255) rounded to half stars: 0, 25, 51, 76, ... 229, 255.
int HalfStarRating(double average);

// Brings a collection database to schema "2.44", one step per version, each step in a transaction where the
// engine takes DDL in one (the file database and SQL Server; MySQL commits each DDL statement at once).
// The engine is the one of the connection, not of the settings. A failing step is logged, the chain stops
// there and the database keeps the version of the last completed step.
class TUpgradeDataModule
{
public:
  explicit TUpgradeDataModule(TAdoConnection &AConnection);
  static void UpgradeDataBase(TAdoConnection &AConnection);

  QString DBVersion();
  void SetDBVersion(const QString &AVersion);
  void PerformDBUpgrade();
  void DeleteUnmatchedRecords();
  // Gives the name and path columns of a current database their collations (databases made before they had
  // them), keeping every row. Failures are logged; the database stays usable as it was.
  void ApplyTextCollations();
  // Makes the indexes of the current schema that a MySQL database lacks (earlier builds made none on the key
  // columns that no foreign key covers there). Failures are logged.
  void AddMissingIndexes();
  // The file database's search index, once tblDetail has its current columns.
  void AddSearchIndex();

  // Runs the one step from "2.<from>" to the next version (as the chain does); for tests of a single step.
  void RunStep(int from);

private:
  struct TStepData;
  void ApplyAdditions(int from, int to);
  void ApplyRemovals(int from, int to);
  void RebuildSqliteTable(const QString &table, int from, int to);
  QStringList ExistingColumns(const QString &table);
  void Exec(const QString &sql, const QVariantList &values = {});
  void StepData(int to, int phase, TStepData &data);
  void FillGenreStyles();
  void RemoveNestedVolumePaths();
  void RejoinArtistTexts();
  void RecountArtists(bool topLevelOnly);
  void ArtistAverageRatings();

  TAdoConnection &FConnection;
  TDatabaseType FEngine;
  schema::TTextCollations FCollations;
};

} // namespace tavrin
