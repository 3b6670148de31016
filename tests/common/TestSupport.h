#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QProcess;
class QProcessEnvironment;

namespace tavrin::test {

// A file of the checkout (relative begins with "/") and one of the build folder. Their folders are compiled into
// one source only: as a compile flag of every test source, a clone's own path would keep the compiler cache from
// serving any test object built in another folder.
QString SourcePath(const char *relative);
QString BuildPath(const char *relative);

// The private folder that this test process runs in: XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR, HOME and TAVRIN_MACHINE_DIR (the machine-wide hive and data) all lie below it.
QString ProcessRoot();

// Makes the folders of a private process root below base and points HOME, the XDG folders and
// TAVRIN_MACHINE_DIR at them (each readable by the owner only), then takes base as the process root.
void UsePrivateFolders(const QString &base);

// Starts Xvfb on a free display with one screen of that geometry ("1024x768x24"); the display (":N"), or empty
// when Xvfb or xdotool is missing or it did not start. StopXvfb ends it and frees the process.
QString StartXvfb(QProcess *&x, const QString &screen);
void StopXvfb(QProcess *&x);

// Points a child's environment at the display through Qt's xcb platform.
void UseDisplayEnvironment(QProcessEnvironment &env, const QString &display);

// Runs an X tool (xdotool, xprop, import) on the display; its standard output, or nothing when it failed.
std::optional<QString> DisplayTool(const QString &display, const QString &program, const QStringList &args);

// A fresh empty folder below the process root, unique for each call.
QString MakeTempDir(const QString &hint = QStringLiteral("t"));

// Runs a program with an argument list (no shell). Returns its exit code, or -1 when it could not start or
// ran longer than timeoutMs. Standard output and error are returned when asked for.
int RunProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               QByteArray *err = nullptr, int timeoutMs = 60000);

// True when the program is found on PATH.
bool HaveProgram(const QString &program);
// What the desktop trash holds, as `gio trash --list` prints it (from a session bus of its own, so that the trash
// daemon sees this process's data folder), else the trash's own records (their paths, one a line); ADir names a
// folder on the volume whose own trash is read too.
QString DesktopTrashListing(const QString &ADir);

// Writes 0.3 s of mono silence as an MP3 (ffmpeg, LAME) to file; true when ffmpeg made it.
bool MakeSilentMp3(const QString &file);

// Debian's Python with its modules (mutagen and others); the first python3 on PATH may be another one.
QString SystemPython();

// Waits up to 20 s for a file that another process writes; true when it is there.
bool WaitForFile(const QString &path);

// Runs body as a user who is not root, so that file permissions hold: in this process when it is not root;
// as root, the calling test runs again in a process of its own as "nobody" (through setpriv) and its report is
// returned. A build that other users cannot enter (below a home of mode 0700) is run from a private copy of the
// executable and of the build's libraries that nobody may load. Body gets an empty folder that it owns, with
// XDG_CONFIG_HOME, XDG_DATA_HOME and TAVRIN_MACHINE_DIR pointing below it (body reloads whatever reads them),
// and returns a report for the caller to check; body leaves the folder removable. Nullopt when it cannot run
// so, with the reason in AWhyNot: the caller skips with it (a child that gave no report has failed the test).
std::optional<QString> RunAsOrdinaryUser(const std::function<QString(const QString &folder)> &body,
                                         QString *AWhyNot);

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &data);

// The first word of the text that follows itself ("can can"), ignoring case; empty when none does.
QString RepeatedWord(const QString &text);

} // namespace tavrin::test
