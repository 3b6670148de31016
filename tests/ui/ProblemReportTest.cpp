// The three report windows driven through their widgets, posting to a loopback service written in Python whose
// email package parses the form.
#include "ui/forms/BugForm.h"
#include "ui/forms/BugReporterForm.h"
#include "foundation/Errors.h"
#include "foundation/Journal.h"
#include "core/settings/PasswordProtection.h"
#include "ui/forms/ProblemReport.h"
#include "ui/forms/StartupErrorForm.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "platform/registry/RegistryHives.h"

#include "common/TestSupport.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>

namespace tavrin {
namespace {

bool WaitFor(const std::function<bool()> &done)
{
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

using TFields = QList<QPair<QString, QString>>;

class ProblemReportTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    const QString dir = test::MakeTempDir(QStringLiteral("reports"));
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"}) {
      const QString folder = dir + QLatin1Char('/') + QLatin1String(var);
      QDir().mkpath(folder);
      qputenv(var, QFile::encodeName(folder));
    }
    SetSecretServiceAllowed(false);
    TRegistryHives::Instance().Reload();
    CreateGlo();
    Posts = dir + QStringLiteral("/posts.jsonl");
    Server = new QProcess();
    Server->start(QStringLiteral("python3"),
                  {tavrin::test::SourcePath("/tests/ui/report_server.py"), Posts});
    if (Server->waitForReadyRead(20000))
      Port = Server->readLine().trimmed().toInt();
  }
  static void TearDownTestSuite()
  {
    Server->kill();
    Server->waitForFinished();
    delete Server;
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
  void SetUp() override
  {
    ASSERT_GT(Port, 0) << "the loopback report service did not start";
    QFile::remove(Posts);
    Glo()->Reg()->SetPREFS_ReportServiceURL(
        QStringLiteral("http://127.0.0.1:%1/application_report_issue.php").arg(Port));
    FWindow.resize(200, 100);
    FWindow.show();
  }
  void TearDown() override
  {
    // The report windows and their answer boxes are the program's top-level windows; close what is left. An
    // answer box is also its report window's child and goes with it, so each is looked at again before it is deleted.
    QList<QPointer<QWidget>> left;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != &FWindow)
        left.append(w);
    for (const QPointer<QWidget> &w : left)
      delete w.data();
  }

  // The posts the service received, each its fields in order.
  static QList<TFields> Received()
  {
    QList<TFields> posts;
    if (!QFileInfo::exists(Posts))
      return posts;
    for (const QByteArray &line : test::ReadAll(Posts).split('\n')) {
      if (line.isEmpty())
        continue;
      const QJsonObject post = QJsonDocument::fromJson(line).object();
      EXPECT_EQ(post.value(QStringLiteral("path")).toString(), QStringLiteral("/application_report_issue.php"));
      TFields fields;
      for (const QJsonValue &f : post.value(QStringLiteral("fields")).toArray())
        fields.append({f.toArray().at(0).toString(), f.toArray().at(1).toString()});
      posts << fields;
    }
    return posts;
  }
  static QStringList Names(const TFields &fields)
  {
    QStringList names;
    for (const auto &f : fields)
      names << f.first;
    return names;
  }
  static QString Value(const TFields &fields, const QString &name)
  {
    for (const auto &f : fields)
      if (f.first == name)
        return f.second;
    return QStringLiteral("<absent>");
  }

  static QProcess *Server;
  static QString Posts;
  static int Port;
  QWidget FWindow; // something of the program's own to take a screenshot of
};
QProcess *ProblemReportTest::Server = nullptr;
QString ProblemReportTest::Posts;
int ProblemReportTest::Port = 0;

TEST_F(ProblemReportTest, AManualReportPostsItsFieldsInOrderWithoutCredentials)
{
  Glo()->Reg()->SetPREFS_LastFMPassword(QStringLiteral("hunter2-secret"));
  Glo()->Reg()->SetPREFS_LastFMUserName(QStringLiteral("listener"));
  TBugReporterForm *form = TBugReporterForm::SubmitBugReport();
  EXPECT_EQ(form->PageControl()->currentIndex(), 1) << "opens on the guidelines";

  form->TitleEdit()->setText(QStringLiteral("   "));
  form->DescriptionMemo()->setPlainText(QStringLiteral("The list stays empty after adding."));
  form->Confirm();
  EXPECT_EQ(form->LastAnswer(), QStringLiteral("Please include a report title"));

  form->TitleEdit()->setText(QStringLiteral("Empty list"));
  form->DescriptionMemo()->setPlainText(QStringLiteral("  ") + QString(20, QLatin1Char('x')) + QStringLiteral("  "));
  EXPECT_EQ(form->DescriptionMemo()->palette().color(QPalette::Base), QColor(0xFF, 0xEF, 0xEF)) << "light red";
  form->Confirm();
  EXPECT_TRUE(Received().isEmpty()) << "20 characters are refused";

  form->DescriptionMemo()->setPlainText(QString(21, QLatin1Char('x')));
  EXPECT_EQ(form->DescriptionMemo()->palette().color(QPalette::Base), QColor(0xEF, 0xFF, 0xEF)) << "light green";
  QPointer<TBugReporterForm> alive(form);
  form->Confirm();
  ASSERT_TRUE(WaitFor([&] { return !alive || alive->result() == QDialog::Accepted; }));
  ASSERT_EQ(Received().size(), 1);
  const TFields fields = Received().first();
  EXPECT_EQ(Names(fields), (QStringList{"project_id", "title", "description", "eclass", "emessage", "formclass",
                                        "formname", "z9_ver", "os_ver", "database_type", "registry_preferences",
                                        "custom_build_id", "view", "contentmode", "language", "screenshot"}));
  EXPECT_EQ(Value(fields, QStringLiteral("project_id")), QStringLiteral("5"));
  EXPECT_EQ(Value(fields, QStringLiteral("title")), QStringLiteral("Empty list"));
  EXPECT_EQ(Value(fields, QStringLiteral("eclass")), QString());
  EXPECT_EQ(Value(fields, QStringLiteral("contentmode")), QStringLiteral("Track Details"));
  EXPECT_EQ(Value(fields, QStringLiteral("view")), QString()) << "no browser view is active";
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                  .match(Value(fields, QStringLiteral("z9_ver")))
                  .hasMatch());
  const QString dump =
      QString::fromUtf8(QByteArray::fromBase64(Value(fields, QStringLiteral("registry_preferences")).toLatin1()));
  EXPECT_TRUE(dump.contains(QLatin1Char('<'))) << "the dump is there: " << qPrintable(dump.left(200));
  EXPECT_FALSE(dump.contains(QStringLiteral("hunter2-secret")));
  const QByteArray png = QByteArray::fromBase64(Value(fields, QStringLiteral("screenshot")).toLatin1());
  EXPECT_TRUE(png.startsWith("\x89PNG")) << "the screenshot is a PNG in MIME form";
}

TEST_F(ProblemReportTest, AnExceptionReportCarriesTheErrorAndItsCallStackButNoUntickedScreenshot)
{
  EFileError error(QStringLiteral("disc full"));
  FWindow.setObjectName(QStringLiteral("TavrinMainForm"));
  FWindow.activateWindow();
  WaitFor([&] { return QApplication::activeWindow() == &FWindow; });
  TBugForm *form = TBugForm::ShowForException(error);
  EXPECT_EQ(form->PageControl()->currentIndex(), 0);
  EXPECT_EQ(form->ErrorLabel()->text(), QStringLiteral("EFileError\r\ndisc full"));
  form->ScreenshotCheckBox()->setChecked(false);
  form->TitleEdit()->setText(QStringLiteral("Crash while saving"));
  form->DescriptionMemo()->setPlainText(QStringLiteral("It happened while saving a playlist."));
  QPointer<TBugForm> alive(form);
  form->Confirm();
  ASSERT_TRUE(WaitFor([&] { return !alive || alive->result() == QDialog::Accepted; }));
  ASSERT_EQ(Received().size(), 1);
  const TFields fields = Received().first();
  EXPECT_EQ(Names(fields), (QStringList{"project_id", "title", "language", "description", "eclass", "emessage",
                                        "formclass", "formname", "z9_ver", "os_ver", "database_type",
                                        "custom_build_id", "registry_preferences", "callstack_elf", "view",
                                        "contentmode"}));
  EXPECT_EQ(Value(fields, QStringLiteral("eclass")), QStringLiteral("EFileError"));
  EXPECT_EQ(Value(fields, QStringLiteral("emessage")), QStringLiteral("disc full"));
  EXPECT_EQ(Value(fields, QStringLiteral("formname")), QStringLiteral("TavrinMainForm"));
  const QString stack = QString::fromUtf8(QByteArray::fromBase64(Value(fields, QStringLiteral("callstack_elf")).toLatin1()));
  EXPECT_GE(stack.count(QLatin1Char('\n')), 3) << "the throw's frames: " << qPrintable(stack);
  // The local copy was written before the post.
  const QStringList copies = QDir(Glo()->GetLogsFolder()).entryList({QStringLiteral("exception *.txt")});
  ASSERT_FALSE(copies.isEmpty());
  const QString copy = QString::fromUtf8(test::ReadAll(Glo()->GetLogsFolder() + copies.last()));
  EXPECT_TRUE(copy.startsWith(QStringLiteral("Title:\r\nCrash while saving\r\n\r\nDescription:"))) << qPrintable(copy);
}

TEST_F(ProblemReportTest, TheStartupErrorDialogSendsTheJournalCopyAndARefusedPostKeepsItOpen)
{
  TStartupErrorForm form;
  form.show();
  form.ErrorMemo()->setPlainText(QStringLiteral("[Error] General Error: broken EFileError"));
  form.AddInfoMemo()->setPlainText(QStringLiteral("after the update"));
  form.SendButtonClick();
  ASSERT_TRUE(WaitFor([&] { return form.result() == QDialog::Accepted; }));
  ASSERT_EQ(Received().size(), 1);
  const TFields fields = Received().first();
  EXPECT_EQ(Names(fields), (QStringList{"title", "description", "callstack", "project_id", "z9_ver", "os_ver",
                                        "database_type", "custom_build_id", "registry_preferences", "screenshot"}));
  EXPECT_EQ(Value(fields, QStringLiteral("title")),
            QStringLiteral("Exception when starting Tavrin (Sent from StartupErrorFormUnit)"));
  EXPECT_TRUE(Value(fields, QStringLiteral("description")).endsWith(QStringLiteral("\r\n\r\nafter the update")));
  EXPECT_EQ(Value(fields, QStringLiteral("callstack")), QStringLiteral("[Error] General Error: broken EFileError"));
  EXPECT_EQ(form.LastAnswer(),
            QStringLiteral("Your bug report has been sent!\r\nThank you for sending us your bug report."))
      << "no translation is loaded";

  // A port nobody listens on.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  Glo()->Reg()->SetPREFS_ReportServiceURL(QStringLiteral("http://127.0.0.1:%1/application_report_issue.php").arg(port));
  TStartupErrorForm again;
  again.show();
  again.SendButtonClick();
  ASSERT_TRUE(WaitFor([&] { return !again.LastAnswer().isEmpty(); }));
  EXPECT_EQ(again.LastAnswer(), QStringLiteral("Unspecified error."));
  EXPECT_TRUE(again.isVisible());
}

TEST_F(ProblemReportTest, ReportsGoOverHttpsOrToThisMachineOnly)
{
  const struct {
    const char *url;
    bool allowed;
  } rows[] = {
      {"https://reports.example.org/application_report_issue.php", true},
      {"http://127.0.0.1:8080/application_report_issue.php", true},
      {"http://localhost/application_report_issue.php", true},
      {"http://[::1]/application_report_issue.php", true},
      {"http://reports.example.org/application_report_issue.php", false},
      {"ftp://127.0.0.1/x", false},
      {"", false},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.url);
    Glo()->Reg()->SetPREFS_ReportServiceURL(QString::fromLatin1(r.url));
    EXPECT_EQ(TReportFacts::ServiceUrl().isValid(), r.allowed);
  }
}

} // namespace
} // namespace tavrin
