#include "services/remote/automation/ServerRegistration.h"

#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace tavrin {

namespace {

// The shipped file (in the resources as ":/autoplay/<name>") and where it goes below the data folder.
struct TServerFile
{
  const char *Resource;
  const char *Target;
};
constexpr TServerFile kServerFiles[] = {
    {"org.tavrin.Tavrin7.service.in", "dbus-1/services/org.tavrin.Tavrin7.service"},
    {"org.tavrin.Tavrin7.autoplay-rip.desktop", "applications/org.tavrin.Tavrin7.autoplay-rip.desktop"},
    {"org.tavrin.Tavrin7.autoplay-play.desktop", "applications/org.tavrin.Tavrin7.autoplay-play.desktop"},
    {"org.tavrin.Tavrin7.autoplay-add.desktop", "applications/org.tavrin.Tavrin7.autoplay-add.desktop"},
    {"org.tavrin.Tavrin7.autoplay-sync.desktop", "applications/org.tavrin.Tavrin7.autoplay-sync.desktop"},
};

// The desktop finds the handlers of a content type through the folder's index of desktop entries; the tool that
// makes it comes with the desktop (without it the entries wait for the desktop's own next update).
void UpdateDesktopIndex(const QString &ADataHome)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!tool.isEmpty())
    QProcess::execute(tool, {QDir(ADataHome).filePath(QStringLiteral("applications"))});
}

} // namespace

QStringList AutomationServerFiles(const QString &ADataHome)
{
  QStringList files;
  for (const TServerFile &file : kServerFiles)
    files << QDir(ADataHome).filePath(QLatin1String(file.Target));
  return files;
}

bool RegisterAutomationServer(const QString &AExecutable, const QString &ADataHome, QString &AProblem)
{
  try {
    for (const TServerFile &file : kServerFiles) {
      QFile shipped(QStringLiteral(":/autoplay/") + QLatin1String(file.Resource));
      if (!shipped.open(QIODevice::ReadOnly))
        throw std::runtime_error("The program's own copy of a file is missing");
      QByteArray text = shipped.readAll();
      // The program as it was started, not the one the PATH would find.
      const QByteArray program = QFile::encodeName(AExecutable);
      text.replace("@TAVRIN_EXECUTABLE@", program);
      text.replace("Exec=tavrin ", "Exec=" + program + ' ');
      const QString target = QDir(ADataHome).filePath(QLatin1String(file.Target));
      if (!QDir().mkpath(QFileInfo(target).path()))
        throw std::runtime_error(("Cannot make the folder of " + target).toStdString());
      TFileReplacer replacer(target);
      replacer.Write(text);
      replacer.Commit();
    }
  } catch (const std::exception &e) {
    AProblem = QString::fromUtf8(e.what());
    return false;
  }
  UpdateDesktopIndex(ADataHome);
  return true;
}

void UnregisterAutomationServer(const QString &ADataHome)
{
  for (const QString &file : AutomationServerFiles(ADataHome))
    QFile::remove(file);
  if (QFileInfo(QDir(ADataHome).filePath(QStringLiteral("applications"))).isDir())
    UpdateDesktopIndex(ADataHome);
}

} // namespace tavrin
