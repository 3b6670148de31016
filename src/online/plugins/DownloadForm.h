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
// window "LyricsDownloadForm" (the argument: artist and title; the answer: the lyrics).
//
//   TArtistInformationResult r = TDownloadForm::DownloadArtistInfo(owner, controller, u"ABBA"_s);
//   TPluginXMLParser answer;
//   if (TDownloadForm::DownloadTrackInfo(owner, controller, u"ABBA"_s, u"Arrival"_s, {}, &files, answer, -1)) ...

#include "core/global/Z9DataTypes.h"
#include "services/online/plugins/ArtistInformation.h"
#include "ui/forms/UIBaseForm.h"

#include <QPersistentModelIndex>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

class TArtistResultFrame;
class TDataEnterFrame;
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
    rlCDIndex, // the CD of a track answer the grid was filled from, -1 until known
  };

  using TTrackRequest = TDownloadTrackRequest;

  // The first search starts at once.
  TDownloadForm(QWidget *AOwner, TPluginController &AController, TDownloadMode AMode, const QString &AArtist,
                const QString &ATitle = {}, const TTrackRequest &ATrack = {});
  ~TDownloadForm() override;

  // Shows the window modally; on OK the shown artist, otherwise an empty result.
  static TArtistInformationResult DownloadArtistInfo(QWidget *AOwner, TPluginController &AController,
                                                     const QString &AArtist);
  // The lyrics of the result chosen; empty after Cancel, and after an error when no plug-in gives lyrics.
  static QString DownloadLyrics(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                const QString &ATitle);
  // Track information for files: true after OK with rows in the grid, which then go into AAnswer.
  static bool DownloadTrackInfo(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                const QString &ATitle, const QString &AExtraInfo, TToolFileList *AFileList,
                                TPluginXMLParser &AAnswer, int ASelectedCD);
  // Track information of the disc in ADrive: true after OK with rows in the grid, which then go into AAnswer.
  static bool DownloadAudioCDInfo(QWidget *AOwner, TPluginController &AController, const QString &ADrive,
                                  TPluginXMLParser &AAnswer);
  // The shown artist as cache text (artist mode) or the lyrics shown (lyrics mode), after OK.
  QString AcceptedArtist() const { return FAccepted; }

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

protected:
  void done(int AResult) override;

private:
  void StopSearch();
  void SearchEnded();
  void ResultArrived(int APluginIndex, const QString &AAnswer);
  void Fetch(const QModelIndex &AIndex);
  void ShowTracks(const QModelIndex &AIndex);
  bool TrackMode() const { return FMode == dmTrackInformation || FMode == dmAudioCDInformation; }
  void FocusMoved(const QModelIndex &ACurrent, const QModelIndex &APrevious);
  void SearchClicked();
  void Page(int ADelta);

  TPluginController &FController;
  TDownloadMode FMode;
  QString FArtist, FTitle;
  TTrackRequest FTrack;
  QString FXMLData;
  int FActivePage = 0;
  int FSearchesEnded = 0;
  std::unique_ptr<TMultiPluginDownloadThread> FSearchThread;
  QString FAccepted;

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
};

// Registers the tool window "DownloadForm" for artist information over the program's plug-in controller (none
// while the program has none); its other modes stay not available.
void RegisterDownloadWindows(std::function<TPluginController *()> AController);

} // namespace tavrin
