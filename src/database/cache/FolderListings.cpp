#include "database/cache/FolderListings.h"

#include "database/cache/TrackCacheThread.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace tavrin {

void TFolderListings::List(const std::string_view AFolder, TFolder &AEntry)
{
  const std::string path(AFolder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    if (fd >= 0)
      ::close(fd);
    AEntry.Unreadable = true;
    return;
  }
  std::vector<size_t> starts;
  while (const dirent *entry = ::readdir(dir)) {
    starts.push_back(AEntry.Names.size() + 1);
    AEntry.Names += char(entry->d_type);
    AEntry.Names += entry->d_name;
    AEntry.Names += '\0';
  }
  ::closedir(dir);
  // Views into the text once it has stopped growing.
  AEntry.Sorted.reserve(starts.size());
  for (const size_t start : starts)
    AEntry.Sorted.emplace_back(AEntry.Names.data() + start);
  std::sort(AEntry.Sorted.begin(), AEntry.Sorted.end());
  AEntry.Listed = true;
}

bool TFolderListings::Exists(QByteArrayView AFolder, QByteArrayView AName)
{
  // The folder as the join takes it: without trailing slashes, the root as it is.
  QByteArrayView folder = AFolder;
  while (folder.size() > 1 && folder.endsWith('/'))
    folder.chop(1);
  const std::string_view name(AName.data(), size_t(AName.size()));
  if (folder.isEmpty() || name.empty() || name.find('/') != name.npos || name.find('\0') != name.npos)
    return TDataCacheThread::FileExists(AFolder, AName);
  const std::string_view key(folder.data(), size_t(folder.size()));
  auto it = FFolders.find(key);
  if (it == FFolders.end())
    it = FFolders.emplace(std::string(key), TFolder()).first;
  TFolder &entry = it->second;
  if (!entry.Listed && !entry.Unreadable && ++entry.Asked >= 2)
    List(key, entry);
  if (!entry.Listed)
    return TDataCacheThread::FileExists(AFolder, AName);
  const auto found = std::lower_bound(entry.Sorted.begin(), entry.Sorted.end(), name);
  if (found == entry.Sorted.end() || *found != name)
    return false;
  const unsigned char kind = static_cast<unsigned char>(found->data()[-1]);
  if (kind == DT_LNK || kind == DT_UNKNOWN)
    return TDataCacheThread::FileExists(AFolder, AName);
  return true;
}

} // namespace tavrin
