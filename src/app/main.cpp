// The program's entry: the process-wide objects in their order, the single-instance hand-over, the main block
// with its early exits, and the one place where a failing start is caught.
#include "app/ServiceRegistration.h"
#include "app/TavrinApplication.h"

#include "foundation/Journal.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/RegistryAccountManager.h"
#include "ui/forms/SplashForm.h"
#include "ui/forms/StartupErrorForm.h"
#include "ui/look/ProgramIcon.h"
#include "ui/look/SharedPaletteStyle.h"
#include "core/global/StartupManager.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "platform/crash/CrashHandler.h"
#include "app/ProgramServices.h"
#include "platform/ipc/AutomationBus.h"
#include "core/events/AutoPlayRequests.h"
#include "services/remote/automation/ServerRegistration.h"
#include "services/remote/automation/AutomationServer.h"
#include "platform/ipc/MessageInterface.h"
#include "platform/ipc/MprisService.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/ipc/StandbyWatcher.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "platform/registry/RegistryHives.h"
#include "platform/session/SessionEnd.h"
#include "platform/webview/WebView.h"

#include <QDBusConnection>
#include <QStandardPaths>
#include <QFile>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tavrin;

// GCC tells of AddressSanitizer by __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TAVRIN_ADDRESS_SANITIZER)
// A sanitized build: Chromium inside QtWebEngineCore deletes some of its objects through a base of another size
// (sized delete), which AddressSanitizer reports as a type mismatch as a page goes, in code that is not ours. That
// one check is off in the program, as in the tests that show web views; every other check, and the environment's
// ASAN_OPTIONS, stay as they are.
extern "C" const char *__asan_default_options()
{
  return "new_delete_type_mismatch=0";
}
#endif

namespace {

const char *gProgram = "tavrin";
QtMessageHandler gPreviousHandler = nullptr;

// Qt ends the process when it cannot reach a display; say so in one line instead, with the form that works.
void DisplayCheck(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
  if (type == QtFatalMsg && (message.contains(QLatin1String("could not connect to display")) ||
                             message.contains(QLatin1String("no Qt platform plugin could be initialized")))) {
    std::fprintf(stderr,
                 "tavrin: no usable display; start it from a desktop session, or without one: xvfb-run -a %s\n",
                 gProgram);
    std::fflush(stderr);
    ::_exit(2);
  }
  if (gPreviousHandler)
    gPreviousHandler(type, context, message);
}

// The session ending (SIGTERM, SIGINT, SIGHUP, the desktop's logout) while start-up still runs: a box or dialog
// waiting for an answer, or a step between two. No loop of ours is there to leave, so the program ends here as
// a stopped start does (exit code 1), with the journal and the settings written. Once the main window exists
// it installs its own handler, which closes it as the user's exit would.
void StopStartOnSessionEnd()
{
  AddToLog(QStringLiteral("Start-up stopped: the session ends"), elError);
  FreeSplash();
  FreeJournal(1);
  try {
    TRegistryHives::Instance().Flush();
  } catch (const Exception &) {
    // Settings that cannot be written now are no reason to stay.
  }
  std::fflush(nullptr);
  ::_exit(1);
}

bool HaveDisplay()
{
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The copy of the machine-wide settings, before the global object reads any: -1 no machine-wide key, 1 the
// user's settings are new (their default folders are written now), 0 otherwise.
int CopyMachineSettings()
{
  if (!TRegistryAccountManager::MainKeyExists())
    return -1;
  const bool isNew = TRegistryAccountManager::ValidateCurrentAccount();
  // The user's record of the installation folder, which a per-user installer would write: without it every
  // start would count as a first one, and after a move every start would replace the folder settings again.
  {
    const QString makerKey = QStringLiteral("\\Software\\Corvalenti Software");
    const QString installDir = QStringLiteral("InstallDir");
    std::lock_guard lock(TRegistryHives::Instance().Lock());
    TRegistry machine(HKEY_LOCAL_MACHINE);
    TRegistry user(HKEY_CURRENT_USER);
    try {
      if (machine.OpenKeyReadOnly(makerKey) && machine.ValueExists(installDir) && user.OpenKey(makerKey, true) &&
          (!user.ValueExists(installDir) || user.ReadString(installDir) != machine.ReadString(installDir)))
        user.WriteString(installDir, machine.ReadString(installDir));
    } catch (const Exception &) {
      // A value of another type stays as it is; the copy above has run regardless.
    }
  }
  if (!isNew)
    return 0;
  TRegTavrin reg;
  reg.SetDefaultTempPath();
  return 1;
}

void ShowErrorBox(const QString &text) { QMessageBox::critical(nullptr, QStringLiteral("Tavrin"), text); }

// A start that failed: logged; then the journal copy in the error dialog (detailed logging) or the request to
// start again, which will log in detail.
void StartupFailed(const Exception &e)
{
  AddToLog(QStringLiteral("General Error: ") + e.Message() + QLatin1Char(' ') + e.ClassName(), elError);
  FreeSplash(); // the box or dialog must not sit behind the splash
  TTavrinSession &session = *Glo()->Session();
  if (session.ExceptionManagerInstalled())
    return;
  if (session.DetailedLogging()) {
    const QString journal = Journal() ? Journal()->FileName() : QString();
    const QString copy = journal + QLatin1Char('~');
    QFile::remove(copy);
    if (!journal.isEmpty() && QFile::copy(journal, copy))
      TStartupErrorForm::ShowErrorDialog(copy);
    return;
  }
  Glo()->Reg()->SetPREFS_LogStartup(true);
  ShowErrorBox(QStringLiteral("Application could not start and needs to be restarted.\rIf it still doesn't run you "
                              "will be able to send us an error report."));
}

int MainBlock(int accountResult)
{
  try {
    AddToLog(QStringLiteral("Test Limited Account"));
    TStartupManager::TestLimitedAccount();
    AddToLog(QStringLiteral("COMServer.UIIntreactive"));
    AddToLog(QStringLiteral("Test COMObjects"));
    QString failed;
    bool fatal = false;
    if (!TStartupManager::TestCOMObjects(failed, fatal)) {
      const QString text = ComponentFailureText(failed, fatal);
      if (fatal) {
        ShowErrorBox(text);
        return 1;
      }
      AddToLog(text, elError);
    }
    AddToLog(QStringLiteral("Application.Initialize"));
    AddToLog(QStringLiteral("After Application.Initialize"));
    AddToLog(QStringLiteral("Startup Manager"));
    return TStartupManager::StartupApplication(accountResult) == TStartupResult::srRan ? 0 : 1;
  } catch (const Exception &e) {
    StartupFailed(e);
    return 1;
  }
}

} // namespace

int main(int argc, char **argv)
{
  if (argc > 0 && argv[0])
    gProgram = argv[0];
  if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "tavrin: no usable display; start it from a desktop session, or without one: xvfb-run -a %s\n",
                 gProgram);
    return 2;
  }
  gPreviousHandler = qInstallMessageHandler(DisplayCheck);
  const bool withoutSandbox = TWebView::PrepareProcess();
  TTavrinApplication app(argc, argv);
  TWebView::ChooseRenderer();
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  // Every window and the tray icon show the program's icon; no theme need carry it.
  QApplication::setWindowIcon(ProgramIcon());
  InstallSharedPaletteStyle();
  const bool unregserver = TTavrinSession::FindCmdLineSwitch(app.arguments(), QStringLiteral("UNREGSERVER"));
  const bool regserver =
      unregserver || TTavrinSession::FindCmdLineSwitch(app.arguments(), QStringLiteral("regserver"));

  // The event managers exist before the global object.
  ApplicationEventManager();
  BrowserEventManager();
  MIBEventManager();
  int accountResult = 0;
  if (!regserver) {
    TRegTavrin::EnsureDataFiles();
    accountResult = CopyMachineSettings();
    CreateGlo();
  }

  TSingleInstance instance;
  // The numbered commands are there as soon as the name is; they answer nothing until start-up has finished.
  auto *messages = new TMessageInterface(&instance);
  // So is the automation's class factory; it makes objects once the program has published them.
  auto *factory = new TAutomationFactoryInterface(&instance);
  const TSingleInstance::TClaim claim = instance.Claim();
  const bool secondInstance = claim == TSingleInstance::ciSecond;
  int exitCode = 0;
  if (!regserver && !secondInstance) {
    CreateJournal(Glo()->Session()->DetailedLogging());
    if (withoutSandbox)
      AddToLog(QStringLiteral("Running as root: the web views run without Chromium's sandbox"), elWarning);
    if (claim == TSingleInstance::ciNoBus)
      AddToLog(instance.Problem() + QStringLiteral("; running as the first instance"));
    TCrashHandler::Install(Glo()->GetLogsFolder() + QStringLiteral("crashes"));
    // A later start brings the window back; when the desktop's AutoPlay started it, its request runs here.
    instance.SetHandOverHandler([](const QStringList &AArguments) {
      ShowMainWindow(false);
      if (const std::optional<TAutoPlayRequest> request = AutoPlayRequestOf(AArguments))
        AutoPlayDrop(request->Handler, request->Names);
    });
    TSessionEnd::Install(&StopStartOnSessionEnd);
    RegisterServices();
    TRemoteCommands remote;
    messages->SetTarget(&remote);
    SetOutsideNotices(messages);
    TMprisService mpris(&remote, QStringLiteral("Tavrin"), QStringLiteral("org.tavrin.Tavrin7"));
    if (claim == TSingleInstance::ciFirst && mpris.Publish(QDBusConnection::sessionBus()))
      remote.SetMpris(&mpris);
    else if (claim == TSingleInstance::ciFirst)
      AddToLog(mpris.Problem(), elError);
    TAutomationBus automation(ProgramAutomation());
    if (claim == TSingleInstance::ciFirst && !automation.Publish(QDBusConnection::sessionBus(), factory))
      AddToLog(automation.Problem(), elError);
    // AutoPlay started this process: the request waits for the end of start-up.
    if (const std::optional<TAutoPlayRequest> request = AutoPlayRequestOf(app.arguments()))
      AutoPlayDrop(request->Handler, request->Names);
    TStandbyWatcher standby(QDBusConnection::systemBus(), [] { ResumeFromStandby(ProgramMainWindow()); });
    exitCode = MainBlock(accountResult);
    remote.SetMpris(nullptr);
    SetOutsideNotices(nullptr);
    messages->SetTarget(nullptr);
  }
  // "regserver" writes the user's activation file and the AutoPlay handlers' entries, "UNREGSERVER" removes them;
  // either ends the process here.
  if (regserver || unregserver) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString problem;
    if (unregserver)
      UnregisterAutomationServer(data);
    else if (!RegisterAutomationServer(QCoreApplication::applicationFilePath(), data, problem)) {
      std::fprintf(stderr, "tavrin: %s\n", qPrintable(problem));
      exitCode = 1;
    }
  }

  ReleaseServices();
  FreeJournal(exitCode);
  FreeGlo();
  TTavrinSession::FreeInstance();
  return exitCode;
}
