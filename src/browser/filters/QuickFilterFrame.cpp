/*
 * Turns clicks in the panel, and Enter in its condition row, into notifications on the browser
 * event manager. The constructor builds the widgets and wires their signals to the handlers;
 * eventFilter sends Enter through the Apply button, so both ways end in ApplyClick.
 * FitCollapsedHeight keeps the panel's height limit in step with its collapse state, whether a
 * click or SetCollapsed changed it. The row's width is left to the layout until Anchorize is first
 * called, and from then on follows each resize.
 */
#include "browser/filters/QuickFilterFrame.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "viewkit/filters/QuickFilterConditionRow.h"
#include "core/events/TavrinBaseEventManager.h"
#include "ui/controls/QWJCaptionPanel.h"

#include <algorithm>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int kQuickFilterSideWidth = 176;

} // namespace

TQuickFilterFrame::TQuickFilterFrame()
{
  setObjectName(QStringLiteral("QuickFilterFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  FPanel = new TQWJCaptionPanel(this);
  FPanel->setObjectName(QStringLiteral("QuickSearchFECaptionPanel"));
  FPanel->Caption = QStringLiteral("Content Filter");
  FPanel->SetCollapseButtonVisible(true);
  FPanel->KVXLook = true;
  outer->addWidget(FPanel);

  auto *grid = new QGridLayout(FPanel);
  grid->setContentsMargins(6, 4, 6, 4);
  auto *filterLabel = new QLabel(QStringLiteral("Filter"), FPanel);
  filterLabel->setObjectName(QStringLiteral("FilterLabel"));
  auto *argumentsLabel = new QLabel(QStringLiteral("Arguments"), FPanel);
  argumentsLabel->setObjectName(QStringLiteral("ArgumentsLabel"));
  // The factory is asked once, here: one registered later does not change the row of a frame that
  // already exists.
  FRow = QuickFilterConditionRowFactory().Create(FPanel);
  FRow->setObjectName(QStringLiteral("QWJFilterControl"));
  filterLabel->setBuddy(FRow);
  FApply = new QPushButton(QStringLiteral("Apply"), FPanel);
  FApply->setObjectName(QStringLiteral("ApplyButton"));
  FReset = new QPushButton(QStringLiteral("Reset"), FPanel);
  FReset->setObjectName(QStringLiteral("ResetButton"));
  grid->addWidget(filterLabel, 0, 0);
  grid->addWidget(argumentsLabel, 0, 1);
  grid->addWidget(FRow, 1, 0, 1, 2);
  grid->addWidget(FApply, 1, 2);
  grid->addWidget(FReset, 1, 3);
  // The row spans columns 0 and 1, so the stretch gives it the spare width while the buttons in
  // columns 2 and 3 keep their own size.
  grid->setColumnStretch(1, 1);
  setTabOrder(FRow, FApply);
  setTabOrder(FApply, FReset);

  connect(FApply, &QPushButton::clicked, this, &TQuickFilterFrame::ApplyClick);
  connect(FReset, &QPushButton::clicked, this, &TQuickFilterFrame::ResetClick);
  connect(FPanel, &TQWJCaptionPanel::OnCollapseBtnClick, this, &TQuickFilterFrame::CollapseClick);
  connect(FPanel, &TQWJCaptionPanel::OnBtnClick, this, &TQuickFilterFrame::CloseClick);
  FPanel->installEventFilter(this);
}

TQuickFilterFrame::~TQuickFilterFrame()
{
  // Out of the control first, so that its layout never meets a half-destroyed child.
  if (FEmbedControl && parentWidget() == FEmbedControl)
    setParent(nullptr);
}

// A control without a layout gets a vertical one without margins; in a box layout the frame goes
// in at index 0. With a layout of another kind the frame only becomes a child and is not placed by
// that layout.
void TQuickFilterFrame::EmbedInto(QWidget *AControl)
{
  FEmbedControl = AControl;
  setParent(AControl);
  if (AControl) {
    auto *layout = qobject_cast<QBoxLayout *>(AControl->layout());
    if (!layout && !AControl->layout()) {
      layout = new QVBoxLayout(AControl);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    if (layout)
      layout->insertWidget(0, this);
  }
  // setParent hides a widget, so it has to be shown again here.
  show();
}

void TQuickFilterFrame::Anchorize()
{
  FAnchored = true;
  // A frame 500 wide leaves the row 324; at 176 or less the row gets 0, never a negative width.
  FRow->setFixedWidth(std::max(0, width() - kQuickFilterSideWidth));
}

void TQuickFilterFrame::resizeEvent(QResizeEvent *AEvent)
{
  QWidget::resizeEvent(AEvent);
  if (FAnchored)
    Anchorize();
}

void TQuickFilterFrame::ApplyClick()
{
  // A condition that binds values goes as it is; the values never enter its text.
  const TSQLCondition condition = FRow->GetCondition();
  // Listeners must accept two payloads: a plain string when nothing is bound, or a TSQLCondition
  // with its values. An empty condition is cast as well.
  BrowserEventManager().CastNotification(
      qfApplyFilter, condition.Values.isEmpty() ? QVariant(condition.SQL) : QVariant::fromValue(condition), nullptr);
}

void TQuickFilterFrame::ResetClick()
{
  FRow->Reset();
  // The flag holds back only the notification; the row is cleared either way.
  if (!FDoNotRefresh)
    BrowserEventManager().CastNotification(qfResetFilter, -1);
}

void TQuickFilterFrame::FitCollapsedHeight()
{
  // Open again, the panel needs Qt's "no limit" maximum, or it would stay as low as its caption.
  FPanel->setMaximumHeight(FPanel->Collapsed() ? FPanel->CaptionHeight() + 1 : QWIDGETSIZE_MAX);
}

void TQuickFilterFrame::CollapseClick()
{
  FitCollapsedHeight();
  BrowserEventManager().CastNotification(qfToggleCollapseState, FPanel->Collapsed());
}

void TQuickFilterFrame::SetCollapsed(bool ACollapsed)
{
  FPanel->SetCollapsed(ACollapsed);
  FitCollapsedHeight();
}

bool TQuickFilterFrame::Collapsed() const
{
  return FPanel->Collapsed();
}

void TQuickFilterFrame::SetCaptionPanelVisible(bool AVisible)
{
  // The row and the buttons are children of the panel, so they disappear with it, not just the
  // caption.
  FPanel->setVisible(AVisible);
}

void TQuickFilterFrame::CloseClick()
{
  // The frame does not hide itself; it only tells the listeners.
  BrowserEventManager().CastNotification(qfQuickFilterClosed, -1);
}

bool TQuickFilterFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Enter in the condition row applies it. A key the row leaves reaches the caption panel next, which would take
  // Enter as its own collapse key: it is caught on the way there.
  if (AWatched == FPanel && AEvent->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    QWidget *focus = FPanel->focusWidget();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focus &&
        (focus == FRow || FRow->isAncestorOf(focus))) {
      // click() does nothing on a disabled button, yet the key is still consumed and cannot
      // collapse the panel.
      FApply->click();
      return true;
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

void RegisterQuickFilterView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::QuickFilter), std::make_unique<TBrowserSubViewFactoryOf<TQuickFilterFrame>>());
}

} // namespace tavrin
