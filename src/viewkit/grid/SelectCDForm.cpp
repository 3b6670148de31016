/*
 * Asks for a disc number in a small modal window and hands the answer to a callback. A disc that
 * is already known goes to the callback before the call returns; otherwise a form is created on
 * the heap, shown with open(), and its finished signal delivers the answer later. Callers must
 * therefore cope with the callback running either during the call or after it.
 */
#include "viewkit/grid/SelectCDForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/forms/UIBaseForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TSelectCDForm::TSelectCDForm(QWidget *AOwner, int ANumCDs) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("SelectCDForm"));
  setWindowTitle(QStringLiteral("Select CD"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("Select which CD you would like to get information from:"), this);
  label->setObjectName(QStringLiteral("InfoLabel"));
  label->setWordWrap(true);
  layout->addWidget(label);
  FCD = new QComboBox(this);
  FCD->setObjectName(QStringLiteral("CDComboBox"));
  FCD->setAccessibleName(QStringLiteral("CD"));
  // The lower bound of 1 means a count of 0 or -2 still gives one entry, so index 0 set below
  // exists and ChosenCD() does not fall to 0.
  for (int i = 1; i <= std::max(ANumCDs, 1); ++i)
    FCD->addItem(QStringLiteral("CD %1").arg(i), i);
  FCD->setCurrentIndex(0);
  label->setBuddy(FCD);
  layout->addWidget(FCD);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(320);
  TQWJStyleManager::GetInstance()->ApplyWindowFont(this);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  // The entries carry their number whatever the language file calls them.
  const QString entry = QStringLiteral("CD %1");
  // Has to follow Translate(), so that these texts are the ones that stay: index 0 reads "CD 1",
  // index 2 "CD 3".
  for (int i = 0; i < FCD->count(); ++i)
    FCD->setItemText(i, entry.arg(i + 1));
  FCD->setFocus();
}

int TSelectCDForm::ChosenCD() const
{
  // Counts from the position in the list, so the third entry has index 2 and gives 3.
  return FCD->currentIndex() + 1;
}

void TSelectCDForm::SelectCD(QWidget *AOwner, int ANumCDs, int AActiveCD, std::function<void(int ACD)> ADone)
{
  if (AActiveCD > 0) {
    ADone(AActiveCD);
    return;
  }
  auto *form = new TSelectCDForm(AOwner, ANumCDs);
  form->setAttribute(Qt::WA_DeleteOnClose);
  TUIBaseForm::SizeBeforeShowing(form);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // The form can still be read here, because closing with WA_DeleteOnClose defers the deletion to
  // the event loop.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    ADone(AResult == QDialog::Accepted ? form->ChosenCD() : 0);
  });
  form->open();
}

} // namespace tavrin
