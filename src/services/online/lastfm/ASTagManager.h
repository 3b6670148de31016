#pragma once

// The user's Last.fm tags used before, kept in "ASTags.xml" in the data folder: sorted without regard to letter
// case, a tag already there in any case ignored. Written in UTF-8, each tag in CDATA; the older files (declared
// ISO-8859-1) read as well.

#include <QString>
#include <QStringList>

namespace tavrin {

class TASTagManager
{
public:
  // AArguments: the program's command line; with "regserver" the file is never written.
  explicit TASTagManager(const QStringList &AArguments);

  const QStringList &TagList() const { return FTagList; }
  // False when the tag is there already (in any letter case).
  bool Add(const QString &ATag);
  // Clears the list and reads the file: a missing file gives "Pop", "Rock", "Techno" and "Dance", one that does
  // not parse none; every child element of any root is one tag.
  void LoadFromFile(const QString &AFileName);
  // Writes the file last loaded. Raises EFileReplaceError.
  void SaveToFile() const;
  // The list becomes the lines of the text.
  void SetContent(const QString &AText);
  const QString &FileName() const { return FFilename; }

  // "ASTags.xml" in the data folder.
  static QString DefaultFileName();

private:
  QStringList FTagList;
  QString FFilename;
  bool FNeverSave;
};

} // namespace tavrin
