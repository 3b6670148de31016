#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavrin::test {

// The private folder that this test process runs in: XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR, HOME and TAVRIN_MACHINE_DIR (the machine-wide hive and data) all lie below it.
QString ProcessRoot();

// A fresh empty folder below the process root, unique for each call.
QString MakeTempDir(const QString &hint = QStringLiteral("t"));

// Runs a program with an argument list (no shell). Returns its exit code, or -1 when it could not start or
// ran longer than timeoutMs. Standard output and error are returned when asked for.
int RunProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               QByteArray *err = nullptr, int timeoutMs = 60000);

// True when the program is found on PATH.
bool HaveProgram(const QString &program);

// Debian's Python with its modules (mutagen and others); the first python3 on PATH may be another one.
QString SystemPython();

// Waits up to 20 s for a file that another process writes; true when it is there.
bool WaitForFile(const QString &path);

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &data);

} // namespace tavrin::test
