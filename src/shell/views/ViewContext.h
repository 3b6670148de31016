#pragma once

// What a command asks of a view, answered by the view itself: a view registers its context with the shell under
// its name (`BrowserViewNames`) for as long as it lives, and a command asks the context of the view it acts on
// (the track list the main pane shows, the play queue, the browser in view) instead of reaching into a peer
// library. A name without a living view answers the empty context: "none" to every question.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/KVXTrack.h"
#include "core/helpers/SQLCondition.h"
#include "shell/commands/NavigationSources.h"
#include "shell/views/ViewNames.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemView;
class QMenu;

namespace tavrin {

class IPlayQueueContext;

// Where an enqueue puts tracks: after the playing entry and played, after the playing entry, or at the end.
enum class TEnqueuePlace { AndPlay, Next, Last };

// The name the play queue itself answers under (the player commands, apart from the queue's view).
inline constexpr const char *PlayQueueContextName = "PlayQueue";

class IViewContext
{
public:
  virtual ~IViewContext() = default;

  // The library tracks the view has selected, detail ids in list order; nullopt: it has none of its own.
  virtual std::optional<QList<int>> SelectedTrackIDs() const { return std::nullopt; }
  // The tracks the view's enqueue commands take (the album details: the focused album's selected tracks, or all
  // of them when none is selected and the setting says so); the selected ones unless the view says otherwise.
  virtual std::optional<QList<int>> EnqueueTrackIDs() const { return SelectedTrackIDs(); }
  // The view puts its own selection into the play queue (files the library need not hold); false: it has no
  // such command, and the caller takes EnqueueTrackIDs.
  virtual bool EnqueueSelection(TEnqueuePlace APlace)
  {
    (void)APlace;
    return false;
  }
  // The selected track: the library list's, the play queue's selected entry, the album details' first selected
  // track, the thumbnails' first selected album as a track of that album.
  virtual std::optional<TKVXTrack> CurrentTrack() const { return std::nullopt; }
  // The file of the selected row (the library list, the file browser); empty for none.
  virtual QString CurrentFilename() const { return QString(); }
  // The full names of all the selected files (the library list, the file browser), in list order.
  virtual QStringList SelectedFilenames() const { return {}; }
  // The folder the view shows (the file browser); empty for none.
  virtual QString ShownFolder() const { return QString(); }
  // The focused album, -1 for none; the focused artist (the artist browser), empty for none.
  virtual int FocusedAlbumID() const { return -1; }
  virtual QString FocusedArtist() const { return QString(); }
  // The albums a command on "these albums" takes: the album browser's checked ones, every album the album
  // details show, the thumbnails' selected ones.
  virtual QList<int> CommandAlbumIDs() const { return {}; }
  // The selected entries in row order (the play queue's view): file and detail id (-1 outside the library).
  virtual QList<QPair<QString, int>> SelectedEntries() const { return {}; }
  // The files with their detail ids a command on the view's tracks takes, for a view that keeps a selection of
  // its own (the cover flow: the album in front's selected tracks; without a selection all of them when the user
  // agrees, or none with AFailOnNoItems after saying so); nullopt: the view has none, the caller asks for its
  // track ids.
  virtual std::optional<QList<QPair<QString, int>>> CommandFiles(bool AFailOnNoItems)
  {
    (void)AFailOnNoItems;
    return std::nullopt;
  }
  // The search view's condition over all its fields for a LIKE pattern (a value, bound); empty for none.
  virtual TSQLCondition AllFieldsCondition(const QString &APattern) const
  {
    (void)APattern;
    return TSQLCondition();
  }
  // The owner of the actions the view's "Browse && Search" menu items run; nullptr for none.
  virtual INavigationActionOwner *BrowseAndSearchOwner() { return nullptr; }
  // Runs the view's own action of that name (a main-menu tool command routed to the view); false: it has none.
  virtual bool RunViewAction(const QString &AActionName)
  {
    (void)AActionName;
    return false;
  }
  // The play queue's answers, when this context is the queue; nullptr for every view.
  virtual IPlayQueueContext *PlayQueue() { return nullptr; }
  // The tree whose tracks the main list's selection commands take: the library list's while it is the active
  // list, the cover flow's track pane while it is shown in the list's place; nullptr when the view's is not.
  virtual QAbstractItemView *CommandTrackTree() { return nullptr; }
};

// The playlist submenus of the other views, which the playlists fill each time they open: the player panel's
// "Playlists && Smart Playlists" and an album menu's "Add to Playlist".
class IPanelPlaylistMenus
{
public:
  virtual ~IPanelPlaylistMenus() = default;
  // Adding the playing file (APlayingFile, empty when none plays) to a playlist, playing a playlist, playing a
  // smart playlist.
  virtual void Fill(QMenu &AAddTo, QMenu &APlay, QMenu &APlaySmart, const QString &APlayingFile) = 0;
  // An album menu's "Add to Playlist": the view's own Add to New Playlist item (ANewAction names its action),
  // then the playlists; each item adds the tracks ATracks answers when it runs (the view's album).
  virtual void FillAlbum(QMenu &AAddTo, const QString &ANewAction, const std::function<QList<int>()> &ATracks)
  {
    (void)AAddTo, (void)ANewAction, (void)ATracks;
  }
};

// "Enqueue these": what the play queue does for the other views' commands. Each does nothing by default and
// answers -1 ("none went in").
class IPlayQueueContext : public IViewContext
{
public:
  IPlayQueueContext *PlayQueue() override { return this; }
  // What fills the player panel's playlist submenus; nullptr: the panel offers them disabled.
  virtual IPanelPlaylistMenus *PanelPlaylistMenus() { return nullptr; }
  // The number of entries.
  virtual int EntryCount() const { return 0; }
  // Library tracks into the queue at APlace (AClearFirst: the queue emptied before); with AndPlay the first of
  // them plays. The index of the first entry put in, -1 when none went in.
  virtual int EnqueueTracks(const QList<int> &AIDs, TEnqueuePlace APlace, bool AClearFirst)
  {
    (void)AIDs, (void)APlace, (void)AClearFirst;
    return -1;
  }
  // Library tracks after entry AIndex (-1: after the playing entry), in their order: the album details' tracks
  // dropped on the queue. The index of the first entry put in, -1 when none went in.
  virtual int InsertTracksAfter(const QList<int> &AIDs, int AIndex)
  {
    (void)AIDs, (void)AIndex;
    return -1;
  }
  // Files with their tags (the file browser's): after the active entry, or at the end for Last or an empty queue;
  // with AndPlay the entry of AActiveFilename (else the first one put in) plays. The queue index that plays or
  // would play, -1 when none went in.
  virtual int EnqueueFiles(const QStringList &AFiles, const QString &AActiveFilename, TEnqueuePlace APlace)
  {
    (void)AFiles, (void)AActiveFilename, (void)APlace;
    return -1;
  }
  // The tracks of a statement in the given order (ORDER BY included), after the playing entry (ANext) or at the
  // end; the index of the first, -1 when none was added.
  virtual int EnqueueStatement(const TSQLCondition &ACondition, const QString &AOrderBy,
                               const TQueryContentLimiter &ALimiter, bool ANext)
  {
    (void)ACondition, (void)AOrderBy, (void)ALimiter, (void)ANext;
    return -1;
  }
  virtual void Clear() {}
  // Makes the entry the active one and plays it.
  virtual void PlayEntry(int AIndex) { (void)AIndex; }
  // Plays the file at once on the current player without putting it into the queue (the lyrics dialogs' Play).
  virtual void PlayFileNow(const QString &AFilename) { (void)AFilename; }
  // The entries of files in AFolder or below it follow the folder to ANewFolder.
  virtual void MoveEntries(const QString &AFolder, const QString &ANewFolder)
  {
    (void)AFolder, (void)ANewFolder;
  }
};

// The context registered under the name, or the empty one.
IViewContext &ViewContext(const QString &AName);
IViewContext &ViewContext(const char *AName);
// The context of the track list the main pane shows: the file browser in its mode, else the album details or
// album thumbnails in theirs, else the database list.
IViewContext &CurrentViewContext();
QString CurrentViewContextName();
// The play queue's context; nullptr while no queue is registered (its commands then say they are not available).
IPlayQueueContext *PlayQueueContext();

// Keeps a view's context registered under a name for the registration's lifetime. A later registration of the
// same name takes its place; when it ends, the one before it answers again.
class TViewContextRegistration
{
public:
  TViewContextRegistration(const QString &AName, IViewContext &AContext);
  ~TViewContextRegistration();
  TViewContextRegistration(const TViewContextRegistration &) = delete;
  TViewContextRegistration &operator=(const TViewContextRegistration &) = delete;

private:
  QString FName;
  IViewContext *FContext;
};

} // namespace tavrin
