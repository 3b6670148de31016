/*
 * Finds the MariaDB or MySQL command-line tools and runs one as a child process, blocking until it
 * has ended. Dump and Restore both go through Run, which writes the login to a temporary option
 * file, hands over that file's path and reports the outcome in a TMySqlToolResult. Dump writes the
 * head of the target file itself and lets the tool append to it, while Restore feeds a file to the
 * tool's standard input. The option file lives as long as a local object in Run, so it outlasts
 * the process and goes away on every return path.
 */
#include "services/dbadmin/backup/MySqlClientTools.h"

#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "services/dbadmin/backup/BackupIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Puts the value in double quotes, so a "#" or a space in a password stays part of it, and escapes
// line breaks, so it cannot spill into another option line. For example, a"b\c becomes "a\"b\\c".
// Working on UTF-8 bytes is sound because the bytes of a multi-byte character are all 0x80 or
// above and match no case here.
QByteArray QuotedOptionValue(const QString &AValue)
{
  QByteArray out = "\"";
  for (const char c : AValue.toUtf8()) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '"': out += "\\\""; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: out += c;
    }
  }
  return out + '"';
}

// The option file, made exclusively with mode 0600 and removed when this goes out of scope.
class TOptionFile
{
public:
  explicit TOptionFile(const QByteArray &AText)
  {
    // mkostemp writes the chosen name over the X's in this buffer, so afterwards the pattern is
    // the real path. The folder is joined without a separator and has to end with "/".
    QByteArray pattern = QFile::encodeName(TempFolder()) + "mysql-login-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      FError = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    // Set before anything is written, so that Remove can delete the file when a later step fails.
    FPath = pattern;
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take fewer bytes than asked: if 40 of 60 go out, the next round starts at offset
    // 40. An interrupted call is repeated; any other error, or a write of nothing, ends the loop
    // with ok false.
    for (qsizetype done = 0; ok && done < AText.size();) {
      const ssize_t n = ::write(fd, AText.constData() + done, static_cast<size_t>(AText.size() - done));
      if (n < 0 && errno == EINTR)
        continue;
      ok = n > 0;
      done += n > 0 ? n : 0;
    }
    // close stands first in the condition so that the descriptor is released even when writing has
    // failed.
    if (::close(fd) != 0 || !ok) {
      FError = QStringLiteral("Cannot write the option file");
      Remove();
    }
  }
  ~TOptionFile() { Remove(); }
  TOptionFile(const TOptionFile &) = delete;
  TOptionFile &operator=(const TOptionFile &) = delete;

  bool Ok() const { return !FPath.isEmpty(); }
  QString Path() const { return QFile::decodeName(FPath); }
  QString Error() const { return FError; }

private:
  void Remove()
  {
    // An empty path means there is no file to delete, and it also makes Ok() false. Clearing it
    // lets the destructor run after a failed constructor without a second unlink.
    if (!FPath.isEmpty())
      ::unlink(FPath.constData());
    FPath.clear();
  }
  QByteArray FPath;
  QString FError;
};

} // namespace

QString TMySqlClientTools::DefaultBinFolder()
{
  for (const char *name : {"mariadb-dump", "mysqldump"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty())
      return QFileInfo(found).absolutePath() + QLatin1Char('/');
  }
  return QString();
}

QString TMySqlClientTools::FindTool(const QString &ABinFolder, const QStringList &ANames)
{
  // Needed because a QDir made from an empty path means the current directory, and a tool lying
  // there would be picked up.
  if (ABinFolder.isEmpty())
    return QString();
  const QDir folder(ABinFolder);
  for (const QString &name : ANames) {
    const QFileInfo info(folder.filePath(name));
    if (info.isFile() && info.isExecutable())
      return info.absoluteFilePath();
  }
  return QString();
}

QString TMySqlClientTools::FindDumpTool(const QString &ABinFolder)
{
  return FindTool(ABinFolder, {QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")});
}

QString TMySqlClientTools::FindClientTool(const QString &ABinFolder)
{
  return FindTool(ABinFolder, {QStringLiteral("mariadb"), QStringLiteral("mysql")});
}

QByteArray TMySqlClientTools::OptionFileText(const TMySqlLogin &ALogin)
{
  return "[client]\nuser=" + QuotedOptionValue(ALogin.User) + "\npassword=" + QuotedOptionValue(ALogin.Password) +
         '\n';
}

TMySqlToolResult TMySqlClientTools::Run(const QString &ATool, const TMySqlLogin &ALogin, const QStringList &AArguments,
                                        const QString &AInputFile, const QString &AOutputFile)
{
  TMySqlToolResult result;
  QFile input(AInputFile);
  // Opened before the option file is made, so an unreadable input ends the call before the login
  // reaches the disk.
  if (!AInputFile.isEmpty() && !input.open(QIODevice::ReadOnly)) {
    result.Error = QStringLiteral("Cannot read \"%1\"").arg(AInputFile);
    return result;
  }
  // Masked in every journal line, should a tool's message ever repeat it.
  if (!ALogin.Password.isEmpty())
    RegisterSecret(ALogin.Password);
  // Has to stay in this scope until the process has finished, since the tool opens the file by its
  // path after it starts.
  TOptionFile options(OptionFileText(ALogin));
  if (!options.Ok()) {
    result.Error = options.Error();
    return result;
  }
  // The clients accept --defaults-extra-file only as the first argument, so AArguments must be
  // added after it.
  QStringList arguments{QStringLiteral("--defaults-extra-file=") + options.Path(),
                        QStringLiteral("--host=") + ALogin.Host, QStringLiteral("--port=%1").arg(ALogin.Port)};
  arguments += AArguments;

  QProcess process;
  process.setProgram(ATool);
  process.setArguments(arguments);
  process.setWorkingDirectory(QFileInfo(ATool).absolutePath());
  // A password the user keeps in the environment is not ours to hand on.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("MYSQL_PWD"));
  process.setProcessEnvironment(env);
  // A tool that reads standard input then sees its end at once instead of waiting for input that
  // does not come.
  if (AInputFile.isEmpty())
    process.setStandardInputFile(QProcess::nullDevice());
  // Append keeps the lines Dump has already written to the file; truncating would lose them.
  if (!AOutputFile.isEmpty())
    process.setStandardOutputFile(AOutputFile, QIODevice::Append);
  process.start();
  if (!process.waitForStarted(-1)) {
    result.Error = process.errorString();
    return result;
  }
  result.Started = true;
  if (!AInputFile.isEmpty()) {
    // The dump goes in by pieces: it can be larger than memory should hold at once.
    while (process.state() == QProcess::Running) {
      const QByteArray piece = input.read(1 << 20);
      if (piece.isEmpty())
        break;
      process.write(piece);
      // Waits until the piece has gone out before the next 1 MiB is read, so the input does not
      // pile up in QProcess's buffer. The state is checked again after each wait of at most a
      // second, so a tool that quits early ends both loops.
      while (process.bytesToWrite() > 0 && process.state() == QProcess::Running) {
        process.waitForBytesWritten(1000);
        result.Output += process.readAllStandardOutput();
      }
    }
    // Tells the client that its input has ended; without this it would wait for more and the
    // unlimited wait below would not return.
    process.closeWriteChannel();
  }
  process.waitForFinished(-1);
  result.Output += process.readAllStandardOutput();
  const QByteArray error = process.readAllStandardError();
  // ExitCode keeps its -1 here, so Ok() is false although Started is true.
  if (process.exitStatus() != QProcess::NormalExit) {
    result.Error = QStringLiteral("The tool ended abnormally");
    return result;
  }
  result.ExitCode = process.exitCode();
  // Holds whatever the tool wrote to standard error, warnings included, even when the exit code is
  // 0. Success is judged by Ok(), not by an empty Error.
  result.Error = QString::fromUtf8(error).trimmed();
  return result;
}

TMySqlToolResult TMySqlClientTools::Dump(const QString &ATool, const TMySqlLogin &ALogin, const QString &ADatabase,
                                         const QString &ATargetFile)
{
  TMySqlToolResult result;
  // Backquotes inside a name are doubled, as the server reads a quoted name.
  QString name = ADatabase;
  // A database named a`b is written as `a``b` in the three statements below.
  name.replace(QLatin1Char('`'), QStringLiteral("``"));
  const QByteArray head =
      QStringLiteral("DROP DATABASE IF EXISTS `%1`; \r\nCREATE DATABASE IF NOT EXISTS `%1`;\r\nUSE `%1`;\r\n")
          .arg(name)
          .toUtf8();
  if (!SaveWholeFile(ATargetFile, head)) {
    result.Error = QStringLiteral("Cannot write \"%1\"").arg(ATargetFile);
    return result;
  }
  // The database is passed as a plain argument, a form in which the dump tool writes no CREATE
  // DATABASE or USE of its own; the head written above supplies them.
  return Run(ATool, ALogin,
             {QStringLiteral("--hex-blob"), QStringLiteral("--add-drop-database"), QStringLiteral("--add-drop-table"),
              ADatabase},
             QString(), ATargetFile);
}

TMySqlToolResult TMySqlClientTools::Restore(const QString &ATool, const TMySqlLogin &ALogin, const QString &ADumpFile)
{
  // No database is named because the dump's own USE line chooses it.
  return Run(ATool, ALogin, {}, ADumpFile);
}

} // namespace tavrin
