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
  bool Exists(QByteArrayView AFolder, QByteArrayView AName);

private:
  struct TFolder
  {
    int Asked = 0;
    bool Listed = false;
    bool Unreadable = false;
    std::string Names;                   // each entry: its kind (a d_type), then the name, then a NUL
    std::vector<std::string_view> Sorted;  // the names, sorted, each just after its kind
  };
  struct THash
  {
    using is_transparent = void;
    size_t operator()(std::string_view AText) const noexcept { return std::hash<std::string_view>()(AText); }
  };
  void List(const std::string_view AFolder, TFolder &AEntry);

  std::unordered_map<std::string, TFolder, THash, std::equal_to<>> FFolders;
};

} // namespace tavrin
