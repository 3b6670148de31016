/*
 * Sets up the progress window of the add-files job on top of the shared job window and defines the
 * ways it ends. A close by the user goes through CloseButtonClick, which empties the explorer
 * cache and clears the session's active flag; the job's own end comes through CloseFromJob or
 * ShowEnd, which do neither. All of them meet in Dismiss.
 */
#include "shell/library/AddToDBProgressForm.h"

#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/cache/MusicExplorerCache.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tavrin {

TAddToDBProgressForm::TAddToDBProgressForm(QWidget *owner)
    : TLibraryJobProgressForm(
          owner, {"AddToDBProgressForm", QStringLiteral("Please wait - Adding files to your Library"),
                  QStringLiteral("Adding files to your Library"), "InfoLabel",
                  QStringLiteral("Tavrin is adding files to your Library. You can hide this window at any time. "
                                 "The search will continue (although it may take more time) and any files that are "
                                 "found will be added to your Library."),
                  "ProgressGroupBox"})
{
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  FProgressImage = new QLabel(MainPanel());
  FProgressImage->setObjectName(QStringLiteral("ProgressImage"));
  FProgressImage->setFixedSize(48, 48);
  HeadingRow()->insertWidget(0, FProgressImage, 0, Qt::AlignTop);
  // The handler is looked up at the click, so SetOnCancel may come any time after construction.
  QObject::connect(CancelButton(), &QPushButton::clicked, this, [this] {
    if (FOnCancel)
      FOnCancel();
  });

  TranslateComponents(this);
  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  MainPanel()->SetBeginColor(ts->AlbumPlaylistGradientEnd());
  MainPanel()->SetEndColor(ts->AlbumPlaylistGradientStart());
  CurrentStatusDynamicLabel()->clear();
  FFDynamicLabel()->clear();
  try {
    FProgressImage->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("list-add")))
                                  .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } catch (const std::exception &) {
    // Without an icon theme the window goes without its picture.
  }
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  // Fixed before the move, which needs the final size: the centre is shifted by 235 and 165.
  setFixedSize(470, 330);
  if (QWidget *main = Glo()->Owner())
    move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TAddToDBProgressForm::CloseButtonClick()
{
  TMusicExplorerCache::GetInstance().ClearCache();
  TTavrinSession::GetInstance()->SetAddToDBProgressActive(false);
  Dismiss();
}

void TAddToDBProgressForm::CloseFromJob() { Dismiss(); }

void TAddToDBProgressForm::ShowEnd(const QString &AText)
{
  CurrentStatusDynamicLabel()->setText(AText);
  FFDynamicLabel()->clear();
  // Each bar goes to its own maximum, whatever range the job gave it.
  for (QProgressBar *bar : {ProgressBar(), TotalProgressBar()})
    bar->setValue(bar->maximum());
  CancelButton()->hide();
  // The window is the timer's context, so the call is dropped if the window is deleted before the
  // 2500 ms are over.
  QTimer::singleShot(EndShownMs, this, [this] { Dismiss(); });
}

// Deletion waits for the event loop, because this may run inside the window's own click or close
// handler. A second call is harmless, as the object is still deleted once.
void TAddToDBProgressForm::Dismiss()
{
  hide();
  deleteLater();
}

void TAddToDBProgressForm::reject()
{
  if (!Uncloseable())
    CloseButtonClick();
}

// The event is refused in both cases, because Dismiss does the hiding and deleting itself.
void TAddToDBProgressForm::closeEvent(QCloseEvent *e)
{
  // Closed by the user: as "Hide", the job goes on without its window; an uncloseable window stays.
  e->ignore();
  if (!Uncloseable())
    CloseButtonClick();
}

} // namespace tavrin
