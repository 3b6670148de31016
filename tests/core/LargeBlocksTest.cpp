#include "core/helpers/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrin {
namespace {

// Blocks on either side of each threshold: all of each block is there to write, the large ones start on a 2 MB
// boundary, and what a block holds is at least what was asked.
TEST(LargeBlocks, EveryBlockIsWholeAndTheLargeOnesStartOnAHugePage)
{
  for (const size_t size : {size_t(1), size_t(4096), kLargeBlockMapped - 1, kLargeBlockMapped, kLargeBlockMapped + 1,
                            kLargeBlockHuge - 1, kLargeBlockHuge, kLargeBlockHuge + 1, 5 * kLargeBlockHuge + 123}) {
    SCOPED_TRACE(size);
    auto *block = static_cast<unsigned char *>(AllocateLargeBlock(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    if (size >= kLargeBlockHuge) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargeBlockHuge, 0u);
    }
    EXPECT_GE(LargeBlockBytes(size), size);
    if (size >= kLargeBlockMapped) {
      EXPECT_GE(LargeBlocksMappedBytes(), LargeBlockBytes(size));
    }
    std::memset(block, 0xA5, size);
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[size - 1], 0xA5);
    const size_t mapped = LargeBlocksMappedBytes();
    FreeLargeBlock(block, size);
    EXPECT_EQ(LargeBlocksMappedBytes(), size >= kLargeBlockMapped ? mapped - LargeBlockBytes(size) : mapped);
  }
  FreeLargeBlock(nullptr, kLargeBlockHuge);
}

TEST(LargeBlocks, AVectorGrowsThroughEverySizeAndKeepsItsValues)
{
  std::vector<uint64_t, TLargeBlockAllocator<uint64_t>> values;
  for (uint64_t i = 0; i < 1000000; ++i)
    values.push_back(i * 2654435761u);
  for (uint64_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(values[i], i * 2654435761u);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values.back(), uint64_t(9) * 2654435761u);
}

} // namespace
} // namespace tavrin
