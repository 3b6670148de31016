#pragma once

// Small dialogs opened from pages of the options dialog: the four hover actions of a view, the desktop alert
// duration and opacity, and the two word dialogs (an original with its replacement, optionally whole-word). The
// hover-actions and desktop alert dialogs write their settings when closed with OK, whatever the options dialog
// does later. All open window-modal and return at once.

#include "ui/forms/UIBaseForm.h"

#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tavrin {

// OK (default) and Cancel at the right of a dialog's button bar, closing it with accept and reject; the OK button.
QPushButton *AddOkCancelButtons(TUIBaseForm *AForm);

enum THoverActionType { hatUndefined, hatAlbumBrowser, hatAlbumDetails, hatAlbumThumbnails, hatArtistBrowser };

class TConfHoverActionsForm : public TUIBaseForm
{
public:
  explicit TConfHoverActionsForm(QWidget *AOwner = nullptr);
  static TConfHoverActionsForm *ConfigureActions(THoverActionType AType, QWidget *AOwner = nullptr,
                                                 std::function<void(bool AOk)> ADone = {});
  // The setting of the type read into the four lists: each part a 1-based command (1 when no number).
  void Load(THoverActionType AType);
  void Save();
  QComboBox *ActionList(int AIndex) const { return FLists[AIndex]; }
  // "%d,%d,%d,%d" of the lists' positions plus 1, 0 for a list without a choice.
  QString Text() const;

private:
  THoverActionType FType = hatUndefined;
  QList<int> FDefinedHoverCommands;
  QComboBox *FLists[4];
};

class TDesktopAlertForm : public TUIBaseForm
{
public:
  explicit TDesktopAlertForm(QWidget *AOwner = nullptr);
  static TDesktopAlertForm *ConfigureDesktopAlerts(QWidget *AOwner = nullptr);
  void Load();
  void Save();
  QSlider *DurationTrackBar() const { return FDuration; }
  QSlider *TransparencyTrackBar() const { return FTransparency; }
  QLabel *DurationLabel() const { return FDurationLabel; }
  QLabel *TransparencyLabel() const { return FTransparencyLabel; }

  // Opacity 0-255 and the bar's percentage: the bar shows opacity / 2.55 rounded; the stored opacity is
  // percentage * 2.55 rounded to the nearest, an exact half to the even neighbour.
  static int OpacityToPercent(int AOpacity);
  static int PercentToOpacity(int APercent);

private:
  void UpdateLabels();
  QSlider *FDuration, *FTransparency;
  QLabel *FDurationLabel, *FTransparencyLabel;
};

// An original text and its replacement (at most 64 characters each); OK needs both. With the whole-word box
// (TWordPropsToolBaseForm) the original is kept in lower case once its edit is left, as the box says that
// case is ignored.
class TReplaceTextForm : public TUIBaseForm
{
public:
  using TDone = std::function<void(bool AOk, const QString &AOriginal, const QString &AReplacement, bool AWholeWord)>;
  explicit TReplaceTextForm(QWidget *AOwner = nullptr, bool AWithWholeWord = false);
  static TReplaceTextForm *ModifyWord(const QString &AOriginal, const QString &AReplacement, bool AEditMode,
                                      TDone ADone, QWidget *AOwner = nullptr);
  QLineEdit *OriginalEdit() const { return FOriginal; }
  QLineEdit *ReplaceEdit() const { return FReplace; }
  QCheckBox *TreatAsWordCheckBox() const { return FTreatAsWord; }
  QPushButton *OkButton() const { return FOk; }

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  void UpdateOk();
  QLineEdit *FOriginal, *FReplace;
  QCheckBox *FTreatAsWord = nullptr;
  QLabel *FInfo = nullptr;
  QPushButton *FOk;
  bool FEditMode = false;
};

class TWordPropsToolBaseForm : public TReplaceTextForm
{
public:
  explicit TWordPropsToolBaseForm(QWidget *AOwner = nullptr);
  static TWordPropsToolBaseForm *ModifyWord(const QString &AOriginal, const QString &AReplacement, bool AEditMode,
                                            bool AHideWholeWord, bool AWholeWord, TDone ADone, QWidget *AOwner = nullptr);

private:
  bool FOldTreatAsWord = false;
};

} // namespace tavrin
