/*
 * Brings the contents of a backup archive back into the user's profile and, where asked, into the
 * database servers. Run unpacks the archive into a working folder, restores the server databases,
 * closes the main connection, and then replaces settings, system files, databases and templates in
 * that order. Once the archive is unpacked, a step that fails adds a status line and the run goes
 * on. FActiveDatabase and FRestoredMySql carry what was really restored to ApplySettings, which
 * runs last because it overrides some of the settings restored earlier.
 */
#include "services/dbadmin/backup/RestoreJob.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/DumpRegistry.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseCommandHelper.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/archive/ZipArchive.h"
#include "services/dbadmin/RecentDBManager.h"
#include "services/dbadmin/backup/BackupIndex.h"
#include "services/dbadmin/backup/BackupJob.h"
#include "services/dbadmin/backup/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace bf = backupfolders;

namespace {

// The file-name part of an index value: the index comes from the archive, and only names in its own folders are
// taken from it.
QString IndexFileName(const TBackupIndex &AIndex, const char *AKey, const char *ADefault)
{
  // Cuts the value down to its last part: "C:\Data\my.db" gives "my.db" and "../../x.db" gives
  // "x.db". Backslashes are turned first because QFileInfo splits at "/" here. A value ending in a
  // slash, or in "." or "..", gives an empty name, which the callers take as nothing to restore.
  QString value = AIndex.ReadString(QStringLiteral("DB"), QLatin1String(AKey), QLatin1String(ADefault));
  value.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString name = QFileInfo(value).fileName();
  return name == QLatin1String("..") || name == QLatin1String(".") ? QString() : name;
}

} // namespace

// Fills in what the profile itself can tell. The MySQL login, RestoreMSSQL and OnMainThread are
// not set here; a caller that wants server databases restored has to supply the first two.
TRestoreTargets TRestoreTargets::ForThisProfile()
{
  TRestoreTargets t;
  t.UserBasePath = TRegTavrin::GetUserBasePath(false);
  t.TemplateRoot = Glo()->Reg()->GetDefaultTemplateRoot();
  t.LogFile = Glo()->GetLogsFolder() + QStringLiteral("tavrin-restore.txt");
  t.MySqlBinFolder = TMySqlClientTools::DefaultBinFolder();
  t.MSSQLBackupFolder = Glo()->Reg()->MSSQLBackupPath();
  t.RestoreSettings = [](const QString &AFile) { TXMLRestoreRegistry::RestoreRegistryFromXMLFile(AFile); };
  // The connection is looked up when the step runs, not when the targets are gathered, so one
  // opened or dropped in between is handled properly.
  t.CloseMainConnection = [] {
    if (TAdoConnection *connection = TDatabaseCommandHelper::MainConnection())
      connection->Close();
  };
  return t;
}

TRestoreJob::TRestoreJob(TRestoreTargets ATargets, TRestoreOptions AOptions)
    : FTargets(std::move(ATargets)), FOptions(AOptions)
{
}

// UserBasePath has to end with "/": "base/" gives "base/Data/". The result ends with "/" as well,
// and callers append file names directly.
QString TRestoreJob::DataFolder() const { return FTargets.UserBasePath + QStringLiteral("Data/"); }

// ApplySettings adds its lines from wherever OnMainThread runs it, so in a worker run OnStatus can
// be called from two different threads.
void TRestoreJob::AddStatus(const QString &ALine)
{
  FStatus << ALine;
  if (OnStatus)
    OnStatus(ALine);
}

// Writes the whole status list anew at each call, so after a run that stops halfway the log still
// shows the steps up to the last save. An empty LogFile turns the log off.
void TRestoreJob::SaveLog() const
{
  if (FTargets.LogFile.isEmpty())
    return;
  QDir().mkpath(QFileInfo(FTargets.LogFile).path());
  SaveWholeFile(FTargets.LogFile, FStatus.join(QLatin1Char('\n')).toUtf8() + '\n');
}

bool TRestoreJob::RestoreFile(const QString &ASource, const QString &ATarget)
{
  // QFile::copy refuses to write over an existing file, so the old one has to go first. Callers
  // that must keep an existing file pick another target with UniqueTarget.
  QFile::remove(ATarget);
  const bool ok = QFile::copy(ASource, ATarget);
  AddStatus(QStringLiteral("  %1 \"%2\" to \"%3\"")
                .arg(ok ? QStringLiteral("Restored file") : QStringLiteral("Failed to restore file"), ASource, ATarget));
  return ok;
}

// A free name is kept as it is; for a taken one GetUniqueFilename supplies another. User databases
// go through here because RestoreFile deletes whatever stands at its target.
QString TRestoreJob::UniqueTarget(const QString &AName) const
{
  const QString target = DataFolder() + AName;
  if (!QFileInfo::exists(target))
    return target;
  return TQWJClassHelper::GetUniqueFilename(DataFolder(), AName, QStringLiteral(".db"), QString());
}

void TRestoreJob::RestoreMySql(const QString &ADump)
{
  const QString tool = TMySqlClientTools::FindClientTool(FTargets.MySqlBinFolder);
  if (tool.isEmpty()) {
    AddStatus(QStringLiteral("mariadb not found, could not restore MySQL Database"));
    return;
  }
  AddStatus(QStringLiteral("Restoring MySQL Database"));
  const TMySqlToolResult result = TMySqlClientTools::Restore(tool, FTargets.MySqlLogin, ADump);
  if (!result.Ok()) {
    AddToLog(QStringLiteral("MySQLRestore: ") + result.Error, elError);
    AddStatus(QStringLiteral("Unable to restore MySQL database: ") + result.Error);
    return;
  }
  // Set only after the client has ended with exit code 0. ApplySettings relies on it to leave the
  // engine alone instead of switching to the file database.
  FRestoredMySql = true;
  AddStatus(QStringLiteral("MySQL Database restored"));
}

void TRestoreJob::RestoreMSSQL(const QString &AWorking, const TBackupIndex &AIndex)
{
  const QString backup = AWorking + QLatin1String(bf::kMSSQL) + QLatin1Char('/') + QLatin1String(bf::kMSSQLBackup);
  // The option is tested in here, whereas Run tests the MySQL one before it calls RestoreMySql. An
  // archive without this backup file is passed over without a status line.
  if (!FOptions.MSSQL || !QFileInfo(backup).isFile())
    return;
  const QString server = AIndex.ReadString(QStringLiteral("MSSQL"), QStringLiteral("DB_SERVER"));
  const QString database = AIndex.ReadString(QStringLiteral("MSSQL"), QStringLiteral("MSSQL_DB"));
  // The backup has to be handed over through this folder, so without it the restore is given up
  // with a message and no status line.
  if (FTargets.MSSQLBackupFolder.isEmpty() || !QFileInfo(FTargets.MSSQLBackupFolder).isDir()) {
    if (OnMessage)
      OnMessage(352);
    return;
  }
  const QString copy = paths::WithTrailingSlash(FTargets.MSSQLBackupFolder) + QLatin1String(bf::kMSSQLBackup);
  // A copy left by an earlier run would make QFile::copy fail, and the older backup would then be
  // the one restored.
  QFile::remove(copy);
  QFile::copy(backup, copy);
  AddStatus(QStringLiteral("Restoring MS SQL database \"%1\"").arg(database));
  QString error;
  bool connectError = false;
  // With no RestoreMSSQL set the call is skipped and this counts as a failure; connectError is
  // then still false and the second line is empty.
  if (!FTargets.RestoreMSSQL || !FTargets.RestoreMSSQL(server, database, copy, error, connectError)) {
    AddStatus(QStringLiteral("Unable to restore MS SQL database \"%1\"").arg(database));
    AddStatus(connectError ? QStringLiteral("Could not connect to server \"%1\"").arg(server) : error);
  }
}

void TRestoreJob::ApplySettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  TRegTavrinDatabaseSettings db(reg);
  // The engine and the database change only with a database restored: a restored server database keeps the
  // engine and login the restored settings name; a restored file database becomes the one in use. Without either,
  // the settings stay as restored (or as they were), so the next start opens what they name.
  if (!FActiveDatabase.isEmpty()) {
    // Done even when a server database was restored too: the file database is then remembered as
    // the recent one while the engine stays as the settings name it.
    db.SetRecentAccessDatabase(FActiveDatabase);
    if (!FRestoredMySql)
      db.SetDatabaseType(dtAccess);
  }
  AddStatus(QStringLiteral("Activating user database: "));
  // With a MySQL restore the name comes from the settings as they now stand, otherwise it is the
  // restored file's path. When neither was restored, the line is just the two spaces.
  AddStatus(QStringLiteral("  ") + (FRestoredMySql ? db.DatabaseName() : FActiveDatabase));
  // These three replace whatever template names the restored settings brought in, which is why
  // they must come after RestoreSettings.
  reg.SetPREFS_MIBTemplate(QStringLiteral("Default"));
  reg.SetPREFS_NowPlayingTemplate(QStringLiteral("Default"));
  reg.SetPREFS_SummaryTemplate(QStringLiteral("Default"));
  SaveLog();
}

// The outcome tells how far the run got. The early returns come before any of the user's data is
// touched; Completed means that the steps were gone through, and a file or database that failed
// shows only in the status lines.
TRestoreOutcome TRestoreJob::Run(const QString &AArchive)
{
  // Results of an earlier run are cleared so that the same object can be used again; a leftover
  // FActiveDatabase would make ApplySettings activate a database this run did not restore.
  FStatus.clear();
  FError.clear();
  FActiveDatabase.clear();
  FRestoredMySql = false;
  AddStatus(QStringLiteral("Restore Started"));

  AddStatus(QStringLiteral("Create working folder."));
  TWorkingFolder working;
  if (!working.Make()) {
    FError = QStringLiteral("Unable to create working folder");
    return TRestoreOutcome::NoWorkingFolder;
  }
  const QString root = working.Path();
  AddStatus(QStringLiteral("Reading index file."));
  TZipReader zip;
  if (!zip.Open(AArchive)) {
    FError = zip.ErrorString();
    // An existing file that does not open as a zip counts as having no index; NoArchive is kept
    // for a path where there is no file.
    return QFileInfo(AArchive).isFile() ? TRestoreOutcome::NoIndex : TRestoreOutcome::NoArchive;
  }
  const int indexEntry = zip.Find(QLatin1String(bf::kIndex));
  // The index is extracted by itself first, so that an archive of the wrong version is turned down
  // before everything is unpacked.
  if (indexEntry < 0 || !zip.ExtractEntry(indexEntry, root + QLatin1String(bf::kIndex))) {
    FError = zip.ErrorString();
    return TRestoreOutcome::NoIndex;
  }
  const TBackupIndex index = TBackupIndex::LoadFromFile(root + QLatin1String(bf::kIndex));
  FUserBasePathFromBackup = index.ReadString(QStringLiteral("Variables"), QStringLiteral("UserBasePath"));
  // An index without a version reads as "18", which the test below does not accept, so it ends as
  // BadVersion. FError stays empty in that case and the caller has to go by the outcome.
  FVersion = index.ReadString(QStringLiteral("Version"), QStringLiteral("BackupVersion"), QStringLiteral("18"));
  if (FVersion != QLatin1String("7") && FVersion != QLatin1String("2009"))
    return TRestoreOutcome::BadVersion;
  AddStatus(QStringLiteral("  Backup version: ") + FVersion);
  AddStatus(QStringLiteral("Decompressing backup file."));
  // Up to this point only the working folder has been written to, so a failure here leaves the
  // user's files, settings and databases as they were.
  if (!zip.ExtractAll(root)) {
    FError = zip.ErrorString();
    AddStatus(FError);
    return TRestoreOutcome::UnsafeEntry;
  }
  // These template sets are the program's own and are never restored.
  for (const char *set : {"ZeV Urude", "Now Playing", "Summary"})
    QDir(root + QLatin1String(bf::kTemplates) + QLatin1Char('/') + QLatin1String(set)).removeRecursively();

  const QString dump = root + QLatin1String(bf::kMySQL) + QLatin1Char('/') + QLatin1String(bf::kMySqlDump);
  if (FOptions.MySQL && QFileInfo(dump).isFile())
    RestoreMySql(dump);
  RestoreMSSQL(root, index);

  AddStatus(QStringLiteral("Disconnecting Databases"));
  // The connection must be closed before the files under the data folder and the settings that
  // name the database are replaced. It belongs to the main thread, hence the runner.
  if (FTargets.CloseMainConnection)
    RunOnMainThread(FTargets.OnMainThread, FTargets.CloseMainConnection);
  AddStatus(QStringLiteral(" -User database"));
  SaveLog();

  const QString dbFolder = root + QLatin1String(bf::kDB) + QLatin1Char('/');
  if (FOptions.UserOptions) {
    AddStatus(QStringLiteral("Restoring user defined options"));
    const QString settings = root + QLatin1String(bf::kRegistry) + QStringLiteral("/registry.xml");
    // The step refers to local variables, so the runner must not return before the step has
    // finished.
    if (QFileInfo(settings).isFile() && FTargets.RestoreSettings)
      RunOnMainThread(FTargets.OnMainThread, [&] { FTargets.RestoreSettings(settings); });
    SaveLog();
  }

  const QString data = DataFolder();
  QDir().mkpath(data);
  AddStatus(QStringLiteral("Restoring system database"));
  // Restored whatever the options say, and under its fixed name, so it replaces the file in the
  // data folder.
  if (QFileInfo(dbFolder + QStringLiteral("systemdb2007.dat")).isFile())
    RestoreFile(dbFolder + QStringLiteral("systemdb2007.dat"), data + QStringLiteral("systemdb2007.dat"));

  // Read outside the block because the last database step needs it as well, to leave this file
  // out. An index without the key gives "default.db".
  const QString activeName = IndexFileName(index, "ActiveDB", "DB/default.db");
  if (FOptions.AccessDB) {
    AddStatus(QStringLiteral("Restoring default databases"));
    if (!activeName.isEmpty() && QFileInfo(dbFolder + activeName).isFile()) {
      // When "default.db" already exists in the data folder, the restored file gets another name.
      // FActiveDatabase takes that final path, and only after a successful copy, so the settings
      // do not end up naming a file that was not written.
      const QString target = UniqueTarget(activeName);
      if (RestoreFile(dbFolder + activeName, target))
        FActiveDatabase = target;
    }
    SaveLog();
  }

  if (FOptions.SystemFiles) {
    AddStatus(QStringLiteral("Restoring system files"));
    const struct
    {
      const char *Key;
      const char *Default;
    } files[] = {{"AutoCorrect", "DB/AutoCorrection.xml"},
                 {"ExternalApplications", "DB/extapps.xml"},
                 {"ContentCache", "DB/ContentCache.xml"},
                 {"RecentDatabases", "DB/recent-databases.xml"}};
    // The index tells what each file was called in the backup, with the default used when the key
    // is absent; a missing "RecentDatabases" gives "recent-databases.xml". Unlike the databases,
    // these files replace those of the same name.
    for (const auto &f : files) {
      const QString name = IndexFileName(index, f.Key, f.Default);
      if (!name.isEmpty() && QFileInfo(dbFolder + name).isFile())
        RestoreFile(dbFolder + name, data + name);
      SaveLog();
    }
  }
  // Recorded after the system files: the restored list would otherwise replace the entry.
  if (!FActiveDatabase.isEmpty()) {
    TRecentDBManager recent(data + QStringLiteral("recent-databases.xml"));
    recent.LoadFromFile();
    // A list that cannot be updated is no reason to stop: the database itself is already in place
    // and ApplySettings still makes it the active one.
    try {
      recent.AddDatabaseToRecentList(dtAccess, FActiveDatabase, QString(), QString(), QString(), 0);
    } catch (const std::exception &e) {
      AddStatus(QStringLiteral("  Failed to update the recent-databases list: ") + QString::fromUtf8(e.what()));
    }
  }

  if (FOptions.Templates) {
    AddStatus(QStringLiteral("Restoring Templates"));
    const QString source = root + QLatin1String(bf::kTemplates);
    if (QFileInfo(source).isDir()) {
      QDir().mkpath(FTargets.TemplateRoot);
      // Hidden and system entries are asked for so that dot files come along; NoDotAndDotDot keeps
      // the folder itself and its parent out of the copy.
      const QFileInfoList entries =
          QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
          if (!TQWJClassHelper::SHFile_DirOperations(QStringLiteral("COPY"), false, true, true, false,
                                                     entry.filePath(), FTargets.TemplateRoot))
            AddStatus(QStringLiteral("  Failed to restore folder \"%1\"").arg(entry.filePath()));
        } else {
          // Files lying directly in the template folder replace those of the same name in
          // TemplateRoot.
          RestoreFile(entry.filePath(), paths::WithTrailingSlash(FTargets.TemplateRoot) + entry.fileName());
        }
      }
    }
    SaveLog();
  }

  if (FOptions.AccessDB) {
    AddStatus(QStringLiteral("Restoring access databases"));
    const QFileInfoList databases = QDir(root + QLatin1String(bf::kDatabases))
                                        .entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden);
    // The active database was handled above from the "DB" folder; taking it again here would add a
    // second copy under a unique name.
    for (const QFileInfo &file : databases)
      if (file.fileName() != activeName)
        RestoreFile(file.filePath(), UniqueTarget(file.fileName()));
    SaveLog();
  }

  // Has to follow all the steps above, since it needs the final FActiveDatabase and FRestoredMySql
  // and must write over the restored settings. It also saves the log for the last time.
  RunOnMainThread(FTargets.OnMainThread, [this] { ApplySettings(); });
  return TRestoreOutcome::Completed;
}

} // namespace tavrin
