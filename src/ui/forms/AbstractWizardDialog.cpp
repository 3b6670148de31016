/*
 * Runs a wizard by an index into the registered steps: the page at that index says where Back and
 * Next lead, and the dialog swaps pages in its content area to follow. A button move stores the
 * new index, calls the OnNext or OnBack callback, takes the old page out with Detach and lets
 * ShowCurrentStep bring in the new one. FFrameIndex is where the wizard stands, FActiveFrame the
 * page on the screen and FOldStep the name of the page last shown; the three differ for a moment
 * during a move, and Detach relies on that. Pages pass their wheel events back to the dialog, so
 * scrolling is decided in one place.
 */
#include "ui/forms/AbstractWizardDialog.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kWheelStep = 24;

TQWJBitBtn *MakeButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
  auto *b = new TQWJBitBtn(AParent);
  b->setObjectName(QLatin1String(AName));
  b->setText(ACaption);
  return b;
}

} // namespace

TAbstractWizardDialog::TAbstractWizardDialog(QWidget *AOwner, const QString &AName, const QString &ACaption,
                                             bool ALastStepIsProgress)
    : TUIBaseForm(AOwner, AName), FLastStepIsProgress(ALastStepIsProgress)
{
  setWindowTitle(ACaption);
  TopTitleLabel()->setObjectName(QStringLiteral("TopTitleLabel"));
  TopInfoLabel()->setObjectName(QStringLiteral("TopInfoLabel"));
  // Embed and Detach reach this layout through EmbedPanel()->layout(), so it must exist before the
  // first step is shown.
  auto *pageArea = new QVBoxLayout(EmbedPanel());
  pageArea->setContentsMargins(0, 0, 0, 0);

  FPreviousButton = MakeButton(this, "PreviousButton", QStringLiteral("< &Back"));
  FPreviousButton->setEnabled(false);
  FNextButton = MakeButton(this, "NextButton", QStringLiteral("&Next >"));
  FNextButton->setDefault(true);
  FCancelButton = MakeButton(this, "CancelButton", QStringLiteral("Cancel"));
  ButtonBar()->addWidget(FPreviousButton);
  ButtonBar()->addWidget(FNextButton);
  ButtonBar()->addSpacing(8);
  ButtonBar()->addWidget(FCancelButton);
  QObject::connect(FPreviousButton, &QAbstractButton::clicked, this, [this] { Back(); });
  QObject::connect(FNextButton, &QAbstractButton::clicked, this, [this] { Next(); });
  QObject::connect(FCancelButton, &QAbstractButton::clicked, this, [this] { reject(); });
  setSizeGripEnabled(true);

  TQWJStyleManager::GetInstance()->ApplyWindowFont(this);
  ApplyFormLook();
  // The base's entry first, so that every wizard shares the texts of the buttons, then the wizard's own.
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  tm.TranslateByName(this, QStringLiteral("AbstractWizardDialog"));
  tm.Translate(this);
  // Copied only after both translations, so the header starts with the translated caption.
  TopTitleLabel()->setText(windowTitle());
  RestoreSavedSize();
}

// The base's destructor stores the window size; the pages are children and go with the window.
TAbstractWizardDialog::~TAbstractWizardDialog() = default;

// The order of the calls gives the step indexes pages return, the first being 0. The name is
// copied here, so the page needs its object name by now; one page may be registered for several
// steps.
void TAbstractWizardDialog::RegisterFrame(TAbstractWizardPageFrame *AFrame, const QString &ATitle,
                                          const QString &ASubTitle)
{
  FRegisteredFrames.push_back({AFrame, ATitle, ASubTitle, AFrame->objectName()});
}

QString TAbstractWizardDialog::NextCaption(bool AFinish) const
{
  // A translation without this text gives an empty string, and the English caption below stands
  // in.
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AFinish ? 34 : 33);
  if (!text.isEmpty())
    return text;
  return AFinish ? QStringLiteral("&Finish") : QStringLiteral("&Next >");
}

void TAbstractWizardDialog::SetHeaderShown(bool AShown)
{
  // The layout gives the page area the header's room while the header is hidden.
  TopHeaderQWJGradientPanel()->setVisible(AShown);
}

// Starts at whatever FFrameIndex holds, which is 0 unless something such as SetPageIndex changed
// it before the dialog was shown.
void TAbstractWizardDialog::StartWizard()
{
  SetHeaderShown(false);
  ShowCurrentStep();
}

void TAbstractWizardDialog::ShowCurrentStep()
{
  if (!HasStep(FFrameIndex))
    return;
  const TWizardFrame &step = FRegisteredFrames[static_cast<size_t>(FFrameIndex)];
  SetHeaderShown(!step.FTitle.isEmpty() || !step.FSubTitle.isEmpty());
  UpdateButtons(step);
  // When the step has the same page as the one before, it is embedded again only if
  // FEmbedEqualPages is set. Without that the header texts stay too, because Embed is what writes
  // them.
  if (step.FName != FOldStep || FEmbedEqualPages)
    Embed(step);
  FOldStep = ActivePageName();
}

// kWizardEnd is not kNoStep, so on the last step Next stays enabled and only its caption changes.
void TAbstractWizardDialog::UpdateButtons(const TWizardFrame &AStep)
{
  const int next = AStep.FFrame->GetNextStep();
  FPreviousButton->setEnabled(AStep.FFrame->GetPreviousStep() != kNoStep);
  FNextButton->setEnabled(next != kNoStep);
  FNextButton->setText(NextCaption(next == kWizardEnd));
}

// Does not take out the page shown before; moves between steps call Detach first.
void TAbstractWizardDialog::Embed(const TWizardFrame &AStep)
{
  TAbstractWizardPageFrame *page = AStep.FFrame;
  FActiveFrame = page;
  if (page->parentWidget() != EmbedPanel())
    page->setParent(EmbedPanel());
  // A page kept across two steps is still in the layout and must not be added twice.
  if (EmbedPanel()->layout()->indexOf(page) < 0)
    EmbedPanel()->layout()->addWidget(page);
  // setParent hides a widget, so the page has to be shown explicitly after the move.
  page->setVisible(true);
  TopTitleLabel()->setText(AStep.FTitle);
  TopInfoLabel()->setText(AStep.FSubTitle);
}

// Unless forced, it expects FFrameIndex to be the new step already and FOldStep still the old
// page's name. If steps 1 and 2 share a page, moving from 1 to 2 finds equal names and leaves it
// in place. At kWizardEnd nothing is taken out, so the last page stays visible while FinishWizard
// runs.
void TAbstractWizardDialog::Detach(bool AForced)
{
  if (FFrameIndex == kWizardEnd)
    return;
  if (!AForced && HasStep(FFrameIndex) && FRegisteredFrames[static_cast<size_t>(FFrameIndex)].FName == FOldStep)
    return;
  if (!FActiveFrame)
    return;
  // The page leaves the content area but stays the dialog's: it may be shown again by a later step.
  EmbedPanel()->layout()->removeWidget(FActiveFrame);
  FActiveFrame->setVisible(false);
  FActiveFrame->setParent(this);
  FActiveFrame = nullptr;
}

// Validates the page, asks it for the next index, then either finishes or shows that step.
// Validation is skipped while the Next button is disabled, but the page's own GetNextStep still
// decides whether a move happens.
void TAbstractWizardDialog::Next()
{
  if (FNextButton->isEnabled() && FActiveFrame) {
    if (auto *validation = dynamic_cast<IWizardPageValidation *>(FActiveFrame)) {
      QString message;
      if (!validation->ValidatePage(message)) {
        // A page that asked the user itself has nothing more to say.
        if (!message.isEmpty())
          MessageDlg(message, mtError, QMessageBox::Ok);
        return;
      }
    }
  }
  // Once the end index is reached, a further Next closes the dialog. This has to come before the
  // HasStep test, which 999999 would fail.
  if (FFrameIndex == kWizardEnd) {
    close();
    return;
  }
  if (!HasStep(FFrameIndex))
    return;
  const int next = FRegisteredFrames[static_cast<size_t>(FFrameIndex)].FFrame->GetNextStep();
  // A page that disables Next has nowhere to go, whoever asks.
  if (next == kNoStep)
    return;
  FDirection = wdNext;
  FFrameIndex = next;
  // The callback sees the new index and may change it, since the code below reads FFrameIndex
  // again: if the page answered 2 and the callback calls SetPageIndex(3), step 3 is shown.
  if (OnNext)
    OnNext(this);
  if (FFrameIndex == kWizardEnd) {
    if (FLastStepIsProgress) {
      // The last page stays as the progress page; nothing leads away from it while the work runs.
      FPreviousButton->setEnabled(false);
      FNextButton->setEnabled(false);
    }
    FinishWizard();
    return;
  }
  Detach(false);
  ShowCurrentStep();
}

// Unlike Next it never validates, so a user can leave a page with wrong input backwards.
void TAbstractWizardDialog::Back()
{
  if (!HasStep(FFrameIndex))
    return;
  const int previous = FRegisteredFrames[static_cast<size_t>(FFrameIndex)].FFrame->GetPreviousStep();
  if (previous == kNoStep)
    return;
  FDirection = wdBack;
  FFrameIndex = previous;
  if (OnBack)
    OnBack(this);
  FNextButton->setText(NextCaption(false));
  Detach(false);
  ShowCurrentStep();
}

// Moves to the neighbouring index without validation, callbacks or a change of FDirection, and
// without asking the page. The caller must know that the step exists: from the last of 3 steps the
// index becomes 3, the page is taken out and none replaces it.
void TAbstractWizardDialog::GoNext()
{
  ++FFrameIndex;
  Detach(false);
  ShowCurrentStep();
}

void TAbstractWizardDialog::GoBack()
{
  --FFrameIndex;
  Detach(false);
  ShowCurrentStep();
}

// Detach comes before the index changes, so FFrameIndex still names the shown step; an unforced
// call would find equal names and keep the page.
void TAbstractWizardDialog::GotoStep(int AIndex)
{
  Detach(true);
  FFrameIndex = AIndex;
  ShowCurrentStep();
}

// Leaves the buttons, FOldStep and a page already in the content area as they are.
void TAbstractWizardDialog::EmbedPage(int AIndex)
{
  FFrameIndex = AIndex;
  if (HasStep(AIndex))
    Embed(FRegisteredFrames[static_cast<size_t>(AIndex)]);
}

void TAbstractWizardDialog::ReEmbedTask()
{
  if (!HasStep(FFrameIndex))
    return;
  const TWizardFrame &step = FRegisteredFrames[static_cast<size_t>(FFrameIndex)];
  const QString title = TopTitleLabel()->text(), subtitle = TopInfoLabel()->text();
  Embed(step);
  // Only the page comes back; the header keeps what it shows.
  TopTitleLabel()->setText(title);
  TopInfoLabel()->setText(subtitle);
}

// Steps are matched by the name stored at registration, whatever the new page is called. The old
// page is not deleted and FActiveFrame still points to it until the next Embed, so it must stay
// alive until then.
void TAbstractWizardDialog::UpdateAllTaskReferences(const QString &AName, TAbstractWizardPageFrame *AFrame)
{
  for (TWizardFrame &step : FRegisteredFrames)
    if (step.FName == AName)
      step.FFrame = AFrame;
}

QString TAbstractWizardDialog::ActivePageName() const
{
  return FActiveFrame ? FActiveFrame->objectName() : QString::fromLatin1(kNoActivePageName);
}

bool TAbstractWizardDialog::IsActiveStep(const QString &AName) const
{
  return FActiveFrame && FActiveFrame->objectName() == AName;
}

// This and NextState hold only until UpdateButtons next runs, which sets both buttons from the
// page's answers again.
void TAbstractWizardDialog::BackState(bool AValue)
{
  FPreviousButton->setEnabled(AValue);
}
void TAbstractWizardDialog::NextState(bool AValue)
{
  FNextButton->setEnabled(AValue);
}
void TAbstractWizardDialog::SetCancelState(bool AValue)
{
  FCancelButton->setEnabled(AValue);
}
bool TAbstractWizardDialog::CurrentNextState() const
{
  return FNextButton->isEnabled();
}
QAbstractButton *TAbstractWizardDialog::NextButtonRef() const
{
  return FNextButton;
}
QAbstractButton *TAbstractWizardDialog::BackButtonRef() const
{
  return FPreviousButton;
}
QAbstractButton *TAbstractWizardDialog::CancelButtonRef() const
{
  return FCancelButton;
}
void TAbstractWizardDialog::UpdateInfoCaption(const QString &AText)
{
  TopTitleLabel()->setText(AText);
}
void TAbstractWizardDialog::UpdateExtraCaption(const QString &AText)
{
  TopInfoLabel()->setText(AText);
}
void TAbstractWizardDialog::CloseWizard()
{
  close();
}

// False does not force the Next caption: a page that leads to kWizardEnd keeps Finish.
void TAbstractWizardDialog::FinishState(bool AValue)
{
  const bool finish =
      AValue ||
      (HasStep(FFrameIndex) && FRegisteredFrames[static_cast<size_t>(FFrameIndex)].FFrame->GetNextStep() == kWizardEnd);
  FNextButton->setText(NextCaption(finish));
}

// For a page whose answers have changed while it is shown. It also puts the registered title and
// subtitle back over texts set by UpdateInfoCaption and UpdateExtraCaption.
void TAbstractWizardDialog::PropagateCaptionUpdate()
{
  if (!HasStep(FFrameIndex))
    return;
  const TWizardFrame &step = FRegisteredFrames[static_cast<size_t>(FFrameIndex)];
  UpdateButtons(step);
  TopTitleLabel()->setText(step.FTitle);
  TopInfoLabel()->setText(step.FSubTitle);
}

void TAbstractWizardDialog::DisableDefaultButtons()
{
  // Makes keyPressEvent swallow a plain Escape as well, so neither Enter nor Escape ends the
  // dialog by accident.
  FDefaultButtonsDisabled = true;
  for (TQWJBitBtn *b : {FPreviousButton, FNextButton, FCancelButton}) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
}

void TAbstractWizardDialog::ApplyVisualSettings()
{
  ApplyTitleLook();
}

void TAbstractWizardDialog::MouseWheel(int ADelta)
{
  if (!FActiveFrame || ADelta == 0)
    return;
  if (auto *wheel = dynamic_cast<IWizardPageWheel *>(FActiveFrame)) {
    wheel->DoMouseWhellScroll(ADelta);
    return;
  }
  QScrollBar *bar = FActiveFrame->verticalScrollBar();
  // Only the sign of the delta counts: at position 10 a delta of 120 gives 10 - 24, raised to 0.
  // The scroll bar itself limits the lower end.
  bar->setValue(std::max(0, bar->value() + (ADelta > 0 ? -kWheelStep : kWheelStep)));
}

void TAbstractWizardDialog::showEvent(QShowEvent *AEvent)
{
  TUIBaseForm::showEvent(AEvent);
  // A spontaneous event comes from the window system, for instance on restoring a minimised
  // window, and must not start the wizard again.
  if (AEvent->spontaneous())
    return;
  ApplyVisualSettings();
  StartWizard();
}

void TAbstractWizardDialog::wheelEvent(QWheelEvent *AEvent)
{
  MouseWheel(AEvent->angleDelta().y());
  AEvent->accept();
}

void TAbstractWizardDialog::keyPressEvent(QKeyEvent *AEvent)
{
  if (FDefaultButtonsDisabled && AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
    AEvent->accept();
    return;
  }
  TUIBaseForm::keyPressEvent(AEvent);
}

// The page.

TAbstractWizardPageFrame::TAbstractWizardPageFrame(QWidget *AOwner, const QString &AName)
    : QScrollArea(AOwner), FOwner(AOwner), FContent(new QWidget)
{
  setObjectName(AName);
  setFrameShape(QFrame::NoFrame);
  // The content follows the width and height of the page, and scroll bars appear only when it
  // cannot shrink further.
  setWidgetResizable(true);
  FContent->setObjectName(AName + QLatin1String("Content"));
  setWidget(FContent);
  // Hidden until a step shows it, even when the dialog is already on the screen.
  setVisible(false);
  if (AOwner)
    TQWJStyleManager::GetInstance()->ApplyStyleToControls(AOwner, hhLeaveAsIs);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// Casts from QWidget across to the interface, so any owner that implements it will do; an owner
// already destroyed gives null.
IWizardMainForm *TAbstractWizardPageFrame::GetWizardMainForm() const
{
  return dynamic_cast<IWizardMainForm *>(FOwner.data());
}

void TAbstractWizardPageFrame::wheelEvent(QWheelEvent *AEvent)
{
  // The dialog decides how a page scrolls (the page itself, or by its scroll bar).
  if (auto *wizard = dynamic_cast<TAbstractWizardDialog *>(FOwner.data())) {
    wizard->MouseWheel(AEvent->angleDelta().y());
    // Accepting stops the event from travelling on to the dialog, whose wheelEvent would scroll a
    // second time.
    AEvent->accept();
    return;
  }
  QScrollArea::wheelEvent(AEvent);
}

} // namespace tavrin
