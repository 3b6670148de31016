#pragma once

// "Database Management": the databases opened before, one page per engine, from where the user creates,
// opens, removes, compacts, optimises and housekeeps them, imports into the one in use, and chooses the one
// the program works on. On a choice the settings and the recent list are written; the shell's command then
// reopens the main connection when the database changed.

#include "dbadmin/ServerDatabaseForms.h"
#include "services/dbadmin/DatabaseListing.h"
#include "services/dbadmin/RecentDBManager.h"
#include "ui/forms/ProgressForms.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TConvert2005DBWorkerThread;
class TManagementDataModule;
class TTavrinDataModule;
class TMIBImportDialogForm;

// What the window works with, given by its opener.
struct TDatabaseManagementContext
{
  QString RecentFile;
  TServerDatabaseCalls Calls = TServerDatabaseCalls::Library();
  // Housekeeping, the MySQL client check and the importers need the program's modules; without them those
  // do nothing.
  TManagementDataModule *Management = nullptr;
  TTavrinDataModule *Data = nullptr;
  QString ComputerName = LocalComputerName();
  // The file dialogs of New (ASave) and Open: the chosen file, empty on Cancel.
  std::function<QString(QWidget *AOwner, bool ASave, const QString &AStart)> ChooseFile;
  // Shown server dialogs, for tests and walks that fill them in.
  TDialogShown OnServerDialogShown;
  // The music information's exchange files: the export's save dialog (ASave) and the import dialog's Browse.
  std::function<QString(QWidget *AOwner, bool ASave)> ChooseExchangeFile;
  // The import dialog once it shows, for tests and walks that fill it in.
  std::function<void(TMIBImportDialogForm &)> OnMIBImportDialogShown;
};

class TDatabaseManagementForm : public QDialog
{
public:
  enum TPage { AccessPage = 0, MSDEPage = 1, MySQLPage = 2 };

  TDatabaseManagementForm(QWidget *AOwner, TDatabaseManagementContext AContext);
  ~TDatabaseManagementForm() override;

  // Shows the window modally and, on OK, writes the chosen database into the settings and the recent list.
  // 1 (OK) or 2 (Cancel).
  static int ManageDatabases(QWidget *AOwner, TDatabaseManagementContext AContext);
  void ActivateSelectedDatabase();

  // The lists, refilled from the recent list.
  void RefreshAccessList();
  void RefreshMSSQLList();
  void RefreshMySQLList();
  void UpdateActivateButton();

  // The actions of the toolbar, after the page shown.
  void NewDatabase();
  void OpenDatabase();
  void RemoveDatabase();
  void CompressDatabase();
  void OptimizeDatabase();
  void HousekeepDatabase();
  // Activate.
  void OKButtonClick();

  // Asks for an upgrade when the database's version is not this program's; false when the user declines.
  bool CheckDBVersionProceed(TDatabaseType AType, const QString &AFilename, int APort, const QString &APassword,
                             const QString &AUserName, const QString &AServerName, const QString &ADatabaseName);

  QTabWidget *PageControl() const { return FPages; }
  QTreeWidget *List(TPage APage) const { return FLists[APage]; }
  QPushButton *OKButton() const { return FOKButton; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QAction *CompressDatabaseAction() const { return FCompressAction; }
  QAction *OptimizeMSSQLAction() const { return FOptimizeAction; }
  QMenu *ImportMenu() const { return FImportMenu; }
  // The row of the database in use in each list (-1: none), and whether a row is drawn bold.
  int ActiveRow(TPage APage) const { return FListings[APage].ActiveRow; }
  bool RowIsBold(TPage APage, int ARow) const;
  TDatabaseType StoredItemDatabaseType() const { return FStoredItemDatabaseType; }
  const QString &StoredItem() const { return FStoredItem; }
  const QString &StoredItemServer() const { return FStoredItemServer; }
  int StoredItemPort() const { return FStoredItemPort; }
  TRecentDBManager &Recent() { return FRecent; }
  // Double-click on a row of the list.
  void ListDoubleClicked(TPage APage);

  // Import > "Import Tavrin ... database": another library database of the engine copied into the one in use by
  // a background job, while a small progress window shows its steps; the window closes when the job has ended.
  void ImportTavrinDatabase(TDatabaseType AType);
  // The import's progress window while a job runs, else nullptr.
  TSmallProgressForm *ImportProgress() const { return FSmallProgress; }
  bool ConvertingDatabase() const { return FConvertingDatabase; }

protected:
  void done(int AResult) override;

private:
  void BuildToolbar(QToolBar *ABar);
  void FillList(TPage APage);
  void SelectionChanged(TPage APage);
  // Enables the actions for the page shown; ATurned: the user turned to it (the MySQL page checks the client).
  void PageChanged(bool ATurned = false);
  void FillImportMenu();
  bool RowIsInUse(TPage APage, int ARow) const;
  int SelectedRow(TPage APage) const;
  QStringList ServerList(TPage APage) const;
  void Choose(TDatabaseType AType, const QString &AItem, const TServerLogin &ALogin);
  void ChooseServerDatabase(TDatabaseType AType, const TServerDatabaseChoice &AChoice);
  // The file page runs AFile, the MySQL page AServer with MySQL, any other AServer with SQL Server.
  void ForPageShown(void (TDatabaseManagementForm::*AFile)(), void (TDatabaseManagementForm::*AServer)(TDatabaseType));
  void NewFileDatabase();
  void OpenFileDatabase();
  void NewServerDatabase(TDatabaseType AType);
  void OpenServerDatabase(TDatabaseType AType);
  // The server and database picked in the engine's open dialog; false when the user cancelled.
  bool SelectServerDatabase(TDatabaseType AType, TServerDatabaseChoice &AChoice);
  // The music information into a "#mibdata" document, and such a document into the database in use.
  void ExportMIBData();
  void ImportMIBData();
  // Runs the job behind the small progress window, which opens with AFirstText.
  void StartWorker(std::unique_ptr<TConvert2005DBWorkerThread> AWorker, const QString &AFirstText);
  void RemoveFileDatabase();
  void RemoveServerDatabase(TDatabaseType AType);
  bool MySQLClientReady();
  void ShowWorkerProgress(const QString &AText, int APosition, int AMax);
  void WorkerFinished();

  TDatabaseManagementContext FContext;
  TRecentDBManager FRecent;
  QString FStoredItem, FStoredItemServer, FStoredItemUsername, FStoredItemPassword;
  int FStoredItemPort = 0;
  TDatabaseType FStoredItemDatabaseType = dtUndefined;
  bool FOKResult = false;
  bool FMSDEActive = false;
  bool FMySQLActive = false;
  bool FSelecting = false;
  TDatabaseListing FListings[3];
  QTabWidget *FPages = nullptr;
  QTreeWidget *FLists[3] = {};
  QLabel *FServerLabel = nullptr;
  QPushButton *FOKButton = nullptr;
  QAction *FRemoveAction = nullptr;
  QAction *FCompressAction = nullptr;
  QAction *FHousekeepAction = nullptr;
  QAction *FOptimizeAction = nullptr;
  QMenu *FImportMenu = nullptr;
  std::unique_ptr<TConvert2005DBWorkerThread> FConvert2005DBWorkerThread;
  QPointer<TSmallProgressForm> FSmallProgress;
  bool FConvertingDatabase = false;
  // What the running job is, for what its end says.
  enum class TJobKind { Database, MIBImport, MIBExport } FJobKind = TJobKind::Database;
};

// "DatabaseManagement" among the tool windows: the modules come from the callbacks when it opens. The play-data
// window ("PlayDataExport") is registered with it.
void RegisterDatabaseManagement(std::function<TManagementDataModule *()> AManagement,
                                std::function<TTavrinDataModule *()> AData);

} // namespace tavrin
