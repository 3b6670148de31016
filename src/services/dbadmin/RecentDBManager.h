#pragma once

#include "database/DatabaseConnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

// One database the user has opened. For the file database Path is the folder (no trailing "/") and Filename the
// file's name; for the servers Path is the server and Filename the database.
struct TRecentDBItem
{
  QString Path;
  QString Filename;
  bool IsActive = false;
  QDateTime LastAccessed;
  QString User;
  QString Password;  // in clear in memory only; the file holds its protected form
  int Port = 0;
  TDatabaseType DatabaseType = dtUndefined;
};

using TRecentDBList = std::vector<TRecentDBItem>;

// The databases opened before, per engine, newest first, with the one in use flagged, kept in
// "recent-databases.xml". Callers load, make one change (which saves the whole file) and let go.
class TRecentDBManager
{
public:
  explicit TRecentDBManager(const QString &AFilename);

  // A missing file is an empty list; one that does not parse is read as empty.
  void LoadFromFile();
  // Raises EFileReplaceError (or the password protection's EFileError) when the file cannot be written; the lists
  // keep the change.
  void SaveToFile();

  // Records the database as the active one and saves. For the file database ADatabaseName is the full file name.
  void AddDatabaseToRecentList(TDatabaseType AType, const QString &ADatabaseName, const QString &ADatabaseServerName,
                               const QString &AUserName, const QString &APassword, int ADatabasePort);
  // Flags the database of the current connection settings as the active one (none when it is not listed) and
  // saves.
  void UpdateActiveDatabase(TDatabaseType AType);
  // As above, with the settings given.
  void UpdateActiveDatabase(TDatabaseType AType, const QString &APath, const QString &AFilename, int APort);
  // Removes the first entry of the engine whose server (folder) and name match, ignoring case, then saves.
  void DeleteDatabaseFromList(TDatabaseType AType, const QString &AServer, const QString &AName);
  // Adds the entry at the end of its engine's list (an entry of no known engine is dropped); nothing is saved.
  void AppendItem(const TRecentDBItem &AItem);
  // Each entry of the engine, in order, as its path with a trailing "/" and its file or database name.
  void GetDatabaseList(TDatabaseType AType, QStringList &AList) const;

  const TRecentDBList &AccessDBs() const { return FAccessDBs; }
  const TRecentDBList &MSSQLDBs() const { return FMSSQLDBs; }
  const TRecentDBList &MySQLDBs() const { return FMySQLDBs; }
  const QString &Filename() const { return FFilename; }

  // A time as its day number since 30 December 1899 in "%g" form, 15 digits, with "." whatever the locale; and
  // back, with "." or ",", 0 or no number giving the current time.
  static QString DateTimeText(const QDateTime &ADateTime);
  static QDateTime ReadDateTime(const QString &AText);
  // The name the entry's password goes under in the keyring.
  static QString PasswordAccount(const TRecentDBItem &AItem);

private:
  TRecentDBList *ListOf(TDatabaseType AType);
  const TRecentDBList *ListOf(TDatabaseType AType) const;
  int Find(TDatabaseType AType, const QString &APath, const QString &AFilename, int APort) const;
  void ClearActive();
  void Sort();

  QString FFilename;
  TRecentDBList FAccessDBs;
  TRecentDBList FMSSQLDBs;
  TRecentDBList FMySQLDBs;
};

// At start-up, once the main connection is open: the database of the connection settings is added to the recent
// list as the active one (a list that cannot be saved is logged, and start-up goes on).
void RecordConnectedDatabase(const QString &ARecentFile);

} // namespace tavrin
