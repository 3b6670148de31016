/*
 * Offers three exclusive choices of what to copy and reports the chosen one as a number through a
 * callback. The static entry creates the form on the heap and returns at once after open(); the
 * finished signal later turns the dialog result and the radio buttons into that number. The form
 * then deletes itself, so a caller must keep no pointer to it.
 */
#include "viewkit/grid/dialogs/CopySelectForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/UIBaseForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

TCopySelectForm::TCopySelectForm(QWidget *AOwner, bool AEnableSelected) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("CopySelectForm"));
  setWindowTitle(QStringLiteral("Select Data"));
  auto *layout = new QVBoxLayout(this);
  // The buttons share this form as parent, which is what makes Qt's radio buttons exclude one
  // another without a button group.
  const auto choice = [this, layout](const char *AName, const QString &ACaption) {
    auto *b = new QRadioButton(ACaption, this);
    b->setObjectName(QLatin1String(AName));
    layout->addWidget(b);
    return b;
  };
  FColumn = choice("ColumnRadioButton", QStringLiteral("Copy the selected column"));
  FRow = choice("RowRadioButton", QStringLiteral("Copy the selected row"));
  FAll = choice("AllRadioButton", QStringLiteral("Copy all contents"));
  // The preselected choice is the one that is never disabled below, so OK has a valid answer even
  // without a selection in the grid.
  FAll->setChecked(true);
  FColumn->setEnabled(AEnableSelected);
  FRow->setEnabled(AEnableSelected);
  auto *buttons = new QDialogButtonBox(this);
  auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  FAll->setFocus();
}

int TCopySelectForm::Chosen() const
{
  // A disabled button can still be checked from code, so its state counts only while it is
  // enabled; with AEnableSelected false the result is 3 whatever is checked.
  return FColumn->isChecked() && FColumn->isEnabled() ? 1 : FRow->isChecked() && FRow->isEnabled() ? 2 : 3;
}

void TCopySelectForm::SelectCopyData(QWidget *AOwner, bool AEnableSelected, std::function<void(int)> ADone)
{
  auto *form = new TCopySelectForm(AOwner, AEnableSelected);
  form->setAttribute(Qt::WA_DeleteOnClose);
  TUIBaseForm::SizeBeforeShowing(form);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // Chosen() never gives 0, which leaves 0 free to mean that the window was cancelled or closed.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted ? form->Chosen() : 0);
  });
  form->open();
}

} // namespace tavrin
