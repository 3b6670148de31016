#pragma once

// "Remove" in the file browser: each file goes to the trash first; only a file that went loses its library row,
// and the library is then tidied as a deletion must leave it: the summaries of the albums those tracks were on,
// subtrack rows without their parent, albums without tracks, the artist and genre tables. A file the trash
// refused keeps its row and is named in the answer.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;

struct TFileBrowserRemoveItem
{
  QString FullName;
  int DetailID = -1;  // -1: not in the library
};

struct TFileBrowserRemoveResult
{
  QStringList Removed;  // went to the trash
  QStringList Kept;     // the trash refused them
  std::vector<int> DeletedIDs;
};

// ATrash moves one file to the trash and answers whether it went.
TFileBrowserRemoveResult RemoveFilesToTrash(const std::vector<TFileBrowserRemoveItem> &AItems,
                                            TAdoConnection &AConnection,
                                            const std::function<bool(const QString &)> &ATrash,
                                            const std::function<void(int, const QString &)> &AProgress = {});

} // namespace tavrin
