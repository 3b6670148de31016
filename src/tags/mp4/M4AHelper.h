#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tavrin {

// Class-level helpers of the MP4 classes: name tables of atom types. Names are the four bytes as read
// (the byte 0xA9 of "©nam" included), compared exactly.
struct TM4AHelper
{
  static bool IsContainerAtom(const QByteArray &name);
  static bool IsKnownAtom(const QByteArray &name);
  static bool IsTextAtom(const QByteArray &name);
  static bool IsInteger16Atom(const QByteArray &name);
  static bool IsTrackAtom(const QByteArray &name);
  static bool IsBooleanAtom(const QByteArray &name);
  static bool IsPictureAtom(const QByteArray &name);
  static int GetFlagsForTextAtom(const QByteArray &name);
  static int GetFlagsForInt16Atom(const QByteArray &name);
  static QString GetAtomName(const QByteArray &name);
  // Big-endian writes of the atom writers.
  static void WriteBigEndian(QIODevice &AStream, quint32 ASize);
  static void WriteBigEndian16Bit(QIODevice &AStream, quint16 ASize);
  static void WriteByte(QIODevice &AStream, quint8 AValue);
  static void WriteString(QIODevice &AStream, const QByteArray &AString);
  static void WriteAtomHeader(QIODevice &AStream, const QByteArray &AName, quint32 ASize);
  // Makes the four-byte name of a key such as "\xA9nam" from its display form "©nam".
  static QByteArray AtomKey(const QString &display);
};

} // namespace tavrin
