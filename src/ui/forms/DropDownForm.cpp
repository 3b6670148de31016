#include "ui/forms/DropDownForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
// The width of the sizing edges, and the corner that sizes both ways below the origin.
constexpr int kSizeEdge = 5;
constexpr int kSizeCorner = 10;
} // namespace

TfmDropDown::TfmDropDown(QWidget *AOwner, const QString &AName)
    : QWidget(AOwner, Qt::Popup | Qt::FramelessWindowHint), FLayout(new QVBoxLayout(this)), FCover(new QWidget(this))
{
  setObjectName(AName);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  FLayout->setSpacing(0);
  FCover->hide();
  FCover->installEventFilter(this);
  FAnimationTimer.setSingleShot(false);
  connect(&FAnimationTimer, &QTimer::timeout, this, &TfmDropDown::AnimationTick);
  UpdateMargins();
}

TfmDropDown::~TfmDropDown()
{
  qApp->removeEventFilter(this);
}

void TfmDropDown::SetSizable(bool v)
{
  FSizable = v;
  UpdateMargins();
}

void TfmDropDown::UpdateMargins()
{
  // The content leaves the sizing edges to the pop-up itself: the right one, and the bottom (below the origin)
  // or top (above it).
  if (!FSizable)
    FLayout->setContentsMargins(0, 0, 0, 0);
  else if (FPosition == ddpAbove)
    FLayout->setContentsMargins(0, kSizeEdge, kSizeEdge, 0);
  else
    FLayout->setContentsMargins(0, 0, kSizeEdge, kSizeEdge);
}

QRect TfmDropDown::PlaceFor(const QPoint &AOrigin, const QSize &ASize, const QRect &AWorkArea, bool &AAbove)
{
  QRect r(AOrigin, ASize);
  AAbove = false;
  if (r.bottom() > AWorkArea.bottom()) {
    AAbove = true;
    r.moveTop(std::max(AOrigin.y() - ASize.height(), AWorkArea.top()));
  }
  return r;
}

int TfmDropDown::AnimationStepHeight(int AHeight, int AResolution)
{
  if (AResolution < 1)
    AResolution = 1;
  return int(std::lround(double(AHeight) / AResolution));
}

int TfmDropDown::AnimationSteps(int AHeight, int AResolution)
{
  const int step = AnimationStepHeight(AHeight, AResolution);
  if (step == 0)
    return AHeight; // one row a step
  return int(std::lround(double(AHeight) / step));
}

void TfmDropDown::RollDownForm(QWidget *AParentForm, int ALeft, int ATop, int AStartWidth, int AStartHeight)
{
  if (AParentForm == nullptr)
    throw EDropDownError(QStringLiteral("DropDownForm must have a parent form."));
  FParentForm = AParentForm;
  // The control that opened the pop-up gets the keyboard back when it closes.
  QWidget *focus = QApplication::focusWidget();
  FFocusBefore = focus && (focus == AParentForm || AParentForm->isAncestorOf(focus)) ? focus : nullptr;
  FRolledDownOnce = true;
  FState = ddsExpanding;

  const QSize size(AStartWidth < 0 ? width() : AStartWidth, AStartHeight < 0 ? height() : AStartHeight);
  const QPoint origin(ALeft, ATop);
  QScreen *screen = QGuiApplication::screenAt(origin);
  if (screen == nullptr)
    screen = AParentForm->screen();
  bool above = false;
  const QRect place = PlaceFor(origin, size, screen ? screen->availableGeometry() : QRect(origin, size), above);
  FPosition = above ? ddpAbove : ddpBelow;
  UpdateMargins();
  setGeometry(place);

  qApp->installEventFilter(this);
  if (FAnimateDropDown) {
    // The content drawn once, then revealed in steps from the top.
    FLayout->activate();
    FRollPicture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FRollPicture.fill(palette().color(QPalette::Window));
    render(&FRollPicture, QPoint(), QRegion(), QWidget::DrawChildren);
    FStepHeight = AnimationStepHeight(size.height(), FAnimationResolution);
    FSteps = AnimationSteps(size.height(), FAnimationResolution);
    if (FStepHeight == 0)
      FStepHeight = 1;
    FStep = 0;
    FCover->setGeometry(rect());
    FCover->raise();
    FCover->show();
    show();
    FAnimationTimer.start(FRollDownSpeed);
  } else {
    show();
    FinishRollDown();
  }
}

void TfmDropDown::AnimationTick()
{
  if (!(FState & ddsExpanding))
    return;
  ++FStep;
  FCover->update();
  if (FStep >= FSteps)
    FinishRollDown();
}

void TfmDropDown::FinishRollDown()
{
  FAnimationTimer.stop();
  FCover->hide();
  FRollPicture = QImage();
  FState = ddsShown;
}

void TfmDropDown::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (FSizable) {
    // A grip in the corner that sizes both ways.
    const int y = FPosition == ddpAbove ? 0 : height() - kSizeEdge;
    p.fillRect(QRect(width() - kSizeEdge, y, kSizeEdge, kSizeEdge), palette().color(QPalette::Mid));
  }
}

void TfmDropDown::hideEvent(QHideEvent *e)
{
  QWidget::hideEvent(e);
  if (FState == ddsHidden)
    return;
  FAnimationTimer.stop();
  FCover->hide();
  FRollPicture = QImage();
  FSizing = {};
  FState = ddsHidden;
  qApp->removeEventFilter(this);
  if (FParentForm) {
    FParentForm->activateWindow();
    if (FFocusBefore)
      FFocusBefore->setFocus(Qt::PopupFocusReason);
    else
      FParentForm->setFocus(Qt::PopupFocusReason);
  }
  Q_EMIT Closed();
}

Qt::Edges TfmDropDown::SizeEdgesAt(const QPoint &APos) const
{
  Qt::Edges edges;
  if (!FSizable || !rect().contains(APos))
    return edges;
  const int w = width(), h = height();
  if (FPosition == ddpAbove) {
    if (APos.x() >= w - kSizeEdge && APos.y() < kSizeEdge)
      return Qt::TopEdge | Qt::RightEdge;
    if (APos.y() < kSizeEdge)
      return Qt::TopEdge;
  } else {
    if (APos.x() >= w - kSizeCorner && APos.y() >= h - kSizeCorner)
      return Qt::BottomEdge | Qt::RightEdge;
    if (APos.y() >= h - kSizeEdge)
      return Qt::BottomEdge;
  }
  if (APos.x() >= w - kSizeEdge)
    return Qt::RightEdge;
  return edges;
}

void TfmDropDown::mousePressEvent(QMouseEvent *e)
{
  const QPoint pos = e->position().toPoint();
  if (rect().contains(pos) && e->button() == Qt::LeftButton) {
    FSizing = SizeEdgesAt(pos);
    FSizeStart = e->globalPosition().toPoint();
    FSizeStartGeometry = geometry();
    e->accept();
    return;
  }
  // Outside: the platform's pop-up handling closes the window.
  QWidget::mousePressEvent(e);
}

void TfmDropDown::mouseMoveEvent(QMouseEvent *e)
{
  if (!FSizing) {
    const Qt::Edges edges = SizeEdgesAt(e->position().toPoint());
    if (edges == (Qt::BottomEdge | Qt::RightEdge))
      setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::TopEdge | Qt::RightEdge))
      setCursor(Qt::SizeBDiagCursor);
    else if (edges & Qt::RightEdge)
      setCursor(Qt::SizeHorCursor);
    else if (edges)
      setCursor(Qt::SizeVerCursor);
    else
      unsetCursor();
    return;
  }
  const QPoint d = e->globalPosition().toPoint() - FSizeStart;
  QRect g = FSizeStartGeometry;
  if (FSizing & Qt::RightEdge)
    g.setRight(std::max(g.left() + 2 * kSizeCorner, g.right() + d.x()));
  if (FSizing & Qt::BottomEdge)
    g.setBottom(std::max(g.top() + 2 * kSizeCorner, g.bottom() + d.y()));
  if (FSizing & Qt::TopEdge)
    g.setTop(std::min(g.bottom() - 2 * kSizeCorner, g.top() + d.y()));
  setGeometry(g);
}

void TfmDropDown::mouseReleaseEvent(QMouseEvent *e)
{
  FSizing = {};
  e->accept();
}

void TfmDropDown::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TfmDropDown::eventFilter(QObject *o, QEvent *e)
{
  if (o == FCover && e->type() == QEvent::Paint) {
    // The bottom rows of the content's picture in the top rows of the window, the rest blank.
    QPainter p(FCover);
    p.fillRect(FCover->rect(), palette().color(QPalette::Window));
    const int rows = std::min(FStep * FStepHeight, FRollPicture.height());
    if (rows > 0)
      p.drawImage(QRect(0, 0, FRollPicture.width(), rows), FRollPicture,
                  QRect(0, FRollPicture.height() - rows, FRollPicture.width(), rows));
    return true;
  }
  // Escape closes the pop-up before any control inside it sees the key.
  if (e->type() == QEvent::KeyPress && isVisible() && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w && (w == this || isAncestorOf(w))) {
      close();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

} // namespace tavrin
