#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <stdexcept>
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
  static const char *const ChildMark = "ordinary-user-report: ";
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
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!nobody || nobody->pw_uid == 0 || !test || !HaveProgram(QStringLiteral("setpriv")))
    return std::nullopt;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVRIN_ORDINARY_USER_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(QDir::tempPath());
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
               QStringLiteral("--clear-groups"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                          QLatin1String(test->name()))});
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished();
    return QStringLiteral("the run as nobody did not finish");
  }
  const QByteArray out = child.readAll();
  const qsizetype at = out.lastIndexOf(ChildMark);
  if (at < 0)
    return QStringLiteral("the run as nobody gave no report:\n") + QString::fromUtf8(out);
  const qsizetype from = at + qsizetype(std::strlen(ChildMark));
  return QString::fromUtf8(out.mid(from, out.indexOf('\n', from) - from));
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
