#include "shell/library/SyncProgressForm.h"

#include "core/TavrinSession.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"

#include <QBoxLayout>

#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tavrin {

TSyncProgressForm::TSyncProgressForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("SyncProgressForm"));
  setWindowTitle(QStringLiteral("Please wait - updating library"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QVBoxLayout(this);

  FMainPanel = new TQWJGradientPanel(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto *header = new QVBoxLayout(FMainPanel);
  const auto label = [](QWidget *AParent, const char *AName, const QString &AText) {
    auto *l = new QLabel(AText, AParent);
    l->setObjectName(QString::fromLatin1(AName));
    l->setWordWrap(true);
    return l;
  };
  header->addWidget(label(FMainPanel, "HeaderLabel", QStringLiteral("Updating Library")));
  header->addWidget(label(FMainPanel, "LongLabel",
                          QStringLiteral("Tavrin is updating your Library. You can can hide this dialogbox at any "
                                         "time. The search will continue (although it may take more time) and any "
                                         "files that are found will be updated to your Library.")));
  layout->addWidget(FMainPanel);

  FDone = label(this, "SyncDoneLabel", QStringLiteral("Updating performed successfully"));
  FDone->hide();
  layout->addWidget(FDone);

  FGroup = new QGroupBox(QStringLiteral(" Progress "), this);
  FGroup->setObjectName(QStringLiteral("GroupBox1"));
  auto *form = new QFormLayout(FGroup);
  FStatus = label(FGroup, "CurrentStatusDynamicLabel", QString());
  FFound = label(FGroup, "FFDynamicLabel", QString());
  form->addRow(QStringLiteral("Current Status:"), FStatus);
  form->addRow(QStringLiteral("Total Progress:"), FFound);
  FProgressBar = new QProgressBar(FGroup);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FTotalProgressBar = new QProgressBar(FGroup);
  FTotalProgressBar->setObjectName(QStringLiteral("TotalProgressBar"));
  form->addRow(FProgressBar);
  form->addRow(FTotalProgressBar);
  layout->addWidget(FGroup);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FCloseButton = new QPushButton(QStringLiteral("Hide"), this);
  FCloseButton->setObjectName(QStringLiteral("CloseButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FCloseButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FCloseButton, &QPushButton::clicked, this, &TSyncProgressForm::CloseButtonClick);
  TranslateComponents(this);
}

void TSyncProgressForm::CloseButtonClick()
{
  TTavrinSession::GetInstance()->SetSyncProgressActive(false);
  close();
}

void TSyncProgressForm::SetParams(int ACurrent, int AMax)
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
  FStatus->clear();
}

void TSyncProgressForm::SetUncloseable()
{
  setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  FCloseButton->hide();
  FCancelButton->hide();
}

void TSyncProgressForm::HideControls()
{
  FGroup->hide();
  FDone->show();
  FCloseButton->setText(QStringLiteral("Close"));
  FCancelButton->setEnabled(false);
}

QString TSyncProgressForm::StatusText(TSynchronizeFilesStatus AStatus)
{
  switch (AStatus) {
  case sfsLocatingFiles: return QStringLiteral("Locating files in the Library");
  case sfsUpdatingFiles: return QStringLiteral("Updating changed files");
  case sfsLocatingNewFiles: return QStringLiteral("Locating new files");
  case sfsLocatingMissingFiles: return QStringLiteral("Locating moved files");
  case sfsRemovingUnavailableFiles: return QStringLiteral("Removing unavailable files");
  case sfsUpdateArtistGenre: return QStringLiteral("Updating artists and genres");
  case sfsUpdateAlbumInfo: return QStringLiteral("Updating albums");
  case sfsUndefined: break;
  }
  return QString();
}

void TSyncProgressForm::ShowProgress(const TSyncProgress &AProgress)
{
  FStatus->setText(StatusText(AProgress.Status));
  FTotalProgressBar->setMaximum(AProgress.MaxIterator);
  FTotalProgressBar->setValue(AProgress.TotalIterator);
  FProgressBar->setMaximum(std::max(AProgress.IteratorMax, 1));
  FProgressBar->setValue(std::min(AProgress.Iterator, std::max(AProgress.IteratorMax, 1)));
  FFound->setText(AProgress.Status == sfsLocatingNewFiles
                      ? QStringLiteral("%1 / %2 (%3%, %4 new files)")
                            .arg(AProgress.Iterator)
                            .arg(AProgress.IteratorMax)
                            .arg(AProgress.Percent)
                            .arg(AProgress.FoundFiles)
                      : QStringLiteral("%1 / %2").arg(AProgress.Iterator).arg(AProgress.IteratorMax));
}

} // namespace tavrin
