#include "ui/forms/SplashForm.h"

#include "foundation/Journal.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/SmallRoutines.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUuid>

namespace tavrin {

namespace {

QPointer<TSplashForm> gSplash;

// Text colours, given as the 0xBBGGRR values of the settings.
const QColor StatusColour = TQWJClassHelper::ColorFromBGR(0x5F5F5F);
const QColor HistoryColour = TQWJClassHelper::ColorFromBGR(0xBABABA);
constexpr int StatusStripWidth = 350;

QLabel *MakeLabel(QWidget *parent, const char *name, const QRect &geometry, const QColor &colour)
{
  auto *label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  // The window shows the picture; the labels only hold the texts and their places.
  label->setVisible(false);
  return label;
}

} // namespace

TSplashForm::TSplashForm(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  AddToLog(QStringLiteral("CreateSplash"), elInfo, true);
  setObjectName(QStringLiteral("SplashForm"));
  setAttribute(Qt::WA_TranslucentBackground);
  FClientID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  FStatusLabel = MakeLabel(this, "StatusLabel", QRect(47, 32, StatusStripWidth, 13), StatusColour);
  FBuildLabel = MakeLabel(this, "BuildLabel", QRect(397, 32, 136, 13), StatusColour);
  FBuildLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabel1 = MakeLabel(this, "Label1", QRect(47, 48, StatusStripWidth, 13), HistoryColour);
  FLabel2 = MakeLabel(this, "Label2", QRect(47, 64, StatusStripWidth, 13), HistoryColour);
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(11);
  for (QLabel *l : {FStatusLabel, FBuildLabel, FLabel1, FLabel2})
    l->setFont(font);
  FBuildLabel->setText(GetAppVersionText(false));

  FBase = SplashPicture();
  setFixedSize(FBase.size());
  RepaintPicture();
  if (qApp)
    qApp->installEventFilter(this);
  AddToLog(QStringLiteral("CreateSplash: End"), elInfo, true);
}

TSplashForm::~TSplashForm()
{
  if (gSplash == this)
    gSplash = nullptr;
}

void TSplashForm::Execute()
{
  // Centred on the main window when there is one, else on the screen.
  QRect area;
  if (parentWidget())
    area = parentWidget()->frameGeometry();
  else if (QScreen *screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid())
    move(area.center() - rect().center());
  show();
}

void TSplashForm::SetStatusText(const QString &text)
{
  FLabel2->setText(FLabel1->text());
  FLabel1->setText(FStatusLabel->text());
  FStatusLabel->setText(text);
  RepaintPicture();
}

void TSplashForm::PaintStrip(QLabel *label, int stripWidth, const QString &text, Qt::Alignment alignment,
                             bool elide)
{
  const QRect strip(label->pos(), QSize(stripWidth, label->height()));
  // The strip is drawn on an opaque copy of the picture underneath, so the text is sharp on any edge.
  QImage part = FPicture.copy(strip).convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&part);
    p.setFont(label->font());
    p.setPen(StatusColour);
    const QString shown =
        elide ? QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, stripWidth) : text;
    p.drawText(QRect(QPoint(0, 0), strip.size()), int(alignment) | Qt::TextSingleLine, shown);
  }
  QPainter back(&FPicture);
  back.setCompositionMode(QPainter::CompositionMode_Source);
  back.drawImage(strip.topLeft(), part.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TSplashForm::RepaintPicture()
{
  FPicture = FBase.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  PaintStrip(FStatusLabel, StatusStripWidth, FStatusLabel->text(), Qt::AlignLeft | Qt::AlignTop, false);
  PaintStrip(FBuildLabel, FBuildLabel->width(), FBuildLabel->text(), Qt::AlignRight | Qt::AlignTop, true);
  update();
}

bool TSplashForm::eventFilter(QObject *watched, QEvent *event)
{
  // Another window of the program shows (a message, a dialog, the main window): the splash gives way for good.
  if (event->type() == QEvent::Show && watched != this && isVisible()) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
      hide();
  }
  return QWidget::eventFilter(watched, event);
}

void TSplashForm::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, FPicture);
}

QImage TSplashForm::SplashPicture()
{
  QImage image(580, 340, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), 18, 18);
  QLinearGradient fill(0, 0, 0, image.height());
  fill.setColorAt(0, QColor(0xF7, 0xF7, 0xF7));
  fill.setColorAt(1, QColor(0xD9, 0xDE, 0xE6));
  p.fillPath(shape, fill);
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB2, 160), 2));
  p.drawPath(shape);
  QFont title(QStringLiteral("Segoe UI"));
  title.setPixelSize(64);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0x3A, 0x4C, 0x66));
  p.drawText(QRect(0, 110, image.width(), 120), Qt::AlignCenter, QStringLiteral("Tavrin 7"));
  return image;
}

TSplashForm *Splash() { return gSplash.data(); }

TSplashForm *CreateSplash()
{
  if (!gSplash)
    gSplash = new TSplashForm();
  return gSplash.data();
}

void FreeSplash() { delete gSplash.data(); }

} // namespace tavrin
