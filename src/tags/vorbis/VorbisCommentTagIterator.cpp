/*
 * Keeps the tag's picture list in line with its field list and searches it by picture type.
 */
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include "tags/vorbis/QWJVorbisCommentField.h"

namespace tavrin {

qsizetype TVorbisCommentTagIterator::FindAPICIndexForType(int AType) const
{
  if (AType < 0)
    return -1;
  for (size_t i = 0; i < FAPICList.size(); ++i)
    if (FAPICList[i]->PictureType() == quint32(AType))
      return qsizetype(i);
  return -1;
}

void TVorbisCommentTagIterator::UpdateFieldLinks()
{
  // The pointers are borrowed from the field list, so rebuild after fields change.
  FAPICList.clear();
  for (const auto &field : SourceList())
    if (auto *picture = dynamic_cast<TFLACPicture *>(field.get()))
      FAPICList.push_back(picture);
}

} // namespace tavrin
