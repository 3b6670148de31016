/*
 * Shows how far a synchronisation has got and, when it is over, turns into a short success notice.
 * ShowProgress is fed with the worker's position, and HideControls makes the switch at the end.
 * The same button serves both phases, first as "Hide" and then as "Close", and both go through
 * CloseButtonClick.
 */
#include "shell/library/SyncProgressForm.h"

#include "core/settings/TavrinSession.h"
#include "ui/forms/MessageBoxes.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace tavrin {

TSyncProgressForm::TSyncProgressForm(QWidget *AOwner)
    : TLibraryJobProgressForm(
          AOwner, {"SyncProgressForm", QStringLiteral("Please wait - updating library"),
                   QStringLiteral("Updating Library"), "LongLabel",
                   QStringLiteral("Tavrin is updating your Library. You can hide this window at any time. The "
                                  "search will continue (although it may take more time) and any files that are found "
                                  "will be updated to your Library."),
                   "GroupBox1"})
{
  // Closing deletes the form, so a pointer kept to it elsewhere has to be guarded.
  setAttribute(Qt::WA_DeleteOnClose);
  FDone = new QLabel(QStringLiteral("Updating performed successfully"), this);
  FDone->setObjectName(QStringLiteral("SyncDoneLabel"));
  FDone->setWordWrap(true);
  FDone->hide();
  InsertAboveProgress(FDone);
  // Comes last so that the label added above already exists when the form is translated.
  TranslateComponents(this);
}

void TSyncProgressForm::CloseButtonClick()
{
  // The session flag is cleared before close(), which starts the form's deletion.
  TTavrinSession::GetInstance()->SetSyncProgressActive(false);
  close();
}

void TSyncProgressForm::HideControls()
{
  ProgressGroup()->hide();
  FDone->show();
  CloseButton()->setText(QStringLiteral("Close"));
  CancelButton()->setEnabled(false);
}

QString TSyncProgressForm::StatusText(TSynchronizeFilesStatus AStatus)
{
  // Having no default case lets a compiler point out a status that was added without a text.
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
  CurrentStatusDynamicLabel()->setText(StatusText(AProgress.Status));
  TotalProgressBar()->setMaximum(AProgress.MaxIterator);
  TotalProgressBar()->setValue(AProgress.TotalIterator);
  // A maximum of 0 would turn the bar into Qt's busy indicator, so at least 1 is used. The value
  // is capped because QProgressBar ignores one beyond its maximum: 12 of 10 gives a full bar,
  // while the text below still reads "12 / 10".
  ProgressBar()->setMaximum(std::max(AProgress.IteratorMax, 1));
  ProgressBar()->setValue(std::min(AProgress.Iterator, std::max(AProgress.IteratorMax, 1)));
  FFDynamicLabel()->setText(AProgress.Status == sfsLocatingNewFiles
                      ? QStringLiteral("%1 / %2 (%3%, %4 new files)")
                            .arg(AProgress.Iterator)
                            .arg(AProgress.IteratorMax)
                            .arg(AProgress.Percent)
                            .arg(AProgress.FoundFiles)
                      : QStringLiteral("%1 / %2").arg(AProgress.Iterator).arg(AProgress.IteratorMax));
}

} // namespace tavrin
