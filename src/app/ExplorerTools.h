#pragma once

// Here, not in the browser, because it joins the music explorer to the tag editor, the tag tools and the playlists.

#include "browser/explorer/ExplorerNodeCommands.h"
#include "libraryupdate/LibraryModules.h"

namespace tavrin {

// The music explorer's "Tools" go to the program's tag editors and rename window, its "Export Playlist..." to the
// playlist export. A file that a running job holds keeps every tool closed (the user is told). The audio analyser
// is not part of the program yet.
class TExplorerTools : public IExplorerTools
{
public:
  // AModules: the composition root's, filled once the library's modules are made.
  explicit TExplorerTools(const TLibraryModules &AModules) : FModules(AModules) {}
  bool HasTool(TExplorerTool ATool) const override;
  bool OpenTool(TExplorerTool ATool, const TToolFileList &AFiles) override;
  void ExportPlaylist(const TSQLCondition &AStatement) override;
  QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) override;
  bool ChangeField(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles) override;
  bool ChangeFieldThen(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                       std::function<void()> ADone) override;
  void RenameArtist(const QString &AArtist, int AArtistID) override;
  // Through the tag update manager behind the tag progress window; after a new artist or publisher the albums
  // of the files are summed up again.
  bool ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue) override;
  bool ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder) override;
  bool MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder, int AVolume,
                         bool AAddVolumePath,
                         std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone) override;

private:
  const TLibraryModules &FModules;
};

// Registers the program's tools for the explorer.
void RegisterExplorerTools(const TLibraryModules &AModules);

} // namespace tavrin
