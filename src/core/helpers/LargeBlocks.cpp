#include "core/helpers/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace tavrin {

namespace {

std::atomic<size_t> LargeBlocksMapped{0};

} // namespace

size_t LargeBlocksMappedBytes() { return LargeBlocksMapped.load(std::memory_order_relaxed); }

size_t LargeBlockBytes(size_t ABytes)
{
  if (ABytes < kLargeBlockMapped)
    return ABytes;
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return (ABytes + page - 1) / page * page;
}

void *AllocateLargeBlock(size_t ABytes)
{
  if (ABytes < kLargeBlockMapped)
    return ::operator new(ABytes);
  const size_t size = LargeBlockBytes(ABytes);
  const bool huge = size >= kLargeBlockHuge;
  // A huge block is mapped 2 MB larger, so that a 2 MB boundary lies inside; what lies outside it is unmapped.
  const size_t mapped = huge ? size + kLargeBlockHuge : size;
  void *map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED)
    throw std::bad_alloc();
  char *const start = static_cast<char *>(map);
  char *block = start;
  if (huge) {
    block += (kLargeBlockHuge - reinterpret_cast<uintptr_t>(start) % kLargeBlockHuge) % kLargeBlockHuge;
    if (block > start)
      munmap(start, size_t(block - start));
    if (start + mapped > block + size)
      munmap(block + size, size_t(start + mapped - block - size));
    // Its whole 2 MB become huge pages, the rest of it small ones.
    madvise(block, size, MADV_HUGEPAGE);
  }
  // The pages made now, in one call; a kernel without MADV_POPULATE_WRITE makes them as they are touched.
  madvise(block, size, MADV_POPULATE_WRITE);
  LargeBlocksMapped.fetch_add(size, std::memory_order_relaxed);
  return block;
}

void FreeLargeBlock(void *ABlock, size_t ABytes) noexcept
{
  if (!ABlock)
    return;
  // Unsized: clang before 19 declares the sized form only with -fsized-deallocation.
  if (ABytes < kLargeBlockMapped)
    ::operator delete(ABlock);
  else if (munmap(ABlock, LargeBlockBytes(ABytes)) == 0)
    LargeBlocksMapped.fetch_sub(LargeBlockBytes(ABytes), std::memory_order_relaxed);
}

} // namespace tavrin
