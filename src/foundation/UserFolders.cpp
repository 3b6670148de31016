#include "foundation/UserFolders.h"

#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Takes an existing folder only when it is a real folder of ours (no link) and makes it private again.
bool AdoptPrivateFolder(const QString &path)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st{};
  const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                    ((st.st_mode & 0777) == 0700 || ::fchmod(fd, 0700) == 0);
  ::close(fd);
  return ours;
}

// The program's own folder below the given one: "tavrin-<uid>", mode 0700. When that name is taken by something
// that is not ours, a new unique folder is made instead.
QString MakePrivateFolder(const QString &base)
{
  if (base.isEmpty() || !QDir().mkpath(base))
    return QString();
  const QString path = base + QStringLiteral("tavrin-%1").arg(::geteuid());
  const QByteArray native = QFile::encodeName(path);
  if ((::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) && AdoptPrivateFolder(path))
    return path + QLatin1Char('/');
  QByteArray pattern = native + "-XXXXXX";
  if (::mkdtemp(pattern.data()))
    return QFile::decodeName(pattern) + QLatin1Char('/');
  return QString();
}

struct TTempFolderState
{
  QMutex Lock;
  QString Folder;
};

TTempFolderState &TempState()
{
  static TTempFolderState state;
  return state;
}

} // namespace

QString UserBasePath(bool rootOnly)
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty())
    base = QDir::homePath() + QStringLiteral("/.local/share");
  base = paths::WithTrailingSlash(base) + QStringLiteral("Corvalenti Software/");
  return rootOnly ? base : base + QStringLiteral("Tavrin 7/");
}

QString TavrinDataPath() { return UserBasePath(false) + QStringLiteral("Data/"); }

QString TempFolder()
{
  TTempFolderState &state = TempState();
  QMutexLocker lock(&state.Lock);
  if (state.Folder.isEmpty()) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
      base = QDir::tempPath();
    // Not remembered when it fails: the next call tries again rather than answering "" for good.
    state.Folder = MakePrivateFolder(paths::WithTrailingSlash(base));
  }
  return state.Folder;
}

QString MakeTempFolderBelow(const QString &ABase)
{
  const QString folder = MakePrivateFolder(paths::WithTrailingSlash(ABase));
  if (!folder.isEmpty()) {
    QMutexLocker lock(&TempState().Lock);
    TempState().Folder = folder;
  }
  return folder;
}

} // namespace tavrin
