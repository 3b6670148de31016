/*
 * Dialog in which the user writes an extraction template for one field and sees at once what it
 * yields. Each change of the template's text runs TemplateChanged, which asks the engine for a
 * result set, refills the list and switches between the green and the red picture. ExtractCustom
 * builds the form, gives it to OpenEditDialog and passes the template on through a callback.
 */
#include "tageditor/fn2t/ExtractCustomForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/grid/EditDialogs.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "services/fn2t/ZQFN2TClass.h"
#include "ui/forms/FormLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

TExtractCustomForm::TExtractCustomForm(QWidget *AOwner, const QString &AField, const TZQFN2TClass &AEngine)
    : QDialog(AOwner), FEngine(AEngine)
{
  setObjectName(QStringLiteral("ExtractCustomForm"));
  setWindowTitle(QStringLiteral("Custom Extraction"));
  resize(460, 420);
  auto *fieldLabel = new QLabel(QStringLiteral("&Field:"), this);
  fieldLabel->setObjectName(QStringLiteral("FieldLabel"));
  FFieldEdit = new QLineEdit(AField, this);
  FFieldEdit->setObjectName(QStringLiteral("FieldEdit"));
  FFieldEdit->setReadOnly(true);
  // The buddy makes the label's Alt shortcut move the focus to this edit.
  fieldLabel->setBuddy(FFieldEdit);
  auto *templateLabel = new QLabel(QStringLiteral("&Template:"), this);
  templateLabel->setObjectName(QStringLiteral("TemplateLabel"));
  FTemplateEdit = new QLineEdit(this);
  FTemplateEdit->setObjectName(QStringLiteral("TemplateEdit"));
  templateLabel->setBuddy(FTemplateEdit);
  FGreenImage = MakeFN2TPicture(this, "GreenImage", true);
  FRedImage = MakeFN2TPicture(this, "RedImage", false);
  FCodesButton = MakeFN2TCodesButton(this, [this](const QString &AText) { InsertCode(AText); });
  FCodesMenu = FCodesButton->menu();
  FResultList = new QTreeWidget(this);
  FResultList->setObjectName(QStringLiteral("ResultListView"));
  FResultList->setColumnCount(2);
  FResultList->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
  FResultList->setRootIsDecorated(false);
  FResultList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *grid = new QGridLayout;
  grid->addWidget(fieldLabel, 0, 0);
  grid->addWidget(FFieldEdit, 0, 1, 1, 3);
  grid->addWidget(templateLabel, 1, 0);
  grid->addWidget(FTemplateEdit, 1, 1);
  // Both pictures share one grid cell; TemplateChanged shows one and hides the other, so the
  // layout does not shift.
  grid->addWidget(FGreenImage, 1, 2);
  grid->addWidget(FRedImage, 1, 2);
  grid->addWidget(FCodesButton, 1, 3);
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(FResultList, 1);
  layout->addLayout(buttons.Row);
  // The chain starts at the template and puts the read-only field last, unlike the order in which
  // the widgets were created.
  setTabOrder(FTemplateEdit, FCodesButton);
  setTabOrder(FCodesButton, FResultList);
  setTabOrder(FResultList, FOKButton);
  setTabOrder(FOKButton, FCancelButton);
  setTabOrder(FCancelButton, FFieldEdit);
  FTemplateEdit->setFocus();

  connect(FTemplateEdit, &QLineEdit::textChanged, this, [this] { TemplateChanged(); });
  // Runs once all child widgets exist, so that the whole form can be covered.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
  // Setting up the form does not emit textChanged, so the first evaluation is made by hand;
  // without it both pictures would be left visible.
  TemplateChanged();
}

// ADone may be empty. The template is read from the form when the callback runs, not when the
// dialog opens, so the form must still exist then.
TExtractCustomForm *TExtractCustomForm::ExtractCustom(QWidget *AOwner, const QString &AField,
                                                      const TZQFN2TClass &AEngine,
                                                      std::function<void(const QString &ATemplate)> ADone)
{
  auto *form = new TExtractCustomForm(AOwner, AField, AEngine);
  OpenEditDialog(form, AOwner, [form, done = std::move(ADone)] {
    if (done)
      done(form->Template());
  });
  return form;
}

QString TExtractCustomForm::Template() const
{
  return FTemplateEdit->text();
}

// The caret position goes in and the returned one is kept for the next code, so codes picked one
// after another continue from there.
void TExtractCustomForm::InsertCode(const QString &AText)
{
  FStoredCaretPos = InsertFN2TCode(*FTemplateEdit, FStoredCaretPos, AText);
}

void TExtractCustomForm::TemplateChanged()
{
  // The old values go first, so a template that does not match leaves an empty list.
  FResultList->clear();
  TFN2TResultSet result;
  try {
    result = FEngine.GetResultSetByTemplate(FTemplateEdit->text(), FFieldEdit->text());
  } catch (const std::exception &) {
    result.Success = false;  // an engine failure shows as no match
  }
  if (result.Success) {
    const auto &table = FN2TValueTable();
    for (int i = 0; i < kFN2TValueCount; ++i) {
      // The table counts from 0 and the result's values from 1: i = 0 pairs the first label with
      // Value(1). Empty values get no row.
      const QString value = result.Value(i + 1);
      if (!value.isEmpty())
        new QTreeWidgetItem(FResultList, {QString::fromLatin1(table[size_t(i)].Label), value});
    }
  }
  FGreenImage->setVisible(result.Success);
  FRedImage->setVisible(!result.Success);
}

} // namespace tavrin
