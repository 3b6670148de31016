#pragma once

// The restore of a backup archive: the archive unpacked into a private working folder (every entry's name checked
// first), then the parts chosen put back into the user's folders and settings. The working folder is removed when
// the run ends.

#include "services/dbadmin/backup/BackupJob.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TRestoreOptions
{
  bool UserOptions = true;
  bool AccessDB = true;
  bool SystemFiles = true;
  bool Templates = true;
  bool MSSQL = false;
  bool MySQL = false;
};

struct TRestoreTargets
{
  QString UserBasePath;  // with "/"; the data folder is its "Data/"
  QString TemplateRoot;  // where the archive's templates go
  QString LogFile;       // the status list is saved here after each step; empty: not saved
  QString MySqlBinFolder;
  TMySqlLogin MySqlLogin;
  QString MSSQLBackupFolder;
  // Writes the settings dump back (TXMLRestoreRegistry by default).
  std::function<void(const QString &AFile)> RestoreSettings;
  // Closes the main database connection before its file is replaced.
  std::function<void()> CloseMainConnection;
  // The SQL Server's restore from a backup file; false with the error text (AConnectError when the server could
  // not be reached).
  std::function<bool(const QString &AServer, const QString &ADatabase, const QString &AFile, QString &AError,
                     bool &AConnectError)>
      RestoreMSSQL;
  // The settings' restore and changes and the closing of the connection run through it.
  TMainThreadRunner OnMainThread;

  // The process's folders and the settings store's restore.
  static TRestoreTargets ForThisProfile();
};

enum class TRestoreOutcome {
  Completed,     // the program ends now (Misc 104)
  NoArchive,     // the file is missing or not a zip archive
  NoIndex,       // Misc 103
  BadVersion,    // Misc 101
  UnsafeEntry,   // an entry would land outside the working folder: nothing was written
  NoWorkingFolder,
};

class TRestoreJob
{
public:
  TRestoreJob(TRestoreTargets ATargets, TRestoreOptions AOptions);

  std::function<void(const QString &)> OnStatus;
  // A numbered message of the "Misc Strings" shown while the restore goes on (352: no SQL Server backup folder).
  std::function<void(int AMiscNumber)> OnMessage;

  TRestoreOutcome Run(const QString &AArchive);

  const QStringList &Status() const { return FStatus; }
  QString Error() const { return FError; }
  QString Version() const { return FVersion; }
  QString UserBasePathFromBackup() const { return FUserBasePathFromBackup; }
  // The file database restored and made active; empty when none was.
  QString RestoredActiveDatabase() const { return FActiveDatabase; }
  bool RestoredMySql() const { return FRestoredMySql; }
  QString DataFolder() const;

private:
  void AddStatus(const QString &ALine);
  void SaveLog() const;
  bool RestoreFile(const QString &ASource, const QString &ATarget);
  QString UniqueTarget(const QString &AName) const;
  void RestoreMySql(const QString &ADump);
  void RestoreMSSQL(const QString &AWorking, const class TBackupIndex &AIndex);
  void ApplySettings();

  TRestoreTargets FTargets;
  TRestoreOptions FOptions;
  QStringList FStatus;
  QString FError;
  QString FVersion;
  QString FUserBasePathFromBackup;
  QString FActiveDatabase;
  bool FRestoredMySql = false;
};

} // namespace tavrin
