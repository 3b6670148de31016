#pragma once

// The stored texts of the music information (reviews, definitions, profiles, biographies) as the editors hold
// them in a rich-text document, and back. Loading passes the text through the pages' sanitizer, so nothing of a
// script or an event attribute reaches the document; storing writes our own small HTML of the document:
// paragraphs, line breaks, b, i, u and links (the stored link form for the program's pages, web addresses as
// they are), never the styled spans of QTextDocument::toHtml.
//
//   LoadMIBStoredHtml(doc, "<p onclick='x()'>a <b>b</b></p>");
//   MIBStoredHtml(doc)   // "a <b>b</b>"

#include <QString>

class QTextDocument;

namespace tavrin {

void LoadMIBStoredHtml(QTextDocument &ADocument, const QString &AStored);
// Empty for a document holding nothing but white space (a lone non-breaking space too); U+0097 becomes "-".
QString MIBStoredHtml(const QTextDocument &ADocument);

} // namespace tavrin
