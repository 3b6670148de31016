#pragma once

#include "database/DatabaseEnvironment.h"

namespace tavrin {

class TRegTavrin;

// The database values of the settings store (the user's hive), for the database layer. The engine value is
// read without writing its default, so that a missing value stays missing (the file database then).
class TRegTavrinDatabaseSettings : public TDatabaseSettingsStore
{
public:
  explicit TRegTavrinDatabaseSettings(TRegTavrin &reg) : FReg(reg) {}
  std::optional<int> DatabaseType() override;
  void SetDatabaseType(int value) override;
  QString DatabaseServerName() override;
  void SetDatabaseServerName(const QString &value) override;
  QString DatabaseName() override;
  void SetDatabaseName(const QString &value) override;
  QString DatabaseUserName() override;
  void SetDatabaseUserName(const QString &value) override;
  QString DatabasePassword() override;
  void SetDatabasePassword(const QString &value) override;
  int DatabasePort() override;
  void SetDatabasePort(int value) override;
  QString RecentAccessDatabase() override;
  void SetRecentAccessDatabase(const QString &value) override;
  QString TavrinDataPath() override;

private:
  TRegTavrin &FReg;
};

} // namespace tavrin
