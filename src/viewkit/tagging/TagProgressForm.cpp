/*
 * Builds the two windows shown while tags are saved or waited for. TTagSavingForm lays out the
 * header they share, each subclass adds its window flags and controls, and Finish then translates,
 * styles, sizes and places the whole. The progress window is driven from outside through SetParams
 * and SetStepText and holds no link to the run itself. Both windows delete themselves when closed,
 * so a pointer kept to one has to be able to turn null.
 */
#include "viewkit/tagging/TagProgressForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QLabel *SavingLabel(QWidget *AParent, const char *AName, const QString &AText = QString())
{
  auto *label = new QLabel(AText, AParent);
  label->setObjectName(QString::fromLatin1(AName));
  return label;
}

} // namespace

// Only the shared upper part is built here. Finish is left to the subclass, because a call from
// this constructor would miss the controls added later.
TTagSavingForm::TTagSavingForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QString &AHeader,
                               const QString &AText)
  : QDialog(AOwner)
{
  setObjectName(AName);
  setWindowTitle(ACaption);
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  FBevel = new QFrame(this);
  FBevel->setObjectName(QStringLiteral("TopBevel"));
  FBevel->setFrameShape(QFrame::HLine);
  FBevel->setFrameShadow(QFrame::Sunken);
  outer->addWidget(FBevel);
  const TJobProgressHeader header = MakeJobProgressHeader(this, AHeader, QStringLiteral("LongLabel"), AText);
  FMainPanel = header.Panel;
  FHeaderLabel = header.Heading;
  FLongLabel = header.Info;
  FHeaderLabel->setProperty("Tag", 1); // keeps its own font under the style manager
  FProgressImage = SavingLabel(FMainPanel, "ProgressImage");
  FProgressImage->setFixedSize(48, 48);
  // Index 0 puts the picture in front of what the header row already holds, and AlignTop keeps it
  // level with the first line of a long text.
  header.Row->insertWidget(0, FProgressImage, 0, Qt::AlignTop);
  outer->addWidget(FMainPanel);
  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  FMainPanel->SetBeginColor(ts->AlbumPlaylistGradientEnd());
  FMainPanel->SetEndColor(ts->AlbumPlaylistGradientStart());
  QImage picture;
  // The names are tried in order and the first picture that loads ends the loop; a failed load
  // arrives as an exception, not as a null image.
  for (const char *name : {"SAVE", "document-save"}) {
    try {
      picture = TQWJGraphicHelper::LoadPNGResource(QString::fromLatin1(name));
      break;
    } catch (const std::exception &) {
      // The next name; without any the header shows no picture.
    }
  }
  // The aspect ratio is kept inside the 48 pixel square: a 64 x 32 picture becomes 48 x 24.
  if (!picture.isNull())
    FProgressImage->setPixmap(QPixmap::fromImage(picture).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TTagSavingForm::Finish()
{
  // Translation and styling change text lengths and fonts, so they have to precede the size
  // calculation below.
  TranslateComponents(this);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  // The width is at least 480: 400 grows to 480, 640 stays. The height follows the layout's hint.
  resize(qMax(width(), 480), sizeHint().height());
  // This needs the final size. With the main window centred at (960, 540) and a form of 480 x 200,
  // whose own centre is (239, 99), the form moves to (721, 441). Without a main window the
  // position is left alone.
  if (QWidget *main = Glo()->Owner())
    move(main->frameGeometry().center() - rect().center());
}

TTagProgressForm::TTagProgressForm(QWidget *AOwner)
  : TTagSavingForm(AOwner, QStringLiteral("TagProgressForm"), QStringLiteral("Please wait - Applying tags to your files"),
                   QStringLiteral("Applying tags to your files"),
                   QStringLiteral("Tavrin is applying tags to your files. You can hide this window at any time. "
                                  "The work will continue in the background. You will be able to see the progress "
                                  "in the bottom left corner on the statusbar."))
{
  // CustomizeWindowHint switches off the default title bar buttons, so just the title and the
  // close button remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  FGroup = new QGroupBox(QStringLiteral(" Progress "), this);
  FGroup->setObjectName(QStringLiteral("ProgressGroupBox"));
  auto *group = new QVBoxLayout(FGroup);
  auto *line = new QHBoxLayout();
  FStatusCaption = SavingLabel(FGroup, "CurrentStatusLabel", QStringLiteral("Current Status:"));
  FStatus = SavingLabel(FGroup, "CurrentStatusDynamicLabel");
  FStatusCaption->setBuddy(FStatus);
  line->addWidget(FStatusCaption);
  line->addWidget(FStatus, 1);
  group->addLayout(line);
  FProgressBar = new QProgressBar(FGroup);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setAccessibleName(QStringLiteral("Progress"));
  group->addWidget(FProgressBar);
  FStep = SavingLabel(FGroup, "StepLabel");
  FStep->hide();
  group->addWidget(FStep);
  // The base constructor installed a QVBoxLayout on the form, so the cast succeeds; another layout
  // type there would make body null.
  auto *body = qobject_cast<QVBoxLayout *>(layout());
  auto *inner = new QVBoxLayout();
  inner->setContentsMargins(10, 10, 10, 10);
  inner->addWidget(FGroup);
  const THideCancelButtons buttons = MakeHideCancelButtons(this);
  FCloseButton = buttons.Close;
  FCancelButton = buttons.Cancel;
  inner->addLayout(buttons.Row);
  body->addLayout(inner);
  // Hiding really closes the form, and WA_DeleteOnClose then destroys it. The run goes on, because
  // the runner keeps only a QPointer to it and its signal connections end with the form.
  connect(FCloseButton, &QPushButton::clicked, this, [this] {
    TTavrinSession::GetInstance()->SetApplyTagsDialogActive(false);
    close();
  });
  // Enter therefore hides the window.
  FCloseButton->setDefault(true);
  // Has to stay the last step, after every control has been added.
  Finish();
}

void TTagProgressForm::SetParams(int ACurrent, int AMax)
{
  // -1 means there is no total to count against, so bar and buttons disappear and the last status
  // text is left as it was.
  const bool counted = AMax != -1;
  FProgressBar->setVisible(counted);
  FCloseButton->setVisible(counted);
  FCancelButton->setVisible(counted);
  if (!counted)
    return;
  // The maximum goes first because QProgressBar ignores a value outside its range: at the default
  // maximum of 100, a value of 180 out of 250 would be dropped. A maximum of 0 turns the bar into
  // a busy indicator.
  FProgressBar->setMaximum(AMax);
  FProgressBar->setValue(ACurrent);
  FStatus->setText(FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(8),
                                {QString::number(ACurrent), QString::number(AMax)}));
}

void TTagProgressForm::SetStepText(const QString &AText)
{
  // An empty text also hides the label, so the layout gives its space back between steps.
  FStep->setText(AText);
  FStep->setVisible(!AText.isEmpty());
}

TUpdateWaitForm::TUpdateWaitForm(QWidget *AOwner)
  : TTagSavingForm(AOwner, QStringLiteral("UpdateWaitForm"), QStringLiteral("Waiting for update"),
                   QStringLiteral("Waiting for updates to complete"),
                   QStringLiteral("Tavrin is waiting for a previous tag update to be completed. The new tag updates "
                                  "will be applied as soon as the previous queued updates are completed. This "
                                  "operation cannot be aborted."))
{
  // Without the close button hint the title bar offers no way to dismiss the window, in keeping
  // with its text.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Finish();
}

} // namespace tavrin
