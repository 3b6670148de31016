// The class helper's functions the tag library shares with the rest of the program.

#include "foundation/QWJClassHelperBase.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>

namespace tavrin {

namespace {

// Extensions that name a real file type. Anything else after the last dot ("Mr. Big", "Vol. 2") is part of
// the name.
const char *const kKnownExtensions[] = {
    "mp3", "mp2", "mp1", "mpa", "ogg", "oga", "opus", "flac", "fla", "mpc", "mp+", "mpp", "ape", "mac", "wv",
    "wav", "wma", "asf", "wmv", "m4a", "m4b", "m4p", "mp4", "aac", "aif", "aiff", "m3u", "m3u8", "pls", "xspf",
    "wpl", "xml", "xsl", "jpg", "jpeg", "jpe", "png", "gif", "bmp", "txt", "log", "csv", "htm", "html", "cue",
    "nfo", "ini", "dat", "db", "id32", "id31", "ape2", "l3",
};

// Candidate names of the unique-name functions: the name itself, then "Copy of ...", then "Copy (n) of ...".
QString Candidate(const QString &directory, const QString &prefix, const QString &cleanName,
                  const QString &defaultExt, int attempt)
{
  const QString ext = TQWJClassHelperBase::RealExtension(cleanName);
  const QString base = cleanName.left(cleanName.size() - ext.size());
  QString name;
  if (attempt == 0)
    name = base;
  else if (attempt == 1)
    name = QStringLiteral("Copy of ") + base;
  else
    name = QStringLiteral("Copy (%1) of %2").arg(attempt - 1).arg(base);
  return paths::WithTrailingSlash(directory) + prefix + name + defaultExt;
}

} // namespace

QString TQWJClassHelperBase::FirstFree(const QString &directory, const QString &prefix, const QString &filename,
                                       const QString &defaultExt, const std::function<bool(const QString &)> &taken,
                                       int firstAttempt)
{
  const QString clean = ReplaceIllegalChars(filename, QStringLiteral("_"));
  for (int attempt = firstAttempt;; ++attempt) {
    const QString candidate = Candidate(directory, prefix, clean, defaultExt, attempt);
    if (!taken(candidate))
      return candidate;
  }
}

int64_t TQWJClassHelperBase::GetFileSize(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFilename, file.errorString()));
  return file.size();
}

bool TQWJClassHelperBase::IsFileInUse(const QString &AFilename)
{
  if (!QFileInfo::exists(AFilename))
    return false;
  const int fd = ::open(QFile::encodeName(AFilename).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return true;
  // Linux has no sharing modes: another program that holds the file says so with a lock.
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

QString TQWJClassHelperBase::ReplaceIllegalChars(const QString &s, const QString &AReplacement)
{
  QString result = s;
  for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
    result.replace(QLatin1Char(c), AReplacement);
  return result;
}

QString TQWJClassHelperBase::ExtractFilePath(const QString &APath)
{
  return APath.left(APath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TQWJClassHelperBase::RealExtension(const QString &AFilename)
{
  const QString name = AFilename.mid(AFilename.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0)
    return QString();
  const QString ext = name.mid(dot + 1);
  for (const char *known : kKnownExtensions)
    if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
      return name.mid(dot);
  return QString();
}

QString TQWJClassHelperBase::GetUniqueFilename(const QString &ADirectory, const QString &AFilename,
                                           const QString &ADefaultExt, const QString &APrefix)
{
  return FirstFree(ADirectory, APrefix, AFilename, ADefaultExt,
                   [](const QString &candidate) { return QFileInfo::exists(candidate); }, 0);
}

QString TQWJClassHelperBase::GetUniqueFilenameByList(const QStringList &AList, const QString &ADirectory,
                                                 const QString &AFilename, const QString &ADefaultExt,
                                                 const QString &APrefix)
{
  return FirstFree(ADirectory, APrefix, AFilename, ADefaultExt,
                   [&](const QString &candidate) { return AList.contains(candidate); }, 0);
}

QString TQWJClassHelperBase::GetUniqueFilenameForce(const QString &ADirectory, const QString &AFilename,
                                                const QString &ADefaultExt)
{
  const auto exists = [](const QString &candidate) { return QFileInfo::exists(candidate); };
  const QString first = FirstFree(ADirectory, QString(), AFilename, ADefaultExt, [](const QString &) { return false; }, 0);
  if (!exists(first))
    return first;
  const QString aside = FirstFree(ADirectory, QString(), AFilename, ADefaultExt, exists, 1);
  QFile::rename(first, aside);
  return first;
}

QString TQWJClassHelperBase::GetNewGUID()
{
  // A random (version 4) id as QUuid::createUuid makes one, with its bytes from the kernel's generator in blocks
  // of 256 ids: a file list makes one per file, and Qt's system generator (the processor's random instruction,
  // slow under virtual machines) cost more per id than the rest of adding the file. Each thread has its own block.
  struct TRandomBlock
  {
    std::array<quint32, 1024> Words;
    size_t Next = 1024;
  };
  thread_local TRandomBlock block;
  if (block.Next + 4 > block.Words.size()) {
    auto *bytes = reinterpret_cast<char *>(block.Words.data());
    const size_t wanted = sizeof(block.Words);
    size_t got = 0;
    while (got < wanted) {
      const ssize_t n = ::getrandom(bytes + got, wanted - got, 0);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      got += size_t(n);
    }
    if (got < wanted)
      QRandomGenerator::system()->fillRange(block.Words.data(), qsizetype(block.Words.size()));
    block.Next = 0;
  }
  const quint32 *w = block.Words.data() + block.Next;
  block.Next += 4;
  const QUuid id(w[0], ushort(w[1]), ushort(((w[1] >> 16) & 0x0FFF) | 0x4000), uchar((w[2] & 0x3F) | 0x80),
                 uchar(w[2] >> 8), uchar(w[2] >> 16), uchar(w[2] >> 24), uchar(w[3]), uchar(w[3] >> 8),
                 uchar(w[3] >> 16), uchar(w[3] >> 24));
  // Upper case in place: the text is new and ours, and only its hex digits a-f change (no second string, no
  // Unicode case table for 38 ASCII characters).
  QString text = id.toString(QUuid::WithBraces);
  for (QChar &c : text)
    if (c >= u'a' && c <= u'f')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return text;
}

uint8_t TQWJClassHelperBase::CheckRatingBounds(uint8_t ARating)
{
  const bool isStep = std::find(RatingSteps.begin(), RatingSteps.end(), ARating) != RatingSteps.end();
  if (isStep)
    return ARating;
  const int target = std::min(int(ARating) + 5, 255);
  for (const uint8_t step : RatingSteps)
    if (step >= target)
      return step;
  return 255;
}


} // namespace tavrin
