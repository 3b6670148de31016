#pragma once

// The tag editor in spreadsheet mode ("Tags..."): the files handed to it as rows of the data-entry grid, one row
// per file, and beside the grid the album panel when all files are one album of the library (album mode), whose
// edits reach every row. "Save" writes the rows' tag caches and library rows on a worker behind a small progress
// window, stores the album's review and picture, and closes the window; the caller then hands FileList() with
// its cache names to the tag writer. The window itself never writes an audio file.
//
//   TFileListTaggerForm form(owner, services);
//   for (...) form.AddFileCallback(file, id);
//   if (form.Initialize() && form.exec() == QDialog::Accepted) writer.Start(form.FileList());
//
// The rows' tags are read on a worker: the window shows how far it is, Cancel stops it, and the grid and Save
// are usable once RowsLoaded() was sent.

#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/lookup/MusicBrainzLookup.h"
#include "tags/ToolFileList.h"
#include "ui/forms/ProgressForms.h"
#include "ui/forms/UIBaseForm.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;

namespace tavrin {

class TAlbumInfoFrame;
class TDataEnterFrame;
class TSmallProgressForm;

// One track of a lyrics look-up over several rows.
struct TESMLyricsItem
{
  QString Artist, Title, Result;
};

// What the track information window is asked for: an album by its artist and title (and disc, -1 for none), the
// tracks as the plug-ins' track description (BuildPluginTracksXML; empty for none) and the files the grid's rows
// stand for, or the tracks of an audio CD. ACommand names the command for the note that it is not available yet.
struct TTrackInfoDownload
{
  QString Artist, Album, TracksXML;
  int CD = -1;
  QStringList Files;
  bool AudioCD = false;
  // Where the caller wants the window's rows written into its items' tag caches (the tag editor's pages) besides
  // the answer: the list (its items are then the rows' files), and the fields the rows leave as they are.
  TToolFileList *WriteTagCaches = nullptr;
  TTrackGetterLockedFields LockedFields;
  QString Command;
};

// The download windows of the information plug-ins. Each answers what the user took (an empty answer: nothing);
// until the plug-ins are there they say they are not available yet and answer nothing.
class TFileListTaggerDownloads
{
public:
  enum TPictureKind { pkAlbum, pkArtist };
  // AApplyArtistInfo: the artist information taken is also written into the library's record of the artist.
  explicit TFileListTaggerDownloads(bool AApplyArtistInfo = false) : FApplyArtistInfo(AApplyArtistInfo) {}
  // The track information window: true on OK, the accepted album then in AAnswer and the files' caches written.
  virtual bool DownloadTrackInfo(QWidget *AOwner, const TTrackInfoDownload &ARequest, TPluginXMLParser &AAnswer);
  virtual ~TFileListTaggerDownloads() = default;
  // A picture file.
  virtual QString DownloadPicture(QWidget *AOwner, TPictureKind AKind, const QString &AArtist, const QString &AAlbum);
  virtual QString DownloadLyrics(QWidget *AOwner, const QString &AArtist, const QString &ATitle);
  // Fills each item's Result; false when cancelled.
  virtual bool DownloadMultipleLyrics(QWidget *AOwner, QList<TESMLyricsItem> &AItems);
  // The artist's picture file and biography; false when nothing was taken.
  virtual bool DownloadArtistInfo(QWidget *AOwner, const QString &AArtist, QString &APicture, QString &ABiography);

private:
  bool FApplyArtistInfo;
};

// What the window asks of the library and the rest of the program; each may be left empty.
struct TFileListTaggerServices
{
  // Where the rows' tag caches are named; empty: the program's private temporary folder.
  QString CacheFolder;
  std::shared_ptr<TFileListTaggerDownloads> Downloads;
  TDataEnterLoadServices Load;
  TDataEnterSaveServices Save;
  // The one album of the library all the tracks belong to; -1 when they are of several albums or none.
  std::function<int(const QList<int> &ADetailIDs)> CommonAlbumID;
  std::function<QString(int AAlbumID)> AlbumPicture;
  std::function<QString(int AAlbumID)> AlbumReview;
  std::function<void(int AAlbumID, const QString &AReview)> StoreAlbumReview;
  // Stores AFile as the album's picture; an empty AFile removes the album's picture.
  std::function<void(int AAlbumID, const QString &AAlbum, const QString &AAlbumArtist, const QString &AFile)>
      SetAlbumPicture;
  std::function<QStringList(const QString &AKey)> CachedValues;
  std::function<void(const QString &AKey, const QString &AValue)> AddCachedValue;
  // The filename-to-tag window over a copy of the files: answers the grid data file it wrote, empty for none.
  std::function<QString(const TToolFileList &AFiles, QWidget *AOwner)> FileNameToTag;
  // Yes/No with a box that stops the question (a stopped question answers Yes); true for Yes.
  std::function<bool(const QString &AText, const QString &AIdent)> Confirm;
  // A message; with an ident, one the user can stop.
  std::function<void(const QString &AText, const QString &AIdent)> Inform;
  // Opens the tag editor's options page; ADone is told whether the user pressed OK.
  std::function<void(QWidget *AOwner, std::function<void(bool AAccepted)> ADone)> ShowOptions;
  std::function<void(const QString &AFile)> Play;
  std::function<void()> Pause, Stop, Rewind, Forward;
  // The fingerprint service's application key.
  QString AcoustIDKey;
  // The MusicBrainz web service's base address (empty: the public service) and how long a request may take.
  QString MusicBrainzAddress;
  int LookupTimeoutMs = 30000;
  // The PUIDs an album look-up found: ACaches holds the files with their ID3v2 caches for the tag writer,
  // AFound each file with its PUID and library row.
  std::function<void(const TToolFileList &ACaches, const std::vector<TAlbumPUIDItem> &AFound)> StorePUIDs;
  // Opens a folder in the file manager.
  std::function<void(const QString &AFolder)> Explore;
};

class TFileListTaggerForm : public TUIBaseForm
{
  Q_OBJECT

public:
  TFileListTaggerForm(QWidget *AOwner, TFileListTaggerServices AServices);
  ~TFileListTaggerForm() override;

  // Always true.
  bool AddFileCallback(const QString &AFilename, int ADetailID);
  // Starts reading the rows from the files and tests the folders' write access; false: the run ends unshown.
  bool Initialize();
  // Whether the rows are still being read.
  bool Loading() const { return FLoadThread != nullptr; }
  TToolFileList &FileList() { return FFileList; }
  int FileCount() const { return FFileList.Count(); }
  bool IsAlbumMode() const { return FIsAlbumMode; }
  int ActiveAlbumID() const { return FActiveAlbumID; }
  // Whether album-panel edits reach the rows now.
  bool AlbumFieldsLive() const { return FInitialized; }
  // Set when the save has run (whatever it answered); Error() is empty when it went well.
  bool Applied() const { return FApplied; }
  const QString &Error() const { return FError; }
  // The files the save could not write (their rows read back from them), for the caller to show.
  const QList<TTagSaveError> &FileErrors() const { return FFileErrors; }

  TDataEnterFrame *Grid() const { return FGrid; }
  TAlbumInfoFrame *AlbumPanel() const { return FAlbumPanel; }
  QWidget *AlbumPanelBox() const { return FAlbumBox; }
  QLineEdit *FilenameEdit() const { return FFilenameEdit; }
  QAction *Action(const QString &AName) const;

  // Save: album values, then the worker; the window closes when it has finished.
  void ApplyChanges();
  // Whether a fingerprint run is on (its progress window open).
  bool CalculatingPUIDs() const;
  // Whether the album look-up by PUIDs is on (its progress window open).
  bool LookingUpAlbum() const { return FPUIDLookup != nullptr; }
  TSmallProgressForm *LookupProgress() const { return FLookupProgress; }
  QMessageBox *CancelQuestion() const { return FCancelQuestion; }
  // Merges a grid data file (as the filename-to-tag window writes it) into the existing rows.
  bool MergeGridData(const QString &AFilename);

  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

Q_SIGNALS:
  // Every row has been read from its file and the window is ready for edits.
  void RowsLoaded();
  // The save worker has finished and the window is about to close.
  void Saved();

protected:
  void showEvent(QShowEvent *AEvent) override;
  void reject() override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void CreateActions();
  void CreateToolbars();
  void PrepareShow();
  void SelectedTrackChanged();
  void HookAlbumFieldEvents();
  void UnhookAlbumFieldEvents();
  void AlbumFieldLeft(QWidget *AControl, bool ACapitalize);
  void PushAlbumValues();
  void RefreshAlbumPanel();
  void ToggleAlbumPanel();
  void SaveFinished();
  void RowsRead(int ARowsRead);
  void LoadFinished();
  void StoreAlbumValues();
  void RunFileNameToTag();
  void RunSettings();
  void SettingsClosed(bool AGenre, bool APublisher);
  void DownloadTrackInfo();
  void DownloadAudioCDInfo();
  // The album look-up by the PUIDs of the rows.
  void DownloadAlbumInfoUsingPUID();
  void OnPUIDUpdateNotification(const TPUIDNotification &ANotice);
  void CancelAlbumPUIDDownload();
  void PUIDDownloadTerminated();
  // The look-ups of the information plug-ins.
  int LookupRow() const;
  QString LookupArtist() const;
  void AddPictureToRow(int ARow, const QString &AFile, const QString &ADescription, int AType);
  void DownloadAlbumPicture();
  void DownloadArtistPicture();
  void DownloadArtistInfo();
  void DownloadLyrics();
  void DownloadAlbumPictureForPanel();
  QString SelectedFile() const;
  QString HeaderText() const;

  TFileListTaggerServices FServices;
  TToolFileList FFileList;
  TDataEnterFrame *FGrid = nullptr;
  TAlbumInfoFrame *FAlbumPanel = nullptr;
  QWidget *FAlbumBox = nullptr;
  QSplitter *FSplitter = nullptr;
  QLineEdit *FFilenameEdit = nullptr;
  QToolBar *FTopBar = nullptr;
  QToolBar *FBottomBar = nullptr;
  QList<QAction *> FActions;
  bool FActivated = false;
  bool FIsAlbumMode = false;
  int FActiveAlbumID = -1;
  QString FActiveAlbumPic;
  bool FInitialized = false;
  bool FHooked = false;
  bool FPrepared = false;
  bool FQuitWithoutAsk = false;
  bool FApplied = false;
  std::unique_ptr<TAlbumInfoPUIDDownloadWaitThread> FPUIDLookup;
  QPointer<TSmallProgressForm> FLookupProgress;
  QPointer<QMessageBox> FCancelQuestion;
  bool FCancelledPUID = false;
  QString FError;
  QList<TTagSaveError> FFileErrors;
  std::unique_ptr<TDataEnterUpdateThread> FSaveThread;
  std::unique_ptr<TDataEnterLoadThread> FLoadThread;
  int FRowsRead = 0;
  QPointer<TSmallProgressForm> FProgress;
};

} // namespace tavrin
