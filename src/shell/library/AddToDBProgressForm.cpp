#include "shell/library/AddToDBProgressForm.h"

#include "core/TavrinSession.h"
#include "core/Z9Global.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tavrin {

namespace {

QLabel *NamedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);
  return l;
}

QProgressBar *NamedBar(QWidget *parent, const char *name)
{
  auto *b = new QProgressBar(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setTextVisible(false);
  return b;
}

} // namespace

TAddToDBProgressForm::TAddToDBProgressForm(QWidget *owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("AddToDBProgressForm"));
  setWindowTitle(QStringLiteral("Please wait - Adding files to your Library"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);

  FMainPanel = new TQWJGradientPanel(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto *head = new QHBoxLayout(FMainPanel);
  FProgressImage = NamedLabel(FMainPanel, "ProgressImage");
  FProgressImage->setFixedSize(48, 48);
  head->addWidget(FProgressImage, 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout();
  QLabel *heading = NamedLabel(FMainPanel, "HeaderLabel", QStringLiteral("Adding files to your Library"));
  QFont hf = heading->font();
  hf.setPixelSize(19);
  hf.setBold(true);
  heading->setFont(hf);
  QLabel *info = NamedLabel(FMainPanel, "InfoLabel",
                            QStringLiteral("Tavrin is adding files to your Library. You can can hide this dialogbox at "
                                           "any time. The search will continue (although it may take more time) and "
                                           "any files that are found will be added to your Library."));
  info->setWordWrap(true);
  texts->addWidget(heading);
  texts->addWidget(info, 1);
  head->addLayout(texts, 1);
  outer->addWidget(FMainPanel);

  auto *group = new QGroupBox(QStringLiteral(" Progress "), this);
  group->setObjectName(QStringLiteral("ProgressGroupBox"));
  auto *grid = new QGridLayout(group);
  grid->addWidget(NamedLabel(group, "CurrentStatusLabel", QStringLiteral("Current Status:")), 0, 0, 1, 2);
  FCurrentStatusDynamicLabel = NamedLabel(group, "CurrentStatusDynamicLabel");
  FFFDynamicLabel = NamedLabel(group, "FFDynamicLabel");
  grid->addWidget(FCurrentStatusDynamicLabel, 1, 0);
  grid->addWidget(FFFDynamicLabel, 1, 1, Qt::AlignRight);
  FProgressBar = NamedBar(group, "ProgressBar");
  grid->addWidget(FProgressBar, 2, 0, 1, 2);
  grid->addWidget(NamedLabel(group, "TotalProgressLabel", QStringLiteral("Total Progress:")), 3, 0, 1, 2);
  FTotalProgressBar = NamedBar(group, "TotalProgressBar");
  grid->addWidget(FTotalProgressBar, 4, 0, 1, 2);
  auto *groupRow = new QHBoxLayout();
  groupRow->setContentsMargins(8, 4, 8, 0);
  groupRow->addWidget(group);
  outer->addLayout(groupRow);

  auto *buttons = new QHBoxLayout();
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  FCloseButton = new QPushButton(QStringLiteral("Hide"), this);
  FCloseButton->setObjectName(QStringLiteral("CloseButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FCloseButton);
  buttons->addWidget(FCancelButton);
  outer->addLayout(buttons);
  QObject::connect(FCloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  QObject::connect(FCancelButton, &QPushButton::clicked, this, [this] {
    if (FOnCancel)
      FOnCancel();
  });

  TranslateComponents(this);
  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  FMainPanel->SetBeginColor(ts->AlbumPlaylistGradientEnd());
  FMainPanel->SetEndColor(ts->AlbumPlaylistGradientStart());
  FCurrentStatusDynamicLabel->clear();
  FFFDynamicLabel->clear();
  try {
    FProgressImage->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("list-add")))
                                  .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } catch (const std::exception &) {
    // Without an icon theme the window goes without its picture.
  }
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  setFixedSize(470, 330);
  if (QWidget *main = Glo() ? Glo()->Owner() : nullptr)
    move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TAddToDBProgressForm::SetParams(int ACurrent, int AMax)
{
  if (AMax == -1) {
    FProgressBar->hide();
    FCloseButton->hide();
    FCancelButton->hide();
    return;
  }
  for (QProgressBar *bar : {FProgressBar, FTotalProgressBar}) {
    bar->setMaximum(AMax);
    bar->setValue(ACurrent);
  }
  FCurrentStatusDynamicLabel->clear();
}

void TAddToDBProgressForm::SetUncloseable()
{
  FUncloseable = true;
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  FCloseButton->hide();
  FCancelButton->hide();
}

void TAddToDBProgressForm::CloseButtonClick()
{
  TTavrinSession::GetInstance()->SetAddToDBProgressActive(false);
  Dismiss();
}

void TAddToDBProgressForm::CloseFromJob() { Dismiss(); }

void TAddToDBProgressForm::Dismiss()
{
  hide();
  deleteLater();
}

void TAddToDBProgressForm::reject()
{
  if (!FUncloseable)
    CloseButtonClick();
}

void TAddToDBProgressForm::closeEvent(QCloseEvent *e)
{
  // Closed by the user: as "Hide", the job goes on without its window; an uncloseable window stays.
  e->ignore();
  if (!FUncloseable)
    CloseButtonClick();
}

} // namespace tavrin
