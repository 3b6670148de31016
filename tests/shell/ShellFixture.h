#pragma once

// A fresh user for each test: empty hives and data folders, a new global object and session, the database
// settings on the settings store, the browser frame's factory registered, message boxes answered by the test.

#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "foundation/Journal.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/RegTavrin.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "platform/registry/RegistryHives.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "ui/forms/MessageBoxes.h"

#include "common/TestSupport.h"
#include "platform_ado/AdoTestEngines.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace tavrin::test {

class ShellTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = MakeTempDir();
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
      qputenv(var, QFile::encodeName(FDir + QLatin1Char('/') + QLatin1String(var)));
    SetSecretServiceAllowed(false);
    TRegistryHives::Instance().Reload();
    Start();
    SetMessageInterceptor([this](const TMessageRequest &r) {
      Messages << r.Text;
      TMessageAnswer a = Answers.isEmpty() ? TMessageAnswer{r.Buttons & QMessageBox::Yes ? int(mrYes) : int(mrOk), false}
                                           : Answers.takeFirst();
      return a;
    });
    SetBrowserViewFrameFactory(std::make_unique<TTavrinBrowserViewFrameFactory>());
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    SetBrowserViewFrameFactory(nullptr);
    Stop();
  }

public:
  static void Start()
  {
    TRegTavrin::EnsureDataFiles();
    CreateGlo();
  }
  static void Stop()
  {
    FreeJournal();
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
  // What the next start of the program reads.
  static void Restart()
  {
    Stop();
    TRegistryHives::Instance().Reload();
    Start();
  }

protected:
  QString FDir;
  QStringList Messages;
  QList<TMessageAnswer> Answers;
};

// A fresh user with the main window's modules over an empty library: its data module, the management module and
// the command module, whose add commands read one file at a time.
class LibraryShellTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    FDm = std::make_unique<TTavrinDataModule>();
    ASSERT_TRUE(FDm->ConnectDBE(QString()));
    FMm = std::make_unique<TManagementDataModule>();
    FActions = std::make_unique<TActionDataModule>(nullptr);
    FActions->AddFiles().SetDataModule(FDm.get());
    FActions->AddFiles().SetManagement(FMm.get());
    FActions->AddFiles().ReaderThreads = 1;
  }
  void TearDown() override
  {
    FActions.reset();
    FMm.reset();
    FDm.reset();
    ShellTest::TearDown();
  }

  std::unique_ptr<TTavrinDataModule> FDm;
  std::unique_ptr<TManagementDataModule> FMm;
  std::unique_ptr<TActionDataModule> FActions;
};

// An empty library of the current schema in a file database of its own, the main connection while it lives.
struct ShellFileLibrary
{
  ShellFileLibrary() : Con(Db.Params())
  {
    Con.Open();
    schema::CreateSchema(Con, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(&Con);
    TTavrinSession::GetInstance()->SetDatabaseType(dtAccess);
    TTavrinSession::GetInstance()->SetConnectionParams(Db.Params());
  }
  ~ShellFileLibrary() { TDatabaseCommandHelper::SetMainConnection(nullptr); }
  TTestDatabase Db{TTestEngine::Sqlite};
  TAdoConnection Con;
};

// An importer program in AFolder, named "Test": it reports ATracks tracks "<i>.mp3" in ATrackFolder and ends with
// AEnd. While TAVRIN_TEST_IMPORTER_GATE names a file, it waits for that file before it prints anything.
inline QString MakeImporter(const QString &AFolder, int ATracks, const QByteArray &AEnd = "exit 0",
                            const QByteArray &ATrackFolder = "/music/A")
{
  QByteArray body = "#!/bin/sh\nif [ \"$1\" = --name ]; then echo Test; exit 0; fi\n"
                    "while [ -n \"$TAVRIN_TEST_IMPORTER_GATE\" ] && [ ! -e \"$TAVRIN_TEST_IMPORTER_GATE\" ]; do sleep 0.02; done\n"
                    "printf '992 %d\\n' " +
                    QByteArray::number(ATracks) + "\n";
  for (int i = 0; i < ATracks; ++i)
    body += "printf '%s\\n' '993 <T><Path>" + ATrackFolder + "</Path><Filename>" + QByteArray::number(i) +
            ".mp3</Filename><Title>t</Title></T>'\n";
  const QString path = AFolder + "/importer";
  WriteAll(path, body + AEnd + "\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

} // namespace tavrin::test
