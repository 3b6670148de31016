#pragma once

// The artist browser ("ArtistBrowser"): the artists of the library as picture tiles, flat or grouped by the
// grouping template, narrowed by the artist filter above them. Expanding an artist shows its albums, or its
// sub-groups with their albums; focusing a node hands its tracks to the track lists (artSelectArtist). The tree
// is a model over the artist view data module's list, read off the main thread; pictures are thumbnails decoded
// by the module's worker, never in the main thread.

#include "browser/albums/AlbumViewDataModule.h"
#include "browser/artists/ArtistBrowserTemplate.h"
#include "viewkit/menus/MenuItems.h"
#include "browser/frame/BrowserDrawTree.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "core/helpers/SQLCondition.h"

#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMimeData;

namespace tavrin {

class IArtistInfoEditor;
class TArtistItemObject;

class TArtistDBItem;
class TArtistFilterFrame;
class TArtistHintWindow;
class TArtistItemDelegate;
class TArtistTreeModel;
class TArtistViewDataModule;
class TToolFileList;
struct TArtistListRead;

// The fields the last tagging run changed, as far as the artist browser's tree stands on them.
struct TArtistTaggingChanges
{
  bool Artist = false;
  bool Publisher = false;
  bool Genre = false;
  bool RelYear = false;
  bool RelType = false;
  bool RecYear = false;
  bool Tempo = false;
  bool Mood = false;
  bool Preference = false;
  bool Situation = false;
};

// Where the artist browser reads the last tagging run's changes (the composition root hands the views the tag
// editor's record through their factory).
using TArtistTaggingChangesSource = std::function<TArtistTaggingChanges()>;
// The changes ASource gives; without a source every field counts as changed.
TArtistTaggingChanges ArtistTaggingChanges(const TArtistTaggingChangesSource &ASource);
// Whether a refresh after tagging may re-read the focused artist alone: always with APartialRefreshes, else
// when no field the template's grouping or sub-grouping stands on changed (no grouping: never).
bool ArtistPartialRefreshAllowed(const TArtistBrowserTemplateRecord &ATemplate, bool APartialRefreshes,
                                 const TArtistTaggingChanges &AChanged);

class TArtistBrowserFrame : public TTavrinAbstractBrowserSubViewFrame, public ILeftBrowserView, public IViewContext
{
  Q_OBJECT

public:
  // ADataModule: the artist list's module (default: the program's).
  explicit TArtistBrowserFrame(TArtistViewDataModule *ADataModule = nullptr);
  ~TArtistBrowserFrame() override;
  // The last tagging run's changes, which decide whether a refresh after it re-reads the focused artist alone.
  void SetTaggingChangesSource(TArtistTaggingChangesSource ASource) { FTaggingChanges = std::move(ASource); }
  // The window "Artist Information" opens; without one the command says it is not available.
  void SetInfoEditor(std::shared_ptr<IArtistInfoEditor> AEditor) { FInfoEditor = std::move(AEditor); }

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  QString GetViewName() const override;
  void ShowView() override;
  void UpdateSettings() override;

  // ILeftBrowserView
  void ExecuteRefreshAction() override { RefreshAction(); }
  void SetRebuildList(bool AValue) override { FDoRebuildList = AValue; }
  void SetFilterPanelVisible(bool AVisible) override;
  void ResetPosition() override;
  int SelectedAlbumID() const override;
  QString SelectedArtist() const override;
  // What the commands ask of the browser in view (its context): the focused album and artist and the "Browse &&
  // Search" items on them.
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  QString FocusedArtist() const override { return SelectedArtist(); }
  INavigationActionOwner *BrowseAndSearchOwner() override;
  QString FilterSQL() const override;
  int ShownItemCount() const override;
  void FocusMainControl() override;
  // The focused artist's record (for the summary), renewed at each call.
  QObject *SelectedItem() const override;

  TBrowserDrawTree *Tree() const { return FTree; }
  TArtistTreeModel *Model() const { return FModel; }
  TArtistItemDelegate *Delegate() const { return FDelegate; }
  TArtistFilterFrame *FilterFrame() const { return FFilterFrame; }
  TArtistViewDataModule &DataModule() const { return *FDataModule; }
  const TArtistBrowserTemplateRecord &ActiveTemplate() const { return FActiveTemplate; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  // The artist hint (made on first use); shown over an artist tile when the setting allows hints.
  TArtistHintWindow *Hint() const { return FHint; }
  // What the pointer resting at a point of the tree's viewport does: the artist's hint, or none.
  bool ShowHintAt(const QPoint &AViewportPoint);
  // The pop-up menu's commands by name ("GroupingAction", "FindArtistAction", ...).
  QAction *Action(const QString &AName) const;

  // Reads the artist list under the filter as the template groups it and builds the tree: on the data module's
  // worker connection when it has one (the list in view stays until the new one is in, ArtistListShown then),
  // else at once.
  void CreateArtistList();
  // Rebuilds (when asked) and refocuses the artist that was focused, or the next, or the previous. Right after
  // a tagging run whose changes leave the tree's structure standing, only the focused artist is re-read.
  void RefreshAction();
  // The focused artist's row and children read again, the focused node (or its sub-group or album) focused and
  // handed over again; false when a full refresh is needed (a group focused, the artist gone or without tracks).
  bool PartialRefresh();
  // While set, refreshes do nothing (a command changing many artists refreshes once at its end).
  void SetNoRefreshes(bool AValue) { FNoRefreshes = AValue; }
  // The next refresh only re-reads the focused artist (its information was edited): its row and picture.
  void SetEditArtistRefresh(bool AValue) { FEditArtistRefresh = AValue; }
  // A right press on another node waits for the track list to show that node's tracks before its menu opens.
  bool PopupPending() const { return FMouseState.Enabled; }
  void FilterAction();
  void ResetAction();
  void SetPictureSize(int ASize);
  // Loads the template file and rebuilds the list.
  void ApplyTemplate(const QString &AFilename);
  // "Artist Grouping...": the grouping dialog; after OK the template is read again and applied.
  void GroupingActionExecute();

  // The artist of the focused artist node; nullptr for any other node or none.
  const TArtistDBItem *GetSelectedItem() const;
  // The artist of the focused node or of the artist above it.
  const TArtistDBItem *GetSelectedItemEx() const;
  // Focuses the artist (by id or by name, ignoring case) and hands it over; false when it is not listed.
  bool SelectArtistByID(int AArtistID, bool AForce);
  bool SelectArtistByName(const QString &AName);
  // Writes the focused artist to the setting the next start refocuses (-1 when no artist is focused).
  void StoreSelectedArtist();
  // "Find Artist": the next artist (from the top, or after or before the focused one) whose name holds the
  // text, ignoring case, is focused and handed over; false when none does.
  bool FindArtist(const QString &AText, bool AForward, bool AFromStart);
  // The text incremental search matches for an artist: its sort order or its name, as the tiles show them.
  static QString SearchTextOf(const TArtistDBItem &AItem);

  // The condition handed to the track lists for a node, with the filter when the setting asks for it; empty for
  // a group node or none.
  TSQLCondition NodeCondition(const QModelIndex &AIndex, bool AWithFilter = true) const;
  // The tracks of an artist, sub-group or album node, by CD and track (none for a group node).
  std::vector<int32_t> NodeDetailIDs(const QModelIndex &AIndex) const;
  // The play-queue commands on the focused node (TAlbumEnqueueKind).
  void EnqueueFocused(int AKind);

  // The command of a hover icon's code (the artist browser's own, or the action module's tools).
  void RunHoverCommand(int ACode);

  // ---- value commands ("Rating", "Release Type", "Quality", "Popularity" of the "Edit" menu)
  using TArtistValue = TTrackValue;
  static constexpr TTrackValue avRating = tvRating, avReleaseType = tvReleaseType, avQuality = tvQuality,
                               avPopularity = tvPopularity;
  // The value (the menu item's tag) written into the files of the checked artists, after the multi-artist
  // question, or else of the focused artist or album node.
  void SetValueExecute(TArtistValue AKind, int ATag);
  // The files a command works on: each checked artist's tracks in tree order, or else the focused artist's
  // (on its album for an album node); no files for other nodes.
  void CommandFiles(TToolFileList &AFiles) const;
  using IViewContext::CommandFiles;
  // Asked before a command runs on the checked artists (a don't-show-again box); true on Yes.
  bool ConfirmMultiArtistCommand() const;
  // Tracks of the library dragged from a track list onto an artist tile take that artist; false when none did.
  bool DropTracks(const QPoint &AViewportPoint, const QStringList &AFiles);

  // ---- check boxes
  // The selection commands: check boxes shown (and kept on), then each artist checked as the command says.
  enum TArtistSelection { asAll, asNone, asInvert, asWithPictures, asWithoutPictures, asStartingWith, asContaining };
  void SelectArtists(TArtistSelection AWhich, const QString &AText = QString());
  // "Browse Selected Artists": the checked artists' tracks handed to the track lists together (artShowMultipleArtists);
  // none checked clears the track list.
  void BrowseSelectedArtists();
  // The condition that hands the checked artists' tracks over; empty when none is checked.
  TSQLCondition SelectedArtistsCondition() const;

  // ---- pictures and marks of the focused artist (or of the artist under a drop)
  // Stores the file as the artist's picture (replacing one), then re-filters or repaints.
  TAlbumPictureStore StorePicture(const TArtistDBItem &AArtist, const QString &AFilename);
  // "Add/Update...": the picture dialog (no event loop of its own); the file chosen is stored.
  void AddPictureExecute();
  // "Reload": the artist's original picture file stored again.
  void ReloadPicture();
  // The artists a command works on: the checked ones, else the focused one.
  QList<int> CommandArtists() const;
  // "Remove...": the command module asks, removes the stored pictures (and the files unless kept), then the
  // artists' items and thumbnails follow (RemovePicture).
  void RemovePictureExecute();
  void RemovePicture(int AArtistID);
  void MarkFocused(bool APerson);
  // "Add Artist" / "Remove Artist" of the favourites: the checked artists, else the focused one.
  void SetFavourite(bool AFavourite);
  // A drop onto an artist tile at that point of the viewport: one picture file, or picture data, becomes its
  // picture; false when nothing was stored.
  bool DropPicture(const QPoint &AViewportPoint, const QMimeData &AData);

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

Q_SIGNALS:
  // A list read by CreateArtistList is in the view.
  void ArtistListShown();

private:
  void ShowArtistList(int AGeneration, TArtistListRead &ARead, const TSQLCondition &AFilter);
  void HandOver(const QModelIndex &AIndex);
  // A full read under way: the wait cursor, and "Loading artists..." on the splash or in the status bar.
  void ShowLoading(bool AOn);
  void BuildMenus();
  // The condition of the filter for the handed-over tracks (empty when the setting keeps the tracks whole).
  TSQLCondition HandOverFilter() const;
  // After a picture was set: the filter applied again when it shows artists without pictures only, else a repaint.
  void RefilterOrRepaint();
  void ReadNodeFiles(const QModelIndex &AIndex, TToolFileList &AFiles) const;
  // The pop-up menu asked for at a point of the screen: by a right press on another node it waits for the
  // track list (when the one in view reports its list), otherwise it opens at once.
  void PopupRequested(const QPoint &AGlobalPoint, bool AByMouse);
  void OpenPopup(const QPoint &AGlobalPoint);
  // "Artist Information...": the registered editor on the focused artist; after OK the artist read again.
  void EditArtistInformation();
  void DownloadArtistInformation();
  // qeArtistSelected with the listed artist's record, when the summary is shown.
  void CastArtistToSummary(int AArtistID);
  void ArtistInformationEdited();

  TArtistViewDataModule *FDataModule;
  TBrowserDrawTree *FTree = nullptr;
  TArtistTreeModel *FModel = nullptr;
  TArtistItemDelegate *FDelegate = nullptr;
  TArtistFilterFrame *FFilterFrame = nullptr;
  QMenu *FPopupMenu = nullptr;
  TArtistHintWindow *FHint = nullptr;
  QList<QAction *> FActions;
  QList<QMenu *> FValueMenus;
  TArtistBrowserTemplateRecord FActiveTemplate;
  int FStoredID = -1;
  bool FForceContentReload = false;
  bool FDoRebuildList = true;
  bool FBuilding = false;
  bool FNoRefreshes = false;
  bool FEditArtistRefresh = false;
  bool FLoadingShown = false;  // the wait cursor and the loading text stand until the list read is in
  bool FInitiated = false;
  int FListGeneration = 0;
  mutable std::unique_ptr<TArtistItemObject> FSelectedObject;
  std::array<int, 3> FReselect{-1, -1, -1};  // the focused artist and its neighbours, refocused after a read
  struct TMouseState
  {
    bool Enabled = false;      // a right press on another node: its menu waits
    QPoint ClickPoint;         // where it was pressed (screen)
    bool WaitsForList = false; // the press's node was handed to a track list that reports its list
    bool Requested = false;    // the menu was asked for
    bool ListUpdated = false;  // the track list reported its list
  } FMouseState;
  std::unique_ptr<INavigationActionOwner> FBrowseAndSearch;
  TArtistTaggingChangesSource FTaggingChanges;
  std::shared_ptr<IArtistInfoEditor> FInfoEditor;
};

// The program's artist view data module (made on first use, main thread).
TArtistViewDataModule &ProgramArtistViewDataModule();
// Registers the artist browser's factory with the browser frame; its views read the tagging changes from ASource
// and open AEditor (the music information's) for "Artist Information".
void RegisterArtistBrowserView(TArtistTaggingChangesSource ASource = {},
                               std::shared_ptr<IArtistInfoEditor> AEditor = nullptr);

} // namespace tavrin
