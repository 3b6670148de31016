#include "tags/QWJAbstractTagClass.h"

namespace tavrin {

TQWJAbstractTagClass::~TQWJAbstractTagClass()
{
  // The getter reads through the iterator, which walks the list: free them in that order.
  FPropertyGetter.reset();
  FTagIterator.reset();
}

qsizetype TQWJAbstractTagClass::IndexOfKey(const QByteArray &AKey) const
{
  for (size_t i = 0; i < FTagList.size(); ++i)
    if (FTagList[i]->KeyIs(AKey))
      return qsizetype(i);
  return -1;
}

TQWJAbstractTagField *TQWJAbstractTagClass::FieldByKey(const QByteArray &AKey) const
{
  const qsizetype index = IndexOfKey(AKey);
  return index < 0 ? nullptr : FTagList[size_t(index)].get();
}

} // namespace tavrin
