#pragma once

// Pieces the picture browsers' item delegates (albums, artists) draw alike: the row's background with its check
// box, a caption followed by its count, a line shortened to its room, the rating stars and the small icons of
// the shared picture lists.
//
//   QStyleOptionViewItem option = AOption; initStyleOption(&option, AIndex);
//   const QRect content = PaintBrowserItemBackground(*APainter, option);
//   PaintCaptionWithCount(*APainter, option, content.adjusted(4, 0, -4, 0), "Rock & Roll", 12);

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

class QImage;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace tavrin {

// The row in its state (hot, selected) and its check box when it has one; the rectangle left for the content.
// The option's text is not drawn.
QRect PaintBrowserItemBackground(QPainter &APainter, QStyleOptionViewItem &AOption);
// The rectangle PaintBrowserItemBackground leaves for the content of an initialised option.
QRect BrowserItemContentRect(const QStyleOptionViewItem &AOption);
// The caption as plain text (an ampersand is shown, never taken as an accelerator), shortened to leave room
// for " (count)" after it, in bold and the link colour.
void PaintCaptionWithCount(QPainter &APainter, const QStyleOptionViewItem &AOption, const QRect &ARect,
                           const QString &ACaption, int ACount);
// One line, left and top aligned, shortened with an ellipsis to the rectangle's width; nothing when empty.
void DrawElidedLine(QPainter &APainter, const QRect &ARect, const QString &AText);
// Stars for a rating on the 1..10 scale (halves as "½"); empty for 0.
QString RatingStarsText(int ARating10);
// A picture browser's hint (408 x 136): the 128-pixel picture at the left, the title in bold and up to seven
// lines of caption and value beside it, the rating stars' picture under them and the icons (right to left) at
// the bottom right, on the tool-tip colours of AWidget.
void PaintBrowserHint(QPainter &APainter, const QWidget &AWidget, const QImage &APicture, const QString &ATitle,
                      const QList<QPair<QString, QString>> &ALines, int ARating10, const QList<const QImage *> &AIcons);
// The picture of the shared small list (16 x 16), nullptr when there is none.
const QImage *SmallBrowserIcon(int AIndex);
const QImage *ReleaseTypeBrowserIcon(int AReleaseType);
// The small picture of a hover command (1 Enqueue and Play ... 11 the analyser, as the browsers' hover-command
// settings number them); nullptr for 0 and unknown numbers.
const QImage *HoverCommandIcon(int ACommand);

} // namespace tavrin
