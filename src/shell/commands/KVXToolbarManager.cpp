/*
 * Builds one toolbar item per command name, where a name's place in the list is its item's id. The
 * constructor looks up each name's action and image once, and GetItemByID then indexes straight
 * into the result. A command without an action still gets an item, so that places and ids stay
 * equal.
 */
#include "shell/commands/KVXToolbarManager.h"

#include "shell/commands/ActionDataModule.h"

#include <QAction>

namespace tavrin {

const std::vector<const char *> &TKVXToolbarManager::CommandNames()
{
  // The order is part of the stored layouts: "actFRWizard" is id 3, and a name put in before it
  // would make that 4. New names therefore go at the end.
  static const std::vector<const char *> names = {
      "TagEditorAction", "FileListTaggerAction", "AddMusicWizardAction", "actFRWizard", "actMPEGAnalyzer",
      "actNewSTE", "DatabaseManagementAction", "BrowseFolderAction", "actLyrics3TagEditor", "AddFilesWizardAction",
      "SynchronizeWizardAction", "EnqueueAndPlayAction", "PlayNextAction", "EnqueueAction", "EnqueueRandomAction",
      "TranscodeAction", "CDRipAction", "AddAlbumPicturesWizardAction", "DataCDAction", "actCDBWizard",
      "ReportsAction", "DeviceSyncAction", "actSettings", "ConfigureAutoEnqueueAction", "actProperties",
      "EjectIpodDeviceAction", "ToggleFullscreenAction", "MusicExplorerAction", "ArtistBrowserAction",
      "AlbumBrowserAction", "PlaylistBrowserAction", "MusicBrowserAction", "SearchViewAction",
      "BrowseAlbumInMIBAction", "BrowseThisArtistAction", "ExternalApplicationsFakeAction",
      "BrowseAndSearchFakeAction", "PlaylistsFakeAction", "BrowseAlbumInAlbumBrowserAction", "TagExaminerAction",
  };
  return names;
}

TKVXToolbarManager::TKVXToolbarManager(const TActionDataModule &AActions)
{
  const auto &names = CommandNames();
  FList.reserve(names.size());
  for (size_t id = 0; id < names.size(); ++id) {
    auto item = std::make_unique<TKVXToolbarItem>();
    item->ID = int(id);
    item->Action = AActions.FindAction(QString::fromLatin1(names[id]));
    if (item->Action)
      item->Caption = item->Action->text();
    // Without a row of this exact name ImageIndex stays -1.
    for (const TActionRow &row : TActionDataModule::Table())
      if (qstrcmp(row.Name, names[id]) == 0)
        item->ImageIndex = row.ImageIndex;
    FList.push_back(std::move(item));
  }
}

const TKVXToolbarItem *TKVXToolbarManager::GetItemByID(int AID) const
{
  // The last id is 39, so 9999 also ends here.
  if (AID < 0 || AID >= Count())
    return nullptr;
  return FList[size_t(AID)].get();
}

} // namespace tavrin
