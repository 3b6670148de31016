#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tavrin {

// The filename-to-tag engine as start-up prepares its settings.
class TFN2TSettingsEngine
{
public:
  virtual ~TFN2TSettingsEngine() = default;
  virtual void Load(const QString &ASettingsFile) = 0;
  // Converts the old file into the settings file (may throw); false when this engine has no converter, and the
  // old file is left alone.
  virtual bool Convert(const QString &AOldFile, const QString &ASettingsFile) = 0;
  // The built-in default settings text.
  virtual QByteArray Defaults() const = 0;
};

// What start-up asks of the subsystems above the core. The composition root registers it before the main block;
// the default answers as a build without those subsystems (a component it probes counts as not built, a step it
// runs is skipped and touches no file, data access counts as working, no main window).
class TStartupServices
{
public:
  virtual ~TStartupServices() = default;
  // The data-access check: an empty text when connections can be made, else what failed.
  virtual QString TestDataAccess() { return {}; }
  // The probe of an outside component by its row name ("CoCorvalentiFN2TLib", ...): an empty text when the
  // component works, else what failed; nothing when it is not part of this build.
  virtual std::optional<QString> ProbeComponent(const QString &) { return std::nullopt; }
  // Device lists refreshed at start-up.
  virtual void RefreshIPodDevices() {}
  virtual void RefreshMTPDevices() {}
  // The filename-to-tag engine; nullptr when this build has none.
  virtual TFN2TSettingsEngine *FN2TEngine() { return nullptr; }
  // The one-time conversion of the legacy standard database file (may throw); false when this build has no
  // converter, and the file is left alone.
  virtual bool ConvertStandardDB(const QString &) { return false; }
  // Makes the main window (the application's main form) and hands it back.
  virtual QWidget *CreateMainForm() { return nullptr; }
  // Shows an error box (a message box of Qt by default).
  virtual void ErrorBox(const QString &AText);
};
// Setting nullptr puts the default back.
TStartupServices &StartupServices();
void SetStartupServices(std::unique_ptr<TStartupServices> AServices);

// How the start-up sequence ended.
enum class TStartupResult {
  srRan,     // the message loop ran and ended
  srStopped, // a check failed (a box told the user); no main window
};

// The sequence between the main block and the message loop: the start-up checks, the splash, the
// translation, the default templates and the labelling stylesheets, the devices and the filename-to-tag
// settings, the legacy database file, then the main window and the message loop.
class TStartupManager
{
public:
  // accountResult: what the copy of the machine-wide settings (done before the global object existed) found:
  // -1 no machine-wide key, 0 the user's settings existed, 1 they were new.
  static TStartupResult StartupApplication(int accountResult);

  // The components of the table, in order; the names of those that fail go to errors, one per line.
  static bool TestCOMObjects(QString &errors, bool &isFatal);
  static bool TestLimitedAccount() { return true; }
  static void VerifyTemplates();
  // One template set: every file below source copied to the same place below target (see the .cpp).
  static void VerifyTemplateSet(const QString &source, const QString &target, const QStringList &skipped,
                                bool logCopies, const QString &manifestFile);
  // The filename-to-tag settings step; folder is the filename-to-tag template folder.
  static void PrepareFN2TSettings(const QString &folder);
  // The legacy database step; dataFolder ends with "/".
  static void ConvertLegacyDatabase(const QString &dataFolder);
  static void DoInitInstance();
};

// The one text of the boxes that end the start-up for want of a component.
QString ComponentFailureText(const QString &failed, bool fatal);

} // namespace tavrin
