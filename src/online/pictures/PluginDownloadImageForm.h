#pragma once

// The picture search: album pictures (by artist and album) or artist pictures (by artist) from every selected
// picture plug-in at once. Thumbnails appear as they arrive, decoded by the plug-ins' threads; "Back" and "Next"
// page, "View fullsize picture" shows the chosen candidate in a picture window of ours, and OK takes the chosen
// one: the plug-in fetches it into its call's folder and the program keeps a copy of it.
//
// A full-size picture is shown only from a parsed http or https address (fetched with time and size limits,
// sized from its header before it is decoded) or from a file of the plug-in's own call; any other address is
// refused. The tool window "PluginDownloadImageForm" in the mode "Album" (argument: artist and album) or
// "Artist" (argument: the artist) answers the picked file.
//
//   const QString file = TPluginDownloadImageForm::DownloadPictures(owner, controller, u"ABBA"_s, {}, false);

#include "services/online/plugins/PluginDownloadThreads.h"
#include "ui/forms/UIBaseForm.h"

#include <QImage>

#include <functional>
#include <vector>

class QAbstractListModel;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TActionDataModule;
class TPluginController;

class TPluginDownloadImageForm : public TUIBaseForm
{
public:
  TPluginDownloadImageForm(QWidget *AOwner, TPluginController &AController);
  ~TPluginDownloadImageForm() override;

  // Shows the window modally; the picked picture's file on OK, otherwise empty.
  static QString DownloadPictures(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                  const QString &AAlbum, bool AAlbumMode);

  // In album mode an artist that is the various-artists name (any case) is searched as none.
  void SetArgs(const QString &AArtist, const QString &AAlbum, bool AAlbumMode);
  void Search(bool AFromFields = true);
  // The chosen candidate fetched by its plug-in into a file of ours; an error is shown when there is none.
  QString GetSelectedPicture();
  // Shows the chosen candidate's full-size picture; false (after the error) when it cannot be had.
  bool ViewFullSize();

  QString SearchArtist() const { return FArtistArg; }
  int Page() const { return FPage; }
  int RunningThreads() const { return int(FThreads.size()); }
  int Candidates() const { return int(FCovers.size()); }
  const TCoverItem *Candidate(int AIndex) const;
  QListView *ThumbnailList() const { return FList; }
  QPushButton *BackButton() const { return FBack; }
  QPushButton *NextButton() const { return FNext; }
  QPushButton *ViewButton() const { return FView; }
  QPushButton *OKButton() const { return FOK; }
  QProgressBar *BusyBar() const { return FBusy; }

  // How full-size pictures are shown; the default opens a picture window of ours.
  static void SetPictureShower(std::function<void(QWidget *AOwner, const QImage &APicture)> AShower);

protected:
  void done(int AResult) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void StopThreads();
  void ThreadEnded(TPluginDownloadThread *AThread);
  void Choose(int ARow);

  TPluginController &FController;
  QString FArtistArg, FAlbumArg;
  bool FAlbumMode = true;
  int FPage = 0;
  int FChosen = -1;
  TCoverList FCovers;
  std::vector<TPluginDownloadThread *> FThreads;

  QWidget *FArtistPanel = nullptr;
  QWidget *FAlbumPanel = nullptr;
  QLineEdit *FArtistOnly = nullptr;
  QLineEdit *FAlbumArtist = nullptr;
  QLineEdit *FAlbum = nullptr;
  QListView *FList = nullptr;
  QAbstractListModel *FModel = nullptr;
  QProgressBar *FBusy = nullptr;
  QPushButton *FBack = nullptr;
  QPushButton *FNext = nullptr;
  QPushButton *FView = nullptr;
  QPushButton *FOK = nullptr;
};

// Decodes a full-size picture's bytes: sized from the header first, refused beyond the program's picture limits.
QImage DecodeFullSizePicture(const QByteArray &ABytes);
// Shows a candidate's full-size picture in a picture window of ours (or by the shower set above): a local file
// (ALocal) read, else only an http or https address of a picture fetched (5 s to connect, 12 s, 20 MiB); decoded
// within the picture limits. False, after "The original picture could not be downloaded", when there is none.
bool ShowFullSizePicture(QWidget *AOwner, const QString &AAddress, bool ALocal);

// Registers the tool window "PluginDownloadImageForm" over the program's plug-in controller.
void RegisterPictureSearchWindow(std::function<TPluginController *()> AController);
// The album picture commands' search ("Album picture..." of the cover flow and the album views) through it.
void InstallAlbumPictureSearch(TActionDataModule &AActions, std::function<TPluginController *()> AController);

} // namespace tavrin
