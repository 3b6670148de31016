#pragma once

// The one place where user data becomes XML, HTML or script text. Writers collect lines in a string list,
// starting with GetXMLProcessingInstruction, one element per line.
//
// Everything here works by code point: a character outside the Basic Multilingual Plane is one character
// reference and four UTF-8 bytes, never two surrogate halves.

#include "foundation/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavrin {

class TQWJXMLHelper
{
public:
  static QString GetXMLProcessingInstruction();

  // Escapes a value for element text or an attribute in either quote. The result is printable ASCII only:
  // characters from 128 up become character references, control characters are dropped.
  static QString PrepareXMLString(const QString &text, bool convertBackslashes = false, bool convertSpaces = false,
                                  bool decodeUTF8First = false);
  // Single-byte text (ISO-8859-1, or UTF-8 bytes with the flag).
  static QString PrepareXMLString(const QByteArray &text, bool convertBackslashes, bool decodeUTF8First);
  // Line breaks kept: each CR LF pair becomes an escaped <br/>, a lone CR or LF stays.
  static QString PrepareXMLStringWithBR(const QString &text);
  // As PrepareXMLString, but tabs and line breaks become character references: an attribute value read back
  // keeps them so (written as they are, a reader takes each for a blank). What XML cannot carry at all (a file
  // name's byte that is not UTF-8, held as a lone surrogate; other control characters) is written as U+FFFD,
  // with a journal line, never dropped unseen.
  static QString PrepareXMLValue(const QString &text);
  // The inverse of PrepareXMLString: every entity and character reference is turned back, and doubled
  // backslashes are halved only when the text was prepared with backslash conversion.
  static QString UnPrepareXMLString(const QString &text, bool convertBackslashes = false);
  // Escaped text for UTF-8 XML: characters from 128 up stay as they are.
  static QString StringToUTF8XML(const QString &text, bool removeLineBreaks);

  static void AddStringToList(QStringList &list, const QString &name, bool asCDATA, const QString &value);
  static void AddStringToListNoPreserve(QStringList &list, const QString &name, const QString &value);
  static void AddIntToList(QStringList &list, const QString &name, qint64 value);
  static void AddBoolToList(QStringList &list, const QString &name, bool value);
  // A CDATA section holding the value; "]]>" inside is split over two sections.
  static QString CDATA(const QString &value);

  // Strings whose code units are UTF-8 bytes, and back. Decoding stops at the first malformed sequence and
  // keeps what was decoded so far.
  static QString EncodeUTF8(const QString &text);
  static QString DecodeUTF8(const QString &bytes);
  // Percent-encodes a URL component (RFC 3986): everything except letters, digits and "-._~".
  static QString EncodeUTF8URL(const QString &text, bool spaceAsPlus = false);
  // Text placed in a page script goes through TQWJClassHelper::EscapeQuotation (a JSON string literal).

  // Reads a whole text file; a BOM decides the encoding, else UTF-8 (ISO-8859-1 when it is not valid UTF-8).
  // Raises EFileError when it cannot be read.
  static QString ReadUTF8Doc(const QString &fileName);
  // Replaces a file with the text in UTF-8 (with a BOM when asked) through a temporary file in the same
  // folder, so a failed write leaves the old file. Raises EFileError.
  static void SaveUTF8Doc(const QString &fileName, const QString &text, bool withBOM = true);

  static QString WSToHTML(const QString &text);
  static QString WSToHTMLEx(const QString &text);
  static void FlattenHTMLDoc(QStringList &html, bool removeLinks);
  static QString GetSearchExpression(const QString &text);
  // Raises EConvertError when a part is not a number.
  static QString ParseSearchExpression(const QString &text);

  // Whole pages around a fragment are made in core/xml/HTMLDocs.h (they need the window font).

  // True for the code points that XML 1.0 allows in a document.
  static bool IsXMLChar(char32_t c);
};

} // namespace tavrin
