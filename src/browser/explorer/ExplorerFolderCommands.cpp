#include "browser/explorer/ExplorerFolderCommands.h"

#include "database/SQLPaths.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace tavrin {

namespace {

// Every row of the table whose column names the old folder or lies below it gets the new folder in its place.
void RebaseColumn(TAdoConnection &ACon, TDatabaseType AEngine, const QString &ATable, const QString &AKey,
                  const QString &AColumn, const QString &AOld, const QString &ANew, bool AFolderColumn)
{
  const TSQLCondition below = sqlpaths::FolderAndBelow(AEngine, AColumn, AOld);
  QList<QPair<QVariant, QString>> changes;
  for (auto rs = ACon.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(AKey, AColumn, ATable) + below.SQL,
                            below.Values);
       !rs->Eof(); rs->MoveNext()) {
    const std::optional<QString> moved = paths::Rebase(rs->Field(1).toString(), AOld, ANew);
    if (moved)
      changes.append({rs->Field(0), AFolderColumn ? paths::WithoutTrailingSlash(*moved) : *moved});
  }
  for (const auto &change : std::as_const(changes))
    ACon.Execute(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(ATable, AColumn, AKey),
                 {change.second, change.first});
}

} // namespace

QString TExplorerFolderCommands::CheckFolderName(const QString &AName)
{
  if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String(".."))
    return QStringLiteral("\"%1\" cannot be the name of a folder.").arg(AName);
  if (AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
    return QStringLiteral("A folder name cannot hold \"/\": \"%1\".").arg(AName);
  return QString();
}

QString TExplorerFolderCommands::RenamedPath(const QString &AFolder, const QString &AName)
{
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  const int slash = folder.lastIndexOf(QLatin1Char('/'));
  return (slash <= 0 ? QStringLiteral("/") : folder.left(slash + 1)) + AName;
}

bool TExplorerFolderCommands::RenameFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                                           const QString &ANewName, QString &AError,
                                           const std::function<void()> &ABeforeCommit)
{
  AError = CheckFolderName(ANewName);
  if (!AError.isEmpty())
    return false;
  const QString from = paths::WithoutTrailingSlash(AFolder);
  const QString to = RenamedPath(from, ANewName);
  if (to == from)
    return true;
  if (!QFileInfo(from).isDir()) {
    AError = QStringLiteral("The selected folder does not exist");
    return false;
  }
  if (!RenameNoReplace(from, to, AError))
    return false;
  try {
    TAdoTransaction transaction(AConnection);
    RebaseColumn(AConnection, AEngine, QStringLiteral("tblDetail"), QStringLiteral("detail_id"),
                 QStringLiteral("path"), from, to, true);
    RebaseColumn(AConnection, AEngine, QStringLiteral("tblVolumePaths"), QStringLiteral("VolumePath_ID"),
                 QStringLiteral("path"), from, to, false);
    RebaseColumn(AConnection, AEngine, QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"),
                 QStringLiteral("AlbumPicturePath"), from, to, false);
    if (ABeforeCommit)
      ABeforeCommit();
    transaction.Commit();
  } catch (const std::exception &e) {
    QString back;
    const bool restored = RenameNoReplace(to, from, back);
    AError = QStringLiteral("The collection could not be changed for the renamed folder (%1); ")
                 .arg(QString::fromUtf8(e.what())) +
             (restored ? QStringLiteral("the folder has its old name again.")
                       : QStringLiteral("the folder could not get its old name back: ") + back);
    return false;
  }
  return true;
}

void TExplorerFolderCommands::ShowProperties(const QString &APath,
                                             std::function<void(const QString &AError)> AFailed)
{
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  call << QStringList{QUrl::fromLocalFile(APath).toString()} << QString();
  // The answer comes back by the watcher; the main thread does not wait for the file manager.
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [AFailed = std::move(AFailed)](QDBusPendingCallWatcher *AWatcher) {
                     const QDBusPendingReply<> reply = *AWatcher;
                     if (reply.isError() && AFailed)
                       AFailed(reply.error().message());
                     AWatcher->deleteLater();
                   });
}

bool TExplorerFolderCommands::NewFolder(const QString &AFolder, const QString &ANewName, QString &AError)
{
  AError = CheckFolderName(ANewName);
  if (!AError.isEmpty())
    return false;
  const QString path = paths::WithoutTrailingSlash(AFolder) + QLatin1Char('/') + ANewName;
  if (QFileInfo::exists(path)) {
    AError = QStringLiteral("\"%1\" exists already.").arg(path);
    return false;
  }
  if (!QDir().mkdir(path)) {
    AError = QStringLiteral("\"%1\" could not be made.").arg(path);
    return false;
  }
  return true;
}

} // namespace tavrin
