/*
 * Lays out one label in a row of fixed height, where the size flag settles both the object name
 * and the height for the bar's whole life.
 */
#include "browser/frame/NavBarBaseFrame.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrin {

TNavBarBaseFrame::TNavBarBaseFrame(bool ASmall, QWidget *AParent) : QWidget(AParent), FSmall(ASmall)
{
  setObjectName(ASmall ? QStringLiteral("SmallNavigationFrame") : QStringLiteral("NavigationFrame"));
  // BarHeight() reads FSmall, which the initialiser list has set.
  setFixedHeight(BarHeight());
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 0, 8, 0);
  FLabel = new QLabel(QStringLiteral("Navigation bar: not built yet."), this);
  FLabel->setObjectName(QStringLiteral("NavBarNotBuiltLabel"));
  layout->addWidget(FLabel);
  layout->addStretch(1);
  setAccessibleName(QStringLiteral("Navigation bar"));
}

} // namespace tavrin
