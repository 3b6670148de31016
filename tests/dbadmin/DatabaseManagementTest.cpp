/*
 * Tests the database management window, its server dialogs and its imports on real database files,
 * on a scripted server and, where one is available, on a live MariaDB server. The fixture's
 * Context() gives the window a recent-databases file in the test's folder, the server calls of
 * TFakeServer and a file chooser with a prepared answer. TBoxes answers message boxes, and
 * OnServerDialogShown fills in the server dialogs, so nobody has to click. Settings and recent
 * list are prepared before a form is built; afterwards the tests compare the form, the settings,
 * the files and the recorded calls.
 */
#include "dbadmin/DatabaseManagementForm.h"
#include "dbadmin/MIBImportDialogForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/PasswordProtectionTesting.h"
#include "core/settings/TavrinSession.h"
#include "database/CorvalentiDbLib.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/dbadmin/DatabaseOperations.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "database/DatabaseCommandHelper.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/removal/RemoveItemsForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace tavrin {
namespace {

using TPage = TDatabaseManagementForm::TPage;

// Every box the code under test shows, answered with AAnswer.
class TBoxes
{
public:
  // The answer is fixed for the object's lifetime. A test that needs both Yes and No creates one
  // TBoxes after the other.
  explicit TBoxes(int AAnswer = mrOk)
  {
    // The interceptor holds a pointer to this object, so the object must stay in place while it is
    // installed.
    SetMessageInterceptor([this, AAnswer](const TMessageRequest &ARequest) {
      Texts << ARequest.Text;
      return TMessageAnswer{AAnswer, false};
    });
  }
  // This removes the interceptor and does not bring back an earlier one. With two TBoxes alive at
  // once, the end of the inner one would leave the outer one without messages, so the tests keep
  // their scopes apart.
  ~TBoxes() { SetMessageInterceptor({}); }
  QStringList Texts;
};

// A fake of the database library's server calls: a server with its databases, each call written down.
struct TFakeServer
{
  QStringList Databases;
  QStringList Collections;  // the databases that hold the collection's tables
  // One line of text per recorded call, such as "create my music on SRV/sa/pw". Some tests compare
  // the whole list, so a changed wording or an additional recorded call makes them fail.
  QStringList Calls;
  bool RefuseStatements = false;

  // Server, user and password joined by slashes. With Windows authentication the last two are
  // empty, which gives "SRV//" in the expected texts.
  static QString Said(const TServerLogin &L) { return L.Server + QLatin1Char('/') + L.User + QLatin1Char('/') + L.Password; }

  // The returned calls point back to this fake, which therefore has to outlive the forms that use
  // them. As a fixture member it does.
  TServerDatabaseCalls Make()
  {
    // Starts from the library's own calls, so a call that is not replaced below keeps its real
    // behaviour.
    TServerDatabaseCalls c = TServerDatabaseCalls::Library();
    // A created database goes into both lists, so it passes the connection test and the test for
    // the collection's tables afterwards.
    c.Create = [this](TDatabaseType, const TServerLogin &L, const QString &AName) {
      Calls << QStringLiteral("create %1 on %2").arg(AName, Said(L));
      Databases << AName;
      Collections << AName;
      return true;
    };
    c.List = [this](TDatabaseType, const TServerLogin &L) {
      Calls << QStringLiteral("list %1").arg(Said(L));
      return Databases;
    };
    c.TestServer = [this](TDatabaseType, const TServerLogin &L) {
      Calls << QStringLiteral("test %1").arg(Said(L));
      return true;
    };
    // Answers whether the database exists at all, while TestDatabase below answers whether it
    // holds the collection's tables. A name in Databases but not in Collections, such as "plain",
    // passes here and fails there.
    c.TestConnectDatabase = [this](TDatabaseType, const TServerLogin &L, const QString &AName) {
      Calls << QStringLiteral("connect %1 on %2").arg(AName, Said(L));
      return Databases.contains(AName);
    };
    c.TestDatabase = [this](TDatabaseType, const TServerLogin &L, const QString &AName) {
      Calls << QStringLiteral("tables %1 on %2").arg(AName, Said(L));
      return Collections.contains(AName);
    };
    c.RunStatement = [this](TDatabaseType, const TServerLogin &L, const QString &AStatement) {
      // Written down before the refusal, so a rejected statement can still be checked in Calls.
      Calls << QStringLiteral("run %1 on %2").arg(AStatement, Said(L));
      if (RefuseStatements)
        throw Exception(QStringLiteral("permission denied"));
    };
    // Nothing is opened here. Connections to database files are left out of the record, which
    // keeps Calls to what concerns a server.
    c.Connect = [this](const TAdoConnectParams &AParams) {
      if (AParams.Engine != TAdoEngine::Sqlite)
        Calls << QStringLiteral("open %1").arg(AParams.Database);
    };
    // A file's version is really read, which the version check test relies on. A server database
    // counts as current and so brings no upgrade question.
    c.ReadVersion = [](const TAdoConnectParams &AParams) {
      return AParams.Engine == TAdoEngine::Sqlite ? ReadDatabaseVersion(AParams) : TCorvalentiDbLib::CurrentDBVersion();
    };
    return c;
  }
};

class DatabaseManagementTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetSecretServiceAllowed(false);
    test::TestTranslation();
    // The settings outlive a single test. Without this reset, the engine and database chosen by
    // one test would decide which page and which bold row the next one starts with.
    Settings().SetDatabaseType(dtAccess);
    Settings().SetRecentAccessDatabase(QString());
    Settings().SetDatabaseName(QString());
    Settings().SetDatabaseServerName(QString());
  }
  static TRegTavrinDatabaseSettings &Settings() { return DatabaseSettings(); }

  // Makes a real file with the current version in it, so it opens without an upgrade question
  // until a test changes its version row.
  QString NewCollection(const QString &AName)
  {
    const QString file = Dir + QLatin1Char('/') + AName;
    CreateCollectionDatabaseFile(file);
    return file;
  }
  // Contexts made in one test share the same recent file and the same fake, so a second form sees
  // what the first one left behind.
  TDatabaseManagementContext Context()
  {
    TDatabaseManagementContext c;
    c.RecentFile = Dir + QStringLiteral("/recent-databases.xml");
    c.Calls = Server.Make();
    // A fixed name, so that entries stored without a server can be checked on whichever machine
    // runs the tests.
    c.ComputerName = QStringLiteral("HOMEPC");
    // SaveAs and OpenFile are read when the window asks, not when the context is made. An empty
    // string counts as a cancelled dialog.
    c.ChooseFile = [this](QWidget *, bool ASave, const QString &) { return ASave ? SaveAs : OpenFile; };
    return c;
  }
  // Loads the list from disk at each call, so the tests see what was really saved. Additions are
  // written to the file at once, which is why adding through the temporary object returned here is
  // enough.
  TRecentDBManager Recent()
  {
    TRecentDBManager r(Dir + QStringLiteral("/recent-databases.xml"));
    r.LoadFromFile();
    return r;
  }
  static void Select(TDatabaseManagementForm &AForm, TPage APage, int ARow)
  {
    // The page comes first, then the row. Rows are counted as listed, with the entry added last at
    // the top, so a test's order of additions decides what ARow means.
    AForm.PageControl()->setCurrentIndex(APage);
    AForm.List(APage)->setCurrentItem(AForm.List(APage)->topLevelItem(ARow));
  }
  // Answers the removal question the window opened with the second choice or the first.
  static void AnswerRemoval(TDatabaseManagementForm &AForm, bool ASecond)
  {
    // RemoveDatabase() returns while its question is still open as a child of the window, which is
    // why the answer can be given here, after the call.
    auto *question = AForm.findChild<TRemoveItemsForm *>();
    ASSERT_NE(question, nullptr);
    (ASecond ? question->FileAndDBRadioButton() : question->DBOnlyRadioButton())->click();
    question->accept();
    // Carries out the pending deletion of the answered question now. Otherwise a second removal in
    // the same test could find the old question through findChild and answer that one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString Dir = test::MakeTempDir(QStringLiteral("dbadmin"));
  TFakeServer Server;
  // Both start empty in each test, so a file dialog counts as cancelled unless the test names a
  // file.
  QString SaveAs, OpenFile;
};

TEST_F(DatabaseManagementTest, FileDatabasesListedChosenAndActivated)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  const QString other = NewCollection(QStringLiteral("other.db"));
  {
    TRecentDBManager r = Recent();
    // Added in the order other, gone, music, so music.db is the latest and heads the list. gone.db
    // was never created on disk.
    r.AddDatabaseToRecentList(dtAccess, other, {}, {}, {}, 0);
    r.AddDatabaseToRecentList(dtAccess, Dir + QStringLiteral("/gone.db"), {}, {}, {}, 0);
    r.AddDatabaseToRecentList(dtAccess, inUse, {}, {}, {}, 0);
  }
  Settings().SetRecentAccessDatabase(inUse);
  // The bytes of the list before the window opens, so that Cancel can be shown to leave the file
  // exactly as it was.
  const QByteArray before = test::ReadAll(Dir + QStringLiteral("/recent-databases.xml"));
  {
    // Cancel changes nothing.
    TDatabaseManagementForm form(nullptr, Context());
    Select(form, TDatabaseManagementForm::AccessPage, 1);
    form.reject();
    EXPECT_EQ(Settings().RecentAccessDatabase(), inUse);
    EXPECT_EQ(test::ReadAll(Dir + QStringLiteral("/recent-databases.xml")), before);
  }
  TDatabaseManagementForm form(nullptr, Context());
  EXPECT_EQ(form.PageControl()->currentIndex(), TDatabaseManagementForm::AccessPage);
  QTreeWidget *list = form.List(TDatabaseManagementForm::AccessPage);
  // The missing file is not listed; the one in use is first and bold.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("music.db"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), Dir);
  EXPECT_TRUE(list->topLevelItem(0)->font(0).bold());
  EXPECT_FALSE(list->topLevelItem(1)->font(0).bold());
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.CompressDatabaseAction()->isEnabled());
  EXPECT_FALSE(form.OptimizeMSSQLAction()->isEnabled());
  // The import sub-menu is made each time it opens: the imports between databases, then the importers.
  for (int opened = 0; opened < 2; ++opened) {
    // Emitting the signal by hand builds the menu without opening it. The second round would show
    // doubled entries if the first ones were not cleared away.
    Q_EMIT form.ImportMenu()->aboutToShow();
    QStringList items;
    for (const QAction *a : form.ImportMenu()->actions())
      items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Import Tavrin Access database"),
                                  QStringLiteral("Import Tavrin SQL Server Database"),
                                  QStringLiteral("Import Tavrin MySQL database"),
                                  QStringLiteral("Import Virer Aruviri data..."), QStringLiteral("-")}));
  }
  // The database in use can be neither removed nor activated by a double-click.
  Select(form, TDatabaseManagementForm::AccessPage, 0);
  EXPECT_FALSE(form.RemoveAction()->isEnabled());
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // OK is enabled on the database in use, yet the double-click must not close the window as
  // accepted.
  form.ListDoubleClicked(TDatabaseManagementForm::AccessPage);
  EXPECT_NE(form.result(), QDialog::Accepted);

  Select(form, TDatabaseManagementForm::AccessPage, 1);
  EXPECT_TRUE(form.RemoveAction()->isEnabled());
  EXPECT_EQ(form.StoredItem(), other);
  TBoxes boxes;
  form.ListDoubleClicked(TDatabaseManagementForm::AccessPage);
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  // Accepting leaves the choice in the form. The switch itself, to new settings and a new order in
  // the recent list, is this separate call, which reads the form's stored choice.
  form.ActivateSelectedDatabase();
  EXPECT_EQ(Settings().DatabaseType(), std::optional<int>(dtAccess));
  EXPECT_EQ(Settings().RecentAccessDatabase(), other);
  const TRecentDBManager after = Recent();
  ASSERT_FALSE(after.AccessDBs().empty());
  // The activated database has moved to the front; it was the oldest of the three entries before.
  EXPECT_EQ(after.AccessDBs().front().Filename, QStringLiteral("other.db"));
  EXPECT_TRUE(after.AccessDBs().front().IsActive);
}

// The version check: a database without a version row, or an older one, must be upgraded first; declining keeps
// the window open and chooses nothing.
TEST_F(DatabaseManagementTest, VersionCheckAsksAndNoKeepsTheWindowOpen)
{
  const QString file = NewCollection(QStringLiteral("old.db"));
  struct TCase
  {
    const char *Name;
    QString Statement;
    bool Asked;
  };
  // The statements are run on the same file one after another, so a case works on what the earlier
  // cases left in it.
  const TCase cases[] = {
      {"current", QString(), false},
      {"no row", QStringLiteral("DELETE FROM tblVersion"), true},
      {"older", QStringLiteral("UPDATE tblVersion SET version = '1.0'"), true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Statement.isEmpty()) {
      TAdoConnectParams p;
      // The connection ends with this block, before the form opens the same file.
      p.File = file;
      TAdoConnection con(p);
      con.Execute(c.Statement);
    }
    // Both answers are given in each case. Where no question is asked, the answer must make no
    // difference.
    for (const int answer : {int(mrNo), int(mrYes)}) {
      TBoxes boxes(answer);
      OpenFile = file;
      TDatabaseManagementForm form(nullptr, Context());
      form.OpenDatabase();
      EXPECT_EQ(boxes.Texts.size(), c.Asked ? 1 : 0);
      if (c.Asked) {
        EXPECT_TRUE(boxes.Texts.value(0).contains(QStringLiteral("must be upgraded")));
      }
      // Without a question the file is chosen either way. With one, Yes chooses it, and No leaves
      // the form unaccepted and StoredItem() empty.
      const bool chosen = !c.Asked || answer == mrYes;
      EXPECT_EQ(form.result() == QDialog::Accepted, chosen);
      EXPECT_EQ(form.StoredItem(), chosen ? file : QString());
    }
  }
}

TEST_F(DatabaseManagementTest, NewFileDatabaseIsCreatedListedAndChosen)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  Settings().SetRecentAccessDatabase(inUse);
  {
    // Named like the database in use: refused, nothing made.
    TBoxes boxes;
    // The chooser hands back the path of the database in use, as if the user had picked that file
    // to overwrite.
    SaveAs = inUse;
    TDatabaseManagementForm form(nullptr, Context());
    form.NewDatabase();
    EXPECT_EQ(boxes.Texts, QStringList{test::TestTranslation().MiscString(294)});
    EXPECT_NE(form.result(), QDialog::Accepted);
  }
  SaveAs = Dir + QStringLiteral("/fresh.db");
  TDatabaseManagementForm form(nullptr, Context());
  form.NewDatabase();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.StoredItem(), SaveAs);
  EXPECT_EQ(form.StoredItemDatabaseType(), dtAccess);
  // Reading the version back shows that the new file is a complete collection and not merely an
  // empty file with the right name.
  EXPECT_EQ(ReadDatabaseVersion(TDatabaseConnection::GetConnectionParamsByParams(dtAccess, SaveAs, {}, {}, {}, {}, 0)),
            TCorvalentiDbLib::CurrentDBVersion());
  EXPECT_EQ(Recent().AccessDBs().front().Filename, QStringLiteral("fresh.db"));
}

TEST_F(DatabaseManagementTest, FileDatabaseRemovedFromTheListOrToTheTrash)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  const QString keep = NewCollection(QStringLiteral("keep.db"));
  const QString trash = NewCollection(QStringLiteral("trash.db"));
  {
    TRecentDBManager r = Recent();
    // Added in the order trash, keep, music, so the rows are music (0), keep (1) and trash (2).
    // Once keep is removed, trash moves up to row 1, which is why row 1 is selected twice below.
    for (const QString &f : {trash, keep, inUse})
      r.AddDatabaseToRecentList(dtAccess, f, {}, {}, {}, 0);
  }
  Settings().SetRecentAccessDatabase(inUse);
  TDatabaseManagementForm form(nullptr, Context());
  Select(form, TDatabaseManagementForm::AccessPage, 1);
  ASSERT_EQ(form.StoredItem(), keep);
  form.RemoveDatabase();
  // The first choice takes keep.db off the list and leaves the file; the second, used for
  // trash.db, moves the file to the desktop trash as well.
  AnswerRemoval(form, false);
  EXPECT_TRUE(QFileInfo::exists(keep));
  Select(form, TDatabaseManagementForm::AccessPage, 1);
  ASSERT_EQ(form.StoredItem(), trash);
  form.RemoveDatabase();
  AnswerRemoval(form, true);
  EXPECT_FALSE(QFileInfo::exists(trash));
  EXPECT_TRUE(test::DesktopTrashListing(Dir).contains(QStringLiteral("trash.db")));
  EXPECT_EQ(form.List(TDatabaseManagementForm::AccessPage)->topLevelItemCount(), 1);
  // With the chosen row gone there is no choice left to confirm, so OK is disabled although
  // music.db is still listed.
  EXPECT_FALSE(form.OKButton()->isEnabled());
  const TRecentDBManager after = Recent();
  ASSERT_EQ(after.AccessDBs().size(), 1u);
  EXPECT_EQ(after.AccessDBs().front().Filename, QStringLiteral("music.db"));
}

// SQL Server on the fake: the lists, the open dialog, the DROP and the optimisation.
TEST_F(DatabaseManagementTest, SqlServerOnAFake)
{
  Server.Databases = {QStringLiteral("master"), QStringLiteral("model"), QStringLiteral("Master"),
                      QStringLiteral("msdb"), QStringLiteral("tempdb"), QStringLiteral("music"),
                      QStringLiteral("lib]x")};
  Server.Collections = {QStringLiteral("music"), QStringLiteral("lib]x")};
  {
    TRecentDBManager r = Recent();
    // "lib]x" is added first and "local" second, so "local" is row 0 and the database in use is
    // row 1.
    r.AddDatabaseToRecentList(dtMSSQL, QStringLiteral("lib]x"), QStringLiteral("SRV"), {}, {}, 0);
    r.AddDatabaseToRecentList(dtMSSQL, QStringLiteral("local"), QString(), QStringLiteral("sa"),
                              QStringLiteral("pw"), 0);
  }
  Settings().SetDatabaseType(dtMSSQL);
  Settings().SetDatabaseName(QStringLiteral("lib]x"));
  Settings().SetDatabaseServerName(QStringLiteral("SRV"));

  TDatabaseManagementContext context = Context();
  TDatabaseManagementForm form(nullptr, context);
  EXPECT_EQ(form.PageControl()->currentIndex(), TDatabaseManagementForm::MSDEPage);
  QTreeWidget *list = form.List(TDatabaseManagementForm::MSDEPage);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Stored without a server: listed, and chosen, under this computer's name.
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("HOMEPC"));
  EXPECT_TRUE(list->topLevelItem(1)->font(0).bold());
  EXPECT_TRUE(form.OptimizeMSSQLAction()->isEnabled());
  EXPECT_FALSE(form.CompressDatabaseAction()->isEnabled());
  Select(form, TDatabaseManagementForm::MSDEPage, 0);
  EXPECT_EQ(form.StoredItemServer(), QStringLiteral("HOMEPC"));

  // Optimising the database in use: five index defragmentations, the name quoted.
  form.OptimizeDatabase();
  // The filter keeps the statements and leaves out other recorded calls, such as opened
  // connections.
  QStringList runs = Server.Calls.filter(QStringLiteral("run "));
  ASSERT_EQ(runs.size(), 5);
  // Inside square brackets a closing bracket is doubled, so lib]x becomes [lib]]x]. Unquoted, the
  // name would end at its own bracket and the statement would break. The login is empty after
  // "SRV/" because none is stored.
  EXPECT_EQ(runs.first(), QStringLiteral("run DBCC INDEXDEFRAG ([lib]]x], 'tblAlbums') on SRV//"));
  EXPECT_TRUE(runs.last().startsWith(QStringLiteral("run DBCC INDEXDEFRAG ([lib]]x], 'tblDetail')")));

  // A refused DROP keeps the entry; the entry stored without a server is dropped on this computer with its
  // login, and forgotten.
  Server.Calls.clear();
  // The fake now throws on statements. The removal has to report the error and must not take the
  // entry off the list.
  Server.RefuseStatements = true;
  {
    TBoxes boxes;
    Select(form, TDatabaseManagementForm::MSDEPage, 0);
    form.RemoveDatabase();
    AnswerRemoval(form, true);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts.first().startsWith(QStringLiteral("Error removing database from server:\r\n")));
  }
  // The whole list is compared, so this also shows that the DROP was tried once and that no other
  // server call was recorded.
  EXPECT_EQ(Server.Calls, QStringList{QStringLiteral("run DROP DATABASE [local] on HOMEPC/sa/pw")});
  EXPECT_EQ(Recent().MSSQLDBs().size(), 2u);
  Server.RefuseStatements = false;
  // Still row 0, because the refused attempt kept the entry. The same removal now goes through.
  Select(form, TDatabaseManagementForm::MSDEPage, 0);
  form.RemoveDatabase();
  AnswerRemoval(form, true);
  ASSERT_EQ(Recent().MSSQLDBs().size(), 1u);
  EXPECT_EQ(Recent().MSSQLDBs().front().Filename, QStringLiteral("lib]x"));
  // From the list only: no statement.
  Server.Calls.clear();
  // Added last, so "spare" is row 0 of the new form. The form already open is not used for it, as
  // its list was filled before this addition.
  TRecentDBManager(Recent()).AddDatabaseToRecentList(dtMSSQL, QStringLiteral("spare"), QStringLiteral("SRV"), {}, {}, 0);
  TDatabaseManagementForm again(nullptr, context);
  Select(again, TDatabaseManagementForm::MSDEPage, 0);
  again.RemoveDatabase();
  AnswerRemoval(again, false);
  EXPECT_TRUE(Server.Calls.isEmpty());
  EXPECT_EQ(Recent().MSSQLDBs().size(), 1u);

  // Without a row in use nothing is optimised.
  Settings().SetDatabaseName(QStringLiteral("elsewhere"));
  TDatabaseManagementForm none(nullptr, context);
  none.OptimizeDatabase();
  EXPECT_TRUE(Server.Calls.filter(QStringLiteral("run ")).isEmpty());
}

// The open dialog of SQL Server: the server's own databases hidden, the edits ignored with Windows
// authentication, the server of the last Refresh returned while OK tests the text shown.
TEST_F(DatabaseManagementTest, SqlServerOpenDialogOnAFake)
{
  // "master" and "tempdb" are the server's own and are hidden. "Master" with a capital stays in
  // the expected list, so the names are compared with regard to case.
  Server.Databases = {QStringLiteral("master"), QStringLiteral("Master"), QStringLiteral("tempdb"),
                      QStringLiteral("music"), QStringLiteral("plain")};
  Server.Collections = {QStringLiteral("music")};
  TDatabaseManagementContext context = Context();
  QStringList shown;
  QString startServer;
  QString pick = QStringLiteral("music");
  // Stands in for the user once the dialog is shown. It captures the test's variables by
  // reference, so a later change of pick changes which row is chosen.
  context.OnServerDialogShown = [&](TServerDatabaseForm &AForm) {
    // Read before the text is replaced, to see which server the dialog proposes.
    startServer = AForm.ServerComboBox()->currentText();
    AForm.ServerComboBox()->setEditText(QStringLiteral("SRV1"));
    AForm.UserNameEdit()->setText(QStringLiteral("ignored"));
    AForm.PasswordEdit()->setText(QStringLiteral("ignored"));
    AForm.RefreshButton()->click();
    shown.clear();
    for (int i = 0; i < AForm.DatabaseList()->topLevelItemCount(); ++i)
      shown << AForm.DatabaseList()->topLevelItem(i)->text(0);
    // The server text is changed after Refresh on purpose: OK then connects to SRV2, while the
    // table check and the stored server stay with SRV1, where the list came from.
    AForm.ServerComboBox()->setEditText(QStringLiteral("SRV2"));
    // The rows were copied into shown in list order, so the index of pick there is also its row in
    // the list.
    AForm.DatabaseList()->setCurrentItem(AForm.DatabaseList()->topLevelItem(int(shown.indexOf(pick))));
    AForm.OKButton()->click();
  };
  Settings().SetDatabaseType(dtMSSQL);
  {
    TDatabaseManagementForm form(nullptr, context);
    form.OpenDatabase();
    // The dialog proposes the name of the real machine, not the HOMEPC that the context gives to
    // the window's list.
    EXPECT_EQ(startServer, LocalComputerName());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Master"), QStringLiteral("music"), QStringLiteral("plain")}));
    EXPECT_TRUE(Server.Calls.contains(QStringLiteral("list SRV1//")));
    EXPECT_TRUE(Server.Calls.contains(QStringLiteral("connect music on SRV2//")));
    EXPECT_TRUE(Server.Calls.contains(QStringLiteral("tables music on SRV1//")));
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.StoredItemServer(), QStringLiteral("SRV1"));
    EXPECT_EQ(form.StoredItem(), QStringLiteral("music"));
  }
  // A database without the collection's tables: text 576 and nothing chosen.
  pick = QStringLiteral("plain");
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, context);
  form.OpenDatabase();
  EXPECT_EQ(boxes.Texts, QStringList{test::TestTranslation().MiscString(576)});
  EXPECT_NE(form.result(), QDialog::Accepted);
}

// The open dialogs' Refresh, Test and OK on the fake, as the user meets their messages.
TEST_F(DatabaseManagementTest, OpenDialogsTestAndRefuse)
{
  Server.Databases = {QStringLiteral("mysql"), QStringLiteral("information_schema"), QStringLiteral("music"),
                      QStringLiteral("plain")};
  Server.Collections = {QStringLiteral("music")};
  const QString select = QStringLiteral("You have to select a database.");
  const QString ok = QStringLiteral("Connection successfull");
  struct TCase
  {
    TDatabaseType Type;
    QString Pick;  // empty: no row selected
    QStringList TestSays;
  };
  // The same database "plain" gets two different answers: MySQL's Test also looks for the
  // collection's tables, SQL Server's does not.
  const TCase cases[] = {
      {dtMySQL, QString(), {select}},
      {dtMySQL, QStringLiteral("music"), {ok}},
      {dtMySQL, QStringLiteral("plain"), {test::TestTranslation().MiscString(576)}},
      {dtMSSQL, QStringLiteral("plain"), {ok}},  // SQL Server's Test only connects
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Pick.toStdString());
    TBoxes boxes;
    TServerDatabaseForm form(nullptr, c.Type, TServerDatabaseForm::TKind::Open, {}, Server.Make());
    // An empty server name must be refused by Refresh itself, before a list is shown.
    form.ServerComboBox()->setEditText(QString());
    form.RefreshButton()->click();
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("No server name specified.")});
    // The refusal just checked is dropped, so that the texts compared at the end come from the
    // Test button.
    boxes.Texts.clear();
    form.ServerComboBox()->setEditText(QStringLiteral("SRV"));
    form.RefreshButton()->click();
    // For MySQL, mysql and information_schema are left out of the four names, so 2 remain. For SQL
    // Server they are ordinary names, so all 4 are shown.
    ASSERT_EQ(form.DatabaseList()->topLevelItemCount(), c.Type == dtMySQL ? 2 : 4);
    // An empty Pick matches no row, so nothing is selected and Test has to ask for a database.
    for (int i = 0; i < form.DatabaseList()->topLevelItemCount(); ++i)
      if (form.DatabaseList()->topLevelItem(i)->text(0) == c.Pick)
        form.DatabaseList()->setCurrentItem(form.DatabaseList()->topLevelItem(i));
    // The Test button has no accessor and is found by its object name; renaming it in the form
    // would make this a null pointer.
    form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(boxes.Texts, c.TestSays);
  }
}

// A MySQL entry stored without a server or port is listed, and chosen, as "localhost" on 3306.
TEST_F(DatabaseManagementTest, MySqlEntryWithoutServerOrPort)
{
  // An empty server and port 0 stand for "not stored". The defaults are filled in for the list and
  // for the choice alike.
  Recent().AddDatabaseToRecentList(dtMySQL, QStringLiteral("music"), QString(), QStringLiteral("u"),
                                   QStringLiteral("p"), 0);
  TDatabaseManagementForm form(nullptr, Context());
  QTreeWidget *list = form.List(TDatabaseManagementForm::MySQLPage);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("localhost"));
  EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("3306"));
  Select(form, TDatabaseManagementForm::MySQLPage, 0);
  EXPECT_EQ(form.StoredItemServer(), QStringLiteral("localhost"));
  EXPECT_EQ(form.StoredItemPort(), 3306);
}

// The new-database dialogs' own refusals: SQL Server closes on a square bracket, MySQL stays open on an
// apostrophe; with SQL Server authentication the login is passed on.
TEST_F(DatabaseManagementTest, NewServerDatabaseNamesRefused)
{
  struct TCase
  {
    TDatabaseType Type;
    QString Name;
    bool Refused;
    bool StaysOpen;
  };
  // Each engine refuses its own quoting character and accepts the other's: an apostrophe is fine
  // for SQL Server and a square bracket is fine for MySQL.
  const TCase cases[] = {
      {dtMSSQL, QStringLiteral("lib]"), true, false}, {dtMSSQL, QStringLiteral("[lib"), true, false},
      {dtMSSQL, QStringLiteral("my lib's"), false, false}, {dtMySQL, QStringLiteral("'lib"), true, true},
      {dtMySQL, QStringLiteral("li'b"), true, true},    {dtMySQL, QStringLiteral("lib]"), false, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    Server.Calls.clear();
    TBoxes boxes;
    TServerDatabaseForm form(nullptr, c.Type, TServerDatabaseForm::TKind::New, {}, Server.Make());
    // OK is disabled while the dialog is empty and is checked again once server and name are
    // filled in.
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.ServerComboBox()->setEditText(QStringLiteral("SRV"));
    form.DatabaseNameComboBox()->setEditText(c.Name);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    // The dialog must be shown, since visibility is what tells a refusal that closes it from one
    // that leaves it open.
    form.show();
    form.OKButton()->click();
    EXPECT_EQ(boxes.Texts.size(), c.Refused ? 1 : 0);
    EXPECT_EQ(form.isVisible(), c.StaysOpen);
    // A refused SQL Server name closes the dialog too, so visibility alone does not prove success;
    // the result has to be compared as well.
    EXPECT_EQ(form.result() == QDialog::Accepted, !c.Refused);
  }
  TServerDatabaseForm form(nullptr, dtMSSQL, TServerDatabaseForm::TKind::New, {}, Server.Make());
  form.UserNameEdit()->setText(QStringLiteral("sa"));
  form.PasswordEdit()->setText(QStringLiteral("pw"));
  // The dialog starts with Windows authentication. The texts were set while the edits were
  // disabled, and Login() leaves them out until the other radio button is clicked.
  EXPECT_FALSE(form.UserNameEdit()->isEnabled());
  EXPECT_TRUE(form.Login().User.isEmpty());
  form.ServerAuthRadioButton()->click();
  EXPECT_TRUE(form.UserNameEdit()->isEnabled());
  EXPECT_EQ(form.Login().User, QStringLiteral("sa"));
  EXPECT_EQ(form.Login().Password, QStringLiteral("pw"));
}

// A row chosen on one page, Activate pressed on another: the database is tested with the engine of the page shown,
// and a file is no server database.
TEST_F(DatabaseManagementTest, ActivateTestsWithTheEngineOfThePageShown)
{
  const QString file = NewCollection(QStringLiteral("music.db"));
  Recent().AddDatabaseToRecentList(dtAccess, file, {}, {}, {}, 0);
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, Context());
  Select(form, TDatabaseManagementForm::AccessPage, 0);
  // Changing the page does not drop the choice made on the file page, so OK stays enabled and acts
  // on the file's path.
  form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MySQLPage);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  form.OKButton()->click();
  EXPECT_EQ(boxes.Texts, QStringList{test::TestTranslation().MiscString(576)});
  // The file path was passed as a database name to the server test, with an empty login. The fake
  // holds no such collection, which leads to text 576.
  EXPECT_TRUE(Server.Calls.contains(QStringLiteral("tables %1 on //").arg(file)));
  EXPECT_NE(form.result(), QDialog::Accepted);
}

// Compacting from the window: the file in use, refused while the background cache reads it, and not offered on
// the server pages.
TEST_F(DatabaseManagementTest, CompressTheFileInUse)
{
  const QString file = NewCollection(QStringLiteral("music.db"));
  // The file name with "1" added is where compacting leaves its intermediate copy. One left from
  // before must not stop the new run, and none may remain afterwards.
  QFile stale(file + QStringLiteral("1"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("left by an earlier attempt");
  stale.close();
  Recent().AddDatabaseToRecentList(dtAccess, file, {}, {}, {}, 0);
  Settings().SetRecentAccessDatabase(file);
  TDatabaseManagementForm form(nullptr, Context());
  {
    TBoxes boxes;
    // The flag belongs to the shared session, so it is set just around the trigger and taken back
    // before the checks.
    DbSession().SetBackgroundCacheThreadActive(true);
    form.CompressDatabaseAction()->trigger();
    DbSession().SetBackgroundCacheThreadActive(false);
    EXPECT_EQ(boxes.Texts,
              QStringList{QStringLiteral("This operation cannot be executed when the background caching is active")});
  }
  TBoxes boxes;
  form.CompressDatabaseAction()->trigger();
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("1")));
  // The version can still be read after compacting, so a usable database stands under the original
  // name.
  EXPECT_EQ(ReadDatabaseVersion(TDatabaseConnection::GetConnectionParamsByParams(dtAccess, file, {}, {}, {}, {}, 0)),
            TCorvalentiDbLib::CurrentDBVersion());
  for (TPage page : {TDatabaseManagementForm::MSDEPage, TDatabaseManagementForm::MySQLPage}) {
    form.PageControl()->setCurrentIndex(page);
    EXPECT_FALSE(form.CompressDatabaseAction()->isEnabled());
  }
}

// A new SQL Server database through the dialog on the fake: created with the server login typed, listed and
// chosen without a port.
TEST_F(DatabaseManagementTest, NewSqlServerDatabaseOnAFake)
{
  TDatabaseManagementContext context = Context();
  // The authentication button is clicked before the login is typed, because the two edits are
  // disabled until then.
  context.OnServerDialogShown = [](TServerDatabaseForm &AForm) {
    AForm.ServerComboBox()->setEditText(QStringLiteral("SRV"));
    AForm.ServerAuthRadioButton()->click();
    AForm.UserNameEdit()->setText(QStringLiteral("sa"));
    AForm.PasswordEdit()->setText(QStringLiteral("pw"));
    AForm.DatabaseNameComboBox()->setEditText(QStringLiteral("my music"));
    AForm.OKButton()->click();
  };
  TDatabaseManagementForm form(nullptr, context);
  form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MSDEPage);
  form.NewDatabase();
  // An exact comparison: the login typed in the dialog reaches the create call, and no further
  // server call is recorded.
  EXPECT_EQ(Server.Calls, QStringList{QStringLiteral("create my music on SRV/sa/pw")});
  ASSERT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.StoredItemDatabaseType(), dtMSSQL);
  EXPECT_EQ(form.StoredItemServer(), QStringLiteral("SRV"));
  EXPECT_EQ(form.StoredItemPort(), 0);
  const TRecentDBManager after = Recent();
  ASSERT_EQ(after.MSSQLDBs().size(), 1u);
  EXPECT_EQ(after.MSSQLDBs().front().User, QStringLiteral("sa"));
  EXPECT_EQ(after.MSSQLDBs().front().Password, QStringLiteral("pw"));
  // The password must not stand in the file as the text of an element, although the check above
  // reads it back correctly through the list's own loading.
  EXPECT_FALSE(test::ReadAll(context.RecentFile).contains("pw<"));
}

// On the private MariaDB server: a new database made through the dialog, chosen, activated, then dropped.
TEST_F(DatabaseManagementTest, MariaDbNewActivateAndDrop)
{
  if (!test::HaveTestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  const TAdoConnectParams server = test::TestMariaDbServer();
  // The backtick, the spaces and the accented letter make the name depend on correct quoting and
  // encoding in each statement. The process id keeps runs at the same time from using the same
  // name.
  const QString name = QStringLiteral("tavrin mgmt `\u00e9 %1").arg(QCoreApplication::applicationPid());
  TDatabaseManagementContext context = Context();
  // The real calls replace the fake ones, so what follows happens on the MariaDB server.
  context.Calls = TServerDatabaseCalls::Library();
  int step = 0;
  context.OnServerDialogShown = [&](TServerDatabaseForm &AForm) {
    AForm.ServerComboBox()->setEditText(server.Host);
    AForm.DatabasePortEdit()->setText(QString::number(server.Port));
    AForm.UserNameEdit()->setText(server.User);
    AForm.PasswordEdit()->setText(server.Password.Reveal());
    // One script serves both dialogs. The one for a new database has an edit for the name; the one
    // for opening has none, and the database is picked from the list there.
    if (AForm.DatabaseNameComboBox()) {
      AForm.RefreshButton()->click();
      AForm.DatabaseNameComboBox()->setEditText(name);
    } else {
      AForm.RefreshButton()->click();
      for (int i = 0; i < AForm.DatabaseList()->topLevelItemCount(); ++i)
        if (AForm.DatabaseList()->topLevelItem(i)->text(0) == name)
          AForm.DatabaseList()->setCurrentItem(AForm.DatabaseList()->topLevelItem(i));
    }
    ++step;
    AForm.OKButton()->click();
  };
  {
    TBoxes boxes;  // "Connection successfull" of Refresh
    TDatabaseManagementForm form(nullptr, context);
    form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MySQLPage);
    form.NewDatabase();
    ASSERT_EQ(form.result(), QDialog::Accepted) << boxes.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.StoredItem(), name);
    EXPECT_EQ(form.StoredItemPort(), server.Port);
    // Asks the server directly, apart from the form, whether the new database holds the
    // collection's tables.
    EXPECT_TRUE(TDatabaseCommandHelper::TestDatabase(dtMySQL, {}, name, server.Host, server.User,
                                                     server.Password.Reveal(), server.Port));
  }
  {
    // Listed, activated: the settings name it, the recent list keeps it without the password in clear.
    TBoxes boxes;
    TDatabaseManagementForm form(nullptr, context);
    QTreeWidget *list = form.List(TDatabaseManagementForm::MySQLPage);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QString::number(server.Port));
    Select(form, TDatabaseManagementForm::MySQLPage, 0);
    form.OKButton()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << boxes.Texts.join(QLatin1Char('|')).toStdString();
    // Acceptance stores the choice in the form; the settings checked next are written by this
    // call.
    form.ActivateSelectedDatabase();
    EXPECT_EQ(Settings().DatabaseType(), std::optional<int>(dtMySQL));
    EXPECT_EQ(Settings().DatabaseName(), name);
    EXPECT_EQ(Settings().DatabasePort(), server.Port);
    // An empty password is left out, because contains() is true for an empty text and the check
    // would fail without cause.
    if (!server.Password.Reveal().isEmpty()) {
      EXPECT_FALSE(test::ReadAll(context.RecentFile).contains(server.Password.Reveal().toUtf8()));
    }
  }
  {
    // Opened from the server's list, which leaves out the server's own databases.
    QStringList listed;
    // The old callback is copied before it is replaced, so the new one can note the list first and
    // then let the old one choose the database and press OK.
    TDialogShown fill = context.OnServerDialogShown;
    context.OnServerDialogShown = [&](TServerDatabaseForm &AForm) {
      AForm.ServerComboBox()->setEditText(server.Host);
      AForm.DatabasePortEdit()->setText(QString::number(server.Port));
      AForm.UserNameEdit()->setText(server.User);
      AForm.PasswordEdit()->setText(server.Password.Reveal());
      AForm.RefreshButton()->click();
      for (int i = 0; i < AForm.DatabaseList()->topLevelItemCount(); ++i)
        listed << AForm.DatabaseList()->topLevelItem(i)->text(0);
      fill(AForm);
    };
    TBoxes boxes;
    TDatabaseManagementForm form(nullptr, context);
    form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MySQLPage);
    form.OpenDatabase();
    EXPECT_TRUE(listed.contains(name));
    EXPECT_FALSE(listed.contains(QStringLiteral("mysql")));
    EXPECT_FALSE(listed.contains(QStringLiteral("information_schema")));
    ASSERT_EQ(form.result(), QDialog::Accepted) << boxes.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.StoredItem(), name);
    // The wrapper refers to fill, a variable of this block, so the original callback is put back
    // before fill goes out of scope.
    context.OnServerDialogShown = fill;
  }
  // Another database in use: this one is dropped on the server and forgotten.
  Settings().SetDatabaseType(dtAccess);
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, context);
  Select(form, TDatabaseManagementForm::MySQLPage, 0);
  EXPECT_TRUE(form.RemoveAction()->isEnabled());
  form.RemoveDatabase();
  AnswerRemoval(form, true);
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(Recent().MySQLDBs().empty());
  QStringList names;
  // The server itself is asked at the end, since an entry missing from the recent list does not
  // prove that the database was dropped.
  TCorvalentiDbLib::GetExistingMYSQLDatabases(server.Host, server.User, server.Password.Reveal(), server.Port, names);
  EXPECT_FALSE(names.contains(name));
}

// --- Importing another library database.

// A small library: a country, an artist, an album, a volume and two tracks with a comment and a play.
void FillSmallLibrary(TAdoConnection &c)
{
  // Meant for an empty collection: the ids 1 and 2 in these rows hold when numbering starts at 1.
  // Rows that are referred to come before the rows that refer to them.
  for (const char *sql :
       {"INSERT INTO tblCountries (CountryName) VALUES ('Norge')",
        "INSERT INTO tblArtists (ArtistName, Country_ID) VALUES ('Søster', 1)",
        "INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('Første', 0)",
        "INSERT INTO tblLibraries (LibraryName) VALUES ('Music')",
        "INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')",
        "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, title) VALUES (1, 1, '/m/', 'a.mp3', 'A'), "
        "(1, 1, '/m/', 'b.mp3', 'B')",
        "INSERT INTO tblComments (Detail_ID, CommentName) VALUES (2, 'Note')",
        "INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (1, '2012-03-04 05:06:07')"})
    c.Execute(QString::fromUtf8(sql));
}

// Starts the import of the page's engine from the window's Import menu and waits until the job has ended;
// false when no job started.
bool RunImport(TDatabaseManagementForm &AForm, const char *AAction)
{
  // The menu's actions are made when it is about to open, so without this signal there may be
  // nothing to find yet.
  Q_EMIT AForm.ImportMenu()->aboutToShow();
  QAction *action = AForm.ImportMenu()->findChild<QAction *>(QString::fromLatin1(AAction));
  // Actions that are not in the Import menu, such as the export, are looked for in the whole
  // window.
  if (!action)
    action = AForm.findChild<QAction *>(QString::fromLatin1(AAction));
  // EXPECT with a separate return, because an ASSERT can be used only in functions that return
  // void.
  EXPECT_NE(action, nullptr);
  if (!action)
    return false;
  EXPECT_TRUE(action->isEnabled());
  // The file or server dialog and the questions are dealt with inside this call. If no job is
  // running afterwards, the import was refused, declined or cancelled.
  action->trigger();
  if (!AForm.ConvertingDatabase())
    return false;
  EXPECT_NE(AForm.ImportProgress(), nullptr);
  // The window has no way out but the job's end: Escape over it leaves it up and the job going.
  if (TSmallProgressForm *progress = AForm.ImportProgress()) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the progress window, so the test does not depend on which window has the
    // keyboard focus.
    QCoreApplication::sendEvent(progress, &escape);
    EXPECT_TRUE(progress->isVisible());
  }
  QElapsedTimer clock;
  clock.start();
  // The loop handles events so that the job's progress and end can reach the window. It gives up
  // after 60 seconds, and the check below then reports a job still running.
  while (AForm.ConvertingDatabase() && clock.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(AForm.ConvertingDatabase());
  return true;
}

int CountIn(const QString &AFile, const char *ATable)
{
  // Opens its own connection and closes it on return, so the count shows what was stored in the
  // file and holds nothing open for the next step. A table name cannot be bound as a parameter, so
  // it is joined into the statement.
  TAdoConnectParams params;
  params.File = AFile;
  TAdoConnection c(params);
  return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).toInt();
}

TEST_F(DatabaseManagementTest, AFileDatabaseIsImportedIntoTheOneInUseFromACopy)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  const QString older = NewCollection(QStringLiteral("older.db"));
  {
    TAdoConnectParams params;
    params.File = older;
    TAdoConnection c(params);
    FillSmallLibrary(c);
  }
  Settings().SetRecentAccessDatabase(inUse);
  // Taken after the source is filled and closed, and compared at the end: the import must not
  // change one byte of it.
  const QByteArray checksum = QCryptographicHash::hash(test::ReadAll(older), QCryptographicHash::Sha256);
  OpenFile = older;
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, Context());
  ASSERT_TRUE(RunImport(form, "ImportTavrin2005Action"));
  EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Successfully imported the Tavrin database")});
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // An import adds to the database in use and does not switch to the one it read.
  EXPECT_EQ(Settings().RecentAccessDatabase(), inUse);
  // The counts match what FillSmallLibrary wrote into the source: two tracks, one comment and one
  // play.
  EXPECT_EQ(CountIn(inUse, "tblDetail"), 2);
  EXPECT_EQ(CountIn(inUse, "tblComments"), 1);
  EXPECT_EQ(CountIn(inUse, "tblHistory"), 1);
  EXPECT_EQ(QCryptographicHash::hash(test::ReadAll(older), QCryptographicHash::Sha256), checksum);
}

TEST_F(DatabaseManagementTest, TheMusicInformationIsExportedAndImportedIntoAnotherCollection)
{
  const QString first = NewCollection(QStringLiteral("first.db"));
  const QString second = NewCollection(QStringLiteral("second.db"));
  {
    TAdoConnectParams params;
    params.File = first;
    TAdoConnection c(params);
    // The picture is 12 bytes long: three bytes above 127, the eight characters of " picture" and
    // the closing zero byte. Such data would not survive being treated as text. Boney M has
    // neither picture nor biography.
    c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, Biography, HasBiography, ArtistPicture) VALUES "
                             "('Abba', 'Four.', 1, ?), ('Boney M', NULL, 0, NULL)"),
              {QByteArray("\xff\xd8\xff picture", 12)});
    // Abba is artist 1 and Boney M artist 2 in the new table, so this relation leads from the
    // first to the second.
    c.Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (1, 2, 1)"));
  }
  const QString document = Dir + QStringLiteral("/exchange/mib.xml");
  QDir().mkpath(Dir + QStringLiteral("/exchange"));
  TDatabaseManagementContext context = Context();
  // Gives a path for saving alone. For the import the file name is typed into the dialog instead.
  context.ChooseExchangeFile = [&](QWidget *, bool ASave) { return ASave ? document : QString(); };
  // Kept for the whole test and never cleared, so the last comparison also shows that the
  // cancelled import gave no message.
  TBoxes boxes;
  Settings().SetRecentAccessDatabase(first);
  {
    // The export says nothing when it went well, and the window stays.
    TDatabaseManagementForm form(nullptr, context);
    bool closed = false;
    // The signal is needed because result() is the same for a window that is still open and for
    // one that was rejected.
    QObject::connect(&form, &QDialog::finished, [&closed] { closed = true; });
    ASSERT_TRUE(RunImport(form, "ExportMIBAction"));
    EXPECT_EQ(boxes.Texts, QStringList());
    EXPECT_FALSE(closed);
  }
  // The picture is written beside the document, in a file named after the artist's id, with its
  // bytes unchanged.
  EXPECT_EQ(test::ReadAll(Dir + QStringLiteral("/exchange/Artist pictures/1.jpg")), QByteArray("\xff\xd8\xff picture", 12));

  Settings().SetRecentAccessDatabase(second);
  // The dialog's Import waits for a file and a kind; Cancel starts nothing.
  QStringList enabled;
  // Notes the state of the Import button as a step name with 0 or 1, for example "named 1". The
  // texts are compared in one go after the dialog has closed.
  const auto note = [&](TMIBImportDialogForm &ADialog, const char *AStep) {
    enabled << QStringLiteral("%1 %2").arg(QLatin1String(AStep)).arg(ADialog.ImportButton()->isEnabled());
  };
  context.OnMIBImportDialogShown = [&](TMIBImportDialogForm &ADialog) {
    note(ADialog, "new");
    // All kinds are ticked here but no file is named, so Import stays disabled. Once the file is
    // named, None disables it again, and a single tick is enough to bring it back.
    ADialog.AllButton()->click();
    note(ADialog, "all");
    ADialog.FileNameEdit()->setText(document);
    note(ADialog, "named");
    ADialog.NoneButton()->click();
    note(ADialog, "none");
    ADialog.ImportCheckListBox()->item(0)->setCheckState(Qt::Checked);
    note(ADialog, "artists");
    ADialog.reject();
  };
  {
    // No job starts after Cancel, so RunImport returns false.
    TDatabaseManagementForm form(nullptr, context);
    EXPECT_FALSE(RunImport(form, "ImportMIBAction"));
  }
  EXPECT_EQ(enabled, (QStringList{QStringLiteral("new 0"), QStringLiteral("all 0"), QStringLiteral("named 1"),
                                  QStringLiteral("none 0"), QStringLiteral("artists 1")}));
  EXPECT_EQ(CountIn(second, "tblArtists"), 0);
  // Artists and relations ticked: the import fills the collection in use and closes the window.
  context.OnMIBImportDialogShown = [&](TMIBImportDialogForm &ADialog) {
    ADialog.FileNameEdit()->setText(document);
    // The first two rows of the list are artists and relations; the other kinds stay as the dialog
    // set them.
    ADialog.ImportCheckListBox()->item(0)->setCheckState(Qt::Checked);
    ADialog.ImportCheckListBox()->item(1)->setCheckState(Qt::Checked);
    ADialog.ImportButton()->click();
  };
  TDatabaseManagementForm form(nullptr, context);
  ASSERT_TRUE(RunImport(form, "ImportMIBAction"));
  EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Successfully imported the Music Information Browser data")});
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(CountIn(second, "tblArtists"), 2);
  EXPECT_EQ(CountIn(second, "tblArtistRelations"), 1);
  TAdoConnectParams params;
  params.File = second;
  TAdoConnection c(params);
  // Read from the second collection, so the picture has gone through the export file and back
  // without losing a byte.
  EXPECT_EQ(c.Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName = 'Abba'")).toByteArray(),
            QByteArray("\xff\xd8\xff picture", 12));
}

TEST_F(DatabaseManagementTest, AnImportIsRefusedOrDeclinedBeforeItStarts)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  const QString other = NewCollection(QStringLiteral("other.db"));
  Settings().SetRecentAccessDatabase(inUse);
  // The cases share one database in use. The one that fills it comes last, since the others expect
  // it to be empty.
  const struct
  {
    const char *Case;
    bool Filled;       // the database in use holds tracks
    int Answer;        // to every box
    QString Chosen;    // the open dialog's file
    QStringList Boxes;
  } cases[] = {
      {"the database in use itself", false, mrOk, inUse, {DatabaseMiscText(295)}},
      {"dialog cancelled", false, mrOk, QString(), {}},
      {"not empty, No", true, mrNo, other, {DatabaseMiscText(296)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.Filled) {
      TAdoConnectParams params;
      params.File = inUse;
      TAdoConnection con(params);
      FillSmallLibrary(con);
    }
    // Counted after the filling, so for the last case it is 2 and a declined import must leave it
    // at 2.
    const int before = CountIn(inUse, "tblDetail");
    OpenFile = c.Chosen;
    TBoxes boxes(c.Answer);
    TDatabaseManagementForm form(nullptr, Context());
    EXPECT_FALSE(RunImport(form, "ImportTavrin2005Action"));
    EXPECT_EQ(boxes.Texts, c.Boxes);
    EXPECT_EQ(CountIn(inUse, "tblDetail"), before);
  }
  // Yes fills the database in use all the same.
  {
    TAdoConnectParams params;
    params.File = other;
    TAdoConnection con(params);
    // The source was empty until now, as a declined import needs no content. The accepted one
    // does, to have an effect that can be counted.
    FillSmallLibrary(con);
  }
  OpenFile = other;
  TBoxes boxes(mrYes);
  TDatabaseManagementForm form(nullptr, Context());
  ASSERT_TRUE(RunImport(form, "ImportTavrin2005Action"));
  // The question comes first and is answered Yes; the success message follows when the job has
  // ended.
  EXPECT_EQ(boxes.Texts, (QStringList{DatabaseMiscText(296), QStringLiteral("Successfully imported the Tavrin database")}));
  // Two tracks were there and two are added, which gives 4. The artist has the same name in both
  // databases and is not entered twice, so there is still 1.
  EXPECT_EQ(CountIn(inUse, "tblDetail"), 4);
  EXPECT_EQ(CountIn(inUse, "tblArtists"), 1);
}

TEST_F(DatabaseManagementTest, AnImportThatLeftDataOutSaysSo)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  const QString older = NewCollection(QStringLiteral("older.db"));
  {
    TAdoConnectParams params;
    params.File = older;
    TAdoConnection c(params);
    // The source has no version number now. The job still starts, but it must report the problem
    // and must not claim success.
    c.Execute(QStringLiteral("DELETE FROM tblVersion"));
  }
  Settings().SetRecentAccessDatabase(inUse);
  OpenFile = older;
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, Context());
  ASSERT_TRUE(RunImport(form, "ImportTavrin2005Action"));
  // Two boxes in this order: the particular reason first, then the general message at the end of
  // the job.
  EXPECT_EQ(boxes.Texts, (QStringList{QStringLiteral("Unable to read database version number."),
                                      QStringLiteral("Some of your data could not be imported, please contact our support.")}));
}

// From a library on the private MariaDB server, chosen in the open dialog, into the file database in use.
TEST_F(DatabaseManagementTest, AMariaDbLibraryIsImportedIntoTheFileDatabase)
{
  if (!test::HaveTestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  test::TTestDatabase sourceDb(test::TTestEngine::MariaDb);
  {
    TAdoConnection c(sourceDb.Params());
    // The test database on the server is created empty, so the tables are made first and numbering
    // starts at 1, as FillSmallLibrary needs.
    schema::CreateSchema(c, dtMySQL, schema::kCurrentMinor);
    FillSmallLibrary(c);
  }
  const TAdoConnectParams server = test::TestMariaDbServer();
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  Settings().SetRecentAccessDatabase(inUse);
  TDatabaseManagementContext context = Context();
  // The source is a real server database here, so the library's own calls are used in place of the
  // fake.
  context.Calls = TServerDatabaseCalls::Library();
  context.OnServerDialogShown = [&](TServerDatabaseForm &AForm) {
    AForm.ServerComboBox()->setEditText(server.Host);
    AForm.DatabasePortEdit()->setText(QString::number(server.Port));
    AForm.UserNameEdit()->setText(server.User);
    AForm.PasswordEdit()->setText(server.Password.Reveal());
    AForm.RefreshButton()->click();
    // The server may hold other databases, so the row is found by name and not by position.
    for (int i = 0; i < AForm.DatabaseList()->topLevelItemCount(); ++i)
      if (AForm.DatabaseList()->topLevelItem(i)->text(0) == sourceDb.Params().Database)
        AForm.DatabaseList()->setCurrentItem(AForm.DatabaseList()->topLevelItem(i));
    AForm.OKButton()->click();
  };
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, context);
  form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MySQLPage);
  ASSERT_TRUE(RunImport(form, "ImportMySQLAction")) << boxes.Texts.join(QLatin1Char('|')).toStdString();
  // Just the last text is compared, because Refresh in the open dialog has already shown its own
  // message.
  EXPECT_EQ(boxes.Texts.last(), QStringLiteral("Successfully imported the Tavrin database"));
  EXPECT_EQ(CountIn(inUse, "tblDetail"), 2);
  EXPECT_EQ(CountIn(inUse, "tblArtists"), 1);
}

// The SQL Server import on the fake of the library's calls: the database chosen in the open dialog from the
// server's list, no upgrade question for a current version, the job started; the server cannot be reached here,
// so the job ends with the failure message and the database in use is as it was.
TEST_F(DatabaseManagementTest, ASqlServerSourceIsChosenOnTheFakeAndItsFailureReported)
{
  const QString inUse = NewCollection(QStringLiteral("music.db"));
  Settings().SetRecentAccessDatabase(inUse);
  Server.Databases = {QStringLiteral("older")};
  // The same names in both lists, so the chosen database passes the dialog's connection and table
  // checks.
  Server.Collections = Server.Databases;
  TDatabaseManagementContext context = Context();
  context.OnServerDialogShown = [](TServerDatabaseForm &AForm) {
    AForm.ServerComboBox()->setEditText(QStringLiteral("127.0.0.1"));
    AForm.ServerAuthRadioButton()->click();
    AForm.UserNameEdit()->setText(QStringLiteral("sa"));
    AForm.PasswordEdit()->setText(QStringLiteral("pw"));
    AForm.RefreshButton()->click();
    // "older" is the one database the fake lists, so it is row 0.
    AForm.DatabaseList()->setCurrentItem(AForm.DatabaseList()->topLevelItem(0));
    AForm.OKButton()->click();
  };
  TBoxes boxes;
  TDatabaseManagementForm form(nullptr, context);
  form.PageControl()->setCurrentIndex(TDatabaseManagementForm::MSDEPage);
  // True means that a job was started and has ended, not that it succeeded; the failure is read
  // from the message below.
  ASSERT_TRUE(RunImport(form, "ImportMSDE2005Action")) << boxes.Texts.join(QLatin1Char('|')).toStdString();
  // Shows that the login typed in the dialog was used for the list, after the change to SQL Server
  // authentication.
  EXPECT_TRUE(Server.Calls.contains(QStringLiteral("list 127.0.0.1/sa/pw"))) << Server.Calls.join(QLatin1Char('|')).toStdString();
  // An ASSERT, since last() must not be called on an empty list.
  ASSERT_FALSE(boxes.Texts.isEmpty());
  EXPECT_EQ(boxes.Texts.last(), QStringLiteral("Some of your data could not be imported, please contact our support."));
  EXPECT_EQ(CountIn(inUse, "tblDetail"), 0);
}

} // namespace
} // namespace tavrin
