/*
 * Gives test processes private folders, runs outside programs for them and repeats a test as
 * another user when it runs as root. UsePrivateFolders comes first: it points the environment
 * below one base folder and sets the root from which MakeTempDir builds its paths, and children
 * started later inherit that environment. RunProgram collects a tool's output under a time limit,
 * while DisplayTool sends tools to an X display such as the one StartXvfb opens. RunAsOrdinaryUser
 * calls its body directly for an ordinary user; for root it starts the same test again as nobody
 * and picks the body's report out of the output.
 */
#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

// Handed to posix_spawnp in RunProgram, so a variable set here with setenv or qputenv reaches the
// programs started afterwards.
extern char **environ;

namespace tavrin::test {

// No separator is put between the two parts, so the relative path has to begin with a slash, as in
// "/tests/tags/save_keeps_tools.py".
QString SourcePath(const char *relative) { return QStringLiteral(TAVRIN_SOURCE_DIR) + QString::fromUtf8(relative); }

// Joined as in SourcePath: the leading slash is the caller's to give.
QString BuildPath(const char *relative) { return QStringLiteral(TAVRIN_BUILD_DIR) + QString::fromUtf8(relative); }


namespace {
// Empty until SetProcessRoot is called; MakeTempDir would then build its path from the system's
// own /tmp.
QString g_root;
// Shared by all hints and atomic, so two threads asking for a folder at the same moment get
// different numbers.
std::atomic<int> g_counter{0};
} // namespace

void SetProcessRoot(const QString &root) { g_root = root; }

QString ProcessRoot() { return g_root; }

// Has to run before anything reads these variables, the application object included, since a
// library may keep the first value it finds. With the base /x, XDG_CONFIG_HOME becomes /x/config.
void UsePrivateFolders(const QString &base)
{
  const struct {
    const char *var;
    const char *sub;
  } folders[] = {{"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}, {"TAVRIN_MACHINE_DIR", "machine"}};
  for (const auto &f : folders) {
    const QString path = base + QLatin1Char('/') + QLatin1String(f.sub);
    QDir().mkpath(path);
    // Owner-only access (0700) is what the XDG rules demand of the runtime folder; the other
    // folders simply get the same.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The last argument makes setenv replace a value that is already there, so the user's own HOME
    // does not survive.
    setenv(f.var, QFile::encodeName(path).constData(), 1);
  }
  SetProcessRoot(base);
}

// Returns the display's name, or an empty string when there is none. Without Xvfb or xdotool x is
// left untouched, so the caller should pass it in as null; after a start that timed out x is set
// although the result is empty, so StopXvfb is needed in that case too.
QString StartXvfb(QProcess *&x, const QString &screen)
{
  if (!HaveProgram(QStringLiteral("Xvfb")) || !HaveProgram(QStringLiteral("xdotool")))
    return QString();
  x = new QProcess();
  // With -displayfd 1 the server chooses a free display number itself and writes it to its
  // standard output once it accepts connections. Waiting for that line therefore also waits for
  // the server to be ready; the line "5" becomes ":5".
  x->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
  if (!x->waitForReadyRead(20000))
    return QString();
  return QStringLiteral(":") + QString::fromLatin1(x->readLine().trimmed());
}

// May be called with null and, as x is reset, more than once.
void StopXvfb(QProcess *&x)
{
  if (!x)
    return;
  x->terminate();
  x->waitForFinished(5000);
  // Destroying a QProcess kills a program that is still running, so a server that ignored the
  // terminate request for five seconds ends here.
  delete x;
  x = nullptr;
}

// Changes only the environment object it is given, for a child started with it; this process keeps
// its own platform, which the test main sets to offscreen by default.
void UseDisplayEnvironment(QProcessEnvironment &env, const QString &display)
{
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), display);
  // libxkbcommon-x11 hands strndup a name without a terminating NUL, which the strict string check reports.
  QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  // Takes effect only where the option is already spelled out with the value 1; other options stay
  // as they are.
  asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), asan);
}

namespace {

// xdotool's "mousemove --sync X Y" waits until the pointer has moved; when the pointer stands there already (a
// second click on the same spot) it waits some 15 s for a move that never comes, then goes on. The move is made
// without that wait then, after a pause longer than a double click's interval (Qt's is 400 ms), so that a click
// there stays a click of its own as it was.
QStringList WithoutIdleSync(const QString &display, const QString &program, const QStringList &args)
{
  bool x = false, y = false;
  // The toInt calls sit in comma expressions so that their success flags are tested, not their
  // values: a coordinate of 0 is valid. Checking the size first keeps the indexing within the
  // list.
  if (program != QLatin1String("xdotool") || args.size() < 4 || args[0] != QLatin1String("mousemove") ||
      args[1] != QLatin1String("--sync") || (args[2].toInt(&x), !x) || (args[3].toInt(&y), !y))
    return args;
  // This calls DisplayTool, which calls this function again; it ends there because the inner
  // arguments are not a mousemove. The --shell form prints lines such as X=10 and Y=20, which can
  // be compared with the arguments as text.
  const std::optional<QString> at = DisplayTool(display, program, {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
  const QStringList lines = at ? at->split(QLatin1Char('\n')) : QStringList();
  // When the position is unknown the list is empty, and the arguments go through unchanged.
  if (!lines.contains(QLatin1String("X=") + args[2]) || !lines.contains(QLatin1String("Y=") + args[3]))
    return args;
  QStringList without = args;
  without.removeAt(1);
  // xdotool runs several commands from one line, so with the pointer at 10,20 the arguments
  // "mousemove --sync 10 20 click 1" become "sleep 0.8 mousemove 10 20 click 1".
  return QStringList{QStringLiteral("sleep"), QStringLiteral("0.8")} + without;
}

} // namespace

// Returns the tool's standard output, which may be an empty string; nullopt means that it did not
// start, ran too long, crashed or exited with a code other than 0.
std::optional<QString> DisplayTool(const QString &display, const QString &program, const QStringList &args)
{
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  p.setProcessEnvironment(env);
  // The timeout program ends the tool after 30 s, sooner than the 40 s waited below, so a hanging
  // tool shows up as a non-zero exit code.
  p.start(QStringLiteral("timeout"), QStringList{QStringLiteral("30"), program} + WithoutIdleSync(display, program, args));
  if (!p.waitForFinished(40000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}


// The folder is named from the hint and the next number: with the root /x, the hint "undo" and the
// counter at 3 it is /x/tmp/undo3. mkpath also succeeds on a folder that exists, so it is the
// counter that keeps folders apart within the process.
QString MakeTempDir(const QString &hint)
{
  const QString path = g_root + QStringLiteral("/tmp/") + hint + QString::number(g_counter++);
  if (!QDir().mkpath(path))
    throw std::runtime_error("cannot create test folder");
  return path;
}

// posix_spawn rather than QProcess: Qt starts a child with clone(CLONE_VM | CLONE_VFORK), and the child's calls
// through ThreadSanitizer's interceptors then run on the parent thread's sanitizer state, after which the
// sanitizer no longer sees that thread's locks and reports every later hand-over between threads as a race.
int RunProgram(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err, int timeoutMs)
{
  // The program's name is encoded as a file name and the arguments in the local 8-bit encoding.
  // The pointers in argv lead into argBytes, which must stay alive and unchanged until the spawn.
  const QByteArray file = QFile::encodeName(program);
  std::vector<QByteArray> argBytes{file};
  for (const QString &a : args)
    argBytes.push_back(a.toLocal8Bit());
  std::vector<char *> argv;
  for (QByteArray &a : argBytes)
    argv.push_back(a.data());
  // The null pointer marks the end of the argument list for posix_spawnp.
  argv.push_back(nullptr);
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the pipes' original descriptors out of the started program; the copies
  // that dup2 makes as 1 and 2 lack the flag and stay open. A stray write end left open, in the
  // child or in this process, would keep end of file from ever arriving, which is why the parent
  // closes its own write ends right after the spawn.
  if (::pipe2(outPipe, O_CLOEXEC) != 0)
    return -1;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that asks a question on standard input gets end of file at once instead of waiting
  // for a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  // Looks the name up on PATH when it has no slash, and reports a failure through its return value
  // rather than through errno.
  const int spawned = ::posix_spawnp(&pid, file.constData(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  QByteArray outData, errData;
  bool timedOut = false;
  if (spawned == 0) {
    // A timeout of -1 never expires: remainingTime then gives -1, and poll waits without a limit.
    QDeadlineTimer deadline(timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    QByteArray *sinks[2] = {&outData, &errData};
    // Both pipes are read in one loop, because a child that fills one of them blocks until it is
    // drained and would never finish the other. The loop ends when both pipes are at their end,
    // not when the child exits, so a grandchild that still holds a pipe keeps it going until the
    // deadline.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
      const qint64 left = deadline.remainingTime();
      if (left == 0) {
        timedOut = true;
        break;
      }
      // Waits in slices of at most a second and then looks at the deadline again: 2500 ms left
      // gives waits of about 1000, 1000 and 500 ms when no output comes.
      const int r = ::poll(fds, 2, left < 0 ? -1 : int(std::min<qint64>(left, 1000)));
      if (r < 0 && errno != EINTR)
        break;
      for (int i = 0; i < 2; ++i) {
        // A hang-up counts as readable, since output written before the child closed its end can
        // still be in the pipe; read returns 0 only after that.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
          continue;
        char buf[65536];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, n);
        } else if (n == 0 || errno != EINTR) {
          // Poll skips negative descriptors, so this retires the pipe while the other is still
          // read; the descriptor itself is closed after the loop.
          fds[i].fd = -1;
        }
      }
    }
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  if (spawned != 0)
    return -1;
  // The killed child is still waited for below, so that no zombie stays behind.
  if (timedOut)
    ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut)
    return -1;
  // Reached also when the program failed, so a caller can show its error text; after a timeout or
  // a failed start the caller's arrays keep what they held.
  if (out)
    *out = outData;
  if (err)
    *err = errData;
  // Death by a signal gives -1, the same answer as a failed start or a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QString SystemPython() { return QStringLiteral("/usr/bin/python3"); }

// Polls for up to 20 s. Success says only that the path exists, not that its writer has finished
// with it; the last check decides, so a file that appears just as the time runs out still counts.
bool WaitForFile(const QString &path)
{
  QDeadlineTimer deadline(20000);
  while (!QFile::exists(path) && !deadline.hasExpired())
    QThread::msleep(20);
  return QFile::exists(path);
}

// Makes 0.3 s of mono silence. There is no option to overwrite and standard input is empty, so
// ffmpeg refuses a file that already exists and the result is false.
bool MakeSilentMp3(const QString &file)
{
  return RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                               QStringLiteral("0.3"), QStringLiteral("-c:a"),
                                               QStringLiteral("libmp3lame"), file}) == 0;
}

namespace {

// Changes the environment of this process, and nothing here puts the old values back, so they also
// hold after the body has run. Each subfolder carries the name of its variable.
void PointFoldersAt(const QString &folder)
{
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"}) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(var);
    QDir().mkpath(path);
    qputenv(var, QFile::encodeName(path));
  }
}

} // namespace

namespace {

// Whether a user (with only its own primary group) may reach path: search every folder on the way and have
// AFileBits (of S_IROTH, S_IWOTH, S_IXOTH) on the path itself.
bool UserMay(const QString &path, uid_t AUid, gid_t AGid, mode_t AFileBits)
{
  // Links are resolved first, so the folders checked are the ones really passed through; a path
  // that does not exist gives an empty name and the answer false.
  const QByteArray real = QFile::encodeName(QFileInfo(path).canonicalFilePath());
  if (real.isEmpty())
    return false;
  // Exactly one class of bits counts, as in the kernel: an owner whose own bits deny access is
  // refused even if the others' bits allow it. For mode 0750 and a matching group, shifting by
  // three leaves 5 in the lowest digit, which grants reading and searching.
  const auto may = [&](const QByteArray &APath, mode_t AOtherBits) {
    struct stat st;
    if (::stat(APath.constData(), &st) != 0)
      return false;
    // The owner's and the group's bits sit three and six places above the others' bits.
    const mode_t bits = st.st_uid == AUid ? (st.st_mode >> 6) : st.st_gid == AGid ? (st.st_mode >> 3) : st.st_mode;
    return (bits & AOtherBits) == AOtherBits;
  };
  // For /a/b/c this checks /a and /a/b; the root folder and the path itself follow in the return.
  for (qsizetype slash = real.indexOf('/', 1); slash > 0; slash = real.indexOf('/', slash + 1))
    if (!may(real.left(slash), S_IXOTH))
      return false;
  return may("/", S_IXOTH) && may(real, AFileBits);
}

// The shared objects this process has loaded (the executable among them).
QStringList LoadedObjects()
{
  QStringList objects;
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return objects;
  // A mapped file has a line for each of its segments, so repeated paths are dropped; lines
  // without a path, such as the heap's, have no " /".
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const qsizetype at = line.indexOf(" /");
    if (at < 0 || line.endsWith(" (deleted)"))
      continue;
    const QString path = QFile::decodeName(line.mid(at + 1));
    if (objects.contains(path))
      continue;
    QFile f(path);
    // Other mapped files, fonts or caches for example, are left out by the ELF signature. The
    // literal is split because the E would otherwise be read as another digit of the hexadecimal
    // escape.
    if (f.open(QIODevice::ReadOnly) && f.read(4) == "\x7f" "ELF")
      objects << path;
  }
  return objects;
}

// A file of the suppressions of a sanitizer's options ("suppressions=PATH").
QString SuppressionsOf(const QString &AOptions)
{
  // Sanitizer options are separated by colons: "halt_on_error=1:suppressions=/a/b.supp" gives
  // /a/b.supp, the 13 characters of the key being cut off. The result is empty when the option is
  // absent.
  for (const QString &part : AOptions.split(QLatin1Char(':')))
    if (part.startsWith(QLatin1String("suppressions=")))
      return part.mid(13);
  return QString();
}

// Puts file into the folder under its own name for another user: a hard link when that user may read it (it is
// then the same file), else a copy that every user may read.
bool PlaceFor(const QString &file, const QString &AFolder, uid_t AUid, gid_t AGid)
{
  const QString to = AFolder + QLatin1Char('/') + QFileInfo(file).fileName();
  struct stat st;
  if (::stat(QFile::encodeName(file).constData(), &st) != 0)
    return false;
  const mode_t others = st.st_uid == AUid ? (st.st_mode >> 6) : st.st_gid == AGid ? (st.st_mode >> 3) : st.st_mode;
  // The link is tried only when the user may both read and execute the file, so a text file of
  // mode 0644 is copied. A link also fails across file systems, and the copy takes over then.
  // QFile::copy does not overwrite, so a second file of the same name gives false.
  if ((others & (S_IROTH | S_IXOTH)) == (S_IROTH | S_IXOTH) &&
      ::link(QFile::encodeName(file).constData(), QFile::encodeName(to).constData()) == 0)
    return true;
  return QFile::copy(file, to) &&
         QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
}

} // namespace

// Returns the body's report, or nullopt with the reason in AWhyNot when no ordinary user could run
// it. As root the body is not called in this process, so what it captures here stays unchanged and
// the report is all that comes back.
std::optional<QString> RunAsOrdinaryUser(const std::function<QString(const QString &folder)> &body,
                                         QString *AWhyNot)
{
  static const char *const ChildMark = "ordinary-user-report: ";
  const auto cannot = [&](const QString &AWhy) -> std::optional<QString> {
    if (AWhyNot)
      *AWhyNot = AWhy;
    return std::nullopt;
  };
  // The process started below as nobody takes this branch, so there is no further restart. The
  // variable tells it to print its report behind the mark, on a line of its own.
  if (::geteuid() != 0) {
    const QString folder = MakeTempDir(QStringLiteral("user"));
    PointFoldersAt(folder);
    const QString report = body(folder);
    if (qEnvironmentVariableIsSet("TAVRIN_ORDINARY_USER_CHILD"))
      std::printf("\n%s%s\n", ChildMark, qUtf8Printable(report));
    return report;
  }
  // Root: the same test runs again in a new process as "nobody" (a fork of this one could inherit a lock held
  // by another thread) and prints its report.
  const passwd *nobody = ::getpwnam("nobody");
  // Null outside a running test, and then there would be no name to give the new process as its
  // filter.
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!nobody || nobody->pw_uid == 0 || !test || !HaveProgram(QStringLiteral("setpriv")))
    return cannot(QStringLiteral("no user other than root to run as (a user \"nobody\" and setpriv are needed)"));
  // Copied out because getpwnam's result lies in storage that a later lookup may overwrite.
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  // The child makes its own private folder in the temporary folder.
  const QString temp = QDir::tempPath();
  if (!UserMay(temp, uid, gid, S_IWOTH | S_IXOTH))
    return cannot(QStringLiteral("nobody cannot write the temporary folder %1: point TMPDIR at one that every "
                                 "user may write").arg(temp));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVRIN_ORDINARY_USER_CHILD"), QStringLiteral("1"));
  QString program = QCoreApplication::applicationFilePath();
  // A build in a folder that other users cannot enter (a home of mode 0700): the child runs from a copy of the
  // executable and the libraries of that folder that it needs, the sanitizers' suppressions with them.
  std::optional<QTemporaryDir> copies;
  // The folder of copies is made at the first file that needs it and removed when this function
  // returns, by which time the child has ended.
  const QString placed = temp + QStringLiteral("/tavrin-as-nobody-XXXXXX");
  const auto place = [&](const QString &AFile) {
    if (!copies) {
      copies.emplace(placed);
      // QTemporaryDir creates its folder for the owner alone. The mode becomes 0711: nobody can
      // open a file there by name but cannot list the folder.
      if (!copies->isValid() || !QFile::setPermissions(copies->path(), QFileDevice::ReadOwner |
                                                                           QFileDevice::WriteOwner |
                                                                           QFileDevice::ExeOwner |
                                                                           QFileDevice::ExeGroup |
                                                                           QFileDevice::ExeOther))
        return QString();
    }
    return PlaceFor(AFile, copies->path(), uid, gid) ? copies->path() + QLatin1Char('/') + QFileInfo(AFile).fileName()
                                                     : QString();
  };
  // The executable is among these objects; when it has to be copied, the copy becomes the program
  // to start.
  for (const QString &object : LoadedObjects()) {
    if (UserMay(object, uid, gid, S_IROTH))
      continue;
    const QString copy = place(object);
    if (copy.isEmpty())
      return cannot(QStringLiteral("%1 cannot be copied where nobody may load it").arg(object));
    if (QFileInfo(object).canonicalFilePath() == QFileInfo(program).canonicalFilePath())
      program = copy;
  }
  if (copies)
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
               copies->path() + (env.contains(QStringLiteral("LD_LIBRARY_PATH"))
                                     ? QLatin1Char(':') + env.value(QStringLiteral("LD_LIBRARY_PATH"))
                                     : QString()));
  for (const QString &var : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                             QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("TSAN_OPTIONS")}) {
    // The variable is changed only in the child's environment, and only the path after
    // suppressions= is replaced.
    const QString options = env.value(var);
    const QString file = SuppressionsOf(options);
    if (file.isEmpty() || UserMay(file, uid, gid, S_IROTH))
      continue;
    const QString copy = place(file);
    if (copy.isEmpty())
      return cannot(QStringLiteral("%1 cannot be copied where nobody may read it").arg(file));
    env.insert(var, QString(options).replace(QStringLiteral("suppressions=") + file,
                                             QStringLiteral("suppressions=") + copy));
  }
  if (!UserMay(program, uid, gid, S_IROTH | S_IXOTH))
    return cannot(QStringLiteral("nobody cannot run %1").arg(program));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(temp);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // setpriv replaces itself with the test program, so killing the child reaches the test itself.
  // Clearing the supplementary groups matches UserMay, which reckons with the primary group alone.
  child.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
               QStringLiteral("--clear-groups"), QStringLiteral("--"), program,
               QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                          QLatin1String(test->name()))});
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished();
    ADD_FAILURE() << "the run as nobody did not finish";
    return cannot(QStringLiteral("the run as nobody failed"));
  }
  const QByteArray out = child.readAll();
  // The test framework's own output is mixed in, so the mark is searched for from the end. The
  // report runs to the next line feed and therefore has to be a single line.
  const qsizetype at = out.lastIndexOf(ChildMark);
  if (at < 0) {
    // Its own failure (a library it could not load, a crash), not a report to compare.
    ADD_FAILURE() << "the run as nobody gave no report:\n" << out.toStdString();
    return cannot(QStringLiteral("the run as nobody failed"));
  }
  const qsizetype from = at + qsizetype(std::strlen(ChildMark));
  return QString::fromUtf8(out.mid(from, out.indexOf('\n', from) - from));
}

// Throws when the file cannot be opened, so a missing file is not mistaken for an empty one.
QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

// Replaces the whole content; a write that takes fewer bytes than given throws as well.
void WriteAll(const QString &path, const QByteArray &data)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

// The text comes from gio when it and a private D-Bus session work, else from the trash records
// themselves, so callers should look for a path in it and not rely on its layout. ADir matters
// only for the fallback, where it selects the volume.
QString DesktopTrashListing(const QString &ADir)
{
  QByteArray out, err;
  if (HaveProgram(QStringLiteral("gio")) && HaveProgram(QStringLiteral("dbus-run-session")) &&
      RunProgram(QStringLiteral("dbus-run-session"),
                 {QStringLiteral("--"), QStringLiteral("gio"), QStringLiteral("trash"), QStringLiteral("--list")}, &out,
                 &err) == 0)
    return QString::fromUtf8(out);
  QString listed;
  // Trashed files are recorded in the home trash or, for another volume, in a folder at its top
  // that carries the user's id.
  const QStringList infoFolders{
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/info"),
      QStorageInfo(ADir).rootPath() + QStringLiteral("/.Trash-%1/info").arg(::getuid())};
  for (const QString &folder : infoFolders)
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
      QFile f(info.filePath());
      // The records hold the original path percent-encoded, so a space stored as %20 must be
      // decoded before a plain path can be found in the text.
      if (f.open(QIODevice::ReadOnly))
        listed += QUrl::fromPercentEncoding(f.readAll()) + QLatin1Char('\n');
    }
  return listed;
}

// Returns the first word that directly follows itself, else an empty string. "the The file" gives
// "the", as case is ignored, while "is island" gives nothing because the repeated part must end at
// a word boundary. A line break between the two words counts as a space.
QString RepeatedWord(const QString &text)
{
  static const QRegularExpression twice(QStringLiteral("\\b(\\w+)\\s+\\1\\b"), QRegularExpression::CaseInsensitiveOption |
                                                                               QRegularExpression::UseUnicodePropertiesOption);
  return twice.match(text).captured(1);
}

} // namespace tavrin::test
