#include "services/dbadmin/DatabaseOperations.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/CorvalentiDbLib.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "foundation/Paths.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/shell/Shell.h"
#include "services/dbadmin/RecentDBManager.h"

#include <QFile>
#include <QFileInfo>

namespace tavrin {

QString CompactCopyName(const QString &ASource) { return ASource + QLatin1Char('1'); }

namespace {

TAdoConnectParams CompactFileParams(const QString &AFile, bool ACreate)
{
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = AFile;
  params.CreateFile = ACreate;
  return params;
}

// The copy must be a sound database that holds the collection's track table. The structural check reads every
// page (a short or torn copy fails it); the full integrity check would also compare every index with its table,
// which costs more than the copy itself and finds nothing in indexes that the copy has just built from the rows.
QString CheckCompactedCopy(const QString &ACopy)
{
  try {
    TAdoConnection con(CompactFileParams(ACopy, false));
    QStringList problems;
    for (auto rows = con.Query(QStringLiteral("PRAGMA quick_check")); !rows->Eof(); rows->MoveNext())
      problems << rows->Field(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
      return QStringLiteral("The compacted database is damaged: %1").arg(problems.join(QStringLiteral("; ")));
    con.Scalar(QStringLiteral("SELECT MAX(Detail_ID) FROM tblDetail"));
    con.Close();
    return QString();
  } catch (const Exception &e) {
    return e.Message();
  }
}

void ReopenMain(TAdoConnection *AMain, QString &AMessage)
{
  if (!AMain)
    return;
  try {
    AMain->Open();
  } catch (const Exception &e) {
    if (!AMessage.isEmpty())
      AMessage += QStringLiteral("\n");
    AMessage += e.Message();
  }
}

} // namespace

TCompactOutcome CompactFileDatabase(const QString &ASource, TAdoConnection *AMain, bool ABackgroundCacheActive)
{
  if (ABackgroundCacheActive)
    return {TCompactResult::BackgroundCacheActive,
            QStringLiteral("This operation cannot be executed when the background caching is active")};
  if (!QFileInfo(ASource).isFile())
    return {TCompactResult::Failed, QStringLiteral("The database \"%1\" does not exist").arg(ASource)};
  const QString copy = CompactCopyName(ASource);
  for (const QString &stale : {copy, copy + QStringLiteral("-journal"), copy + QStringLiteral("-wal"),
                               copy + QStringLiteral("-shm")})
    if (QFileInfo::exists(stale) && !QFile::remove(stale))
      return {TCompactResult::Failed, QStringLiteral("The old copy \"%1\" cannot be removed").arg(stale)};

  // The copy is read from a connection of its own: the main one stays usable while it is made.
  try {
    TAdoConnection source(CompactFileParams(ASource, false));
    source.Execute(QStringLiteral("VACUUM INTO ?"), {copy});
    source.Close();
  } catch (const Exception &e) {
    QFile::remove(copy);
    return {TCompactResult::Failed, e.Message()};
  }
  if (!QFileInfo(copy).isFile())
    return {TCompactResult::Failed, QStringLiteral("No compacted copy was made")};
  if (const QString problem = CheckCompactedCopy(copy); !problem.isEmpty())
    return {TCompactResult::Failed, problem};  // the copy stays for a look; the next compaction removes it

  if (AMain)
    AMain->Close();
  TCompactOutcome outcome{TCompactResult::Compacted, QString()};
  // The last connection to close folds the log into the file and removes it; a log still there belongs to a
  // connection that is open elsewhere, and would be played onto the new file.
  if (QFileInfo(ASource + QStringLiteral("-wal")).exists()) {
    outcome = {TCompactResult::Failed,
               QStringLiteral("The database \"%1\" is in use by another connection; it was not compacted").arg(ASource)};
  } else {
    QString error;
    if (!ReplaceFileWith(copy, ASource, error))
      outcome = {TCompactResult::Failed, error};
    else
      QFile::remove(ASource + QStringLiteral("-shm"));
  }
  ReopenMain(AMain, outcome.Message);
  return outcome;
}

QString DropDatabaseStatement(TDatabaseType AType, const QString &ADatabaseName)
{
  const QString quoted = TCorvalentiDbLib::QuotedDatabaseName(AType, ADatabaseName);
  return quoted.isEmpty() ? QString() : QStringLiteral("DROP DATABASE ") + quoted;
}

std::vector<TOptimizeStep> OptimizeSteps(const QString &ADatabaseName)
{
  std::vector<TOptimizeStep> steps;
  const QString database = TCorvalentiDbLib::QuotedDatabaseName(dtMSSQL, ADatabaseName);
  for (const char *table : {"tblAlbums", "tblArtist_x_Detail", "tblArtists", "tblComments", "tblDetail"}) {
    const QString name = QString::fromLatin1(table);
    steps.push_back({QStringLiteral("Optimizing ") + name,
                     QStringLiteral("DBCC INDEXDEFRAG (%1, '%2')").arg(database, name)});
  }
  return steps;
}

void RunServerStatement(const TAdoConnectParams &AParams, const QString &AStatement)
{
  TAdoConnection con(AParams);
  con.Execute(AStatement);
  con.Close();
}

bool RemoveServerDatabase(TRecentDBManager &ARecent, TDatabaseType AType, const QString &AName, const QString &AServer,
                          const QString &AUserName, const QString &APassword, int APort, bool ADrop,
                          QString &AError, const TServerStatementRunner &ARun)
{
  AError.clear();
  if (ADrop) {
    try {
      // The server's own login, no database: SQL Server without a user name logs in integrated.
      ARun(TDatabaseConnection::GetConnectionParamsByParams(AType, QString(), QString(), AServer, AUserName,
                                                            APassword, APort),
           DropDatabaseStatement(AType, AName));
    } catch (const Exception &e) {
      AError = QStringLiteral("Error removing database from server:\r\n") + e.Message();
      return false;
    }
  }
  ARecent.DeleteDatabaseFromList(AType, AServer, AName);
  return true;
}

bool RemoveFileDatabase(TRecentDBManager &ARecent, const QString &AFolder, const QString &AName, bool AFromDisk,
                        QString &AError)
{
  AError.clear();
  if (AFromDisk) {
    const QString file = paths::Join(AFolder, AName);
    // A log left by a connection that ended badly is folded into the file first (the last connection to close
    // does that), so that the file in the trash holds everything; what cannot be opened goes as it is.
    if (QFileInfo::exists(file + QStringLiteral("-wal"))) {
      try {
        TAdoConnection con(CompactFileParams(file, false));
        con.Open();
        con.Close();
      } catch (const Exception &) {
      }
    }
    for (const QString &part : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
      if (QFileInfo(part).exists() && !TShell::MoveToTrash(part)) {
        AError = QStringLiteral("\"%1\" could not be moved to the trash").arg(part);
        return false;
      }
    }
  }
  ARecent.DeleteDatabaseFromList(dtAccess, AFolder, AName);
  return true;
}

QString ReadDatabaseVersion(const TAdoConnectParams &AParams)
{
  TAdoConnection con(AParams);
  const QVariant version = con.Scalar(QStringLiteral("SELECT version FROM tblVersion"));
  con.Close();
  return version.isValid() && !version.isNull() ? version.toString() : QString();
}

bool DatabaseNeedsUpgrade(const QString &AVersion) { return AVersion != TCorvalentiDbLib::CurrentDBVersion(); }

bool IsSystemDatabase(TDatabaseType AType, const QString &AName)
{
  static const QStringList sqlServer = {QStringLiteral("master"), QStringLiteral("model"), QStringLiteral("msdb"),
                                        QStringLiteral("tempdb")};
  static const QStringList mysql = {QStringLiteral("information_schema"), QStringLiteral("mysql")};
  return (AType == dtMSSQL ? sqlServer : AType == dtMySQL ? mysql : QStringList()).contains(AName, Qt::CaseSensitive);
}

QStringList UserDatabases(TDatabaseType AType, const QStringList &ANames)
{
  QStringList names;
  for (const QString &name : ANames)
    if (!IsSystemDatabase(AType, name))
      names << name;
  return names;
}

QString NewDatabaseNameProblem(TDatabaseType AType, const QString &AName)
{
  if (AType == dtMSSQL && (AName.contains(QLatin1Char('[')) || AName.contains(QLatin1Char(']'))))
    return TTavrinTranslationEngine::GetInstance().MiscString(259);
  if (AType == dtMySQL && AName.contains(QLatin1Char('\'')))
    return QStringLiteral("Apostrophe sign (') in database name not allowed.\r\nChoose another database name.");
  return QString();
}

int DatabasePortFromText(const QString &AText)
{
  bool ok = false;
  const int port = AText.trimmed().toInt(&ok);
  return ok ? port : 0;
}

void HousekeepDatabase(TManagementDataModule &AManagement, TTavrinDataModule &AData)
{
  AManagement.DeleteUnmatchedRecords(false);
  AData.HousekeepMIBTables();
}

} // namespace tavrin
