/*
 * Steps through a tag's field list or finds a field by key, handing out pointers to fields the
 * list still owns.
 */
#include "tags/AbstractTagIterator.h"

namespace tavrin {

TQWJAbstractTagField *TAbstractTagIterator::GetNextItem()
{
  // Moves before the check, so after First (-1) the first call yields index 0.
  ++FCollectionIterator;
  if (FCollectionIterator < 0 || FCollectionIterator >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(FCollectionIterator));
  return (*FSourceList)[size_t(FCollectionIterator)].get();
}

TQWJAbstractTagField *TAbstractTagIterator::GetIteratorItemByKey(QByteArrayView AKey) const
{
  for (const auto &field : *FSourceList)
    if (field->KeyIs(AKey))
      return field.get();
  return nullptr;
}

} // namespace tavrin
