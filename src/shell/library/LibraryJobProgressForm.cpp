/*
 * Builds the window shared by the library jobs and gives subclasses a few ways to change it. The
 * constructor lays everything out from the texts it is handed, and a subclass then adds its own
 * widgets through the heading row or InsertAboveProgress. Progress values come in from outside
 * through SetParams or the widget getters, since nothing here follows a job by itself.
 */
#include "shell/library/LibraryJobProgressForm.h"

#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/ProgressForms.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tavrin {

namespace {

// Plain text format keeps Qt from reading a status or file name that holds "<" or "&" as rich
// text.
QLabel *JobLabel(QWidget *AParent, const char *AName, const QString &AText = QString())
{
  auto *l = new QLabel(AText, AParent);
  l->setObjectName(QString::fromLatin1(AName));
  l->setTextFormat(Qt::PlainText);
  return l;
}

QProgressBar *NamedBar(QWidget *AParent, const char *AName)
{
  auto *b = new QProgressBar(AParent);
  b->setObjectName(QString::fromLatin1(AName));
  b->setTextVisible(false);
  return b;
}

} // namespace

TLibraryJobProgressForm::TLibraryJobProgressForm(QWidget *AOwner, const TTexts &ATexts) : QDialog(AOwner)
{
  setObjectName(QString::fromLatin1(ATexts.ObjectName));
  setWindowTitle(ATexts.Title);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);

  const TJobProgressHeader header =
      MakeJobProgressHeader(this, ATexts.Heading, QString::fromLatin1(ATexts.InfoName), ATexts.Info);
  FMainPanel = header.Panel;
  FHeadingRow = header.Row;
  outer->addWidget(FMainPanel);

  FGroup = new QGroupBox(QStringLiteral(" Progress "), this);
  FGroup->setObjectName(QString::fromLatin1(ATexts.GroupName));
  auto *grid = new QGridLayout(FGroup);
  grid->addWidget(JobLabel(FGroup, "CurrentStatusLabel", QStringLiteral("Current Status:")), 0, 0, 1, 2);
  FCurrentStatusDynamicLabel = JobLabel(FGroup, "CurrentStatusDynamicLabel");
  FFFDynamicLabel = JobLabel(FGroup, "FFDynamicLabel");
  grid->addWidget(FCurrentStatusDynamicLabel, 1, 0);
  grid->addWidget(FFFDynamicLabel, 1, 1, Qt::AlignRight);
  FProgressBar = NamedBar(FGroup, "ProgressBar");
  grid->addWidget(FProgressBar, 2, 0, 1, 2);
  grid->addWidget(JobLabel(FGroup, "TotalProgressLabel", QStringLiteral("Total Progress:")), 3, 0, 1, 2);
  FTotalProgressBar = NamedBar(FGroup, "TotalProgressBar");
  grid->addWidget(FTotalProgressBar, 4, 0, 1, 2);
  auto *groupRow = new QHBoxLayout();
  groupRow->setContentsMargins(8, 4, 8, 0);
  groupRow->addWidget(FGroup);
  outer->addLayout(groupRow);

  const THideCancelButtons buttons = MakeHideCancelButtons(this);
  buttons.Row->setContentsMargins(8, 0, 8, 0);
  FCloseButton = buttons.Close;
  FCancelButton = buttons.Cancel;
  outer->addLayout(buttons.Row);
  // The lambda calls the pure virtual CloseButtonClick at click time, when the subclass is fully
  // built. Cancel is left unconnected here, so whoever owns the job must connect it.
  QObject::connect(FCloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// The cast relies on the constructor having installed a QVBoxLayout. A second inserted widget
// lands above the first, directly under the heading panel.
void TLibraryJobProgressForm::InsertAboveProgress(QWidget *AWidget)
{
  auto *outer = static_cast<QVBoxLayout *>(layout());
  AWidget->setContentsMargins(8, 4, 8, 0);
  outer->insertWidget(outer->indexOf(FMainPanel) + 1, AWidget);
}

void TLibraryJobProgressForm::SetParams(int ACurrent, int AMax)
{
  if (AMax == -1) {
    FProgressBar->hide();
    FCloseButton->hide();
    FCancelButton->hide();
    return;
  }
  // The maximum is set before the value because QProgressBar ignores a value outside its range.
  for (QProgressBar *bar : {FProgressBar, FTotalProgressBar}) {
    bar->setMaximum(AMax);
    bar->setValue(ACurrent);
  }
  FCurrentStatusDynamicLabel->clear();
}

// Qt hides a visible window when its flags change, so call this before the window is shown, or
// show it again afterwards.
void TLibraryJobProgressForm::SetUncloseable()
{
  FUncloseable = true;
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                 ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  FCloseButton->hide();
  FCancelButton->hide();
}

} // namespace tavrin
