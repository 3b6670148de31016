#pragma once

// The dialogs that name a server database: a new one is created on the server, an existing one is chosen from
// the server's list after a test that it is a collection database. SQL Server logs in with the system's own
// login (integrated) or a server login; MySQL always with a user name and password, on a port.

#include "database/DatabaseConnection.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tavrin {

// A server and the login the dialogs pass on (empty user and password: the integrated login of SQL Server).
struct TServerLogin
{
  QString Server;
  QString User;
  QString Password;  // in memory only
  int Port = 0;
};

// What a dialog returns on OK.
struct TServerDatabaseChoice
{
  TServerLogin Login;
  QString Database;
};

// The database library's calls the dialogs and the management window make on a server; the library's own by
// default. Those that show their result or error themselves say so.
struct TServerDatabaseCalls
{
  // Creates the database with the collection's tables; shows the library's error itself.
  std::function<bool(TDatabaseType, const TServerLogin &, const QString &)> Create;
  // The server's databases, in the server's order; shows the library's error itself.
  std::function<QStringList(TDatabaseType, const TServerLogin &)> List;
  // Connects to the server and shows "Connection successfull" or the error.
  std::function<bool(TDatabaseType, const TServerLogin &)> TestServer;
  // Connects to the database of the server; shows the error itself.
  std::function<bool(TDatabaseType, const TServerLogin &, const QString &)> TestConnectDatabase;
  // Whether the database holds the collection's tables (silent).
  std::function<bool(TDatabaseType, const TServerLogin &, const QString &)> TestDatabase;
  // Runs one statement on the server without a database (the DROP of a removal, the optimisation's steps).
  std::function<void(TDatabaseType, const TServerLogin &, const QString &)> RunStatement;
  // Opens and closes a connection of these parameters once; raises the provider's error.
  std::function<void(const TAdoConnectParams &)> Connect;
  // The version "tblVersion" holds ("" without a row); raises when the table cannot be read.
  std::function<QString(const TAdoConnectParams &)> ReadVersion;

  static TServerDatabaseCalls Library();
};

// A text of the group "Misc Strings", and an error box with a text.
QString DatabaseMiscText(int AIndex);
void DatabaseErrorBox(const QString &AText);

// The window's name of this computer (at most 256 characters; empty when it cannot be read).
QString LocalComputerName();

// The common part of the four dialogs: the server box, its login, Refresh, OK and Cancel.
class TServerDatabaseForm : public QDialog
{
public:
  enum class TKind { New, Open };

  TServerDatabaseForm(QWidget *AOwner, TDatabaseType AType, TKind AKind, const QStringList &AServerList,
                      TServerDatabaseCalls ACalls);

  TDatabaseType Type() const { return FType; }
  // The login the controls give: with integrated login on SQL Server the edits' texts are ignored.
  TServerLogin Login() const;
  // New: the name typed; Open: the selected row's (empty without one).
  QString DatabaseName() const;
  // Open: the server of the last Refresh.
  const QString &ListedServer() const { return FServerName; }

  // Refresh: New tests the server and fills the names' drop-down; Open lists the server's databases without
  // the server's own.
  void RefreshDatabases();
  // OK: the name's checks (New), the selection and its connection (Open).
  void OKButtonClick();
  // Open's Test.
  void TestButtonClick();
  // SQL Server: the login edits follow the authentication choice.
  void RadioHandler();

  QComboBox *ServerComboBox() const { return FServerBox; }
  QComboBox *DatabaseNameComboBox() const { return FNameBox; }
  QTreeWidget *DatabaseList() const { return FList; }
  QLineEdit *UserNameEdit() const { return FUserEdit; }
  QLineEdit *PasswordEdit() const { return FPasswordEdit; }
  QLineEdit *DatabasePortEdit() const { return FPortEdit; }
  QRadioButton *WindowsAuthRadioButton() const { return FWindowsAuth; }
  QRadioButton *ServerAuthRadioButton() const { return FServerAuth; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *RefreshButton() const { return FRefreshButton; }

protected:
  // New: OK is enabled while neither the server nor the name is empty.
  void OnValidate();

  TDatabaseType FType;
  TKind FKind;
  TServerDatabaseCalls FCalls;
  QString FServerName;
  QComboBox *FServerBox = nullptr;
  QComboBox *FNameBox = nullptr;
  QTreeWidget *FList = nullptr;
  QLineEdit *FUserEdit = nullptr;
  QLineEdit *FPasswordEdit = nullptr;
  QLineEdit *FPortEdit = nullptr;
  QRadioButton *FWindowsAuth = nullptr;
  QRadioButton *FServerAuth = nullptr;
  QList<QWidget *> FLoginControls;
  QPushButton *FOKButton = nullptr;
  QPushButton *FRefreshButton = nullptr;
};

// Runs a dialog modally; AOnShown, when given, is called once it shows (tests and walks fill it in there).
using TDialogShown = std::function<void(TServerDatabaseForm &)>;

class TNewSQLServerForm
{
public:
  // 1 with the choice filled when the database was created; 2 when creation failed; else the dialog's result.
  static int CreateNewSQLServerDatabase(QWidget *AOwner, const QStringList &AServerList, const TServerDatabaseCalls &ACalls,
                                        TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown = {});
};

class TOpenMSDEDatabaseForm
{
public:
  // 1 with the choice filled when a tested collection database was chosen, otherwise 2 or the dialog's result.
  static int SelectDatabase(QWidget *AOwner, const QStringList &AServerList, const TServerDatabaseCalls &ACalls,
                            TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown = {});
};

class TNewMySQLForm
{
public:
  static int CreateNewMySQLDatabase(QWidget *AOwner, const QStringList &AServerList, const TServerDatabaseCalls &ACalls,
                                    TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown = {});
};

class TOpenMySQLDatabaseForm
{
public:
  static int SelectDatabase(QWidget *AOwner, const QStringList &AServerList, const TServerDatabaseCalls &ACalls,
                            TServerDatabaseChoice &AChoice, const TDialogShown &AOnShown = {});
};

} // namespace tavrin
