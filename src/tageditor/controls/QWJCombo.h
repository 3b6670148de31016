#pragma once

// The lockable combo field with auto-complete: most of the tag editor's text fields.

#include "tageditor/controls/QWJFieldPanel.h"

#include <QStringList>

class QComboBox;
class QCompleter;

namespace tavrin {

class TQWJCombo : public TQWJFieldPanel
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
  bool State() const override;
  void UpdateColor() override;
  bool cEnabled() const { return mEnabled; }
  void SetcEnabled(bool AValue);
  void SetLockedColor(TColor AValue) override;

  QStringList Items() const;
  void SetItems(const QStringList &AItems);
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
  QComboBox *ComboBox() const { return FComboBox; }

Q_SIGNALS:
  void OnComboExit(QObject *ASender);
  void OnComboChange(QObject *ASender);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  virtual void ComboChange();
  QComboBox *FComboBox;
  QString mOriginalContent;
  bool FState = false;
  bool mEnabled = true;
  QString FStoredText;
  bool FEventsEnabled = true;
};

} // namespace tavrin
