// The installation: its files, a valid desktop entry, and the installed program reaching its window.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <signal.h>

namespace tavrin::test {
namespace {

// Installs the build into an empty temporary prefix, checks the files and the path written into
// the hive, then starts the installed binary on a private bus and follows its journal until just
// before the main loop.
TEST(InstallTest, AnInstalledProgramFindsItsFilesAndReachesItsWindow)
{
  const QString prefix = MakeTempDir(QStringLiteral("prefix"));
  QByteArray out;
  // CMake puts install rules that name no COMPONENT into "Unspecified", so rules with a named
  // component are left out here. Both output streams go to one buffer, which the failure message
  // prints.
  ASSERT_EQ(RunProgram(QStringLiteral("cmake"),
                       {QStringLiteral("--install"), tavrin::test::BuildPath(""), QStringLiteral("--prefix"),
                        prefix, QStringLiteral("--component"), QStringLiteral("Unspecified")},
                       &out, &out),
            0)
      << out.constData();
  for (const char *file : {"bin/tavrin", "share/tavrin/machine.hive", "share/tavrin/Languages/native.xml",
                           "share/applications/org.tavrin.Tavrin7.desktop",
                           "share/icons/hicolor/scalable/apps/org.tavrin.Tavrin7.svg"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + QLatin1String(file)).isFile());
  }
  const QString hive = QString::fromUtf8(ReadAll(prefix + QStringLiteral("/share/tavrin/machine.hive")));
  // The hive must carry the prefix given at install time, closed by a slash: prefix /tmp/p needs
  // "InstallDir"=sz:"/tmp/p/".
  EXPECT_TRUE(hive.contains(QStringLiteral("\"InstallDir\"=sz:\"") + prefix + QStringLiteral("/\""))) << qPrintable(hive);
  // The validator is optional; without it the entry's syntax goes unchecked and the test
  // continues.
  if (HaveProgram(QStringLiteral("desktop-file-validate"))) {
    EXPECT_EQ(RunProgram(QStringLiteral("desktop-file-validate"),
                         {prefix + QStringLiteral("/share/applications/org.tavrin.Tavrin7.desktop")}, &out, &out),
              0)
        << out.constData();
  }

  TPrivateBus bus;
  TProgramRun run(bus.Address(), QString());
  // Must precede Start, so that the installed copy is what runs.
  run.Process().setProgram(prefix + QStringLiteral("/bin/tavrin"));
  run.Start();
  ASSERT_TRUE(run.WaitForJournal(QStringLiteral("Before Application.Run"))) << qPrintable(run.JournalText());
  EXPECT_TRUE(run.JournalText().contains(QStringLiteral("Created account in HKCU")))
      << "the installation's machine-wide settings were found";
  EXPECT_EQ(run.Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
