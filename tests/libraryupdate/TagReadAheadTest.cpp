#include "libraryupdate/TagReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace tavrin {
namespace {

struct TRecord
{
  int Index = -1;
};

// Records handed over in order, each file read once, however many readers and however far ahead they may run,
// whether taken one by one, all at once, or some first and the rest at once.
TEST(TagReadAheadTest, RecordsComeInOrderEachReadOnce)
{
  struct TCase
  {
    int Count, Threads, Window, TakenFirst;
  };
  const TCase cases[] = {
      {0, 2, 4, 0},        {1, 8, 1, 0},     {500, 1, 1, 500},     {500, 3, 7, 500},
      {500, 3, 500, 0},    {500, 8, 16, 123}, {2000, 4, 64, 2000}, {2000, 4, 1024, 1001},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " files, " << c.Threads << " readers, window " << c.Window << ", "
                                    << c.TakenFirst << " taken one by one");
    std::vector<std::atomic<int>> reads(size_t(std::max(c.Count, 1)));
    std::atomic<int> ahead{0}, taken{0};
    TTagReadAhead<TRecord> reader(c.Count, c.Threads, c.Window, [&](int AIndex, TQWJAudioFile &) {
      ++reads[size_t(AIndex)];
      ahead = std::max(ahead.load(), AIndex - taken.load());
      std::this_thread::yield();
      return TRecord{AIndex};
    });
    for (int i = 0; i < c.TakenFirst; ++i) {
      const std::optional<TRecord> r = reader.Take(i);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->Index, i);
      taken = i + 1;
    }
    const std::vector<TRecord> rest = reader.TakeAll();
    ASSERT_EQ(int(rest.size()), c.Count - c.TakenFirst);
    for (size_t i = 0; i < rest.size(); ++i)
      EXPECT_EQ(rest[i].Index, c.TakenFirst + int(i));
    for (int i = 0; i < c.Count; ++i)
      EXPECT_EQ(reads[size_t(i)], 1) << i;
    if (c.TakenFirst == c.Count) {
      EXPECT_LE(ahead.load(), c.Window) << "read further ahead than the window";
    }
  }
}

// A gate that closes ends the reading: what was read up to the first missing file is handed over, nothing hangs,
// and every record read but never handed over is given to the discard function, also when the consumer took
// only the first few one by one (the reader hands out the records it took along with them, or discards them).
TEST(TagReadAheadTest, ClosedGateEndsWithTheReadPrefixAndDiscardsTheRest)
{
  for (const int threads : {1, 4})
    for (const int takenFirst : {-1, 10}) {
      SCOPED_TRACE(testing::Message() << threads << " readers, " << (takenFirst < 0 ? "all taken at once"
                                                                                    : "the first ten taken"));
      std::atomic<int> opened{0};
      std::mutex lock;
      std::set<int> read, discarded;
      std::vector<TRecord> all;
      {
        TTagReadAhead<TRecord> reader(
            1000, threads, 1000,
            [&](int AIndex, TQWJAudioFile &) {
              std::lock_guard guard(lock);
              read.insert(AIndex);
              return TRecord{AIndex};
            },
            [&] { return ++opened <= 300; }, {},
            [&](TRecord &ARecord) {
              std::lock_guard guard(lock);
              discarded.insert(ARecord.Index);
            });
        if (takenFirst < 0) {
          all = reader.TakeAll();
        } else {
          for (int i = 0; i < takenFirst; ++i)
            if (std::optional<TRecord> r = reader.Take(i))
              all.push_back(*r);
          // Let the readers run into the gate, so that records wait beside those taken.
          while (opened.load() <= 300)
            std::this_thread::yield();
        }
      }
      ASSERT_LE(all.size(), 300u);
      for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].Index, int(i));
      std::set<int> expected;
      for (const int i : read)
        if (i >= int(all.size()))
          expected.insert(i);
      EXPECT_EQ(discarded, expected);
      EXPECT_LE(read.size(), 300u);
    }
}

} // namespace
} // namespace tavrin
