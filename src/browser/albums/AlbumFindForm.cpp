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
  SearchEditChange();
  FSearchEdit->setFocus();
}

void TAlbumFindForm::SearchEditChange()
{
  FOK->setEnabled(!FSearchEdit->text().trimmed().isEmpty());
}

bool TAlbumFindForm::Run(const QString &ACaption, const QString &AField, bool AStartWithSelected, QString &AText,
                         bool &ABackward, QString &ATyped, bool &AFromStart)
{
  TAlbumFindForm form;
  form.setWindowTitle(ACaption);
  form.HeaderInfoLabel()->setText(ACaption);
  form.FLabel->setText(AField);
  form.FFromSelected->setEnabled(AStartWithSelected);
  if (AStartWithSelected)
    form.FFromSelected->setChecked(true);
  (ABackward ? form.FBackward : form.FForward)->setChecked(true);
  form.FSearchEdit->setText(ATyped);
  form.SearchEditChange();
  if (form.exec() != QDialog::Accepted)
    return false;
  ATyped = form.FSearchEdit->text();
  AText = ATyped.trimmed();
  ABackward = form.FBackward->isChecked();
  AFromStart = form.FFromStart->isChecked();
  return true;
}

bool TAlbumFindForm::FindAlbum(const TAlbumBrowserTemplateRecord &ATemplate, bool AStartWithSelected, QString &AAlbum,
                               bool &AForward, bool &AFromStart)
{
  AAlbum.clear();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  QString typed = session.LastSearchedAlbum();
  bool backward = session.BackwardsABSearch();
  if (!Run(tr.AlbumViewString(30), TAlbumVisualFieldTranslator().GetTranslated(ATemplate.Field1), AStartWithSelected,
           AAlbum, backward, typed, AFromStart))
    return false;
  session.SetLastSearchedAlbum(typed);
  session.SetBackwardsABSearch(backward);
  AForward = !backward;
  return true;
}

bool TAlbumFindForm::FindArtist(bool AStartWithSelected, QString &AArtist, bool &AForward, bool &AFromStart)
{
  AArtist.clear();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  QString typed = session.LastSearchedArtist();
  bool backward = session.BackwardsARBSearch();
  if (!Run(tr.AlbumViewString(31), tr.TagEditorFieldString(1), AStartWithSelected, AArtist, backward, typed,
           AFromStart))
    return false;
  session.SetLastSearchedArtist(typed);
  session.SetBackwardsARBSearch(backward);
  AForward = !backward;
  return true;
}

} // namespace tavrin
