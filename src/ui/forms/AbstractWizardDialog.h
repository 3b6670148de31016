#pragma once

// The base of every step-by-step dialog. It keeps the registered steps in order, shows one step's page at a time
// in its content area with the step's title and subtitle in the header, and moves between steps with Back and
// Next; each page decides where they lead. At the end index Next becomes Finish and the subclass's FinishWizard
// does the work.
//
// A subclass creates its pages with the dialog as owner, registers them in step order, and supplies
// FinishWizard. Showing the dialog starts the wizard at step 0 (a subclass's StartWizard may go elsewhere).

#include "ui/forms/AbstractWizardPageFrame.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>
#include <vector>

class QLabel;

namespace tavrin {

class TQWJBitBtn;

enum TWizardDirection
{
  wdBack,
  wdNext
};

struct TWizardFrame
{
  TAbstractWizardPageFrame *FFrame = nullptr; // owned by the dialog, not by the step
  QString FTitle;
  QString FSubTitle;
  QString FName; // the page's component name at registration: the key steps are found by
};

// What ActivePageName answers while no page is shown.
inline constexpr const char *kNoActivePageName = "{56BEBD2C-B64E-475F-861F-B7DCFCD9CCD6}";

class TAbstractWizardDialog : public TUIBaseForm, public IWizardMainForm
{
public:
  // AName is the component name (the wizard's own translation entry and its saved size go by it), ACaption the
  // designed window caption, translated here and shown as the header's title until a step has its own.
  // ALastStepIsProgress keeps the last page shown, with Back and Next disabled, while FinishWizard runs.
  TAbstractWizardDialog(QWidget *AOwner, const QString &AName, const QString &ACaption,
                        bool ALastStepIsProgress = false);
  ~TAbstractWizardDialog() override;

  void RegisterFrame(TAbstractWizardPageFrame *AFrame, const QString &ATitle, const QString &ASubTitle);

  virtual void FinishWizard() = 0;
  virtual void Next();
  virtual void Back();
  virtual void ShowCurrentStep();
  virtual void StartWizard();

  // IWizardMainForm
  int FrameIndex() const override { return FFrameIndex; }
  int NumberOfSteps() const override { return static_cast<int>(FRegisteredFrames.size()); }
  bool HasProcessed() const override { return FProcessed; }
  void FinishState(bool AValue) override;
  void GoNext() override;
  void GoBack() override;
  bool IsActiveStep(const QString &AName) const override;
  void GotoStep(int AIndex) override;
  void BackState(bool AValue) override;
  void NextState(bool AValue) override;
  void SetPageIndex(int AIndex) override { FFrameIndex = AIndex; }
  bool CurrentNextState() const override;
  QAbstractButton *NextButtonRef() const override;
  QAbstractButton *BackButtonRef() const override;
  QAbstractButton *CancelButtonRef() const override;
  void UpdateInfoCaption(const QString &AText) override;
  void UpdateExtraCaption(const QString &AText) override;
  void CloseWizard() override;

  void SetCancelState(bool AValue);
  void EmbedPage(int AIndex);
  void ReEmbedTask();
  void UpdateAllTaskReferences(const QString &AName, TAbstractWizardPageFrame *AFrame);
  QString ActivePageName() const;
  void PropagateCaptionUpdate();
  void DisableDefaultButtons();
  void ApplyVisualSettings();
  // The wheel over the dialog: the shown page scrolls itself when it can, else its scroll bar moves by 24.
  void MouseWheel(int ADelta);

  TWizardDirection Direction() const { return FDirection; }
  const QString &OldStep() const { return FOldStep; }
  bool EmbedEqualPages() const { return FEmbedEqualPages; }
  void SetEmbedEqualPages(bool AValue) { FEmbedEqualPages = AValue; }
  bool Processed() const { return FProcessed; }
  void SetProcessed(bool AValue) { FProcessed = AValue; }
  TAbstractWizardPageFrame *ActiveFrame() const { return FActiveFrame; }
  const TWizardFrame &Step(int AIndex) const { return FRegisteredFrames.at(static_cast<size_t>(AIndex)); }

  // Called after a button move has set the new index and before the step is shown.
  std::function<void(TAbstractWizardDialog *)> OnNext, OnBack;

  QLabel *TopTitleLabel() const { return ToolNameLabel(); }
  QLabel *TopInfoLabel() const { return HeaderInfoLabel(); }
  TQWJBitBtn *PreviousButton() const { return FPreviousButton; }
  TQWJBitBtn *NextButton() const { return FNextButton; }
  TQWJBitBtn *CancelButton() const { return FCancelButton; }

protected:
  void showEvent(QShowEvent *AEvent) override;
  void wheelEvent(QWheelEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  bool HasStep(int AIndex) const { return AIndex >= 0 && AIndex < NumberOfSteps(); }
  void Detach(bool AForced);
  void Embed(const TWizardFrame &AStep);
  // Back and Next enabled as the step's page answers, Next's caption Finish at the end.
  void UpdateButtons(const TWizardFrame &AStep);
  void SetHeaderShown(bool AShown);
  QString NextCaption(bool AFinish) const;

  std::vector<TWizardFrame> FRegisteredFrames;
  TAbstractWizardPageFrame *FActiveFrame = nullptr;
  TWizardDirection FDirection = wdNext;
  int FFrameIndex = 0;
  bool FLastStepIsProgress;
  QString FOldStep;
  bool FEmbedEqualPages = true;
  bool FProcessed = false;
  bool FDefaultButtonsDisabled = false;
  TQWJBitBtn *FPreviousButton, *FNextButton, *FCancelButton;
};

} // namespace tavrin
