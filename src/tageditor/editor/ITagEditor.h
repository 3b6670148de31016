#pragma once

// How the edit page reaches the tag editor window: its options, the file list and the current file.

#include "tageditor/DTEConst.h"  // TSupportedTags, TInfoCacheItem

#include <QString>

#include <cstdint>

namespace tavrin {

class TToolFileList;

class ITagEditor
{
public:
  virtual ~ITagEditor() = default;
  virtual TToolFileList &FileList() = 0;
  virtual bool UseCapitalizer() const = 0;
  virtual bool SaveID31() const = 0;
  virtual bool SaveLyrics3() const = 0;
  // The next file's name, or the "no next file" text on the last.
  virtual QString NextFile() const = 0;
  virtual int CurrentFileIndex() const = 0;
  virtual int CurrentIndex() const = 0;
  virtual QString CurrentFilename() const = 0;
  virtual bool IsEditPage() const = 0;
  virtual bool AutoExtractArtists() const = 0;
  virtual void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) = 0;
  virtual TInfoCacheItem &InfoCacheItem(int AIndex) = 0;
  virtual int StepCount() const = 0;
};

} // namespace tavrin
