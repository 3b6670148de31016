#pragma once

// What the program does with the files of a node or a selection beyond the library's own data: the tool windows,
// the playlist export, the removal from the library and the writes into tags. The music explorer, the album and
// artist browsers and the shared track-value menus reach them here; the composition root registers the program's.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace tavrin {

class TToolFileList;

// The tools of a node's "Tools" menu.
enum class TExplorerTool { EditTagsAdvanced = 1, EditTags, RenameFiles, AnalyzeFiles };

// The tools a node's files go to and the playlist export; the program registers the windows it has.
class IExplorerTools
{
public:
  virtual ~IExplorerTools() = default;
  virtual bool HasTool(TExplorerTool ATool) const = 0;
  // Opens the tool on the files; false when it did not open (a file a running job holds, no files).
  virtual bool OpenTool(TExplorerTool ATool, const TToolFileList &AFiles) = 0;
  // Asks for a playlist file and writes the tracks of the statement (ExportStatement) to it.
  virtual void ExportPlaylist(const TSQLCondition &AStatement) = 0;
  // Removes the tracks (file and id) from the library, their files to the trash unless AKeepFiles; a file that
  // cannot go to the trash keeps its row. The files that stayed.
  virtual QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) = 0;
  // Writes one field's value (a rating, release type, quality, popularity or artist, as the tag commands take
  // them) into the files' tags and library rows behind the tag progress window; false when nothing started (no
  // files, a file a running job holds, no tag commands in the program).
  virtual bool ChangeField(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles)
  {
    (void)AType, (void)AValue, (void)AFiles;
    return false;
  }
  // The same; ADone runs on the main thread once the files and rows are written (never when nothing started).
  virtual bool ChangeFieldThen(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                               std::function<void()> ADone)
  {
    if (!ChangeField(AType, AValue, AFiles))
      return false;
    if (ADone)
      ADone();
    return true;
  }
  // "Rename Artist": the new name asked for, then the artist renamed in every track that has it alone.
  virtual void RenameArtist(const QString &AArtist, int AArtistID) { (void)AArtist, (void)AArtistID; }
  // Tracks dropped on an album: the files outside the album's folder move into it (MoveTracksToAlbum), then
  // the album's name is written into their tags and rows and the albums they left and joined are summed up
  // again; off the main thread behind the tag progress window. AMovedDone gets the old and new place of each
  // moved file, in the main thread, when it is done. False when the program cannot.
  virtual bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int AVolume,
                                 bool AAddVolumePath,
                                 std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(AAlbumID);
    Q_UNUSED(AAlbumFolder);
    Q_UNUSED(AVolume);
    Q_UNUSED(AAddVolumePath);
    Q_UNUSED(AMovedDone);
    return false;
  }
  // A title node showing sort orders: the files take ASortOrder as their title sort order and, as their title,
  // the title of the tracks that have that sort order (read before it is written); off the main thread, the views
  // refreshed after; false when the program cannot.
  virtual bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(ASortOrder);
    return false;
  }
  // Writes AValue into one field of the files' tags and rows, off the main thread, the views refreshed after;
  // false when the program cannot (nothing is written).
  virtual bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue)
  {
    Q_UNUSED(AFiles);
    Q_UNUSED(AType);
    Q_UNUSED(AValue);
    return false;
  }
};

// The tools; null when the program has none (the commands then say they are not available).
void SetExplorerTools(std::shared_ptr<IExplorerTools> ATools);
IExplorerTools *ExplorerTools();

} // namespace tavrin
