#pragma once

#include "tags/QWJAbstractFile.h"
#include "tags/asf/WMAManagerManaged.h"

namespace tavrin {

class TQWJAudioFileASFTag;

// Audio properties of a WMA (ASF) file: the header objects first, the attributes for what they lack.
class TQWJAudioFileWMAFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  // After a load: the attributes the manager read into ATag.
  void LoadTag(TQWJAudioFileASFTag &ATag) const;
  bool GetIsVBR() const override { return FIsVBR; }
  QString GetFileType() const override { return QStringLiteral("WMA"); }

  bool AnyTags() const { return FWMAManager.AnyTags(); }
  bool Valid() const { return FValid; }
  // The attributes read with the properties, so that the tag need not read the header again.
  const TWMAManagerManaged &Manager() const { return FWMAManager; }

private:
  TWMAManagerManaged FWMAManager;
  bool FIsVBR = false;
  bool FValid = false;
};

} // namespace tavrin
