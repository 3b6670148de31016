/*
 * Tells a deleted folder from one whose volume is away, using the system's file status and a look
 * into the folder. FolderState tests the folder itself and then climbs to the nearest one that
 * exists, whose contents decide.
 */
#include "core/files/FolderAvailability.h"

#include "foundation/Paths.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace tavrin::paths {

namespace {

enum class TReadable { Empty, HasEntries, Unreadable };

// Stops at the first entry besides "." and "..", so a large folder costs no more than a small one.
TReadable ReadFolder(const QByteArray &AFolder)
{
  DIR *dir = ::opendir(AFolder.constData());
  if (!dir)
    return TReadable::Unreadable;
  TReadable result = TReadable::Empty;
  while (const dirent *entry = ::readdir(dir))
    if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) {
      result = TReadable::HasEntries;
      break;
    }
  ::closedir(dir);
  return result;
}

} // namespace

TFolderState FolderState(const QString &AFolder)
{
  QString folder = WithoutTrailingSlash(AFolder);
  // A relative path is not judged, and the leading slash lets the climb below end at "/".
  if (!folder.startsWith(QLatin1Char('/')))
    return TFolderState::fsOffline;
  struct stat st{};
  if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      return TFolderState::fsGone;
    return ReadFolder(QFile::encodeName(folder)) == TReadable::Unreadable ? TFolderState::fsOffline
                                                                          : TFolderState::fsPresent;
  }
  // These two codes mean "not there"; another one, such as denied access, proves nothing about the
  // folder.
  if (errno != ENOENT && errno != ENOTDIR)
    return TFolderState::fsOffline;
  // The nearest folder above that is there tells a deleted folder from a volume that is away.
  while (folder != QLatin1String("/")) {
    folder = FolderOf(folder);
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR)
        return TFolderState::fsOffline;
      continue;
    }
    if (!S_ISDIR(st.st_mode))
      return TFolderState::fsGone;
    // For a missing "/mnt/usb/music", an empty "/mnt/usb" gives offline, while one that holds
    // other entries gives gone.
    return ReadFolder(QFile::encodeName(folder)) == TReadable::HasEntries ? TFolderState::fsGone
                                                                          : TFolderState::fsOffline;
  }
  return TFolderState::fsOffline;
}

} // namespace tavrin::paths
