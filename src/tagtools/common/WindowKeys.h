#pragma once

// The keyboard of the tool windows' lists: Return (or Enter) on a list edits its current row instead of pressing
// the window's default button; a window's commands answer their keys wherever its focus is.

#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QWidget;

namespace tavrin {

void EditOnReturn(QAbstractItemView *AView, std::function<void()> AEdit);
// A command of AWindow (its child, named AName) with its key, running AHandler.
QAction *MakeWindowAction(QWidget *AWindow, const QString &AName, const QString &ACaption, const QKeySequence &AKey,
                          std::function<void()> AHandler);

} // namespace tavrin
