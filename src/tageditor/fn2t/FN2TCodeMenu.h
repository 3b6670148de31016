#pragma once

// The "Codes" menu of the filename-to-tag panel and its dialogs: a "Symbols" submenu of separators and joining
// words, then one item per template code. An item's hint (its tool tip) is the text it inserts.
//
// Insertion: with a stored caret position p above 0 the text goes behind the first p characters, otherwise in
// front; the caret ends behind the inserted text, nothing selected. Each place decides itself when it stores the
// caret position (the stored position starts at 0).

#include <functional>

class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QString;
class QWidget;

namespace tavrin {

// Fills AMenu; a click hands the item's hint to AInsert.
void FillFN2TCodeMenu(QMenu &AMenu, std::function<void(const QString &AText)> AInsert);
// The "Codes" button ("CodesQWJBitBtn") that drops the menu ("CodesMenu") down.
QPushButton *MakeFN2TCodesButton(QWidget *AOwner, std::function<void(const QString &AText)> AInsert);

// Inserts AText into AEdit at AStoredPos by the rule above; answers the caret position after it.
int InsertFN2TCode(QLineEdit &AEdit, int AStoredPos, const QString &AText);

// Whether AEvent releases Left, Right, Home or End: the dialogs that store the caret position on those keys.
bool FN2TCaretKeyReleased(const QEvent &AEvent);

// The green ("FN2T_OK") or red ("FN2T_NOT_OK") picture that says whether a template fits; a picture that cannot
// be loaded shows its name, so the state still shows.
QLabel *MakeFN2TPicture(QWidget *AOwner, const char *AObjectName, bool AFits);

} // namespace tavrin
