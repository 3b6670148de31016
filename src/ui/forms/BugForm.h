#pragma once

#include "ui/forms/BugReporterForm.h"

namespace tavrin {

// "Tavrin - Application Exception": an error nobody caught, with the offer to report it.
class TBugForm : public TReportFormBase
{
public:
  TBugForm(const Exception &error, const QString &screenshot, const QString &callstack, const QString &formClass,
           const QString &formName, QWidget *parent = nullptr);
  // Opens the window for an exception caught at the top of an event handler (not modal).
  static TBugForm *ShowForException(const Exception &error);
  QLabel *ErrorLabel() const { return FErrorLabel; }

protected:
  QList<QPair<QString, QByteArray>> Fields() const override;
  void BeforeSend() override;
  QString FailureText() const override;

private:
  QString FClassName, FMessage, FCallstack, FFormClass, FFormName;
  QLabel *FErrorLabel;
};

} // namespace tavrin
