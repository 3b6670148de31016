#include "app/ServiceRegistration.h"

#include "app/StandInMainForm.h"

#include "core/BugForm.h"
#include "core/ExternalApplicationManager.h"
#include "core/Journal.h"
#include "core/ProblemReport.h"
#include "core/RegTavrin.h"
#include "core/SplashForm.h"
#include "core/StartupManager.h"
#include "core/TemplateParser.h"
#include "core/ToolFileList.h"
#include "core/Z9Global.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/UpgradeDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/crash/CrashHandler.h"
#include "platform/registry/RegistryHives.h"

#include <QMessageBox>
#include <QTimer>

namespace tavrin {

namespace {

// The database layer's boxes and splash line go to the program's.
class TDatabaseUI : public TDatabaseUserInterface
{
public:
  void ShowMessage(TDatabaseMessageKind kind, const QString &text) override
  {
    if (kind == TDatabaseMessageKind::Error)
      QMessageBox::critical(Glo()->Owner(), QStringLiteral("Tavrin"), text);
    else
      QMessageBox::information(Glo()->Owner(), QStringLiteral("Tavrin"), text);
  }
  void UpdateSplashText(const QString &text) override { Glo()->UpdateSplashText(text); }
};

void WriteDatabaseLog(int level, const QString &text) { AddToLog(text, TEventLevel(level)); }

QString TestDataAccess()
{
  // The file database's driver is part of the program; what can fail is opening a connection at all.
  try {
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = QStringLiteral(":memory:");
    TAdoConnection connection(params);
    connection.Open();
    connection.Scalar(QStringLiteral("SELECT 1"));
  } catch (const Exception &e) {
    return e.Message();
  }
  return QString();
}

} // namespace

void RegisterServices()
{
  TZ9Global &g = *Glo();
  TRegTavrin::SetErrorBoxHandler([](const QString &text) {
    QMessageBox::critical(nullptr, QStringLiteral("Tavrin"), text);
  });
  // Problems met while loading the settings files are written once to the journal.
  for (const QString &problem : TRegistryHives::Instance().Problems())
    AddToLog(QStringLiteral("Settings: ") + problem, elError);
  TRegistryHives::Instance().SetProblemHandler([](const QString &problem) {
    AddToLog(QStringLiteral("Settings: ") + problem, elError);
  });

  TTemplateParser::SetLocations(g.GetTemplateRoot(), g.GetProgramFolder());
  TExternalApplicationManager::GetInstance().SetFileName(g.GetDataFolder() + QStringLiteral("extapps.xml"));
  SetDatabaseSettingsStore(std::make_unique<TRegTavrinDatabaseSettings>(*g.Reg()));
  SetDatabaseLogWriter(&WriteDatabaseLog);
  SetDatabaseUserInterface(std::make_unique<TDatabaseUI>());
  TReportFacts::SetDatabaseTypeProvider([] { return TDatabaseConnection::GetDatabaseTypeAsString(); });

  TToolFileList::TUserInterface tools;
  tools.ShowWMAWarning = [] {
    QMessageBox::information(Glo()->Owner(), QStringLiteral("Tavrin"), Glo()->TM()->MiscString(351));
  };
  tools.ConfirmFoldersWithoutWriteAccess = [](const QStringList &folders) {
    return QMessageBox::question(Glo()->Owner(), QStringLiteral("Tavrin"),
                                 Glo()->TM()->MiscString(575) + QStringLiteral("\n\n") +
                                     folders.join(QLatin1Char('\n'))) == QMessageBox::Yes;
  };
  TToolFileList::SetUserInterface(tools);

  TUpgradeHooks &upgrade = UpgradeHooks();
  upgrade.VariousArtists = [] { return Glo()->VariousArtists(); };
  upgrade.AddAlbumToRefreshList = [](int albumId) { Glo()->AlbumRefreshIDList().Add(albumId); };

  TStartupServices &startup = StartupServices();
  startup.TestWDAC = &TestDataAccess;
  startup.ErrorBox = [](const QString &text) { QMessageBox::critical(nullptr, QStringLiteral("Tavrin"), text); };
  // The main window of the application shell takes this place once the shell is part of the build.
  startup.CreateMainForm = []() -> QWidget * {
    auto *form = new TStandInMainForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, form, &OfferCrashReports);
    return form;
  };
}

void OfferCrashReports()
{
  const QString folder = Glo()->GetLogsFolder() + QStringLiteral("crashes");
  for (const QString &file : TCrashHandler::PendingReports(folder)) {
    AddToLog(QStringLiteral("Crash report offered: ") + file);
    const QString text = TCrashHandler::ReadReport(file);
    TCrashHandler::MarkSeen(file);
    auto *form = new TBugForm(Exception(QStringLiteral("The program ended unexpectedly in an earlier run.")),
                              QString(), text, QString(), QString(), Glo()->Owner());
    form->show();
  }
}

} // namespace tavrin
