/*
 * Gives the database code typed access to its settings, with almost every call passed straight to
 * a TRegTavrin store held by reference. Objects made with the default constructor share one
 * process-wide store, so a value written through one is read through another. Most settings go
 * through the store's own named accessors; the rest are read and written here by key and value
 * name. Only the engine type is read from the registry object directly, under the store's lock, so
 * that a missing value can be told from a stored one.
 */
#include "database/RegTavrinDatabaseSettings.h"

#include "core/settings/RegTavrin.h"

namespace tavrin {

namespace {
// A view of the process-wide hives, like the global object's own store.
TRegTavrin &ProcessSettings()
{
  // Built on the first call and kept until the process ends, so the reference that the default
  // constructor stores in FReg cannot dangle.
  static TRegTavrin reg;
  return reg;
}
} // namespace

TRegTavrinDatabaseSettings::TRegTavrinDatabaseSettings() : FReg(ProcessSettings()) {}

// Gives nullopt when the key does not open, when the value is missing and when reading it throws;
// callers see no difference between the three.
std::optional<int> TRegTavrinDatabaseSettings::DatabaseType()
{
  // The open key is state of the shared registry object, so the lock is held from OpenKey to
  // CloseKey; otherwise another thread could switch keys before the read.
  std::lock_guard<std::recursive_mutex> lock(FReg.Lock());
  TRegistry &r = FReg.Registry();
  if (!r.OpenKey(TRegTavrin::ProductKey() + QStringLiteral("Preferences"), true))
    return std::nullopt;
  std::optional<int> value;
  try {
    // Only the low byte counts: a stored 258 comes back as 2. `value` is assigned after
    // ReadInteger has returned, so a throw leaves it empty and CloseKey still runs.
    if (r.ValueExists(QStringLiteral("DatabaseType")))
      value = r.ReadInteger(QStringLiteral("DatabaseType")) & 0xFF;
  } catch (const Exception &) {
    // an unreadable value counts as none
  }
  r.CloseKey();
  return value;
}

void TRegTavrinDatabaseSettings::SetDatabaseType(int value) { FReg.SetPREFS_DatabaseType(value); }
QString TRegTavrinDatabaseSettings::DatabaseServerName() { return FReg.PREFS_DatabaseServerName(); }
void TRegTavrinDatabaseSettings::SetDatabaseServerName(const QString &value) { FReg.SetPREFS_DatabaseServerName(value); }
QString TRegTavrinDatabaseSettings::DatabaseName()
{
  // Key and value name are spelled out both here and in the setter; change them together, or the
  // setting is written in one place and read from another.
  return FReg.ReadStringDef(QStringLiteral("Preferences"), QStringLiteral("DatabaseName"), QString());
}
void TRegTavrinDatabaseSettings::SetDatabaseName(const QString &value)
{
  FReg.WriteStringValue(QStringLiteral("Preferences"), QStringLiteral("DatabaseName"), value);
}
QString TRegTavrinDatabaseSettings::DatabaseUserName() { return FReg.PREFS_DatabaseUserName(); }
void TRegTavrinDatabaseSettings::SetDatabaseUserName(const QString &value) { FReg.SetPREFS_DatabaseUserName(value); }
QString TRegTavrinDatabaseSettings::DatabasePassword() { return FReg.PREFS_DatabasePassword(); }
void TRegTavrinDatabaseSettings::SetDatabasePassword(const QString &value) { FReg.SetPREFS_DatabasePassword(value); }
int TRegTavrinDatabaseSettings::DatabasePort() { return FReg.PREFS_DatabasePort(); }
void TRegTavrinDatabaseSettings::SetDatabasePort(int value) { FReg.SetPREFS_DatabasePort(value); }
QString TRegTavrinDatabaseSettings::RecentAccessDatabase() { return FReg.PREFS_RecentAccessDatabase(); }
void TRegTavrinDatabaseSettings::SetRecentAccessDatabase(const QString &value)
{
  FReg.SetPREFS_RecentAccessDatabase(value);
}
QString TRegTavrinDatabaseSettings::CheckedDatabaseFile()
{
  return FReg.ReadStringDef(QStringLiteral("DBE"), QStringLiteral("CheckedFile"), QString());
}
void TRegTavrinDatabaseSettings::SetCheckedDatabaseFile(const QString &value)
{
  FReg.WriteStringValue(QStringLiteral("DBE"), QStringLiteral("CheckedFile"), value);
}
int TRegTavrinDatabaseSettings::ActiveAddVolumeID() { return FReg.DBE_ActiveAddVolumeID(); }
void TRegTavrinDatabaseSettings::SetActiveAddVolumeID(int value) { FReg.SetDBE_ActiveAddVolumeID(value); }
QString TRegTavrinDatabaseSettings::AcoustIDKey()
{
  return FReg.ReadStringDef(QStringLiteral("Preferences"), QStringLiteral("AcoustIDKey"), QString());
}
void TRegTavrinDatabaseSettings::SetAcoustIDKey(const QString &value)
{
  FReg.WriteStringValue(QStringLiteral("Preferences"), QStringLiteral("AcoustIDKey"), value);
}
QString TRegTavrinDatabaseSettings::MusicBrainzAddress()
{
  return FReg.ReadStringDef(QStringLiteral("Preferences"), QStringLiteral("MusicBrainzAddress"), QString());
}
void TRegTavrinDatabaseSettings::SetMusicBrainzAddress(const QString &value)
{
  FReg.WriteStringValue(QStringLiteral("Preferences"), QStringLiteral("MusicBrainzAddress"), value);
}
QString TRegTavrinDatabaseSettings::TavrinDataPath() { return TRegTavrin::GetTavrinDataPath(); }

} // namespace tavrin
