/*
 * Holds a multi-line text under a padlock and colours it by comparing the current text with
 * FOrgContent. Typing and SetEditText go through textChanged, which repaints; SetDefault replaces
 * text and original together with signals blocked and repaints once at the end. A locked field
 * keeps both its text and its original.
 */
#include "tageditor/controls/QWJMemo.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

namespace tavrin {

TQWJMemo::TQWJMemo(QWidget *AOwner) : TQWJFieldPanel(AOwner, false)
{
  FCheckBox->setObjectName(QStringLiteral("FCheckBox"));
  FCheckBox->setGeometry(0, 0, 125, 21);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("FMemo"));
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setTabChangesFocus(true);
  resize(200, 120);
  // Padlock on top, a 7-pixel gap, the text filling the rest.
  FMemo->setGeometry(0, 28, width(), height() - 28);
  SetInner(FMemo, false);
  FRightGap = -1;
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    FState = FMemo->toPlainText() != FOrgContent;
    UpdateColor();
  });
  UpdateColor();
}

void TQWJMemo::resizeEvent(QResizeEvent *AEvent)
{
  QFrame::resizeEvent(AEvent);
  // Keeps a padlock that WidenChkToCaption has made wider than 125 pixels.
  FCheckBox->resize(qMax(FCheckBox->width(), 125), FCheckBox->height());
  FMemo->setGeometry(0, 28, width(), qMax(0, height() - 28));
}

void TQWJMemo::SetDefault(const QString &AText, const QString &AOrgText)
{
  if (Locked()) {
    FState = true;
  } else {
    FOrgContent = AOrgText;
    // Equal text is not set again, since setPlainText would move the caret to the start and drop
    // the undo history.
    if (FMemo->toPlainText() != AText) {
      const QSignalBlocker block(FMemo);
      FMemo->setPlainText(AText);
    }
    FState = false;
  }
  UpdateColor();
}

bool TQWJMemo::State() const { return FMemo->toPlainText() != FOrgContent; }

void TQWJMemo::UpdateColor()
{
  // The order of the tests is the precedence: a locked field shows the locked colour even when
  // disabled.
  TFieldColour colour = TFieldColour::Normal;
  if (FLocked)
    colour = TFieldColour::Locked;
  else if (!FcEnabled)
    colour = TFieldColour::Disabled;
  else if (State())
    colour = TFieldColour::Changed;
  PaintControl(FMemo, FieldColour(colour));
}

void TQWJMemo::SetLocked(bool AValue)
{
  FLocked = AValue;
  TQWJFieldPanel::SetLocked(AValue);
}

void TQWJMemo::CheckBoxClick() { SetLocked(FCheckBox->Checked()); }

void TQWJMemo::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  FMemo->setEnabled(AValue);
  FCheckBox->setEnabled(AValue);
  UpdateColor();
}

QString TQWJMemo::Content() const { return FMemo->toPlainText(); }

void TQWJMemo::SetEditText(const QString &AValue) { FMemo->setPlainText(AValue); }

QPoint TQWJMemo::CaretPos() const
{
  // Lines are text blocks, so a long line wrapped on screen counts once.
  const QTextCursor cursor = FMemo->textCursor();
  return QPoint(cursor.positionInBlock(), cursor.blockNumber());
}

void TQWJMemo::SetCaretPos(const QPoint &APos)
{
  const QTextBlock block = FMemo->document()->findBlockByNumber(APos.y());
  if (!block.isValid())
    return;
  QTextCursor cursor(block);
  // A block's length includes its separator, so length() - 1 is the end of the line: for "abc" the
  // length is 4, and column 10 becomes 3. A line number that does not exist leaves the caret
  // alone.
  cursor.setPosition(block.position() + qMin(APos.x(), block.length() - 1));
  FMemo->setTextCursor(cursor);
}

void TQWJMemo::SetCheckBoxCaption(const QString &AValue)
{
  FCheckBoxCaption = AValue;
  SetChkCaption(AValue);
  WidenChkToCaption();
}

} // namespace tavrin
