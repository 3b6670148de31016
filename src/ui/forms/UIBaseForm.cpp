/*
 * Builds the frame shared by two dialog bases: header, content area, button bar or bevel, then the
 * look laid over the finished controls. Construction has two phases: the constructor makes the
 * panels, the subclass fills them, and AfterConstruction styles and translates what exists by
 * then, so controls added later miss that pass. For tool windows it also restores the saved size
 * and runs the registered scan stop; their destructor stores the size again, keyed to the window.
 * SizeBeforeShowing is a separate last step that fits and places a window on its screen.
 */
#include "ui/forms/UIBaseForm.h"

#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace tavrin {

namespace {

// A function-local static is built on first use, so registering works whatever the order of static
// initialisation. It returns a reference because SetAutoScanKiller assigns through it; until then
// the function is empty and must be tested before a call.
std::function<void()> &AutoScanKiller()
{
  static std::function<void()> killer;
  return killer;
}

void SetWindowColour(QWidget *w, TColor c)
{
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ToQColor(c));
  w->setPalette(p);
  // A child widget does not paint its palette's window colour by itself; without this flag the
  // parent's background would show through.
  w->setAutoFillBackground(true);
}

void RestoreSize(QWidget *w)
{
  Glo()->Reg()->SetFormDimensions(w);
}

} // namespace

void TUIBaseForm::SetAutoScanKiller(std::function<void()> AKiller) { AutoScanKiller() = std::move(AKiller); }

// Widgets put into the bar before this call end up between the constructor's stretch and the one
// added here. Each call adds another pair, so call it once, before AfterConstruction.
QPushButton *TUIBaseForm::AddOKCancelButtons()
{
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  FButtonBar->addStretch();
  FButtonBar->addWidget(ok);
  FButtonBar->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  return ok;
}

void TUIBaseForm::OpenModal(TUIBaseForm *AForm, QWidget *AOwner, std::function<void(bool)> ADone)
{
  AForm->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // ADone runs before the deletion is requested, so it can still read the form's fields.
  // deleteLater is needed because this code runs inside a signal of the form itself. ADone may be
  // empty; rejecting gives it false.
  QObject::connect(AForm, &QDialog::finished, AForm, [AForm, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted);
    AForm->deleteLater();
  });
  AForm->open();
}

// Nesting, from outside in: the fixed header above the background, which takes the remaining
// height; in it the border panel above the button row; in that the embed panel above a 4 pixel
// strip. The strip matches the 4 pixel top margin, keeping content off the rounded corners.
TUIBaseForm::TUIBaseForm(QWidget *owner, const QString &AName) : QDialog(owner)
{
  setObjectName(AName);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  FTopHeader = new TQWJGradientPanel(this);
  FTopHeader->setObjectName(QStringLiteral("TopHeaderQWJGradientPanel"));
  FTopHeader->setFixedHeight(56);
  FTopHeader->Align = alTop;
  auto *headerLayout = new QVBoxLayout(FTopHeader);
  headerLayout->setContentsMargins(11, 6, 11, 6);
  FToolNameLabel = new QLabel(FTopHeader);
  FToolNameLabel->setObjectName(QStringLiteral("ToolNameLabel"));
  FHeaderInfoLabel = new QLabel(FTopHeader);
  FHeaderInfoLabel->setObjectName(QStringLiteral("HeaderInfoLabel"));
  // Plain text keeps characters such as < and & in a header from being read as markup.
  FHeaderInfoLabel->setTextFormat(Qt::PlainText);
  headerLayout->addWidget(FToolNameLabel);
  headerLayout->addStretch();
  headerLayout->addWidget(FHeaderInfoLabel);
  outer->addWidget(FTopHeader);

  FBackground = new TQWJGradientPanel(this);
  FBackground->setObjectName(QStringLiteral("BGQWJGradientPanel"));
  FBackground->Align = alClient;
  auto *bgLayout = new QVBoxLayout(FBackground);
  bgLayout->setContentsMargins(11, 0, 11, 0);
  bgLayout->setSpacing(0);
  FBorderPanel = new TQWJGradientPanel(FBackground);
  FBorderPanel->setObjectName(QStringLiteral("BorderPanel"));
  FBorderPanel->SetBeginColor(0xFFFFFF);
  FBorderPanel->SetEndColor(0xFFFFFF);
  FBorderPanel->RoundLeftTopCorner = FBorderPanel->RoundRightTopCorner = true;
  FBorderPanel->RoundingFGColor = 0xFFFFFF;
  FBorderPanel->RoundingBGColor = 0x363636;
  auto *borderLayout = new QVBoxLayout(FBorderPanel);
  borderLayout->setContentsMargins(0, 4, 0, 0);
  borderLayout->setSpacing(0);
  FEmbedPanel = new QWidget(FBorderPanel);
  FEmbedPanel->setObjectName(QStringLiteral("EmbedPanel"));
  SetWindowColour(FEmbedPanel, 0xFFFFFF);
  borderLayout->addWidget(FEmbedPanel, 1);
  FBottomBorderPanel = new TQWJGradientPanel(FBorderPanel);
  FBottomBorderPanel->setObjectName(QStringLiteral("BottomBorderPanel"));
  FBottomBorderPanel->setFixedHeight(4);
  FBottomBorderPanel->SetBeginColor(0xFFFFFF);
  FBottomBorderPanel->SetEndColor(0xFFFFFF);
  FBottomBorderPanel->RoundLeftBottomCorner = FBottomBorderPanel->RoundRightBottomCorner = true;
  FBottomBorderPanel->RoundingFGColor = 0xFFFFFF;
  FBottomBorderPanel->RoundingBGColor = 0x393939;
  borderLayout->addWidget(FBottomBorderPanel);
  bgLayout->addWidget(FBorderPanel, 1);
  // The 39 pixels below the content area hold the buttons.
  auto *buttons = new QWidget(FBackground);
  // With margins of 6 above and below, 27 of the 39 pixels remain for the buttons.
  buttons->setFixedHeight(39);
  FButtonBar = new QHBoxLayout(buttons);
  FButtonBar->setContentsMargins(0, 6, 0, 6);
  FButtonBar->addStretch();
  bgLayout->addWidget(buttons);
  outer->addWidget(FBackground, 1);

  // Shift+Ctrl+C and Shift+Ctrl+V reach the two operations of the active window.
  auto *copy = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C), this);
  // The virtual call is made when the keys are pressed, long after construction, so a subclass's
  // override is reached although the connection is made here.
  QObject::connect(copy, &QShortcut::activated, this, [this] { PerformShiftCtrlC(); });
  auto *paste = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_V), this);
  QObject::connect(paste, &QShortcut::activated, this, [this] { PerformShiftCtrlV(); });
}

void TUIBaseForm::AfterConstruction()
{
  // A second call does nothing, so the scan stop and the size restore happen once per window.
  if (FConstructed)
    return;
  FConstructed = true;
  ApplyFormLook();
  // Translation comes before the title is copied into the header label, so the label gets the
  // translated caption. A caption changed after this call does not reach the label.
  TranslateComponents(this);
  ApplyTitleLook();
  FToolNameLabel->setText(windowTitle());
  RestoreSavedSize();
  // The startup error window is the exception that leaves the scan alone.
  if (objectName() != QLatin1String("StartupErrorForm") && AutoScanKiller())
    AutoScanKiller()();
}

void TUIBaseForm::ApplyFormLook()
{
  FTopHeader->IsNavBar = true;
  FBackground->SetIsRibbon(true);
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  sm->ApplyStyleToControls(this, hhLeaveAsIs);
  SetWindowColour(this, sm->DialogColor());
}

void TUIBaseForm::ApplyTitleLook()
{
  TQWJStyleManager::GetInstance()->ApplyTitleUI(FToolNameLabel, FHeaderInfoLabel);
  // Without themes the labels are kept from filling their own background, so the header's gradient
  // stays visible behind the text.
  if (!TQWJGraphicHelper::ThemesEnabled()) {
    FToolNameLabel->setAttribute(Qt::WA_TranslucentBackground);
    FHeaderInfoLabel->setAttribute(Qt::WA_TranslucentBackground);
    FToolNameLabel->setAutoFillBackground(false);
    FHeaderInfoLabel->setAutoFillBackground(false);
  }
}

void TUIBaseForm::RestoreSavedSize() { RestoreSize(this); }

// Example: an available area of 1366x728 at 0,0 leaves a room of 1326x668, so a default of
// 1400x500 becomes 1326x500. With no visible parent and no other saved size the middle is 682,363
// and the window goes to 19,113.
void TUIBaseForm::SizeBeforeShowing(QWidget *AWindow, const QSize &ADefault)
{
  QWidget *parent = AWindow->parentWidget() ? AWindow->parentWidget()->window() : nullptr;
  const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  QSize want = ADefault;
  // The default argument is an invalid size and counts as empty, as does one with a zero side. A
  // size set explicitly beforehand then wins over the layout's hint.
  if (want.isEmpty())
    want = AWindow->testAttribute(Qt::WA_Resized) ? AWindow->size() : AWindow->sizeHint();
  // The layout widens a window to its minimum once shown, which would leave it off centre.
  want = want.expandedTo(AWindow->minimumSizeHint());
  // With no screen there is nothing to fit to: the saved size is not read and the window is not
  // moved.
  if (!screen) {
    AWindow->resize(want);
    return;
  }
  const QRect area = screen->availableGeometry();
  const QSize room = area.size() - QSize(40, 60);
  AWindow->resize(want.boundedTo(room));
  // The stored size must be read after the default is set, or the default would overwrite it. In
  // the cut that follows the room is applied last, so on a small screen it wins over the minimum
  // hint.
  RestoreSize(AWindow);
  // A size kept from a larger screen is cut to this one.
  AWindow->resize(AWindow->size().expandedTo(AWindow->minimumSizeHint()).boundedTo(room));
  const QPoint middle = parent && parent->isVisible() ? parent->frameGeometry().center() : area.center();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. Example: in an area 1366 wide from 0, a window 600 wide around a middle of 1300
  // would start at 1000 and is moved back to 766.
  const int x = std::clamp(middle.x() - AWindow->width() / 2, area.left(), std::max(area.left(), area.left() + area.width() - AWindow->width()));
  const int y = std::clamp(middle.y() - AWindow->height() / 2, area.top(), std::max(area.top(), area.top() + area.height() - AWindow->height()));
  AWindow->move(x, y);
}

TUIBaseForm::~TUIBaseForm()
{
  // An exception leaving a destructor would end the program, so it is caught here.
  try {
    Glo()->Reg()->StoreFormDimensions(this);
  } catch (const std::exception &) {
    // A window closes even when its size cannot be stored.
  }
}

TDialogBaseForm::TDialogBaseForm(QWidget *owner, const QString &AName) : QDialog(owner)
{
  setObjectName(AName);
  // The class has no Q_OBJECT macro, so this property lets a plain QWidget pointer be recognised
  // as such a dialog.
  setProperty("TDialogBaseForm", true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  FTopHeaderPanel = new TQWJHeaderPanel(this);
  FTopHeaderPanel->setObjectName(QStringLiteral("TopHeaderPanel"));
  FTopHeaderPanel->setFixedHeight(64);
  FTopHeaderPanel->SetGradientLine(true);
  outer->addWidget(FTopHeaderPanel);
  FContent = new QWidget(this);
  FContent->setObjectName(QStringLiteral("ContentPanel"));
  outer->addWidget(FContent, 1);
  auto *bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("BottomBevel"));
  bevel->setFrameShape(QFrame::HLine);
  // A hidden widget takes no room in the layout, so the content reaches the bottom edge until a
  // subclass shows the bevel.
  bevel->hide();
  FBottomBevel = bevel;
  outer->addWidget(bevel);
}

// Unlike the tool window's version this has no guard against repeated calls, restores no size and
// does not stop the scan. The header's gradient colours are read at this moment.
void TDialogBaseForm::AfterConstruction()
{
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  sm->ApplyStyleToControls(this, hhLeaveAsIs);
  SetWindowColour(this, sm->DialogColor());
  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  FTopHeaderPanel->GradientStartColor = ts->AlbumPlaylistGradientStart();
  FTopHeaderPanel->GradientEndColor = ts->AlbumPlaylistGradientEnd();
  TranslateComponents(this);
}

} // namespace tavrin
