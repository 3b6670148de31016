#pragma once

// File names as the file system spells them, and the one way a whole small file (a document, a list) is read
// without waiting on a FIFO or a device that has its name.

#include <QByteArray>
#include <QString>

namespace tavrin {

// The text of a name's bytes: UTF-8 where they are valid UTF-8, each other byte as the lone surrogate
// U+DC80 + byte, so that a name another system wrote in its own encoding is carried through the program's
// strings and NativeFileName gives back the same bytes. A valid name reads as QFile::decodeName reads it.
QString FileNameFromNative(const QByteArray &ANative);
// The bytes of a name: UTF-8, each lone surrogate U+DC80..U+DCFF as the byte it stands for (any other lone
// surrogate as "?", as QFile::encodeName writes it).
QByteArray NativeFileName(const QString &AName);
// Whether the text holds a byte that is not valid UTF-8 (a name only NativeFileName spells right).
bool HoldsForeignBytes(const QString &AName);

// Reads the whole of a regular file. The open does not wait (a FIFO would block it until a writer came) and
// anything but a regular file is refused; a name starting with ":" is one of the program's own resources. False
// with AError (naming the file) on failure.
bool ReadRegularFile(const QString &AName, QByteArray &AData, QString &AError);

} // namespace tavrin
