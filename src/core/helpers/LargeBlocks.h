#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tavrin {

// Memory for the large arrays that are filled at once when the track cache loads (100,000 tracks: their records,
// texts, table and tree). From 256 kB up a block is mapped on its own and its pages are made in one call; from
// 2 MB up it starts on a 2 MB boundary and is offered to the kernel as huge pages. The first touch of each 4 kB
// page costs more than filling it (on a virtual machine some 10 to 20 us), and such arrays span thousands of
// pages. Smaller blocks come from the heap.
constexpr size_t kLargeBlockMapped = size_t(256) << 10;
constexpr size_t kLargeBlockHuge = size_t(2) << 20;

// Raises std::bad_alloc when there is no memory. A block from the heap is aligned as operator new aligns.
void *AllocateLargeBlock(size_t ABytes);
// ABytes as given to AllocateLargeBlock.
void FreeLargeBlock(void *ABlock, size_t ABytes) noexcept;
// The bytes a block of ABytes holds: whole pages when it is mapped.
size_t LargeBlockBytes(size_t ABytes);
// The bytes of all the mapped blocks the process holds now (the heap's own count, mallinfo, leaves them out).
size_t LargeBlocksMappedBytes();

// AllocateLargeBlock for a std::vector.
template <class T> struct TLargeBlockAllocator
{
  using value_type = T;
  TLargeBlockAllocator() noexcept = default;
  template <class U> TLargeBlockAllocator(const TLargeBlockAllocator<U> &) noexcept {}
  T *allocate(size_t ACount)
  {
    if (ACount > SIZE_MAX / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T *>(AllocateLargeBlock(ACount * sizeof(T)));
  }
  void deallocate(T *APointer, size_t ACount) noexcept { FreeLargeBlock(APointer, ACount * sizeof(T)); }
  template <class U> bool operator==(const TLargeBlockAllocator<U> &) const noexcept { return true; }
};

} // namespace tavrin
