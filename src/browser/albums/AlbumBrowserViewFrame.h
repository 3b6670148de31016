#pragma once

// The album browser ("AlbumBrowser"): the albums of the library as large items with their covers, ordered and
// grouped by the active template, narrowed by the album filter above them. Focusing an album hands its tracks to
// the track lists (albSelectAlbum). The tree is a model over the album view data module's list; covers are
// thumbnails decoded by the loader's worker, never in the main thread.

#include "browser/albums/AlbumBrowserTemplate.h"
#include "browser/albums/AlbumRemoval.h"
#include "browser/albums/AlbumTreeBuilder.h"
#include "browser/frame/BrowserDrawTree.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "viewkit/menus/MenuItems.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "core/helpers/SQLCondition.h"
#include "shell/commands/ActionDataModule.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTreeView>

class QAction;
class QMenu;
class QMimeData;

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavrin {

class TAlbumItemDelegate;
class TAlbumTreeModel;
class TAlbumViewDataModule;
class TDBAlbumItem;
class TAlbumFilterFrame;
class TAlbumHintWindow;
class TAdoConnection;
struct TLibraryModules;
class TTavrinDataModule;
class TThumbnailLoader;

// The tree of the album browser: incremental search over the template's active field.
using TAlbumBrowserTree = TBrowserDrawTree;

// The first albums of a long list read afresh, shown while the rest is read: the covers the first screen shows come
// with them, decoded at CoverBox by the list's worker.
struct TAlbumFirstPage
{
  std::vector<std::unique_ptr<TDBAlbumItem>> Items;
  int CoverBox = 0;
  quint64 LoaderGeneration = 0;  // the thumbnail loader's when the list was asked for
  std::vector<std::pair<int, QImage>> Covers;  // album id, thumbnail (null: the album has no picture)
};

class TAlbumBrowserViewFrame : public TTavrinAbstractBrowserSubViewFrame, public ILeftBrowserView, public IViewContext
{
  Q_OBJECT

public:
  // ADataModule: the album list's module (default: the program's); the loader the covers come from.
  explicit TAlbumBrowserViewFrame(TAlbumViewDataModule *ADataModule = nullptr, TThumbnailLoader *ALoader = nullptr);
  ~TAlbumBrowserViewFrame() override;
  // The library's data modules the removal of albums writes rows through (the composition root's); without them
  // the view removes through a management module of its own.
  void SetLibraryModules(const TLibraryModules *AModules) { FModules = AModules; }

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  QString GetViewName() const override;
  void ShowView() override;
  void RefreshView() override;
  void UpdateSettings() override;

  // ILeftBrowserView
  void ExecuteRefreshAction() override { RefreshAction(); }
  void SetRebuildList(bool AValue) override { FDoRebuildList = AValue; }
  void SetFilterPanelVisible(bool AVisible) override;
  void ResetPosition() override;
  int SelectedAlbumID() const override;
  // What the commands ask of the browser in view (its context): the focused album, the checked albums and the
  // "Browse && Search" items on the focused album.
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  QList<int> CommandAlbumIDs() const override;
  INavigationActionOwner *BrowseAndSearchOwner() override;
  QString FilterSQL() const override;
  int ShownItemCount() const override;
  void FocusMainControl() override;

  TAlbumBrowserTree *Tree() const { return FTree; }
  TAlbumTreeModel *Model() const { return FModel; }
  TAlbumItemDelegate *Delegate() const { return FDelegate; }
  // The album hint (made on first use); shown over an album item when the setting allows hints.
  TAlbumHintWindow *Hint() const { return FHint; }
  // What the pointer resting at a point of the tree's viewport does: the album's hint, or none.
  bool ShowHintAt(const QPoint &AViewportPoint);
  TAlbumFilterFrame *FilterFrame() const { return FFilterFrame; }
  TAlbumViewDataModule &DataModule() const { return *FDataModule; }
  const TAlbumBrowserTemplateRecord &ActiveTemplate() const { return FActiveTemplate; }

  // Loads the template file and rebuilds the list.
  void ApplyTemplate(const QString &AFilename);
  // Reads the album list under the filter in the template's order and builds the tree.
  void CreateAlbumList();
  // Rebuilds (when asked) and reselects the album that was focused, or the next, or the previous.
  // Reads the album list again when it is due: on the data module's worker connection when it has one (the list
  // in view stays until the new one is in, AlbumListShown then), else at once.
  void RefreshAction();
  void FilterAction();
  void ResetAction();
  void SetPictureSize(int ASize);
  // The album item of the focused row; nullptr for a group or none.
  const TDBAlbumItem *GetSelectedItem() const;
  QList<int> GetSelectedAlbums() const;
  void SelectAlbumByID(int AAlbumID, bool AForce);
  // The active-field text incremental search matches for an album.
  QString GetActiveFieldText(const TDBAlbumItem *AItem) const;
  // The condition handed to the track lists for an album.
  TSQLCondition AlbumCondition(int AAlbumID) const;

  // The pop-up menu and its "Album Sorting and Grouping" submenu: "Customize..." and one item per template of the
  // template folder, the active one checked; rebuilt each time it opens.
  QMenu *PopupMenu() const { return FPopupMenu; }
  QMenu *TemplatesMenu() const { return FTemplatesMenu; }
  QAction *SortingAction() const { return FSortingAction; }
  void BuildTemplateMenus();
  // Makes the template at that place of the template manager the active one and applies it.
  void LoadAlbumBrowserTemplate(int AIndex);
  // "Customize...": the sorting dialog; after OK the templates are read again and the active one applied.
  void SortingActionExecute();

  // The pop-up menu's commands by name ("SelectAllAction", "LoanedAction", ...).
  QAction *Action(const QString &AName) const;
  // The check-box selections: the boxes shown, then each album checked as the command says (AlbumsChecked then;
  // the selections by picture read which albums have one on the module's worker connection when it has one).
  enum TAlbumSelection { asAll, asNone, asInvert, asWithPictures, asWithoutPictures };
  void SelectAlbums(TAlbumSelection AWhich);
  // The check-box selections by a text (the input dialog's answer; empty: nothing changes): each album checked
  // when its name (or its artist's), as sort order when the session sorts by it, starts with or contains the text,
  // ignoring case; AlbumsChecked then.
  enum TAlbumTextSelection { atsStartingWith, atsContaining, atsArtistStartingWith, atsArtistContaining };
  void SelectAlbumsByText(TAlbumTextSelection AWhich, const QString &AText);
  // The albums a command acts on: the checked ones when any are, else the focused one.
  QList<int> CommandAlbums() const;
  // "Add Album", "Remove Album" of the favourites: the command's albums, after the question for checked ones.
  void SetFavourite(bool AFavourite);
  // "Browse Selected Albums": the tracks of the checked albums in the track list (without any: a message, or
  // when ASilent an empty list).
  void BrowseSelectedAlbums(bool ASilent);
  // With albums checked, the question whether the command is to act on all of them (a don't-show-again box whose
  // tick counts as Yes from then on); true without checked albums.
  bool ConfirmMultiAlbumOperation() const;
  // Lends the command's albums out to ATo (an empty name does nothing), or clears their loans, after the question
  // for checked albums (whose boxes are cleared then); then refreshes.
  void LendOut(const QString &ATo);
  // The loans of the albums written (ALend: lent out to ATo today; else cleared), on the module's worker
  // connection when it has one; the list is read again then and LoansWritten follows.
  void WriteLoans(const QList<int> &AAlbums, bool ALend, const QString &ATo);
  // "Find Album": the next album row (from the top, or after or before the focused one) whose first field holds
  // the text, ignoring case, is focused and handed over; false when none does.
  bool FindAlbum(const QString &AText, bool AForward, bool AFromStart);
  void ClearLoaned();
  // The play-queue commands: the tracks of the checked albums, or of the focused one, into the queue.
  void EnqueueAlbums(int AKind);

  // ---- album edits, written into the albums' files through the program's tag commands
  // "Rating", "Release Type", "Quality", "Popularity" of the "Edit" menu: the value (the menu item's tag) into the
  // files of the checked albums, after the question for them, or else of the focused one.
  void SetValueExecute(TTrackValue AKind, int ATag);
  // "Rename Album...": the focused album (only that one, with albums checked too) renamed in its files to AName;
  // an empty name is refused with a message, an unchanged one does nothing. The action asks for the name first,
  // and for an album without a name whether its nameless tracks are all to take it.
  void RenameAlbumAction();
  void RenameAlbum(const QString &AName);
  // "Change Publisher...": the command's albums (after the question for checked ones) take the publisher; empty
  // and unchanged answers as for the name.
  void ChangePublisherAction();
  void ChangePublisher(const QString &APublisher);
  // The files of the albums with their library rows, as the tag commands take them.
  void AlbumFiles(const QList<int> &AAlbums, TToolFileList &AFiles) const;

  // ---- the picture commands, through the command module's album picture commands
  // "Add/Update...": the picture open dialog for the focused album.
  void AddPictureAction();
  // The album's picture from a file: AExisting stored as the command module places it (AFromDrop: by the drop
  // rules); then the item shows it and a filter of albums without pictures lets it go. AAfter runs once the
  // command has answered, stored or not.
  void SetAlbumPicture(int AAlbumID, const QString &AExisting, bool AVerbose, bool AFromDrop,
                       std::function<void()> AAfter = {});
  // A drop on an album row: picture data (through a JPEG of our own, made exclusively in the private temporary
  // folder) or exactly one picture file (a bitmap file turned into a JPEG first) becomes its picture; anything
  // else, several files, a group row or albums dragged from here do nothing. Answers whether it was taken.
  bool DropPicture(const QPoint &APos, const QMimeData &AData);
  // "Reload": the focused album's, or each checked album's, original picture stored again.
  void ReloadPictureAction();
  // "Remove...": the pictures of the focused album, or of the checked ones after one question.
  void RemovePictureAction();
  void ViewOriginalAction();
  void EditOriginalAction();
  // The album item of an album of the list (nullptr when not listed).
  TDBAlbumItem *ListedItem(int AAlbumID) const;
  // The filter shows albums without pictures only (or with pictures only).
  bool FilterShowsOnly(bool AWithPictures) const;
  // The filter applied again without the track list following the view change.
  void ReapplyFilter();

  // ---- the album's files handed to other windows, and their place on the disk (AlbumBrowserCommands.cpp)
  // "Tags...": the tag editor's spreadsheet on the files of the checked albums, or of the focused one.
  void EditAlbumInformationAction();
  // "Album picture": the picture download window on the checked albums, or the focused one; the covers are read
  // again when it says it stored any.
  void DownloadPictureAction();
  // "Category (Add)..." / "No Category (Remove)": the focused album's tracks join the category the user chooses,
  // or leave every category after the question.
  void CategoryAction(bool AAdd);
  // The program's library module the category commands write through (replaceable by the tests).
  void SetCategoryDataModule(std::function<TTavrinDataModule *()> AModule) { FCategoryData = std::move(AModule); }
  // "Save Album Picture to Album Folder": the picture the user chooses (the original file or the one in the library)
  // copied into each album's folder under the album's picture name; a file there stays unless the settings say
  // pictures are overwritten (the copy then takes a free name). Copies on a worker; PicturesSavedToFolder after.
  void SavePicturesToFolderAction();
  // "Change Drive Letter...": the album's files were moved to another volume. The folder the user chooses names the
  // volume (its mount point); each album's stored folders move there, the rest of each path kept, when its files
  // are found there; an album whose files are not is named and left as it was. DriveLetterChanged after.
  void ChangeDriveLetterAction();
  void ChangeDriveLetter(const QString &AChosenFolder);
  // The mount points the chosen folder is looked up in (the system's by default; the tests give their own).
  void SetMountPointsSource(std::function<QStringList()> ASource) { FMountPoints = std::move(ASource); }
  // Runs the command of a hover icon (the setting's number; 0 runs nothing).
  void RunHoverCommand(int ACommand);
  // The hover command under the pointer, ahcUndefined when none.
  int HoverCommandUnderPointer() const { return FHooverCommandAB; }

  // "Remove....", the Delete key: the focused album, or the checked ones, after the question; refused while
  // files are being added. The removal runs on a worker; the list is read again afterwards (the next album, else
  // the one before, focused) and files that could not go are named.
  void DeleteAlbumAction();
  // What the removal asks, replaceable by the tests.
  using TRemoveAlbumQuestion = std::function<void(int ACount, std::function<void(bool, const TAlbumRemovalChoice &)>)>;
  void SetRemoveAlbumQuestion(TRemoveAlbumQuestion AQuestion) { FRemoveAlbumQuestion = std::move(AQuestion); }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

Q_SIGNALS:
  // A list read by RefreshAction is in the view.
  void AlbumListShown();
  // A check-box selection is applied.
  void AlbumsChecked();
  // The first albums of a long list read afresh are in the view while the rest is sorted (AlbumListShown follows).
  void FirstPageShown();
  // The loans of a lend-out or its clearing are in the library.
  void LoansWritten();
  // A picture command changed the album's picture (stored, stored again or removed).
  void PictureCommandDone(int AAlbumID);
  // A removal ended; ANotTrashed names the files that stayed.
  void AlbumsRemoved(const QStringList &ANotTrashed);
  // The pictures of "Save Album Picture to Album Folder" are placed (APlaced: the files made; AFailed: the albums
  // whose picture could not be).
  void PicturesSavedToFolder(const QStringList &APlaced, const QStringList &AFailed);
  // A drive-letter change is written; ANotFound names the albums whose files were not found on the chosen volume.
  void DriveLetterChanged(const QStringList &ANotFound);

private:
  void ShowAlbumList(int AGeneration, std::vector<std::unique_ptr<TDBAlbumItem>> AItems, TAlbumTree ATree,
                     const TSQLCondition &AFilter);
  void CheckAlbums(TAlbumSelection AWhich);
  void AlbumsCheckedBySelection();
  static TActionDataModule::TAlbumPictureRequest PictureRequest(const TDBAlbumItem &AItem);
  void PictureSet(int AAlbumID, bool AStored, const QString &AFilename);
  void ShowFirstPage(int AGeneration, TAlbumFirstPage APage);
  void HandOver(const QModelIndex &AIndex);
  void BuildCommandMenus();
  // Which commands the focused and the checked albums allow (as the menu opens, before a hover icon runs one).
  void UpdateCommandStates();
  // AWork on the module's worker connection when it has one (ADone then on the main thread), else at once.
  void RunOnConnection(std::function<void(TAdoConnection &)> AWork, std::function<void()> ADone);
  void SavePicturesToFolder(const QList<int> &AAlbums, int AChoice);

  TAlbumViewDataModule *FDataModule;
  std::vector<std::unique_ptr<TDBAlbumItem>> FFirstPage;  // in view until the whole list is in
  TThumbnailLoader *FLoader;
  TAlbumBrowserTree *FTree = nullptr;
  TAlbumTreeModel *FModel = nullptr;
  TAlbumItemDelegate *FDelegate = nullptr;
  TAlbumFilterFrame *FFilterFrame = nullptr;
  TAlbumHintWindow *FHint = nullptr;
  QMenu *FPopupMenu = nullptr;
  QMenu *FTemplatesMenu = nullptr;
  QAction *FSortingAction = nullptr;
  QList<QAction *> FActions;
  bool FExpanded = true;
  TAlbumBrowserTemplateRecord FActiveTemplate = TAlbumBrowserTemplateRecord::Defaults();
  int FStoredID = -1;
  bool FForceContentReload = false;
  bool FDoRebuildList = true;
  bool FBuilding = false;
  int FListGeneration = 0;
  std::array<int, 3> FReselect{-1, -1, -1};
  TRemoveAlbumQuestion FRemoveAlbumQuestion;
  std::function<TTavrinDataModule *()> FCategoryData;
  std::function<QStringList()> FMountPoints;
  int FHooverCommandAB = 0;
  bool FDeleting = false;  // the focused album and its neighbours, reselected after a read
  const TLibraryModules *FModules = nullptr; // the composition root's, alive until the program ends
  std::unique_ptr<INavigationActionOwner> FBrowseAndSearch;
};

// How the album and artist browsers put tracks into the play queue, which lives above them.
enum TAlbumEnqueueKind { aekAndPlay, aekNext, aekLast };
// What the browsers' play-queue commands share: refused while commands are not allowed; without a play queue
// (the shell's `PlayQueueContext`) the command (ACommand) says it is not available yet; else the tracks AIDs
// gives go into the queue, emptied first for And Play when the session says so.
void EnqueueBrowserTracks(const QAction *ACommand, TAlbumEnqueueKind AKind,
                          const std::function<std::vector<int32_t>()> &AIDs);

// A drop onto an album (ARequest: the album's facts) handed to the command module's album picture command: picture
// data through a JPEG of our own, made exclusively in the private temporary folder and removed once the command has
// answered, or exactly one picture file (a bitmap turned into a JPEG first). Anything else, several files, albums
// dragged from the album views, or no command module: false, and nothing is done. ADone hears whether the picture
// was stored and the file that holds it now.
bool DropAlbumPicture(TActionDataModule::TAlbumPictureRequest ARequest, const QMimeData &AData,
                      TActionDataModule::TAlbumPictureDone ADone);

// When an album's files moved to another volume: the leading folder of AFirstFile (one of the album's files, as the
// library has it) that ANewRoot takes the place of so that the file is found there, the rest of its path kept (the
// shortest such folder, so that the most of the path stays); empty when none does. Reads the disk.
QString MovedAlbumOldRoot(const QString &AFirstFile, const QString &ANewRoot);

// The program's album view data module (made on first use, main thread).
TAlbumViewDataModule &ProgramAlbumViewDataModule();
// Registers the album browser's factory with the browser frame; its views remove albums through AModules (filled
// once the library is open).
void RegisterAlbumBrowserView(const TLibraryModules *AModules = nullptr);

} // namespace tavrin
