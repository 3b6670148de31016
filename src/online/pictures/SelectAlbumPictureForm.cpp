/*
 * Lets the user choose a picture source and hands the choice back as a TAlbumPictureType. The
 * constructor builds two exclusive radio buttons, and InitDialog has to follow it, because only
 * there is a missing original taken into account. From then on the checked button is the state
 * that PictureType reads. The dialog runs in two ways: Run blocks in exec and returns the answer,
 * while Ask delivers it to a callback. Both give aptUndefined when the dialog is not accepted. The
 * installer connects Ask to the action module and turns the module's two flags into a mode.
 */
#include "online/pictures/SelectAlbumPictureForm.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

using namespace Qt::StringLiterals;

// AMode changes nothing but the note under the thumbnail button; the buttons and the answers are
// the same in all three modes.
TSelectAlbumPictureForm::TSelectAlbumPictureForm(QWidget *AOwner, TMode AMode)
    : TUIBaseForm(AOwner, u"SelectAlbumPictureForm"_s)
{
  setWindowTitle(u"Select Picture"_s);
  ToolNameLabel()->setText(u"Select Picture"_s);
  HeaderInfoLabel()->setText(u"Select one of the picture types below"_s);
  auto *page = new QVBoxLayout(EmbedPanel());
  // Appends at the end of the page, so the calls below must stand in the order in which the texts
  // are to appear. The label is returned because the thumbnail's note is kept as a member.
  const auto note = [this, page](const QString &AText) {
    auto *label = new QLabel(AText, EmbedPanel());
    label->setWordWrap(true);
    label->setIndent(20);
    label->setStyleSheet(u"color: #606060"_s);
    page->addWidget(label);
    return label;
  };
  FOriginal = new QRadioButton(u"Use Original Picture"_s, EmbedPanel());
  FOriginal->setObjectName(u"OriginalRadioButton"_s);
  page->addWidget(FOriginal);
  note(u"If this option is disabled, the original picture cannot be located."_s);
  note(u"Using the original requires that the original picture is available. Normally, the original picture will "
       u"take more disc space than the thumbnailed picture but will be of better quality."_s);
  FThumbnail = new QRadioButton(u"Use Thumbnail"_s, EmbedPanel());
  FThumbnail->setObjectName(u"ThumbnailRadioButton"_s);
  page->addWidget(FThumbnail);
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  FThumbnailNote = note(AMode == spmArtist   ? tr.MiscString(567)
                        : AMode == spmFolder ? tr.MiscString(558)
                                             : u"The thumbnail from the Album view will be applied to the files. The "
                                               u"size of this picture is at most 128*128 pixels."_s);
  FThumbnailNote->setObjectName(u"ThumbnailNote"_s);
  page->addStretch();
  FOriginal->setChecked(true);
  AddOKCancelButtons();
  AfterConstruction();
  SizeBeforeShowing(this, QSize(460, 330));
}

void TSelectAlbumPictureForm::InitDialog(bool AOriginalExists)
{
  // Both steps are needed: disabling a radio button leaves it checked, and PictureType() would go
  // on answering aptOriginal. Checking the thumbnail unchecks the original, since the two share a
  // parent and are auto-exclusive.
  if (!AOriginalExists) {
    FOriginal->setEnabled(false);
    FThumbnail->setChecked(true);
  }
}

TActionDataModule::TAlbumPictureType TSelectAlbumPictureForm::PictureType() const
{
  return FOriginal->isChecked() ? TActionDataModule::aptOriginal : TActionDataModule::aptThumbnail;
}

TActionDataModule::TAlbumPictureType TSelectAlbumPictureForm::Run(QWidget *AOwner, bool AOriginalExists, TMode AMode)
{
  TSelectAlbumPictureForm form(AOwner, AMode);
  form.InitDialog(AOriginalExists);
  return form.exec() == QDialog::Accepted ? form.PictureType() : TActionDataModule::aptUndefined;
}

// The unnamed last flag has no effect, here and in the two methods below; the method called
// decides the mode.
TActionDataModule::TAlbumPictureType TSelectAlbumPictureForm::SelectPicture(QWidget *AOwner, bool AOriginalExists, bool)
{
  return Run(AOwner, AOriginalExists, spmTags);
}

TActionDataModule::TAlbumPictureType TSelectAlbumPictureForm::SelectPictureArtistMode(QWidget *AOwner,
                                                                                      bool AOriginalExists, bool)
{
  return Run(AOwner, AOriginalExists, spmArtist);
}

TActionDataModule::TAlbumPictureType TSelectAlbumPictureForm::SelectPictureFolderMode(QWidget *AOwner,
                                                                                      bool AOriginalExists, bool)
{
  return Run(AOwner, AOriginalExists, spmFolder);
}

void TSelectAlbumPictureForm::Ask(QWidget *AOwner, bool AOriginalExists, TMode AMode,
                                  std::function<void(TActionDataModule::TAlbumPictureType)> AAnswer)
{
  auto *form = new TSelectAlbumPictureForm(AOwner, AMode);
  form->InitDialog(AOriginalExists);
  // The callback reads the buttons through the raw form pointer, so the form must still exist when
  // it runs.
  OpenModal(form, AOwner, [form, AAnswer = std::move(AAnswer)](bool AAccepted) {
    AAnswer(AAccepted ? form->PictureType() : TActionDataModule::aptUndefined);
  });
}

void InstallSelectAlbumPictureForm(TActionDataModule &AActions)
{
  AActions.SetAlbumPictureDialog([](QWidget *AOwner, bool AOriginalExists, bool AForFolder, bool AArtist,
                                    std::function<void(TActionDataModule::TAlbumPictureType)> AAnswer) {
    // The artist flag is tested first: with AArtist and AForFolder both true the mode is
    // spmArtist, and spmTags is left for neither.
    TSelectAlbumPictureForm::Ask(AOwner, AOriginalExists,
                                 AArtist      ? TSelectAlbumPictureForm::spmArtist
                                 : AForFolder ? TSelectAlbumPictureForm::spmFolder
                                              : TSelectAlbumPictureForm::spmTags,
                                 std::move(AAnswer));
  });
}

} // namespace tavrin
