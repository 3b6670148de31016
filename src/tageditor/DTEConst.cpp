/*
 * Builds the hidden scroll panel of one tab page and deletes it with its holder.
 */
#include "tageditor/DTEConst.h"

#include "ui/look/QWJGraphicHelper.h"

#include <QScrollBar>

namespace tavrin {

TTabParentControl::TTabParentControl(QWidget *AOwner, const QString &AName, int AIndex, int AWidth) : FName(AName)
{
  FFrame = new QScrollArea(AOwner);
  FFrame->setObjectName(QStringLiteral("EmbedFrame%1").arg(AIndex, 2, 10, QLatin1Char('0')));
  FFrame->hide();
  FFrame->resize(AWidth, 2048);
  // Replaces the size set above; AWidth and 2048 last only without an owner.
  if (AOwner)
    FFrame->setGeometry(AOwner->rect());
  FFrame->setWidgetResizable(true);
  FFrame->verticalScrollBar()->setTracking(true);
  FFrame->setAutoFillBackground(true);
  // Without visual themes the page is white rather than its parent's colour.
  if (!TQWJGraphicHelper::ThemesEnabled()) {
    QPalette p = FFrame->palette();
    p.setColor(QPalette::Window, Qt::white);
    FFrame->setPalette(p);
  }
}

// The QPointer is null if the owner widget destroyed the panel first, and deleting null does
// nothing.
TTabParentControl::~TTabParentControl() { delete FFrame.data(); }

} // namespace tavrin
