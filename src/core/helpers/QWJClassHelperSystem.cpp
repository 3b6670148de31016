// What the program asks about the machine it runs on.

#include "core/helpers/QWJClassHelper.h"

#include <QHostInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <QFileInfo>

namespace tavrin {

QString TQWJClassHelper::GetWindowsVersion()
{
  // The system line of problem reports and the about box: distribution, kernel and architecture.
  return QStringLiteral("%1 (%2 %3) %4")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
           QSysInfo::currentCpuArchitecture())
      .trimmed();
}

bool TQWJClassHelper::Is64BitOs()
{
  return QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
}

bool TQWJClassHelper::IsRemoteSession()
{
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  return env.contains(QStringLiteral("SSH_CONNECTION")) || env.contains(QStringLiteral("SSH_CLIENT"));
}

bool TQWJClassHelper::VerifyServer(const QString &AName)
{
  const QString server = AName.section(QLatin1Char('\\'), 0, 0);
  if (server == QStringLiteral(".") || server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
      server == QStringLiteral("127.0.0.1"))
    return true;
  const QString host = QHostInfo::localHostName();
  return !host.isEmpty() && server.compare(host, Qt::CaseInsensitive) == 0;
}

QString TQWJClassHelper::GetMySQLPath()
{
  // The folder of the server's client tools (mysqldump, mysql), found on the search path.
  for (const char *tool : {"mysqldump", "mariadb-dump"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (!found.isEmpty())
      return QFileInfo(found).path() + QLatin1Char('/');
  }
  return QString();
}

} // namespace tavrin
