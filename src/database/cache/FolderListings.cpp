/*
 * Answers whether files exist from folder listings that are read once and then searched. Exists
 * finds the folder's record by its text and ExistsInKept by the address of that text; both pass it
 * to Answer, which calls List when a listing pays and otherwise asks TDataCacheThread::FileExists.
 * All listings share FEntries and FNames, which only grow after a successful read, so records hold
 * indexes and not pointers. A listing is never refreshed: files that come or go later are not
 * noticed. Nothing here is locked, so one object serves one thread.
 */
#include "database/cache/FolderListings.h"

#include "database/cache/TrackCacheThread.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tavrin {

namespace {

// The folder as the join takes it: without trailing slashes, the root as it is.
QByteArrayView JoinedFolder(QByteArrayView AFolder)
{
  // "/music//" becomes "/music"; the size test keeps "/" from becoming empty.
  while (AFolder.size() > 1 && AFolder.endsWith('/'))
    AFolder.chop(1);
  return AFolder;
}

// A name the list of its folder can answer for: one entry, without a NUL.
bool ListableName(QByteArrayView AName)
{
  return !AName.isEmpty() && !AName.contains('/') && !AName.contains('\0');
}

// Hashes where the text lies, not its characters. The low bits of a product depend only on the low
// bits of its input, so they are shifted out before the callers apply their mask.
size_t PlaceHash(const char *AData, qsizetype ASize)
{
  const auto bits = uint64_t(reinterpret_cast<uintptr_t>(AData)) ^ (uint64_t(ASize) << 48);
  return size_t((bits * 0x9E3779B97F4A7C15ull) >> 20);
}

} // namespace

TFolderListings::TFolderListings() = default;
TFolderListings::~TFolderListings() = default;

void TFolderListings::List(QByteArrayView AFolder, TFolder &AEntry)
{
  const std::string path(AFolder.data(), size_t(AFolder.size()));
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Stays set, so the folder is not opened again and each later question goes to the file
    // itself.
    AEntry.Unreadable = true;
    return;
  }
  // The entries straight from the kernel, without a DIR and its own buffer for every folder.
  if (FBuffer.empty())
    FBuffer.resize(size_t(64) << 10);
  const size_t first = FEntries.size();
  for (;;) {
    // Gives the number of bytes filled with whole records, 0 at the end of the folder and a
    // negative value on failure.
    const ssize_t got = ::getdents64(fd, FBuffer.data(), FBuffer.size());
    if (got <= 0) {
      if (got < 0) {
        // A folder read in part: none of it is trusted.
        FEntries.resize(first);
        AEntry.Unreadable = true;
      }
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto *entry = reinterpret_cast<const dirent64 *>(FBuffer.data() + at);
      const size_t size = std::strlen(entry->d_name);
      FEntries.push_back({uint32_t(FNames.size()), uint32_t(size), uint32_t(entry->d_type)});
      FNames.insert(FNames.end(), entry->d_name, entry->d_name + size);
      // Records differ in length, so only d_reclen leads to the next one.
      at += entry->d_reclen;
    }
  }
  ::close(fd);
  if (AEntry.Unreadable)
    return;
  AEntry.First = uint32_t(first);
  AEntry.Count = uint32_t(FEntries.size() - first);
  // Sorts only the new tail; the ranges of folders listed earlier stay where they are. Answer
  // searches with the same byte order.
  std::sort(FEntries.begin() + ptrdiff_t(first), FEntries.end(),
            [this](const TEntry &A, const TEntry &B) { return Name(A) < Name(B); });
  AEntry.Listed = true;
}

bool TFolderListings::Answer(TFolder &AFolder, QByteArrayView AFolderText, QByteArrayView AName, int AMore)
{
  // With AMore 0 the first question gives 1 and goes to the file, and the second gives 2 and reads
  // the folder. With AMore 1 the first question already gives 2.
  if (!AFolder.Listed && !AFolder.Unreadable && ++AFolder.Asked + AMore >= 2)
    List(JoinedFolder(AFolderText), AFolder);
  if (!AFolder.Listed)
    return TDataCacheThread::FileExists(AFolderText, AName);
  const std::string_view name(AName.data(), size_t(AName.size()));
  const auto begin = FEntries.begin() + ptrdiff_t(AFolder.First), end = begin + ptrdiff_t(AFolder.Count);
  const auto found =
      std::lower_bound(begin, end, name, [this](const TEntry &A, std::string_view B) { return Name(A) < B; });
  if (found == end || Name(*found) != name)
    return false;
  if (found->Kind == DT_LNK || found->Kind == DT_UNKNOWN)
    return TDataCacheThread::FileExists(AFolderText, AName);
  return true;
}

bool TFolderListings::Exists(QByteArrayView AFolder, QByteArrayView AName)
{
  const QByteArrayView folder = JoinedFolder(AFolder);
  if (folder.isEmpty() || !ListableName(AName))
    return TDataCacheThread::FileExists(AFolder, AName);
  const std::string_view key(folder.data(), size_t(folder.size()));
  // The key has no trailing slashes, so "/music" and "/music/" share one record. A std::string is
  // made only for a new folder.
  auto it = FByText.find(key);
  if (it == FByText.end()) {
    it = FByText.emplace(std::string(key), uint32_t(FFolders.size())).first;
    FFolders.emplace_back();
  }
  return Answer(FFolders[it->second], AFolder, AName, 0);
}

TFolderListings::TFolder &TFolderListings::KeptFolder(QByteArrayView AFolder)
{
  // Keeps at least half the slots free, so that the probing below always meets a free one. The
  // table starts at 256 and doubles at the 129th folder; the size must stay a power of two for the
  // mask.
  if ((FByPlaceCount + 1) * 2 > FByPlace.size()) {
    std::vector<TSlot> larger(std::max<size_t>(256, FByPlace.size() * 2));
    const size_t mask = larger.size() - 1;
    for (const TSlot &slot : FByPlace) {
      if (!slot.Folder)
        continue;
      size_t i = PlaceHash(slot.Data, slot.Size) & mask;
      while (larger[i].Folder)
        i = (i + 1) & mask;
      larger[i] = slot;
    }
    FByPlace.swap(larger);
  }
  const size_t mask = FByPlace.size() - 1;
  size_t i = PlaceHash(AFolder.data(), AFolder.size()) & mask;
  for (; FByPlace[i].Folder; i = (i + 1) & mask)
    if (FByPlace[i].Data == AFolder.data() && FByPlace[i].Size == AFolder.size())
      return FFolders[FByPlace[i].Folder - 1];
  FFolders.emplace_back();
  // Stores the index plus 1, because 0 marks a free slot.
  FByPlace[i] = {AFolder.data(), AFolder.size(), uint32_t(FFolders.size())};
  ++FByPlaceCount;
  return FFolders.back();
}

bool TFolderListings::ExistsInKept(QByteArrayView AFolder, QByteArrayView AName, int AMore)
{
  if (JoinedFolder(AFolder).isEmpty() || !ListableName(AName))
    return TDataCacheThread::FileExists(AFolder, AName);
  // The folder text goes in uncut, since its address and size together are what identify it.
  return Answer(KeptFolder(AFolder), AFolder, AName, AMore);
}

} // namespace tavrin
