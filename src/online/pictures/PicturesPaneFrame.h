#pragma once

// The pictures pane ("PicturesPane"): one picture large in the browser frame's pictures panel. In one of three
// modes it shows the attached pictures of the selected file, those of the playing file, or the selected album's
// picture (its original file, else its stored thumbnail). A toolbar under the picture switches between several
// pictures by their types; the pop-up menu switches the mode, picks a picture by its description, opens the file's
// pictures page and the original picture. The mode is kept in the settings across runs.
//
//   RegisterPicturesPaneView(sources);   // the browser frame makes it as "PicturesPane"

#include "core/global/Z9DataTypes.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

#include <QImage>
#include <QList>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;

namespace tavrin {

// What the pane asks of the program around it; an empty function answers "none".
struct TPicturesPaneSources
{
  std::function<bool()> SwitchedOn;                        // the frame's pictures toggle is checked
  std::function<int()> ActiveAlbumID;                      // the frame's active album (-1 or 0: none)
  std::function<int(QObject *)> EventAlbumID;              // the album of an album selection's item (-1: none)
  std::function<QString()> PlayingFile;                    // the player's active file
  std::function<QString()> SelectedFile;                   // the active list's selected file
  std::function<void(const QString &)> ShowFilePictures;   // the file's properties on its pictures page
  std::function<void(const QString &)> OpenPicture;        // the original picture with the desktop's viewer
};

class TPicturesPaneFrame : public TTavrinAbstractBrowserSubViewFrame, public IPicturesPaneView
{
public:
  enum TMode { pmAttached = 0, pmNowPlaying = 1, pmAlbum = 2 };

  explicit TPicturesPaneFrame(TPicturesPaneSources ASources);
  ~TPicturesPaneFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  void ShowAPICInPanel(const QString &AFilename);
  void ShowNowPlayingAPICInPanel() override;
  void ShowAlbumPictureInPanel(int AAlbumID);
  void UpdatePictureActions();

  TMode Mode() const;
  QAction *ModeAction(TMode AMode) const;
  const QList<TAttachedPictureHelper> &Entries() const { return FEntries; }
  QString ListedFile() const { return FListedFile; }
  QString ShownPictureFile() const { return FShownFile; }
  // The picture shown at its own size (the empty-album picture when none).
  const QImage &ShownPicture() const { return FPicture; }
  QToolBar *PictureToolbar() const { return FToolbar; }
  // The pop-up menu as it is built when it opens.
  QMenu *PopupMenu();
  // Double click on the picture.
  void ViewOriginal();

protected:
  void CreateAndRegister(bool ARegister) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  bool SwitchedOn() const;
  void ListPicturesOf(QString AFilename);
  void ShowEntry(int AIndex);
  void EmptyPane();
  void FitPicture();
  void CheckEntry(int AIndex);
  int CheckedMenuEntry() const;
  void CreateDefaultAPICMenu();
  void AttachedModeExecute();
  void NowPlayingModeExecute();
  void AlbumModeExecute();

  TPicturesPaneSources FSources;
  QList<TAttachedPictureHelper> FEntries;
  QString FListedFile, FShownFile;
  int FLastAlbumID = -1;
  QImage FPicture;
  QLabel *FImage = nullptr;
  QToolBar *FToolbar = nullptr;
  QMenu *FMenu = nullptr;
  QActionGroup *FModes = nullptr;
  QAction *FModeActions[3] = {};
  QAction *FViewOriginal = nullptr;
};

// Registers the pane's factory under "PicturesPane".
void RegisterPicturesPaneView(TPicturesPaneSources ASources);

} // namespace tavrin
