/*
 * Edits one grid cell through a temporary widget laid over the view. PrepareEdit creates the
 * hidden widget, loads the cell's value into it and registers it with the session; BeginEdit shows
 * it; EndEdit asks the subclass for a value and writes it to the model, while CancelEdit just
 * hides the widget. Both endings set FStopping, which blocks further calls until the next
 * PrepareEdit. Keys pass through the event filter, which does not end the edit itself but emits
 * requests the owner has to answer. CreateEditLink chooses the subclass for an editor kind.
 */
#include "viewkit/grid/CellEditors.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/cache/ContentCache.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

namespace {

class TStringEditLink : public TPropertyEditLink
{
public:
  using TPropertyEditLink::TPropertyEditLink;

protected:
  QWidget *CreateEditor(QWidget *AParent) override
  {
    auto *combo = new QComboBox(AParent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Filling an empty combo selects its first entry, so the cached values put text into the
    // editor until LoadValue replaces it.
    if (Glo()->Reg()->DTE_UsePreviousData())
      if (const auto cached = TContentCacheManager::GetInstance().FindCacheItem(FColumnName))
        combo->addItems(cached->Contents());
    connect(combo, &QComboBox::currentTextChanged, this, [this](const QString &AText) { FEditText = AText; });
    return combo;
  }
  void LoadValue(const QVariant &AValue) override
  {
    // Set here as well as by the signal: currentTextChanged stays silent when the cell's text
    // equals what the combo already shows, for example the first cached entry, and FEditText would
    // then keep its old value.
    FEditText = AValue.toString();
    static_cast<QComboBox *>(FEdit.data())->setEditText(FEditText);
  }
  bool StoredValue(QVariant &AValue) override
  {
    // The capitalizer setting is applied on storing, so the cell may receive a text that differs
    // from the typed one.
    AValue = TZ9GlobalNames::DoCapitalize(Glo()->Reg()->PREFS_UseCapitalizer(), FEditText, false);
    return true;
  }
};

class TSpinEditLink : public TPropertyEditLink
{
public:
  using TPropertyEditLink::TPropertyEditLink;

protected:
  QWidget *CreateEditor(QWidget *AParent) override
  {
    auto *spin = new QSpinBox(AParent);
    // setValue clamps to this range, so 12000 would show as 9999; an empty cell loads as 0.
    spin->setRange(0, 9999);
    spin->setFixedHeight(21);
    return spin;
  }
  void LoadValue(const QVariant &AValue) override { static_cast<QSpinBox *>(FEdit.data())->setValue(AValue.toInt()); }
  bool StoredValue(QVariant &AValue) override
  {
    AValue = static_cast<QSpinBox *>(FEdit.data())->value();
    return true;
  }
};

// The image combos: an entry per name, entry i with picture i.
class TImageComboEditLink : public TPropertyEditLink
{
public:
  TImageComboEditLink(const QString &AColumnName, const QList<QIcon> &AImages, QStringList ANames,
                      TChangeEvent AChangeEvent)
    : TPropertyEditLink(AColumnName, std::move(AChangeEvent)), FImageList(AImages), FNames(std::move(ANames))
  {
  }

protected:
  QWidget *CreateEditor(QWidget *AParent) override
  {
    auto *combo = new QComboBox(AParent);
    // The item data keeps the entry's original number, which the position no longer gives once a
    // subclass sorts the list. Names beyond the last picture get an empty icon.
    for (int i = 0; i < FNames.size(); ++i)
      combo->addItem(i < FImageList.size() ? FImageList[i] : QIcon(), FNames[i], i);
    return combo;
  }
  QComboBox *Combo() const { return static_cast<QComboBox *>(FEdit.data()); }

  QList<QIcon> FImageList;
  QStringList FNames;
};

// Rating and popularity: stored 0..255, chosen by step. A stored value between steps shows the nearest step and
// stays as it is unless another entry is chosen.
class TRatingEditLink : public TImageComboEditLink
{
public:
  using TImageComboEditLink::TImageComboEditLink;

protected:
  void LoadValue(const QVariant &AValue) override
  {
    FOpened = NearestRatingStep(AValue.toInt());
    Combo()->setCurrentIndex(FOpened);
  }
  // Answering false makes EndEdit skip both the write and the change event, which is how an
  // in-between value survives opening and closing the editor.
  bool StoredValue(QVariant &AValue) override
  {
    const int chosen = Combo()->currentIndex();
    if (chosen == FOpened || chosen < 0)
      return false;
    AValue = int(TQWJClassHelper::UpsizeRating(uint8_t(chosen)));
    return true;
  }

private:
  int FOpened = -1;
};

class TQualityEditLink : public TImageComboEditLink
{
public:
  using TImageComboEditLink::TImageComboEditLink;

protected:
  void LoadValue(const QVariant &AValue) override { Combo()->setCurrentIndex(AValue.toInt()); }
  bool StoredValue(QVariant &AValue) override
  {
    // No selection (-1) is stored as 0, and the mask keeps the result within 0 to 127.
    AValue = qMax(0, Combo()->currentIndex()) & 0x7F;
    return true;
  }
};

// Release types are listed by name; each entry keeps its picture, whose number is the type.
class TReleaseTypeEditLink : public TImageComboEditLink
{
public:
  using TImageComboEditLink::TImageComboEditLink;

protected:
  QWidget *CreateEditor(QWidget *AParent) override
  {
    auto *combo = static_cast<QComboBox *>(TImageComboEditLink::CreateEditor(AParent));
    // Sorting moves the item data along with the names, so from here on an entry is identified by
    // its data: the one added third keeps 2 even if it now stands first.
    combo->model()->sort(0);
    return combo;
  }
  // Looks up the low byte of the value among the item data; a type without an entry gives -1 and
  // leaves the combo without a selection.
  void LoadValue(const QVariant &AValue) override { Combo()->setCurrentIndex(Combo()->findData(AValue.toInt() & 0xFF)); }
  bool StoredValue(QVariant &AValue) override
  {
    AValue = int(TZ9GlobalNames::GetReleaseTypeByImageIndex(Combo()->currentData().toInt()));
    return true;
  }
};

class TTimeEditLink : public TPropertyEditLink
{
public:
  using TPropertyEditLink::TPropertyEditLink;

protected:
  QWidget *CreateEditor(QWidget *AParent) override
  {
    auto *edit = new QLineEdit(AParent);
    // Three two-digit groups with underscores for empty places; the loaded text has to fit this
    // form, and TextLengthToInt reads it back.
    edit->setInputMask(QStringLiteral("99:99:99;_"));
    edit->setFocusPolicy(Qt::StrongFocus);
    return edit;
  }
  void LoadValue(const QVariant &AValue) override
  {
    static_cast<QLineEdit *>(FEdit.data())->setText(TQWJClassHelper::FormatTime(AValue.toLongLong(), true));
  }
  bool StoredValue(QVariant &AValue) override
  {
    AValue = TQWJClassHelper::TextLengthToInt(static_cast<QLineEdit *>(FEdit.data())->text());
    return true;
  }
};

} // namespace

// Compares the stored forms of the steps, using the same conversion as storing does. The
// comparison is strict, so a value exactly halfway between steps 3 and 4 gives 3.
int NearestRatingStep(int AStored)
{
  int best = 0;
  for (int step = 1; step <= 10; ++step)
    if (std::abs(int(TQWJClassHelper::UpsizeRating(uint8_t(step))) - AStored) <
        std::abs(int(TQWJClassHelper::UpsizeRating(uint8_t(best))) - AStored))
      best = step;
  return best;
}

TPropertyEditLink::TPropertyEditLink(const QString &AColumnName, TChangeEvent AChangeEvent)
  : FColumnName(AColumnName), FChangeEvent(std::move(AChangeEvent))
{
}

TPropertyEditLink::~TPropertyEditLink()
{
  // Must precede the delete, which clears FEdit. The session is reset only if it still points at
  // this editor, because another link may have registered its own since.
  if (TTavrinSession::GetInstance()->EditControl() == FEdit)
    TTavrinSession::GetInstance()->SetEditControl(nullptr);
  delete FEdit.data();
}

bool TPropertyEditLink::PrepareEdit(QAbstractItemView *ATree, const QModelIndex &AIndex)
{
  FTree = ATree;
  // Held as a persistent index, so it follows the cell when rows move and turns invalid when the
  // row is removed.
  FNode = AIndex;
  FColumn = AIndex.column();
  FStopping = false;
  delete FEdit.data();
  FEdit = CreateEditor(ATree->viewport());
  FEdit->hide();
  if (!qobject_cast<QLineEdit *>(FEdit.data()))
    FEdit->setFocusPolicy(Qt::ClickFocus);  // no tab stop, but the time editor
  FEdit->installEventFilter(this);
  // Child widgets are filtered too, so a key delivered to a part inside a combo or spin box obeys
  // the same rules.
  for (QWidget *child : FEdit->findChildren<QWidget *>())
    child->installEventFilter(this);
  LoadValue(AIndex.data(Qt::EditRole));
  TTavrinSession::GetInstance()->SetEditControl(FEdit);
  return true;
}

bool TPropertyEditLink::BeginEdit()
{
  if (FStopping || !FEdit)
    return false;
  FEdit->show();
  FEdit->setFocus();
  return true;
}

bool TPropertyEditLink::EndEdit()
{
  if (FStopping || !FEdit)
    return false;
  // Set before the write, so a call that comes back in from the model's signals or the change
  // event answers false instead of storing twice.
  FStopping = true;
  try {
    QVariant value;
    // If the row has gone meanwhile, the value is dropped and the edit still ends normally.
    if (StoredValue(value) && FNode.isValid()) {
      const_cast<QAbstractItemModel *>(FNode.model())->setData(FNode, value, Qt::EditRole);
      if (FChangeEvent)
        FChangeEvent(FNode);
    }
    FEdit->hide();
  } catch (...) {
    // Reopens the link after a failed store, so EndEdit or CancelEdit can be called again.
    FStopping = false;
    throw;
  }
  return true;
}

// Leaves the model untouched; an EndEdit arriving afterwards answers false, so a cancelled text
// cannot be stored late.
bool TPropertyEditLink::CancelEdit()
{
  if (FStopping)
    return false;
  FStopping = true;
  if (FEdit)
    FEdit->hide();
  return true;
}

void TPropertyEditLink::SetBounds(QRect ARect)
{
  if (!FEdit)
    return;
  if (FTree) {
    // QRect's right edge is inclusive: a column at 100 with width 80 ends at 179.
    int right = ARect.right();
    if (auto *table = qobject_cast<QTableView *>(FTree.data()))
      right = table->columnViewportPosition(FColumn) + table->columnWidth(FColumn) - 1;
    else if (auto *tree = qobject_cast<QTreeView *>(FTree.data()))
      right = tree->columnViewportPosition(FColumn) + tree->columnWidth(FColumn) - 1;
    ARect.setRight(right);
  }
  if (qobject_cast<QComboBox *>(FEdit.data()))
    ARect.setLeft(ARect.left() - 4);
  static const QStringList sortOrders{QStringLiteral("cn_artistsortorder"), QStringLiteral("cn_albumsortorder"),
                                      QStringLiteral("cn_titlesortorder"), QStringLiteral("cn_albumartistsortorder")};
  // Has to follow the column adjustment, which would overwrite it; the 179 above becomes 159.
  if (sortOrders.contains(FColumnName))
    ARect.setRight(ARect.right() - 20);
  FEdit->setGeometry(ARect);
}

QRect TPropertyEditLink::GetBounds() const { return FEdit ? FEdit->geometry() : QRect(); }

// Answering true consumes the key, false hands it on to the widget.
bool TPropertyEditLink::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() != QEvent::KeyPress || !FEdit)
    return QObject::eventFilter(AWatched, AEvent);
  const auto *key = static_cast<QKeyEvent *>(AEvent);
  auto *combo = qobject_cast<QComboBox *>(FEdit.data());
  // While the list is open, Enter and Escape belong to it and must not end the edit.
  const bool listOpen = combo && combo->view()->isVisible();
  switch (key->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    Q_EMIT EndEditRequested(0);
    // Qt normally reports Shift+Tab as Key_Backtab; the modifier test also covers a plain Key_Tab
    // with Shift held.
    if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
      Q_EMIT PreviousCellRequested();
    if (FTree)
      FTree->setFocus();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (listOpen)
      return false;
    if (combo && combo->isEditable())
      FEditText = combo->currentText();
    TTavrinSession::GetInstance()->SetTempString(QString());
    // Shift is tested first, so Ctrl+Shift+Enter gives 2.
    Q_EMIT EndEditRequested(key->modifiers() & Qt::ShiftModifier ? 2 : key->modifiers() & Qt::ControlModifier ? 0 : 1);
    return true;
  case Qt::Key_Escape:
    if (listOpen)
      return false;
    Q_EMIT CancelEditRequested();
    return true;
  case Qt::Key_Up:
  case Qt::Key_Down:
    // The grid moves, unless the editor uses the key itself.
    if (combo || qobject_cast<QSpinBox *>(FEdit.data()) || key->modifiers() != Qt::NoModifier || !FTree)
      return false;
    // Reached by the time editor alone, since combos and spin boxes returned above. A new event is
    // needed because Qt owns the current one; postEvent takes ownership of it and delivers it
    // after this filter has returned.
    QApplication::postEvent(FTree, new QKeyEvent(QEvent::KeyPress, key->key(), Qt::NoModifier));
    FTree->setFocus();
    return true;
  case Qt::Key_Delete:
    if (combo && !combo->isEditable()) {
      // Delete selects the first entry shown, which for release types is the first by name; an
      // editable combo keeps the key for its text.
      combo->setCurrentIndex(0);
      return true;
    }
    return false;
  default:
    return false;
  }
}

// Rating and popularity share one class and differ in their names. The result can be nullptr, so
// the caller must test it.
std::unique_ptr<TPropertyEditLink> CreateEditLink(TVTEditNodeType AKind, const QString &AColumnName,
                                                  const QList<QIcon> &AImages,
                                                  TPropertyEditLink::TChangeEvent AChangeEvent)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  switch (AKind) {
  case entText:
    return std::make_unique<TStringEditLink>(AColumnName, std::move(AChangeEvent));
  case entValue:
    return std::make_unique<TSpinEditLink>(AColumnName, std::move(AChangeEvent));
  case entRating:
    return std::make_unique<TRatingEditLink>(AColumnName, AImages, TRatingFields(tr).FieldList(), std::move(AChangeEvent));
  case entObscure:
    return std::make_unique<TRatingEditLink>(AColumnName, AImages, TObscureTypeFields(tr).FieldList(),
                                             std::move(AChangeEvent));
  case entQuality:
    return std::make_unique<TQualityEditLink>(AColumnName, AImages, TQualityTypeFields(tr).FieldList(),
                                              std::move(AChangeEvent));
  case entReleaseType:
    return std::make_unique<TReleaseTypeEditLink>(AColumnName, AImages, TReleaseTypeFields(tr).FieldList(),
                                                  std::move(AChangeEvent));
  case entTime:
    return std::make_unique<TTimeEditLink>(AColumnName, std::move(AChangeEvent));
  case entUndefined:
    break;
  }
  return nullptr;
}

} // namespace tavrin
