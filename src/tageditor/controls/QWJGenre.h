#pragma once

// The genre field: a sorted combo box beside its padlock. The page holds genre fields through the abstract
// class.

#include "ui/controls/QWJFieldPanel.h"

#include <QStringList>

class QComboBox;

namespace tavrin {

class TAbstractQWJGenre : public TQWJFieldPanel
{
  Q_OBJECT

public:
  using TQWJFieldPanel::TQWJFieldPanel;

  virtual QStringList ComboItems() const = 0;
  virtual void SetComboItems(const QStringList &AItems) = 0;
  virtual QString Genre() const = 0;
  virtual void SetGenre(const QString &AValue) = 0;
  virtual bool cEnabled() const = 0;
  virtual void SetcEnabled(bool AValue) = 0;
  virtual void SetDefault(const QString &AValue, const QString &AOriginal) = 0;
  virtual void AdjustWidth(int ANewWidth) = 0;
  void ClearOutCaption() { SetPanelCaption(QString()); }

Q_SIGNALS:
  void OnEditExit(QObject *ASender);
};

class TQWJSimpleGenre : public TAbstractQWJGenre
{
  Q_OBJECT

public:
  explicit TQWJSimpleGenre(QWidget *AOwner = nullptr);

  // The shown text against the loaded one only (a locked, unchanged field is not modified; its container
  // saves it all the same).
  bool State() const override;
  QStringList ComboItems() const override;
  void SetComboItems(const QStringList &AItems) override;
  QString Genre() const override;
  void SetGenre(const QString &AValue) override;
  bool cEnabled() const override { return FEnabled; }
  void SetcEnabled(bool AValue) override;
  void SetDefault(const QString &AValue, const QString &AOriginal) override;
  void AdjustWidth(int ANewWidth) override;
  void UpdateColor() override;
  void DeselectText();
  QComboBox *GenreCombo() const { return FGenreCombo; }

protected:
  void CheckBoxClick() override { UpdateColor(); }
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void GenreChange();

  QComboBox *FGenreCombo;
  bool FEnabled = false;
  QString FOrgGenreText;
  bool FState = false;
};

} // namespace tavrin
