#pragma once

// What the music explorer writes beyond its own tree: the removal of a node's tracks from the library and the
// tag changes of tracks dropped on a node. The frame is handed them by its environment (the program's:
// TExplorerWrites; a test puts a recorder in their place).

#include "core/global/Z9DataTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

// The tools of a node's "Tools" menu, each a tool window of its own (ExplorerToolWindow).
enum class TExplorerTool { EditTagsAdvanced = 1, EditTags, RenameFiles, AnalyzeFiles };

// The name of the tool window a tool opens ("TagEditor", "SpreadsheetTagger", "FileRenameWizard", "MPEGAnalyzer").
QString ExplorerToolWindow(TExplorerTool ATool);

class IExplorerWrites
{
public:
  virtual ~IExplorerWrites() = default;
  // Removes the tracks (file and id) from the library, their files to the trash unless AKeepFiles; a file that
  // cannot go to the trash keeps its row. The files that stayed.
  virtual QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) = 0;
  // Writes AValue into one field of the files' tags and rows, off the main thread, the views refreshed after;
  // false when nothing started (nothing is written).
  virtual bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue) = 0;
  // A title node showing sort orders: the files take ASortOrder as their title sort order and, as their title,
  // the title of the tracks that have that sort order (read before it is written); as ChangeTag.
  virtual bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder) = 0;
  // Tracks dropped on an album: the files outside the album's folder move into it (MoveTracksToAlbum), then
  // the album's name is written into their tags and rows and the albums they left and joined are summed up
  // again; off the main thread behind the tag progress window. AMovedDone gets the old and new place of each
  // moved file, in the main thread, when it is done. False when nothing started.
  virtual bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int AVolume,
                                 bool AAddVolumePath,
                                 std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone) = 0;
};

// The program's: the library's management module and main connection, the tag-write service behind the tag
// progress window.
class TExplorerWrites : public IExplorerWrites
{
public:
  QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) override;
  // After a new artist or publisher the albums of the files are summed up again.
  bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue) override;
  bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder) override;
  bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int AVolume,
                         bool AAddVolumePath,
                         std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone) override;
};

} // namespace tavrin
