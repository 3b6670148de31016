// The database layer's messages as the program shows them: a worker that upgrades a database (the import of
// another library database) has its box shown on the main thread, and waits for the answer.

#include "database/DatabaseEnvironment.h"
#include "foundation/WorkerThread.h"
#include "shell/ShellServices.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace tavrin {
namespace {

TEST(DatabaseMessages, AWorkersBoxIsShownOnTheMainThread)
{
  InstallShellServices();
  QStringList shown;
  bool onMain = false;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    shown << ARequest.Text;
    onMain = QThread::currentThread() == qApp->thread();
    return TMessageAnswer{mrOk, false};
  });
  bool ended = false;
  TFunctionThread worker([] {
    DatabaseUI().UpdateSplashText(QStringLiteral("Upgrading Database"));
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Error, QStringLiteral("The step failed."));
  });
  QObject::connect(&worker, &QThread::finished, qApp, [&] { ended = true; });
  worker.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
  worker.wait();
  SetMessageInterceptor({});
  SetDatabaseUserInterface(nullptr);
  EXPECT_EQ(shown, QStringList{QStringLiteral("The step failed.")});
  EXPECT_TRUE(onMain);
}

} // namespace
} // namespace tavrin
