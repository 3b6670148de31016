#pragma once

// The command module: every command of menus, toolbars, hot keys and pages is one of its actions. The actions
// come from one table (ActionTable.inc); each runs the handler of its group of commands. Groups whose handlers
// this build does not have yet answer with one message saying so.

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "core/global/Z9DataTypes.h"

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace tavrin {

class TAddFilesCommands;
class TDeviceCopyJobs;
class TSyncCommands;
class TNavigationCommands;
class TCrossNavigationMenus;
class TToolFileList;

// The groups of commands whose handlers run the actions.
enum class TActionHandlerGroup {
  NoHandler, // designed without a handler: the action stays disabled
  General,
  FieldCommands,
  FileCommands,
  AddingFiles,
  Synchronisation,
  Player,
  Playlists,
  Tools,
  ExternalApps,
  Devices,
  Toolbar,
  TagEditor,
  DeviceCopy,
  Navigation,
  FindMore,
  Pictures,
  Favourites,
};

struct TActionRow
{
  const char *Name;
  const char *Category;
  const char *Caption;
  const char *Shortcut;
  int ImageIndex;
  TActionHandlerGroup Group;
};

class TActionDataModule : public QObject
{
public:
  // Adds every action to the owner window, so that their keys work there.
  explicit TActionDataModule(QWidget *AOwner);
  ~TActionDataModule() override;

  static TActionDataModule *Instance();
  static void SetInstance(TActionDataModule *AModule);
  static const std::vector<TActionRow> &Table();

  // One member per action, named as the table names it.
#define TAVRIN_ACTION(Name, Category, Caption, Shortcut, Image, Group) QAction *Name = nullptr;
#include "shell/commands/ActionTable.inc"
#undef TAVRIN_ACTION

  const std::vector<QAction *> &Actions() const { return FActions; }
  QAction *FindAction(const QString &AName) const;
  TActionHandlerGroup GroupOf(const QAction *AAction) const;
  // Whether this build runs the action's own handler (otherwise the action says it is not available yet).
  bool HasHandler(const QAction *AAction) const;
  // Gives an action its handler from a layer above the command module (the browser frame's track-list
  // commands); an empty one makes the action say it is not available yet.
  void SetHandler(const QAction *AAction, std::function<void()> AHandler);

  // The commands that add files to the library (AddFilesCommands.cpp).
  TAddFilesCommands &AddFiles() const { return *FAddFiles; }
  // The commands that bring the library in step with the disk (SyncCommands.cpp).
  TSyncCommands &Sync() const { return *FSync; }
  // The copy jobs of a device synchronisation (DeviceCopyJobs.cpp); their results go to Sync()'s list.
  TDeviceCopyJobs &DeviceCopyJobs() const { return *FDeviceCopyJobs; }
  // The navigation and find-more commands (NavigationCommands.cpp).
  TNavigationCommands &Navigation() const { return *FNavigation; }
  // The five "Browse && Search" menus (CrossNavigationMenus.cpp).
  TCrossNavigationMenus &CrossNavigation() const { return *FCrossNavigation; }
  // The value lists of the user's content cache, read from its file the first time a window needs them.
  static void EnsureContentCacheContents();
  // The window the commands' dialogs and tool windows belong to (the main window; nullptr in tests).
  QWidget *Owner() const;

  // The party-mode guard that nearly every command calls first.
  bool CommandAllowed(bool AAllowOnNormalRestriction);
  // The automatic library scan is stopped while a tool window is open.
  void KillAutoScanThread();

  // Parameter properties that a caller sets before it runs a parameterised action.
  quint8 Rating = 0, Obscure = 0, Quality = 0, ReleaseType = 0;
  QString NewAlbumName, NewPublisher;
  bool HardDelete = false;
  bool BypassPartyMode = false;
  bool IsAlbumBrowserPlaylistCommand = false, IsAlbumDetailsPlaylistCommand = false;
  bool IsAlbumThumbnailsPlaylistCommand = false, IsCoverflowAlbumPlaylistCommand = false;
  int SelectedADAlbum = 0;
  QString ActionTemplate, FrontCoverFilename, ArtistPictureFilename, PreselectedAddFolder;
  int ActiveSettingsPage = 0;
  bool DoNotNotifyMainForm = false;
  quint8 StoredTranscodeMode = 0;

  // Returns the image index the hover buttons draw for an action.
  int CorrectActionImageIndex(const QAction *AAction, const QAction *AAddPictureAction,
                              const QAction *ADownloadAction) const;

  // What the main window plugs in: closing it.
  void SetCloseMainWindow(std::function<void()> AClose) { FCloseMainWindow = std::move(AClose); }

  // Plays subtrack ASubtrack (from 0) of a file (a subtrack row of a track list, the automation server); the
  // player commands plug the command in, without them nothing happens.
  void PlaySubtrack(const QString &AFilename, int ASubtrack)
  {
    if (FPlaySubtrack)
      FPlaySubtrack(AFilename, ASubtrack);
  }
  void SetPlaySubtrack(std::function<void(const QString &, int)> ACommand) { FPlaySubtrack = std::move(ACommand); }

  // Moves the selected tracks of the active track list into the album (the album views' track drops, "Existing
  // Album (Move)..."); the file commands plug the command in, without them nothing happens.
  void DoMoveItemsToAlbum(int AAlbumID)
  {
    if (FMoveItemsToAlbum)
      FMoveItemsToAlbum(AAlbumID);
  }
  void SetMoveItemsToAlbum(std::function<void(int)> ACommand) { FMoveItemsToAlbum = std::move(ACommand); }
  // Moves every track of the source album into the target album (an album dropped on another in the thumbnails).
  void DoMoveItemsToAlbumThumbnailMode(int AAlbumID, int ASourceAlbumID)
  {
    if (FMoveAlbumToAlbum)
      FMoveAlbumToAlbum(AAlbumID, ASourceAlbumID);
  }
  void SetMoveAlbumToAlbum(std::function<void(int, int)> ACommand) { FMoveAlbumToAlbum = std::move(ACommand); }

  // ---- the album picture commands (AlbumPictureCommands.cpp), run by the album views and the player panel
  struct TAlbumPictureRequest
  {
    int AlbumID = -1;
    QString AlbumName, AlbumArtist;
    QString OriginalPicture;    // the album's picture file as the caller knows it (the dialog starts in its folder)
    QString ExistingFilename;   // the picture to store when not Verbose
    bool Verbose = false;       // the user chooses the file in the picture open dialog
    bool FromDragAndDrop = false;
    bool FromAlbumView = false;
    bool NotifyListeners = true;  // the cover change goes out to other programs when the album is playing
  };
  // Done with whether the picture was stored and the file that holds it now.
  using TAlbumPictureDone = std::function<void(bool AStored, const QString &AFilename)>;
  // Makes a picture file the album's picture: the party-mode guard, the file (from the dialog when Verbose, which
  // opens without an event loop of its own), placed by the picture manager (drop rules or manual rules), stored on
  // a worker with its own connection (the picture is decoded there), then the thumbnail and cover notifications.
  // ADone is called once, on the main thread; false for a refusal, a cancelled dialog, a missing file, a picture
  // manager error or a picture the store refused.
  void AddUpdateAlbumPicture(const TAlbumPictureRequest &ARequest, TAlbumPictureDone ADone);
  // Stores the album's original picture file again (nothing when it is gone); ADone(true) once stored.
  void ReloadPicture(int AAlbumID, const QString &AOrgPicture, std::function<void(bool)> ADone = {});
  // Asks, then removes the album's picture from the database and the picture caches and, unless the user chose the
  // database only, deletes its original file (to the trash); ADone(true) once removed.
  void RemovePicture(int AAlbumID, const QString &AOrgPicture, std::function<void(bool)> ADone = {});
  // The same for several albums after one question (AOrgPicture counts for a single album only).
  void RemovePictures(const QList<int> &AAlbumIDs, const QString &AOrgPicture, std::function<void(bool)> ADone = {});
  // Opens the album's original picture file with the desktop's program or the configured picture editor; a
  // missing file says so.
  void ViewOriginalPicture(int AAlbumID, const QString &AOrgPicture);
  // The properties window of a file on its attached-pictures page (when commands are allowed).
  void ShowFilePictures(const QString &AFile);
  void EditOriginalPicture(int AAlbumID, const QString &AOrgPicture);
  // The picture plug-ins' search for an album (the artist and album to look for); AFound gets the picture file the
  // user took, an empty text when none. Registered by the plug-in host; without one the picture search is not
  // available yet.
  using TAlbumPictureSearch = std::function<void(QWidget *AOwner, const QString &AArtist, const QString &AAlbum,
                                                 std::function<void(const QString &AFound)>)>;
  void SetAlbumPictureSearch(TAlbumPictureSearch ASearch) { FAlbumPictureSearch = std::move(ASearch); }
  // Lets the user find a picture for the album through the picture plug-ins and stores the one taken as the
  // album's picture (AddUpdateAlbumPicture, which asks the party-mode guard, without the open dialog); ADone gets
  // the stored picture file, an empty text when there is none, on the main thread.
  void DownloadAlbumPicture(int AAlbumID, const QString &AArtist, const QString &AAlbum,
                            std::function<void(const QString &AStored)> ADone);
  // dvgThumbnailUpdated for the album (an object with the properties FAlbumID, FFromAlbumView and FDeleted).
  static void ThumbnailUpdateNotification(int AID, bool AFromAlbumView, bool ADeleted);
  // When the album is the one playing: dvgAlbumCoverUpdated with its picture file (its stored picture written to
  // the temporary folder when the original is gone).
  static void NotifyExternalListenersOfCoverChange(int AAlbumID);
  // The album's original picture file: the one given, else the stored path.
  static QString OriginalPictureOf(int AAlbumID, const QString &AOrgPicture);
  // The folder of the album's files; empty when it has none.
  static QString AlbumFolder(int AAlbumID);
  // What the commands ask the user, replaceable by the tests: the picture file (from AStartFolder; an empty answer
  // is a cancel), and the removal (whether to remove, and the database only).
  using TPictureFileChooser = std::function<void(const QString &AStartFolder, std::function<void(const QString &)>)>;
  void SetPictureFileChooser(TPictureFileChooser AChooser) { FPictureFileChooser = std::move(AChooser); }
  using TRemovePictureQuestion = std::function<void(std::function<void(bool AOk, bool ADatabaseOnly)>)>;
  void SetRemovePictureQuestion(TRemovePictureQuestion AQuestion) { FRemovePictureQuestion = std::move(AQuestion); }

  // ---- the album picture and the files' tags (AlbumPictureCommands.cpp)
  // Which picture "Save album picture to tags" writes: the original file or the stored (database) picture.
  enum TAlbumPictureType { aptUndefined, aptOriginal, aptThumbnail };
  // Asks which picture to write (the original offered only when AOriginalExists); aptUndefined is a cancel.
  using TAlbumPictureChoice = std::function<void(bool AOriginalExists, std::function<void(TAlbumPictureType)>)>;
  void SetAlbumPictureChoice(TAlbumPictureChoice AChoice) { FAlbumPictureChoice = std::move(AChoice); }
  // The program's dialog for it (AForFolder: into the album's folder, else into tags; AArtist: an artist's picture);
  // without one, a question box asks.
  using TAlbumPictureDialog = std::function<void(QWidget *AOwner, bool AOriginalExists, bool AForFolder, bool AArtist,
                                                 std::function<void(TAlbumPictureType)>)>;
  void SetAlbumPictureDialog(TAlbumPictureDialog ADialog) { FAlbumPictureDialog = std::move(ADialog); }
  // Asks it (AForFolder: for saving into the album's folder, else for the tags), without an event loop of its own.
  void ChooseAlbumPictureType(bool AOriginalExists, bool AForFolder, std::function<void(TAlbumPictureType)> AAnswer,
                              bool AArtist = false);
  // Writes the album's picture as front cover into the selected files (through actApplyFrontCover): an album
  // without a stored picture says so; the stored picture is first written as a JPEG file of its own in the
  // private temporary folder.
  void SaveAlbumPictureToTags(int AAlbumID);
  // The same for several albums (the album browser's checked albums): the choice is asked once, each album gives
  // its own original or stored picture, and all go into the tags in one run of the writer.
  void SaveAlbumPicturesToTags(const QList<int> &AAlbumIDs);
  // Writes FrontCoverFilename as front cover into every file of the albums, in one run of the tag writer.
  void ApplyAlbumPictureToTags(const QList<int> &AAlbumIDs);
  // The artist's picture into the tags: one artist's picture (its original or the stored one, as the user
  // chooses) into the selected files through ApplyArtistPictureToTags; for several artists each one's picture
  // into all of that artist's files, in one run.
  void SaveArtistPictureToTags(const QList<int> &AArtistIDs);
  // Writes ArtistPictureFilename as artist picture into the selected files.
  void ApplyArtistPictureToTags();
  // Writes ArtistPictureFilename as artist picture into every file of the artists, in one run of the writer.
  void ApplyArtistPictureToTagsByID(const QList<int> &AArtistIDs);
  // Asks, then removes the artists' pictures from the database and, unless the user chose the database only,
  // moves their original files to the trash; ADone(true) once one was removed (the caller drops its cache).
  void RemoveArtistPictures(const QList<int> &AArtistIDs, const QString &AOrgPicture, std::function<void(bool)> ADone = {});
  // What goes into the tags: the picture files and the files (name, database id) each goes into.
  enum class TTagPicture { FrontCover, Artist };
  struct TPictureTagBatch
  {
    QString Picture;
    QList<QPair<QString, int>> Files;
  };
  // The writer behind the commands above, plugged in by the tag commands; it writes the batches one after another.
  using TPictureTagWriter = std::function<void(TTagPicture AKind, const QList<TPictureTagBatch> &ABatches)>;
  void SetPictureTagWriter(TPictureTagWriter AWriter) { FPictureTagWriter = std::move(AWriter); }
  // The files of the active list's selection (name, database id), plugged in by the tag commands; without a
  // selection the list's tracks are taken when the user agrees, and an empty list is told when AFailOnNoItems.
  using TSelectedToolFiles = std::function<QList<QPair<QString, int>>(bool AFailOnNoItems)>;
  void SetSelectedToolFiles(TSelectedToolFiles AFiles) { FSelectedToolFiles = std::move(AFiles); }
  QList<QPair<QString, int>> SelectedToolFiles(bool AFailOnNoItems) const
  {
    return FSelectedToolFiles ? FSelectedToolFiles(AFailOnNoItems) : QList<QPair<QString, int>>();
  }
  // Every album in turn takes its picture from the first of its files whose tags hold one; the views hear of the
  // new pictures once, after the last. ADone(any stored) on the main thread.
  void LoadAlbumPicturesFromTags(const QList<int> &AAlbumIDs, std::function<void(bool)> ADone = {});
  // The album's picture from the first of AFiles (in order) whose tags hold a front picture, placed by the
  // picture manager's tag rules and stored, on a worker; an existing album picture stays when the settings say
  // pictures are not taken from tags. ADone(stored) on the main thread.
  void LoadAlbumPictureFromTags(const QStringList &AFiles, int AAlbumID, std::function<void(bool)> ADone = {});
  // The same for "Load Album Picture from Tags": the album is that of the file that gave the picture (its index
  // in AFiles), answered by AAlbumOf (-1 ends: a cancelled choice); with ANotify the views hear of the new picture.
  using TAlbumOfFile = std::function<void(int AIndex, std::function<void(int AAlbumID)> AAlbum)>;
  void LoadAlbumPictureFromTags(const QStringList &AFiles, TAlbumOfFile AAlbumOf, bool ANotify,
                                std::function<void(bool)> ADone = {});
  // The album of that name when exactly one exists, else -1.
  static int AlbumIDByName(const QString &AAlbumName);

  // The views' field commands on the tracks they hand over (file, detail id), with the value set first (NewAlbumName,
  // NewPublisher, Rating, Obscure, Quality, ReleaseType as the tags take them): after the guard, the tracks' files and
  // rows take the value, rows only for missing files and offline, and the tracks' albums are summed up again; the
  // tag commands plug the writing in.
  using TTrackValueCommand =
      std::function<void(TTagChangeType AType, const QVariant &AValue, const QList<QPair<QString, int>> &ATracks)>;
  void SetTrackValueCommand(TTrackValueCommand ACommand) { FTrackValueCommand = std::move(ACommand); }
  void InvokeChangeAlbumName(const QList<QPair<QString, int>> &ATracks) { InvokeTrackValue(tctAlbum, NewAlbumName, ATracks); }
  void InvokeChangePublisher(const QList<QPair<QString, int>> &ATracks) { InvokeTrackValue(tctPublisher, NewPublisher, ATracks); }
  void InvokeRateFiles(const QList<QPair<QString, int>> &ATracks) { InvokeTrackValue(tctRating, int(Rating), ATracks); }
  void InvokeChangeObscure(const QList<QPair<QString, int>> &ATracks) { InvokeTrackValue(tctObscure, int(Obscure), ATracks); }
  void InvokeChangeQuality(const QList<QPair<QString, int>> &ATracks) { InvokeTrackValue(tctQuality, int(Quality), ATracks); }
  void InvokeChangeReleasetype(const QList<QPair<QString, int>> &ATracks)
  {
    InvokeTrackValue(tctReleaseType, int(ReleaseType), ATracks);
  }
  // Tracks dragged from the active track list onto an artist: after the guard, and not while files are added, the
  // tracks whose files exist take the artist; the tracks are the dropped ones (file, detail id), by default the
  // selected tracks of the active list. True when tracks were handed to the tag commands.
  bool DoMoveItemsToArtist(const QString &AArtist, std::optional<QList<QPair<QString, int>>> ATracks = std::nullopt);

  // Moves the library items (detail ids, comma-separated) to the volume the user picks, after the guard; the views
  // read them again. Without the volume picker the user is told it is not available yet.
  void ChangeVolumeForItems(const QString &ADetailIDs);

  // The text an action without its handler shows.
  static QString NotAvailableText(const QString &ACaption);
  void ShowNotAvailable(const QAction *AAction);

private:
  void Execute(QAction *AAction);
  void InvokeTrackValue(TTagChangeType AType, const QVariant &AValue, const QList<QPair<QString, int>> &ATracks);

  // Handlers built in this version.
  void ExitActionExecute();
  void actAboutExecute();
  void ReportABugActionExecute();
  void BrowserViewExecute(int AEvent);
  // The four track-list modes (0 details, 1 album details, 2 thumbnails, 3 cover flow) and the navigation bar.
  void TracklistModeExecute(int AMode);
  void ViewMainMenuBarActionExecute();
  void HelpTOCActionExecute();
  void OpenAddress(const QString &AAddress);
  void actSettingsExecute();
  void ExtAppsSettingsActionExecute();
  void actLaunchDefaultAppExecute();
  // "View/Manage Attached Pictures...": the now-playing list's own command when it has the focus and entries,
  // otherwise the file-properties window on the selected file's pictures.
  void ViewPicturesActionExecute();
  // "Properties...": the now-playing list's own command while it is in use and holds files, else the properties
  // window's first page on the file browser's, the album details' or the library list's selected file.
  void actPropertiesExecute();
  void OpenFileProperties(const QAction *AAction, const QString &AFile, const QString &AMode);
  // "Download album pictures..." / "Download artist pictures...": the picture manager on the albums or artists of
  // what the user has chosen (none: without preselected items); without the plug-in host it says so.
  void PictureManagerActionExecute(bool AArtists);

  TAddFilesCommands *FAddFiles; // owned as a child
  TSyncCommands *FSync = nullptr; // owned as a child
  TDeviceCopyJobs *FDeviceCopyJobs = nullptr; // owned as a child
  TNavigationCommands *FNavigation = nullptr; // owned as a child
  TCrossNavigationMenus *FCrossNavigation = nullptr; // owned as a child
  std::vector<QAction *> FActions;
  std::vector<TActionHandlerGroup> FGroups;
  std::vector<std::function<void()>> FHandlers;
  QPointer<QWidget> FOwner;
  std::function<void()> FCloseMainWindow;
  std::function<void(const QString &, int)> FPlaySubtrack;
  std::function<void(int)> FMoveItemsToAlbum;
  std::function<void(int, int)> FMoveAlbumToAlbum;
  TPictureFileChooser FPictureFileChooser;
  TAlbumPictureSearch FAlbumPictureSearch;
  TRemovePictureQuestion FRemovePictureQuestion;
  TAlbumPictureChoice FAlbumPictureChoice;
  TAlbumPictureDialog FAlbumPictureDialog;
  TPictureTagWriter FPictureTagWriter;
  TTrackValueCommand FTrackValueCommand;
  TSelectedToolFiles FSelectedToolFiles;
  // Asks once which picture, then hands each item's picture file (original or the stored one written out) to
  // ADone; a single item's original is offered only when its file exists.
  void ChooseTagPictures(bool AArtist, const QList<int> &AIDs,
                         std::function<void(const QList<QPair<int, QString>> &)> ADone);
  // The batches of the items' files, each with its picture, to the writer.
  void WritePicturesIntoFiles(TTagPicture AKind, const QList<QPair<int, QString>> &AItems);
  void RemoveStoredPictures(bool AArtist, const QList<int> &AIDs, const QString &AOrgPicture,
                            std::function<void(const QList<int> &)> ARemoved);
  void OpenOriginalPicture(int AAlbumID, const QString &AOrgPicture, bool AEdit);
  // The placed picture stored on a worker, then the notifications.
  void StoreAlbumPicture(const TAlbumPictureRequest &ARequest, const QString &AFile, TAlbumPictureDone ADone);
};

} // namespace tavrin
