#pragma once

// The window through which the user looks artist information, lyrics or track information (of files or of an
// audio CD) up with the information plug-ins: every
// selected plug-in of the kind is searched at once in the background, the results are listed in three-line rows
// (title, details, the plug-in's name), the focused result's content is fetched once and shown on the right (the
// artist frame, the lyrics box or the track grid), where the user may correct it; moving to another result keeps
// the artist's and the lyrics' corrections. "< Back" and "Next >" page through further results, Search looks up what
// was typed in, Cancel ends the running plug-in processes and closes at once. OK hands the shown artist or lyrics back.
//
// It is the tool window "DownloadForm" in the mode "Artist" (the argument: the artist's name; the answer: the
// shown artist as its cache text, services/online/plugins/ArtistInformation.h, LoadArtistInfoCache) and the tool
// window "LyricsDownloadForm" (the argument: artist and title; the answer: the lyrics). In the modes "Files" and
// "AudioCD" the argument is a map: "Answer" the caller's TPluginXMLParser * that OK fills from the grid (required),
// "Artist", "Album", "Tracks" (the plug-ins' track description) and "CD" for files, whose names are the request's
// files, or "Drive" for a disc; the window answers true after OK with rows. "Caches", a TToolFileList * (for files
// also the grid's list in place of the request's files), has the rows written into its items' tag caches on OK,
// leaving the fields "Locked" (a TTrackGetterLockedFields) names.
//
//   TArtistInformationResult r = TDownloadForm::DownloadArtistInfo(owner, controller, u"ABBA"_s);
//   TPluginXMLParser answer;
//   if (TDownloadForm::DownloadTrackInfo(owner, controller, u"ABBA"_s, u"Arrival"_s, {}, &files, answer, -1)) ...

#include "core/global/Z9DataTypes.h"
#include "services/online/plugins/ArtistInformation.h"
#include "ui/forms/UIBaseForm.h"

#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace tavrin {

class TArtistResultFrame;
class TDataEnterFrame;
class TMIBDataOperations;
class TPluginXMLParser;
class TToolFileList;
class TMultiPluginDownloadThread;
class TPluginController;

// What the track modes search with and fill: the extra information (the caller's track data, or the CD drive in
// audio-CD mode), the caller's files the grid's rows stand for (may be none) and the CD of its selection.
struct TDownloadTrackRequest
{
  QString ExtraInfo;
  TToolFileList *FileList = nullptr;
  int SelectedCD = -1;
};

// A batch over several artists (artist information) or files (lyrics): one entry row each, searched one after the
// other, one chosen result per entry. On OK the chosen artists are written into the library (ApplyTo, when
// given), the chosen lyrics into the items.
struct TDownloadBatch
{
  QStringList Artists;
  QList<TLyricsItem> *Lyrics = nullptr;
  TMIBDataOperations *ApplyTo = nullptr;
};

class TDownloadForm : public TUIBaseForm
{
public:
  // The values of a result row.
  enum TRole : int
  {
    rlArtist = Qt::UserRole + 1,
    rlDetails,
    rlData,
    rlResultID,
    rlPluginIndex,
    rlContent,
    rlPluginName,
    rlKind, // 2: a result
    rlChosen,
    rlFailed,
    rlCDIndex,  // the CD of a track answer the grid was filled from, -1 until known
    rlSearched, // a batch entry whose search has ended
    rlHover,    // the mouse is over this batch result
  };
  // The kinds of rows.
  static constexpr int kEntry = 1, kResult = 2;

  using TTrackRequest = TDownloadTrackRequest;

  // The first search starts at once.
  TDownloadForm(QWidget *AOwner, TPluginController &AController, TDownloadMode AMode, const QString &AArtist,
                const QString &ATitle = {}, const TTrackRequest &ATrack = {});
  ~TDownloadForm() override;

  // Shows the window modally; on OK the shown artist, otherwise an empty result. With AApplyTo the artist taken
  // is also written into the library's record of AArtist (TArtistResultFrame::ApplyXMLResultToDatabase).
  static TArtistInformationResult DownloadArtistInfo(QWidget *AOwner, TPluginController &AController,
                                                     const QString &AArtist, TMIBDataOperations *AApplyTo = nullptr);
  // The artist batch: true after OK, when the chosen results have been written into AApplyTo (when given).
  static bool DownloadArtistInfo(QWidget *AOwner, TPluginController &AController, const QStringList &AArtists,
                                 TMIBDataOperations *AApplyTo);
  // The lyrics batch: true after OK, each item whose entry has a chosen result then holds its lyrics.
  static bool DownloadMultipleLyrics(QWidget *AOwner, TPluginController &AController, QList<TLyricsItem> &AItems);
  // The lyrics of the result chosen; empty after Cancel, and after an error when no plug-in gives lyrics.
  static QString DownloadLyrics(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                const QString &ATitle);
  // Track information for files: true after OK with rows in the grid, which then go into AAnswer. With
  // AWriteCaches the rows are also written into the tag caches of AFileList's items, leaving ALockedFields.
  static bool DownloadTrackInfo(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                const QString &ATitle, const QString &AExtraInfo, TToolFileList *AFileList,
                                TPluginXMLParser &AAnswer, int ASelectedCD, bool AWriteCaches = false,
                                const TTrackGetterLockedFields &ALockedFields = {});
  // Track information of the disc in ADrive: true after OK with rows in the grid, which then go into AAnswer and,
  // with ACaches, into the tag caches of its items, leaving ALockedFields.
  static bool DownloadAudioCDInfo(QWidget *AOwner, TPluginController &AController, const QString &ADrive,
                                  TPluginXMLParser &AAnswer, TToolFileList *ACaches = nullptr,
                                  const TTrackGetterLockedFields &ALockedFields = {});
  // The shown artist as cache text (artist mode) or the lyrics shown (lyrics mode), after OK.
  QString AcceptedArtist() const { return FAccepted; }

  // Makes the window a batch over the entries (before its first search, which starts from the event loop); the
  // artist and title fields and Search are hidden.
  void SetBatch(const TDownloadBatch &ABatch);
  bool IsBatch() const { return FMultiMode; }
  // The chosen result of a batch entry (a result stands for itself); invalid when there is none.
  QModelIndex ShownResult(const QModelIndex &AIndex) const;
  // Makes the result the only chosen one of its entry (the choose button at the left of a batch row).
  void Choose(const QModelIndex &AResult);
  // Where a batch row's choose button is, in the tree's viewport.
  QRect ChooseButtonRect(const QModelIndex &AResult) const;

  void StartSearch();
  bool Searching() const;
  int ActivePage() const { return FActivePage; }
  // How many searches ran to their end (the busy bar stopped).
  int SearchesEnded() const { return FSearchesEnded; }

  QTreeView *ResultTree() const { return FTree; }
  QStandardItemModel *Results() const { return FModel; }
  TArtistResultFrame *ArtistResultFrame() const { return FFrame; }
  QPlainTextEdit *LyricsMemo() const { return FLyrics; }
  TDataEnterFrame *TrackGrid() const { return FGrid; }
  // The track answer last shown in the grid.
  const QString &XMLData() const { return FXMLData; }
  QLineEdit *ArtistEdit() const { return FArtistEdit; }
  QLineEdit *TitleEdit() const { return FTitleEdit; }
  QPushButton *SearchButton() const { return FSearch; }
  QPushButton *BackButton() const { return FBack; }
  QPushButton *NextButton() const { return FNext; }
  QLabel *NoResultsPanel() const { return FNoResults; }
  // The track mode's panel of the file the grid's focused row stands for (only with the caller's files).
  QLineEdit *SourceFileEdit() const { return FSourceFile; }
  QPushButton *ExploreButton() const { return FExplore; }

  // Shift+Ctrl+C and Shift+Ctrl+V: the grid's copy to spreadsheet and paste in the track modes.
  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

protected:
  void done(int AResult) override;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void RunSearch(const QString &AArtist, const QString &ATitle, const QString &AExtraInfo);
  void SearchEntry();
  void SetHover(const QModelIndex &AIndex);
  void ApplyBatch();
  void StopSearch();
  void SearchEnded();
  void ResultArrived(int APluginIndex, const QString &AAnswer);
  void Fetch(const QModelIndex &AIndex);
  void ShowTracks(const QModelIndex &AIndex);
  bool TrackMode() const { return FMode == dmTrackInformation || FMode == dmAudioCDInformation; }
  void FocusMoved(const QModelIndex &ACurrent, const QModelIndex &APrevious);
  void SearchClicked();
  void Page(int ADelta);
  void ChangeFileEvent();

  TPluginController &FController;
  TDownloadMode FMode;
  QString FArtist, FTitle;
  TTrackRequest FTrack;
  QString FXMLData;
  int FActivePage = 0;
  int FSearchesEnded = 0;
  std::unique_ptr<TMultiPluginDownloadThread> FSearchThread;
  QString FAccepted;
  bool FMultiMode = false;
  bool FClosing = false;
  TDownloadBatch FBatch;
  int FActiveEntry = -1;
  QString FActiveArtist;
  QPersistentModelIndex FHover;
  // The result the frame or the lyrics box shows.
  QPersistentModelIndex FShown;
  QTimer *FHoverTimer = nullptr;

  QLabel *FArtistLabel = nullptr;
  QLabel *FTitleLabel = nullptr;
  QLineEdit *FArtistEdit = nullptr;
  QLineEdit *FTitleEdit = nullptr;
  QPlainTextEdit *FLyrics = nullptr;
  QPushButton *FSearch = nullptr;
  QPushButton *FBack = nullptr;
  QPushButton *FNext = nullptr;
  QPushButton *FOK = nullptr;
  QProgressBar *FBusy = nullptr;
  QLabel *FNoResults = nullptr;
  QTreeView *FTree = nullptr;
  QStandardItemModel *FModel = nullptr;
  TArtistResultFrame *FFrame = nullptr;
  TDataEnterFrame *FGrid = nullptr;
  QLineEdit *FSourceFile = nullptr;
  QPushButton *FExplore = nullptr;
};

// Registers the tool windows "DownloadForm" (artist information, track information of files or of a disc),
// "LyricsDownloadForm", "MultipleLyricsForm" and "ArtistInfoDownload" (artists written into the program's library)
// over the program's plug-in controller (none while the program has none: not available).
void RegisterDownloadWindows(std::function<TPluginController *()> AController);

} // namespace tavrin
