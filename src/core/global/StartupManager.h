#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

namespace tavrin {

// What start-up asks of the subsystems above the core. The composition root fills it before the main block;
// a member left empty gives the neutral answer (a component it probes counts as not built, a step it runs is
// skipped and touches no file).
struct TStartupServices
{
  // The data-access check: an empty text when connections can be made, else what failed.
  std::function<QString()> TestWDAC;
  // Probes of the outside components by their row names ("CoCorvalentiFN2TLib", ...): an empty text when the
  // component works, else what failed.
  std::map<QString, std::function<QString()>> ComponentProbes;
  // Device lists refreshed at start-up (iPod, then portable devices).
  std::function<void()> RefreshIPodDevices;
  std::function<void()> RefreshMTPDevices;
  // The filename-to-tag engine: load its settings file, convert the old file into the settings file, and the
  // built-in default settings text.
  std::function<void(const QString &settingsFile)> LoadFN2TSettings;
  std::function<void(const QString &oldFile, const QString &settingsFile)> ConvertFN2TSettings;
  QByteArray FN2TDefaults;
  // The one-time conversion of the legacy standard database file.
  std::function<void(const QString &legacyFile)> ConvertStandardDB;
  // Makes the main window (the application's main form) and hands it back.
  std::function<QWidget *()> CreateMainForm;
  // Shows an error or information box (message boxes of the user interface by default).
  std::function<void(const QString &text)> ErrorBox;
};
TStartupServices &StartupServices();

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
