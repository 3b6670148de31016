#include "core/settings/TavrinSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>

namespace tavrin {

namespace {

std::unique_ptr<TTavrinSession> gSession;
QMutex gSessionLock;

const QString kAllAudioFiles = QStringLiteral(
    "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave;*.wv;*.wvc");

} // namespace

QWidget *TTavrinSession::EditControl() const { return FEditControl.Get().data(); }

void TTavrinSession::SetEditControl(QWidget *value) { FEditControl.Set(QPointer<QWidget>(value)); }

TTavrinSession *TTavrinSession::GetInstance()
{
  QMutexLocker lock(&gSessionLock);
  if (!gSession)
    gSession = std::make_unique<TTavrinSession>(QCoreApplication::arguments());
  return gSession.get();
}

void TTavrinSession::FreeInstance()
{
  QMutexLocker lock(&gSessionLock);
  gSession.reset();
}

bool TTavrinSession::FindCmdLineSwitch(const QStringList &arguments, const QString &name)
{
  for (const QString &arg : arguments.mid(1))
    if ((arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1Char('/'))) &&
        arg.mid(1).compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

TTavrinSession::TTavrinSession(const QStringList &arguments)
{
  // The tag library's values belong to the process; a new session starts them afresh, as it does its own.
  TagSessionValues().Reset();
  SetIsServerMode(FindCmdLineSwitch(arguments, QStringLiteral("SERVERMODE")));
  SetDisableThreadedSave(FindCmdLineSwitch(arguments, QStringLiteral("DISABLE_THREADS")));
  SetLogLastFm(FindCmdLineSwitch(arguments, QStringLiteral("LogLastFm")));
  FMyComputerName = QSysInfo::machineHostName();

  // No .NET framework and no COM here. WMA files are read and written by the program's own ASF code, which is
  // always there; portable devices come with the devices subsystem's own library.
  SetDotNet35Installed(false);
  LogString = QStringLiteral("Net 3.5 NOT found");
  SetWMAManagerAvailable(true);
  LogString += QStringLiteral("\r\nWMAManager found");
  SetMTPManagerAvailable(false);
  LogString += QStringLiteral("\r\nMTPManager(1) NOT OK");

  if (FindCmdLineSwitch(arguments, QStringLiteral("DisableWMA")))
    SetWMAManagerAvailable(false);
}

void TTavrinSession::SetAlbumSortPaintExclusions(const QString &AContent)
{
  QStringList lines = AContent.split(QStringLiteral("\n"));
  for (QString &l : lines)
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast(); // a final line break ends the last line, it does not start another
  FAlbumSortPaintExclusions.Set(lines);
}

QString TTavrinSession::AllAudioFilesFilter() const
{
  if (WMAManagerAvailable())
    return kAllAudioFiles;
  QString filter = kAllAudioFiles;
  return filter.remove(QStringLiteral("*.WMA;"));
}

QString TTavrinSession::IPodAudioFilesFilter()
{
  return QStringLiteral("*.mp3;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave");
}

bool TTavrinSession::IsSupportedIpodFile(const QString &AFilename) const
{
  const QString suffix = QFileInfo(AFilename).suffix();
  if (suffix.isEmpty())
    return false;
  const QString entry = QStringLiteral("*.") + suffix.toLower();
  return IPodAudioFilesFilter().toLower().split(QLatin1Char(';')).contains(entry);
}

bool TTavrinSession::LastFMCredentialsOK() const
{
  return !LastFMUserName().isEmpty() && !LastFMPassword().isEmpty();
}

} // namespace tavrin
