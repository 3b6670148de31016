#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <stdexcept>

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
