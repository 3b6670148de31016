#pragma once

#include <QString>

#include <optional>

namespace tavrin {

class TRegTavrin;

// The database values of the settings store (the user's hive, key Preferences and Preferences\Paths of the
// product key). The engine value is read without writing its default, so that a missing value stays missing
// (the file database then).
class TRegTavrinDatabaseSettings
{
public:
  // Over the process's settings store.
  TRegTavrinDatabaseSettings();
  explicit TRegTavrinDatabaseSettings(TRegTavrin &reg) : FReg(reg) {}

  // "DatabaseType"; nullopt when the value is missing.
  std::optional<int> DatabaseType();
  void SetDatabaseType(int value);
  QString DatabaseServerName();
  void SetDatabaseServerName(const QString &value);
  QString DatabaseName();
  void SetDatabaseName(const QString &value);
  QString DatabaseUserName();
  void SetDatabaseUserName(const QString &value);
  // The password in clear; the store keeps it protected.
  QString DatabasePassword();
  void SetDatabasePassword(const QString &value);
  int DatabasePort();
  void SetDatabasePort(int value);
  // "Recent Database" under Preferences\Paths: the file of the file database last used.
  QString RecentAccessDatabase();
  void SetRecentAccessDatabase(const QString &value);
  // "CheckedFile" under DBE: the file database last noted as found sound, as it then stood, and when it was last
  // checked (see TTavrinDataModule); empty, none.
  QString CheckedDatabaseFile();
  void SetCheckedDatabaseFile(const QString &value);
  // "ActiveAddVolumeID" under DBE: the volume new files go to (-1: none chosen).
  int ActiveAddVolumeID();
  void SetActiveAddVolumeID(int value);
  // "AcoustIDKey" under Preferences: the application key of the fingerprint lookup service; empty, none.
  QString AcoustIDKey();
  void SetAcoustIDKey(const QString &value);
  // "MusicBrainzAddress" under Preferences: the base address of the MusicBrainz web service; empty, the public one.
  QString MusicBrainzAddress();
  void SetMusicBrainzAddress(const QString &value);
  // The user's data folder, with a trailing "/".
  static QString TavrinDataPath();

private:
  TRegTavrin &FReg;
};

} // namespace tavrin
