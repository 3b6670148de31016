#pragma once

// Short tone files made by the formats' own encoders in a folder, then tagged by the caller's mutagen code.

#include "common/TestSupport.h"

#include <QByteArray>
#include <QString>

namespace tavrin::test {

// Runs ATagging (Python, with mutagen at hand) after making each of ANames ("x.mp3" by lame, "x.flac" by flac)
// in ADir from one second of a sine; in ATagging, path(name) is the file's path. False with the reason in AError.
inline bool MakeTaggedTones(const QString &ADir, const QStringList &ANames, const char *ATagging, QByteArray &AError)
{
  QByteArray script = R"(
import os, subprocess, sys
d = sys.argv[1]
def path(name):
    return os.path.join(d, name)
wav = path('src.wav')
subprocess.run(['sox', '-n', '-r', '44100', '-c', '2', '-b', '16', wav, 'synth', '1', 'sine', '440'], check=True)
for name in sys.argv[2:]:
    if name.endswith('.mp3'):
        subprocess.run(['lame', '--quiet', '-b', '64', wav, path(name)], check=True)
    else:
        subprocess.run(['flac', '--silent', '-f', '-o', path(name), wav], check=True)
os.remove(wav)
)";
  script += ATagging;
  return RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script), ADir} + ANames, nullptr,
                    &AError, 120000) == 0;
}

} // namespace tavrin::test
