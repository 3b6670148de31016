#pragma once

// The plain lockable one-line field.

#include "ui/controls/QWJFieldPanel.h"

class QLineEdit;

namespace tavrin {

class TQWJEdit : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJEdit(QWidget *AOwner = nullptr);

  // Locked: the shown text stays and the field counts as modified; else text and original become AValue.
  void SetDefault(const QString &AValue);
  QString EditText() const;
  // A program-made change: the modified flag follows.
  void SetEditText(const QString &AValue);
  bool State() const override { return FState; }
  // Sets the padlock only (no repaint, no callback).
  void SetLocked(bool AValue) override;
  bool cEnabled() const { return isEnabled(); }
  void SetcEnabled(bool AValue);
  void SetLockedColor(TColor AValue) override;
  void SetColor(TColor AValue);
  int MaxLength() const;
  void SetMaxLength(int AValue);
  QLineEdit *Edit() const { return mEdit; }

Q_SIGNALS:
  void OnEditExit(QObject *ASender);

protected:
  void CheckBoxClick() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void EditChange();
  void PaintLockState();

  QLineEdit *mEdit;
  bool FState = false;
  QString mOriginalContent;
};

} // namespace tavrin
