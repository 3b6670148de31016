#pragma once

// The lockable multi-line field (lyrics, biography and other long texts): the padlock above, the text below.

#include "ui/controls/QWJFieldPanel.h"

#include <QPoint>

class QPlainTextEdit;

namespace tavrin {

class TQWJMemo : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJMemo(QWidget *AOwner = nullptr);

  void SetDefault(const QString &AText, const QString &AOrgText);
  bool State() const override;
  void UpdateColor() override;
  void SetLocked(bool AValue) override;
  bool cEnabled() const { return FcEnabled; }
  void SetcEnabled(bool AValue);
  QString Content() const;
  QString EditText() const { return Content(); }
  void SetEditText(const QString &AValue);
  // Column and line of the caret.
  QPoint CaretPos() const;
  void SetCaretPos(const QPoint &APos);
  QString CheckBoxCaption() const { return FCheckBoxCaption; }
  void SetCheckBoxCaption(const QString &AValue);
  QPlainTextEdit *Memo() const { return FMemo; }

protected:
  void CheckBoxClick() override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  QPlainTextEdit *FMemo;
  QString FOrgContent;
  bool FState = false;
  bool FcEnabled = false;
  bool FLocked = false;
  QString FCheckBoxCaption;
};

} // namespace tavrin
