#pragma once

// The files of the summary view in the program's private temporary folder, and where a summary page's links
// may go.

#include "core/global/Z9DataTypes.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tavrin {

namespace summarypages {

// The prefix of every page and picture the summary view leaves in the temporary folder.
inline constexpr char kPrefix[] = "summary_";

// "summary.xml" of a multiple selection: UTF-8, declared so, one field a line in a fixed order, every value
// escaped. The average rating (0 to 255) is shown on the five-star scale.
QByteArray SelectionXML(const TSelectionStruct &AInfo);
// The data of a page that needs none: the declaration and an empty "EARData" element.
QByteArray EmptyDataXML();

// Removes the files "summary_*" of the folder (pages, their pictures and data files); the folder's other files
// and its sub-folders stay.
void DeleteOldPages(const QString &AFolder);
// A new page name in the folder: "summary_" + a GUID in braces + ".html" (nothing is created).
QString NewPageName(const QString &AFolder);

enum class TLinkAction { LoadInPlace, OpenOutside, Refuse };
// Where a link of a summary page goes: web addresses (http, https) to the user's browser; pages of our own
// temporary folder in place; anything else (other files, scripts, data and other schemes) nowhere.
TLinkAction LinkAction(const QUrl &AUrl, const QString &ATempFolder);

} // namespace summarypages

} // namespace tavrin
