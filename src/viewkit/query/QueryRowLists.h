#pragma once

// What the two kinds of condition rows share: their lists filled from the translated texts, the picture lists of
// ratings, qualities, popularity and release types, and the placing of a control at its fixed spot.

#include "database/QueryFieldDataController.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QWidget;

namespace tavrin {

class TPngImageList;
class TTavrinTranslationEngine;

namespace QueryRowLists {

// A list of the fixed-list style (no typing) at its spot, hidden.
QComboBox *NewList(QWidget *AParent, const char *AName, int ALeft, int ATop, int AWidth);
// Places a control and hides it.
void Place(QWidget *AControl, const char *AName, int ALeft, int ATop, int AWidth);

// A text of the query windows from the language file (the language file's form entry, else the native one's): the
// property AProperty of the object AObject of the form AForm; empty when there is none.
QString FormText(const QString &AForm, const QString &AObject, const QString &AProperty = QStringLiteral("Caption"));
// The list entries ("items") of that object.
QStringList FormItems(const QString &AForm, const QString &AObject);

// The entries of a text with CR LF (or LF) between them.
QStringList Lines(const QString &AText);
void Fill(QComboBox *ABox, const QString &ALines);

// A picture list: one entry per caption, the entry's picture its position. Without pictures an entry whose caption
// is empty shows `AFallback` of its position so that it can still be read.
void FillPictures(QComboBox *ABox, const QStringList &ACaptions, const TPngImageList *AImages,
                  const QStringList &AFallback = {});
void SetPictures(QComboBox *ABox, const TPngImageList *AImages);

// The eleven rating steps: empty captions (the pictures say it); their words for a list without pictures.
QStringList RatingCaptions();
QStringList RatingWords();
// The quality names with the first one the undefined quality's.
QStringList QualityCaptions(const TTavrinTranslationEngine &engine);
QStringList ObscureCaptions(const TTavrinTranslationEngine &engine);
QStringList ReleaseTypeCaptions(const TTavrinTranslationEngine &engine);
QStringList FormatCaptions(const TTavrinTranslationEngine &engine);
// The size units, bytes to gigabytes; the row preselects kilobytes.
QStringList SizeUnits();
constexpr int kDefaultSizeUnit = 1;

// Runs AOnField after every change of the field list and AOnOperator after every change of a kind's operator list,
// unless AGone says the row is being destroyed.
void ConnectRowLists(QWidget *ARow, QComboBox *AFieldList,
                     std::initializer_list<std::pair<QComboBox *, TQueryDataType>> AOperators,
                     std::function<bool()> AGone, std::function<void()> AOnField,
                     std::function<void(TQueryDataType)> AOnOperator);

} // namespace QueryRowLists

} // namespace tavrin
