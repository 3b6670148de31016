#pragma once

// The burner windows' figures turn red and bold when the compilation does not fit or the disc cannot be written.

#include <QApplication>
#include <QLabel>

namespace tavrin {

inline void SetRedBold(QLabel *ALabel, bool AOn)
{
  QFont font = ALabel->font();
  font.setBold(AOn);
  ALabel->setFont(font);
  QPalette palette = ALabel->palette();
  palette.setColor(QPalette::WindowText, AOn ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
  ALabel->setPalette(palette);
}

} // namespace tavrin
