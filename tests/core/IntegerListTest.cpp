#include "foundation/IntegerList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tavrin;

namespace {

std::vector<int32_t> ValuesOf(const TIntegerList &l) { return l.Values(); }

// Gives the tests the protected binary search.
class SearchableList : public TIntegerList
{
public:
  using TIntegerList::Find;
  using TIntegerList::TIntegerList;
};

} // namespace

TEST(IntegerList, EmptyListAnswers)
{
  TIntegerList l;
  EXPECT_EQ(l.CommaString(), QString());
  EXPECT_EQ(l.IndexOf(0), -1);
  EXPECT_EQ(l.Items(0), -1);
  EXPECT_THROW(l.Items(-1), EListError);
  l.SetSorted(true);
  EXPECT_EQ(l.IndexOf(7), -1);
}

// IN lists in pieces: never more than the batch in one, none empty, the numbers as they are.
TEST(IntegerList, CommaBatches)
{
  struct TCase
  {
    std::vector<int32_t> Ids;
    int Batch;
    QStringList Expected;
  };
  const TCase cases[] = {
      {{}, 500, {}},
      {{7}, 500, {QStringLiteral("7")}},
      {{1, 2, 3, 4}, 2, {QStringLiteral("1,2"), QStringLiteral("3,4")}},
      {{1, 2, 3, 4, 5}, 2, {QStringLiteral("1,2"), QStringLiteral("3,4"), QStringLiteral("5")}},
      {{-3, 0, INT32_MAX, INT32_MIN}, 3, {QStringLiteral("-3,0,2147483647"), QStringLiteral("-2147483648")}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(CommaBatches(c.Ids, c.Batch), c.Expected) << c.Ids.size() << " by " << c.Batch;
}

TEST(IntegerList, CommaStringAndIndexErrors)
{
  TIntegerList l{3, 17, 250};
  EXPECT_EQ(l.CommaString(), QStringLiteral("3,17,250"));
  TIntegerList negative{-1, 0, 2147483647, -2147483647 - 1};
  EXPECT_EQ(negative.CommaString(), QStringLiteral("-1,0,2147483647,-2147483648"));
  EXPECT_EQ(l.Items(3), -1);
  EXPECT_THROW(l.Delete(3), EListError);
  EXPECT_THROW(l.Exchange(0, 3), EListError);
  EXPECT_THROW(l.Move(-1, 0), EListError);
  EXPECT_THROW(l.SetItems(3, 1), EListError);
  EXPECT_THROW(l.Insert(4, 1), EListError);
  l.Insert(3, 9); // at Count: appends
  l.Move(3, 0);
  l.Exchange(1, 2);
  l.Delete(3);
  EXPECT_EQ(ValuesOf(l), (std::vector<int32_t>{9, 17, 3}));
}

TEST(IntegerList, RangeRules)
{
  struct Case {
    int32_t min, max, value;
    bool accepted;
  } cases[] = {
      {0, 0, -5, true},   {5, 5, 100, true},  {5, 5, -100, true}, // equal bounds: no range
      {1, 10, 1, true},   {1, 10, 10, true},  {1, 10, 0, false}, {1, 10, 11, false},
      {-10, -1, -10, true}, {-10, -1, 0, false},
  };
  for (const Case &c : cases) {
    TIntegerList l;
    l.SetMax(c.max);
    l.SetMin(c.min);
    ASSERT_EQ(l.Min(), c.min);
    ASSERT_EQ(l.Max(), c.max);
    if (c.accepted) {
      EXPECT_NO_THROW(l.Add(c.value)) << c.min << ".." << c.max << " " << c.value;
      EXPECT_EQ(l.Count(), 1);
    } else {
      try {
        l.Add(c.value);
        ADD_FAILURE() << "accepted " << c.value;
      } catch (const EOutOfRange &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Value must be within %1..%2").arg(c.min).arg(c.max));
      }
      EXPECT_EQ(l.Count(), 0);
      l.Add(c.min);
      EXPECT_THROW(l.SetItems(0, c.value), EOutOfRange);
      EXPECT_THROW(l.Insert(0, c.value), EOutOfRange);
      EXPECT_EQ(ValuesOf(l), std::vector<int32_t>{c.min});
    }
  }
}

TEST(IntegerList, MovingTheBounds)
{
  TIntegerList l{3};
  try {
    l.SetMin(4);
    ADD_FAILURE();
  } catch (const EOutOfRange &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to set new minimum value.\rList contains values below 4"));
  }
  EXPECT_EQ(l.Min(), 0);
  EXPECT_THROW(l.SetMax(2), EOutOfRange);
  EXPECT_EQ(l.Max(), 0);

  // With equal bounds there is no range; moving the minimum above the maximum drags the maximum along.
  TIntegerList n;
  n.SetMax(10);
  n.SetMin(10);
  n.Add(25);
  n.SetMin(20);
  EXPECT_EQ(n.Min(), 20);
  EXPECT_EQ(n.Max(), 20);
  EXPECT_THROW(n.SetMax(5), EOutOfRange); // 25 lies above
  EXPECT_EQ(n.Max(), 20);
}

TEST(IntegerList, SortedListStaysSearchable)
{
  TIntegerList l{5, 1, 3};
  l.SetSorted(true);
  EXPECT_EQ(ValuesOf(l), (std::vector<int32_t>{1, 3, 5}));
  // A value added while sorted goes to its place, so the binary search still finds it.
  EXPECT_EQ(l.Add(2), 1);
  EXPECT_EQ(ValuesOf(l), (std::vector<int32_t>{1, 2, 3, 5}));
  EXPECT_EQ(l.IndexOf(2), 1);
  EXPECT_EQ(l.IndexOf(3), 2);
  EXPECT_EQ(l.IndexOf(4), -1);
  l.Add(9);
  l.Add(-4);
  for (int32_t v : {-4, 1, 2, 3, 5, 9})
    EXPECT_GE(l.IndexOf(v), 0) << v;

  // A position of the caller's choosing is kept, and lookups fall back to the linear search.
  l.Insert(0, 100);
  EXPECT_FALSE(l.Sorted());
  EXPECT_EQ(l.Items(0), 100);
  for (int32_t v : {100, -4, 1, 2, 3, 5, 9})
    EXPECT_GE(l.IndexOf(v), 0) << v;
  l.SetSorted(true);
  l.SetItems(0, 50);
  EXPECT_EQ(l.IndexOf(50), 0);
}

TEST(IntegerList, SortAgreesWithStdSort)
{
  uint32_t seed = 12345;
  for (int size : {2, 3, 7, 64, 1000}) {
    TIntegerList l;
    std::vector<int32_t> expected;
    for (int i = 0; i < size; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int32_t v = static_cast<int32_t>(seed >> 8) % 50 - 25; // many equal values
      l.Add(v);
      expected.push_back(v);
    }
    l.SetSorted(true);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ValuesOf(l), expected) << size;
  }
}

TEST(IntegerList, FindLandsOnTheFirstOfEqualValues)
{
  SearchableList l{1, 2, 2, 2, 3};
  int index = -1;
  EXPECT_TRUE(l.Find(2, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(l.Find(4, index));
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(l.Find(0, index));
  EXPECT_EQ(index, 0);
  for (TDuplicates d : {dupAccept, dupError}) {
    l.SetDuplicates(d);
    EXPECT_TRUE(l.Find(2, index));
    EXPECT_EQ(index, 1);
  }
  SearchableList many{2, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_TRUE(many.Find(2, index));
  EXPECT_EQ(index, 0);
}

TEST(IntegerList, AssignCopiesValuesOnly)
{
  TIntegerList source{4, 8};
  source.SetSorted(true);
  TIntegerList target;
  target.SetMax(100);
  target.SetMin(1);
  target.Add(50);
  target.Assign(source);
  EXPECT_EQ(ValuesOf(target), (std::vector<int32_t>{4, 8}));
  EXPECT_TRUE(target.Equals(source));
  EXPECT_EQ(target.Min(), 1);
  EXPECT_EQ(target.Max(), 100);
  EXPECT_FALSE(target.Sorted());
  target.AddIntegers(target);
  EXPECT_EQ(target.CommaString(), QStringLiteral("4,8,4,8"));
  EXPECT_FALSE(target.Equals(source));
}

TEST(IntegerList, PropertyStreaming)
{
  TIntegerList l;
  QVariantMap empty;
  l.WriteProperties(empty);
  EXPECT_TRUE(empty.isEmpty());

  l.SetMax(9);
  l.SetMin(-3);
  l.Add(7);
  l.Add(-3);
  QVariantMap props;
  l.WriteProperties(props);
  EXPECT_EQ(props.keys(), (QStringList{QStringLiteral("Integers"), QStringLiteral("Max"), QStringLiteral("Min")}));

  TIntegerList back;
  back.ReadProperties(props);
  EXPECT_TRUE(back.Equals(l));
  EXPECT_EQ(back.Min(), -3);
  EXPECT_EQ(back.Max(), 9);

  // Equal to the ancestor: the values are left out.
  QVariantMap againstAncestor;
  l.WriteProperties(againstAncestor, &back);
  EXPECT_FALSE(againstAncestor.contains(QStringLiteral("Integers")));

  // Values read back are range-checked.
  QVariantMap bad{{QStringLiteral("Min"), 1}, {QStringLiteral("Max"), 2}, {QStringLiteral("Integers"), QVariantList{5}}};
  TIntegerList rejected;
  EXPECT_THROW(rejected.ReadProperties(bad), EOutOfRange);
}
