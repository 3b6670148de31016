/*
 * Puts a genre combo beside the lock box and judges modification by comparing its text with the
 * original genre. A text change, typed or set, passes through GenreChange, which renews the flag
 * and the colour; SetComboItems blocks that path while it refills the list.
 */
#include "tageditor/controls/QWJGenre.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace tavrin {

TQWJSimpleGenre::TQWJSimpleGenre(QWidget *AOwner) : TAbstractQWJGenre(AOwner, false)
{
  FCheckBox->setObjectName(QStringLiteral("FLockCheck"));
  FCheckBox->setGeometry(0, 0, 81, 21);
  FGenreCombo = new QComboBox(this);
  FGenreCombo->setObjectName(QStringLiteral("FGenreCombo"));
  FGenreCombo->setEditable(true);
  FGenreCombo->setInsertPolicy(QComboBox::NoInsert);
  FGenreCombo->setGeometry(118, 0, 100, 21);
  FGenreCombo->setEnabled(false);
  resize(218, 21);
  SetInner(FGenreCombo, false);
  const QString caption = TTavrinTranslationEngine::GetInstance().TagEditorFieldString(8);
  // An empty translation leaves the English caption, with its accelerator.
  SetChkCaption(caption.isEmpty() ? QStringLiteral("&Genre") : caption);
  connect(FGenreCombo, &QComboBox::editTextChanged, this, [this] { GenreChange(); });
  PaintControl(FGenreCombo, FieldColour(TFieldColour::Disabled));
  // Shown at once only inside an owner; without one the widget would open as a window of its own.
  if (AOwner) {
    show();
    raise();
  }
}

void TQWJSimpleGenre::GenreChange()
{
  FState = FGenreCombo->currentText() != FOrgGenreText;
  UpdateColor();
}

bool TQWJSimpleGenre::State() const { return FGenreCombo->currentText() != FOrgGenreText; }

QStringList TQWJSimpleGenre::ComboItems() const { return ComboItemsOf(FGenreCombo); }

void TQWJSimpleGenre::SetComboItems(const QStringList &AItems)
{
  const QString text = FGenreCombo->currentText();
  QStringList sorted = AItems;
  // Ignoring case puts "blues" before "Rock"; a case-sensitive order would put the capital first.
  // The caller's list is untouched, as a copy is sorted.
  sorted.sort(Qt::CaseInsensitive);
  {
    // Clearing and refilling alter the edit text, which would run GenreChange on passing values.
    // The saved text is put back before the blocker ends.
    const QSignalBlocker block(FGenreCombo);
    FGenreCombo->clear();
    FGenreCombo->addItems(sorted);
    FGenreCombo->setEditText(text);
  }
}

QString TQWJSimpleGenre::Genre() const { return FGenreCombo->currentText(); }

// The signal is not blocked here, so a different text updates state and colour through
// GenreChange.
void TQWJSimpleGenre::SetGenre(const QString &AValue) { FGenreCombo->setEditText(AValue); }

void TQWJSimpleGenre::SetcEnabled(bool AValue)
{
  FEnabled = AValue;
  FGenreCombo->setEnabled(AValue);
  UpdateColor();
}

void TQWJSimpleGenre::SetDefault(const QString &AValue, const QString &AOriginal)
{
  if (Locked()) {
    FState = true;
    return;
  }
  // Set before the text, because setEditText can run GenreChange immediately and that must see the
  // new original.
  FOrgGenreText = AOriginal;
  FGenreCombo->setEditText(AValue);
  // The change notification repaints; a text equal to the shown one raises none.
  GenreChange();
}

void TQWJSimpleGenre::AdjustWidth(int ANewWidth)
{
  Q_UNUSED(ANewWidth);
  // 118 is the combo's left edge, so it fills the rest of the panel: a width of 218 gives 100, and
  // a panel narrower than 118 gives 0, not a negative size.
  FGenreCombo->resize(qMax(0, width() - 118), FGenreCombo->height());
  FRightGap = 0;
}

void TQWJSimpleGenre::UpdateColor()
{
  TFieldColour colour = TFieldColour::Normal;
  // Disabled outranks locked here, the reverse of the order in TQWJComboField.
  if (!FEnabled)
    colour = TFieldColour::Disabled;
  else if (Locked())
    colour = TFieldColour::Locked;
  else if (State())
    colour = TFieldColour::Changed;
  PaintControl(FGenreCombo, FieldColour(colour));
  if (QLineEdit *line = FGenreCombo->lineEdit())
    PaintControl(line, FieldColour(colour));
}

void TQWJSimpleGenre::DeselectText()
{
  if (QLineEdit *line = FGenreCombo->lineEdit())
    line->deselect();
}

bool TQWJSimpleGenre::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Leaving the combo is reported first; the event then goes on to the base filter.
  if (AWatched == FGenreCombo && AEvent->type() == QEvent::FocusOut)
    Q_EMIT OnEditExit(this);
  return TAbstractQWJGenre::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
