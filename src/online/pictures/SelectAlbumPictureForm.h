#pragma once

// "Select Picture": whether the commands that write an album's or an artist's picture into tags or into a folder
// use the original picture file or the stored thumbnail. Without an original the first choice is disabled and the
// thumbnail chosen.
//
//   TSelectAlbumPictureForm::Ask(owner, originalExists, TSelectAlbumPictureForm::spmFolder,
//                                [](TActionDataModule::TAlbumPictureType AType) { ... });

#include "shell/commands/ActionDataModule.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QLabel;
class QRadioButton;

namespace tavrin {

class TSelectAlbumPictureForm : public TUIBaseForm
{
public:
  // Into tags, an artist's picture, into a folder: each explains the thumbnail in its own words.
  enum TMode { spmTags, spmArtist, spmFolder };

  TSelectAlbumPictureForm(QWidget *AOwner, TMode AMode);

  void InitDialog(bool AOriginalExists);
  // aptOriginal when "Use Original Picture" is checked, else aptThumbnail.
  TActionDataModule::TAlbumPictureType PictureType() const;

  // The modal dialogs: the chosen type after OK, aptUndefined after Cancel.
  static TActionDataModule::TAlbumPictureType SelectPicture(QWidget *AOwner, bool AOriginalExists, bool AMassMode);
  static TActionDataModule::TAlbumPictureType SelectPictureArtistMode(QWidget *AOwner, bool AOriginalExists,
                                                                      bool AMassMode);
  static TActionDataModule::TAlbumPictureType SelectPictureFolderMode(QWidget *AOwner, bool AOriginalExists,
                                                                      bool AMassMode);
  // The same without an event loop of its own: AAnswer once the dialog is closed.
  static void Ask(QWidget *AOwner, bool AOriginalExists, TMode AMode,
                  std::function<void(TActionDataModule::TAlbumPictureType)> AAnswer);

  QRadioButton *OriginalChoice() const { return FOriginal; }
  QRadioButton *ThumbnailChoice() const { return FThumbnail; }
  QLabel *ThumbnailNote() const { return FThumbnailNote; }

private:
  static TActionDataModule::TAlbumPictureType Run(QWidget *AOwner, bool AOriginalExists, TMode AMode);

  QRadioButton *FOriginal = nullptr;
  QRadioButton *FThumbnail = nullptr;
  QLabel *FThumbnailNote = nullptr;
};

// The action module's picture commands ask through it.
void InstallSelectAlbumPictureForm(TActionDataModule &AActions);

} // namespace tavrin
