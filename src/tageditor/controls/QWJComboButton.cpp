/*
 * Adds a button at the right edge of the combo field and a second ground for being modified, a
 * pair of flags compared with each other. A click goes to the bound action if there is one,
 * otherwise out as OnButtonClick.
 */
#include "tageditor/controls/QWJComboButton.h"

#include "ui/controls/QWJBitBtn.h"

#include <QAction>
#include <QComboBox>

namespace tavrin {

TQWJComboButton::TQWJComboButton(QWidget *AOwner) : TQWJCombo(AOwner)
{
  FAutoSizeExtra = 19;
  FButton = new TQWJBitBtn(this);
  FButton->setObjectName(QStringLiteral("FButton"));
  FButton->setGeometry(130, 0, 21, 21);
  FButton->setFocusPolicy(Qt::NoFocus);
  resize(151, 21);
  FRightGap = 21;
  FRightButton = FButton;
  FHasButton = true;
  connect(FButton, &QPushButton::clicked, this, [this] { ButtonClick(); });
}

// The text may be untouched and the field still modified, as when the default flag is false and
// the current one true.
bool TQWJComboButton::State() const { return TQWJCombo::State() || FDefaultMultiple != FMultipleState; }

// Hides the base method, which is not virtual, so a call through a base pointer runs that one
// instead. Here the padlock stays usable and the colour is renewed at once.
void TQWJComboButton::SetcEnabled(bool AValue)
{
  mEnabled = AValue;
  FComboBox->setEnabled(AValue);
  UpdateColor();
}

void TQWJComboButton::SetAction(QAction *AAction) { FAction = AAction; }

void TQWJComboButton::ButtonClick()
{
  if (FAction) {
    FAction->trigger();
    return;
  }
  Q_EMIT OnButtonClick(this);
  // A handler may have called SetMultipleState, which does not repaint.
  UpdateColor();
}

} // namespace tavrin
