#pragma once

// The user's mapping of tag fields to Vorbis comment names ("vorbis.xml" in the data folder), as the options
// dialog edits it: per entry the comment names tried in order.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

struct TVorbisTagFieldObject
{
  QString Name;
  QStringList FieldNames;
};

class TVorbisTagContentHandler
{
public:
  QList<TVorbisTagFieldObject> Fields;

  // "vorbis.xml" in the data folder.
  static QString FileName();
  // Writes the built-in mapping to the file when it does not exist yet.
  static void EnsureFile(const QString &AFile);
  // False, with an empty mapping, when the file is missing or cannot be parsed.
  bool LoadFromFile(const QString &AFile);
  // Replaces the file as a whole; field names are written in upper case.
  void SaveToFile(const QString &AFile) const;
  // A comment name a Vorbis comment can hold: not empty, characters 0x20 to 0x7D, no "=" (the character
  // that ends the name in a comment).
  static bool ValidFieldName(const QString &AName);
};

} // namespace tavrin
