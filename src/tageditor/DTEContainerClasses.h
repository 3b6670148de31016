#pragma once

// The dynamic tag editor page's uniform view of a field: each field control is wrapped in a container that says
// whether the field is locked, was changed, what text it holds, whether its own save switch is on, and whether
// it is to be written. The page keeps the containers and saves by their ControlName ("TALBART", "TIT1", ...).

#include <QString>

#include <cstdint>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace tavrin {

class TAbstractQWJGenre;
class TQWJButtonEdit;
class TQWJCombo;
class TQWJComboButton;
class TQWJComment;
class TQWJIPLEdit;
class TQWJImageCombo;
class TQWJMemo;
class TQWJPictureList;
class TQWJSpeedButtonMaskEdit;
class TQWJSpeedButtonSpin;
class TQWJTXXXList;
class TQWJTrack;

enum TDTEControlType : uint8_t {
  dctCombo,
  dctComboList,
  dctSpinEdit,
  dctMaskEdit,
  dctTrack,
  dctDate,
  dctBPM,
  dctPicture,
  dctMonth,
  dctGenre,
  dctMemo,
  dctStatic,
  dctWeb,
  dctIPL,
  dctComment,
  dctPictureCombo,
  dctArtistCombo,
  dctMultipleTXXX
};

class TAbstractContainer
{
public:
  explicit TAbstractContainer(TDTEControlType AType) : FType(AType) {}
  virtual ~TAbstractContainer() = default;
  TDTEControlType Type() const { return FType; }

  virtual bool IsLocked() const = 0;
  virtual bool IsModified() const = 0;
  virtual QString Content() const = 0;
  virtual bool SaveField() const = 0;
  // The field is to be written into the tag.
  virtual bool IncludeForSave() const = 0;
  // The rule the page uses for the sort-order fields.
  virtual bool IncludeForSaveEx() const = 0;

  QString DisplayName;
  QString ControlName;

private:
  TDTEControlType FType;
};

// The answers common to the containers whose field is written when locked, modified or not empty.
class TTextFieldContainer : public TAbstractContainer
{
public:
  using TAbstractContainer::TAbstractContainer;
  bool SaveField() const override { return false; }
  bool IncludeForSave() const override { return IsLocked() || IsModified() || !Content().isEmpty(); }
  bool IncludeForSaveEx() const override { return false; }
};

class TComboBoxContainer : public TTextFieldContainer
{
public:
  explicit TComboBoxContainer(TQWJCombo *AControl, TDTEControlType AType = dctCombo);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  bool IncludeForSaveEx() const override { return true; }
  // Content is offered again in the list unless it is there already.
  void AddToCombo();
  int Index() const;
  TQWJCombo *Control;
};

// The artist field is a combo with a button: the same answers.
class TArtistComboBoxContainer : public TComboBoxContainer
{
public:
  explicit TArtistComboBoxContainer(TQWJComboButton *AControl);
};

class TGenreContainer : public TTextFieldContainer
{
public:
  explicit TGenreContainer(TAbstractQWJGenre *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  void AddToCombo();
  TAbstractQWJGenre *Control;
};

class TImageComboBoxContainer : public TAbstractContainer
{
public:
  explicit TImageComboBoxContainer(TQWJImageCombo *AControl, TDTEControlType AType = dctPictureCombo);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override { return QString(); }
  bool SaveField() const override { return false; }
  // Only an entry after the first (the first stands for "none").
  bool IncludeForSave() const override;
  bool IncludeForSaveEx() const override { return false; }
  void AddToCombo() {}
  int Index() const;
  int ImageIndex() const;
  TQWJImageCombo *Control;
};

class TSpinContainer : public TAbstractContainer
{
public:
  // AMonthControl: the month and day beside a year, or none.
  explicit TSpinContainer(TQWJSpeedButtonSpin *AControl, TQWJSpeedButtonMaskEdit *AMonthControl = nullptr,
                          TDTEControlType AType = dctSpinEdit);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  bool SaveField() const override;
  bool IncludeForSave() const override;
  bool IncludeForSaveEx() const override { return false; }
  bool IsEmpty() const;
  // The month control's full text; its characters 1-2 and 4-5.
  QString GetMonthDay() const;
  QString Month() const;
  QString Day() const;
  // Rebuilds the text as month, the locale's date separator, day, keeping the other part.
  void SetMonth(const QString &AValue);
  void SetDay(const QString &AValue);
  TQWJSpeedButtonSpin *Control;
  TQWJSpeedButtonMaskEdit *MonthControl;
};

class TBPMContainerEx : public TSpinContainer
{
public:
  explicit TBPMContainerEx(TQWJSpeedButtonSpin *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  bool IncludeForSave() const override;
  QAbstractButton *AutoButton = nullptr;
  QAbstractButton *ManualButton = nullptr;
};

class TMaskEditContainer : public TAbstractContainer
{
public:
  explicit TMaskEditContainer(TQWJSpeedButtonMaskEdit *AControl, TDTEControlType AType = dctMaskEdit);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override { return QString(); }
  bool SaveField() const override;
  bool IncludeForSave() const override { return IsLocked() || IsModified(); }
  bool IncludeForSaveEx() const override { return false; }
  TQWJSpeedButtonMaskEdit *Control;
};

class TTrackContainer : public TAbstractContainer
{
public:
  explicit TTrackContainer(TQWJTrack *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override { return QString(); }
  bool SaveField() const override;
  bool IncludeForSave() const override;
  bool IncludeForSaveEx() const override { return false; }
  int CurrentTrack() const;
  int TotalTracks() const;
  TQWJTrack *Control;
};

class TMemoContainer : public TTextFieldContainer
{
public:
  explicit TMemoContainer(TQWJMemo *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  TQWJMemo *Control;
};

class TWEBContainer : public TTextFieldContainer
{
public:
  explicit TWEBContainer(TQWJButtonEdit *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  bool SaveField() const override { return true; }
  TQWJButtonEdit *Control;
};

class TIPLContainer : public TTextFieldContainer
{
public:
  explicit TIPLContainer(TQWJIPLEdit *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  // The involved-people list as text.
  QString Content() const override;
  bool SaveField() const override { return true; }
  TQWJIPLEdit *Control;
};

// The list fields are always written: the page compares their entries itself.
class TListFieldContainer : public TAbstractContainer
{
public:
  using TAbstractContainer::TAbstractContainer;
  bool SaveField() const override { return true; }
  bool IncludeForSave() const override { return true; }
  bool IncludeForSaveEx() const override { return false; }
};

class TCommentContainer : public TListFieldContainer
{
public:
  explicit TCommentContainer(TQWJComment *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override;
  TQWJComment *Control;
};

class TPictureContainer : public TListFieldContainer
{
public:
  explicit TPictureContainer(TQWJPictureList *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override { return QString(); }
  // Each of the five buttons that exists.
  void EnableButtons(bool AState);
  QAbstractButton *Buttons[5] = {};
  TQWJPictureList *Control;
};

class TTXXXMultiContainer : public TListFieldContainer
{
public:
  explicit TTXXXMultiContainer(TQWJTXXXList *AControl);
  bool IsLocked() const override;
  bool IsModified() const override;
  QString Content() const override { return QString(); }
  void EnableButtons(bool AState);
  QAbstractButton *Buttons[5] = {};
  TQWJTXXXList *Control;
};

// A read-only display: never written.
class TStaticContainer : public TAbstractContainer
{
public:
  TStaticContainer() : TAbstractContainer(dctStatic) {}
  bool IsLocked() const override { return false; }
  bool IsModified() const override { return false; }
  QString Content() const override { return QString(); }
  bool SaveField() const override { return false; }
  bool IncludeForSave() const override { return false; }
  bool IncludeForSaveEx() const override { return false; }
  QLineEdit *Edits[4] = {};
  QLabel *Labels[4] = {};
};

} // namespace tavrin
