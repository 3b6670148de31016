#include "services/dbadmin/backup/BackupJob.h"

#include "core/global/Z9Global.h"
#include "core/settings/DumpRegistry.h"
#include "core/settings/RegTavrin.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/ado/SqliteFileCopy.h"
#include "platform/archive/ZipArchive.h"
#include "services/dbadmin/RecentDBManager.h"
#include "services/dbadmin/backup/BackupIndex.h"
#include "services/dbadmin/backup/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace tavrin {

namespace bf = backupfolders;

void RunOnMainThread(const TMainThreadRunner &ARunner, const std::function<void()> &AStep)
{
  if (ARunner)
    ARunner(AStep);
  else
    AStep();
}

TBackupSources TBackupSources::Gather()
{
  TBackupSources s;
  TZ9Global &g = *Glo();
  TRegTavrin &reg = *g.Reg();
  TRegTavrinDatabaseSettings db(reg);
  s.UserBasePath = TRegTavrin::GetUserBasePath(false);
  s.ActiveDatabase = db.RecentAccessDatabase();
  s.RecentDatabasesFile = g.GetRecentDBFile();
  TRecentDBManager recent(s.RecentDatabasesFile);
  recent.LoadFromFile();
  QStringList listed;
  recent.GetDatabaseList(dtAccess, listed);
  // The list gives each entry as its folder and its name, one after the other.
  for (qsizetype i = 0; i + 1 < listed.size(); i += 2)
    s.Databases << listed[i] + listed[i + 1];
  s.ContentCacheFile = g.GetContentManagerFile();
  s.ExternalAppsFile = g.GetDataFolder() + QStringLiteral("extapps.xml");
  s.AutoCorrectionFile = g.GetDataFolder() + QStringLiteral("AutoCorrection.xml");
  s.TemplateRoot = reg.PREFS_TemplateRoot();
  s.ArtistPicturesFolder = reg.ArtistBrowserPicPath();
  s.Engine = static_cast<TDatabaseType>(db.DatabaseType().value_or(dtAccess));
  s.MySqlBinFolder = TMySqlClientTools::DefaultBinFolder();
  s.MySqlLogin = {db.DatabaseServerName(), db.DatabasePort() > 0 ? db.DatabasePort() : 3306, db.DatabaseUserName(),
                  db.DatabasePassword()};
  s.MySqlDatabase = db.DatabaseName();
  s.MSSQLBackupFolder = reg.MSSQLBackupPath();
  s.MSSQLServer = db.DatabaseServerName();
  s.MSSQLDatabase = db.DatabaseName();
  s.DumpSettings = [] { return TDumpRegistry::DumpRegistry(false); };
  return s;
}

TBackupJob::TBackupJob(TBackupSources ASources, TBackupOptions AOptions)
    : FSources(std::move(ASources)), FOptions(AOptions)
{
}

void TBackupJob::AddStatus(const QString &ALine)
{
  FStatus << ALine;
  if (OnStatus)
    OnStatus(ALine);
}

bool TBackupJob::SaveStatus(const QString &AFile) const
{
  return SaveWholeFile(AFile, FStatus.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString TBackupJob::ArchiveName(const QString &AFolder, const QDateTime &ANow)
{
  const QString stem = paths::WithTrailingSlash(AFolder) + QStringLiteral("tavrin backup ") +
                       ANow.toString(QStringLiteral("yyMMdd - hh.mm"));
  QString name = stem + QStringLiteral(".zip");
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = stem + QStringLiteral(" (%1).zip").arg(n);
  return name;
}

bool TBackupJob::CopyFileTo(const QString &ASource, const QString &ATarget, bool ADatabase)
{
  bool ok = false;
  if (ADatabase) {
    QString error;
    ok = CopySqliteDatabaseFile(ASource, ATarget, &error);
  } else {
    QFile::remove(ATarget);
    ok = QFileInfo(ASource).isFile() && QFile::copy(ASource, ATarget);
  }
  AddStatus(QStringLiteral("  %1 \"%2\" to \"%3\"")
                .arg(ok ? QStringLiteral("Copied file") : QStringLiteral("Failed to copy file"), ASource, ATarget));
  return ok;
}

void TBackupJob::DumpMySql(const QString &AWorking)
{
  AddStatus(QStringLiteral("Creating backup of the active MySQL Database"));
  const QString tool = TMySqlClientTools::FindDumpTool(FSources.MySqlBinFolder);
  if (tool.isEmpty()) {
    AddStatus(QStringLiteral("mariadb-dump not found. Your active MySQL database has not been backuped"));
    return;
  }
  const QString target = AWorking + QLatin1String(bf::kMySQL) + QLatin1Char('/') + QLatin1String(bf::kMySqlDump);
  const TMySqlToolResult result = TMySqlClientTools::Dump(tool, FSources.MySqlLogin, FSources.MySqlDatabase, target);
  if (!result.Ok()) {
    // The tool's own message names no password: the login went to it in the option file.
    AddToLog(QStringLiteral("MySQLBackup: ") + result.Error, elError);
    AddStatus(QStringLiteral("Error while backing up MySQL database"));
    QFile::remove(target);
    return;
  }
  AddStatus(QStringLiteral("  Backed up database: ") + FSources.MySqlDatabase);
}

bool TBackupJob::Run(const QString &ADestination, const QDateTime &ANow)
{
  FStatus.clear();
  FArchive.clear();
  FError.clear();
  if (!QDir().mkpath(ADestination)) {
    FError = QStringLiteral("Could not create destination folder");
    return false;
  }
  TWorkingFolder working;
  if (!working.Make()) {
    FError = QStringLiteral("Unable to create working folder");
    return false;
  }
  const QString root = working.Path();
  AddStatus(QStringLiteral("Locating installed software"));
  AddStatus(QStringLiteral("Initiated - Creating directories"));
  TBackupIndex index;
  index.WriteInteger(QStringLiteral("Version"), QStringLiteral("BackupVersion"), 7);
  index.WriteString(QStringLiteral("Variables"), QStringLiteral("UserBasePath"), FSources.UserBasePath);

  for (const char *folder : {bf::kRegistry, bf::kDB, bf::kDatabases, bf::kMSSQL, bf::kMySQL}) {
    const QString path = root + QLatin1String(folder);
    if (QDir().mkpath(path))
      AddStatus(QStringLiteral("  Created dir \"%1\"").arg(path));
  }
  const QString dbFolder = root + QLatin1String(bf::kDB) + QLatin1Char('/');

  if (FOptions.UserOptions) {
    AddStatus(QStringLiteral("User defined options"));
    QString dump;
    if (FSources.DumpSettings)
      RunOnMainThread(FSources.OnMainThread, [&] { dump = FSources.DumpSettings(); });
    const QString file = root + QLatin1String(bf::kRegistry) + QStringLiteral("/registry.xml");
    if (!SaveWholeFile(file, dump.toUtf8()))
      AddStatus(QStringLiteral("  Failed to write \"%1\"").arg(file));
  }

  AddStatus(QStringLiteral("Copying Databases"));
  if (FOptions.AccessDB && !FSources.ActiveDatabase.isEmpty()) {
    const QString name = QFileInfo(FSources.ActiveDatabase).fileName();
    CopyFileTo(FSources.ActiveDatabase, dbFolder + name, true);
    index.WriteString(QStringLiteral("DB"), QStringLiteral("ActiveDB"), QLatin1String(bf::kDB) + QLatin1Char('/') + name);
  }

  if (FOptions.SystemFiles) {
    const struct
    {
      const QString &File;
      const char *Key;
    } files[] = {{FSources.ContentCacheFile, "ContentCache"},
                 {FSources.ExternalAppsFile, "ExternalApplications"},
                 {FSources.RecentDatabasesFile, "RecentDatabases"},
                 {FSources.AutoCorrectionFile, "AutoCorrect"}};
    for (const auto &f : files) {
      if (f.File.isEmpty())
        continue;
      const QString name = QFileInfo(f.File).fileName();
      CopyFileTo(f.File, dbFolder + name, false);
      index.WriteString(QStringLiteral("DB"), QLatin1String(f.Key), QLatin1String(bf::kDB) + QLatin1Char('/') + name);
    }
  }

  // The folders of files nobody writes while a backup runs go into the archive from where they are, under their
  // names in it: a copy in the working folder first would read and write them once more.
  QList<QPair<QString, QString>> trees;
  if (FOptions.Templates) {
    AddStatus(QStringLiteral("Copying Templates"));
    if (!FSources.TemplateRoot.isEmpty() && QFileInfo(FSources.TemplateRoot).isDir())
      trees.append({FSources.TemplateRoot, QLatin1String(bf::kTemplates) + QLatin1Char('/')});
  }

  if (FOptions.AccessDB) {
    AddStatus(QStringLiteral("Copying Databases"));
    const QString target = root + QLatin1String(bf::kDatabases) + QLatin1Char('/');
    for (const QString &file : std::as_const(FSources.Databases))
      CopyFileTo(file, target + QFileInfo(file).fileName(), true);
  }

  if (FSources.Engine == dtMSSQL && FOptions.MSSQL) {
    AddStatus(QStringLiteral("Creating backup of the active MS SQL Database"));
    QString error;
    const QString made = FSources.BackupMSSQL ? FSources.BackupMSSQL(FSources.MSSQLBackupFolder, error) : QString();
    const QString copy = root + QLatin1String(bf::kMSSQL) + QLatin1Char('/') + QLatin1String(bf::kMSSQLBackup);
    if (made.isEmpty() || !QFile::copy(made, copy)) {
      AddStatus(QStringLiteral("Could not backup the active MS SQL Database:"));
      AddStatus(error);
    } else {
      AddStatus(QStringLiteral("  Backed up database: ") + FSources.MSSQLDatabase);
      index.WriteString(QStringLiteral("MSSQL"), QStringLiteral("BackupFile"), copy);
      index.WriteString(QStringLiteral("MSSQL"), QStringLiteral("DB_SERVER"), FSources.MSSQLServer);
      index.WriteString(QStringLiteral("MSSQL"), QStringLiteral("MSSQL_DB"), FSources.MSSQLDatabase);
    }
  }

  if (FSources.Engine == dtMySQL && FOptions.MySQL)
    DumpMySql(root);

  AddStatus(QStringLiteral("Copying artist pictures"));
  if (FOptions.ArtistPictures && !FSources.ArtistPicturesFolder.isEmpty() &&
      QFileInfo(FSources.ArtistPicturesFolder).isDir())
    trees.append({FSources.ArtistPicturesFolder,
                  QFileInfo(paths::WithoutTrailingSlash(FSources.ArtistPicturesFolder)).fileName() + QLatin1Char('/')});

  const QString includes = QStringLiteral("BackupIncludes");
  index.WriteBool(includes, QStringLiteral("UserOptions"), FOptions.UserOptions);
  index.WriteBool(includes, QStringLiteral("AccessDB"), FOptions.AccessDB);
  index.WriteBool(includes, QStringLiteral("SystemDB"), FOptions.SystemFiles);
  index.WriteBool(includes, QStringLiteral("Templates"), FOptions.Templates);
  index.WriteBool(includes, QStringLiteral("MSSQL"), FOptions.MSSQL);
  index.WriteBool(includes, QStringLiteral("MYSQL"), FOptions.MySQL);
  if (!index.SaveToFile(root + QLatin1String(bf::kIndex))) {
    FError = QStringLiteral("Cannot write the index");
    return false;
  }

  AddStatus(QStringLiteral("Compressing backup"));
  const QString archive = ArchiveName(ADestination, ANow);
  TZipWriter zip;
  bool added = zip.Create(archive) && zip.AddTree(root);
  for (const auto &[folder, prefix] : std::as_const(trees))
    added = added && zip.AddTree(folder, prefix);
  if (!added || !zip.Close()) {
    FError = zip.ErrorString();
    AddStatus(FError);
    return false;
  }
  FArchive = archive;
  AddStatus(QString());
  AddStatus(QString());
  AddStatus(QStringLiteral("All done."));
  return true;
}

} // namespace tavrin
