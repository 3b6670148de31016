#include "ui/controls/QWJFieldPanel.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJComponentsColorHelper.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tavrin {

TQWJFieldPanel::TQWJFieldPanel(QWidget *AOwner, bool ANoTabStop)
  : QFrame(AOwner), FLockedColor(FromQColor(QApplication::palette().color(QPalette::ToolTipBase)))
{
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  if (ANoTabStop)
    setFocusPolicy(Qt::NoFocus);
  FCheckBox = new TQWJGraphicCheckbox(this);
  FCheckBox->setObjectName(QStringLiteral("mCheckBox"));
  FCheckBox->setFocusPolicy(Qt::NoFocus);
  FCheckBox->setToolTip(TTavrinTranslationEngine::GetInstance().TagEditorString(42));
  FCheckBox->setGeometry(0, 4, 18, 17);
  connect(FCheckBox, &TQWJGraphicCheckbox::OnCheckBoxClick, this, [this] { CheckBoxClick(); });
  resize(130, 21);
}

bool TQWJFieldPanel::Locked() const { return FCheckBox->Checked(); }

void TQWJFieldPanel::SetLocked(bool AValue)
{
  FCheckBox->SetChecked(AValue);
  UpdateColor();
}

void TQWJFieldPanel::CheckBoxClick()
{
  UpdateColor();
  Q_EMIT OnCheckBoxClick(this);
}

QString TQWJFieldPanel::ChkCaption() const { return FCheckBox->CheckCaption(); }

void TQWJFieldPanel::SetChkCaption(const QString &AValue)
{
  if (FAutoSize)
    FCheckBox->resize(QFontMetrics(font()).horizontalAdvance(AValue) + FAutoSizeExtra, FCheckBox->height());
  FCheckBox->SetCheckCaption(AValue);
  FCheckBox->setAccessibleName(AValue);
  if (FInner) {
    QString name = AValue;
    FInner->setAccessibleName(name.remove(QLatin1Char('&')));
  }
}

void TQWJFieldPanel::WidenChkToCaption()
{
  const int text = QFontMetrics(FCheckBox->font()).horizontalAdvance(QString(FCheckBox->CheckCaption()).remove(QLatin1Char('&')));
  FCheckBox->resize(std::max(FCheckBox->width(), text + FAutoSizeExtra + 6), FCheckBox->height());
}

int TQWJFieldPanel::ChkWidth() const { return FCheckBox->width(); }

void TQWJFieldPanel::SetChkWidth(int AValue)
{
  FCheckBox->resize(AValue, FCheckBox->height());
  if (FInner && FInner->x() < AValue)
    SetEditLeft(AValue + 19);
}

void TQWJFieldPanel::SetLockedColor(TColor AValue) { FLockedColor = AValue; }

void TQWJFieldPanel::SetCheckColor(TColor AValue) { FCheckBox->SetCheckFont(FCheckBox->font(), AValue); }

void TQWJFieldPanel::SetControlColor(TColor AValue)
{
  if (FInner)
    PaintControl(FInner, AValue);
}

int TQWJFieldPanel::EditLeft() const { return FInner ? FInner->x() : 0; }

void TQWJFieldPanel::SetEditLeft(int AValue)
{
  if (!FInner)
    return;
  // The right edge stays where it is: the inner control grows or shrinks on its left.
  FInner->setGeometry(AValue, FInner->y(), qMax(0, width() - qMax(0, FRightGap) - AValue), FInner->height());
}

int TQWJFieldPanel::EditWidth() const { return FInner ? FInner->width() : 0; }

void TQWJFieldPanel::SetEditWidth(int AValue)
{
  if (!FInner)
    return;
  FInner->resize(AValue, FInner->height());
  FRightGap = width() - (FInner->x() + FInner->width());
}

TColor TQWJFieldPanel::FieldColour(TFieldColour AColour)
{
  switch (AColour) {
  case TFieldColour::Changed:
    return TQWJComponentsColorHelper::CHANGED_COLOR();
  case TFieldColour::Locked:
    return TQWJComponentsColorHelper::LOCKED_COLOR();
  case TFieldColour::Disabled:
    return TQWJComponentsColorHelper::DISABLED_COLOR();
  case TFieldColour::Normal:
    break;
  }
  return TQWJComponentsColorHelper::NORMAL_COLOR();
}

namespace {

struct TPendingFieldColour
{
  QPointer<QWidget> Control;
  TColor Colour;
};

struct TFieldPaintBatchState
{
  int Depth = 0;
  QHash<const QWidget *, TPendingFieldColour> Pending;
};

TFieldPaintBatchState &FieldPaintBatchState()
{
  static TFieldPaintBatchState state;
  return state;
}

} // namespace

TFieldPaintBatch::TFieldPaintBatch() { ++FieldPaintBatchState().Depth; }

TFieldPaintBatch::~TFieldPaintBatch()
{
  TFieldPaintBatchState &state = FieldPaintBatchState();
  if (--state.Depth > 0)
    return;
  const QHash<const QWidget *, TPendingFieldColour> pending = std::exchange(state.Pending, {});
  for (const TPendingFieldColour &p : pending)
    if (p.Control)
      TQWJFieldPanel::PaintControl(p.Control, p.Colour);
}

void TQWJFieldPanel::PaintControl(QWidget *AControl, TColor AColour)
{
  if (TFieldPaintBatchState &state = FieldPaintBatchState(); state.Depth > 0) {
    auto found = state.Pending.find(AControl);
    if (found == state.Pending.end())
      state.Pending.insert(AControl, {AControl, AColour});
    else
      found->Colour = AColour;
    return;
  }
  const QColor colour = ToQColor(AColour);
  // Disabled controls take the disabled group: the colour shows in every state.
  constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
  // A new palette travels through the control and its children: the pages repaint their fields for every file,
  // most of them in the colour they have.
  const QPalette &now = AControl->palette();
  if (AControl->autoFillBackground() &&
      std::all_of(std::begin(groups), std::end(groups), [&](QPalette::ColorGroup AGroup) {
        return now.isBrushSet(AGroup, QPalette::Base) && now.color(AGroup, QPalette::Base) == colour;
      }))
    return;
  QPalette p = now;
  for (QPalette::ColorGroup group : groups)
    p.setColor(group, QPalette::Base, colour);
  AControl->setPalette(p);
  AControl->setAutoFillBackground(true);
}

void TQWJFieldPanel::SetTextOnce(QLineEdit *ALine, const QString &AText)
{
  if (ALine->text() != AText)
    ALine->setText(AText);
}

TColor TQWJFieldPanel::PaintedColour(const QWidget *AControl)
{
  if (const TFieldPaintBatchState &state = FieldPaintBatchState(); state.Depth > 0)
    if (const auto found = state.Pending.constFind(AControl); found != state.Pending.cend())
      return found->Colour;
  return FromQColor(AControl->palette().color(QPalette::Active, QPalette::Base));
}

QStringList TQWJFieldPanel::ComboItemsOf(const QComboBox *ACombo)
{
  QStringList items;
  for (int i = 0; i < ACombo->count(); ++i)
    items << ACombo->itemText(i);
  return items;
}

void TQWJFieldPanel::SetInner(QWidget *AInner, bool AHasButton, QWidget *AKeyTarget)
{
  FInner = AInner;
  FKeyTarget = AKeyTarget;
  FHasButton = AHasButton;
  AInner->installEventFilter(this);
  // A combo box's line edit gets the keys first.
  for (QWidget *child : AInner->findChildren<QWidget *>())
    child->installEventFilter(this);
  FRightGap = width() - (AInner->x() + AInner->width());
}

bool TQWJFieldPanel::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The keys are taken where the keyboard delivers them: an editable combo box has the focus itself (its line edit
  // hands the focus to it) and passes the keys on to the line edit without filters, so they are taken at the combo
  // box, once; a key sent to the line edit comes to the combo box when the line edit leaves it.
  QWidget *target = FKeyTarget ? FKeyTarget : FInner;
  if (AEvent->type() == QEvent::KeyPress && FInner && AWatched == target) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_L && mods == Qt::AltModifier) {
      SetLocked(!Locked());
      return true;
    }
    if (FHasButton && key->key() == Qt::Key_F2 && mods == Qt::NoModifier) {
      ButtonClick();
      return true;
    }
    Q_EMIT OnKeyDown(key->key(), key->modifiers());
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

void TQWJFieldPanel::resizeEvent(QResizeEvent *AEvent)
{
  QFrame::resizeEvent(AEvent);
  // The inner control keeps its gap to the right edge (it is aligned right), the button stands at that edge.
  if (FRightButton)
    FRightButton->move(width() - FRightButton->width(), FRightButton->y());
  // An inner control made wider than the panel leaves room for (a gap below 0) follows too, up to the edge.
  if (FInner)
    FInner->resize(qMax(0, width() - qMax(0, FRightGap) - FInner->x()), FInner->height());
}

} // namespace tavrin
