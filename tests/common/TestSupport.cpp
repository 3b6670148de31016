#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin::test {

namespace {
QString g_root;
std::atomic<int> g_counter{0};
} // namespace

void SetProcessRoot(const QString &root) { g_root = root; }

QString ProcessRoot() { return g_root; }

QString MakeTempDir(const QString &hint)
{
  const QString path = g_root + QStringLiteral("/tmp/") + hint + QString::number(g_counter++);
  if (!QDir().mkpath(path))
    throw std::runtime_error("cannot create test folder");
  return path;
}

int RunProgram(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err, int timeoutMs)
{
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000))
    return -1;
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out)
    *out = p.readAllStandardOutput();
  if (err)
    *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool HaveProgram(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QString SystemPython() { return QStringLiteral("/usr/bin/python3"); }

bool WaitForFile(const QString &path)
{
  QDeadlineTimer deadline(20000);
  while (!QFile::exists(path) && !deadline.hasExpired())
    QThread::msleep(20);
  return QFile::exists(path);
}

namespace {

void PointFoldersAt(const QString &folder)
{
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"}) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(var);
    QDir().mkpath(path);
    qputenv(var, QFile::encodeName(path));
  }
}

} // namespace

std::optional<QString> RunAsOrdinaryUser(const std::function<QString(const QString &folder)> &body)
{
  if (::geteuid() != 0) {
    const QString folder = MakeTempDir(QStringLiteral("user"));
    PointFoldersAt(folder);
    return body(folder);
  }
  const passwd *nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0)
    return std::nullopt;
  // The test's own folders are root's and closed to others: the child gets one of its own under /tmp.
  QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/tavrin-user-XXXXXX";
  if (!::mkdtemp(folder.data()) || ::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid) != 0)
    return std::nullopt;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0 ||
        ::geteuid() == 0)
      ::_exit(3);
    const QString path = QFile::decodeName(folder);
    PointFoldersAt(path);
    const QByteArray report = body(path).toUtf8();
    const bool written = ::write(pipeFds[1], report.constData(), size_t(report.size())) == ssize_t(report.size());
    ::_exit(written ? 0 : 4); // no exit handlers: they belong to the parent
  }
  ::close(pipeFds[1]);
  QByteArray report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  const bool ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
  QDir(QFile::decodeName(folder)).removeRecursively();
  if (child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 3)
    return std::nullopt; // the privileges could not be dropped
  if (!ran)
    return QStringLiteral("the child running as nobody failed (status %1)").arg(status);
  return QString::fromUtf8(report);
}

QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void WriteAll(const QString &path, const QByteArray &data)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace tavrin::test
