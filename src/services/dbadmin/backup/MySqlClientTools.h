#pragma once

// The MariaDB (MySQL) command-line clients: the dump tool and the client that reads a dump back. The login goes
// to them in an option file of mode 0600, made anew in the program's private temporary folder and removed when
// the tool has ended; it never stands on a command line or in the environment.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavrin {

struct TMySqlLogin
{
  QString Host;
  int Port = 3306;
  QString User;
  QString Password;
};

struct TMySqlToolResult
{
  bool Started = false;
  int ExitCode = -1;
  QByteArray Output;  // standard output
  QString Error;      // standard error, or why the tool did not run
  bool Ok() const { return Started && ExitCode == 0; }
};

class TMySqlClientTools
{
public:
  // The folder where PATH finds "mariadb-dump" (else "mysqldump"), with "/"; empty when neither is found.
  static QString DefaultBinFolder();
  // The first of the names that is a program in the folder; empty when none is.
  static QString FindTool(const QString &ABinFolder, const QStringList &ANames);
  static QString FindDumpTool(const QString &ABinFolder);
  static QString FindClientTool(const QString &ABinFolder);

  // The option file's text: the client group with the user and password, quoted and escaped as the clients read
  // them.
  static QByteArray OptionFileText(const TMySqlLogin &ALogin);

  // Runs the tool with "--defaults-extra-file=" its option file, "--host=", "--port=" and AArguments; with
  // AInputFile, that file is written to the tool's standard input; with AOutputFile, the standard output is added
  // to that file instead of being kept in Output. The option file is gone when this returns.
  static TMySqlToolResult Run(const QString &ATool, const TMySqlLogin &ALogin, const QStringList &AArguments,
                              const QString &AInputFile = QString(), const QString &AOutputFile = QString());

  // The dump of one database into ATargetFile (replaced), as UTF-8: the three lines that drop, make and choose the
  // database, then the dump tool's output.
  static TMySqlToolResult Dump(const QString &ATool, const TMySqlLogin &ALogin, const QString &ADatabase,
                               const QString &ATargetFile);
  // The dump file read back by the client tool.
  static TMySqlToolResult Restore(const QString &ATool, const TMySqlLogin &ALogin, const QString &ADumpFile);
};

} // namespace tavrin
