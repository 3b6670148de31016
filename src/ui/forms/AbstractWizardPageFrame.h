#pragma once

// A page of a step-by-step dialog and the interfaces between page and dialog. Each page says where Back and Next
// lead (a step index, kNoStep to disable the button, kWizardEnd for Next to finish), so a wizard can branch and
// skip. A page scrolls: subclasses put their controls into Content().

#include <QPointer>
#include <QScrollArea>
#include <QString>

class QAbstractButton;

namespace tavrin {

constexpr int kNoStep = -1;
constexpr int kWizardEnd = 999999;

// What a page may ask of its dialog.
class IWizardMainForm
{
public:
  virtual ~IWizardMainForm() = default;
  virtual int FrameIndex() const = 0;
  virtual int NumberOfSteps() const = 0;
  virtual bool HasProcessed() const = 0;
  virtual void FinishState(bool AValue) = 0;
  virtual void GoNext() = 0;
  virtual void GoBack() = 0;
  virtual bool IsActiveStep(const QString &AName) const = 0;
  virtual void GotoStep(int AIndex) = 0;
  virtual void BackState(bool AValue) = 0;
  virtual void NextState(bool AValue) = 0;
  virtual void SetPageIndex(int AIndex) = 0;
  virtual bool CurrentNextState() const = 0;
  virtual QAbstractButton *NextButtonRef() const = 0;
  virtual QAbstractButton *BackButtonRef() const = 0;
  virtual QAbstractButton *CancelButtonRef() const = 0;
  virtual void UpdateInfoCaption(const QString &AText) = 0;
  virtual void UpdateExtraCaption(const QString &AText) = 0;
  virtual void CloseWizard() = 0;
};

// A page that may refuse to be left forward; AMessage is shown as an error (none when the page told the user
// itself).
class IWizardPageValidation
{
public:
  virtual ~IWizardPageValidation() = default;
  virtual bool ValidatePage(QString &AMessage) = 0;
};

// A page that scrolls itself on the mouse wheel.
class IWizardPageWheel
{
public:
  virtual ~IWizardPageWheel() = default;
  virtual void DoMouseWhellScroll(int ADelta) = 0;
};

class TAbstractWizardPageFrame : public QScrollArea
{
public:
  // AOwner is the wizard dialog, which owns the page; the page stays hidden until a step shows it. AName is the
  // component name: steps find the page by it, and translation goes by it. A subclass that adds translated
  // controls translates itself again once they exist
  // (TTavrinTranslationEngine::Translate).
  TAbstractWizardPageFrame(QWidget *AOwner, const QString &AName);

  virtual void ShowTask() {}
  virtual int GetPreviousStep() = 0;
  virtual int GetNextStep() = 0;

  // The dialog that owns the page; null when the owner is no wizard.
  IWizardMainForm *GetWizardMainForm() const;
  QWidget *Content() const { return FContent; }

protected:
  void wheelEvent(QWheelEvent *AEvent) override;

private:
  QPointer<QWidget> FOwner;
  QWidget *FContent;
};

} // namespace tavrin
