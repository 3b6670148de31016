/*
 * Asks for a name in a small modal dialog and refuses one that is empty or already taken. The
 * constructor turns the caller's list of names into FExistingNames, and NameChanged checks the
 * typed text against it after every edit, switching the warning and the OK button together. QryDlg
 * builds the dialog, runs it or the test hook, and reads the name back from the still living form.
 */
#include "viewkit/query/QueryFolderForm.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

namespace tavrin {

namespace {

// A local static, so the hook exists whenever it is first asked for. An empty function means the
// real modal loop runs.
std::function<int(TQueryFolderForm &)> &QueryFolderExecHook()
{
  static std::function<int(TQueryFolderForm &)> hook;
  return hook;
}

} // namespace

TQueryFolderForm::TQueryFolderForm(QWidget *AOwner, const QString &ACaption, const QString &AName,
                                   const QString &AValue, const QString &AWarningText, const QString &AContents)
    : QDialog(AOwner), FOriginal(AValue)
{
  setObjectName(QStringLiteral("QueryFolderForm"));
  // Entries are trimmed and blank lines dropped, to match the trimmed name they are compared with:
  // "Rock\r\n\r\n Jazz" becomes "Rock" and "Jazz".
  for (const QString &line : AContents.split(QRegularExpression(QStringLiteral("\r?\n"))))
    if (!line.trimmed().isEmpty())
      FExistingNames << line.trimmed();
  auto *grid = new QGridLayout(this);
  FTextLabel = new QLabel(AName, this);
  FTextLabel->setObjectName(QStringLiteral("TextLabel"));
  FNameEdit = new QLineEdit(AValue, this);
  FNameEdit->setObjectName(QStringLiteral("NameEdit"));
  FTextLabel->setBuddy(FNameEdit);
  FWarningImage = new QLabel(this);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarningLabel = new QLabel(this);
  FWarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  QFont bold = FWarningLabel->font();
  bold.setBold(true);
  FWarningLabel->setFont(bold);
  FWarningImage->hide();
  FWarningLabel->hide();
  FOKButton = new QPushButton(this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  grid->addWidget(FTextLabel, 0, 0, 1, 2);
  grid->addWidget(FNameEdit, 1, 0, 1, 2);
  grid->addWidget(FWarningImage, 2, 0);
  grid->addWidget(FWarningLabel, 2, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  grid->addLayout(buttons, 3, 0, 1, 2);
  // The warning and the buttons from the language file; the caller's caption, label and warning over them.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  setWindowTitle(ACaption);
  // An empty warning from the caller keeps the translated text.
  if (!AWarningText.isEmpty())
    FWarningLabel->setText(AWarningText);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FNameEdit, &QLineEdit::textChanged, this, &TQueryFolderForm::NameChanged);
  FNameEdit->setFocus();
  // The edit got its text before textChanged was connected, so the first check has to be made by
  // hand.
  NameChanged();
  resize(360, sizeHint().height());
}

// With "Rock" in the list, " rock " shows the warning and disables OK. An empty name disables OK
// without a warning, as blank entries were not taken into the list.
void TQueryFolderForm::NameChanged()
{
  const QString name = FNameEdit->text().trimmed();
  const bool exists = FExistingNames.contains(name, Qt::CaseInsensitive);
  FWarningImage->setVisible(exists);
  FWarningLabel->setVisible(exists);
  FOKButton->setEnabled(!name.isEmpty() && !exists);
}

void TQueryFolderForm::SetExecHook(std::function<int(TQueryFolderForm &)> AHook)
{
  QueryFolderExecHook() = std::move(AHook);
}

bool TQueryFolderForm::QryDlg(const QString &ACaption, const QString &AName, QString &AValue,
                              const QString &AWarningText, const QString &AContents)
{
  TQueryFolderForm form(QApplication::activeWindow(), ACaption, AName, AValue, AWarningText, AContents);
  const int result = QueryFolderExecHook() ? QueryFolderExecHook()(form) : form.exec();
  // The button is checked too, because a hook can answer Accepted while the name is still refused.
  if (result == QDialog::Accepted && form.FOKButton->isEnabled()) {
    AValue = form.FNameEdit->text();
    return true;
  }
  // Cancelling also wipes the name the caller proposed, so a caller that needs it must keep a
  // copy.
  AValue.clear();
  return false;
}

} // namespace tavrin
