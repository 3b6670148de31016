/*
 * Packs UTF-8 texts, each behind a length prefix, into blocks and makes each id from the block's
 * index and the text's offset. A writer reaches Append either directly or through the look-up
 * table in SharedLocked; Append takes room in a current block or has NewBlock make one and enter
 * it in the directory, which Utf8 reads without the lock. The adding functions rely on the
 * TWriter's hold of FLock. HeldBytes locks it itself, so calling it while the same thread has a
 * TWriter on the pool would deadlock.
 */
#include "core/helpers/KVXTrackTexts.h"
#include "core/helpers/LargeBlocks.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tavrin {

namespace {

constexpr size_t kBlockSize = size_t(1) << 16;  // the offsets of a block's texts fit 16 bits
constexpr size_t kFirstBlockSize = 256;
constexpr uint32_t kMaxBlocks = uint32_t(1) << 16;
constexpr size_t kChunksAfter = size_t(1) << 20;

// A quick hash of short texts, eight bytes a step, seeded per process so that chosen tag values cannot make every
// look-up meet every other.
uint32_t HashText(QByteArrayView AText, uint64_t ASeed)
{
  const char *p = AText.data();
  size_t n = size_t(AText.size());
  uint64_t h = ASeed ^ (uint64_t(n) * 0x9E3779B97F4A7C15ull);
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    p += 8;
    n -= 8;
  }
  // The last 0 to 7 bytes, padded with zeros. Texts that differ only in trailing zero bytes still
  // start from different states, as the length went into h above.
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  // Multiplication carries bits only upwards, so the high half depends on more of the text than
  // the low half.
  return uint32_t(h >> 32);
}

const uint64_t kSeed = uint64_t(QHashSeed::globalSeed()) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;

// Seven bits of the size go into each byte: 127 takes one byte, 128 two, 16384 three. Must agree
// with WritePrefix, since Append reserves room by it.
size_t PrefixSize(size_t ASize)
{
  size_t bytes = 1;
  while (ASize >= 0x80) {
    ASize >>= 7;
    ++bytes;
  }
  return bytes;
}

// Low seven bits first, with the high bit set on every byte but the last, as Utf8 decodes it: 300
// becomes AC 02.
char *WritePrefix(char *AOut, size_t ASize)
{
  while (ASize >= 0x80) {
    *AOut++ = char(0x80 | (ASize & 0x7F));
    ASize >>= 7;
  }
  *AOut++ = char(ASize);
  return AOut;
}

} // namespace

TKVXTrackTexts::TKVXTrackTexts()
{
  FDirectories.push_back(std::make_unique<const char *[]>(8));
  FDirectoryCapacity = 8;
  FDirectory.store(FDirectories.back().get(), std::memory_order_release);
}

TKVXTrackTexts::~TKVXTrackTexts() = default;

void TKVXTrackTexts::TChunkFree::operator()(char *AChunk) const noexcept { FreeLargeBlock(AChunk, kLargeBlockHuge); }

size_t TKVXTrackTexts::HeldBytes() const
{
  QMutexLocker lock(&FLock);
  size_t directories = 0;
  // Outgrown directories are kept, so all of them count: at capacity 32 that is 8 + 16 + 32
  // pointers.
  for (uint32_t capacity = 8; capacity <= FDirectoryCapacity; capacity *= 2)
    directories += capacity * sizeof(const char *);
  return sizeof(*this) + FBlockBytes + directories + FBlocks.capacity() * sizeof(FBlocks[0]) +
         FChunks.capacity() * sizeof(FChunks[0]) +
         FTable.capacity() * sizeof(FTable[0]);
}

char *TKVXTrackTexts::NewBlock(size_t ASize, uint32_t &AIndex)
{
  // The index must fit the upper 16 bits of an id, so 65535 is the last one.
  if (FBlockCount >= kMaxBlocks)
    throw std::length_error("the track texts are full");
  AIndex = FBlockCount;
  char *block;
  if (ASize <= kBlockSize && FBlockBytes >= kChunksAfter) {
    // What is left of the old chunk is given up. A new chunk always suffices, as ASize is at most
    // 64 kB here.
    if (FChunkLeft < ASize) {
      FChunks.emplace_back(static_cast<char *>(AllocateLargeBlock(kLargeBlockHuge)));
      FChunkNext = FChunks.back().get();
      FChunkLeft = kLargeBlockHuge;
      FBlockBytes += kLargeBlockHuge;
    }
    block = FChunkNext;
    FChunkNext += ASize;
    FChunkLeft -= ASize;
  } else {
    FBlocks.push_back(std::unique_ptr<char[]>(new char[ASize]));
    FBlockBytes += ASize;
    block = FBlocks.back().get();
  }
  if (AIndex >= FDirectoryCapacity) {
    // A larger copy; readers that loaded the old one still read the blocks it names.
    const uint32_t capacity = FDirectoryCapacity * 2;
    auto larger = std::make_unique<const char *[]>(capacity);
    const char *const *old = FDirectory.load(std::memory_order_relaxed);
    std::copy(old, old + FDirectoryCapacity, larger.get());
    larger[AIndex] = block;
    FDirectories.push_back(std::move(larger));
    FDirectoryCapacity = capacity;
    // Released only after the copy and the new entry are in place, so a reader whose acquire load
    // gets this pointer sees them all.
    FDirectory.store(FDirectories.back().get(), std::memory_order_release);
  } else {
    // No reader looks at this entry before it learns an id in the block, after this.
    const_cast<const char **>(FDirectory.load(std::memory_order_relaxed))[AIndex] = block;
  }
  ++FBlockCount;
  return block;
}

uint32_t TKVXTrackTexts::Append(TCurrent &ACurrent, QByteArrayView AUtf8)
{
  if (AUtf8.isEmpty())
    return 0;
  const size_t size = size_t(AUtf8.size());
  const size_t needed = PrefixSize(size) + size;
  char *out;
  uint32_t id;
  if (needed > kBlockSize) {
    // A text larger than a block has a block of its own.
    uint32_t index;
    out = NewBlock(needed, index);
    // Offset 0 of its own block. ACurrent stays as it was, so later short texts go on filling its
    // block.
    id = index << 16;
  } else {
    // Also true for the first text, when Size is 0. Blocks double from 256 bytes to 64 kB, which
    // keeps a small pool small: with 250 of 256 bytes used, a text needing 20 opens a block of
    // 512.
    if (ACurrent.Used + needed > ACurrent.Size) {
      const size_t blockSize = std::min(kBlockSize, std::max({kFirstBlockSize, ACurrent.Size * 2, needed}));
      ACurrent.Data = NewBlock(blockSize, ACurrent.Index);
      ACurrent.Size = blockSize;
      ACurrent.Used = 0;
    }
    out = ACurrent.Data + ACurrent.Used;
    id = ACurrent.Index << 16 | uint32_t(ACurrent.Used);
    ACurrent.Used += needed;
  }
  std::memcpy(WritePrefix(out, size), AUtf8.data(), size);
  return id;
}

void TKVXTrackTexts::GrowTable()
{
  // The size stays a power of two, which the mask needs. Entries are placed by their stored hash,
  // without reading the texts or comparing them, as each is already unique.
  std::vector<std::pair<uint32_t, uint32_t>> larger(std::max<size_t>(64, FTable.size() * 2));
  const size_t mask = larger.size() - 1;
  for (const auto &[hash, id] : FTable) {
    if (!id)
      continue;
    size_t i = hash & mask;
    while (larger[i].second)
      i = (i + 1) & mask;
    larger[i] = {hash, id};
  }
  FTable.swap(larger);
}

uint32_t TKVXTrackTexts::SharedLocked(QByteArrayView AUtf8)
{
  if (AUtf8.isEmpty())
    return 0;
  // Keeps the table at most half full, so a probe always meets a free slot and ends. With 32 texts
  // in 64 slots, 33 * 2 exceeds 64 and the table grows to 128; this comes before the mask and slot
  // are computed from its size.
  if ((FTableCount + 1) * 2 > FTable.size())
    GrowTable();
  const uint32_t hash = HashText(AUtf8, kSeed);
  const size_t mask = FTable.size() - 1;
  size_t i = hash & mask;
  for (; FTable[i].second; i = (i + 1) & mask)
    if (FTable[i].first == hash && Utf8(FTable[i].second) == AUtf8)
      return FTable[i].second;
  const uint32_t id = Append(FShared, AUtf8);
  FTable[i] = {hash, id};
  ++FTableCount;
  return id;
}

} // namespace tavrin
