#pragma once

// The keyboard of the tool windows' lists: Return (or Enter) on a list edits its current row instead of pressing
// the window's default button; a window's commands answer their keys wherever its focus is.

#include <QIcon>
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

// The pictures of the windows' list commands, by their places in the small picture list of the resource module.
enum TListPicture { lpEdit = 14, lpAdd = 22, lpRemove = 41, lpLoad = 66, lpSave = 67, lpDown = 109, lpUp = 110 };
// The picture of the resource module's small list (the program's own art first, then the icon theme); without a
// module the program's own art alone.
QIcon SmallListPicture(int AIndex);

} // namespace tavrin
