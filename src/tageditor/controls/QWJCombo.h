#pragma once

// The lockable combo field with auto-complete: most of the tag editor's text fields.

#include "tageditor/controls/QWJComboField.h"

#include <QSet>
#include <QStringList>

class QComboBox;
class QCompleter;

namespace tavrin {

class TQWJCombo : public TQWJComboField
{
  Q_OBJECT

public:
  explicit TQWJCombo(QWidget *AOwner = nullptr);

  // Locked: the shown text stays and the field counts as modified. Else the entry at AIndex is selected and
  // becomes the original.
  void SetDefault(int AIndex);
  // Locked: as above. Else the text is AValue, the original AOriginal (empty with AEmptyOutOriginal: any text
  // then counts as modified).
  void SetDefault(const QString &AValue, const QString &AOriginal, bool AEmptyOutOriginal);
  QString EditText() const;
  void SetEditText(const QString &AValue);

  QStringList Items() const;
  void SetItems(const QStringList &AItems);
  // Appends AItem to the list unless the list holds it (compared exactly); the shown text stays. Cheap however
  // long the list: the entries are kept in a set beside the list.
  void AddItemOnce(const QString &AItem);
  int ItemIndex() const;
  void SetItemIndex(int AValue);
  void SetSorted(bool AValue);
  int MaxLength() const;
  void SetMaxLength(int AValue);
  void SetDropDownCount(int ANumber);
  // A fixed list: no free text.
  void DoSetListStyle();
  void SetAutoComplete(bool AState);
  bool GetAutoComplete() const;
  void SetCustomHint(const QString &AHint);
  // The page changes texts without its own handlers running.
  void DisableEvents();
  void EnableEvents();
  void StoreText();
  void RestoreText();
  void DeselectText();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  bool DiffersFromOriginal() const override;
  QString mOriginalContent;
  QString FStoredText;
  bool FEventsEnabled = true;

private:
  // The list's entries, for AddItemOnce; made again after any other change of the list.
  QSet<QString> FItemSet;
  bool FItemSetValid = false;
  bool FAddingItem = false;
};

} // namespace tavrin
