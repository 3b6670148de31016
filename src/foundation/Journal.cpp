#include "foundation/Journal.h"

#include "foundation/SmallRoutines.h"
#include "foundation/UserFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cmath>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace tavrin {

namespace {

const struct {
  TEventLevel level;
  const char *name;
} kLevelNames[] = {
    {elStart, "Start  "}, {elSystem, "System "}, {elBegin, "Begin  "}, {elEnd, "End    "}, {elInfo, "Info   "},
    {elWarning, "Warning"}, {elError, "Error  "}, {elData, "Data   "}, {elAction, "Action "},
};

int64_t SteadyTicks()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString UserName()
{
  if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

std::mutex gSecretsLock;
QStringList gSecrets;

std::mutex gJournalLock; // guards the journal pointer; the journal guards its own writes
std::unique_ptr<TJournal> gJournal;
bool gDetailed = false;

} // namespace

QString EventLevelName(TEventLevel level)
{
  for (const auto &row : kLevelNames)
    if (row.level == level)
      return QString::fromLatin1(row.name);
  return QStringLiteral("       ");
}

TJournal::TJournal(const QString &fileName, TickSource ticks)
    : FFileName(fileName), FTicks(ticks ? std::move(ticks) : TickSource(SteadyTicks))
{
  // Created anew at each start: a second start on the same day replaces that day's file.
  FFd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (FFd < 0)
    return;
  std::lock_guard lock(FLock);
  const QString version = QCoreApplication::applicationVersion().isEmpty()
                              ? GetAppVersionNumbersText()
                              : QCoreApplication::applicationVersion();
  WriteLine(QStringLiteral("Process \"%1\" version \"%2\" running on \"%3\\%4\"")
                .arg(QCoreApplication::applicationFilePath(), version, QSysInfo::machineHostName(), UserName()),
            elStart);
}

TJournal::~TJournal()
{
  if (FFd < 0)
    return;
  {
    std::lock_guard lock(FLock);
    for (size_t i = 0; i < FTimers.size(); ++i)
      WriteLine(QStringLiteral("Freeing internal timer leak"), elEnd);
    FTimers.clear();
    WriteLine(QStringLiteral("Process terminated with exit code %1").arg(FExitCode), elSystem);
  }
  ::close(FFd);
}

QString TJournal::FlattenMessage(QString message)
{
  // In this order, so that an empty line (CR LF CR LF) becomes three blanks.
  for (const char *lineBreak : {"\n\r", "\r\n", "\n", "\r"})
    message.replace(QLatin1String(lineBreak), QStringLiteral(" "));
  return message;
}

QString TJournal::ElapsedText(int64_t milliseconds)
{
  return FormatSecondsToTime(static_cast<int>(std::llround(static_cast<double>(milliseconds) / 1000.0)), true);
}

void TJournal::Write(const QString &message, TEventLevel level)
{
  if (FFd < 0)
    return;
  std::lock_guard lock(FLock);
  QString text = message;
  if (level == elBegin)
    FTimers.push_back(FTicks());
  else if (level == elEnd) {
    if (FTimers.empty())
      return; // an End without its Begin is not written
    const QString elapsed = ElapsedText(FTicks() - FTimers.back());
    FTimers.pop_back();
    text = text.isEmpty() ? QStringLiteral("Elapsed time: ") + elapsed : text + QStringLiteral(" - Elapsed time: ") + elapsed;
  }
  WriteLine(text, level);
}

void TJournal::WriteLine(const QString &message, TEventLevel level)
{
  const QString line = QStringLiteral("[%1][%2] %3\r\n")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                EventLevelName(level), MaskSecrets(FlattenMessage(message)));
  // One write call per line, so that a reader never sees half a line of ours.
  const QByteArray bytes = line.toUtf8();
  const char *p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(FFd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return; // a full disc or a lost file: the journal goes quiet, the program goes on
    }
    p += n;
    left -= n;
  }
}

QString GetLogFolder()
{
  const QString folder = UserBasePath(false) + QStringLiteral("Logs/");
  QDir().mkpath(folder);
  return folder;
}

QString JournalFileName()
{
  return QStringLiteral("tavrin7-log_%1.mjf").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void CreateJournal(bool detailedLogging, const QString &startupLog, TJournal::TickSource ticks)
{
  {
    std::lock_guard lock(gJournalLock);
    gDetailed = detailedLogging;
    gJournal.reset(); // a journal of the same day closes before its file is made anew
    gJournal = std::make_unique<TJournal>(GetLogFolder() + JournalFileName(), std::move(ticks));
  }
  AddToLog(QStringLiteral("MTPData: \r\n") + startupLog, elInfo);
}

void FreeJournal(int exitCode)
{
  std::unique_ptr<TJournal> journal;
  {
    std::lock_guard lock(gJournalLock);
    journal = std::move(gJournal);
  }
  if (journal)
    journal->SetExitCode(exitCode);
}

TJournal *Journal()
{
  std::lock_guard lock(gJournalLock);
  return gJournal.get();
}

void AddToLog(const QString &message, TEventLevel level, bool detailedOnly)
{
  try {
    std::lock_guard lock(gJournalLock);
    if (!gJournal || (detailedOnly && !gDetailed))
      return;
    gJournal->Write(message, level);
  } catch (...) {
    // Logging never takes the program down.
  }
}

void RegisterSecret(const QString &secret)
{
  if (secret.isEmpty())
    return;
  std::lock_guard lock(gSecretsLock);
  if (!gSecrets.contains(secret))
    gSecrets.append(secret);
}

QString MaskSecrets(QString text)
{
  QStringList secrets;
  {
    std::lock_guard lock(gSecretsLock);
    secrets = gSecrets;
  }
  // Longer secrets first, so that one holding another is masked whole.
  std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
  for (const QString &s : secrets)
    text.replace(s, QStringLiteral("********"));
  return text;
}

} // namespace tavrin
