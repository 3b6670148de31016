#pragma once

// What the database layer needs of the settings store, the session, the journal and the message boxes,
// behind small interfaces: the application registers its own objects at start-up, tests register theirs.
// The defaults keep the values in memory, write the journal through Qt's log and show no window.

#include "platform/ado/AdoTypes.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

// The database values of the user's settings (key Preferences and Preferences\Paths of the product key).
class TDatabaseSettingsStore
{
public:
  virtual ~TDatabaseSettingsStore() = default;
  // "DatabaseType"; nullopt when the value is missing.
  virtual std::optional<int> DatabaseType() = 0;
  virtual void SetDatabaseType(int value) = 0;
  virtual QString DatabaseServerName() = 0;
  virtual void SetDatabaseServerName(const QString &value) = 0;
  virtual QString DatabaseName() = 0;
  virtual void SetDatabaseName(const QString &value) = 0;
  virtual QString DatabaseUserName() = 0;
  virtual void SetDatabaseUserName(const QString &value) = 0;
  // The password in clear; the store keeps it protected.
  virtual QString DatabasePassword() = 0;
  virtual void SetDatabasePassword(const QString &value) = 0;
  virtual int DatabasePort() = 0;
  virtual void SetDatabasePort(int value) = 0;
  // "Recent Database" under Preferences\Paths: the file of the file database last used.
  virtual QString RecentAccessDatabase() = 0;
  virtual void SetRecentAccessDatabase(const QString &value) = 0;
  // The user's data folder, with a trailing "/".
  virtual QString TavrinDataPath() = 0;
};

// The in-memory store: values as a first start finds them (nothing set), the data folder below
// $XDG_DATA_HOME.
class TMemoryDatabaseSettings : public TDatabaseSettingsStore
{
public:
  std::optional<int> DatabaseType() override { return FType; }
  void SetDatabaseType(int value) override { FType = value; }
  QString DatabaseServerName() override { return FServer; }
  void SetDatabaseServerName(const QString &value) override { FServer = value; }
  QString DatabaseName() override { return FName; }
  void SetDatabaseName(const QString &value) override { FName = value; }
  QString DatabaseUserName() override { return FUser; }
  void SetDatabaseUserName(const QString &value) override { FUser = value; }
  QString DatabasePassword() override { return FPassword.Reveal(); }
  void SetDatabasePassword(const QString &value) override { FPassword.Set(value); }
  int DatabasePort() override { return FPort; }
  void SetDatabasePort(int value) override { FPort = value; }
  QString RecentAccessDatabase() override { return FRecent; }
  void SetRecentAccessDatabase(const QString &value) override { FRecent = value; }
  QString TavrinDataPath() override;

private:
  std::optional<int> FType;
  QString FServer, FName, FUser, FRecent;
  TAdoSecret FPassword;
  int FPort = 0;
};

// The session values that the database layer reads and writes.
struct TDatabaseSession
{
  int DatabaseType = 0;            // engine of the open database
  QString ConnectionString;        // the active connection, described (the password never appears)
  TAdoConnectParams ConnectionParams;  // what worker threads open their own connections from
  bool MSDEActive = false;
  bool NewDatabaseCreated = false;
  bool ChangedDBFromMSDE = false;
  QString QWJBMessage;
  int DateDiff = 0;
  qint64 MySQLMainProcessID = -1;
  bool AddingFiles = false;
  bool AppLoaded = false;
  bool DetailedLogging = false;
};

// The messages the user sees (error and information boxes).
enum class TDatabaseMessageKind { Error, Information };
class TDatabaseUserInterface
{
public:
  virtual ~TDatabaseUserInterface() = default;
  virtual void ShowMessage(TDatabaseMessageKind kind, const QString &text) = 0;
  // The start-up splash line (or the status bar when there is no splash).
  virtual void UpdateSplashText(const QString &) {}
};

// Setting nullptr puts the default back.
TDatabaseSettingsStore &DatabaseSettings();
void SetDatabaseSettingsStore(std::unique_ptr<TDatabaseSettingsStore> store);
TDatabaseSession &DbSession();
TDatabaseUserInterface &DatabaseUI();
void SetDatabaseUserInterface(std::unique_ptr<TDatabaseUserInterface> ui);

// The journal: levels 2 enter, 3 leave, 4 information, 6 error; detailed-only lines need detailed logging.
using TDatabaseLogWriter = void (*)(int level, const QString &text);
void SetDatabaseLogWriter(TDatabaseLogWriter writer);
void DatabaseLog(int level, const QString &text, bool detailedOnly = false);

} // namespace tavrin
