/*
 * Lets the user pick one tag action from a combo box, set its options in the panel below and get
 * the result through a callback as a TTagActionObject. The combo box row serves directly as the
 * action kind, so the order of FActions.Names() has to match the taa constants in the switches.
 * The option panels are built up front and shown one at a time. PopulateFromObject loads a record
 * into the panel of its kind, and ReadAction collects the values from there again. A kind with
 * options of its own needs a case in ActionComboBoxChange, PopulateFromObject and ReadAction
 * alike.
 */
#include "tagtools/actions/ui/TagAdjustSelectActionForm.h"

#include "tagtools/actions/ui/TagAdjustOptionForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TTagAdjustSelectActionForm::TTagAdjustSelectActionForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("TagAdjustSelectActionForm"))
{
  setWindowTitle(QStringLiteral("Select Action"));
  HeaderInfoLabel()->setText(QStringLiteral("Select an Action to be performed"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("Select &Action:"));
  label->setObjectName(QStringLiteral("SelectActionLabel"));
  FActionComboBox = new QComboBox;
  FActionComboBox->setObjectName(QStringLiteral("ActionComboBox"));
  FActionComboBox->addItems(FActions.Names());
  // The change signal is not connected yet, so this selection does not reach ActionComboBoxChange;
  // an empty list gets -1, no selection.
  FActionComboBox->setCurrentIndex(FActions.Count() > 0 ? 0 : -1);
  label->setBuddy(FActionComboBox);
  row->addWidget(label);
  row->addWidget(FActionComboBox, 1);
  layout->addLayout(row);
  FActionEmbedPanel = new QWidget;
  FActionEmbedPanel->setObjectName(QStringLiteral("ActionEmbedPanel"));
  auto *embed = new QVBoxLayout(FActionEmbedPanel);
  embed->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FActionEmbedPanel, 1);

  // The panels are created without a parent; adding them to the embed layout below makes them
  // children of FActionEmbedPanel, which then owns them.
  FTagAdjustSelectTagDeleteFieldForm = new TTagAdjustSelectTagDeleteFieldForm;
  FTagAdjustSelectTagDeleteForm = new TTagAdjustSelectTagDeleteForm;
  FTagAdjustSelectTagFieldForm = new TTagAdjustSelectTagFieldForm;
  FTagAdjustNoOptionsForm = new TTagAdjustNoOptionsForm;
  FTagAdjustSwitchTagsForm = new TTagAdjustSwitchTagsForm;
  FTagAdjustReplaceTextForm = new TTagAdjustReplaceTextForm;
  FTagAdjustAppendTextForm = new TTagAdjustAppendTextForm;
  FTagAdjustCopyTagsOptionsForm = new TTagAdjustCopyTagsOptionsForm;
  FTagAdjustCopyFiledsForm = new TTagAdjustCopyFiledsForm;
  FTagAdjustAppendToFieldForm = new TTagAdjustAppendToFieldForm;
  for (TTagAdjustOptionsForm *form :
       std::initializer_list<TTagAdjustOptionsForm *>{FTagAdjustSelectTagDeleteFieldForm, FTagAdjustSelectTagDeleteForm,
                                                      FTagAdjustSelectTagFieldForm, FTagAdjustNoOptionsForm,
                                                      FTagAdjustSwitchTagsForm, FTagAdjustReplaceTextForm,
                                                      FTagAdjustAppendTextForm, FTagAdjustCopyTagsOptionsForm,
                                                      FTagAdjustCopyFiledsForm, FTagAdjustAppendToFieldForm}) {
    embed->addWidget(form);
    // A child hidden explicitly stays hidden when its window is shown, so only the panel that
    // ShowOptionsForm shows becomes visible.
    form->hide();
  }

  FOKButton = new QPushButton(QStringLiteral("OK"));
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"));
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Connected only now because the handler uses the option panels and FOKButton, which must exist
  // by then.
  connect(FActionComboBox, &QComboBox::currentIndexChanged, this, [this] { ActionComboBoxChange(); });
  // Brings the panel and the OK button in line with the row selected before the signal was
  // connected.
  ActionComboBoxChange();
  FActionComboBox->setFocus();
  resize(440, 320);
  AfterConstruction();
}

TTagAdjustSelectActionForm::~TTagAdjustSelectActionForm() = default;

// Swaps the visible panel. FActiveForm is null until the first call, and the old panel is hidden
// before the new one appears so that the two never share the space. AForm must not be null.
void TTagAdjustSelectActionForm::ShowOptionsForm(TTagAdjustOptionsForm *AForm)
{
  if (FActiveForm == AForm)
    return;
  if (FActiveForm)
    FActiveForm->hide();
  FActiveForm = AForm;
  FActiveForm->show();
}

// Matches the panel and the OK button to the selected row. It can be called repeatedly for the
// same row, since ShowOptionsForm returns early when the panel is already up.
void TTagAdjustSelectActionForm::ActionComboBoxChange()
{
  const int kind = FActionComboBox->currentIndex();
  switch (kind) {
  case taaAddField:
    ShowOptionsForm(FTagAdjustSelectTagFieldForm);
    // Runs on every pass, even when the panel was already the active one and ShowOptionsForm did
    // nothing.
    FTagAdjustSelectTagFieldForm->ShowContents();
    break;
  case taaDeleteField: ShowOptionsForm(FTagAdjustSelectTagDeleteFieldForm); break;
  case taaDeleteTag: ShowOptionsForm(FTagAdjustSelectTagDeleteForm); break;
  case taaSwitchFields: ShowOptionsForm(FTagAdjustSwitchTagsForm); break;
  // Both copy directions use the same panel, so an overwrite choice made for one is still there
  // after switching to the other.
  case taaCopyID3v2ToID3v1:
  case taaCopyID3v1ToID3v2: ShowOptionsForm(FTagAdjustCopyTagsOptionsForm); break;
  case taaCopyField: ShowOptionsForm(FTagAdjustCopyFiledsForm); break;
  case taaAppendToField: ShowOptionsForm(FTagAdjustAppendTextForm); break;
  case taaReplaceText: ShowOptionsForm(FTagAdjustReplaceTextForm); break;
  case taaAppendToFieldFromField: ShowOptionsForm(FTagAdjustAppendToFieldForm); break;
  default:
    // Kinds without options land here, as does -1 for no selection. A kind above
    // taaAppendToFieldFromField leaves the current panel in place.
    if (kind <= taaAppendToFieldFromField)
      ShowOptionsForm(FTagAdjustNoOptionsForm);
    break;
  }
  // Row 0 and no selection (-1) both count as nothing chosen, so OK stays disabled for them.
  FOKButton->setEnabled(kind > 0);
}

// Fills only the panel that belongs to the action's kind; the other panels keep what they hold.
// The values go in before the kind is selected, so the panel is already filled when it comes up.
void TTagAdjustSelectActionForm::PopulateFromObject(const TTagActionObject &AAction)
{
  const TTagActionObject &a = AAction;
  switch (a.Action) {
  case taaAddField: FTagAdjustSelectTagFieldForm->SetSelectedField(a.TagField1, a.StringParam1); break;
  case taaDeleteField: FTagAdjustSelectTagDeleteFieldForm->SetSelectedField(a.DeleteTagField); break;
  case taaDeleteTag: FTagAdjustSelectTagDeleteForm->SetTagToDeleteType(a.ATagDeleteType); break;
  case taaSwitchFields: FTagAdjustSwitchTagsForm->SetFields(a.TagField1, a.TagField2); break;
  case taaCopyField: FTagAdjustCopyFiledsForm->SetFields(a.TagField1, a.TagField2); break;
  case taaCopyID3v2ToID3v1:
  // For the two copy kinds StringParam1 is a flag, not a text: any content means overwrite, empty
  // means do not.
  case taaCopyID3v1ToID3v2: FTagAdjustCopyTagsOptionsForm->SetOverwrite(!a.StringParam1.isEmpty()); break;
  case taaAppendToField: FTagAdjustAppendTextForm->SetFields(a.TagField1, a.Prefix, a.Suffix); break;
  case taaReplaceText:
    FTagAdjustReplaceTextForm->SetFields(a.TagField1, a.StringParam1, a.StringParam2, a.CaseSensetive);
    break;
  case taaAppendToFieldFromField: FTagAdjustAppendToFieldForm->SetFields(a.TagField1, a.TagField2, a.Prefix, a.Suffix); break;
  default: break;
  }
  // A kind beyond the list clears the selection: with 5 rows, an Action of 4 selects the last row,
  // while 5 gives -1 and so disables OK.
  FActionComboBox->setCurrentIndex(a.Action < FActionComboBox->count() ? a.Action : -1);
  // The signal fires only when the index really changes, so this call covers a record whose kind
  // was already selected.
  ActionComboBoxChange();
}

// Starts from a copy of AFrom and overwrites just the fields that the selected kind uses. It
// changes nothing in the window, so it can be called at any time.
TTagActionObject TTagAdjustSelectActionForm::ReadAction(const TTagActionObject &AFrom) const
{
  TTagActionObject r = AFrom;
  const int kind = FActionComboBox->currentIndex();
  // Action is unsigned, so no selection (-1) is stored as 0 instead of wrapping round to 255.
  r.Action = uint8_t(kind < 0 ? 0 : kind);
  switch (kind) {
  case taaAddField:
    r.TagField1 = FTagAdjustSelectTagFieldForm->SelectedField();
    r.StringParam1 = FTagAdjustSelectTagFieldForm->Content();
    // Without a field the action cannot be carried out, so its kind is reset; the values already
    // copied stay in the record.
    if (r.TagField1 == tfaUndefined)
      r.Action = taaUndefined;
    break;
  case taaDeleteField:
    r.DeleteTagField = FTagAdjustSelectTagDeleteFieldForm->SelectedField();
    if (r.DeleteTagField == tdfUndefined)
      r.Action = taaUndefined;
    break;
  case taaDeleteTag: r.ATagDeleteType = FTagAdjustSelectTagDeleteForm->GetTagToDeleteType(); break;
  case taaSwitchFields:
  case taaCopyField: {
    // The two panels share a base class with the field getters. The cast gives both branches of
    // the conditional one common pointer type.
    const TTagAdjustTwoFieldsForm *form = kind == taaSwitchFields ? static_cast<const TTagAdjustTwoFieldsForm *>(FTagAdjustSwitchTagsForm)
                                                                  : FTagAdjustCopyFiledsForm;
    r.TagField1 = form->FirstField();
    r.TagField2 = form->SecondField();
    if (r.TagField1 == tfaUndefined || r.TagField2 == tfaUndefined)
      r.Action = taaUndefined;
    break;
  }
  case taaCopyID3v2ToID3v1:
  // Goes into the same StringParam1 that PopulateFromObject tests for being empty.
  case taaCopyID3v1ToID3v2: r.StringParam1 = FTagAdjustCopyTagsOptionsForm->Overwrite(); break;
  // In this kind and the two below, the fields are taken as they stand; an undefined one does not
  // reset the action.
  case taaAppendToField:
    r.TagField1 = FTagAdjustAppendTextForm->TagField();
    r.Prefix = FTagAdjustAppendTextForm->Prefix();
    r.Suffix = FTagAdjustAppendTextForm->Suffix();
    break;
  case taaReplaceText:
    r.TagField1 = FTagAdjustReplaceTextForm->TagField();
    r.StringParam1 = FTagAdjustReplaceTextForm->ReplaceText();
    r.StringParam2 = FTagAdjustReplaceTextForm->WithText();
    r.CaseSensetive = FTagAdjustReplaceTextForm->CaseSensitive();
    break;
  case taaAppendToFieldFromField:
    r.TagField1 = FTagAdjustAppendToFieldForm->TagField();
    r.TagField2 = FTagAdjustAppendToFieldForm->TagFieldCopyField();
    r.Prefix = FTagAdjustAppendToFieldForm->Prefix();
    r.Suffix = FTagAdjustAppendToFieldForm->Suffix();
    break;
  default: break;
  }
  return r;
}

TTagAdjustSelectActionForm *TTagAdjustSelectActionForm::SelectAction(QWidget *AOwner, const TTagActionObject &AFrom,
                                                                     std::function<void(const TTagActionObject &)> ADone)
{
  auto *form = new TTagAdjustSelectActionForm(AOwner);
  // An undefined action needs no loading, because the constructor already leaves the window at its
  // first row.
  if (AFrom.Action != taaUndefined)
    form->PopulateFromObject(AFrom);
  // Fields the editor does not set come from an empty record.
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AAccepted) {
    // On cancel this default record is what the callback receives, so ADone is called for either
    // outcome.
    TTagActionObject result;
    if (AAccepted)
      result = form->ReadAction(TTagActionObject{});
    if (done)
      done(result);
  });
  return form;
}

} // namespace tavrin
