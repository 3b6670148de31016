/*
 * Passes the filename-to-tag panel's requests on to the tag editor window and writes the values
 * parsed from a file name into the fields of its current page. Window actions go to the editor or
 * to optional callbacks, which are skipped when unset. Value setters look up a field by key, check
 * its locks, cast it to the container kind they can fill, write the value and colour the control.
 * The page is asked for anew on each write, so no field pointer outlives a change of page.
 */
#include "tageditor/fn2t/TagEditorFN2THost.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJGenre.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTrack.h"
#include "tageditor/editor/ITagEditor.h"
#include "tageditor/editor/TagEditorEditPage.h"

namespace tavrin {

namespace {

// The colour is read from the settings on each call, so a changed option applies from the next
// written field on. A null control is ignored.
void PaintFN2TField(TQWJFieldPanel *AControl)
{
  if (AControl)
    AControl->SetControlColor(Glo()->Reg()->DTE_ChangedFN2TColor());
}

} // namespace

TTagEditorFN2THost::TTagEditorFN2THost(ITagEditor &AEditor, std::function<TTagEditorEditWizardPageFrame *()> APage,
                                       TTagEditorFN2TWindow AWindow)
    : FEditor(AEditor), FPage(std::move(APage)), FWindow(std::move(AWindow))
{
}

bool TTagEditorFN2THost::IsEditPage() const
{
  return FEditor.IsEditPage();
}

QString TTagEditorFN2THost::CurrentFilename() const
{
  return FEditor.CurrentFilename();
}

void TTagEditorFN2THost::LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag)
{
  FEditor.LoadCurrentFile(ADoNotUseCache, AFromFilenameToTag);
}

void TTagEditorFN2THost::CollapseFN2T(bool ACollapsed)
{
  if (FWindow.Collapse)
    FWindow.Collapse(ACollapsed);
}

void TTagEditorFN2THost::CloseFN2T()
{
  if (FWindow.Close)
    FWindow.Close();
}

void TTagEditorFN2THost::FilenameToTagSettings()
{
  if (FWindow.Settings)
    FWindow.Settings();
}

// Returns null for an empty text, a missing page, an unknown key or a locked field, so callers
// need one test only. A dynamic_cast of that null is null again, which lets the spin setters cast
// the result directly.
TAbstractContainer *TTagEditorFN2THost::FreeField(const QString &AText, const QString &AItem) const
{
  TTagEditorEditWizardPageFrame *page = FPage ? FPage() : nullptr;
  TAbstractContainer *field = page && !AText.isEmpty() ? page->GetContainerItem(AItem) : nullptr;
  return field && !field->IsLocked() ? field : nullptr;
}

void TTagEditorFN2THost::SetArtistItem(const QString &AText, const QString &AItem, bool AOverwrite)
{
  SetComboItem(AText, AItem, AOverwrite);
}

void TTagEditorFN2THost::SetComboItem(const QString &AText, const QString &AItem, bool AOverwrite)
{
  TAbstractContainer *field = FreeField(AText, AItem);
  if (!field || (!field->Content().isEmpty() && !AOverwrite))
    return;
  // Corrected in the filename-to-tag order, as the grid corrects the values it reads from names.
  const QString text = TZ9GlobalNames::DoCapitalize(FEditor.UseCapitalizer(), AText, true);
  // The container kind decides which control call takes the text; a field of another kind is left
  // alone. Both branches colour the control only when its container reports a modification after
  // the write.
  if (auto *genre = dynamic_cast<TGenreContainer *>(field)) {
    genre->Control->SetGenre(text);
    if (genre->IsModified())
      PaintFN2TField(genre->Control);
  } else if (auto *combo = dynamic_cast<TComboBoxContainer *>(field)) {
    combo->Control->SetEditText(text);
    if (combo->IsModified())
      PaintFN2TField(combo->Control);
  }
}

void TTagEditorFN2THost::SetTrackItem(const QString &AText, const QString &AItem, bool AIsCurrent)
{
  TTagEditorEditWizardPageFrame *page = FPage ? FPage() : nullptr;
  // FreeField is not used here because a track field has two locks, one for the current number and
  // one for the total. With AIsCurrent only the first is checked, so a locked total does not stop
  // the current number from being written.
  auto *field = page && !AText.trimmed().isEmpty() ? dynamic_cast<TTrackContainer *>(page->GetContainerItem(AItem))
                                                   : nullptr;
  if (!field || (AIsCurrent ? field->Control->Locked1() : field->Control->Locked2()))
    return;
  bool number = false;
  // " 07 " is trimmed and read as 7. "3/12" or "A1" fails to convert, and the number in the
  // control then stays as it was.
  const int value = AText.trimmed().toInt(&number);
  if (number)
    AIsCurrent ? field->Control->SetCurrent(value) : field->Control->SetTotal(value);
  PaintFN2TField(field->Control);
}

void TTagEditorFN2THost::SetSpinButton(const QString &AText, const QString &AItem)
{
  // A field that is free but not a spin field also ends as null here and is left untouched.
  auto *field = dynamic_cast<TSpinContainer *>(FreeField(AText, AItem));
  if (!field)
    return;
  bool number = false;
  const int value = AText.toInt(&number);
  if (number)
    field->Control->SetValue(value);
  PaintFN2TField(field->Control);
}

void TTagEditorFN2THost::SetBPMItem(const QString &AText, const QString &AItem)
{
  auto *field = dynamic_cast<TSpinContainer *>(FreeField(AText, AItem));
  if (!field)
    return;
  field->Control->SetValue(AText.toInt());
  PaintFN2TField(field->Control);
}

} // namespace tavrin
