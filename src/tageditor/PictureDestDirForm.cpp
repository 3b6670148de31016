/*
 * Builds the folder dialog in code and keeps its OK button in step with the text field. Typing and
 * browsing both end in a change of that text, which runs CheckDestination, so there is a single
 * place that decides whether OK is enabled. SelectDestination opens the form without blocking and
 * passes the result on when it finishes.
 */
#include "tageditor/PictureDestDirForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/look/QWJStyleManager.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TPictureDestDirForm::TPictureDestDirForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("PictureDestDirForm"));
  setWindowTitle(QStringLiteral("Select Destination Folder"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("&Destination Folder:"), this);
  label->setObjectName(QStringLiteral("DestinationLabel"));
  layout->addWidget(label);
  auto *row = new QHBoxLayout;
  FDestinationEdit = new QLineEdit(this);
  FDestinationEdit->setObjectName(QStringLiteral("DestinationEdit"));
  FDestinationEdit->setMinimumWidth(320);
  label->setBuddy(FDestinationEdit);
  FBrowseButton = new QPushButton(QStringLiteral("Browse..."), this);
  FBrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  // Keeps Browse from taking over as the default button when it has the focus; Enter in the field
  // stays with OK.
  FBrowseButton->setAutoDefault(false);
  row->addWidget(FDestinationEdit, 1);
  row->addWidget(FBrowseButton);
  layout->addLayout(row);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  // The field starts empty and sends no textChanged until it is edited, so the first state is set
  // by hand.
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setAutoDefault(false);
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FDestinationEdit, &QLineEdit::textChanged, this, [this] { CheckDestination(); });
  // Folds the chooser's two answers into one string, where empty means cancelled.
  FBrowser = [](QWidget *AOwner, const QString &AStart, std::function<void(const QString &)> AChosen) {
    TBrowseForFolderForm::SelectFolder(AOwner, AStart, true,
                                       [AChosen](bool AOk, const QString &AFolder) { AChosen(AOk ? AFolder : QString()); });
  };
  connect(FBrowseButton, &QPushButton::clicked, this, [this] {
    // FBrowser is read at the click, so a chooser set after construction is used. The form may be
    // gone before the answer comes, hence the QPointer.
    FBrowser(this, FDestinationEdit->text(), [self = QPointer<TPictureDestDirForm>(this)](const QString &AFolder) {
      if (self && !AFolder.isEmpty())
        self->FDestinationEdit->setText(QDir::toNativeSeparators(AFolder));
    });
  });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
}

void TPictureDestDirForm::CheckDestination()
{
  const QString text = FDestinationEdit->text();
  FOKButton->setEnabled(!text.trimmed().isEmpty() && QFileInfo(text).isDir());
}

QString TPictureDestDirForm::Destination() const
{
  // "/home/pics" becomes "/home/pics/", and "/" stays as it is. An empty field would give "/", so
  // call this only for an accepted dialog.
  QString folder = FDestinationEdit->text();
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

TPictureDestDirForm *TPictureDestDirForm::SelectDestination(QWidget *AOwner, std::function<void(const QString &)> AAnswer)
{
  auto *form = new TPictureDestDirForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // The form is still alive here, because WA_DeleteOnClose deletes it through the event loop.
  // Closing by Escape counts as a rejection and answers an empty string.
  connect(form, &QDialog::finished, form, [form, AAnswer](int AResult) {
    if (AAnswer)
      AAnswer(AResult == QDialog::Accepted ? form->Destination() : QString());
  });
  form->open();
  return form;
}

} // namespace tavrin
