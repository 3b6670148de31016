/*
 * Asks whether items are to be removed from the library alone or from the computer too, and hands
 * the choice to a callback. The question functions put the texts and preselection into a
 * TRemoveItemsQuestion, from which the constructor sets up the window. The static methods such as
 * RemoveAlbum pair one such question with Ask, which goes through Open. The window removes nothing
 * itself, and the methods return while it is still open, so work that depends on the answer
 * belongs in the callback.
 */
#include "viewkit/removal/RemoveItemsForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "libraryupdate/ManagementDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString Misc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

// The count goes in as plain digits: 1200 becomes "1200", without a group separator.
QString Counted(int AIndex, int ACount) { return FillTemplate(Misc(AIndex), {QString::number(ACount)}); }

const QString &DefaultCaption()
{
  static const QString caption = QStringLiteral("Remove Items");
  return caption;
}

} // namespace

// Caption and answer texts stay empty here, which leaves the window's own wording in place.
TRemoveItemsQuestion RemoveItemsQuestion(int ANumItems, bool APreselectBoth)
{
  TRemoveItemsQuestion q;
  q.Question = Counted(67, ANumItems);
  q.PreselectBoth = APreselectBoth;
  return q;
}

TRemoveItemsQuestion RemoveItemsPLSQuestion(int ANumItems, bool APreselectBoth)
{
  // The values go by position, so moving or inserting a member of the struct changes what each one
  // means, here and in the other braced questions.
  return {Misc(470), Counted(471, ANumItems), Misc(86), Misc(87), false, QString(), APreselectBoth};
}

TRemoveItemsQuestion RemoveAlbumQuestion(const QString &AAlbumName)
{
  TRemoveItemsQuestion q;
  q.Question = FillTemplate(Misc(74), {AAlbumName});
  q.ShowOption = true;
  q.OptionText = Misc(179);
  return q;
}

TRemoveItemsQuestion RemoveSeveralAlbumsQuestion()
{
  // The album's folder option stays hidden: several albums have no one folder.
  TRemoveItemsQuestion q = RemoveAlbumQuestion(QString());
  // Replaces the question built with an empty album name. The option's text stays set but is not
  // shown.
  q.Question = Misc(85);
  q.ShowOption = false;
  return q;
}

TRemoveItemsQuestion RemoveFromPathQuestion(int ANumberOfFiles)
{
  TRemoveItemsQuestion q;
  q.Question = Counted(78, ANumberOfFiles);
  // No option text is given, so the check box keeps the window's own.
  q.ShowOption = true;
  return q;
}

TRemoveItemsQuestion RemoveDatabaseQuestion(bool APreselectBoth)
{
  return {QString(), Misc(129), Misc(130), Misc(131), false, QString(), APreselectBoth};
}

// Differs from RemoveDatabaseQuestion in the last text alone.
TRemoveItemsQuestion RemoveMSDEDatabaseQuestion(bool APreselectBoth)
{
  return {QString(), Misc(129), Misc(130), Misc(133), false, QString(), APreselectBoth};
}

// Members not listed keep their defaults. The artist question shares the last two texts and
// differs in the first two.
TRemoveItemsQuestion RemoveAlbumPictureQuestion() { return {Misc(388), Misc(389), Misc(390), Misc(391)}; }

TRemoveItemsQuestion RemoveArtistPictureQuestion() { return {Misc(570), Misc(571), Misc(390), Misc(391)}; }

TRemoveItemsForm::TRemoveItemsForm(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("RemoveItemsForm"));
  auto *layout = new QVBoxLayout(this);
  // The "%d" is never filled in: the question's text replaces this one further down, even when it
  // is empty.
  FQueryLabel = new QLabel(QStringLiteral("Remove the %d selected items?"), this);
  FQueryLabel->setObjectName(QStringLiteral("QueryLabel"));
  // Names in the question (an album's) are shown as they are, never as markup.
  FQueryLabel->setTextFormat(Qt::PlainText);
  FQueryLabel->setWordWrap(true);
  // Radio buttons with the same parent exclude each other, so checking one clears the other, and
  // Answer can read the choice from one of them.
  FDBOnly = new QRadioButton(QStringLiteral("Remove items from library only"), this);
  FDBOnly->setObjectName(QStringLiteral("DBOnlyRadioButton"));
  FFileAndDB = new QRadioButton(QStringLiteral("Remove items from the library and from the computer"), this);
  FFileAndDB->setObjectName(QStringLiteral("FileAndDBRadioButton"));
  FOption = new QCheckBox(QStringLiteral("Remove all files in the folder and all sub folders"), this);
  FOption->setObjectName(QStringLiteral("OptionCheckBox"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FQueryLabel);
  layout->addWidget(FDBOnly);
  layout->addWidget(FFileAndDB);
  layout->addWidget(FOption);
  layout->addWidget(buttons);
  setWindowTitle(DefaultCaption());
  // The window's own texts in the user's language first; the question's texts then stand over them.
  TranslateComponents(this);

  // An empty text means "keep what the window has", so a question need not repeat the common
  // wording.
  if (!AQuestion.Caption.isEmpty())
    setWindowTitle(AQuestion.Caption);
  FQueryLabel->setText(AQuestion.Question);
  if (!AQuestion.LibraryOnlyText.isEmpty())
    FDBOnly->setText(AQuestion.LibraryOnlyText);
  if (!AQuestion.BothText.isEmpty())
    FFileAndDB->setText(AQuestion.BothText);
  if (!AQuestion.OptionText.isEmpty())
    FOption->setText(AQuestion.OptionText);
  FOption->setVisible(AQuestion.ShowOption);
  (AQuestion.PreselectBoth ? FFileAndDB : FDBOnly)->setChecked(true);
  // Connected after the preselection, which therefore does not reach the handler; the direct call
  // below sets the option's first state. This one signal covers both choices, as picking the
  // library-only button toggles the other off.
  connect(FFileAndDB, &QRadioButton::toggled, this, [this] { CheckHandler(); });
  CheckHandler();
}

void TRemoveItemsForm::CheckHandler()
{
  // The option applies only when files are removed as well. Ticking it, changing to library only
  // and changing back leaves it unticked.
  FOption->setEnabled(FFileAndDB->isChecked());
  // A box that cannot be ticked now answers unticked.
  if (!FOption->isEnabled())
    FOption->setChecked(false);
}

TRemoveItemsAnswer TRemoveItemsForm::Answer() const
{
  // isHidden rather than isVisible: the answer is read after the dialog has closed, when none of
  // its controls is visible any more. isHidden still tells whether the question offered the
  // option.
  return {FDBOnly->isChecked(), !FOption->isHidden() && FOption->isChecked()};
}

// AFinished runs once the dialog ends, on OK and on Cancel alike, with the flag telling which. Use
// this instead of Ask when a cancelled question matters too.
TRemoveItemsForm *TRemoveItemsForm::Open(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion,
                                         std::function<void(bool, const TRemoveItemsAnswer &)> AFinished)
{
  auto *form = new TRemoveItemsForm(AOwner, AQuestion);
  // The form deletes itself after closing, so the returned pointer must not be used past that
  // point. The deletion waits for the event loop, which is why the handler below can still read
  // the answer.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  connect(form, &QDialog::finished, form, [form, finished = std::move(AFinished)](int AResult) {
    if (finished)
      finished(AResult == QDialog::Accepted, form->Answer());
  });
  // Returns at once and blocks just the owner's window, not the caller.
  form->open();
  return form;
}

// ADone is called on OK alone; a cancelled question ends silently. An empty ADone is allowed.
TRemoveItemsForm *TRemoveItemsForm::Ask(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion, TRemoveItemsDone ADone)
{
  return Open(AOwner, AQuestion, [done = std::move(ADone)](bool AOK, const TRemoveItemsAnswer &AAnswer) {
    if (AOK && done)
      done(AAnswer);
  });
}

TRemoveItemsForm *TRemoveItemsForm::RemoveItems(QWidget *AOwner, int ANumItems, bool APreselectBoth,
                                                TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveItemsQuestion(ANumItems, APreselectBoth), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveItemsPLS(QWidget *AOwner, int ANumItems, bool APreselectBoth,
                                                   TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveItemsPLSQuestion(ANumItems, APreselectBoth), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveAlbum(QWidget *AOwner, TManagementDataModule &AModule, int AAlbumID,
                                                TRemoveItemsDone ADone)
{
  // The name is looked up before the window opens and AModule is not kept, so the module need not
  // outlive the dialog.
  return Ask(AOwner, RemoveAlbumQuestion(AModule.GetAlbumNameByAlbumID(AAlbumID)), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveSeveralAlbums(QWidget *AOwner, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveSeveralAlbumsQuestion(), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveFromPath(QWidget *AOwner, int ANumberOfFiles, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveFromPathQuestion(ANumberOfFiles), std::move(ADone));
}

// APreselectBoth decides only which button starts checked; the user can still change it, so
// callers must go by the answer.
TRemoveItemsForm *TRemoveItemsForm::RemoveDatabase(QWidget *AOwner, bool APreselectBoth, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveDatabaseQuestion(APreselectBoth), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveMSDEDatabase(QWidget *AOwner, bool APreselectBoth, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveMSDEDatabaseQuestion(APreselectBoth), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveAlbumPicture(QWidget *AOwner, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveAlbumPictureQuestion(), std::move(ADone));
}

TRemoveItemsForm *TRemoveItemsForm::RemoveArtistPicture(QWidget *AOwner, TRemoveItemsDone ADone)
{
  return Ask(AOwner, RemoveArtistPictureQuestion(), std::move(ADone));
}

} // namespace tavrin
