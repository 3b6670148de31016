/*
 * Lets the user create or open a database on a MySQL or Microsoft SQL Server through one dialog
 * class built in four variants, by database type and by New or Open. The dialog reaches the server
 * only through the functions in TServerDatabaseCalls, which Library binds to the real database
 * code and a caller can replace. CreateNew and SelectExisting run the dialog modally, read the
 * login and name from the closed form, then create or test the database and fill AChoice only on
 * success. In the Open variant the list is filled by Refresh, so a refresh has to come before a
 * database can be selected and OK accepted.
 */
#include "dbadmin/ServerDatabaseForms.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/CorvalentiDbLib.h"
#include "database/DatabaseCommandHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/DatabaseOperations.h"
#include "ui/forms/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

// Each function here picks the MySQL or the SQL Server routine from AType. The port of the login
// counts for MySQL only; SQL Server calls pass 0, whatever L.Port holds.
TServerDatabaseCalls TServerDatabaseCalls::Library()
{
  TServerDatabaseCalls calls;
  calls.Create = [](TDatabaseType AType, const TServerLogin &L, const QString &AName) {
    return AType == dtMySQL ? TCorvalentiDbLib::CreateMYSQLDatabase(AName, L.Server, L.User, L.Password, L.Port)
                            : TCorvalentiDbLib::CreateMSSQLDatabase(AName, L.Server, L.User, L.Password, 0);
  };
  calls.List = [](TDatabaseType AType, const TServerLogin &L) {
    // The library fills names through its last argument, and the caller gets just that list,
    // without a success flag.
    QStringList names;
    if (AType == dtMySQL)
      TCorvalentiDbLib::GetExistingMYSQLDatabases(L.Server, L.User, L.Password, L.Port, names);
    else
      TCorvalentiDbLib::GetExistingMSSQLDatabases(L.Server, L.User, L.Password, 0, names);
    return names;
  };
  calls.TestServer = [](TDatabaseType AType, const TServerLogin &L) {
    return AType == dtMySQL ? TCorvalentiDbLib::TestConnectMYSQL(QString(), L.Server, L.User, L.Password, L.Port)
                            : TCorvalentiDbLib::TestConnectMSSQL(QString(), L.Server, L.User, L.Password, 0);
  };
  calls.TestConnectDatabase = [](TDatabaseType AType, const TServerLogin &L, const QString &AName) {
    return AType == dtMySQL
               ? TCorvalentiDbLib::TestConnectMYSQLDatabase(AName, L.Server, L.User, L.Password, L.Port)
               : TCorvalentiDbLib::TestConnectMSSQLDatabase(AName, L.Server, L.User, L.Password, 0);
  };
  calls.TestDatabase = [](TDatabaseType AType, const TServerLogin &L, const QString &AName) {
    return TDatabaseCommandHelper::TestDatabase(AType, QString(), AName, L.Server, L.User, L.Password,
                                                AType == dtMySQL ? L.Port : 0);
  };
  // No database name is taken: the connection parameters come from the type and the login, so the
  // statement is addressed to the server as a whole.
  calls.RunStatement = [](TDatabaseType AType, const TServerLogin &L, const QString &AStatement) {
    RunServerStatement(TDatabaseConnection::GetConnectionParamsByParams(AType, QString(), QString(), L.Server, L.User,
                                                                        L.Password, AType == dtMySQL ? L.Port : 0),
                       AStatement);
  };
  // The connection is closed as soon as it has opened. The function returns nothing, so a caller
  // gets no value to test.
  calls.Connect = [](const TAdoConnectParams &AParams) {
    TAdoConnection con(AParams);
    con.Open();
    con.Close();
  };
  calls.ReadVersion = [](const TAdoConnectParams &AParams) { return ReadDatabaseVersion(AParams); };
  return calls;
}

// Names longer than 256 characters are cut; shorter ones come back unchanged.
QString LocalComputerName() { return QSysInfo::machineHostName().left(256); }

QString DatabaseMiscText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

void DatabaseErrorBox(const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); }

namespace {

// Word wrap lets the long hint texts break into lines instead of forcing the dialog wider.
QLabel *Label(const QString &AText, QWidget *AParent)
{
  auto *label = new QLabel(AText, AParent);
  label->setWordWrap(true);
  return label;
}

} // namespace

// Which widgets exist depends on the variant: FPortEdit only for MySQL, FWindowsAuth and
// FServerAuth only for SQL Server, FNameBox only for New and FList only for Open. Code that uses
// one of them has to check FType or FKind first, as Login, DatabaseName and RadioHandler do.
TServerDatabaseForm::TServerDatabaseForm(QWidget *AOwner, TDatabaseType AType, TKind AKind,
                                         const QStringList &AServerList, TServerDatabaseCalls ACalls)
    : QDialog(AOwner), FType(AType), FKind(AKind), FCalls(std::move(ACalls))
{
  const bool mysql = AType == dtMySQL;
  const bool create = AKind == TKind::New;
  setObjectName(mysql ? (create ? QStringLiteral("NewMySQLForm") : QStringLiteral("OpenMySQLDatabaseForm"))
                      : (create ? QStringLiteral("NewSQLServerForm") : QStringLiteral("OpenMSDEDatabaseForm")));
  setWindowTitle(mysql ? (create ? QStringLiteral("Create new MySQL Database") : QStringLiteral("Open MySQL Database"))
                       : (create ? QStringLiteral("Create new Microsoft SQL Server Database")
                                 : QStringLiteral("Open Microsoft SQL Server Database")));
  auto *layout = new QVBoxLayout(this);
  auto *header = Label(create ? QStringLiteral("Enter the name of your Server and a name which the new Database should have")
                              : QStringLiteral("Select one of the Databases from the list below"),
                       this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);

  // The server and how to reach it.
  auto *connection = new QGroupBox(QStringLiteral("Connection Options:"), this);
  auto *form = new QFormLayout(connection);
  FServerBox = new QComboBox(connection);
  FServerBox->setObjectName(QStringLiteral("ServerComboBox"));
  FServerBox->setEditable(true);
  // Filling the empty box also puts the first server of the list into its edit field; the
  // constructor replaces that text near its end.
  FServerBox->addItems(AServerList);
  FRefreshButton = new QPushButton(QStringLiteral("Refresh"), connection);
  FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
  auto *serverRow = new QHBoxLayout;
  serverRow->addWidget(FServerBox, 1);
  const QString serverCaption = mysql ? (create ? QStringLiteral("Server Name:") : QStringLiteral("MySQL Server Name:"))
                                      : (create ? QStringLiteral("Microsoft SQL Server Name:")
                                                : QStringLiteral("SQL Server Name:"));
  if (!mysql) {
    auto *getName = new QPushButton(QStringLiteral("Get Name"), connection);
    getName->setObjectName(QStringLiteral("GetComputerNameButton"));
    // In the New variant this text change also runs OnValidate through editTextChanged.
    connect(getName, &QPushButton::clicked, this, [this] { FServerBox->setEditText(LocalComputerName()); });
    serverRow->addWidget(getName);
  }
  serverRow->addWidget(FRefreshButton);
  form->addRow(serverCaption, serverRow);
  FServerBox->setAccessibleName(serverCaption);
  if (mysql) {
    // 3306 is MySQL's standard port. The field is free text; Login turns it into a number through
    // DatabasePortFromText.
    FPortEdit = new QLineEdit(QStringLiteral("3306"), connection);
    FPortEdit->setObjectName(QStringLiteral("DatabasePortEdit"));
    form->addRow(QStringLiteral("Port:"), FPortEdit);
  }
  if (create) {
    form->addRow(Label(mysql ? QStringLiteral("Type the name and portnumber of your MySQL Server here.")
                             : QStringLiteral("Type the name of your Microsoft SQL Server here."),
                       connection));
    form->addRow(Label(mysql ? QStringLiteral("e.g. localhost, 127.0.0.1, musicserver")
                             : QStringLiteral("e.g. MYCOMPUTER, MYCOMPUTER\\SQLEXPRESS, musicserver"),
                       connection));
  }
  layout->addWidget(connection);

  auto *login = new QGroupBox(QStringLiteral("Login Options:"), this);
  auto *loginForm = new QFormLayout(login);
  if (!mysql) {
    FWindowsAuth = new QRadioButton(QStringLiteral("Windows Authentication"), login);
    FWindowsAuth->setObjectName(QStringLiteral("MSSQLWindowsAuthRadioButton"));
    FServerAuth = new QRadioButton(QStringLiteral("SQL Server Authentication"), login);
    FServerAuth->setObjectName(QStringLiteral("MSSQLSQLAuthRadioButton"));
    // Checked before toggled is connected, so RadioHandler does not run while the login fields are
    // still to be created; the constructor calls it once they exist.
    FWindowsAuth->setChecked(true);
    loginForm->addRow(FWindowsAuth);
    loginForm->addRow(FServerAuth);
    // One signal covers both buttons: they share a parent and exclude each other, so choosing
    // either one toggles FWindowsAuth.
    connect(FWindowsAuth, &QRadioButton::toggled, this, [this] { RadioHandler(); });
  }
  FUserEdit = new QLineEdit(login);
  FUserEdit->setObjectName(mysql ? QStringLiteral("UserNameEdit") : QStringLiteral("MSSQLUserNameEdit"));
  FPasswordEdit = new QLineEdit(login);
  FPasswordEdit->setObjectName(mysql ? QStringLiteral("PasswordEdit") : QStringLiteral("MSSQLPasswordEdit"));
  FPasswordEdit->setEchoMode(QLineEdit::Password);
  auto *userLabel = new QLabel(QStringLiteral("User Name:"), login);
  auto *passwordLabel = new QLabel(QStringLiteral("Password:"), login);
  loginForm->addRow(userLabel, FUserEdit);
  loginForm->addRow(passwordLabel, FPasswordEdit);
  // The group box must stay first in this list, because RadioHandler skips the first entry when it
  // enables or disables the others.
  FLoginControls = {login, userLabel, passwordLabel, FUserEdit, FPasswordEdit};
  layout->addWidget(login);

  if (create) {
    auto *names = new QWidget(this);
    auto *namesForm = new QFormLayout(names);
    namesForm->setContentsMargins(0, 0, 0, 0);
    FNameBox = new QComboBox(names);
    FNameBox->setObjectName(QStringLiteral("DatabaseNameComboBox"));
    FNameBox->setEditable(true);
    FNameBox->setEditText(QString());
    namesForm->addRow(QStringLiteral("Database Name:"), FNameBox);
    namesForm->addRow(Label(QStringLiteral("You can click the Refresh button to get the existing database names from "
                                           "the specified server."),
                            names));
    namesForm->addRow(Label(QStringLiteral("This will also do a connection test to the specified server to check "
                                           "that it is available."),
                            names));
    layout->addWidget(names);
    // Only the New variant ties OK to the text fields. In the Open variant OK stays enabled and
    // OKButtonClick checks the selection instead.
    connect(FNameBox, &QComboBox::editTextChanged, this, [this] { OnValidate(); });
    connect(FServerBox, &QComboBox::editTextChanged, this, [this] { OnValidate(); });
  } else {
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("LV"));
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({QStringLiteral("Database Name")});
    FList->setColumnWidth(0, 300);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setMinimumHeight(160);
    FList->setAccessibleName(QStringLiteral("Databases of the server"));
    layout->addWidget(FList, 1);
  }

  auto *buttons = new QDialogButtonBox(this);
  FOKButton = buttons->addButton(QDialogButtonBox::Ok);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  if (!create) {
    // The action role neither accepts nor rejects, so the dialog stays open after a test.
    QPushButton *test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("Button1"));
    connect(test, &QPushButton::clicked, this, [this] { TestButtonClick(); });
  }
  layout->addWidget(buttons);
  // OK goes to OKButtonClick and not straight to accept, so the name or the connection is checked
  // before the dialog may close.
  connect(FOKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FRefreshButton, &QPushButton::clicked, this, [this] { RefreshDatabases(); });

  // The keyboard walks the server and its login first, then Refresh and the database.
  QList<QWidget *> order{FServerBox};
  if (mysql)
    order << FPortEdit;
  else
    order << FWindowsAuth << FServerAuth;
  order << FUserEdit << FPasswordEdit << FRefreshButton;
  if (create)
    order << FNameBox;
  else
    order << FList;
  order << FOKButton << cancel;
  // Each widget is linked to the one before it, starting at index 1. For a new MySQL database the
  // walk is server, port, user, password, Refresh, database name, OK, Cancel. Pairs have to be set
  // in this order for the chain to hold together.
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order.at(i - 1), order.at(i));
  FServerBox->setFocus();

  TranslateComponents(this);
  // The server box starts with this computer's name on SQL Server, with the local server on MySQL.
  FServerBox->setEditText(mysql ? QStringLiteral("localhost") : LocalComputerName());
  // Brings the user and password fields in line with the preselected Windows Authentication; on
  // MySQL it returns without a change.
  RadioHandler();
  // The explicit call is needed because setEditText above emits nothing when the text stays the
  // same, for example when the server list already began with "localhost". OnValidate would then
  // not have run, and OK would be enabled without a database name.
  if (create)
    FOKButton->setEnabled(false);
  resize(460, create ? 420 : 520);
}

// Reads the widgets anew on each call, so the answer follows edits made since the last refresh.
// With Windows Authentication the user and password keep the defaults of TServerLogin, even if
// text was typed into the fields before switching back. The port is likewise set for MySQL only.
TServerLogin TServerDatabaseForm::Login() const
{
  TServerLogin login;
  login.Server = FServerBox->currentText();
  if (FType == dtMySQL) {
    login.Port = DatabasePortFromText(FPortEdit->text());
    login.User = FUserEdit->text();
    login.Password = FPasswordEdit->text();
  } else if (FServerAuth->isChecked()) {
    login.User = FUserEdit->text();
    login.Password = FPasswordEdit->text();
  }
  return login;
}

QString TServerDatabaseForm::DatabaseName() const
{
  if (FKind == TKind::New)
    return FNameBox->currentText();
  // No selection gives an empty name, which OKButtonClick, TestButtonClick and SelectExisting each
  // treat as no database chosen.
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TServerDatabaseForm::RadioHandler()
{
  // MySQL has no radio buttons to read, and its user and password fields stay enabled.
  if (FType == dtMySQL)
    return;
  const bool serverLogin = FServerAuth->isChecked();
  // The group box itself is left alone: disabling it would also disable the two radio buttons
  // inside, and the user could not switch back to SQL Server Authentication.
  for (QWidget *w : FLoginControls)
    if (w != FLoginControls.first())
      w->setEnabled(serverLogin);
}

void TServerDatabaseForm::OnValidate()
{
  // Both texts are required: "localhost" with an empty name keeps OK disabled, and typing "music"
  // as the name enables it. Whether the name is acceptable is left to OKButtonClick.
  if (FNameBox)
    FOKButton->setEnabled(!FServerBox->currentText().isEmpty() && !FNameBox->currentText().isEmpty());
}

void TServerDatabaseForm::RefreshDatabases()
{
  const TServerLogin login = Login();
  if (FKind == TKind::New) {
    // A failed test returns before anything is cleared, so the typed name and the names from an
    // earlier refresh remain.
    if (!FCalls.TestServer(FType, login))
      return;
    // Filling the emptied box selects its first item and overwrites the edit text. With "music"
    // typed and "a" and "b" on the server, the box would show "a" and OK would create under that
    // name, so the typed text is saved and put back.
    const QString typed = FNameBox->currentText();
    FNameBox->clear();
    FNameBox->addItems(FCalls.List(FType, login));
    FNameBox->setEditText(typed);
    return;
  }
  if (login.Server.isEmpty()) {
    DatabaseErrorBox(QStringLiteral("No server name specified."));
    return;
  }
  // Remembers which server the rows belong to, since the server box can be edited after the
  // refresh while the rows stay.
  FServerName = login.Server;
  // The names pass through UserDatabases for this type before they are shown; the New variant
  // lists them as they come.
  const QStringList names = UserDatabases(FType, FCalls.List(FType, login));
  // Clearing deletes the old rows and with them the selection, so after each refresh a database
  // has to be picked again.
  FList->clear();
  for (const QString &name : names)
    FList->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
}

void TServerDatabaseForm::OKButtonClick()
{
  if (FKind == TKind::New) {
    // An empty problem text means the name is accepted. Nothing is created here: accept only ends
    // the dialog, and CreateNew calls Create afterwards. A reject makes RunDialog answer mrCancel,
    // so CreateNew returns before that call.
    if (const QString problem = NewDatabaseNameProblem(FType, FNameBox->currentText()); !problem.isEmpty()) {
      DatabaseErrorBox(problem);
      // SQL Server's dialog then closes without creating anything; MySQL's stays open for another name.
      if (FType == dtMSSQL)
        reject();
      return;
    }
    accept();
    return;
  }
  const QString name = DatabaseName();
  if (name.isEmpty()) {
    DatabaseErrorBox(QStringLiteral("You have to select a database."));
    return;
  }
  // The test runs while the dialog is still open, so on failure the list and the selection stay
  // and the user can change the login or pick another database.
  if (FCalls.TestConnectDatabase(FType, Login(), name))
    accept();
}

// Tests the selected database without closing the dialog. The success message appears only after
// every check for the type has passed: the connection for both types, then TestDatabase for MySQL.
// For SQL Server, TestDatabase runs in SelectExisting after OK.
void TServerDatabaseForm::TestButtonClick()
{
  const QString name = DatabaseName();
  if (name.isEmpty()) {
    DatabaseErrorBox(QStringLiteral("You have to select a database."));
    return;
  }
  if (!FCalls.TestConnectDatabase(FType, Login(), name))
    return;
  if (FType == dtMySQL && !FCalls.TestDatabase(FType, Login(), name)) {
    DatabaseErrorBox(DatabaseMiscText(576));
    return;
  }
  MessageDlg(QStringLiteral("Connection successfull"), mtInformation, QMessageBox::Ok);
}

namespace {

int RunDialog(TServerDatabaseForm &AForm, const TDialogShown &AOnShown)
{
  // The zero timer waits for the event loop that exec starts, so the callback sees the dialog
  // running and can operate it. The callback is copied into the lambda; the form is held by
  // reference and outlives exec in both callers.
  if (AOnShown)
    QTimer::singleShot(0, &AForm, [&AForm, AOnShown] { AOnShown(AForm); });
  return AForm.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

int CreateNew(TDatabaseType AType, QWidget *AOwner, const QStringList &AServerList, const TServerDatabaseCalls &ACalls,
              TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown)
{
  // Reset first, so that a cancelled dialog or a failed creation leaves an empty choice and not
  // one from an earlier call.
  AChoice = {};
  TServerDatabaseForm form(AOwner, AType, TServerDatabaseForm::TKind::New, AServerList, ACalls);
  const int result = RunDialog(form, AOnShown);
  if (result != mrOk)
    return result;
  // exec has returned, but the form is a local object and its widgets still hold what the user
  // entered.
  const TServerLogin login = form.Login();
  const QString name = form.DatabaseName();
  // A failed creation answers mrCancel as well, so mrOk tells the caller that Create reported
  // success.
  if (!ACalls.Create(AType, login, name))
    return mrCancel;
  AChoice = {login, name};
  return mrOk;
}

// Runs the Open variant and confirms the chosen database once more before returning it.
// Cancelling, an empty name and a failed test all answer mrCancel and leave AChoice empty.
int SelectExisting(TDatabaseType AType, QWidget *AOwner, const QStringList &AServerList,
                   const TServerDatabaseCalls &ACalls, TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown)
{
  AChoice = {};
  TServerDatabaseForm form(AOwner, AType, TServerDatabaseForm::TKind::Open, AServerList, ACalls);
  const int result = RunDialog(form, AOnShown);
  if (result != mrOk)
    return result;
  const QString name = form.DatabaseName();
  // OKButtonClick already refuses an empty name, but accept can also be called from outside, for
  // example by AOnShown, and then this check stops the call.
  if (name.isEmpty())
    return mrCancel;
  TServerLogin login = form.Login();
  // SQL Server's dialog answers the server it listed; MySQL's the one typed when OK was pressed.
  if (AType == dtMSSQL)
    login.Server = form.ListedServer();
  // The server has been settled above, so the login tested here is exactly the one handed back in
  // AChoice.
  if (!ACalls.TestDatabase(AType, login, name)) {
    DatabaseErrorBox(DatabaseMiscText(576));
    return mrCancel;
  }
  AChoice = {login, name};
  return mrOk;
}

} // namespace

// The four public entry points differ only in the type they pass and in going to CreateNew or
// SelectExisting; changes to the shared flow belong in those two functions and reach both server
// types.
int TNewSQLServerForm::CreateNewSQLServerDatabase(QWidget *AOwner, const QStringList &AServerList,
                                                  const TServerDatabaseCalls &ACalls, TServerDatabaseChoice &AChoice,
                                                  const TDialogShown &AOnShown)
{
  return CreateNew(dtMSSQL, AOwner, AServerList, ACalls, AChoice, AOnShown);
}

int TOpenMSDEDatabaseForm::SelectDatabase(QWidget *AOwner, const QStringList &AServerList,
                                          const TServerDatabaseCalls &ACalls, TServerDatabaseChoice &AChoice,
                                          const TDialogShown &AOnShown)
{
  return SelectExisting(dtMSSQL, AOwner, AServerList, ACalls, AChoice, AOnShown);
}

// Follows the same path as SQL Server, but the dialog has a port field and stays open when the
// name is refused.
int TNewMySQLForm::CreateNewMySQLDatabase(QWidget *AOwner, const QStringList &AServerList,
                                          const TServerDatabaseCalls &ACalls, TServerDatabaseChoice &AChoice,
                                          const TDialogShown &AOnShown)
{
  return CreateNew(dtMySQL, AOwner, AServerList, ACalls, AChoice, AOnShown);
}

int TOpenMySQLDatabaseForm::SelectDatabase(QWidget *AOwner, const QStringList &AServerList,
                                           const TServerDatabaseCalls &ACalls, TServerDatabaseChoice &AChoice,
                                           const TDialogShown &AOnShown)
{
  // For MySQL the returned server is the one in the box at OK, not the one last refreshed.
  return SelectExisting(dtMySQL, AOwner, AServerList, ACalls, AChoice, AOnShown);
}

} // namespace tavrin
