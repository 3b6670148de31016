#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrin {

// Whether files exist, asked about the many files of a load from one thread. A folder asked about a second time is
// read once and its names kept until the end, so that a folder of many tracks costs a few calls rather than one for
// each file (each call is dear: a path walked through the kernel). What the list cannot settle is asked of the file
// itself: a link (it may lead nowhere), an entry of unknown kind, a name with a slash, a folder that cannot be read.
// The answers are those of TDataCacheThread::FileExists for the same texts.
class TFolderListings
{
public:
  TFolderListings();
  ~TFolderListings();
  TFolderListings(const TFolderListings &) = delete;
  TFolderListings &operator=(const TFolderListings &) = delete;

  bool Exists(QByteArrayView AFolder, QByteArrayView AName);
  // The same for a folder text that stays where it is while these lists live, and that is the only text kept
  // there (a text of the track cache's pool): the folder is then known by where its text lies, without hashing
  // the text. AMore: how many more files of the folder the caller is about to ask about; with any, the folder
  // is read at once.
  bool ExistsInKept(QByteArrayView AFolder, QByteArrayView AName, int AMore = 0);

private:
  struct TFolder
  {
    int Asked = 0;
    bool Listed = false;
    bool Unreadable = false;
    // The folder's entries: [First, First + Count) of FEntries, sorted by name.
    uint32_t First = 0, Count = 0;
  };
  // One name of a folder: its place in FNames, its length and its kind (a d_type).
  struct TEntry
  {
    uint32_t Offset;
    uint32_t Size : 24;
    uint32_t Kind : 8;
  };
  struct THash
  {
    using is_transparent = void;
    size_t operator()(std::string_view AText) const noexcept { return std::hash<std::string_view>()(AText); }
  };
  bool Answer(TFolder &AFolder, QByteArrayView AFolderText, QByteArrayView AName, int AMore);
  void List(QByteArrayView AFolder, TFolder &AEntry);
  std::string_view Name(const TEntry &AEntry) const
  {
    return std::string_view(FNames.data() + AEntry.Offset, AEntry.Size);
  }
  TFolder &KeptFolder(QByteArrayView AFolder);

  std::vector<TFolder> FFolders;
  std::unordered_map<std::string, uint32_t, THash, std::equal_to<>> FByText;
  // Open addressing over the kept folders' texts: where the text lies, its size and the folder's index + 1.
  struct TSlot
  {
    const char *Data = nullptr;
    qsizetype Size = 0;
    uint32_t Folder = 0;
  };
  std::vector<TSlot> FByPlace;
  size_t FByPlaceCount = 0;
  std::vector<TEntry> FEntries;
  std::vector<char> FNames;
  std::vector<char> FBuffer;  // what the kernel writes a folder's entries into
};

} // namespace tavrin
