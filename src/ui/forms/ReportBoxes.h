#pragma once

#include <QString>

class QWidget;

namespace tavrin {

// The answer boxes of the report windows: not modal, so nothing waits in a nested loop; the text is kept for
// whoever wants to read it.
void ShowReportAnswer(QWidget *parent, const QString &text, bool isError);

} // namespace tavrin
