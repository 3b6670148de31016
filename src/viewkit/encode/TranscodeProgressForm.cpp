/*
 * Builds and updates a fixed-size dialog that shows how far a running encode job has come. The
 * constructor lays out two groups of labels and bars; the owner then hands its reports to
 * ShowProgress, which writes them into those controls. The full path of the current file is kept
 * apart from its label, so that the label can be shortened again from the original. Cancel, Escape
 * and the close button end in a click of CancelButton, and the dialog stays until Dismiss hides
 * and deletes it.
 */
#include "viewkit/encode/TranscodeProgressForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin {

TTranscodeProgressForm::TTranscodeProgressForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("TranscodeProgressForm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Please wait. Transcoding files."));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  MainPanel = new TQWJGradientPanel(this);
  MainPanel->setObjectName(QStringLiteral("MainPanel"));
  outer->addWidget(MainPanel);
  auto *layout = new QVBoxLayout(MainPanel);

  auto *overall = new QGroupBox(QStringLiteral("Overall progress"), MainPanel);
  auto *overallLayout = new QVBoxLayout(overall);
  Label2 = new QLabel(overall);
  Label2->setObjectName(QStringLiteral("Label2"));
  ProgressBar1 = new QProgressBar(overall);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  overallLayout->addWidget(Label2);
  overallLayout->addWidget(ProgressBar1);
  layout->addWidget(overall);

  auto *current = new QGroupBox(QStringLiteral("Current file:"), MainPanel);
  auto *currentLayout = new QVBoxLayout(current);
  Label5 = new QLabel(current);
  Label5->setObjectName(QStringLiteral("Label5"));
  // Lets the layout make the label narrower than its text, so that a long path does not push the
  // group wider.
  Label5->setMinimumWidth(1);
  Label4 = new QLabel(current);
  Label4->setObjectName(QStringLiteral("Label4"));
  ProgressBar2 = new QProgressBar(current);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  // With 101 as the maximum, a report of 100 percent still leaves the bar one step short of full.
  ProgressBar2->setMaximum(101);
  for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(Label4), static_cast<QWidget *>(ProgressBar2)})
    currentLayout->addWidget(w);
  layout->addWidget(current);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  CancelButton = new QPushButton(QStringLiteral("Cancel"), MainPanel);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  MainPanel->SetBeginColor(ts->AlbumPlaylistGradientEnd());
  MainPanel->SetEndColor(ts->AlbumPlaylistGradientStart());
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  setFixedSize(460, 250);
  // Comes after setFixedSize because it needs the final width and height. On a free area of 1920
  // by 1040 from (0, 0) the centre is (959, 519) and the window goes to (729, 394).
  if (const QScreen *screen = AOwner ? AOwner->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TTranscodeProgressForm::SetCDRipTexts()
{
  setWindowTitle(TTavrinTranslationEngine::GetInstance().MiscString(423));
}

void TTranscodeProgressForm::SetBurnTexts()
{
  setWindowTitle(TTavrinTranslationEngine::GetInstance().MiscString(542));
}

void TTranscodeProgressForm::SetCurrentFile(const QString &AFile)
{
  // The whole path is stored because the label's own text may already be cut; resizeEvent starts
  // again from this one.
  FCurrentFile = AFile;
  Label5->setToolTip(AFile);
  Label5->setText(Label5->fontMetrics().elidedText(AFile, Qt::ElideMiddle, std::max(Label5->width(), 1)));
}

void TTranscodeProgressForm::resizeEvent(QResizeEvent *AEvent)
{
  QDialog::resizeEvent(AEvent);
  if (!FCurrentFile.isEmpty())
    SetCurrentFile(FCurrentFile);
}

void TTranscodeProgressForm::Dismiss()
{
  hide();
  // The deletion waits for the event loop, so a handler of the window's own button may call this.
  // The owner must drop its pointer afterwards.
  deleteLater();
}

void TTranscodeProgressForm::reject()
{
  // A click on a disabled button does nothing, so Escape has no effect either while Cancel is
  // disabled.
  CancelButton->click();
}

namespace {

// A translated text with its "%d"/"%s" filled, or the fallback's wording when the language file lacks it.
QString ProgressText(int AIndex, const char *AFallback, const QStringList &AArgs = {})
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return FillTemplate(text.isEmpty() ? QString::fromLatin1(AFallback) : text, AArgs);
}

} // namespace

void TTranscodeProgressForm::ShowProgress(const TEncodeProgress &AProgress, int ATotal, const QString &ACurrentFile)
{
  ProgressBar1->setValue(AProgress.CurrentFile);
  switch (AProgress.EncoderOperation) {
  case eoTranscoding:
    // CurrentFile counts from 0: for the third of 12 files it is 2, the text names file 3 and the
    // overall bar stands at 2.
    Label2->setText(ProgressText(415, "Processing file %d of %d",
                                 {QString::number(AProgress.CurrentFile + 1), QString::number(ATotal)}));
    ProgressBar2->setValue(AProgress.Percent);
    if (!ACurrentFile.isEmpty())
      SetCurrentFile(ACurrentFile);
    // Until the encoder has opened the file there is no length to show: no " of  (0%)".
    if (AProgress.TrackLength.isEmpty())
      Label4->clear();
    else
      Label4->setText(ProgressText(424, "%s of %s (%d%%)",
                                   {AProgress.CurrentPosition, AProgress.TrackLength, QString::number(AProgress.Percent)}));
    break;
  // This step and the two below change only Label4; the file's name and its bar stay as the last
  // transcoding report left them.
  case eoNormalizing: Label4->setText(ProgressText(414, "Normalizing the volume...")); break;
  case eoTranscodingTags: Label4->setText(ProgressText(413, "Copying the tags...")); break;
  case eoApplyTags: Label4->setText(ProgressText(425, "Writing the tags...")); break;
  case eoUndefined: break;
  }
}

} // namespace tavrin
