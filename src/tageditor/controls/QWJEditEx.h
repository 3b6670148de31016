#pragma once

// The quick edit panel's fields: an edit and a combo box that keep an original value and a modified flag,
// without a lock; enabled or disabled colour only.

#include "ui/look/QWJGraphicHelper.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace tavrin {

class TQWJEditEx : public QLineEdit
{
  Q_OBJECT

public:
  explicit TQWJEditEx(QWidget *AOwner = nullptr);

  void SetDefault(const QString &AValue);
  bool State() const { return FState; }
  void SetState(bool AValue) { FState = AValue; }
  // Sets the text and runs the change handling.
  void SetNewText(const QString &AText);
  bool cEnabled() const { return FcEnabled; }
  void SetcEnabled(bool AValue);

Q_SIGNALS:
  void OnEditExit(QObject *ASender);
  void OnEditChange(QObject *ASender);

protected:
  void focusOutEvent(QFocusEvent *AEvent) override;

private:
  void EditChange();

  QString FOriginalText;
  bool FState = false;
  bool FcEnabled = true;
};

class TQWJComboBoxEx : public QComboBox
{
  Q_OBJECT

public:
  explicit TQWJComboBoxEx(QWidget *AOwner = nullptr);

  void SetDefault(const QString &AValue);
  virtual void SetDefault(int AIndex);
  bool State() const { return FState; }
  void SetState(bool AValue) { FState = AValue; }
  void SetNewText(const QString &AText);
  bool cEnabled() const { return FcEnabled; }
  void SetcEnabled(bool AValue);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor AValue) { FDisabledColor = AValue; }
  // The host's exit callback carries its capitalisation.
  void DoCapitalize() { Q_EMIT OnComboExit(this); }

Q_SIGNALS:
  void OnComboExit(QObject *ASender);
  void OnComboChange(QObject *ASender);

protected:
  void focusOutEvent(QFocusEvent *AEvent) override;
  // FState from the shown text against the original; raises OnComboChange.
  virtual void ComboChange();
  // Sets the shown text or selection without the change handling.
  void Quietly(const std::function<void()> &AChange);

  QString FOriginalText;
  bool FState = false;
  bool FcEnabled = true;
  TColor FDisabledColor;
  bool FLoading = false;
};

} // namespace tavrin
