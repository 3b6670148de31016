#pragma once

// Short tone files made by the formats' own encoders in a folder, then tagged by the caller's mutagen code.

#include "common/TestSupport.h"

#include <QByteArray>
#include <QString>

namespace tavrin::test {

// The first of the encoders MakeTaggedTones runs that is not installed, or empty when all are.
inline QString MissingToneEncoder()
{
  for (const char *tool : {"sox", "lame", "flac"})
    if (!HaveProgram(QLatin1String(tool)))
      return QLatin1String(tool);
  return QString();
}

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

// Gives a FLAC and an MP4 file one front cover each (a small PNG), by mutagen. False with the reason in AError.
inline bool AddFrontCovers(const QString &AFlac, const QString &AMp4, QByteArray &AError)
{
  const char *script = R"(
import sys
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4Cover
png = bytes.fromhex('89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000001149444154789c6350'
                    '7068c08a1886960400ca033801b06f39230000000049454e44ae426082')
f = FLAC(sys.argv[1])
p = Picture()
p.type = 3
p.mime = 'image/png'
p.data = png
f.add_picture(p)
f.save()
m = MP4(sys.argv[2])
m['covr'] = [MP4Cover(png, imageformat=MP4Cover.FORMAT_PNG)]
m.save()
)";
  return RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), AFlac, AMp4}, nullptr, &AError) == 0;
}

// Tagging code for MakeTaggedTones that titles every file "Original".
inline constexpr const char *TitledOriginalTagging = R"(
import mutagen
for name in sys.argv[2:]:
    f = mutagen.File(path(name), easy=True)
    if f.tags is None:
        f.add_tags()
    f['title'] = 'Original'
    f.save()
)";

// The title mutagen reads from a file's tags, or "<unreadable: why>".
inline QString MutagenTitleOf(const QString &AFile)
{
  QByteArray out, err;
  if (RunProgram(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, mutagen; f = mutagen.File(sys.argv[1], easy=True); "
                                 "print((f.tags or {}).get('title', [''])[0])"),
                  AFile},
                 &out, &err) != 0)
    return QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(err));
  return QString::fromUtf8(out).trimmed();
}

} // namespace tavrin::test
