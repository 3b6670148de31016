#pragma once

// The backup: the user's settings, databases, system files, templates and artist pictures (and a dump of the
// MariaDB database or a native backup of the SQL Server database in use) copied into a private working folder,
// indexed by "index.qzv" and packed into one zip archive. The working folder is removed when the run ends.

#include "database/DatabaseConnection.h"
#include "services/dbadmin/backup/MySqlClientTools.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

// The archive's folder names, one spelling for the backup and the restore.
namespace backupfolders {
inline constexpr char kRegistry[] = "Registry";
inline constexpr char kDB[] = "DB";
inline constexpr char kDatabases[] = "Databases";
inline constexpr char kMSSQL[] = "MSSQL";
inline constexpr char kMySQL[] = "MySQL";
inline constexpr char kTemplates[] = "templates";
inline constexpr char kIndex[] = "index.qzv";
inline constexpr char kMySqlDump[] = "mysqldb.sql";
inline constexpr char kMSSQLBackup[] = "mssqlbackup.bak";
} // namespace backupfolders

// Runs a step that touches the settings store or the main connection on the main thread, when the job runs in a
// worker; empty: the step runs where the job runs.
using TMainThreadRunner = std::function<void(const std::function<void()> &AStep)>;

struct TBackupOptions
{
  bool UserOptions = true;
  bool AccessDB = true;
  bool SystemFiles = true;
  bool Templates = true;
  bool ArtistPictures = true;
  bool MSSQL = false;
  bool MySQL = false;
};

// What is backed up, as the window reads it from the settings (Gather) or a test gives it.
struct TBackupSources
{
  QString UserBasePath;          // with "/"
  QString ActiveDatabase;        // the file database in use
  QStringList Databases;         // every file database of the recent list
  QString ContentCacheFile;
  QString ExternalAppsFile;
  QString RecentDatabasesFile;
  QString AutoCorrectionFile;
  QString TemplateRoot;
  QString ArtistPicturesFolder;
  TDatabaseType Engine = dtAccess;  // the engine in use
  // The server databases.
  QString MySqlBinFolder;
  TMySqlLogin MySqlLogin;
  QString MySqlDatabase;
  QString MSSQLBackupFolder;
  QString MSSQLServer;
  QString MSSQLDatabase;
  // The settings dump (TDumpRegistry by default).
  std::function<QString()> DumpSettings;
  // The SQL Server's native backup into the server's folder: the backup file's path, or "" with the error text.
  std::function<QString(const QString &AFolder, QString &AError)> BackupMSSQL;
  TMainThreadRunner OnMainThread;

  // From the process's settings and folders.
  static TBackupSources Gather();
};

void RunOnMainThread(const TMainThreadRunner &ARunner, const std::function<void()> &AStep);

class TBackupJob
{
public:
  TBackupJob(TBackupSources ASources, TBackupOptions AOptions);

  // Called with every status line as it is added.
  std::function<void(const QString &)> OnStatus;

  // Runs the backup into the destination folder (made when missing). False when no archive was written; Error()
  // then says why ("Could not create destination folder", "Unable to create working folder", the archive's
  // error).
  bool Run(const QString &ADestination, const QDateTime &ANow = QDateTime::currentDateTime());

  QString ArchivePath() const { return FArchive; }
  QString Error() const { return FError; }
  const QStringList &Status() const { return FStatus; }
  // The status list saved as a text log (UTF-8, one line each).
  bool SaveStatus(const QString &AFile) const;

  // "tavrin backup yymmdd - hh.mm.zip" in the folder; when that exists, " (2)", " (3)"... before ".zip".
  static QString ArchiveName(const QString &AFolder, const QDateTime &ANow);

private:
  void AddStatus(const QString &ALine);
  bool CopyFileTo(const QString &ASource, const QString &ATarget, bool ADatabase);
  void DumpMySql(const QString &AWorking);

  TBackupSources FSources;
  TBackupOptions FOptions;
  QStringList FStatus;
  QString FArchive;
  QString FError;
};

} // namespace tavrin
