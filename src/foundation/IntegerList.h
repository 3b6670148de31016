#pragma once

#include "base/Exception.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace tavrin {

// An index outside a list.
TAVRIN_EXCEPTION(EListError, Exception);
// A value outside the range of a TIntegerList.
TAVRIN_EXCEPTION(EOutOfRange, EListError);

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of 32-bit ids with an optional range, a one-time sort with binary search and a comma-separated form
// for SQL IN lists. Not locked: a worker gets its own copy.
class TIntegerList
{
public:
  TIntegerList() = default;
  TIntegerList(std::initializer_list<int32_t> values);

  int Count() const { return static_cast<int>(FList.size()); }
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  int32_t Min() const { return FMin; }
  void SetMin(int32_t value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);

  // Items[Index]: an index at or past Count reads -1; a negative one raises.
  int32_t Items(int index) const { return Get(index); }
  void SetItems(int index, int32_t value) { Put(index, value); }
  int32_t operator[](int index) const { return Get(index); }

  int Add(int32_t value);
  void AddIntegers(const TIntegerList &list);
  void Assign(const TIntegerList &source);
  void Clear() { FList.clear(); }
  void Delete(int index);
  void Exchange(int index1, int index2);
  int IndexOf(int32_t n) const;
  void Insert(int index, int32_t value);
  void Move(int curIndex, int newIndex);
  bool Equals(const TIntegerList &list) const { return FList == list.FList; }
  QString CommaString() const;
  const std::vector<int32_t> &Values() const { return FList; }

  // Property streaming: "Min" and "Max" when not 0, "Integers" when the list differs from the ancestor (or
  // is not empty when there is none). Reading goes through Add, so the range applies.
  void WriteProperties(QVariantMap &props, const TIntegerList *ancestor = nullptr) const;
  void ReadProperties(const QVariantMap &props);

protected:
  bool Find(int32_t value, int &index) const;
  int32_t Get(int index) const;
  void Put(int index, int32_t value);
  void Sort();

private:
  bool InRange(int32_t value) const { return FMin == FMax || (value >= FMin && value <= FMax); }
  void CheckRange(int32_t value) const;
  void CheckIndex(int index, int limit) const;
  void QuickSort(int l, int r);
  void DropSortedWhenOutOfOrder();

  std::vector<int32_t> FList;
  TDuplicates FDuplicates = dupIgnore;
  int32_t FMin = 0;
  int32_t FMax = 0;
  bool FSorted = false;
};

// Ids joined by commas for SQL IN lists, at most ABatch in each piece; made from the integers only, so no piece
// can carry anything else.
QStringList CommaBatches(const std::vector<int32_t> &AIds, int ABatch);

} // namespace tavrin
