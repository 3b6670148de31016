#pragma once

// "Select Action": one batch tag action chosen from the list of kinds and set up in the option panel of its kind,
// which the window holds under the list. OK is offered once a kind is chosen; an incomplete choice (a field to set,
// clear, switch or copy left undefined) reads as no action.

#include "tagtools/actions/TagAdjustLists.h"
#include "tagtools/actions/TagAdjustTask.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace tavrin {

class TTagAdjustOptionsForm;
class TTagAdjustSelectTagFieldForm;
class TTagAdjustSelectTagDeleteFieldForm;
class TTagAdjustSelectTagDeleteForm;
class TTagAdjustNoOptionsForm;
class TTagAdjustSwitchTagsForm;
class TTagAdjustReplaceTextForm;
class TTagAdjustAppendTextForm;
class TTagAdjustCopyTagsOptionsForm;
class TTagAdjustCopyFiledsForm;
class TTagAdjustAppendToFieldForm;

class TTagAdjustSelectActionForm : public TUIBaseForm
{
public:
  explicit TTagAdjustSelectActionForm(QWidget *AOwner);
  ~TTagAdjustSelectActionForm() override;

  // Opens the window over AOwner starting from AFrom (kind 0: a new action); ADone gets the action chosen, of
  // kind 0 when the user cancelled or left the choice incomplete. Fields the chosen kind does not read keep
  // AFrom's values. No event loop of its own; the window frees itself.
  static TTagAdjustSelectActionForm *SelectAction(QWidget *AOwner, const TTagActionObject &AFrom,
                                                  std::function<void(const TTagActionObject &)> ADone);

  // Puts an action's values into the panels and chooses its kind.
  void PopulateFromObject(const TTagActionObject &AAction);
  // The action as the window shows it, AFrom's values in the fields the kind does not read.
  TTagActionObject ReadAction(const TTagActionObject &AFrom) const;

  QComboBox *ActionComboBox() const { return FActionComboBox; }
  QWidget *ActionEmbedPanel() const { return FActionEmbedPanel; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  TTagAdjustOptionsForm *ActiveForm() const { return FActiveForm; }

  TTagAdjustSelectTagFieldForm *SelectTagFieldForm() const { return FTagAdjustSelectTagFieldForm; }
  TTagAdjustSelectTagDeleteFieldForm *SelectTagDeleteFieldForm() const { return FTagAdjustSelectTagDeleteFieldForm; }
  TTagAdjustSelectTagDeleteForm *SelectTagDeleteForm() const { return FTagAdjustSelectTagDeleteForm; }
  TTagAdjustSwitchTagsForm *SwitchTagsForm() const { return FTagAdjustSwitchTagsForm; }
  TTagAdjustReplaceTextForm *ReplaceTextForm() const { return FTagAdjustReplaceTextForm; }
  TTagAdjustAppendTextForm *AppendTextForm() const { return FTagAdjustAppendTextForm; }
  TTagAdjustCopyTagsOptionsForm *CopyTagsOptionsForm() const { return FTagAdjustCopyTagsOptionsForm; }
  TTagAdjustCopyFiledsForm *CopyFieldsForm() const { return FTagAdjustCopyFiledsForm; }
  TTagAdjustAppendToFieldForm *AppendToFieldForm() const { return FTagAdjustAppendToFieldForm; }

private:
  void ActionComboBoxChange();
  void ShowOptionsForm(TTagAdjustOptionsForm *AForm);

  TTagAdjustActionList FActions;
  QComboBox *FActionComboBox;
  QWidget *FActionEmbedPanel;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  TTagAdjustOptionsForm *FActiveForm = nullptr;
  // Children of the embed panel, freed with the window.
  TTagAdjustSelectTagDeleteFieldForm *FTagAdjustSelectTagDeleteFieldForm;
  TTagAdjustSelectTagDeleteForm *FTagAdjustSelectTagDeleteForm;
  TTagAdjustSelectTagFieldForm *FTagAdjustSelectTagFieldForm;
  TTagAdjustNoOptionsForm *FTagAdjustNoOptionsForm;
  TTagAdjustSwitchTagsForm *FTagAdjustSwitchTagsForm;
  TTagAdjustReplaceTextForm *FTagAdjustReplaceTextForm;
  TTagAdjustAppendTextForm *FTagAdjustAppendTextForm;
  TTagAdjustCopyTagsOptionsForm *FTagAdjustCopyTagsOptionsForm;
  TTagAdjustCopyFiledsForm *FTagAdjustCopyFiledsForm;
  TTagAdjustAppendToFieldForm *FTagAdjustAppendToFieldForm;
};

} // namespace tavrin
