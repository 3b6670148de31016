/*
 * Keeps a list of 32-bit integers, optionally limited to a range and optionally sorted. Changes
 * check value and index before touching the list, so a refused single change leaves it as it was.
 * The sorted flag decides how lookups work: while it is set IndexOf uses the binary search of
 * Find, otherwise it scans. Writes at a chosen position therefore end by testing the order and
 * drop the flag when it is broken.
 */
#include "foundation/IntegerList.h"

#include <QStringList>

#include <algorithm>

namespace tavrin {

TIntegerList::TIntegerList(std::initializer_list<int32_t> values)
{
  for (int32_t v : values)
    Add(v);
}

void TIntegerList::CheckRange(int32_t value) const
{
  // Equal bounds, as in a new list with 0 and 0, mean no limit, so every value passes.
  if (!InRange(value))
    throw EOutOfRange(QStringLiteral("Value must be within %1..%2").arg(FMin).arg(FMax));
}

void TIntegerList::CheckIndex(int index, int limit) const
{
  // The limit itself is allowed: Insert passes Count() so that it can append, the others pass the
  // last index. In an empty list that last index is -1, so every index raises.
  if (index < 0 || index > limit)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TIntegerList::SetMin(int32_t value)
{
  if (value == FMin)
    return;
  // Values already held are tested first, so a refused bound changes nothing.
  if (std::any_of(FList.begin(), FList.end(), [value](int32_t v) { return v < value; }))
    throw EOutOfRange(QStringLiteral("Unable to set new minimum value.\rList contains values below %1").arg(value));
  FMin = value;
  // Keeps the minimum from passing the maximum. On a new list, reading Min 5 and then Max 10 goes
  // through 5..5 and ends at 5..10.
  if (FMax < value)
    FMax = value;
}

void TIntegerList::SetMax(int32_t value)
{
  if (value == FMax)
    return;
  if (std::any_of(FList.begin(), FList.end(), [value](int32_t v) { return v > value; }))
    throw EOutOfRange(QStringLiteral("Unable to set new maximum value.\rList contains values above %1").arg(value));
  FMax = value;
  if (value < FMin)
    FMin = value;
}

void TIntegerList::SetSorted(bool value)
{
  if (value == FSorted)
    return;
  // The sort must come before the flag is set, since Sort returns at once on a list already marked
  // sorted.
  if (value)
    Sort();
  FSorted = value;
}

int32_t TIntegerList::Get(int index) const
{
  if (index >= Count())
    return -1;
  // Only a negative index can still raise here. The -1 returned above looks the same as a stored
  // -1.
  CheckIndex(index, Count() - 1);
  return FList[static_cast<size_t>(index)];
}

void TIntegerList::Put(int index, int32_t value)
{
  CheckRange(value);
  CheckIndex(index, Count() - 1);
  FList[static_cast<size_t>(index)] = value;
  DropSortedWhenOutOfOrder();
}

int TIntegerList::Add(int32_t value)
{
  // While sorted, a new value goes to its place so that IndexOf keeps finding every value.
  if (FSorted) {
    CheckRange(value);
    // The place is after any equal values: adding 5 to 2,5,9 returns index 2, while IndexOf(5)
    // still gives 1.
    const auto at = std::upper_bound(FList.begin(), FList.end(), value);
    const int index = static_cast<int>(at - FList.begin());
    FList.insert(at, value);
    return index;
  }
  const int index = Count();
  Insert(index, value);
  return index;
}

void TIntegerList::Insert(int index, int32_t value)
{
  CheckRange(value);
  CheckIndex(index, Count());
  FList.insert(FList.begin() + index, value);
  DropSortedWhenOutOfOrder();
}

void TIntegerList::AddIntegers(const TIntegerList &list)
{
  const std::vector<int32_t> copy = list.FList; // the source may be this list
  for (int32_t v : copy)
    Add(v);
}

void TIntegerList::Assign(const TIntegerList &source)
{
  if (&source == this)
    return;
  // Clearing first is why a list assigned to itself has to return early. The bounds and the sorted
  // flag of this list stay, so the source's values must fit its range.
  Clear();
  AddIntegers(source);
}

void TIntegerList::Delete(int index)
{
  CheckIndex(index, Count() - 1);
  FList.erase(FList.begin() + index);
}

void TIntegerList::Exchange(int index1, int index2)
{
  CheckIndex(index1, Count() - 1);
  CheckIndex(index2, Count() - 1);
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  DropSortedWhenOutOfOrder();
}

void TIntegerList::Move(int curIndex, int newIndex)
{
  CheckIndex(curIndex, Count() - 1);
  CheckIndex(newIndex, Count() - 1);
  if (curIndex == newIndex)
    return;
  const int32_t v = FList[static_cast<size_t>(curIndex)];
  FList.erase(FList.begin() + curIndex);
  // The new index counts after the removal: Move(0, 2) on 10,20,30 gives 20,30,10.
  FList.insert(FList.begin() + newIndex, v);
  DropSortedWhenOutOfOrder();
}

void TIntegerList::DropSortedWhenOutOfOrder()
{
  // A value put at a position of the caller's choosing keeps that position; once the order is broken the
  // binary search would miss values, so lookups go back to the linear search.
  if (FSorted && !std::is_sorted(FList.begin(), FList.end()))
    FSorted = false;
}

bool TIntegerList::Find(int32_t value, int &index) const
{
  // Lower-bound binary search: among equal values it lands on the first, whatever Duplicates says.
  bool result = false;
  int low = 0;
  int high = Count() - 1;
  // A match does not end the loop but goes on to the left. For 5 in 2,5,5,9 the middle goes 1,
  // then 0, and low ends at 1, the first 5. For 6 low ends at 3, where it would be inserted.
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int32_t v = FList[static_cast<size_t>(middle)];
    if (v < value)
      low = middle + 1;
    else {
      high = middle - 1;
      if (v == value)
        result = true;
    }
  }
  index = low;
  return result;
}

int TIntegerList::IndexOf(int32_t n) const
{
  if (FList.empty())
    return -1;
  if (FSorted) {
    int index = 0;
    return Find(n, index) ? index : -1;
  }
  const auto it = std::find(FList.begin(), FList.end(), n);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TIntegerList::Sort()
{
  if (FSorted || Count() <= 1)
    return;
  QuickSort(0, Count() - 1);
}

void TIntegerList::QuickSort(int l, int r)
{
  // Hoare partition with the middle value as pivot; equal values may change order.
  int i = l;
  int j = r;
  // The pivot is copied because the swaps may move it. The scans need no bounds test: they stop on
  // values equal to the pivot, and after a swap on the values already exchanged. Needs l <= r,
  // which Sort ensures by skipping lists shorter than two.
  const int32_t pivot = FList[static_cast<size_t>(l + (r - l) / 2)];
  do {
    while (FList[static_cast<size_t>(i)] < pivot)
      ++i;
    while (FList[static_cast<size_t>(j)] > pivot)
      --j;
    if (i <= j) {
      std::swap(FList[static_cast<size_t>(i)], FList[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (l < j)
    QuickSort(l, j);
  if (i < r)
    QuickSort(i, r);
}

QString TIntegerList::CommaString() const
{
  QStringList parts;
  parts.reserve(Count());
  for (int32_t v : FList)
    parts << QString::number(v);
  return parts.join(QLatin1Char(','));
}

QStringList CommaBatches(const std::vector<int32_t> &AIds, int ABatch)
{
  QStringList batches, ids;
  for (int32_t id : AIds) {
    ids << QString::number(id);
    // With a batch of 2, the ids 7,8,9 give "7,8" and then "9" from the remainder below. No ids
    // give no batches, not one empty text.
    if (ids.size() == ABatch) {
      batches << ids.join(QLatin1Char(','));
      ids.clear();
    }
  }
  if (!ids.isEmpty())
    batches << ids.join(QLatin1Char(','));
  return batches;
}

void TIntegerList::WriteProperties(QVariantMap &props, const TIntegerList *ancestor) const
{
  if (FMin != 0)
    props.insert(QStringLiteral("Min"), FMin);
  if (FMax != 0)
    props.insert(QStringLiteral("Max"), FMax);
  // A list emptied against a filled ancestor is still written, as an empty "Integers", so that
  // reading it back clears the inherited values.
  const bool store = ancestor ? !Equals(*ancestor) : !FList.empty();
  if (store) {
    QVariantList values;
    values.reserve(Count());
    for (int32_t v : FList)
      values << v;
    props.insert(QStringLiteral("Integers"), values);
  }
}

void TIntegerList::ReadProperties(const QVariantMap &props)
{
  // Bounds first: the values are checked against them as they are added.
  if (props.contains(QStringLiteral("Min")))
    SetMin(props.value(QStringLiteral("Min")).toInt());
  if (props.contains(QStringLiteral("Max")))
    SetMax(props.value(QStringLiteral("Max")).toInt());
  // Without the key the present values stay; an empty list under it clears them.
  if (props.contains(QStringLiteral("Integers"))) {
    Clear();
    const QVariantList values = props.value(QStringLiteral("Integers")).toList();
    for (const QVariant &v : values)
      Add(v.toInt());
  }
}

} // namespace tavrin
