/*
 * Asks for a search text, a direction and a starting point, and hands the answer to a callback.
 * FindAlbum and FindArtist collect the captions and the remembered values from the session and
 * pass them to Run, which builds the form, fills it in and opens it without waiting. On OK the
 * lambda given to Run first stores the text and direction in the session, then calls the browser's
 * AFound. Cancel leaves both the session and the browser untouched. Inside the form and the
 * session the direction is kept as backward, while AFound expects forward, so the flag is inverted
 * at that last step.
 */
#include "browser/albums/AlbumFindForm.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

TAlbumFindForm::TAlbumFindForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("AlbumFindForm"))
{
  auto *layout = new QGridLayout(EmbedPanel());
  FLabel = new QLabel(EmbedPanel());
  FLabel->setObjectName(QStringLiteral("Label1"));
  FSearchEdit = new QLineEdit(EmbedPanel());
  FSearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  FLabel->setBuddy(FSearchEdit);
  auto *direction = new QGroupBox(QStringLiteral("Direction"), EmbedPanel());
  // Radio buttons exclude each other among siblings of one parent. The two group boxes as parents
  // therefore make two independent pairs; with a common parent, choosing Backward would clear From
  // start.
  FForward = new QRadioButton(QStringLiteral("Forward"), direction);
  FBackward = new QRadioButton(QStringLiteral("Backward"), direction);
  FForward->setChecked(true);
  auto *directionLayout = new QVBoxLayout(direction);
  directionLayout->addWidget(FForward);
  directionLayout->addWidget(FBackward);
  auto *origin = new QGroupBox(QStringLiteral("Origin"), EmbedPanel());
  FFromStart = new QRadioButton(QStringLiteral("From start"), origin);
  FFromSelected = new QRadioButton(QStringLiteral("From selected"), origin);
  FFromStart->setChecked(true);
  auto *originLayout = new QVBoxLayout(origin);
  originLayout->addWidget(FFromStart);
  originLayout->addWidget(FFromSelected);
  layout->addWidget(FLabel, 0, 0, 1, 2);
  layout->addWidget(FSearchEdit, 1, 0, 1, 2);
  layout->addWidget(direction, 2, 0);
  layout->addWidget(origin, 2, 1);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FSearchEdit, &QLineEdit::textChanged, this, &TAlbumFindForm::SearchEditChange);
  AfterConstruction();
  // No textChanged has been emitted yet, so this call is what disables OK for the initially empty
  // edit.
  SearchEditChange();
  FSearchEdit->setFocus();
}

void TAlbumFindForm::SearchEditChange()
{
  // Text made of blanks alone counts as empty, so the trimmed text later given to AFound has at
  // least one character.
  FOK->setEnabled(!FSearchEdit->text().trimmed().isEmpty());
}

TAlbumFindForm *TAlbumFindForm::Run(QWidget *AOwner, const QString &ACaption, const QString &AField,
                                    bool AStartWithSelected, bool ABackward, const QString &ATyped,
                                    std::function<void(const QString &, bool, bool)> AAccepted)
{
  auto *form = new TAlbumFindForm(AOwner);
  // The form deletes itself once closed, so the pointer returned by Run must not be kept beyond
  // that without a guard such as QPointer.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Without an owner there is no parent window to block, so the whole application is blocked
  // instead.
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  form->setWindowTitle(ACaption);
  form->HeaderInfoLabel()->setText(ACaption);
  form->FLabel->setText(AField);
  // With nothing selected the button is disabled and the constructor's From start stays checked.
  // The starting point is not remembered: it is set anew from AStartWithSelected at each opening.
  form->FFromSelected->setEnabled(AStartWithSelected);
  if (AStartWithSelected)
    form->FFromSelected->setChecked(true);
  (ABackward ? form->FBackward : form->FForward)->setChecked(true);
  form->FSearchEdit->setText(ATyped);
  form->SearchEditChange();
  // The callback moves into the connection, which has the form as its context and so ends with it.
  // The form still exists while accepted is emitted, so its widgets can be read here.
  connect(form, &QDialog::accepted, form, [form, AAccepted = std::move(AAccepted)] {
    AAccepted(form->FSearchEdit->text(), form->FBackward->isChecked(), form->FFromStart->isChecked());
  });
  // Returns at once; the answer arrives later through accepted.
  form->open();
  return form;
}

TAlbumFindForm *TAlbumFindForm::FindAlbum(const TAlbumBrowserTemplateRecord &ATemplate, bool AStartWithSelected,
                                          QWidget *AOwner, TFound AFound)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  return Run(AOwner, tr.AlbumViewString(30), TAlbumVisualFieldTranslator().GetTranslated(ATemplate.Field1),
             AStartWithSelected, session.BackwardsABSearch(), session.LastSearchedAlbum(),
             [AFound = std::move(AFound)](const QString &ATyped, bool ABackward, bool AFromStart) {
               TTavrinSession &s = *TTavrinSession::GetInstance();
               // The text is stored as typed but searched trimmed: " Abbey " comes back with its
               // blanks at the next opening, while AFound gets "Abbey".
               s.SetLastSearchedAlbum(ATyped);
               s.SetBackwardsABSearch(ABackward);
               // Calling an empty std::function would throw, so a caller that passes none just
               // gets its values remembered.
               if (AFound)
                 AFound(ATyped.trimmed(), !ABackward, AFromStart);
             });
}

TAlbumFindForm *TAlbumFindForm::FindArtist(bool AStartWithSelected, QWidget *AOwner, TFound AFound)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // The artist search has its own text and direction in the session, so it does not overwrite
  // those of the album search.
  return Run(AOwner, tr.AlbumViewString(31), tr.TagEditorFieldString(1), AStartWithSelected,
             session.BackwardsARBSearch(), session.LastSearchedArtist(),
             [AFound = std::move(AFound)](const QString &ATyped, bool ABackward, bool AFromStart) {
               TTavrinSession &s = *TTavrinSession::GetInstance();
               s.SetLastSearchedArtist(ATyped);
               s.SetBackwardsARBSearch(ABackward);
               if (AFound)
                 AFound(ATyped.trimmed(), !ABackward, AFromStart);
             });
}

} // namespace tavrin
