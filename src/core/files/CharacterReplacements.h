#pragma once

// The characters the file rename wizard replaces in file names, kept in "CharacterReplacement.xml" in the
// wizard's template folder. The nine characters no file name may hold are always in the list.

#include <QList>
#include <QString>

namespace tavrin {

struct TCharacterReplacement
{
  QString Original, Replacement;
  bool operator==(const TCharacterReplacement &) const = default;
};

class TCharacterReplacements
{
public:
  // "CharacterReplacement.xml" in the file rename wizard's template folder.
  static QString FileName();
  // The nine characters a file name may not hold (quotation mark, "*", "/", ":", "<", ">", "?", "\", "|").
  static bool IsRequired(const QString &AOriginal);
  static QList<TCharacterReplacement> Defaults();
  // The file's list; the defaults when the file is missing, and when it is damaged or not such a file (then
  // with a journal line).
  static QList<TCharacterReplacement> Load(const QString &AFile);
  // Replaces the file as a whole (UTF-8 with byte-order mark, CR LF lines). Each value is escaped for the
  // template files and then for XML, so that any text reads back as it was.
  static void Save(const QString &AFile, const QList<TCharacterReplacement> &AList);
};

} // namespace tavrin
