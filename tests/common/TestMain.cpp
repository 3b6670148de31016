// The main of every test executable: each process runs in a private folder of its own, with the XDG folders,
// HOME and the machine-wide settings folder pointed below it, so no test touches the user's real files. TMPDIR
// too is a folder of the test's own, removed at its end: the program's temporary folder ("tavrin-<uid>" below
// TMPDIR) is one per user, and test processes running side by side would otherwise meet in it.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#ifdef TAVRIN_TEST_CORE_APPLICATION
#include <QCoreApplication>
#else
#include <QApplication>
#endif
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

// Qt starts a child program (QProcess) by clone() with CLONE_VM | CLONE_VFORK: the child runs in the starting
// thread's memory, with its thread-local data, until it executes the program. ThreadSanitizer does not intercept
// clone(), so what its runtime does in the child (the calls it intercepts there) happens to the starting thread's
// own state, and afterwards it has lost what that thread did before: every later hand-off from it shows as a
// race. In the ThreadSanitizer build the child gets a copy of the memory instead; the parent still waits until the
// child has executed the program or failed, and Qt learns either through its pipe as before.
extern "C" int clone(int (*AFunction)(void *), void *AStack, int AFlags, void *AArgument, ...)
{
  va_list rest;
  va_start(rest, AArgument);
  pid_t *parentTid = va_arg(rest, pid_t *);
  void *tls = va_arg(rest, void *);
  pid_t *childTid = va_arg(rest, pid_t *);
  va_end(rest);
  using TClone = int (*)(int (*)(void *), void *, int, void *, ...);
  static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
  if ((AFlags & CLONE_VM) && (AFlags & CLONE_VFORK))
    AFlags &= ~CLONE_VM;
  return next(AFunction, AStack, AFlags, AArgument, parentTid, tls, childTid);
}
#endif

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
  // A test program that a test starts as its child (the same program with another filter, as another user) shares
  // its parent's: what the child leaves there is the parent's to read. The folder lies beside the private one
  // rather than in it and is, like /tmp, open to every user (sticky), as some tests run a child as another user
  // that writes there.
  std::optional<QTemporaryDir> temp;
  if (qEnvironmentVariableIsEmpty("TAVRIN_TEST_TMPDIR")) {
    temp.emplace(QDir::tempPath() + QStringLiteral("/tavrin-tmp-XXXXXX"));
    const QByteArray path = QFile::encodeName(temp->path());
    if (!temp->isValid() || ::chmod(path.constData(), 01777) != 0)
      return 2;
    setenv("TMPDIR", path.constData(), 1);
    setenv("TAVRIN_TEST_TMPDIR", path.constData(), 1);
  }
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
