#pragma once

#include "tags/QWJAbstractFile.h"

namespace tavrin {

// The fallback of files that no format reader accepted: only the size is known.
class TQWJAudioFileUnknownFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  bool GetIsVBR() const override { return false; }
  QString GetFileType() const override { return QStringLiteral("DB"); }
};

} // namespace tavrin
