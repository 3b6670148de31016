/*
 * Answers each question about a field by asking the wrapped control anew, so nothing is cached and
 * two calls can differ. Text and list containers take their rule for writing a field from base
 * classes in the header, while the image, spin, BPM and track containers define their own here.
 * Control is a plain pointer that is neither tested for null nor deleted, so the control has to
 * outlive the calls made through its container.
 */
#include "tageditor/DTEContainerClasses.h"

#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJComment.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJMemo.h"
#include "tageditor/controls/QWJPictureList.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "tageditor/controls/QWJTrack.h"
#include "tags/QWJDateHelperClass.h"

#include <QAbstractButton>

namespace tavrin {

namespace {


// The parameter is a reference to an array of exactly five, so a Buttons member of another length
// would not compile. Slots start as null and are skipped until they are set.
void EnableEach(QAbstractButton *const (&AButtons)[5], bool AState)
{
  for (QAbstractButton *button : AButtons)
    if (button)
      button->setEnabled(AState);
}

} // namespace

TComboBoxContainer::TComboBoxContainer(TQWJCombo *AControl, TDTEControlType AType)
  : TTextFieldContainer(AType), Control(AControl)
{
}
bool TComboBoxContainer::IsLocked() const { return Control->Locked(); }
bool TComboBoxContainer::IsModified() const { return Control->State(); }
QString TComboBoxContainer::Content() const { return Control->EditText(); }
void TComboBoxContainer::AddToCombo() { Control->AddItemOnce(Content()); }
int TComboBoxContainer::Index() const { return Control->ItemIndex(); }

TArtistComboBoxContainer::TArtistComboBoxContainer(TQWJComboButton *AControl)
  : TComboBoxContainer(AControl, dctArtistCombo)
{
}

TGenreContainer::TGenreContainer(TAbstractQWJGenre *AControl) : TTextFieldContainer(dctGenre), Control(AControl) {}
bool TGenreContainer::IsLocked() const { return Control->Locked(); }
bool TGenreContainer::IsModified() const { return Control->State(); }
QString TGenreContainer::Content() const { return Control->Genre(); }
// Works on its own copy of the list and hands the whole list back only for a new entry. The
// comparison is case-sensitive, so "rock" is added beside "Rock".
void TGenreContainer::AddToCombo()
{
  QStringList items = Control->ComboItems();
  if (!items.contains(Content()))
    Control->SetComboItems(items << Content());
}

TImageComboBoxContainer::TImageComboBoxContainer(TQWJImageCombo *AControl, TDTEControlType AType)
  : TAbstractContainer(AType), Control(AControl)
{
}
bool TImageComboBoxContainer::IsLocked() const { return Control->Locked(); }
bool TImageComboBoxContainer::IsModified() const { return Control->State(); }
// Lock and change do not count here: at index 0 or below even a locked or modified field is left
// out.
bool TImageComboBoxContainer::IncludeForSave() const { return Control->ItemIndex() > 0; }
int TImageComboBoxContainer::Index() const { return Control->ItemIndex(); }
int TImageComboBoxContainer::ImageIndex() const { return Control->ImageIndex(); }

TSpinContainer::TSpinContainer(TQWJSpeedButtonSpin *AControl, TQWJSpeedButtonMaskEdit *AMonthControl,
                               TDTEControlType AType)
  : TAbstractContainer(AType), Control(AControl), MonthControl(AMonthControl)
{
}
// One container covers both controls, so a locked month and day locks the year as well.
bool TSpinContainer::IsLocked() const { return Control->Locked() || (MonthControl && MonthControl->Locked()); }
bool TSpinContainer::IsModified() const { return Control->State() || (MonthControl && MonthControl->State()); }
// A value of 0 gives "0", so this text is not empty for an unset number; IsEmpty() asks the
// control instead.
QString TSpinContainer::Content() const { return QString::number(Control->Value()); }
bool TSpinContainer::SaveField() const { return Control->SaveField(); }
// Two rules. With the month's save switch on, a year above 0 is not reason enough: 1999 with its
// own switch off, unlocked and unchanged, is left out. Otherwise 1999 is written for being above
// 0, and IsModified() is not asked.
bool TSpinContainer::IncludeForSave() const
{
  if (MonthControl && MonthControl->SaveField())
    return (SaveField() && MonthControl->SaveField()) || IsModified() || IsLocked();
  return IsLocked() || SaveField() || Control->Value() > 0;
}
bool TSpinContainer::IsEmpty() const { return Control->IsEmpty(); }
QString TSpinContainer::GetMonthDay() const { return MonthControl ? MonthControl->EditFullText() : QString(); }
// The positions are fixed: "12/24" gives month "12" and day "24", with the separator at index 2.
// Without a month control both parts are empty.
QString TSpinContainer::Month() const { return GetMonthDay().mid(0, 2); }
QString TSpinContainer::Day() const { return GetMonthDay().mid(3, 2); }
void TSpinContainer::SetMonth(const QString &AValue)
{
  // Day() is read before the new text goes in, so "12/24" with month "05" becomes "05/24" where
  // the separator is "/". AValue needs two characters: "5" would make "5/24", whose day no longer
  // starts at index 3.
  if (MonthControl)
    MonthControl->SetEditMaskText(AValue + TQWJDateHelperClass::LocaleDateSeparator() + Day());
}
void TSpinContainer::SetDay(const QString &AValue)
{
  if (MonthControl)
    MonthControl->SetEditMaskText(Month() + TQWJDateHelperClass::LocaleDateSeparator() + AValue);
}

TBPMContainerEx::TBPMContainerEx(TQWJSpeedButtonSpin *AControl) : TSpinContainer(AControl, nullptr, dctBPM) {}
bool TBPMContainerEx::IsLocked() const { return Control->Locked(); }
bool TBPMContainerEx::IsModified() const { return Control->State(); }
// Unlike the base class, 120 with the save switch off reads as empty here, and so does 0.
QString TBPMContainerEx::Content() const
{
  return SaveField() && Control->Value() > 0 ? QString::number(Control->Value()) : QString();
}
// Can be true while Content() is empty: a tempo changed to 0 is included because it was modified.
bool TBPMContainerEx::IncludeForSave() const
{
  return IsLocked() || IsModified() || (SaveField() && Control->Value() > 0);
}

TMaskEditContainer::TMaskEditContainer(TQWJSpeedButtonMaskEdit *AControl, TDTEControlType AType)
  : TAbstractContainer(AType), Control(AControl)
{
}
bool TMaskEditContainer::IsLocked() const { return Control->Locked(); }
bool TMaskEditContainer::IsModified() const { return Control->State(); }
bool TMaskEditContainer::SaveField() const { return Control->SaveField(); }

TTrackContainer::TTrackContainer(TQWJTrack *AControl) : TAbstractContainer(dctTrack), Control(AControl) {}
bool TTrackContainer::IsLocked() const { return Control->Locked1() || Control->Locked2(); }
bool TTrackContainer::IsModified() const { return Control->State(); }
bool TTrackContainer::SaveField() const { return Control->SaveField(); }
// The total does not count by itself: track 0 of 12 is left out unless locked or modified.
bool TTrackContainer::IncludeForSave() const { return IsLocked() || IsModified() || Control->CurrentTrack() > 0; }
int TTrackContainer::CurrentTrack() const { return Control->CurrentTrack(); }
int TTrackContainer::TotalTracks() const { return Control->TotalTrack(); }

TMemoContainer::TMemoContainer(TQWJMemo *AControl) : TTextFieldContainer(dctMemo), Control(AControl) {}
bool TMemoContainer::IsLocked() const { return Control->Locked(); }
bool TMemoContainer::IsModified() const { return Control->State(); }
QString TMemoContainer::Content() const { return Control->Content(); }

// SaveField() is true for this type, but the inherited IncludeForSave() does not ask it, so an
// empty, unlocked and unchanged address is left out.
TWEBContainer::TWEBContainer(TQWJButtonEdit *AControl) : TTextFieldContainer(dctWeb), Control(AControl) {}
bool TWEBContainer::IsLocked() const { return Control->Locked(); }
bool TWEBContainer::IsModified() const { return Control->State(); }
QString TWEBContainer::Content() const { return Control->EditText(); }

TIPLContainer::TIPLContainer(TQWJIPLEdit *AControl) : TTextFieldContainer(dctIPL), Control(AControl) {}
bool TIPLContainer::IsLocked() const { return Control->Locked(); }
bool TIPLContainer::IsModified() const { return Control->State(); }
QString TIPLContainer::Content() const { return Control->TextContent(); }

TCommentContainer::TCommentContainer(TQWJComment *AControl) : TListFieldContainer(dctComment), Control(AControl) {}
// For the list containers lock and change are information for the caller only; neither affects
// IncludeForSave().
bool TCommentContainer::IsLocked() const { return Control->Locked(); }
bool TCommentContainer::IsModified() const { return Control->State(); }
QString TCommentContainer::Content() const { return Control->Content(); }

TPictureContainer::TPictureContainer(TQWJPictureList *AControl) : TListFieldContainer(dctPicture), Control(AControl) {}
bool TPictureContainer::IsLocked() const { return Control->Locked(); }
bool TPictureContainer::IsModified() const { return Control->State(); }
void TPictureContainer::EnableButtons(bool AState) { EnableEach(Buttons, AState); }

TTXXXMultiContainer::TTXXXMultiContainer(TQWJTXXXList *AControl)
  : TListFieldContainer(dctMultipleTXXX), Control(AControl)
{
}
bool TTXXXMultiContainer::IsLocked() const { return Control->Locked(); }
bool TTXXXMultiContainer::IsModified() const { return Control->State(); }
void TTXXXMultiContainer::EnableButtons(bool AState) { EnableEach(Buttons, AState); }

} // namespace tavrin
