#pragma once

#include <QByteArray>
#include <QString>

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
  // Makes the four-byte name of a key such as "\xA9nam" from its display form "©nam".
  static QByteArray AtomKey(const QString &display);
};

} // namespace tavrin
