#pragma once

#include "platform/fileio/FileEdit.h"
#include "tags/mp4/M4AAtomTree.h"
#include "tags/QWJAbstractFile.h"

#include <vector>

namespace tavrin {

class TM4ATag;

// Audio properties of an MP4 audio file and its atom tree.
class TM4AFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  // After a load: the item list under "meta" into ATag. False when the file has no "meta" atom.
  bool LoadTag(QIODevice &AStream, TM4ATag &ATag) const;
  bool GetIsVBR() const override;
  QString GetFileType() const override { return QStringLiteral("M4A"); }

  // The "meta" atom that holds the file's items: the one in the movie's "udta", else one directly in the movie.
  const TM4AAtom *TagAtom() const;
  // Turns a "free" atom that opens the movie's "udta" into the "meta" atom, in the tree only (nothing is
  // written); nullptr when there is none.
  const TM4AAtom *CreateMETAAtom();
  // The edits that turn an atom into a "free" atom of the same size, its body zeroed.
  static std::vector<TFileEdit> ConvertAtomToFree(const TM4AAtom &AAtom);
  // Movie fragments ("moof", "mvex") keep offsets of their own that a save does not correct.
  bool UsesMovieFragments() const;
  bool MOOVAtomAppearsAfterMDATAtom() const { return FTree.MOOVAtomAppearsAfterMDATAtom(); }

  bool LoadSTCO = false;
  const TM4AAtomTree &Tree() const { return FTree; }
  const TM4AAtom *FindAtomByName(const QByteArray &AName) const { return FTree.FindAtomByName(AName); }
  bool IsValid() const { return FIsValid; }

private:
  TM4AAtomTree FTree;
  bool FIsValid = false;
};

} // namespace tavrin
