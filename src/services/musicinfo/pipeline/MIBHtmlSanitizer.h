#pragma once

// Stored HTML (biographies, reviews, definitions; some written by plug-ins or imports) as a page may show it:
// p, br, b, i, u, em, strong, ul, ol and li stay, without attributes; a stays when its href is an http or https
// address or the stored link form of a page member, which becomes the command scheme's address; every other
// element becomes its text. Comments, declarations and processing instructions go, text is escaped (entity
// references that are well formed stay), characters XML cannot hold are dropped, and what is left open is closed.
//
//   TMIBHtmlSanitizer::Sanitize("<p onclick='x()'>Hi <script>y()</script></p>")   // "<p>Hi y()</p>"

#include <QString>

namespace tavrin {

class TMIBHtmlSanitizer
{
public:
  static QString Sanitize(const QString &AHtml);
};

} // namespace tavrin
