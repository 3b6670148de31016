/*
 * Answers path questions on the text alone; the file system is touched just to stat a file and to
 * read the mount table. Comparisons drop trailing slashes first and then accept a prefix only
 * where it ends at a "/"; Rebase and MountPointOf rest on that same test, so they agree on what
 * lies inside a folder. "." and ".." are resolved in Canonical alone, so names that may hold them
 * go through it before they are compared.
 */
#include "foundation/Paths.h"

#include "platform/fileio/NativeFile.h"

#include <QFile>

#include <sys/stat.h>

namespace tavrin::paths {

namespace {

const QChar kSlash = QLatin1Char('/');

// mountinfo writes a blank, a tab, a line break and a backslash of a path as "\040", "\011", "\012" and
// "\134".
QByteArray DecodeOctalEscapes(const QByteArray &field)
{
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const auto isOctal = [&](qsizetype k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
    // Without three octal digits after it, a backslash is copied as it stands. "\040" gives 4 << 3
    // = 32, a blank.
    if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
      out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
      i += 3;
    } else {
      out.append(field[i]);
    }
  }
  return out;
}

} // namespace

QString WithoutTrailingSlash(const QString &folder)
{
  qsizetype end = folder.size();
  // Stopping at one character keeps the root: "///" becomes "/", not an empty name.
  while (end > 1 && folder.at(end - 1) == kSlash)
    --end;
  return folder.left(end);
}

QString WithTrailingSlash(const QString &folder)
{
  if (folder.isEmpty())
    return folder;
  const QString bare = WithoutTrailingSlash(folder);
  return bare == QStringView(u"/") ? bare : bare + kSlash;
}

bool IsSameOrInside(const QString &path, const QString &folder)
{
  if (folder.isEmpty() || path.isEmpty())
    return false;
  const QString f = WithoutTrailingSlash(folder);
  const QString p = WithoutTrailingSlash(path);
  // The root needs its own case: it ends in the "/" that the test below looks for after the
  // folder, so "/a" would fail there.
  if (f == QStringView(u"/"))
    return p.startsWith(kSlash);
  // "/Music2" begins with "/Music", but its character at 6 is "2", so it is outside. The size test
  // comes first and keeps that index in range.
  return p == f || (p.size() > f.size() && p.startsWith(f) && p.at(f.size()) == kSlash);
}

bool IsStrictlyInside(const QString &path, const QString &folder)
{
  return IsSameOrInside(path, folder) && !SameFolder(path, folder);
}

bool SameFolder(const QString &a, const QString &b)
{
  return WithoutTrailingSlash(a) == WithoutTrailingSlash(b);
}

QString FolderOf(const QString &fileName)
{
  const qsizetype slash = fileName.lastIndexOf(kSlash);
  if (slash < 0)
    return QString();
  // For "/a.mp3" the part before the slash is empty, which would read as no folder.
  return slash == 0 ? QString(kSlash) : WithoutTrailingSlash(fileName.left(slash));
}

QString NameOf(const QString &fileName)
{
  return fileName.mid(fileName.lastIndexOf(kSlash) + 1);
}

QString Join(const QString &folder, const QString &name)
{
  return WithTrailingSlash(folder) + name;
}

QString CutToBytes(const QString &name, qsizetype maxBytes)
{
  qsizetype bytes = 0, end = 0;
  while (end < name.size()) {
    const char32_t c = name.at(end).isHighSurrogate() && end + 1 < name.size() && name.at(end + 1).isLowSurrogate()
                           ? QChar::surrogateToUcs4(name.at(end), name.at(end + 1))
                           : name.at(end).unicode();
    const qsizetype units = c > 0xFFFF ? 2 : 1;
    const qsizetype length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // Tested before the character is counted, so none is split: "aé" with 2 bytes allowed gives
    // "a", as "é" would make it 3.
    if (bytes + length > maxBytes)
      break;
    bytes += length;
    end += units;
  }
  return name.left(end);
}

std::optional<QString> Rebase(const QString &path, const QString &oldFolder, const QString &newFolder)
{
  if (!IsSameOrInside(path, oldFolder))
    return std::nullopt;
  const QString from = WithoutTrailingSlash(oldFolder);
  const QString to = WithoutTrailingSlash(newFolder);
  // Below the root the rest begins with its own "/"; the root's one is part of the folder.
  if (from == QStringView(u"/"))
    return WithTrailingSlash(to) + path.mid(1);
  QString rest = path.mid(from.size());
  // The rest already brings its "/": "/a/c.mp3" moved from "/a" to "/" is "/c.mp3", not "//c.mp3".
  if (to == QStringView(u"/") && rest.startsWith(kSlash))
    return rest;
  return to + rest;
}

QStringList MountPoints(const QByteArray &mountinfo)
{
  QStringList points;
  for (const QByteArray &line : mountinfo.split('\n')) {
    // Splitting at blanks is sound because a blank inside a path is escaped; decoding first would
    // break the fields.
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() > 4)
      points.append(QFile::decodeName(DecodeOctalEscapes(fields[4])));
  }
  return points;
}

QString MountPointOf(const QString &path, const QStringList &mountPoints)
{
  QString best = QStringLiteral("/");
  // Mount points that hold the path are all prefixes of it, so the longest is the innermost:
  // "/mnt/usb" wins over "/mnt".
  for (const QString &point : mountPoints)
    if (WithoutTrailingSlash(point).size() > best.size() && IsSameOrInside(path, point))
      best = WithoutTrailingSlash(point);
  return best;
}

QString MountPointOf(const QString &path)
{
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  // A file of the proc file system has no size: read to its end.
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("/");
  return MountPointOf(path, MountPoints(file.readAll()));
}

namespace {

// Whether an absolute name is its own stored form: no empty part (no "//", no "/" at the end but the root's), no
// "." and no "..". Most names are, and they are handed back as they are.
bool IsCanonicalAbsolute(QStringView AName)
{
  if (AName.size() == 1)
    return true;
  qsizetype start = 1;
  // Runs one step past the last character, so that the final part is tested too; in "/a/" that
  // part is empty.
  for (qsizetype i = 1; i <= AName.size(); ++i) {
    if (i < AName.size() && AName[i] != kSlash)
      continue;
    const QStringView part = AName.sliced(start, i - start);
    if (part.isEmpty() || part == u"." || part == u"..")
      return false;
    start = i + 1;
  }
  return true;
}

} // namespace

QString Canonical(const QString &fileName)
{
  if (!fileName.startsWith(kSlash) || IsCanonicalAbsolute(fileName))
    return fileName;
  QStringList parts;
  for (const QString &part : fileName.split(kSlash, Qt::SkipEmptyParts)) {
    if (part == QLatin1String("."))
      continue;
    // Goes by the text, without following links: "/a/./b/../c" becomes "/a/c", and "/.." becomes
    // "/".
    if (part == QLatin1String("..")) {
      if (!parts.isEmpty())
        parts.removeLast();
      continue;
    }
    parts << part;
  }
  return kSlash + parts.join(kSlash);
}

bool IsRegularFile(const QString &fileName) { return !fileName.isEmpty() && IsRegularFile(NativeFileName(fileName)); }

bool IsRegularFile(const QByteArray &nativeName)
{
  struct stat st;
  // A failing stat, as for a missing file, counts as not regular.
  return !nativeName.isEmpty() && ::stat(nativeName.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace tavrin::paths
