/*
 * Builds the drive and speed row of the burner windows and decides when drives are searched and
 * when the window may close. Media changes and the first show both lead to the derived window's
 * RefreshDrives, while Scanning() and Working() hold back media refreshes and closing.
 */
#include "discs/burn/BurnerForm.h"

#include "services/discs/burn/MediaWatch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin {

QHBoxLayout *TBurnerForm::AddDriveRow(QVBoxLayout *ALayout, const TDriveSource &ASource, std::uint16_t AMask)
{
  auto *row = new QHBoxLayout;
  DriveBox = new QComboBox(EmbedPanel());
  DriveBox->setAccessibleName(QStringLiteral("Drive"));
  DriveBox->setMinimumWidth(280);
  SpeedBox = new QComboBox(EmbedPanel());
  SpeedBox->setAccessibleName(QStringLiteral("Speed"));
  row->addWidget(new QLabel(QStringLiteral("Drive:"), EmbedPanel()));
  row->addWidget(DriveBox, 1);
  row->addWidget(new QLabel(QStringLiteral("Speed:"), EmbedPanel()));
  row->addWidget(SpeedBox);
  ALayout->addLayout(row);
  FDrives = new TDriveChooser(DriveBox, SpeedBox, ASource, AMask, this);
  // A disc put in or taken out: the drives are looked at again (a search that runs already is left to end).
  auto *watch = new TOpticalMediaWatch(this);
  connect(watch, &TOpticalMediaWatch::MediaChanged, this, [this] {
    // A change that comes during a search or a job is dropped, not queued; nothing here repeats it
    // afterwards.
    if (!Scanning() && !Working())
      RefreshDrives();
  });
  return row;
}

void TBurnerForm::showEvent(QShowEvent *AEvent)
{
  TUIBaseForm::showEvent(AEvent);
  // Show events come again after each hide, so the flag limits the delayed search to the first
  // one.
  if (FShownOnce)
    return;
  FShownOnce = true;
  QTimer::singleShot(200, this, [this] { RefreshDrives(); });
}

void TBurnerForm::closeEvent(QCloseEvent *AEvent)
{
  if (Scanning() || Working())
    AEvent->ignore();
  else
    TUIBaseForm::closeEvent(AEvent);
}

void TBurnerForm::reject()
{
  if (!Scanning() && !Working())
    TUIBaseForm::reject();
}

} // namespace tavrin
