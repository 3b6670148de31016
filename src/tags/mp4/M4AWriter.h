#pragma once

#include "platform/fileio/FileEdit.h"

#include <functional>
#include <vector>

class QIODevice;

namespace tavrin {

class TM4AFile;
class TM4ATag;
struct TM4AAtom;

// Puts a new item list into an MP4 file. The "meta" atom is replaced; when the new one has the old one's size
// (its "free" atom grown or shrunk) only its bytes change and the save is in place. Otherwise every atom that
// encloses it gets its new size and every chunk offset of every track ("stco" and "co64") that points behind it
// is shifted by the change, wherever the movie atom stands; all of it is one list of edits of the original.
class TM4AWriter
{
public:
  // Loads the file's items, lets AFill change them, and writes them. Raises "Error writing M4A file" (file
  // untouched) when the file has no place for items, uses movie fragments, or its atoms contradict themselves.
  static TFileEditWay SaveTag(const QString &APath, const std::function<void(TM4ATag &)> &AFill,
                              const TFileEditOptions &AOptions = {});

  // The edits that put ATag in place of AMeta. AStream is the file that AFile was loaded from; the tag's
  // padding is set so that the atom keeps its size when it can.
  static std::vector<TFileEdit> PlanTagEdits(QIODevice &AStream, const TM4AFile &AFile, const TM4AAtom &AMeta,
                                             TM4ATag &ATag);
};

} // namespace tavrin
