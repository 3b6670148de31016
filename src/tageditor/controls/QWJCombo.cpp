/*
 * Compares the combo's text with a remembered original to decide whether the field was modified. A
 * change by the user, or through SetItemIndex, arrives as a combo signal and reaches ComboChange
 * while FEventsEnabled is set. SetDefault, SetEditText, SetItems, AddItemOnce and RestoreText
 * silence those signals while they work; the first two then settle state and colour themselves. A
 * set of the list's entries serves AddItemOnce and is rebuilt after the model reports some other
 * change.
 */
#include "tageditor/controls/QWJCombo.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrin {

TQWJCombo::TQWJCombo(QWidget *AOwner) : TQWJComboField(AOwner, 21)
{
  FAutoSizeExtra = 29;
  // Must come before the completer calls below: the completer belongs to the line edit, which
  // exists only while the combo is editable.
  FComboBox->setEditable(true);
  FComboBox->setInsertPolicy(QComboBox::NoInsert);
  FComboBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
  FComboBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  SetInner(FComboBox, false);
  connect(FComboBox, &QComboBox::editTextChanged, this, [this] {
    if (FEventsEnabled)
      ComboChange();
  });
  // Picking an entry in an editable combo raises both signals, so ComboChange can run twice for
  // one choice. A fixed list has no edit text and depends on this one.
  connect(FComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (FEventsEnabled)
      ComboChange();
  });
  // A change of the list by any other way than AddItemOnce makes the set of entries stale.
  QAbstractItemModel *items = FComboBox->model();
  // These signals come from the model, so a QSignalBlocker on the combo does not hold them back;
  // SetItems therefore still makes the set stale.
  const auto stale = [this] {
    if (!FAddingItem)
      FItemSetValid = false;
  };
  connect(items, &QAbstractItemModel::rowsInserted, this, stale);
  connect(items, &QAbstractItemModel::rowsRemoved, this, stale);
  connect(items, &QAbstractItemModel::modelReset, this, stale);
  connect(items, &QAbstractItemModel::dataChanged, this, stale);
  UpdateColor();
}

void TQWJCombo::SetDefault(int AIndex)
{
  if (Locked()) {
    FState = true;
  } else {
    // Without the blocker ComboChange would compare the new text with the previous original and
    // report a change.
    const QSignalBlocker block(FComboBox);
    FComboBox->setCurrentIndex(AIndex);
    mOriginalContent = FComboBox->currentText();
    FState = false;
  }
  UpdateColor();
}

void TQWJCombo::SetDefault(const QString &AValue, const QString &AOriginal, bool AEmptyOutOriginal)
{
  if (Locked()) {
    FState = true;
  } else {
    // The page sets every field for every file: a text the combo shows already is left alone. (A text set by
    // the program is never completed: the completer answers the user's typing only.)
    if (FComboBox->currentText() != AValue) {
      const QSignalBlocker block(FComboBox);
      FComboBox->setEditText(AValue);
    }
    // The text may differ from the original right after loading: with AValue "A" and AOriginal
    // "B", State() is true although FState is cleared below.
    mOriginalContent = AEmptyOutOriginal ? QString() : AOriginal;
    FState = false;
  }
  UpdateColor();
}

QString TQWJCombo::EditText() const { return FComboBox->currentText(); }

void TQWJCombo::SetEditText(const QString &AValue)
{
  // A fixed list is set by searching for an exact entry; a text it does not hold gives index -1,
  // so nothing is selected and the shown text becomes empty. The lock is not consulted here.
  if (FComboBox->currentText() != AValue || !FComboBox->isEditable()) {
    const QSignalBlocker block(FComboBox);
    if (FComboBox->isEditable())
      FComboBox->setEditText(AValue);
    else
      FComboBox->setCurrentIndex(FComboBox->findText(AValue));
  }
  FState = FComboBox->currentText() != mOriginalContent;
  // Called directly because the signals were blocked, so OnComboChange is raised even for an equal
  // text or after DisableEvents.
  ComboChange();
  UpdateColor();
}

bool TQWJCombo::DiffersFromOriginal() const { return FComboBox->currentText() != mOriginalContent; }

QStringList TQWJCombo::Items() const { return ComboItemsOf(FComboBox); }

void TQWJCombo::SetItems(const QStringList &AItems)
{
  const QSignalBlocker block(FComboBox);
  // Clearing empties the edit text and the first entry added to an empty list may be selected, so
  // the typed text is saved here and put back at the end. A fixed list's earlier choice is not
  // restored.
  const QString text = FComboBox->currentText();
  FComboBox->clear();
  FComboBox->addItems(AItems);
  if (FComboBox->isEditable())
    FComboBox->setEditText(text);
}

void TQWJCombo::AddItemOnce(const QString &AItem)
{
  if (!FItemSetValid) {
    const QStringList items = Items();
    FItemSet = QSet<QString>(items.begin(), items.end());
    FItemSetValid = true;
  }
  if (FItemSet.contains(AItem))
    return;
  const QSignalBlocker block(FComboBox);
  const QString text = FComboBox->currentText();
  // Keeps the rowsInserted signal from marking the set stale; the new entry is put into the set by
  // hand below, so adding many entries needs no rebuild.
  FAddingItem = true;
  FComboBox->addItem(AItem);
  FAddingItem = false;
  FItemSet.insert(AItem);
  if (FComboBox->isEditable())
    FComboBox->setEditText(text);
}

int TQWJCombo::ItemIndex() const { return FComboBox->currentIndex(); }

void TQWJCombo::SetItemIndex(int AValue) { FComboBox->setCurrentIndex(AValue); }

void TQWJCombo::SetSorted(bool AValue)
{
  // Sorts once: entries appended later go to the end, and false leaves the order alone. The set
  // stays usable since it does not depend on order.
  if (AValue)
    FComboBox->model()->sort(0);
}

int TQWJCombo::MaxLength() const
{
  // 32767 is the line edit's own default and stands for no limit, reported as 0. SetMaxLength(0)
  // stores 32767 and reads back as 0, while 30 reads back as 30.
  return FComboBox->lineEdit() && FComboBox->lineEdit()->maxLength() != 32767 ? FComboBox->lineEdit()->maxLength() : 0;
}

void TQWJCombo::SetMaxLength(int AValue)
{
  if (FComboBox->lineEdit())
    FComboBox->lineEdit()->setMaxLength(AValue > 0 ? AValue : 32767);
}

void TQWJCombo::SetDropDownCount(int ANumber) { FComboBox->setMaxVisibleItems(ANumber); }

void TQWJCombo::DoSetListStyle()
{
  // This deletes the line edit and its completer, which is why other methods test both for null.
  FComboBox->setEditable(false);
  UpdateColor();
}

void TQWJCombo::SetAutoComplete(bool AState)
{
  if (FComboBox->completer())
    FComboBox->completer()->setCompletionMode(AState ? QCompleter::InlineCompletion : QCompleter::UnfilteredPopupCompletion);
  FComboBox->setProperty("AutoComplete", AState);
}

bool TQWJCombo::GetAutoComplete() const
{
  const QVariant v = FComboBox->property("AutoComplete");
  // Unset means true, matching the inline completion chosen in the constructor. The property also
  // keeps the setting readable when there is no completer.
  return v.isValid() ? v.toBool() : true;
}

void TQWJCombo::SetCustomHint(const QString &AHint) { FComboBox->setToolTip(AHint); }

// A plain flag, not a counter: one EnableEvents ends any number of DisableEvents calls.
void TQWJCombo::DisableEvents() { FEventsEnabled = false; }

void TQWJCombo::EnableEvents() { FEventsEnabled = true; }

void TQWJCombo::StoreText() { FStoredText = FComboBox->currentText(); }

void TQWJCombo::RestoreText()
{
  const QSignalBlocker block(FComboBox);
  if (FComboBox->isEditable())
    FComboBox->setEditText(FStoredText);
}

void TQWJCombo::DeselectText()
{
  if (QLineEdit *line = FComboBox->lineEdit())
    line->deselect();
}

// Going straight to QFrame skips both field filters, so OnComboExit is not raised, yet the combo
// itself still receives the event.
bool TQWJCombo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // While the page changes texts itself, neither the exit callback nor the keys.
  if (!FEventsEnabled && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::FocusOut))
    return QFrame::eventFilter(AWatched, AEvent);
  return TQWJComboField::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
