#pragma once

// The lockable one-line field with an image button (web addresses), and the involved-people field, whose edit
// shows a one-line summary of its list (F2 presses the button, which opens the list editor).

#include "ui/controls/QWJFieldPanel.h"

class QLineEdit;

namespace tavrin {

class TQWJBitBtn;

class TQWJButtonEdit : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJButtonEdit(QWidget *AOwner = nullptr);

  // Locked: the shown text stays and the field counts as modified; else text AValue, original AOriginal.
  virtual void SetDefault(const QString &AValue, const QString &AOriginal);
  virtual QString EditText() const;
  virtual void SetEditText(const QString &AValue);
  bool State() const override;
  void UpdateColor() override;
  bool cEnabled() const { return FEnabled; }
  void SetcEnabled(bool AValue);
  // The edit read-only and painted disabled from now on.
  void SetReadOnly();
  void SetHint(const QString &AHint);
  int MaxLength() const;
  void SetMaxLength(int AValue);
  bool SaveField() const { return true; }
  QLineEdit *Edit() const { return mEdit; }
  TQWJBitBtn *Button() const { return FBitButton; }

Q_SIGNALS:
  void OnButtonClick(QObject *ASender);

protected:
  void ButtonClick() override;
  virtual void EditChange();
  // The value the modified test compares.
  virtual QString Compared() const;

  QLineEdit *mEdit;
  TQWJBitBtn *FBitButton;
  bool FState = false;
  QString mOriginalContent;
  bool FReadOnly = false;
  bool FEnabled = true;
};

class TQWJIPLEdit : public TQWJButtonEdit
{
  Q_OBJECT

public:
  explicit TQWJIPLEdit(QWidget *AOwner = nullptr);

  // AValue: the list, one item a line, roles and persons alternating.
  void SetDefault(const QString &AValue, const QString &AOriginal) override;
  // The summary shown.
  QString EditText() const override;
  // Stores the list and shows its summary.
  void SetEditText(const QString &AValue) override;
  QString TextContent() const { return FContentText; }
  // "role: person, role: person"; empty below two lines, a last line without partner dropped.
  static QString Summary(const QString &AList);

protected:
  QString Compared() const override { return FContentText; }

private:
  QString FContentText;
};

} // namespace tavrin
