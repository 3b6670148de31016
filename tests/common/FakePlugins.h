#pragma once

// Fake information plug-ins for the tests: Python scripts that describe themselves as asked and run the body given
// for each call, with the request read by Python's own XML parser (`member`, `args` and `proxy` are there for the
// body; `out(text)` writes and flushes). `--configure` leaves the file "<plug-in>.configured" beside the plug-in.

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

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

// Two artist-information plug-ins, one of each answer generation, for the download window's tests and walks:
// "Artist Finder" (the newer answers) finds the name searched and "<name> Tribute" (page 1; on later pages
// "<name> page <n>"), its artist answer a group from Sweden with a red picture (ImageMagick) in its call's folder,
// two members, an alias and a web page; "Artist Archive" (the older answers) finds "<name> (archive)" with an
// artist of its own. Each plug-in adds the member and arguments of every call, a line each, to
// "<plug-in>.calls" beside it.
inline void WriteFakeArtistPlugins(const QString &AFolder)
{
  const QString log = QStringLiteral(R"(
from xml.sax.saxutils import escape
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write('%d\t%s\n' % (member, '\t'.join(str(a) for a in args[1:])))
)");
  WriteFakePlugin(AFolder, QStringLiteral("a-artist-finder"), QStringLiteral("Artist Finder"), QStringLiteral("artist-info"),
                  log + QStringLiteral(R"(
if member == 12:
    name, page = args[1], args[2]
    if page == 0:
        out('<searchresults><results>'
            '<result><title>%s</title><id>af-1</id><details>Swedish pop group, 1972-1982</details><data>g</data></result>'
            '<result><title>%s Tribute</title><id>af-2</id><details></details><data></data></result>'
            '</results></searchresults>' % (escape(name), escape(name)))
    else:
        out('<searchresults><results><result><title>%s page %d</title><id>af-p%d</id></result></results>'
            '</searchresults>' % (escape(name), page, page))
elif member == 13:
    if args[1] == 'af-2':
        sys.exit(1)
    import subprocess
    picture = os.path.join(os.environ['TMPDIR'], 'artist.png')
    subprocess.run(['convert', '-size', '96x96', 'xc:#c02020', picture], check=True)
    out('<artist><framework-version>2</framework-version><r>ok</r><name>ABBA</name><sort-name>ABBA</sort-name>'
        '<country>Sweden</country><formed-year>1972</formed-year><disbanded-year>1982</disbanded-year>'
        '<is-group>true</is-group><picture>%s</picture>'
        '<biography>&lt;p&gt;Four &lt;b&gt;Swedes&lt;/b&gt; from Stockholm.&lt;/p&gt;</biography>'
        '<urls><url>https://abba.example/</url></urls><relations>'
        '<relation><ArtistName>Agnetha F&#228;ltskog</ArtistName><RelationType>6</RelationType></relation>'
        '<relation><ArtistName>Benny Andersson</ArtistName><RelationType>6</RelationType></relation>'
        '<relation><ArtistName>Bj&#246;rn &amp; Benny</ArtistName><RelationType>99</RelationType></relation>'
        '<relation><ArtistName>Roxette</ArtistName><RelationType>1</RelationType></relation>'
        '</relations></artist>' % escape(picture))
)"));
  WriteFakePlugin(AFolder, QStringLiteral("b-artist-archive"), QStringLiteral("Artist Archive"), QStringLiteral("artist-info"),
                  log + QStringLiteral(R"(
if member == 12:
    out('<searchresults><results><result><title>%s (archive)</title><id>aa-1</id>'
        '<details>From the archive</details><data></data></result></results></searchresults>' % escape(args[1]))
elif member == 13:
    out('<?xml version="1.0"?><xmldata><artist name="ABBA" is-group="1"><artistinfo>'
        '<field name="home-country" content="Sverige"/><field name="formed-year" content="1970"/>'
        '<field name="born-name" content=""/><field name="biography">From the archive.</field>'
        '<field name="artist-picture-file" content="/etc/hostname"/>'
        '<urls><u content="https://archive.example/abba"/></urls></artistinfo>'
        '<relations><r name="The Hep Stars" type="7"/></relations></artist></xmldata>')
)"));
}

// A picture plug-in (album and artist pictures): for each colour ("c02020") a 200 x 150 thumbnail made by
// ImageMagick in its call's folder and the full-size address "<ABase>/full-<colour><ASuffix>", streamed one by one
// with the first as a front cover and the others as back covers; member 7 makes the full-size picture of the
// address's colour (300 x 300) in its call's folder and names it, and names nothing for the colour "gone". An
// entry that is an absolute path is no picture: the stream waits there until that file exists. Each call adds its
// member and arguments, a line each, to "<plug-in>.calls" beside it.
inline QString WriteFakePicturePlugin(const QString &AFolder, const QString &AFile, const QString &AName,
                                      const QStringList &AColours, const QString &ABase,
                                      const QString &ASuffix = QStringLiteral(".png"))
{
  QStringList quoted;
  for (const QString &c : AColours)
    quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
  return WriteFakePlugin(AFolder, AFile, AName, QStringLiteral("album-pictures artist-pictures"),
                         QStringLiteral(R"(
import subprocess
from xml.sax.saxutils import escape
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write('%d\t%s\n' % (member, '\t'.join(str(a) for a in args[1:])))
colours = [%1]
base, suffix, name = '%2', '%3', '%4'
if member in (5, 6):
    out('<pictures>')
    for i, c in enumerate(colours):
        if c.startswith('/'):
            while not os.path.exists(c):
                time.sleep(0.02)
            continue
        thumb = os.path.join(os.environ['TMPDIR'], 't%d.png' % i)
        subprocess.run(['convert', '-size', '200x150', 'xc:#' + (c if c != 'gone' else '808080'), thumb], check=True)
        out('<picture><thumbnail>%s</thumbnail><full-size-url>%s/full-%s%s</full-size-url><source-url>%s/</source-url>'
            '<description>Cover %d</description><width>600</width><height>600</height><image-type>%d</image-type>'
            '<source>%s</source></picture>' % (escape(thumb), escape(base), c, suffix, escape(base), i + 1,
                                              1 if i == 0 else 2, escape(name)))
    out('</pictures>')
elif member == 7:
    c = args[1].rsplit('full-', 1)[-1].split('.')[0]
    if c != 'gone':
        picture = os.path.join(os.environ['TMPDIR'], 'full.png')
        subprocess.run(['convert', '-size', '300x300', 'xc:#' + c, picture], check=True)
        out(picture)
)")
                             .arg(quoted.join(QStringLiteral(", ")), ABase, ASuffix, AName));
}

} // namespace tavrin::test
