// The main of every test executable: each process runs in a private folder of its own, with the XDG folders,
// HOME and the machine-wide settings folder pointed below it, so no test touches the user's real files.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#ifdef TAVRIN_TEST_CORE_APPLICATION
#include <QCoreApplication>
#else
#include <QApplication>
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

namespace tavrin::test {
#ifdef TAVRIN_TEST_GLOBAL
void MakeProcessGlobal();
void FreeProcessGlobal();
#endif
}

int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-test-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  if (!getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Chromium's sandbox refuses root: the web views of the tests run without it there, and only there.
  if (::geteuid() == 0)
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);

#ifdef TAVRIN_TEST_CORE_APPLICATION
  QCoreApplication app(argc, argv);
#else
  // Qt WebEngine shares its OpenGL contexts with the application's; set before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
#ifdef TAVRIN_TEST_GLOBAL
  tavrin::test::MakeProcessGlobal();
  const int result = RUN_ALL_TESTS();
  tavrin::test::FreeProcessGlobal();
  return result;
#else
  return RUN_ALL_TESTS();
#endif
}
