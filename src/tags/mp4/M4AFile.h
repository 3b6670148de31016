#pragma once

#include "tags/mp4/M4AAtomTree.h"
#include "tags/QWJAbstractFile.h"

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

  bool LoadSTCO = false;
  const TM4AAtomTree &Tree() const { return FTree; }
  const TM4AAtom *FindAtomByName(const QByteArray &AName) const { return FTree.FindAtomByName(AName); }
  bool IsValid() const { return FIsValid; }

private:
  TM4AAtomTree FTree;
  bool FIsValid = false;
};

} // namespace tavrin
