#pragma once

// Fake information plug-ins for the tests: Python scripts that describe themselves as asked and run the body given
// for each call, with the request read by Python's own XML parser (`member`, `args` and `proxy` are there for the
// body; `out(text)` writes and flushes). `--configure` leaves the file "<plug-in>.configured" beside the plug-in.

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace tavrin::test {

inline QString WriteFakePlugin(const QString &AFolder, const QString &AFile, const QString &AName,
                               const QString &ASupports, const QString &ABody, int AInternalType = 0,
                               const QString &ADescribeBody = {})
{
  const QString file = QDir(AFolder).absoluteFilePath(AFile);
  QString script = QStringLiteral(R"(#!%1
import sys, os, time, json
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr
if sys.argv[1:] == ['--describe']:
%5
    sys.stdout.write('<plugin name=%s version="1.0" internal-type="%2" supports=%s/>\n' % (quoteattr(%3), quoteattr(%4)))
    sys.exit(0)
if sys.argv[1:] == ['--configure']:
    open(os.path.realpath(__file__) + '.configured', 'w').close()
    sys.exit(0)
raw = sys.stdin.buffer.read()
root = ET.fromstring(raw)
member = int(root.get('member'))
args = []
for a in root.findall('argument'):
    t, v = a.get('type'), a.text or ''
    args.append(int(v) if t == 'integer' else (v == 'true') if t == 'flag' else v)
px = root.find('proxy')
proxy = dict(px.attrib) if px is not None else {}
def out(s):
    sys.stdout.write(s)
    sys.stdout.flush()
)")
                       .arg(SystemPython())
                       .arg(AInternalType)
                       .arg(QStringLiteral("'''%1'''").arg(AName), QStringLiteral("'''%1'''").arg(ASupports),
                            ADescribeBody.isEmpty() ? QStringLiteral("    pass") : ADescribeBody);
  script += ABody;
  script += QLatin1Char('\n');
  WriteAll(file, script.toUtf8());
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return file;
}

// A plug-in folder of mode 0700.
inline QString MakePluginFolder(const QString &AHint = QStringLiteral("plugins"))
{
  const QString folder = MakeTempDir(AHint);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder;
}

} // namespace tavrin::test
