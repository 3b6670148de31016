#pragma once

// Small routines used across the core: Base64 (RFC 4648), the program's version numbers, a duration text
// and the entity escaping of values in template files.

#include "foundation/Errors.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// Base64 of the low byte of each character (the texts passed here hold bytes or ASCII). The empty text
// encodes to the empty text.
QString StrToBase64(const QString &s);
QString BytesToBase64(const QByteArray &bytes);
// Raises EConvertError "Base64ToStr: illegal input length!" for a length that is not a multiple of 4, and
// for a character outside the alphabet or misplaced padding.
QString Base64ToStr(const QString &s);
QByteArray Base64ToBytes(const QString &s);
// Position 0..63 in the alphabet, -1 when the character is not part of it.
int Base64CharValue(QChar c);

// Linux programs carry no version resource: only the program's own file has version numbers, the outputs
// for any other file stay as the caller set them.
void FileVersionParts(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release, quint16 &build);
void GetFileVersionNumbers(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release,
                           quint16 &build);
QString GetAppVersionNumbersText();
QString GetAppVersionText(bool withBuild);
QString GetAppBuildText(bool withWord);
int GetAppBuildNumber();

// The text without the blanks and control characters (code points up to 32) at both ends.
QString TrimBlanksAndControls(const QString &s);

// "mm:ss" (minutes not limited) or "hh:mm:ss".
QString FormatSecondsToTime(int seconds, bool withHours);

QString XMLEncodeText(const QString &s);
QString XMLDecodeText(const QString &s);

} // namespace tavrin
