#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tavrin {

// The text without leading and trailing blanks and control characters (everything up to U+0020), the way
// every tag reader trims keys and values.
QString TrimControls(const QString &AText);

// The bytes of a base64 text, decoded as QByteArray::fromBase64 does by default: every character outside the
// alphabet ("=" and line breaks among them) is passed over. Several times faster, since a cover picture in an
// Ogg comment is decoded at every read of the file.
QByteArray DecodeBase64(QStringView AText);

} // namespace tavrin
