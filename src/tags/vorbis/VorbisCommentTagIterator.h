#pragma once

#include "tags/AbstractTagIterator.h"

namespace tavrin {

class TFLACPicture;

// The Vorbis comment tag's iterator, with a second (non-owning) list of its FLAC pictures.
class TVorbisCommentTagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;

  void ClearAll() { FAPICList.clear(); }
  void AddAPICFrame(TFLACPicture *AFrame) { FAPICList.push_back(AFrame); }
  qsizetype APICCount() const { return qsizetype(FAPICList.size()); }
  TFLACPicture *GetAPICFrame(qsizetype AIndex) const { return KindListAt(FAPICList, AIndex); }
  // The first picture of that type; -1 when AType is negative or none matches.
  qsizetype FindAPICIndexForType(int AType) const;
  // Rebuilds the picture list from the tag's field list.
  void UpdateFieldLinks();

private:
  std::vector<TFLACPicture *> FAPICList;
};

} // namespace tavrin
