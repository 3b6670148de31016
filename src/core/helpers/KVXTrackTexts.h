#pragma once

#include <QByteArrayView>
#include <QMutex>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tavrin {

// The texts of tracks as UTF-8, each known by a 32-bit id (0 is the empty text), kept in a few large blocks rather
// than one heap block per text: the track cache holds some fifteen texts for each of 100,000 tracks. A text is
// never changed or moved once added, so any thread reads the texts of a track it was handed without a lock; adding
// goes through a TWriter, which holds the pool's lock (one for the texts of a row). The pool lives as long as the
// last track that refers to it.
class TKVXTrackTexts
{
public:
  TKVXTrackTexts();
  ~TKVXTrackTexts();
  TKVXTrackTexts(const TKVXTrackTexts &) = delete;
  TKVXTrackTexts &operator=(const TKVXTrackTexts &) = delete;

  // The text of an id this pool handed out.
  QByteArrayView Utf8(uint32_t AId) const noexcept
  {
    if (!AId)
      return {};
    const auto *p = reinterpret_cast<const unsigned char *>(FDirectory.load(std::memory_order_acquire)[AId >> 16]) +
                    (AId & 0xFFFF);
    size_t size = *p++;
    if (size & 0x80) {
      size &= 0x7F;
      for (int shift = 7;; shift += 7) {
        const unsigned char byte = *p++;
        size |= size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
          break;
      }
    }
    return QByteArrayView(reinterpret_cast<const char *>(p), qsizetype(size));
  }

  // The bytes the pool holds: blocks, directory and look-up table.
  size_t HeldBytes() const;

  // Adds texts, holding the pool's lock for its life.
  class TWriter
  {
  public:
    explicit TWriter(TKVXTrackTexts &ATexts) : FTexts(ATexts), FLock(&ATexts.FLock) {}
    // A text that repeats (an artist, an album, a folder): the id it was given before by Shared, or a new one.
    uint32_t Shared(QByteArrayView AUtf8) { return FTexts.SharedLocked(AUtf8); }
    // A text that seldom repeats (a title, a file name): always a new id, with no look-up.
    uint32_t Add(QByteArrayView AUtf8) { return FTexts.AddLocked(AUtf8); }
    TKVXTrackTexts &Texts() const { return FTexts; }

  private:
    TKVXTrackTexts &FTexts;
    QMutexLocker<QMutex> FLock;
  };

private:
  friend class TKVXTrackTextsRef;

  // The block texts are written into: repeated texts are kept apart from the others, so that the ones looked up
  // on every row lie close together.
  struct TCurrent
  {
    char *Data = nullptr;
    uint32_t Index = 0;
    size_t Used = 0, Size = 0;
  };
  uint32_t SharedLocked(QByteArrayView AUtf8);
  uint32_t AddLocked(QByteArrayView AUtf8) { return Append(FUnique, AUtf8); }
  uint32_t Append(TCurrent &ACurrent, QByteArrayView AUtf8);
  char *NewBlock(size_t ASize, uint32_t &AIndex);
  void GrowTable();

  std::atomic<uint32_t> FRefs{0};
  // Block i holds the texts whose ids are i << 16 | offset; block 0 is never used, so that no text has the id 0.
  // The directory is replaced by a larger copy when full; the old ones stay until the end, for readers that
  // loaded them.
  std::atomic<const char *const *> FDirectory;
  mutable QMutex FLock;
  // Everything below is the writers', under the lock.
  std::vector<std::unique_ptr<const char *[]>> FDirectories;
  uint32_t FDirectoryCapacity = 0;
  uint32_t FBlockCount = 1;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  // Past the first megabyte, blocks are cut from chunks of 2 MB made at once (a load's texts fill thousands of
  // pages, and a page's first touch costs more than its texts).
  struct TChunkFree
  {
    void operator()(char *AChunk) const noexcept;
  };
  std::vector<std::unique_ptr<char, TChunkFree>> FChunks;
  char *FChunkNext = nullptr;
  size_t FChunkLeft = 0;
  size_t FBlockBytes = 0;
  TCurrent FUnique, FShared;
  // Open addressing over the ids given by Shared: hash and id of each, 0 where free.
  std::vector<std::pair<uint32_t, uint32_t>> FTable;
  size_t FTableCount = 0;
};

// A counted reference to a pool of texts: eight bytes in each track.
class TKVXTrackTextsRef
{
public:
  TKVXTrackTextsRef() noexcept = default;
  explicit TKVXTrackTextsRef(TKVXTrackTexts *ATexts) noexcept : FTexts(ATexts) { Acquire(); }
  TKVXTrackTextsRef(const TKVXTrackTextsRef &AOther) noexcept : FTexts(AOther.FTexts) { Acquire(); }
  TKVXTrackTextsRef(TKVXTrackTextsRef &&AOther) noexcept : FTexts(std::exchange(AOther.FTexts, nullptr)) {}
  TKVXTrackTextsRef &operator=(TKVXTrackTextsRef AOther) noexcept
  {
    std::swap(FTexts, AOther.FTexts);
    return *this;
  }
  ~TKVXTrackTextsRef() { Release(); }

  // A new, empty pool.
  static TKVXTrackTextsRef Create() { return TKVXTrackTextsRef(new TKVXTrackTexts); }

  TKVXTrackTexts *get() const noexcept { return FTexts; }
  TKVXTrackTexts *operator->() const noexcept { return FTexts; }
  TKVXTrackTexts &operator*() const noexcept { return *FTexts; }
  explicit operator bool() const noexcept { return FTexts != nullptr; }
  bool operator==(const TKVXTrackTextsRef &AOther) const noexcept { return FTexts == AOther.FTexts; }

private:
  void Acquire() noexcept
  {
    if (FTexts)
      FTexts->FRefs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept
  {
    if (FTexts && FTexts->FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete FTexts;
  }

  TKVXTrackTexts *FTexts = nullptr;
};

} // namespace tavrin
