#pragma once

// "Edit Attached Pictures": the pictures of one track as large rows (thumbnail, description, type, size), to add,
// change, delete, view and extract, and an album or artist picture to fetch through the picture download. The
// pictures come in and go out as a TAPICManager; OK hands back a new list only when something was changed, so a
// picture that could not be read and was left out of the rows stays in the track's list unless the user changed
// the list. The pictures are read on a worker; OK waits until they have been.
//
//   TEditAPICUIForm::EditAPIC(owner, artist, album, isM4A, manager, [](bool AOK, const TAPICManager &AResult) {
//     cell = AResult.Packed();   // the list it began with after Cancel or an OK without a change
//   });

#include "viewkit/grid/DataEnterPictures.h"

#include <QDialog>

#include <functional>

class QAction;
class QFileDialog;
class QPushButton;
class QTreeView;

namespace tavrin {

class TAPICRowModel;

class TEditAPICUIForm : public QDialog
{
  Q_OBJECT

public:
  using TDone = std::function<void(bool AOK, const TAPICManager &AManager)>;
  // Opens the dialog (window-modal, deleted when closed); ADone is told once, when it closes.
  static TEditAPICUIForm *EditAPIC(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, bool AIsM4A,
                                   const TAPICManager &AManager, TDone ADone);

  // The picture download of the plug-ins: ADone gets the picture file the user took (empty: none).
  using TPictureDownload = std::function<void(QWidget *AOwner, bool AArtistMode, const QString &AArtist,
                                              const QString &AAlbum, std::function<void(const QString &AFile)> ADone)>;
  // Until one is set (and after an empty one) the plug-ins' stand-in answers.
  static void SetPictureDownload(TPictureDownload ADownload);

  // What the save dialog of Extract proposes for a picture: the file name and the one filter.
  struct TExtractProposal
  {
    QString Name, DefaultSuffix, Filter;
  };
  static TExtractProposal ExtractProposal(const QString &ADescription, const QString &APictureFile);

  TAPICRowModel *Model() const { return FModel; }
  QTreeView *View() const { return FView; }
  QAction *Action(const char *AName) const;
  QPushButton *OKButton() const { return FOK; }
  bool Changed() const { return FChanged; }
  QFileDialog *ExtractDialog() const { return FExtractDialog; }

private:
  TEditAPICUIForm(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, bool AIsM4A);
  void AddPicture();
  void EditPicture();
  void DeletePictures();
  void ViewOriginal();
  void ExtractPicture();
  void Download(bool AArtistMode);
  void UpdateActions();
  int FirstSelectedRow() const;

  QString FArtist, FAlbum;
  bool FM4AMode = false;
  bool FChanged = false;
  TAPICManager FManager;
  TDone FDone;
  TAPICRowModel *FModel;
  QTreeView *FView;
  QPushButton *FOK;
  QFileDialog *FExtractDialog = nullptr;
};

} // namespace tavrin
