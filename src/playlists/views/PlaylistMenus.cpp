/*
 * Builds the playlist menus by walking two trees, the playlist folders in the database and the
 * smart-playlist directories on disk, and carries out the play commands behind them. Both walks
 * recurse into a submenu per folder and return the number of playlist items below it, which
 * decides whether that submenu is enabled. The items hand an id or a file path to the caller's
 * callback. The play functions first change the now-playing list, then set its active entry, start
 * it and tell the views through the event manager.
 */
#include "playlists/views/PlaylistMenus.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tavrin::PlaylistMenus {

namespace {

QIcon SmallImage(int AIndex)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  // Without the resource module or with an index past the list's end the item gets an empty icon,
  // and the menu still works.
  if (!r || AIndex >= r->SmallPngImageList.Count())
    return QIcon();
  return QIcon(QPixmap::fromImage(r->SmallPngImageList.At(AIndex)));
}

} // namespace

// Both queries are read to the end into vectors before the recursion starts, so no recordset of
// this level is open while a subfolder runs its own queries. A folder holding 2 playlists and a
// subfolder with 3 returns 5.
int FillPlaylistTree(QMenu *AMenu, TAdoConnection &ACon, int AFolder, const std::function<void(int)> &AClicked)
{
  const bool top = AFolder < 0;
  // The top level needs its own SQL text with IS NULL and no parameter, because in SQL a
  // comparison "= NULL" matches no row.
  const QVariantList values = top ? QVariantList() : QVariantList{AFolder};
  std::vector<std::pair<int, QString>> playlists, folders;
  for (auto rs = ACon.Query(top ? QStringLiteral("SELECT Playlist_ID, Name FROM tblPlaylists WHERE (folder_id IS NULL) AND (system=0) ORDER BY Name")
                                : QStringLiteral("SELECT Playlist_ID, Name FROM tblPlaylists WHERE (folder_id = ?) AND (system=0) ORDER BY Name"),
                            values);
       !rs->Eof(); rs->MoveNext())
    playlists.emplace_back(rs->Field(0).toInt(), rs->Field(1).toString());
  for (auto rs = ACon.Query(top ? QStringLiteral("SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL ORDER BY folder_name")
                                : QStringLiteral("SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id = ? ORDER BY folder_name"),
                            values);
       !rs->Eof(); rs->MoveNext())
    folders.emplace_back(rs->Field(0).toInt(), rs->Field(1).toString());
  int count = 0;
  for (const auto &[id, name] : folders) {
    QMenu *sub = AMenu->addMenu(SmallImage(88), name);
    const int inside = FillPlaylistTree(sub, ACon, id, AClicked);
    // An empty folder stays visible but greyed out; inside also counts deeper levels, so a folder
    // whose playlists all sit in subfolders stays enabled.
    sub->setEnabled(inside > 0);
    count += inside;
  }
  for (const auto &[id, name] : playlists) {
    QAction *item = AMenu->addAction(SmallImage(24), name);
    item->setData(id);
    // The item is the connection's context object, so the connection goes with it. The callback is
    // captured by copy, as AClicked is a reference that need not outlive this call.
    QObject::connect(item, &QAction::triggered, item, [AClicked, id = id] { AClicked(id); });
    ++count;
  }
  return count;
}

void BuildPlaylistMenus(QMenu *AAdd, QMenu *APlay, QAction *ANew, TAdoConnection &ACon,
                        const std::function<void(int)> &AAdd_, const std::function<void(int)> &APlay_)
{
  if (AAdd) {
    AAdd->clear();
    // clear() has just taken ANew out of the menu, so it is put back on each build.
    if (ANew)
      AAdd->addAction(ANew);
    AAdd->addSeparator();
    FillPlaylistTree(AAdd, ACon, -1, AAdd_);
  }
  if (APlay) {
    APlay->clear();
    APlay->setEnabled(FillPlaylistTree(APlay, ACon, -1, APlay_) > 0);
  }
}

int FillSmartPlaylistMenu(QMenu *AMenu, const QString &AFolder, const std::function<void(const QString &)> &AClicked)
{
  const QDir dir(AFolder);
  QStringList files;
  // The paths are collected here but added after the subdirectories, which keeps folders above
  // files.
  for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
    if (f.size() > 0)
      files << f.absoluteFilePath();
  int count = 0;
  for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    QMenu *menu = AMenu->addMenu(SmallImage(88), sub);
    const int inside = FillSmartPlaylistMenu(menu, dir.filePath(sub), AClicked);
    menu->setEnabled(inside > 0);
    count += inside;
  }
  for (const QString &file : files) {
    // Cuts the four characters of ".xml": "Party.xml" is shown as "Party", while the tooltip and
    // the data keep the full path.
    QAction *item = AMenu->addAction(SmallImage(194), QFileInfo(file).fileName().chopped(4));
    item->setToolTip(file);
    item->setData(file);
    QObject::connect(item, &QAction::triggered, item, [AClicked, file] { AClicked(file); });
    ++count;
  }
  return count;
}

void PlayPlaylist(TPLSDataModule &AModule, int APlaylistID)
{
  // The playlist replaces the queue in its stored order.
  if (AModule.TransferPlaylistToNowPlaying(APlaylistID, false, false) != -1) {
    // PlayActiveEntry takes no index, so the active entry has to be set first.
    AModule.NowPlayingList().SetActiveIndex(0);
    AModule.PlayActiveEntry(false);
    BrowserEventManager().CastNotification(plRepaintList, -1);
  }
}

void PlaySmartPlaylist(TPLSDataModule &AModule, TTavrinSession &ASession, const QString &AFile)
{
  // The limiter goes to the manager together with the file and afterwards to the transfer, so the
  // condition must be fetched before the tracks are moved.
  TQueryContentLimiter limiter;
  const TSQLCondition where =
      TSmartPlaylistManager::GetInstance().GetSQLForFile(AFile, nullptr, limiter, &AModule.Connection());
  const TSQLCondition sql = AModule.TrackSelect(where);
  // The queue is emptied after the condition has been built; an exception while building it leaves
  // the queue as it was.
  if (ASession.ClearPlaylistBeforePlay())
    AModule.ClearNowPlaying();
  const int index = AModule.TransferPlaylistToNowPlayingBySQL(sql, limiter, true);
  if (index != -1) {
    AModule.NowPlayingList().SetActiveIndex(index);
    AModule.PlayActiveEntry(false);
  }
  // Sent even when the transfer gave -1, because the queue may have been cleared above.
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
}

QString ExportFilename(const QString &AFolder, const QString &AName, const QString &AExtension)
{
  // Accepts "m3u" and ".m3u" alike; both become ".m3u".
  const QString ext = AExtension.startsWith(QLatin1Char('.')) ? AExtension : QLatin1Char('.') + AExtension;
  return TQWJClassHelperBase::GetUniqueFilename(AFolder, AName, ext, QString());
}

} // namespace tavrin::PlaylistMenus
