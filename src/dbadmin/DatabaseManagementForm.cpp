/*
 * Runs the modal window in which the user activates, creates, opens, removes, imports and
 * maintains library databases. Three lists, one per engine, are built from the recent-database
 * list and the settings; a selection or dialog result is put into the FStoredItem fields by
 * Choose. Accepting goes through done, which writes the engine, and then ActivateSelectedDatabase,
 * which reads the engine back and writes the rest, so this order matters. Imports and exports run
 * in a single worker thread: StartWorker sets it up, FConvertingDatabase keeps the window open
 * meanwhile, and WorkerFinished cleans up and, after an import, closes the window.
 */
#include "dbadmin/DatabaseManagementForm.h"

#include "dbadmin/ExportImportPlayDataForm.h"
#include "dbadmin/MIBImportDialogForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "base/Exception.h"
#include "libraryupdate/Importers.h"
#include "shell/commands/ToolWindows.h"
#include "shell/library/ImportManager.h"
#include "services/dbadmin/DatabaseOperations.h"
#include "services/dbadmin/import/Convert2005DBWorkerThread.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "viewkit/removal/RemoveItemsForm.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The hour-glass while a step runs, restored however it ends.
struct TWaitCursor
{
  // Qt keeps override cursors on a stack, so these objects may be nested; each takes back the one
  // it set.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore a cursor it had not set and so end the hour-glass of an outer step too
  // early.
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Used for FContext.ChooseFile when the caller supplies none. Callers take an empty string as a
// cancelled dialog and stop without a message.
QString ChooseFileByDialog(QWidget *AOwner, bool ASave, const QString &AStart)
{
  QFileDialog dialog(AOwner, ASave ? QStringLiteral("Select location and name for the new database")
                                   : QStringLiteral("Select Database"),
                     AStart);
  dialog.setNameFilter(ASave ? QStringLiteral("Database Files (*.db)") : QStringLiteral("Databases (*.db)"));
  if (ASave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("db"));
    dialog.selectFile(QStringLiteral("default.db"));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().first();
}

// Stands in for FContext.ChooseExchangeFile. Only saving is handled here; choosing a file to
// import is left to ChooseMIBImportFile. The default suffix turns a typed "data" into "data.xml".
QString ChooseExchangeFileByDialog(QWidget *AOwner, bool ASave)
{
  if (!ASave)
    return ChooseMIBImportFile(AOwner);
  QFileDialog dialog(AOwner, QStringLiteral("Select location and name for the new database"));
  dialog.setNameFilter(QStringLiteral("XML Files (*.xml)"));
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().first();
}

// Makes a list with single-row selection and no editing. Sorting has to stay off: SelectedRow uses
// the position of an item as its index in FListings, and a sorted list would point at the wrong
// database.
QTreeWidget *MakeList(QWidget *AParent, const QString &AName, const QString &AAccessibleName,
                      const QStringList &AColumns, const QList<int> &AWidths)
{
  auto *list = new QTreeWidget(AParent);
  list->setObjectName(AName);
  list->setRootIsDecorated(false);
  list->setHeaderLabels(AColumns);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setSectionsClickable(false);
  list->setAccessibleName(AAccessibleName);
  // A width of 0 leaves the column at its default, as for the Size column.
  for (int i = 0; i < AWidths.size(); ++i)
    if (AWidths.at(i) > 0)
      list->setColumnWidth(i, AWidths.at(i));
  return list;
}

QString LastAccessText(const QDateTime &ATime) { return QLocale::system().toString(ATime, QLocale::ShortFormat); }

} // namespace

// Builds the window, loads the lists and shows the page of the engine in use. FRecent is made from
// FContext rather than from AContext, which has been moved from by then, so FContext must be
// declared before FRecent in the class.
TDatabaseManagementForm::TDatabaseManagementForm(QWidget *AOwner, TDatabaseManagementContext AContext)
    : QDialog(AOwner), FContext(std::move(AContext)), FRecent(FContext.RecentFile)
{
  if (!FContext.ChooseFile)
    FContext.ChooseFile = ChooseFileByDialog;
  if (!FContext.ChooseExchangeFile)
    FContext.ChooseExchangeFile = ChooseExchangeFileByDialog;
  setObjectName(QStringLiteral("DatabaseManagementForm"));
  setWindowTitle(QStringLiteral("Database Management"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("This tool enables you to manage your Tavrin libraries"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);

  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  // The lists are created as children of the window and move into their page here, which then owns
  // them.
  const auto page = [this](const QString &AName, const QString &ACaption, QWidget *ATop, QTreeWidget *AList) {
    auto *sheet = new QWidget(FPages);
    sheet->setObjectName(AName);
    auto *v = new QVBoxLayout(sheet);
    v->addWidget(ATop);
    AList->setParent(sheet);
    v->addWidget(AList, 1);
    FPages->addTab(sheet, ACaption);
  };
  FLists[AccessPage] = MakeList(this, QStringLiteral("LV"), QStringLiteral("Access databases"),
                                {QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Last Accessed"),
                                 QStringLiteral("Size")},
                                {180, 260, 140, 0});
  FLists[MSDEPage] = MakeList(this, QStringLiteral("LVMSDE"), QStringLiteral("SQL Server databases"),
                              {QStringLiteral("Database Name"), QStringLiteral("Servername"),
                               QStringLiteral("Last Accessed")},
                              {260, 200, 140});
  FLists[MySQLPage] = MakeList(this, QStringLiteral("LVMySQL"), QStringLiteral("MySQL databases"),
                               {QStringLiteral("Database Name"), QStringLiteral("Servername"), QStringLiteral("Port"),
                                QStringLiteral("Last Accessed")},
                               {240, 180, 60, 150});
  // The pages must be added in the order of TPage, because the tab index is compared with
  // AccessPage, MSDEPage and MySQLPage and used as an index into FLists.
  page(QStringLiteral("AccessTabSheet"), QStringLiteral("Access Databases"),
       new QLabel(QStringLiteral("Available Access Databases:"), this), FLists[AccessPage]);
  auto *serverTop = new QWidget(this);
  auto *serverRow = new QHBoxLayout(serverTop);
  serverRow->setContentsMargins(0, 0, 0, 0);
  serverRow->addWidget(new QLabel(QStringLiteral("SQL Server: "), serverTop));
  FServerLabel = new QLabel(serverTop);
  FServerLabel->setObjectName(QStringLiteral("ServerLabel"));
  serverRow->addWidget(FServerLabel, 1);
  page(QStringLiteral("MSDETabSheet"), QStringLiteral("Microsoft SQL Server Databases"), serverTop, FLists[MSDEPage]);
  page(QStringLiteral("MySQLTabSheet"), QStringLiteral("MySQL Databases"),
       new QLabel(QStringLiteral("MySQL Server: "), this), FLists[MySQLPage]);
  layout->addWidget(FPages, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOKButton = new QPushButton(QStringLiteral("Activate"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  // Stays off until a row is selected, since there is nothing to activate before that.
  FOKButton->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Goes to OKButtonClick and not straight to accept, so that the database is tried out before the
  // window closes.
  connect(FOKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  BuildToolbar(bar);
  for (TPage p : {AccessPage, MSDEPage, MySQLPage}) {
    connect(FLists[p], &QTreeWidget::itemSelectionChanged, this, [this, p] { SelectionChanged(p); });
    connect(FLists[p], &QTreeWidget::itemDoubleClicked, this, [this, p] { ListDoubleClicked(p); });
  }
  TranslateComponents(this);

  // Has to come before the three refreshes, which build their listings from FRecent.
  FRecent.LoadFromFile();
  RefreshAccessList();
  RefreshMSSQLList();
  RefreshMySQLList();
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  FServerLabel->setText(settings.DatabaseServerName());
  const int engine = settings.DatabaseType().value_or(dtAccess);
  // RowIsBold reads these two flags. The refreshes above filled the lists before the flags were
  // set, which is why the lists are filled once more below.
  FMSDEActive = engine == dtMSSQL;
  FMySQLActive = engine == dtMySQL;
  // The bold rows follow the engine in use.
  for (TPage p : {AccessPage, MSDEPage, MySQLPage})
    FillList(p);
  FPages->setCurrentIndex(FMSDEActive ? MSDEPage : FMySQLActive ? MySQLPage : AccessPage);
  // Connected only after the first page has been set, so the start runs PageChanged once, by the
  // call below, and a missing MySQL driver is not asked about twice.
  connect(FPages, &QTabWidget::currentChanged, this, [this] { PageChanged(true); });
  PageChanged(true);
  // The keyboard starts in the list of the page shown (Ctrl+Tab turns the pages).
  FLists[FPages->currentIndex()]->setFocus();
  resize(760, 440);
}

TDatabaseManagementForm::~TDatabaseManagementForm() = default;

// Makes the actions and menus and connects them to the methods below. The actions kept in members
// are those that PageChanged and SelectionChanged switch on and off.
void TDatabaseManagementForm::BuildToolbar(QToolBar *ABar)
{
  // Parented to the window and not yet placed: the caller adds the action to the toolbar or to a
  // menu.
  const auto action = [this](const QString &AName, const QString &ACaption, const QString &AHint) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(AName);
    if (!AHint.isEmpty())
      a->setToolTip(AHint);
    return a;
  };
  const auto menuButton = [this, ABar](const QString &AName, const QString &ACaption, const QString &AHint) {
    auto *menu = new QMenu(ACaption, this);
    menu->setObjectName(AName);
    auto *button = new QToolButton(ABar);
    // The menu takes the plain name and its button the same name with "Button" behind it, so that
    // findChild can tell the two apart.
    button->setObjectName(AName + QStringLiteral("Button"));
    button->setText(ACaption);
    button->setToolTip(AHint);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    ABar->addWidget(button);
    return menu;
  };
  QAction *create = action(QStringLiteral("TBNewDatabaseAction"), QStringLiteral("New..."), QStringLiteral("New Database"));
  QAction *open = action(QStringLiteral("TBOpenDBAction"), QStringLiteral("Open..."), QStringLiteral("Open Database"));
  connect(create, &QAction::triggered, this, [this] { NewDatabase(); });
  connect(open, &QAction::triggered, this, [this] { OpenDatabase(); });
  ABar->addAction(create);
  ABar->addAction(open);

  FImportMenu = menuButton(QStringLiteral("ImportMenu"), QStringLiteral("Import"),
                           QStringLiteral("Import data to the active Database"));
  // The entries are made afresh whenever the menu opens, so they follow the importers present at
  // that moment.
  connect(FImportMenu, &QMenu::aboutToShow, this, [this] { FillImportMenu(); });
  QMenu *exportMenu = menuButton(QStringLiteral("ExportMenu"), QStringLiteral("Export"),
                                 QStringLiteral("Export data from the active Database"));
  QAction *exportMIB = exportMenu->addAction(QStringLiteral("Export Virer Aruviri data..."));
  exportMIB->setObjectName(QStringLiteral("ExportMIBAction"));
  connect(exportMIB, &QAction::triggered, this, [this] { ExportMIBData(); });

  QMenu *tools = menuButton(QStringLiteral("ToolsMenu"), QStringLiteral("Tools"), QStringLiteral("Tools"));
  FCompressAction = action(QStringLiteral("CompressDatabaseAction"), QStringLiteral("Compress Database"), QString());
  FHousekeepAction = action(QStringLiteral("HousekeepAction"), QStringLiteral("Housekeep Database"), QString());
  // The entry names the optimisation of the database in use; a language file's caption of the action stands for it.
  FOptimizeAction =
      action(QStringLiteral("OptimizeMSSQLAction"), QStringLiteral("Optimize Active MS SQL Database"), QString());
  connect(FCompressAction, &QAction::triggered, this, [this] { CompressDatabase(); });
  connect(FHousekeepAction, &QAction::triggered, this, [this] { HousekeepDatabase(); });
  connect(FOptimizeAction, &QAction::triggered, this, [this] { OptimizeDatabase(); });
  tools->addAction(FCompressAction);
  tools->addAction(FHousekeepAction);
  tools->addAction(FOptimizeAction);
  ABar->addSeparator();
  FRemoveAction = action(QStringLiteral("TBRemoveAction"), QStringLiteral("Remove"), QStringLiteral("Remove database"));
  connect(FRemoveAction, &QAction::triggered, this, [this] { RemoveDatabase(); });
  ABar->addAction(FRemoveAction);
  // The toolbar's buttons are on the keyboard's way too, before the pages.
  for (QToolButton *button : ABar->findChildren<QToolButton *>())
    button->setFocusPolicy(Qt::TabFocus);
}

// Shows the window and stores the choice only after it has closed with OK. By then done has
// written the engine to the settings, on which ActivateSelectedDatabase relies.
int TDatabaseManagementForm::ManageDatabases(QWidget *AOwner, TDatabaseManagementContext AContext)
{
  TDatabaseManagementForm form(AOwner, std::move(AContext));
  const int result = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
  if (result == mrOk)
    form.ActivateSelectedDatabase();
  return result;
}

// --- The lists.

void TDatabaseManagementForm::FillList(TPage APage)
{
  QTreeWidget *list = FLists[APage];
  // With the signals blocked, SelectionChanged does not run while the rows are replaced. The
  // selection is lost all the same, so the methods that remove or compress call
  // UpdateActivateButton afterwards.
  const QSignalBlocker block(list);
  list->clear();
  const TDatabaseListing &listing = FListings[APage];
  // Items are added in the order of the listing, which keeps item i and Rows[i] the same database.
  for (int i = 0; i < int(listing.Rows.size()); ++i) {
    const TDatabaseListRow &row = listing.Rows[size_t(i)];
    QStringList columns;
    // The columns must follow the headers given to MakeList. For an Access file the Server field
    // fills the Path column, and only MySQL rows show a port.
    if (APage == AccessPage)
      columns = {row.Name, row.Server, LastAccessText(row.LastAccessed), row.SizeText};
    else if (APage == MSDEPage)
      columns = {row.Name, row.Server, LastAccessText(row.LastAccessed)};
    else
      columns = {row.Name, row.Server, QString::number(row.Port), LastAccessText(row.LastAccessed)};
    auto *item = new QTreeWidgetItem(columns);
    if (RowIsBold(APage, i))
      for (int c = 0; c < columns.size(); ++c) {
        QFont f = item->font(c);
        f.setBold(true);
        item->setFont(c, f);
      }
    list->addTopLevelItem(item);
  }
}

// Replaces the listing before the list, since FillList reads only FListings. Call it after a
// change to FRecent or to the files.
void TDatabaseManagementForm::RefreshAccessList()
{
  FListings[AccessPage] = AccessDatabaseListing(FRecent);
  FillList(AccessPage);
}

// Both server listings receive the same database and server name from the settings, so ActiveRow
// alone does not settle which engine is in use; RowIsBold adds that.
void TDatabaseManagementForm::RefreshMSSQLList()
{
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  FListings[MSDEPage] = ServerDatabaseListing(FRecent, dtMSSQL, settings.DatabaseName(), settings.DatabaseServerName(),
                                              FContext.ComputerName);
  FillList(MSDEPage);
}

void TDatabaseManagementForm::RefreshMySQLList()
{
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  FListings[MySQLPage] = ServerDatabaseListing(FRecent, dtMySQL, settings.DatabaseName(), settings.DatabaseServerName(),
                                               FContext.ComputerName);
  FillList(MySQLPage);
}

// A row is bold when it is the active row of its list and the list belongs to the engine in use,
// so at most one of the three lists shows a bold row. The test for a negative row keeps "nothing
// selected" (-1) from matching a listing without an active row.
bool TDatabaseManagementForm::RowIsBold(TPage APage, int ARow) const
{
  if (ARow < 0 || ARow != FListings[APage].ActiveRow)
    return false;
  switch (APage) {
  case AccessPage:
    return !FMSDEActive && !FMySQLActive;
  case MSDEPage:
    return FMSDEActive;
  case MySQLPage:
    return FMySQLActive;
  }
  return false;
}

// The bold row and the database in use are the same by definition; the second name serves the
// checks on removal and double click.
bool TDatabaseManagementForm::RowIsInUse(TPage APage, int ARow) const { return RowIsBold(APage, ARow); }

// Returns -1 when nothing is selected; callers must test for it before using the result as an
// index.
int TDatabaseManagementForm::SelectedRow(TPage APage) const
{
  const QList<QTreeWidgetItem *> selected = FLists[APage]->selectedItems();
  return selected.isEmpty() ? -1 : FLists[APage]->indexOfTopLevelItem(selected.first());
}

// Collects each server name once, in the order of the rows, for the dialogs that ask for a server.
QStringList TDatabaseManagementForm::ServerList(TPage APage) const
{
  QStringList servers;
  for (const TDatabaseListRow &row : FListings[APage].Rows)
    if (!servers.contains(row.Server))
      servers << row.Server;
  return servers;
}

// Sets all the fields of the choice together, so no server, password or port of an earlier choice
// is left behind. For an Access file the item is its path and the login is empty.
void TDatabaseManagementForm::Choose(TDatabaseType AType, const QString &AItem, const TServerLogin &ALogin)
{
  FStoredItemDatabaseType = AType;
  FStoredItem = AItem;
  FStoredItemServer = ALogin.Server;
  FStoredItemUsername = ALogin.User;
  FStoredItemPassword = ALogin.Password;
  FStoredItemPort = ALogin.Port;
}

// Takes over the selected row as the choice, clears the other two lists and brings the buttons up
// to date.
void TDatabaseManagementForm::SelectionChanged(TPage APage)
{
  if (FSelecting)
    return;
  const int row = SelectedRow(APage);
  // The selection was emptied. Remove is set only for the page shown, and stays on for the server
  // pages, in line with PageChanged for a page without a row.
  if (row < 0) {
    FOKButton->setEnabled(false);
    if (APage == FPages->currentIndex())
      FRemoveAction->setEnabled(APage != AccessPage);
    return;
  }
  const TDatabaseListRow &r = FListings[APage].Rows[size_t(row)];
  if (APage == AccessPage)
    Choose(dtAccess, r.Item(), {});
  else
    Choose(r.Type, r.Name, {r.Server, r.User, r.Password, APage == MySQLPage ? r.Port : 0});
  // One row is chosen in all three lists.
  FSelecting = true;
  for (TPage other : {AccessPage, MSDEPage, MySQLPage})
    if (other != APage)
      FLists[other]->clearSelection();
  FSelecting = false;
  FOKButton->setEnabled(true);
  PageChanged();
}

// Looks at all three lists, because the selected row may be on a page that is not shown.
void TDatabaseManagementForm::UpdateActivateButton()
{
  bool any = false;
  for (TPage p : {AccessPage, MSDEPage, MySQLPage})
    any = any || SelectedRow(p) >= 0;
  FOKButton->setEnabled(any);
}

// A double click on the database in use does nothing, as there is nothing to switch to; on another
// row it acts like the Activate button.
void TDatabaseManagementForm::ListDoubleClicked(TPage APage)
{
  const int row = SelectedRow(APage);
  if (row < 0 || RowIsInUse(APage, row))
    return;
  OKButtonClick();
}

// Sets which tools and removals are possible for the page and row shown. Compressing depends on
// the page, optimising on the engine in use.
void TDatabaseManagementForm::PageChanged(bool ATurned)
{
  const int page = FPages->currentIndex();
  FCompressAction->setEnabled(page == AccessPage);
  FOptimizeAction->setEnabled(FMSDEActive);
  // Removal: never the database in use; the server pages' action runs without a row too (and does nothing).
  const int row = page >= 0 ? SelectedRow(TPage(page)) : -1;
  // With an Access file in use as row 2, Remove is off for row 2 and on for row 0. While a server
  // engine is in use, row 2 may be removed as well, being only the last file used.
  if (page == AccessPage)
    FRemoveAction->setEnabled(row >= 0 && ((FMSDEActive || FMySQLActive) || row != FListings[AccessPage].ActiveRow));
  else
    FRemoveAction->setEnabled(row < 0 || !RowIsInUse(TPage(page), row));
  // Only turning to the page asks about the driver; a mere change of selection must not bring up
  // the question again.
  if (page == MySQLPage && ATurned)
    MySQLClientReady();
}

// Returns true when the driver is recent enough, and also when there is no data module to ask.
// Otherwise it offers the download and returns false whatever the answer, so callers give up the
// current step.
bool TDatabaseManagementForm::MySQLClientReady()
{
  if (!FContext.Data || FContext.Data->CheckMyODBCDriverVersion())
    return true;
  int major = 0, minor = 0, build = 0;
  const QString version = FContext.Data->GetMyODBCVersion(major, minor, build);
  TMessageRequest ask;
  ask.Text = FillTemplate(DatabaseMiscText(297), {version});
  ask.Type = mtError;
  ask.Buttons = QMessageBox::Yes | QMessageBox::No;
  if (ShowMessageBox(ask) == mrYes)
    TZ9Global::DownloadMyODBC();
  return false;
}

// --- Activate and closing.

bool TDatabaseManagementForm::CheckDBVersionProceed(TDatabaseType AType, const QString &AFilename, int APort,
                                                    const QString &APassword, const QString &AUserName,
                                                    const QString &AServerName, const QString &ADatabaseName)
{
  // Only reads the version and asks; nothing is upgraded here. True means go on, either because no
  // upgrade is needed or because the user agreed. Callers for a server pass the database name as
  // AFilename too.
  const QString version = FContext.Calls.ReadVersion(TDatabaseConnection::GetConnectionParamsByParams(
      AType, AFilename, ADatabaseName, AServerName, AUserName, APassword, APort));
  if (!DatabaseNeedsUpgrade(version))
    return true;
  TMessageRequest ask;
  ask.Text = QStringLiteral(
      "The database you are opening must be upgraded to be able to \r\nuse it with this version of Tavrin.\r\nWould "
      "you like to upgrade the database now?\r\n\r\nNote:\r\nOnce upgraded, the database will not work with older "
      "versions \r\nof Tavrin.\r\nUpgrading a database can take several minutes, \r\ndepending on the size of the "
      "database.");
  ask.Type = mtConfirmation;
  ask.Buttons = QMessageBox::Yes | QMessageBox::No;
  return ShowMessageBox(ask) == mrYes;
}

// Tries the database out in three steps: a test for server engines, a connection, and the question
// about an upgrade. A failure or a No at any of them returns with the window open, so that the
// user can choose something else.
void TDatabaseManagementForm::OKButtonClick()
{
  const TDatabaseType engine = FPages->currentIndex() == MSDEPage    ? dtMSSQL
                               : FPages->currentIndex() == MySQLPage ? dtMySQL
                                                                     : dtAccess;
  const TServerLogin login{FStoredItemServer, FStoredItemUsername, FStoredItemPassword, FStoredItemPort};
  // An Access file has no server to test, so it goes directly to the connection.
  if (engine != dtAccess && !FContext.Calls.TestDatabase(engine, login, FStoredItem)) {
    DatabaseErrorBox(DatabaseMiscText(576));
    return;
  }
  try {
    // Lives inside the try block, so the normal cursor is back before the error box of the handler
    // appears.
    TWaitCursor wait;
    FContext.Calls.Connect(TDatabaseConnection::GetConnectionParamsByParams(
        FStoredItemDatabaseType, FStoredItem, FStoredItem, FStoredItemServer, FStoredItemUsername, FStoredItemPassword,
        FStoredItemPort));
  } catch (const Exception &e) {
    DatabaseErrorBox(QStringLiteral("Error connecting to the selected database.\r\rMessage:\r%1").arg(e.Message()));
    return;
  }
  if (!CheckDBVersionProceed(engine, FStoredItem, engine == dtMySQL ? FStoredItemPort : 0, FStoredItemPassword,
                             FStoredItemUsername, FStoredItemServer, FStoredItem))
    return;
  // Set before accept, because accept leads to done, which reads it.
  FOKResult = true;
  accept();
}

// Accept, Cancel, Escape and the close button all end here, which makes it the one place to hold
// the window open and to store the engine.
void TDatabaseManagementForm::done(int AResult)
{
  // The window stays while an import runs; it closes itself at the job's end.
  if (FConvertingDatabase)
    return;
  const bool ok = FOKResult || AResult == QDialog::Accepted;
  // The engine is written to the settings and to the running session together. A type outside
  // dtAccess to dtMySQL leaves both unchanged, yet the window still closes.
  if (ok && FStoredItemDatabaseType >= dtAccess && FStoredItemDatabaseType <= dtMySQL) {
    DatabaseSettings().SetDatabaseType(FStoredItemDatabaseType);
    DbSession().SetDatabaseType(uint8_t(FStoredItemDatabaseType));
  }
  QDialog::done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// Writes the choice to the settings, for the engine that done has just stored there. The recent
// list comes last in both branches, so an error from it cannot keep the settings from being
// written.
void TDatabaseManagementForm::ActivateSelectedDatabase()
{
  if (FStoredItem.isEmpty())
    return;
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  const int engine = settings.DatabaseType().value_or(dtAccess);
  try {
    // For Access the path alone identifies the database; the server settings are left as they are.
    if (engine == dtAccess) {
      settings.SetRecentAccessDatabase(FStoredItem);
      FRecent.AddDatabaseToRecentList(dtAccess, FStoredItem, QString(), QString(), QString(), 0);
      return;
    }
    settings.SetDatabaseName(FStoredItem);
    settings.SetDatabaseServerName(FStoredItemServer);
    settings.SetDatabaseUserName(FStoredItemUsername);
    settings.SetDatabasePassword(FStoredItemPassword);
    // Only MySQL has a port of its own; for SQL Server the stored port is not touched and the list
    // gets 0.
    if (engine == dtMySQL)
      settings.SetDatabasePort(FStoredItemPort);
    FRecent.AddDatabaseToRecentList(TDatabaseType(engine), FStoredItem, FStoredItemServer, FStoredItemUsername,
                                    FStoredItemPassword, engine == dtMySQL ? FStoredItemPort : 0);
  } catch (const Exception &e) {
    // The settings are written: the program works on the database; only the list of databases lacks it.
    DatabaseErrorBox(e.Message());
  }
}

// --- New, Open, Remove.

void TDatabaseManagementForm::ForPageShown(void (TDatabaseManagementForm::*AFile)(),
                                           void (TDatabaseManagementForm::*AServer)(TDatabaseType))
{
  // Sends New, Open and Remove to the method for files or the one for servers, by the page shown.
  // The server method gets its engine from the page too, so one method serves both server engines.
  const int page = FPages->currentIndex();
  if (page == AccessPage)
    (this->*AFile)();
  else
    (this->*AServer)(page == MySQLPage ? dtMySQL : dtMSSQL);
}

void TDatabaseManagementForm::NewDatabase()
{
  ForPageShown(&TDatabaseManagementForm::NewFileDatabase, &TDatabaseManagementForm::NewServerDatabase);
}

void TDatabaseManagementForm::OpenDatabase()
{
  ForPageShown(&TDatabaseManagementForm::OpenFileDatabase, &TDatabaseManagementForm::OpenServerDatabase);
}

void TDatabaseManagementForm::RemoveDatabase()
{
  ForPageShown(&TDatabaseManagementForm::RemoveFileDatabase, &TDatabaseManagementForm::RemoveServerDatabase);
}

// Creates the file, notes it in the recent list and closes the window with it as the choice.
// OKButtonClick is bypassed, so a file just created gets no connection test and no upgrade
// question.
void TDatabaseManagementForm::NewFileDatabase()
{
  const QString file =
      FContext.ChooseFile(this, true, TRegTavrinDatabaseSettings::TavrinDataPath() + QStringLiteral("default.db"));
  if (file.isEmpty())
    return;
  const QString inUse = DatabaseSettings().RecentAccessDatabase();
  // Refuses the file in use, which would otherwise be created over while connected. Absolute paths
  // are compared because canonicalFilePath is empty for a file that does not exist yet, the usual
  // case here.
  if (!inUse.isEmpty() && QFileInfo(file).absoluteFilePath() == QFileInfo(inUse).absoluteFilePath()) {
    MessageDlg(DatabaseMiscText(294), mtInformation, QMessageBox::Ok);
    return;
  }
  {
    TWaitCursor wait;
    CreateCollectionDatabaseFile(file);
  }
  // The database layer has told the user why a file could not be made.
  if (!QFileInfo(file).isFile())
    return;
  try {
    // A failure of the recent list is reported but does not stop the switch, since the database
    // itself is there.
    FRecent.AddDatabaseToRecentList(dtAccess, file, QString(), QString(), QString(), 0);
  } catch (const Exception &e) {
    DatabaseErrorBox(e.Message());
  }
  RefreshAccessList();
  Choose(dtAccess, file, {});
  FOKResult = true;
  accept();
}

// Opens an existing file and closes the window with it as the choice.
void TDatabaseManagementForm::OpenFileDatabase()
{
  const QString file = FContext.ChooseFile(this, false, TRegTavrinDatabaseSettings::TavrinDataPath());
  if (file.isEmpty())
    return;
  // Asked before the recent list is touched, so a No leaves no entry behind.
  if (!CheckDBVersionProceed(dtAccess, file, 0, QString(), QString(), QStringLiteral("localhost"),
                             QStringLiteral("Tavrin")))
    return;
  try {
    FRecent.AddDatabaseToRecentList(dtAccess, file, QString(), QString(), QString(), 0);
  } catch (const Exception &e) {
    DatabaseErrorBox(e.Message());
  }
  Choose(dtAccess, file, {});
  FOKResult = true;
  accept();
}

// The common end of creating and opening a server database: notes it, makes it the choice and
// closes the window. An error from the recent list is only shown.
void TDatabaseManagementForm::ChooseServerDatabase(TDatabaseType AType, const TServerDatabaseChoice &AChoice)
{
  try {
    FRecent.AddDatabaseToRecentList(AType, AChoice.Database, AChoice.Login.Server, AChoice.Login.User,
                                    AChoice.Login.Password, AType == dtMySQL ? AChoice.Login.Port : 0);
  } catch (const Exception &e) {
    DatabaseErrorBox(e.Message());
  }
  TServerLogin login = AChoice.Login;
  // The port belongs to MySQL; cleared here, the choice holds the same 0 for SQL Server that
  // SelectionChanged stores.
  if (AType != dtMySQL)
    login.Port = 0;
  Choose(AType, AChoice.Database, login);
  FOKResult = true;
  accept();
}

// The dialogs create the database and fill choice, which counts only when they return mrOk. The
// driver is checked first, as the MySQL dialog needs it to reach a server.
void TDatabaseManagementForm::NewServerDatabase(TDatabaseType AType)
{
  if (AType == dtMySQL && !MySQLClientReady())
    return;
  TServerDatabaseChoice choice;
  const QStringList servers = ServerList(AType == dtMySQL ? MySQLPage : MSDEPage);
  const int result =
      AType == dtMySQL
          ? TNewMySQLForm::CreateNewMySQLDatabase(this, servers, FContext.Calls, choice, FContext.OnServerDialogShown)
          : TNewSQLServerForm::CreateNewSQLServerDatabase(this, servers, FContext.Calls, choice,
                                                          FContext.OnServerDialogShown);
  if (result == mrOk)
    ChooseServerDatabase(AType, choice);
}

// Writes the data of the active database to an XML file in the worker thread. The window stays
// open when it is done.
void TDatabaseManagementForm::ExportMIBData()
{
  if (FConvertingDatabase)
    return;
  const QString file = FContext.ChooseExchangeFile(this, true);
  if (file.isEmpty())
    return;
  // Set before the worker starts, because WorkerFinished decides by it how to end.
  FJobKind = TJobKind::MIBExport;
  StartWorker(TConvert2005DBWorkerThread::ExportMIBWorker(file, TDatabaseConnection::ActiveConnectionParams(), this),
              QStringLiteral("Initializing export"));
}

// Asks for file and data types in one dialog, then imports into the active database.
void TDatabaseManagementForm::ImportMIBData()
{
  if (FConvertingDatabase)
    return;
  QString file;
  TMIBImportTypes types;
  // The file chooser is handed over as a function taking its owner, so the file dialog opens above
  // the import dialog and not above this window. Any result but 1 cancels.
  if (TMIBImportDialogForm::ShowImportDialog(
          this, file, types, [this](QWidget *AOwner) { return FContext.ChooseExchangeFile(AOwner, false); },
          FContext.OnMIBImportDialogShown) != 1)
    return;
  FJobKind = TJobKind::MIBImport;
  StartWorker(
      TConvert2005DBWorkerThread::ImportMIBWorker(file, types, TDatabaseConnection::ActiveConnectionParams(), this),
      QStringLiteral("Initializing import"));
}

// Lets the user pick an existing server database, for opening as well as for importing. AChoice is
// to be used only when this returns true.
bool TDatabaseManagementForm::SelectServerDatabase(TDatabaseType AType, TServerDatabaseChoice &AChoice)
{
  const QStringList servers = ServerList(AType == dtMySQL ? MySQLPage : MSDEPage);
  const int result =
      AType == dtMySQL
          ? TOpenMySQLDatabaseForm::SelectDatabase(this, servers, FContext.Calls, AChoice, FContext.OnServerDialogShown)
          : TOpenMSDEDatabaseForm::SelectDatabase(this, servers, FContext.Calls, AChoice, FContext.OnServerDialogShown);
  return result == mrOk;
}

// Checks the driver, asks for the database and then for an upgrade if one is needed. Only after
// all three is the choice stored and the window closed.
void TDatabaseManagementForm::OpenServerDatabase(TDatabaseType AType)
{
  if (AType == dtMySQL && !MySQLClientReady())
    return;
  TServerDatabaseChoice choice;
  if (!SelectServerDatabase(AType, choice))
    return;
  const int port = AType == dtMySQL ? choice.Login.Port : 0;
  if (CheckDBVersionProceed(AType, choice.Database, port, choice.Login.Password, choice.Login.User,
                            choice.Login.Server, choice.Database))
    ChooseServerDatabase(AType, choice);
}

// Asks how to remove the selected file and does it in the callback. The row is copied and the
// window held by a QPointer, so the answer can come after the listing was rebuilt or the window
// destroyed.
void TDatabaseManagementForm::RemoveFileDatabase()
{
  const int row = SelectedRow(AccessPage);
  if (row < 0)
    return;
  const TDatabaseListRow r = FListings[AccessPage].Rows[size_t(row)];
  const QPointer<TDatabaseManagementForm> self(this);
  TRemoveItemsForm::RemoveDatabase(this, false, [self, r](const TRemoveItemsAnswer &AAnswer) {
    if (!self)
      return;
    QString error;
    // The namespace is written out because the plain name would find the method of this class.
    // LibraryOnly is turned round: when it is set, the database leaves the list but its file is
    // not deleted.
    if (!tavrin::RemoveFileDatabase(self->FRecent, r.Server, r.Name, !AAnswer.LibraryOnly, error))
      DatabaseErrorBox(error);
    // Refreshed after a failure too. The selection goes with the old rows, so both button updates
    // have to follow.
    self->RefreshAccessList();
    self->UpdateActivateButton();
    self->PageChanged();
  });
}

// The server counterpart of RemoveFileDatabase, with the same copy of the row and the same guard
// for a window that is gone by the time of the answer.
void TDatabaseManagementForm::RemoveServerDatabase(TDatabaseType AType)
{
  const TPage page = AType == dtMySQL ? MySQLPage : MSDEPage;
  const int row = SelectedRow(page);
  if (row < 0)
    return;
  const TDatabaseListRow r = FListings[page].Rows[size_t(row)];
  const QPointer<TDatabaseManagementForm> self(this);
  TRemoveItemsForm::RemoveMSDEDatabase(this, false, [self, r, AType, page](const TRemoveItemsAnswer &AAnswer) {
    if (!self)
      return;
    // The DROP goes to the server the row shows (this computer or "localhost" for an entry stored without one);
    // the list forgets the entry as it stores it.
    const TServerLogin login{r.Server, r.User, r.Password, AType == dtMySQL ? r.Port : 0};
    const TServerDatabaseCalls &calls = self->FContext.Calls;
    QString error;
    const bool removed = tavrin::RemoveServerDatabase(
        self->FRecent, AType, r.Name, r.StoredServer, r.User, r.Password, login.Port, !AAnswer.LibraryOnly, error,
        [&calls, AType, login](const TAdoConnectParams &, const QString &AStatement) {
          calls.RunStatement(AType, login, AStatement);
        });
    if (!removed)
      DatabaseErrorBox(error);
    else if (page == MySQLPage)
      self->RefreshMySQLList();
    else
      self->RefreshMSSQLList();
    self->UpdateActivateButton();
    self->PageChanged();
  });
}

// --- The tools.

void TDatabaseManagementForm::CompressDatabase()
{
  // Works on the Access file named in the settings, whatever row is selected, and does nothing
  // while the session runs on SQL Server.
  TTavrinSession &session = DbSession();
  if (session.MSDEActive())
    return;
  // The main connection is closed for the rename and opened again only when it is on the file.
  TAdoConnection *main = !FMSDEActive && !FMySQLActive ? TDatabaseCommandHelper::MainConnection() : nullptr;
  TCompactOutcome outcome;
  {
    // The block ends the hour-glass before the result is reported.
    TWaitCursor wait;
    outcome = CompactFileDatabase(DatabaseSettings().RecentAccessDatabase(), main, session.BackgroundCacheThreadActive());
  }
  if (!outcome.Message.isEmpty())
    DatabaseErrorBox(outcome.Message);
  // Builds the rows again so that the Size column shows the file as it is now.
  RefreshAccessList();
  UpdateActivateButton();
}

// Runs the optimising statements one after another on the SQL Server database in use. The name
// comes from the active row, the login from the settings. It does nothing when SQL Server is not
// in use or its database is not in the list.
void TDatabaseManagementForm::OptimizeDatabase()
{
  const int active = FListings[MSDEPage].ActiveRow;
  if (!FMSDEActive || active < 0)
    return;
  const QString name = FListings[MSDEPage].Rows[size_t(active)].Name;
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  const TServerLogin login{settings.DatabaseServerName(), settings.DatabaseUserName(), settings.DatabasePassword(), 0};
  const std::vector<TOptimizeStep> steps = OptimizeSteps(name);
  TWaitCursor wait;
  // The scale is one longer than the number of steps: with 4 steps it runs to 5 and the last
  // statement is shown at 4, so the bar is not full while work is still going on.
  TNewProgressForm::ShowProgressDialog(int(steps.size()) + 1, ptOptimizingDB, false);
  // Takes the progress window away on leaving the method, also when a statement throws; such an
  // exception goes on to the caller.
  struct TProgressGone
  {
    ~TProgressGone() { TNewProgressForm::DeleteProgress(); }
  } gone;
  for (size_t i = 0; i < steps.size(); ++i) {
    TNewProgressForm::UpdateProgressEx(steps[i].Progress, int(i) + 1, int(steps.size()) + 1, QString());
    // The statements run in this thread and block it, so the new progress text is painted here,
    // before the next one starts.
    QCoreApplication::processEvents();
    FContext.Calls.RunStatement(dtMSSQL, login, steps[i].Statement);
  }
}

// Needs both data modules and quietly does nothing without them. The namespace picks the function
// of the same name instead of calling this method again.
void TDatabaseManagementForm::HousekeepDatabase()
{
  if (!FContext.Management || !FContext.Data)
    return;
  TWaitCursor wait;
  tavrin::HousekeepDatabase(*FContext.Management, *FContext.Data);
}

void TDatabaseManagementForm::FillImportMenu()
{
  // Clearing first keeps the entries from doubling, as this runs each time the menu is about to
  // open.
  FImportMenu->clear();
  const struct
  {
    const char *Name;
    const char *Caption;
    TDatabaseType Engine;
  } imports[] = {{"ImportTavrin2005Action", "Import Tavrin Access database", dtAccess},
                 {"ImportMSDE2005Action", "Import Tavrin SQL Server Database", dtMSSQL},
                 {"ImportMySQLAction", "Import Tavrin MySQL database", dtMySQL}};
  for (const auto &import : imports) {
    QAction *a = FImportMenu->addAction(QString::fromLatin1(import.Caption));
    a->setObjectName(QString::fromLatin1(import.Name));
    // Captured by value, because the table is local and gone by the time the entry is chosen.
    const TDatabaseType engine = import.Engine;
    connect(a, &QAction::triggered, this, [this, engine] { ImportTavrinDatabase(engine); });
  }
  QAction *mib = FImportMenu->addAction(QStringLiteral("Import Virer Aruviri data..."));
  mib->setObjectName(QStringLiteral("ImportMIBAction"));
  connect(mib, &QAction::triggered, this, [this] { ImportMIBData(); });
  FImportMenu->addSeparator();
  const IZQImportManager *importers = Glo()->ImportManager();
  // Without an import manager the loop does not run and the menu ends after the fixed entries. The
  // index i is what identifies the importer later on.
  for (int i = 0; importers && i < importers->Count(); ++i) {
    QAction *a = FImportMenu->addAction(QStringLiteral("Import from \"%1\"").arg(importers->ImporterName(i)));
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] {
      if (!FContext.Data || !FContext.Management)
        return;
      // The run outlives this window, which closes as after every import.
      TKVXImportManager::RunProgramImporter(*FContext.Data, *FContext.Management, i, parentWidget(), qApp);
      reject();
    });
  }
}

// --- Importing another library database.

void TDatabaseManagementForm::ImportTavrinDatabase(TDatabaseType AType)
{
  // Goes through the checks in order: no job running, driver present, target empty or the user
  // content, source chosen, source not the target. Nothing is changed before the last of them, and
  // any failure ends the import.
  if (FConvertingDatabase)
    return;
  if (AType == dtMySQL && !MySQLClientReady())
    return;
  // The database in use is to be empty, unless the user wants it filled all the same.
  try {
    const QString count = QStringLiteral("SELECT Count(Detail_ID) FROM tblDetail;");
    int tracks;
    // The data module's connection is used when there is one; otherwise a short-lived connection
    // to the active database does the count. If counting fails, the import is not started.
    if (FContext.Data) {
      tracks = FContext.Data->DBEConnection().Scalar(count).toInt();
    } else {
      TAdoConnection main(TDatabaseConnection::ActiveConnectionParams());
      tracks = main.Scalar(count).toInt();
    }
    if (tracks > 0 && MessageDlg(DatabaseMiscText(296), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
  } catch (const Exception &e) {
    DatabaseErrorBox(e.Message());
    return;
  }
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  const TDatabaseType inUse = TDatabaseConnection::GetDatabaseTypeFromRegistry();
  TImportSource source;
  source.Engine = AType;
  if (AType == dtAccess) {
    const QString file = FContext.ChooseFile(this, false, TRegTavrinDatabaseSettings::TavrinDataPath());
    if (file.isEmpty())
      return;
    // A database cannot be imported into itself. Both files should exist here, so canonical paths
    // are compared, which also recognises one file reached by two different paths.
    if (inUse == dtAccess && QFileInfo(file).canonicalFilePath() ==
                                 QFileInfo(settings.RecentAccessDatabase()).canonicalFilePath()) {
      DatabaseErrorBox(DatabaseMiscText(295));
      return;
    }
    source.Path = file;
  } else {
    TServerDatabaseChoice choice;
    if (!SelectServerDatabase(AType, choice))
      return;
    const int port = AType == dtMySQL ? choice.Login.Port : 0;
    // Server and name must both match and, for MySQL, the port as well: the same names on ports
    // 3306 and 3307 are two databases.
    if (inUse == AType && choice.Login.Server == settings.DatabaseServerName() &&
        choice.Database == settings.DatabaseName() && (AType != dtMySQL || port == settings.DatabasePort())) {
      DatabaseErrorBox(DatabaseMiscText(295));
      return;
    }
    // The import upgrades a server source in place: only with the user's consent.
    if (!CheckDBVersionProceed(AType, choice.Database, port, choice.Login.Password, choice.Login.User,
                               choice.Login.Server, choice.Database))
      return;
    // For a server source, Path holds the server name; for an Access source it holds the file.
    source.Path = choice.Login.Server;
    source.DatabaseName = choice.Database;
    source.Port = port;
    source.UserName = choice.Login.User;
    source.Password = choice.Login.Password;
  }

  FJobKind = TJobKind::Database;
  StartWorker(std::make_unique<TConvert2005DBWorkerThread>(source, TDatabaseConnection::ActiveConnectionParams(), this),
              QStringLiteral("Initializing import"));
}

// Takes ownership of the worker, shows the progress window and starts the thread. FJobKind must
// already be set. Everything done here is undone in WorkerFinished.
void TDatabaseManagementForm::StartWorker(std::unique_ptr<TConvert2005DBWorkerThread> AWorker,
                                          const QString &AFirstText)
{
  // Set directly and not through TWaitCursor, since it must outlast this method; WorkerFinished
  // restores it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FSmallProgress = new TSmallProgressForm(this);
  // Closing the progress window also deletes it, so WorkerFinished closes it and then drops the
  // pointer.
  FSmallProgress->setAttribute(Qt::WA_DeleteOnClose);
  FSmallProgress->SetStatusTextMode(AFirstText);
  FSmallProgress->ShowMarquee(false);
  // Set before the start: from here on done refuses to close the window, and the import and export
  // methods return at once.
  FConvertingDatabase = true;
  FConvert2005DBWorkerThread = std::move(AWorker);
  FConvert2005DBWorkerThread->ThreadMethod = [this](const QString &AText, int APosition, int AMax) {
    ShowWorkerProgress(AText, APosition, AMax);
  };
  // Queued, so that WorkerFinished runs from the event loop and not inside the worker's own
  // signal; it destroys the worker.
  connect(FConvert2005DBWorkerThread.get(), &QThread::finished, this, [this] { WorkerFinished(); },
          Qt::QueuedConnection);
  FSmallProgress->setWindowModality(Qt::WindowModal);
  FSmallProgress->open();
  FConvert2005DBWorkerThread->start();
}

// Progress that arrives after the window has gone is dropped.
void TDatabaseManagementForm::ShowWorkerProgress(const QString &AText, int APosition, int AMax)
{
  if (FSmallProgress)
    FSmallProgress->SetParams(APosition, AMax, AText, QString());
}

// Ends a job: collects its errors, takes down what StartWorker set up, and reports. After an
// import it also refreshes the views and closes the window.
void TDatabaseManagementForm::WorkerFinished()
{
  if (!FConvert2005DBWorkerThread)
    return;
  // The finished signal comes shortly before the thread has really ended, and destroying a QThread
  // that still runs aborts the program.
  FConvert2005DBWorkerThread->wait();
  // Both lists are taken before the worker is destroyed. The shown errors are told one by one; the
  // full list only decides between the two closing messages.
  const QStringList errors = FConvert2005DBWorkerThread->ErrorList();
  const QStringList shown = FConvert2005DBWorkerThread->ShownErrors();
  FConvert2005DBWorkerThread.reset();
  if (FSmallProgress)
    FSmallProgress->close();
  FSmallProgress = nullptr;
  // Must be cleared before reject below, or done would refuse to close the window.
  FConvertingDatabase = false;
  QApplication::restoreOverrideCursor();
  if (FJobKind == TJobKind::MIBExport) {
    // The window stays open; only a failure is told.
    for (const QString &text : shown)
      DatabaseErrorBox(text);
    return;
  }
  // The views read what the job wrote over its own connection.
  if (FJobKind == TJobKind::Database && FContext.Data) {
    try {
      // Only after importing a whole database is the main connection refreshed. An error here is
      // shown, and the views are still told to reload.
      FContext.Data->RefreshConnection();
    } catch (const Exception &e) {
      DatabaseErrorBox(e.Message());
    }
  }
  // Sent after the connection is refreshed, so the views read the new data.
  for (const TTavrinEvent event : {dvgRefreshFilterFrames, dvgClearFileList, dvgRefreshViews})
    BrowserEventManager().CastNotification(event, QVariant(-1));
  for (const QString &text : shown)
    DatabaseErrorBox(text);
  const QString done = FJobKind == TJobKind::MIBImport
                           ? QStringLiteral("Successfully imported the Music Information Browser data")
                           : QStringLiteral("Successfully imported the Tavrin database");
  MessageDlg(errors.isEmpty() ? done
                              : QStringLiteral("Some of your data could not be imported, please contact our support."),
             mtInformation, QMessageBox::Ok);
  // An import fills the database in use and does not switch to another. Closing as rejected makes
  // ManageDatabases return mrCancel, so ActivateSelectedDatabase is not run.
  FOKResult = false;
  reject();
}

// Makes the window known to the shell by name. The two functions are kept and called each time the
// window opens, not now, so the data modules need not exist at registration; an empty function
// counts as no module.
void RegisterDatabaseManagement(std::function<TManagementDataModule *()> AManagement,
                                std::function<TTavrinDataModule *()> AData)
{
  // Given as a function for the same reason: the main connection is asked for when it is needed.
  RegisterPlayDataWindow([] { return TDatabaseCommandHelper::MainConnection(); });
  RegisterToolWindow(QStringLiteral("DatabaseManagement"), [AManagement, AData](const TToolWindowRequest &ARequest) {
    TDatabaseManagementContext context;
    context.RecentFile = Glo()->GetRecentDBFile();
    context.Management = AManagement ? AManagement() : nullptr;
    context.Data = AData ? AData() : nullptr;
    // The result is true only if a database was activated. Without an owner in the request, the
    // active window takes that part.
    return TDatabaseManagementForm::ManageDatabases(ARequest.Owner ? ARequest.Owner : QApplication::activeWindow(),
                                                    std::move(context)) == mrOk;
  });
}

} // namespace tavrin
