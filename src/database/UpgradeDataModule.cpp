/*
 * Brings a database up to kCurrentVersion one minor version at a time, then puts collations,
 * indexes and stray records in order. Each step compares the schema of two neighbouring versions
 * through Diff, makes the additions, then the removals, and lets StepData convert rows before,
 * between and after them. FEngine selects the SQL dialect throughout, with dtAccess as the value
 * for SQLite files. The version stored in tblVersion decides which step runs next, and the
 * collation, missing-index and search-index stages act only once it equals kCurrentVersion.
 */
#include "database/UpgradeDataModule.h"

#include "foundation/Journal.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/GenreStyleResources.h"
#include "database/SQLHelperManager.h"
#include "database/SearchIndex.h"
#include "database/cache/AlbumInformationCache.h"
#include "platform/xml/Xml.h"
#include "tags/QWJAudioFileHelper.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>

namespace tavrin {

using namespace schema;

namespace {

QString Name(const char *s)
{
  return QString::fromLatin1(s);
}

// The names are not compared, since Diff has already paired the columns by name. Extra goes
// through QByteArray so that its text is compared, and a null and an empty Extra count as equal.
bool SameColumn(const TColumnDef &a, const TColumnDef &b)
{
  return a.Kind == b.Kind && a.Width == b.Width && QByteArray(a.Extra) == QByteArray(b.Extra);
}

// The result points into cols, so it is valid only while that vector lives unchanged. Null means
// there is no such column.
const TColumnDef *FindColumn(const std::vector<TColumnDef> &cols, const QString &name)
{
  for (const TColumnDef &c : cols)
    if (name.compare(Name(c.Name), Qt::CaseInsensitive) == 0)
      return &c;
  return nullptr;
}

bool ContainsName(const QStringList &names, const QString &name)
{
  return names.contains(name, Qt::CaseInsensitive);
}

// How a table's columns and keys change from one version to the next.
struct TTableDiff
{
  // A column lands in at most one of these lists. Changed columns are altered in place and keep
  // their values; Replaced ones are dropped and made anew, so their old values do not carry over.
  std::vector<TColumnDef> Added, Dropped, Changed, Replaced;
  std::vector<TForeignKeyDef> AddedKeys, DroppedKeys;
  std::vector<TIndexDef> AddedIndexes, DroppedIndexes;
  // SQLite can add a column and create or drop an index directly, so those changes alone do not
  // ask for a copy of the table.
  bool NeedsSqliteRebuild() const
  {
    return !Dropped.empty() || !Changed.empty() || !Replaced.empty() || !AddedKeys.empty() || !DroppedKeys.empty();
  }
};

// Compares the schema definitions of two versions and never looks at the database itself. A column
// with Width 50 at the old version and 100 at the new one goes to Changed, or to Replaced if its
// new definition has Replace set.
TTableDiff Diff(const QString &table, int from, int to, TDatabaseType engine)
{
  TTableDiff d;
  const auto oldCols = ColumnsAt(table, from), newCols = ColumnsAt(table, to);
  for (const TColumnDef &c : newCols) {
    const TColumnDef *old = FindColumn(oldCols, Name(c.Name));
    if (!old)
      d.Added.push_back(c);
    else if (c.Replace && !SameColumn(*old, c))
      d.Replaced.push_back(c);
    else if (!SameColumn(*old, c))
      d.Changed.push_back(c);
  }
  for (const TColumnDef &c : oldCols)
    if (!FindColumn(newCols, Name(c.Name)))
      d.Dropped.push_back(c);
  // Keys, like the indexes further down, are matched by name alone. A key whose definition changes
  // has to get a new name in the schema to show up as dropped and added.
  const auto oldKeys = ForeignKeysAt(table, from), newKeys = ForeignKeysAt(table, to);
  auto hasKey = [](const std::vector<TForeignKeyDef> &keys, const char *name) {
    for (const auto &k : keys)
      if (QByteArray(k.Name) == name)
        return true;
    return false;
  };
  for (const auto &k : newKeys)
    if (!hasKey(oldKeys, k.Name))
      d.AddedKeys.push_back(k);
  for (const auto &k : oldKeys)
    if (!hasKey(newKeys, k.Name))
      d.DroppedKeys.push_back(k);
  const auto oldIdx = IndexesAt(table, from, engine), newIdx = IndexesAt(table, to, engine);
  auto hasIdx = [](const std::vector<TIndexDef> &list, const char *name) {
    for (const auto &i : list)
      if (QByteArray(i.Name) == name)
        return true;
    return false;
  };
  for (const auto &i : newIdx)
    if (!hasIdx(oldIdx, i.Name))
      d.AddedIndexes.push_back(i);
  for (const auto &i : oldIdx)
    if (!hasIdx(newIdx, i.Name))
      d.DroppedIndexes.push_back(i);
  return d;
}

// Joins the six number columns of a history row into one date. Parts that make no real date, such
// as month 2 with day 30 or a month of 0, give an invalid QDateTime, which callers must test for.
QDateTime HistoryDate(const TAdoRecordset &rs)
{
  const QDate date(rs.FieldByName(QStringLiteral("history_year")).toInt(),
                   rs.FieldByName(QStringLiteral("history_month")).toInt(),
                   rs.FieldByName(QStringLiteral("history_day")).toInt());
  const QTime time(rs.FieldByName(QStringLiteral("history_hour")).toInt(),
                   rs.FieldByName(QStringLiteral("history_minute")).toInt(),
                   rs.FieldByName(QStringLiteral("history_second")).toInt());
  if (!date.isValid() || !time.isValid())
    return QDateTime();
  return QDateTime(date, time);
}

// The leading digits of a text as a number (0 when there are none).
int LeadingNumber(const QString &text)
{
  // Reads "128.5" as 128 and "fast" as 0. A run of digits too long for an int also gives 0,
  // because toInt fails on it.
  const QString t = text.trimmed();
  qsizetype n = 0;
  while (n < t.size() && t[n].isDigit())
    ++n;
  return t.left(n).toInt();
}

} // namespace

// Carries values from one phase of a step to a later one. RunStep makes a new object for each
// step, so nothing passes from step to step.
struct TUpgradeDataModule::TStepData
{
  // Pairs of Detail_ID and bpm, read in phase 0 of step 3 and written back in phase 2, so that the
  // numbers outlast the schema change in between.
  QList<QPair<qint64, int>> Bpm;
};

namespace {

// Starts with a default object and is never left null, which is why UpgradeLibraryUpdate can
// dereference it without a test.
std::unique_ptr<TUpgradeLibraryUpdate> &UpgradeLibraryUpdateSlot()
{
  static std::unique_ptr<TUpgradeLibraryUpdate> slot = std::make_unique<TUpgradeLibraryUpdate>();
  return slot;
}

} // namespace

TUpgradeLibraryUpdate &UpgradeLibraryUpdate() { return *UpgradeLibraryUpdateSlot(); }

// Null puts the default object back. The object held before is destroyed, so references to it must
// not be kept across this call.
void SetUpgradeLibraryUpdate(std::unique_ptr<TUpgradeLibraryUpdate> update)
{
  UpgradeLibraryUpdateSlot() = update ? std::move(update) : std::make_unique<TUpgradeLibraryUpdate>();
}

// Rounds an average to half stars, with 51 points to a star. An average of 140 is 2.745 stars; the
// fraction lies between 0.25 and 0.75, so it becomes 2.5 stars. An average of 150 is 2.94 stars
// and becomes 3, which is 153.
int HalfStarRating(double average)
{
  const double stars = average / 51.0;
  double whole = std::floor(stars);
  const double fraction = stars - whole;
  if (fraction >= 0.75)
    whole += 1.0;
  else if (fraction >= 0.25)
    whole += 0.5;
  // Caps the result at 255, whatever the average: 300 would otherwise round to 6 stars.
  if (whole > 5.0)
    whole = 5.0;
  // The cast cuts the half point off, so 2.5 stars are stored as 127 and half a star as 25.
  return int(whole * 51.0);
}

// Engine and collations are determined once, before the first step, and every statement built
// later relies on them.
TUpgradeDataModule::TUpgradeDataModule(TAdoConnection &AConnection)
    : FConnection(AConnection), FEngine(EngineOf(AConnection)), FCollations(TextCollations(AConnection))
{
}

// The order matters: the schema must have reached its last version before collations, indexes and
// the search index are fitted to it. The stages after PerformDBUpgrade log their own exceptions,
// so a failure in one does not keep the next from running.
void TUpgradeDataModule::UpgradeDataBase(TAdoConnection &AConnection)
{
  TUpgradeDataModule module(AConnection);
  module.PerformDBUpgrade();
  module.ApplyTextCollations();
  module.AddMissingIndexes();
  module.DeleteUnmatchedRecords();
  module.AddSearchIndex();
}

void TUpgradeDataModule::AddSearchIndex()
{
  try {
    // Both helpers need the tables in their final form, so a database whose upgrade stopped
    // halfway is left without them until a later run completes it.
    if (DBVersion() == QLatin1String(kCurrentVersion)) {
      searchindex::Ensure(FConnection);
      TAlbumInformationCache::EnsureListIndexes(FConnection);
    }
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Search index: ") + e.Message(), elError);
  }
}

void TUpgradeDataModule::Exec(const QString &sql, const QVariantList &values)
{
  FConnection.Execute(sql, values);
}

// Asks the database on each call instead of keeping the value, because RunStep changes it while
// PerformDBUpgrade loops. An empty version table gives an empty string.
QString TUpgradeDataModule::DBVersion()
{
  auto rs = FConnection.Query(QStringLiteral("SELECT version FROM tblVersion"));
  return rs->Eof() ? QString() : rs->Field(0).toString();
}

// RunStep calls this inside its transaction, just before the commit, so the new version is
// recorded together with the changes it stands for.
void TUpgradeDataModule::SetDBVersion(const QString &AVersion)
{
  // A version row beginning with "D" is never overwritten.
  Exec(QStringLiteral("UPDATE tblVersion SET version = ? WHERE NOT (version LIKE 'D%')"), {AVersion});
}

// Runs the pending steps in order. Each step commits by itself, so after a failure the finished
// steps stand, the remaining ones are not tried, and the next run goes on from the stored version.
void TUpgradeDataModule::PerformDBUpgrade()
{
  bool ok = false;
  double number = DBVersion().trimmed().toDouble(&ok);
  // A version that is no number, such as an empty one or one beginning with "D", is treated as 2.
  // It gets past the check for newer databases, but a step runs only if its version text matches
  // exactly.
  if (!ok)
    number = 2;
  // A database from version 3 on is left untouched by the steps.
  if (number >= 3)
    return;
  if (DBVersion() == QLatin1String(kCurrentVersion))
    return;
  DatabaseUI().UpdateSplashText(QStringLiteral("Upgrading Database"));

  const bool sqlite = FConnection.Engine() == TAdoEngine::Sqlite;
  if (sqlite) {
    // A copy of the file beside it, taken consistently through the engine.
    const QString backup = FConnection.Params().File + QLatin1Char('~');
    // VACUUM INTO refuses a target that already has content, so the previous backup is removed
    // first. It also cannot run inside a transaction, hence its place before the steps. If the
    // backup fails, that is logged and the upgrade still goes ahead.
    try {
      QFile::remove(backup);
      Exec(QStringLiteral("VACUUM INTO ?"), {backup});
    } catch (const EAdoError &e) {
      AddToLog(QStringLiteral("Upgrade backup failed: ") + e.Message(), elError);
    }
    // Tables are rebuilt during the steps; the keys are checked again at the end.
    Exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
  }
  try {
    // The version is read again before each step. A database at VersionText(5) passes over 0 to 4,
    // runs RunStep(5), which stores VersionText(6), and therefore matches again at 6. A version
    // that matches no step text makes the loop do nothing.
    for (int from = 0; from < kCurrentMinor; ++from)
      if (DBVersion() == VersionText(from))
        RunStep(from);
  } catch (const Exception &e) {
    QString version;
    // The connection itself may be what failed, so this query gets its own try; without it a
    // second exception would replace the report of the first.
    try {
      version = DBVersion();
    } catch (const Exception &) {
      // the version stays unknown in the report of the first failure
    }
    AddToLog(QStringLiteral("Upgrade exception: %1 Cls: %2 DBVersion: %3").arg(e.Message(), e.ClassName(), version), elError);
  }
  if (sqlite)
    Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// Brings the text columns of an up-to-date database to the collations in FCollations. The lists
// come from the schema at kCurrentMinor, so the check of the version is needed: an older database
// may lack those tables and columns.
void TUpgradeDataModule::ApplyTextCollations()
{
  try {
    if (DBVersion() != QLatin1String(kCurrentVersion))
      return;
    const TTextCollations &wanted = FCollations;
    // This is the SQLite branch, as the reads from sqlite_master show. SQLite cannot change the
    // collation of a column in place, so whole tables are rebuilt.
    if (FEngine == dtAccess) {
      QStringList stale;
      for (const QString &t : TablesAt(kCurrentMinor)) {
        bool hasNames = false;
        for (const TColumnDef &c : ColumnsAt(t, kCurrentMinor))
          hasNames = hasNames || TextClassOf(c) == TTextClass::Name;
        const QString sql = FConnection
                                .Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                                       "name = ? COLLATE NOCASE"),
                                        {t})
                                .toString();
        // The test searches the stored CREATE statement for the collation name. One mention
        // anywhere in it is enough to pass the table, and a table that is not in the database has
        // no statement and is passed over.
        if (hasNames && !sql.isEmpty() && !sql.contains(wanted.Name, Qt::CaseInsensitive))
          stale << t;
      }
      if (stale.isEmpty())
        return;
      AddToLog(QStringLiteral("Text collations: rebuilding %1").arg(stale.join(QStringLiteral(", "))), elInfo);
      // The tables are copied into new ones of the same form; keys are off while the parents are replaced.
      Exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
      try {
        // All stale tables share one transaction, and the commit comes only after the last
        // rebuild.
        TAdoTransaction transaction(FConnection);
        // With the same version on both sides Diff is empty, so no column is treated as replaced
        // and each one present in the table is copied.
        for (const QString &t : stale)
          RebuildSqliteTable(t, kCurrentMinor, kCurrentMinor);
        transaction.Commit();
      } catch (...) {
        // Keys must be on again before the exception goes to the outer catch, which logs it and
        // lets the program carry on with this connection.
        Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
      }
      Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else if (FEngine == dtMySQL) {
      // Collation by "table.column" in lower case, because the server may report names in another
      // case than the schema writes them.
      QHash<QString, QString> have;
      for (auto rs = FConnection.Query(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLLATION_NAME FROM "
                                                      "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
           !rs->Eof(); rs->MoveNext())
        have.insert((rs->Field(0).toString() + QLatin1Char('.') + rs->Field(1).toString()).toLower(),
                    rs->Field(2).toString());
      for (const QString &t : TablesAt(kCurrentMinor))
        for (const TColumnDef &c : ColumnsAt(t, kCurrentMinor)) {
          const TTextClass textClass = TextClassOf(c);
          if (c.Kind != TColumnKind::VarChar && c.Kind != TColumnKind::LongText)
            continue;
          const QString want = CollationOf(textClass, wanted);
          const QString current = have.value((t + QLatin1Char('.') + Name(c.Name)).toLower());
          // A column is altered only when a collation is wanted, the column was found and the two
          // differ. On a database already in order this sends no ALTER at all.
          if (!want.isEmpty() && !current.isEmpty() && current.compare(want, Qt::CaseInsensitive) != 0)
            Exec(QStringLiteral("ALTER TABLE %1 MODIFY %2").arg(t, ColumnSql(FEngine, c, &wanted)));
        }
    }
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Text collations: ") + e.Message(), elError);
  }
}

// Compares the indexes named in the schema with those the MySQL server reports and creates the
// ones not found. Other engines return at once.
void TUpgradeDataModule::AddMissingIndexes()
{
  try {
    if (FEngine != dtMySQL || DBVersion() != QLatin1String(kCurrentVersion))
      return;
    // STATISTICS has one row for each column of an index, so DISTINCT reduces an index over
    // several columns to one entry.
    QSet<QString> have;
    for (auto rs = FConnection.Query(QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM "
                                                    "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"));
         !rs->Eof(); rs->MoveNext())
      have.insert((rs->Field(0).toString() + QLatin1Char('.') + rs->Field(1).toString()).toLower());
    for (const QString &t : TablesAt(kCurrentMinor))
      for (const TIndexDef &i : IndexesAt(t, kCurrentMinor, FEngine))
        if (!have.contains((t + QLatin1Char('.') + QLatin1String(i.Name)).toLower())) {
          AddToLog(QStringLiteral("Indexes: adding %1 on %2 (%3)").arg(QLatin1String(i.Name), t, QLatin1String(i.Column)),
                   elInfo);
          // Runs outside a transaction of this class. If one index fails, the loop ends there, the
          // indexes added before it stay, and the next run tries the rest.
          Exec(IndexSql(i));
        }
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Indexes: ") + e.Message(), elError);
  }
}

// Takes the database from one minor version to the next. Phase 1 lies between additions and
// removals because only then do old and new columns exist side by side, so values can be moved
// from one to the other.
void TUpgradeDataModule::RunStep(int from)
{
  const int to = from + 1;
  DatabaseUI().UpdateSplashText(QStringLiteral("-Version ") + VersionText(to));
  TStepData data;
  TAdoTransaction transaction(FConnection);
  StepData(to, 0, data);
  ApplyAdditions(from, to);
  StepData(to, 1, data);
  ApplyRemovals(from, to);
  StepData(to, 2, data);
  // The version is set last. A step that fails keeps its old number and runs again from the
  // beginning next time, so its schema changes have to cope with parts that are already in place.
  SetDBVersion(VersionText(to));
  transaction.Commit();
}

QStringList TUpgradeDataModule::ExistingColumns(const QString &table)
{
  QStringList names;
  // The condition is never true, so no rows are fetched, yet the result still carries the column
  // names. This shows the table as it really is, not as the schema says.
  auto rs = FConnection.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
  for (int i = 0; i < rs->FieldCount(); ++i)
    names << rs->FieldName(i);
  return names;
}

// Creates tables, adds columns and, outside SQLite, alters columns and adds keys. Nothing is
// dropped here, so phase 1 can still read the old data.
void TUpgradeDataModule::ApplyAdditions(int from, int to)
{
  const QStringList oldTables = TablesAt(from);
  QStringList created;
  // New tables first, so that the keys added below find the tables they point at.
  for (const QString &t : TablesAt(to))
    if (!ContainsName(oldTables, t)) {
      Exec(CreateTableSql(FEngine, t, to, &FCollations));
      created << t;
    }
  // Keys are added only after all new tables exist, as two of them may point at each other. SQLite
  // has no ALTER TABLE that adds a key, so there keys can come only with CREATE TABLE.
  if (FEngine != dtAccess)
    for (const QString &t : created)
      for (const TForeignKeyDef &k : ForeignKeysAt(t, to))
        Exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, ForeignKeySql(k)));
  for (const QString &t : TablesAt(to)) {
    if (!ContainsName(oldTables, t))
      continue;
    const TTableDiff d = Diff(t, from, to, FEngine);
    // The real columns are read, because the schema comparison cannot know what an interrupted run
    // has already added.
    const QStringList existing = ExistingColumns(t);
    for (const TColumnDef &c : d.Added) {
      if (ContainsName(existing, Name(c.Name)))
        continue; // left by an earlier, failed run on an engine that commits DDL at once
      Exec(QStringLiteral("ALTER TABLE %1 %2 %3")
               .arg(t, FEngine == dtAccess ? QStringLiteral("ADD COLUMN") : QStringLiteral("ADD"), ColumnSql(FEngine, c, &FCollations)));
    }
    if (FEngine == dtAccess)
      continue; // changed columns and keys come with the rebuild of the table
    // MySQL and SQL Server have altered these columns by the time phase 1 runs, while SQLite
    // alters them in the rebuild after it. Phase 1 statements therefore have to work with both
    // forms of a column.
    for (const TColumnDef &c : d.Changed)
      Exec(QStringLiteral("ALTER TABLE %1 %2 %3")
               .arg(t, FEngine == dtMySQL ? QStringLiteral("MODIFY") : QStringLiteral("ALTER COLUMN"), ColumnSql(FEngine, c, &FCollations)));
    for (const TForeignKeyDef &k : d.AddedKeys) {
      // MySQL commits schema changes at once, so the key may have survived a failed run; adding it
      // a second time would fail the step again.
      if (FEngine == dtMySQL &&
          FConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.table_constraints WHERE "
                                            "constraint_schema = DATABASE() AND table_name = ? AND constraint_name = ?"),
                             {t, Name(k.Name)}).toInt() > 0)
        continue;
      Exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, ForeignKeySql(k)));
    }
  }
}

// Within a table the order is indexes, keys, then columns, because a database may refuse to drop a
// column that an index or key still uses. Whole tables go after that, when the surviving tables
// have lost their keys to them.
void TUpgradeDataModule::ApplyRemovals(int from, int to)
{
  const QStringList newTables = TablesAt(to);
  // Lower-case names of the tables that RebuildSqliteTable has copied. It creates their indexes
  // itself, so the index loop at the end skips them.
  QSet<QString> rebuilt;
  for (const QString &t : TablesAt(from)) {
    if (!ContainsName(newTables, t))
      continue;
    const TTableDiff d = Diff(t, from, to, FEngine);
    // The syntax differs by engine: SQL Server puts the table before the index name, MySQL after
    // ON, and SQLite needs no table because its index names are unique in the database.
    for (const TIndexDef &i : d.DroppedIndexes) {
      if (FEngine == dtMSSQL)
        Exec(QStringLiteral("DROP INDEX %1.%2").arg(t, Name(i.Name)));
      else if (FEngine == dtMySQL)
        Exec(QStringLiteral("DROP INDEX %1 ON %2").arg(Name(i.Name), t));
      else
        Exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(Name(i.Name)));
    }
    if (FEngine == dtAccess) {
      // A table that only gained columns was finished in ApplyAdditions and is not copied.
      if (d.NeedsSqliteRebuild()) {
        RebuildSqliteTable(t, from, to);
        rebuilt.insert(t.toLower());
      }
      continue;
    }
    for (const TForeignKeyDef &k : d.DroppedKeys) {
      if (FEngine == dtMySQL) {
        // Some servers lost this key long ago; a missing one is no failure.
        try {
          Exec(QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(t, Name(k.Name)));
        } catch (const EAdoError &) {
          // already gone: nothing to drop
        }
      } else {
        Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(t, Name(k.Name)));
      }
    }
    // Read from the database so that a column already dropped by an interrupted run is not dropped
    // again.
    const QStringList existing = ExistingColumns(t);
    for (const TColumnDef &c : d.Dropped)
      if (ContainsName(existing, Name(c.Name)))
        Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, Name(c.Name)));
    // The values of a replaced column are lost at this point. A step that needs them has to save
    // them in phase 0 and write them back in phase 2, as step 3 does for bpm.
    for (const TColumnDef &c : d.Replaced) {
      Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, Name(c.Name)));
      Exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, ColumnSql(FEngine, c, &FCollations)));
    }
  }
  for (const QString &t : TablesAt(from))
    if (!ContainsName(newTables, t))
      Exec(QStringLiteral("DROP TABLE %1").arg(t));
  // New indexes, on new and old tables alike.
  for (const QString &t : newTables) {
    if (rebuilt.contains(t.toLower()))
      continue;
    for (const TIndexDef &i : IndexesAt(t, to, FEngine)) {
      // An index counts as new unless the table existed at the old version and already had an
      // index of that name. For a table created in this step, all its indexes are therefore new.
      bool isNew = true;
      for (const TIndexDef &old : IndexesAt(t, from, FEngine))
        if (QByteArray(old.Name) == i.Name && ContainsName(TablesAt(from), t))
          isNew = false;
      if (!isNew)
        continue;
      // The index may be there from an earlier run that failed after MySQL had committed it.
      if (FEngine == dtMySQL &&
          FConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE "
                                            "table_schema = DATABASE() AND table_name = ? AND index_name = ?"),
                             {t, Name(i.Name)}).toInt() > 0)
        continue;
      // On SQLite the guard is written into the statement itself, so an index that already exists
      // is no error.
      Exec(FEngine == dtAccess ? IndexSql(i).replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE INDEX IF NOT EXISTS"))
                               : IndexSql(i));
    }
  }
}

void TUpgradeDataModule::RebuildSqliteTable(const QString &table, int from, int to)
{
  // SQLite changes a column or a key by copying the table into a new one of the wanted form.
  const QStringList existing = ExistingColumns(table);
  const auto newCols = ColumnsAt(table, to);
  const TTableDiff d = Diff(table, from, to, FEngine);
  // Holds the columns present both in the live table and in the new form, without the replaced
  // ones. With A, B, C and D in the table, a new form of A, C and D, and C replaced, only A and D
  // are copied.
  QStringList copy;
  for (const TColumnDef &c : newCols) {
    bool replaced = false;
    for (const TColumnDef &r : d.Replaced)
      if (QByteArray(r.Name) == c.Name)
        replaced = true;
    if (!replaced && ContainsName(existing, Name(c.Name)))
      copy << Name(c.Name);
  }
  const QString temp = QStringLiteral("tavrin_rebuild_") + table;
  QString create = CreateTableSql(FEngine, table, to, &FCollations);
  // Swaps the table name by cutting off as many characters as "CREATE TABLE name " has.
  // CreateTableSql must begin with exactly that text, spaces included, or the statement is cut in
  // the wrong place.
  create.replace(0, QStringLiteral("CREATE TABLE %1 ").arg(table).size(), QStringLiteral("CREATE TABLE %1 ").arg(temp));
  // Clears away a copy left over from a rebuild that did not finish; otherwise the create below
  // would fail.
  Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(temp));
  Exec(create);
  const QString cols = copy.join(QStringLiteral(", "));
  // Both sides name the columns, so the new table may hold them in another order.
  Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(temp, cols, table));
  // Foreign keys must be off here, since SQLite would otherwise delete the rows of the table first
  // and act on the rows that refer to them. PerformDBUpgrade and ApplyTextCollations switch them
  // off beforehand.
  Exec(QStringLiteral("DROP TABLE %1").arg(table));
  Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, table));
  // Dropping the old table took its indexes along, so all indexes of the new version are created,
  // not just the added ones.
  for (const TIndexDef &i : IndexesAt(table, to, FEngine))
    Exec(IndexSql(i));
}

// ---- the data of each step ---------------------------------------------------------------------------------
// Phase 0 runs before the step's new columns and tables exist, 1 between the additions and the removals,
// 2 after the removals.

void TUpgradeDataModule::StepData(int to, int phase, TStepData &data)
{
  const TDatabaseType e = FEngine;
  auto joinUpdate = [&](const char *table, const char *join, const char *set, const char *where) {
    Exec(TSQLHelperManager::GetDBQGenericJoinUpdateQuery(e, Name(table), Name(join), Name(set), Name(where)));
  };
  // The number is the version being reached, not the one left behind. Versions without a case
  // change only the schema.
  switch (to) {
  case 2:
    if (phase == 1) {
      const QString various = Glo()->VariousArtists();
      auto rs = FConnection.Query(QStringLiteral(
          "SELECT tblAlbums.Album_ID, tblAlbums.AlbumArtist, MAX(tblDetail.artistsortorder) AS maxsort, "
          "MAX(tblDetail.AlbumArtist) AS maxalbumartist FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
          "tblDetail.Album_ID GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumArtist"));
      for (; !rs->Eof(); rs->MoveNext()) {
        const QString albumArtist = rs->FieldByName(QStringLiteral("AlbumArtist")).toString();
        const QString tracksAlbumArtist = rs->FieldByName(QStringLiteral("maxalbumartist")).toString();
        const QString tracksSort = rs->FieldByName(QStringLiteral("maxsort")).toString();
        // The sort text is chosen in order: the album artist from the tracks, the album's own
        // artist for a various-artists album, the sort text of the tracks, and last the album
        // artist. So an album by A whose tracks sort as B, with no album artist on the tracks,
        // gets B.
        QString value;
        if (!tracksAlbumArtist.isEmpty())
          value = tracksAlbumArtist;
        else if (albumArtist == various)
          value = albumArtist;
        else
          value = tracksSort.isEmpty() ? albumArtist : tracksSort;
        Exec(QStringLiteral("UPDATE tblAlbums SET ArtistSortOrder = ? WHERE Album_ID = ?"),
             {value, rs->FieldByName(QStringLiteral("Album_ID"))});
      }
    }
    break;
  case 3:
    if (phase == 0) {
      // The text has to be a whole number to count: "128" is kept as 128, while "128.5" fails
      // toInt and is noted as 0.
      for (auto rs = FConnection.Query(QStringLiteral("SELECT Detail_ID, bpm FROM tblDetail")); !rs->Eof(); rs->MoveNext()) {
        bool ok = false;
        const int bpm = rs->Field(1).toString().trimmed().toInt(&ok);
        data.Bpm.append({rs->Field(0).toLongLong(), ok ? bpm : 0});
      }
    } else if (phase == 2) {
      // Only real values are written back. The rows skipped here get their 0 from the single
      // statement below if the column is NULL.
      for (const auto &[id, bpm] : data.Bpm)
        if (bpm != 0)
          Exec(QStringLiteral("UPDATE tblDetail SET bpm = ? WHERE Detail_ID = ?"), {bpm, id});
      Exec(QStringLiteral("UPDATE tblDetail SET bpm = 0 WHERE bpm IS NULL"));
    }
    break;
  case 6:
    if (phase == 1) {
      // The inner IS NOT NULL is essential: one NULL in the list would make NOT IN unknown for
      // each genre, and nothing would be inserted. The artist statement below depends on the same
      // condition.
      Exec(QStringLiteral("INSERT INTO tblGenres (GenreName) SELECT DISTINCT genre FROM tblSubtracks WHERE genre IS NOT "
                          "NULL AND genre <> '' AND genre NOT IN (SELECT GenreName FROM tblGenres WHERE GenreName IS "
                          "NOT NULL)"));
      Exec(QStringLiteral("INSERT INTO tblArtists (ArtistName) SELECT DISTINCT artist FROM tblSubtracks WHERE artist IS "
                          "NOT NULL AND artist <> '' AND artist NOT IN (SELECT ArtistName FROM tblArtists WHERE "
                          "ArtistName IS NOT NULL)"));
      Exec(TSQLHelperManager::GetDBQUpdateArtistIDinSubtracksNull(e));
    }
    break;
  case 7:
    if (phase == 1) {
      // The outer condition limits the update to tracks with history; without it the count would
      // set the others to 0 and overwrite their counters.
      Exec(QStringLiteral("UPDATE tblDetail SET PlayCounter = (SELECT COUNT(*) FROM tblHistory WHERE "
                          "tblHistory.Detail_ID = tblDetail.Detail_ID) WHERE Detail_ID IN (SELECT Detail_ID FROM "
                          "tblHistory)"));
      // The row with the highest History_ID stands for the last play of a track, whatever date it
      // carries. If that date is invalid the track is left as it is, even when older rows have a
      // good one.
      auto rs = FConnection.Query(QStringLiteral(
          "SELECT h.* FROM tblHistory h WHERE h.History_ID = (SELECT MAX(h2.History_ID) FROM tblHistory h2 WHERE "
          "h2.Detail_ID = h.Detail_ID)"));
      for (; !rs->Eof(); rs->MoveNext()) {
        const QDateTime when = HistoryDate(*rs);
        if (!when.isValid())
          continue;
        try {
          Exec(QStringLiteral("UPDATE tblDetail SET LastPlayed = ? WHERE Detail_ID = ?"),
               {when, rs->FieldByName(QStringLiteral("Detail_ID"))});
        } catch (const EAdoError &) {
          // a row that takes no date keeps none; the rest are converted
        }
      }
    }
    break;
  case 8:
    if (phase == 1) {
      // Only blank sort texts are filled, so those already set, some of them by step 2, stay as
      // they are.
      Exec(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE AlbumSortOrder IS NULL OR AlbumSortOrder = ''"));
      Exec(QStringLiteral("UPDATE tblAlbums SET ArtistSortOrder = AlbumArtist WHERE ArtistSortOrder IS NULL OR ArtistSortOrder = ''"));
    }
    break;
  case 9:
    if (phase == 1) {
      // Rows whose six parts make no valid date are passed over and their PlayedDate is not
      // touched.
      for (auto rs = FConnection.Query(QStringLiteral("SELECT * FROM tblHistory")); !rs->Eof(); rs->MoveNext()) {
        const QDateTime when = HistoryDate(*rs);
        if (when.isValid())
          Exec(QStringLiteral("UPDATE tblHistory SET PlayedDate = ? WHERE History_ID = ?"),
               {when, rs->FieldByName(QStringLiteral("History_ID"))});
      }
    }
    break;
  case 10:
    if (phase == 1) {
      Exec(QStringLiteral("UPDATE tblArtists SET IsArtist = 1 WHERE IsArtist IS NULL"));
      // The style tables have to be filled before the mapping query, which would otherwise find
      // nothing to match.
      FillGenreStyles();
      Exec(TSQLHelperManager::GetDBQMapGenreStyleIDToGenre(e));
    }
    break;
  case 11:
    // Turns each row of tblSubtracks into a row of tblDetail whose Parent_Detail_ID is the track
    // it belonged to. The columns in this list have the same name in both tables; the others are
    // handled one by one below.
    if (phase == 1) {
      const QStringList copied = {QStringLiteral("artist"),     QStringLiteral("title"),        QStringLiteral("remix"),
                                  QStringLiteral("featured_artist"), QStringLiteral("subtitle"), QStringLiteral("songlength"),
                                  QStringLiteral("genre"),      QStringLiteral("mood"),         QStringLiteral("preference"),
                                  QStringLiteral("situation"),  QStringLiteral("tempo"),        QStringLiteral("lyricist"),
                                  QStringLiteral("composer"),   QStringLiteral("band_orch"),    QStringLiteral("conductor"),
                                  QStringLiteral("current_track"), QStringLiteral("total_tracks"), QStringLiteral("rating")};
      // The statement has 22 placeholders: one for the parent, 18 for the copied columns and three
      // for relyear, bpm and Artist_ID. The values in the loop must be appended in the same order.
      const QString insert = QStringLiteral("INSERT INTO tblDetail (Parent_Detail_ID, %1, relyear, bpm, Artist_ID) VALUES (?%2, ?, ?, ?)")
                                 .arg(copied.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(copied.size()));
      for (auto rs = FConnection.Query(QStringLiteral("SELECT * FROM tblSubtracks ORDER BY Subtrack_ID")); !rs->Eof();
           rs->MoveNext()) {
        QVariantList values{rs->FieldByName(QStringLiteral("Detail_ID"))};
        for (const QString &c : copied)
          values << rs->FieldByName(c);
        // These differ between the tables: rel_year becomes relyear, and the bpm text is reduced
        // to its leading number, so "128.5" is stored as 128.
        values << rs->FieldByName(QStringLiteral("rel_year"))
               << LeadingNumber(rs->FieldByName(QStringLiteral("bpm")).toString())
               << rs->FieldByName(QStringLiteral("artist_id"));
        Exec(insert, values);
      }
      // From here on NULL stands for "no value". Both statements cover the whole table, not just
      // the copied rows.
      Exec(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating = 0"));
      Exec(QStringLiteral("UPDATE tblDetail SET bpm = NULL WHERE bpm = 0"));
    }
    break;
  case 12:
    if (phase == 1) {
      // Blank sort texts take the plain title or name. This happens before the two helper queries,
      // so that they work on filled texts.
      Exec(QStringLiteral("UPDATE tblDetail SET titlesortorder = title WHERE titlesortorder IS NULL OR titlesortorder = ''"));
      Exec(QStringLiteral("UPDATE tblArtists SET ArtistSortOrder = ArtistName WHERE ArtistSortOrder IS NULL OR ArtistSortOrder = ''"));
      Exec(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE AlbumSortOrder IS NULL OR AlbumSortOrder = ''"));
      Exec(TSQLHelperManager::GetDBQUpdateAlbumSortOrderFromAlbums(e));
      Exec(TSQLHelperManager::GetDBQUpdateArtistSortOrderFromArtists(e));
    }
    break;
  case 13:
    if (phase == 1) {
      // Comes first for two reasons: zeros would pull down the averages computed below, and mix
      // rows rated 0 are picked up there only once they are NULL.
      Exec(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating = 0"));
      // Only child rows whose text contains a "|" are split; the two parts go into separate
      // columns, and after that the row no longer holds the joined text.
      for (auto rs = FConnection.Query(QStringLiteral("SELECT Detail_ID, featured_artist FROM tblDetail WHERE "
                                                      "Parent_Detail_ID IS NOT NULL AND featured_artist LIKE '%|%'"));
           !rs->Eof(); rs->MoveNext()) {
        QString command, artist;
        TQWJAudioFileHelper::SpiltFeaturedArtistString(rs->Field(1).toString(), command, artist);
        Exec(QStringLiteral("UPDATE tblDetail SET featured_artist = ?, FeaturedArtistFunction = ? WHERE Detail_ID = ?"),
             {artist, command, rs->Field(0)});
      }
      // Rates each unrated mixmaster row by the average of its rated child rows. Children rated
      // 102 and 153 average about 127, which is 2.5 stars and is stored as 127. Without rated
      // children the row gets 0.
      auto rs = FConnection.Query(QStringLiteral(
          "SELECT m.Detail_ID, m.Album_ID, (SELECT AVG(s.rating) FROM tblDetail s WHERE s.Parent_Detail_ID = "
          "m.Detail_ID AND s.rating IS NOT NULL) AS avgrating FROM tblDetail m WHERE m.mixmaster = 1 AND m.rating "
          "IS NULL"));
      for (; !rs->Eof(); rs->MoveNext()) {
        // The album is noted because its summary depends on the track ratings changed here.
        Glo()->AlbumRefreshIDList().Add(rs->Field(1).toInt());
        const QVariant avg = rs->Field(2);
        Exec(QStringLiteral("UPDATE tblDetail SET rating = ? WHERE Detail_ID = ?"),
             {avg.isNull() ? 0 : HalfStarRating(avg.toDouble()), rs->Field(0)});
      }
      // While the program is still starting, the noted ids stay in the list and no refresh is done
      // here.
      if (DbSession().AppLoaded())
        UpgradeLibraryUpdate().RefreshNotedAlbums();
    }
    break;
  case 14:
    if (phase == 1)
      Exec(QStringLiteral("UPDATE tblAlbums SET AvgRating = NULL WHERE AvgRating = 0"));
    break;
  case 15:
    if (phase == 1) {
      // The flags follow from NULL alone, so an empty but non-NULL picture or biography also
      // counts as present.
      Exec(QStringLiteral("UPDATE tblArtists SET HasPicture = 1 WHERE ArtistPicture IS NOT NULL"));
      Exec(QStringLiteral("UPDATE tblArtists SET HasBiography = 1 WHERE Biography IS NOT NULL"));
    }
    break;
  case 18:
    if (phase == 1) {
      joinUpdate("tblAlbums", "tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID",
                 "SET tblAlbums.AlbumPath = tblDetail.path", "");
      // Moves artists into the link table: the track artist gets OrderNumber 1 with its known id,
      // the featured artist below gets 2 without an id. This must be done before the next
      // statement clears Artist_ID in tblDetail.
      Exec(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) SELECT "
                          "Artist_ID, Detail_ID, artist, 1 FROM tblDetail WHERE artist IS NOT NULL AND artist <> ''"));
      Exec(QStringLiteral("UPDATE tblDetail SET Artist_ID = NULL"));
      Exec(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, ArtistFunction, OrderNumber) SELECT "
                          "Detail_ID, featured_artist, FeaturedArtistFunction, 2 FROM tblDetail WHERE featured_artist "
                          "IS NOT NULL AND featured_artist <> ''"));
      // Creates artist rows for linked names that have none yet, mostly featured artists, so that
      // the query after it can find an id for them.
      Exec(QStringLiteral("INSERT INTO tblArtists (ArtistName) SELECT DISTINCT artist FROM tblArtist_x_Detail WHERE "
                          "Artist_ID IS NULL AND artist NOT IN (SELECT ArtistName FROM tblArtists WHERE ArtistName IS "
                          "NOT NULL)"));
      Exec(TSQLHelperManager::GetDBQUpdateArtistIDinArtistDetailNull(e));
    }
    break;
  case 19:
    if (phase == 0 && e == dtMSSQL) {
      // Read-committed snapshots exist on SQL Server only.
      try {
        // The name goes into the statement in brackets, where a closing bracket must be doubled: a
        // database called my]db is written as [my]]db]. A refusal by the server is shown to the
        // user and the step goes on.
        const QString name = FConnection.Scalar(QStringLiteral("SELECT DB_NAME()")).toString();
        if (!name.isEmpty())
          Exec(QStringLiteral("ALTER DATABASE [%1] SET READ_COMMITTED_SNAPSHOT on")
                   .arg(QString(name).replace(QStringLiteral("]"), QStringLiteral("]]"))));
      } catch (const EAdoError &err) {
        DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, err.Message() + QLatin1Char(' ') + err.ClassName());
      }
    }
    break;
  case 21:
    if (phase == 1) {
      // Tracks without linked artists get 0. Steps 25 and 29 rely on this number to tell tracks
      // with one artist from those with two.
      Exec(QStringLiteral("UPDATE tblDetail SET TotalArtists = (SELECT COUNT(*) FROM tblArtist_x_Detail WHERE "
                          "tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID)"));
      RecountArtists(false);
      ArtistAverageRatings();
    }
    break;
  case 22:
    if (phase == 1) {
      joinUpdate("tblAlbums", "tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID",
                 "SET tblAlbums.AddedDate = tblDetail.AddedDate", "");
      Exec(QStringLiteral("UPDATE tblArtists SET ArtistSortOrder = ArtistName WHERE ArtistSortOrder IS NULL OR ArtistSortOrder = ''"));
      RemoveNestedVolumePaths();
    }
    break;
  case 25:
    if (phase == 1) {
      // Limited to tracks with one artist, because the sort text of a track describes all its
      // artists together and cannot be assigned to one of several. The links left blank take the
      // artist name below.
      joinUpdate("tblArtist_x_Detail",
                 "tblArtist_x_Detail INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID",
                 "SET tblArtist_x_Detail.ArtistSortOrder = tblDetail.artistsortorder", "WHERE tblDetail.TotalArtists = 1");
      Exec(QStringLiteral("UPDATE tblArtist_x_Detail SET ArtistSortOrder = artist WHERE ArtistSortOrder IS NULL OR ArtistSortOrder = ''"));
    }
    break;
  // Replaces the counts of step 21, which included child rows, with counts of tracks that have no
  // parent.
  case 27:
    if (phase == 1)
      RecountArtists(true);
    break;
  case 29:
    if (phase == 1)
      RejoinArtistTexts();
    break;
  case 33:
    if (phase == 1) {
      // The names are collected before the zeros are cleared, because afterwards nothing would
      // show which artists were affected. Their summaries are updated only when the ratings are in
      // their new form.
      QStringList artists;
      for (auto rs = FConnection.Query(QStringLiteral("SELECT DISTINCT artist FROM tblDetail WHERE rating = 0"));
           !rs->Eof(); rs->MoveNext())
        artists << rs->Field(0).toString();
      Exec(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating = 0"));
      for (const QString &a : artists)
        UpgradeLibraryUpdate().UpdateArtistSummaryByArtistName(a);
      QList<QPair<QVariant, QString>> paths;
      for (auto rs = FConnection.Query(QStringLiteral("SELECT DISTINCT Volume_ID, Path FROM tblVolumePaths")); !rs->Eof();
           rs->MoveNext())
        paths.append({rs->Field(0), rs->Field(1).toString()});
      Exec(QStringLiteral("DELETE FROM tblVolumePaths"));
      // The line break keeps volume and path apart in the key. Without it, volume 1 with path
      // "2/a/" and volume 12 with path "/a/" would both read "12/a/", and one of them would be
      // lost.
      QSet<QString> seen;
      for (auto [volume, path] : paths) {
        if (!path.endsWith(QLatin1Char('/')))
          path += QLatin1Char('/');
        // Two rows that differed only by the ending become one.
        if (seen.contains(volume.toString() + QLatin1Char('\n') + path))
          continue;
        seen.insert(volume.toString() + QLatin1Char('\n') + path);
        Exec(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"), {volume, path});
      }
    }
    break;
  case 34:
    if (phase == 1)
      Exec(QStringLiteral("UPDATE tblDetail SET PlayCounter = 1 WHERE PlayCounter > 100000"));
    break;
  case 36:
    if (phase == 1)
      Exec(QStringLiteral("UPDATE tblAlbums SET cdid = NULL"));
    break;
  case 40:
    if (phase == 1)
      Exec(QStringLiteral("UPDATE tblVolumePaths SET AutoSync = NULL"));
    break;
  case 42:
    if (phase == 1) {
      Exec(QStringLiteral("DELETE FROM tblLyrics WHERE lyrics IS NULL"));
      // Blank texts are found in code, since trimmed also removes tabs and line breaks. The ids
      // are collected first, so no row is deleted while the result is still being read.
      QList<QVariant> blank;
      for (auto rs = FConnection.Query(QStringLiteral("SELECT Detail_ID, lyrics FROM tblLyrics")); !rs->Eof(); rs->MoveNext())
        if (rs->Field(1).toString().trimmed().isEmpty())
          blank << rs->Field(0);
      for (const QVariant &id : blank)
        Exec(QStringLiteral("DELETE FROM tblLyrics WHERE Detail_ID = ?"), {id});
      // Comes after both deletions, so that only tracks with real text get the flag.
      Exec(QStringLiteral("UPDATE tblDetail SET haslyrics = 1 WHERE Detail_ID IN (SELECT Detail_ID FROM tblLyrics)"));
    }
    break;
  case 43:
    // Half a star is stored as 25 by HalfStarRating, so the lowest real rating is kept. NULL
    // ratings are not touched either.
    if (phase == 1 && e == dtMySQL)
      Exec(QStringLiteral("UPDATE tblDetail SET rating = 0 WHERE rating < 25"));
    break;
  case 44:
    if (phase == 1) {
      QList<QVariant> ids;
      for (auto rs = FConnection.Query(QStringLiteral("SELECT Favourite_ID FROM tblFavourites ORDER BY Favourite_ID"));
           !rs->Eof(); rs->MoveNext())
        ids << rs->Field(0);
      // Numbers the favourites from 0 in the order of their ids: ids 4, 9 and 12 get order 0, 1
      // and 2.
      for (int i = 0; i < ids.size(); ++i)
        Exec(QStringLiteral("UPDATE tblFavourites SET order_id = ? WHERE Favourite_ID = ?"), {i, ids[i]});
    }
    break;
  default:
    break;
  }
}

// Fills the genre style tables from the built-in XML in an order that follows the references:
// categories, then styles that point at categories, then the genre map that points at styles.
void TUpgradeDataModule::FillGenreStyles()
{
  struct TItem
  {
    // These hold whichever two attributes were asked for. In the map list, Name is the genre and
    // Parent is the style.
    QString Name, Parent;
  };
  auto read = [](const QByteArray &xml, const QString &element, const QString &a1, const QString &a2) {
    QList<TItem> items;
    xml::XmlDocument doc;
    if (!doc.LoadBytes(xml))
      return items; // a resource that does not parse adds nothing
    for (const xml::XmlNode &node : doc.SelectNodes(QStringLiteral("//") + element))
      items.append({node.Attribute(a1), a2.isEmpty() ? QString() : node.Attribute(a2)});
    return items;
  };
  const QList<TItem> categories = read(DefaultStylesXml(), QStringLiteral("category"), QStringLiteral("name"), QString());
  const QList<TItem> styles = read(DefaultStylesXml(), QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("parent"));
  const QList<TItem> map = read(GenreStyleMapXml(), QStringLiteral("item"), QStringLiteral("genre"), QStringLiteral("style"));
  QList<QPair<QString, qint64>> categoryIds, styleIds;
  // The names must match exactly, including case. With duplicates the first entry wins, and -1
  // means the name was not found.
  auto firstId = [](const QList<QPair<QString, qint64>> &list, const QString &name) -> qint64 {
    for (const auto &[n, id] : list)
      if (n == name)
        return id;
    return -1;
  };
  // The database gives out the ids, so each one is noted right after its insert for the styles to
  // refer to.
  for (const TItem &c : categories) {
    Exec(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, NULL)"), {c.Name});
    categoryIds.append({c.Name, FConnection.LastInsertId()});
  }
  for (const TItem &s : styles) {
    // A style whose category is not found is still added, with NULL as its parent.
    const qint64 parent = firstId(categoryIds, s.Parent);
    Exec(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
         {s.Name, parent < 0 ? QVariant() : QVariant(parent)});
    styleIds.append({s.Name, FConnection.LastInsertId()});
  }
  for (const TItem &m : map)
    Exec(QStringLiteral("INSERT INTO tblGenreStyleMap (genre_name, genre_style_id) VALUES (?, ?)"),
         {m.Name, firstId(styleIds, m.Parent)});
}

// Deletes volume paths that lie inside another path of the same volume. For "/music/",
// "/music/rock/" and "/video/" the second starts with the first and goes, while the third becomes
// the new path to compare with. Exact repeats go as well.
void TUpgradeDataModule::RemoveNestedVolumePaths()
{
  QList<QVariant> doomed;
  QVariant volume;
  QString kept;
  bool first = true;
  // The comparison looks only at the path kept last, so it depends on this order: the rows of a
  // volume together, and a folder ahead of what lies in it.
  for (auto rs = FConnection.Query(QStringLiteral("SELECT VolumePath_ID, Volume_ID, Path FROM tblVolumePaths ORDER BY "
                                                  "Volume_ID, Path"));
       !rs->Eof(); rs->MoveNext()) {
    QString path = rs->Field(2).toString();
    // Without the closing slash "/music" would also seem to contain "/music2".
    if (!path.endsWith(QLatin1Char('/')))
      path += QLatin1Char('/');
    if (first || rs->Field(1) != volume) {
      volume = rs->Field(1);
      kept = path;
      first = false;
    } else if (path.startsWith(kept)) {
      doomed << rs->Field(0);
    } else {
      kept = path;
    }
  }
  // The rows are deleted after the loop, so the result being read does not change under it.
  for (const QVariant &id : doomed)
    Exec(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"), {id});
}

// Rebuilds the artist text of tracks with two artists from their link rows. The rows arrive in
// pairs ordered by OrderNumber: the first is held in "first", the second completes the text, so A
// and B with the function "feat." give "A feat. B".
void TUpgradeDataModule::RejoinArtistTexts()
{
  struct TFirst
  {
    qint64 Id = -1;
    QString Artist, Sort, Name;
  } first;
  for (auto rs = FConnection.Query(QStringLiteral(
           "SELECT tblDetail.Detail_ID, tblDetail.artist AS trackartist, tblDetail.artistsortorder, "
           "tblArtist_x_Detail.artist, tblArtist_x_Detail.ArtistFunction, tblArtist_x_Detail.OrderNumber FROM "
           "tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
           "tblDetail.TotalArtists = 2 ORDER BY tblDetail.Detail_ID, tblArtist_x_Detail.OrderNumber"));
       !rs->Eof(); rs->MoveNext()) {
    const qint64 id = rs->Field(0).toLongLong();
    // A different id starts a new pair. If a track has only one link row, it is dropped here when
    // the next track arrives, without an update.
    if (id != first.Id) {
      first = {id, rs->Field(1).toString(), rs->Field(2).toString(), rs->Field(3).toString()};
      continue;
    }
    // All three texts go into one call of arg, so a "%2" inside an artist name is not taken for a
    // placeholder.
    const QString joined = QStringLiteral("%1 %2 %3").arg(first.Name, rs->Field(4).toString(), rs->Field(3).toString());
    if (joined != first.Artist) {
      // The sort text follows the new artist text only if it was the same as the old one; a sort
      // text of its own is kept.
      const QString sort = first.Sort == first.Artist ? joined : first.Sort;
      Exec(QStringLiteral("UPDATE tblDetail SET artist = ?, artistsortorder = ? WHERE Detail_ID = ?"), {joined, sort, id});
    }
    // Marks the pair as finished, so the next row begins a new one.
    first.Id = -1;
  }
}

// Sets TotalItems for every artist from the link table; artists without tracks get 0. With
// topLevelOnly, child rows, which have a parent track, are not counted.
void TUpgradeDataModule::RecountArtists(bool topLevelOnly)
{
  Exec(QStringLiteral("UPDATE tblArtists SET TotalItems = (SELECT COUNT(*) FROM tblArtist_x_Detail INNER JOIN "
                      "tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE "
                      "tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID%1)")
           .arg(topLevelOnly ? QStringLiteral(" AND tblDetail.Parent_Detail_ID IS NULL") : QString()));
}

// Averages the rated tracks of each artist and rounds to half stars. Artists without a rated track
// do not appear in the result, so their AvgRating is left alone. The results are gathered first
// and written afterwards.
void TUpgradeDataModule::ArtistAverageRatings()
{
  QList<QPair<QVariant, int>> ratings;
  for (auto rs = FConnection.Query(QStringLiteral(
           "SELECT tblArtist_x_Detail.Artist_ID, AVG(tblDetail.rating) FROM tblArtist_x_Detail INNER JOIN tblDetail "
           "ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE tblDetail.rating IS NOT NULL AND "
           "tblArtist_x_Detail.Artist_ID IS NOT NULL GROUP BY tblArtist_x_Detail.Artist_ID"));
       !rs->Eof(); rs->MoveNext())
    ratings.append({rs->Field(0), HalfStarRating(rs->Field(1).toDouble())});
  for (const auto &[artist, rating] : ratings)
    Exec(QStringLiteral("UPDATE tblArtists SET AvgRating = ? WHERE Artist_ID = ?"), {rating, artist});
}

// Runs on each call of UpgradeDataBase, whatever the version. If the first statement fails, the
// play counters are not checked in that run, and the error goes to the log.
void TUpgradeDataModule::DeleteUnmatchedRecords()
{
  try {
    Exec(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(FEngine));
    Exec(QStringLiteral("UPDATE tblDetail SET PlayCounter = 0 WHERE (PlayCounter < 0) OR (PlayCounter > 5000000)"));
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("UDM.DeleteUnmatchedRecords: ") + e.Message(), elError);
  }
}

} // namespace tavrin
