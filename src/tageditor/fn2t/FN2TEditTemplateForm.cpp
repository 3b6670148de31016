/*
 * Builds a small dialog around one template line and passes the line's text to a callback on OK.
 * The caret position for codes is kept apart from the edit's own cursor: the event filter updates
 * it on certain key releases, and each insertion moves it behind the inserted text. It starts at 0
 * even when a template is given, so with "%art" in the line a first code "%tit" gives "%tit%art",
 * and a second one, "%alb", goes in at 4 and gives "%tit%alb%art".
 */
#include "tageditor/fn2t/FN2TEditTemplateForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/grid/EditDialogs.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "ui/forms/FormLook.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TFN2TEditTemplateForm::TFN2TEditTemplateForm(QWidget *AOwner, const QString &AFilename, const QString &ATemplate)
    : QDialog(AOwner)
{
  setObjectName(QStringLiteral("FN2TEditTemplateForm"));
  setWindowTitle(QStringLiteral("Edit Template"));
  resize(480, 150);
  auto *header = new QLabel(QStringLiteral("Click the Codes button to insert a pre-defined code"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  FFilenameLabel = new QLabel(QStringLiteral("Filename:"), this);
  FFilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  // Only the last part of the path is shown: "music/a.mp3" appears as "a.mp3".
  FFilenameEdit = new QLineEdit(QFileInfo(AFilename).fileName(), this);
  FFilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FFilenameEdit->setReadOnly(true);
  // Whether the line shows depends on the path as given, not on the name taken from it.
  FFilenameLabel->setVisible(!AFilename.isEmpty());
  FFilenameEdit->setVisible(!AFilename.isEmpty());
  auto *templateLabel = new QLabel(QStringLiteral("&Template:"), this);
  templateLabel->setObjectName(QStringLiteral("TemplateLabel"));
  FTemplateEdit = new QLineEdit(ATemplate, this);
  FTemplateEdit->setObjectName(QStringLiteral("TemplateEdit"));
  // The buddy makes the label's mnemonic, Alt+T, move the focus to the edit.
  templateLabel->setBuddy(FTemplateEdit);
  // Without the filter the key releases would go to the edit alone and the stored position would
  // change only through insertions.
  FTemplateEdit->installEventFilter(this);
  QPushButton *codes = MakeFN2TCodesButton(this, [this](const QString &AText) { InsertCode(AText); });
  FCodesMenu = codes->menu();
  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *grid = new QGridLayout;
  grid->addWidget(FFilenameLabel, 0, 0);
  grid->addWidget(FFilenameEdit, 0, 1, 1, 2);
  grid->addWidget(templateLabel, 1, 0);
  grid->addWidget(FTemplateEdit, 1, 1);
  grid->addWidget(codes, 1, 2);
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons.Row);
  setTabOrder(FTemplateEdit, codes);
  setTabOrder(codes, FOKButton);
  setTabOrder(FOKButton, FCancelButton);
  FTemplateEdit->setFocus();
  // Translation and look come last, when the widgets they are to work on exist.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
}

TFN2TEditTemplateForm *TFN2TEditTemplateForm::EditTemplate(QWidget *AOwner, const QString &AFilename,
                                                           const QString &ATemplate,
                                                           std::function<void(const QString &ATemplate)> ADone)
{
  auto *form = new TFN2TEditTemplateForm(AOwner, AFilename, ATemplate);
  // The callback reads the template from the form when it runs, so it gets the text as edited and
  // not the one the dialog was opened with.
  OpenEditDialog(form, AOwner, [form, done = std::move(ADone)] {
    if (done)
      done(form->Template());
  });
  return form;
}

QString TFN2TEditTemplateForm::Template() const
{
  return FTemplateEdit->text();
}

void TFN2TEditTemplateForm::InsertCode(const QString &AText)
{
  FStoredCaretPos = InsertFN2TCode(*FTemplateEdit, FStoredCaretPos, AText);
}

// The release is used because the edit has moved its caret on the press, so cursorPosition already
// gives the new place. The event is only observed and goes on to the base class.
bool TFN2TEditTemplateForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Codes go in where the arrow, Home and End keys left the caret (a click does not move the stored place).
  if (AWatched == FTemplateEdit && FN2TCaretKeyReleased(*AEvent))
    FStoredCaretPos = FTemplateEdit->cursorPosition();
  return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
