#pragma once

#include "foundation/IntegerList.h"
#include "tags/QWJAbstractTagField.h"

#include <memory>
#include <vector>

namespace tavrin {

// A tag's fields in file order. The tag owns them; iterators and kind lists only point into it.
using TQWJTagFieldList = std::vector<std::unique_ptr<TQWJAbstractTagField>>;

// An index outside a field list or a kind list raises the core's EListError, the one error of every list.

// Walks the field list of one tag. The cursor starts at 0, so callers call First before walking.
class TAbstractTagIterator
{
public:
  explicit TAbstractTagIterator(const TQWJTagFieldList &AList) : FSourceList(&AList) {}
  virtual ~TAbstractTagIterator() = default;
  TAbstractTagIterator(const TAbstractTagIterator &) = delete;
  TAbstractTagIterator &operator=(const TAbstractTagIterator &) = delete;

  bool Exists() const { return FExist; }
  void SetExists(bool AValue) { FExist = AValue; }

  void First() { FCollectionIterator = -1; }
  qsizetype Count() const { return qsizetype(FSourceList->size()); }
  virtual bool HasNextItem() const { return FCollectionIterator + 1 < Count(); }
  // Raises EListError past the end.
  virtual TQWJAbstractTagField *GetNextItem();

  // The first field in list order whose key equals AKey ignoring case; nullptr when none.
  TQWJAbstractTagField *GetIteratorItemByKey(QByteArrayView AKey) const;
  bool ItemExists(QByteArrayView AKey) const { return GetIteratorItemByKey(AKey) != nullptr; }

  const TQWJTagFieldList &SourceList() const { return *FSourceList; }

protected:
  bool FExist = false;
  qsizetype FCollectionIterator = 0;
  const TQWJTagFieldList *FSourceList;
};

// Bounds-checked access to a non-owning kind list, raising the list index error like the field list does.
template <typename T> T *KindListAt(const std::vector<T *> &AList, qsizetype AIndex)
{
  if (AIndex < 0 || AIndex >= qsizetype(AList.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return AList[size_t(AIndex)];
}

} // namespace tavrin
