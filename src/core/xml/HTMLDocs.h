#pragma once

// Whole HTML pages around a fragment: styled with the window font (which needs Qt Gui, so these live above the
// XML helpers of foundation) or with the look of the web-service pages.

#include <QString>
#include <QStringList>

namespace tavrin::htmldocs {

QString MakeHTMLDocToFile(const QString &fragment);
// Wraps the lines into a page, puts the page's lines back into html and saves it (UTF-8 with a BOM).
void MakeHTMLDoc(QStringList &html, const QString &fileName);
QString MakeHTMLDocWS(const QString &fragment);

} // namespace tavrin::htmldocs
