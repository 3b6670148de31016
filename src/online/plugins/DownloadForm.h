#pragma once

// The window through which the user looks artist information or lyrics up with the information plug-ins: every
// selected plug-in of the kind is searched at once in the background, the results are listed in three-line rows
// (title, details, the plug-in's name), the focused result's content is fetched once and shown on the right (the
// artist frame or the lyrics box), where the user may correct it; moving to another result keeps those
// corrections. "< Back" and "Next >" page through further results, Search looks up what was typed in, Cancel ends
// the running plug-in processes and closes at once. OK hands the shown artist or lyrics back.
//
// It is the tool window "DownloadForm" in the mode "Artist" (the argument: the artist's name; the answer: the
// shown artist as its cache text, services/online/plugins/ArtistInformation.h, LoadArtistInfoCache) and the tool
// window "LyricsDownloadForm" (the argument: artist and title; the answer: the lyrics).
//
//   TArtistInformationResult r = TDownloadForm::DownloadArtistInfo(owner, controller, u"ABBA"_s);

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
class TMultiPluginDownloadThread;
class TPluginController;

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
    rlKind,  // 2: a result
    rlChosen,
    rlFailed,
  };

  // The first search starts at once.
  TDownloadForm(QWidget *AOwner, TPluginController &AController, TDownloadMode AMode, const QString &AArtist,
                const QString &ATitle = {});
  ~TDownloadForm() override;

  // Shows the window modally; on OK the shown artist, otherwise an empty result.
  static TArtistInformationResult DownloadArtistInfo(QWidget *AOwner, TPluginController &AController,
                                                     const QString &AArtist);
  // The lyrics of the result chosen; empty after Cancel, and after an error when no plug-in gives lyrics.
  static QString DownloadLyrics(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                const QString &ATitle);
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
  void FocusMoved(const QModelIndex &ACurrent, const QModelIndex &APrevious);
  void SearchClicked();
  void Page(int ADelta);

  TPluginController &FController;
  TDownloadMode FMode;
  QString FArtist, FTitle;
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
};

// Registers the tool window "DownloadForm" for artist information over the program's plug-in controller (none
// while the program has none); its other modes stay not available.
void RegisterDownloadWindows(std::function<TPluginController *()> AController);

} // namespace tavrin
