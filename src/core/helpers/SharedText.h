#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QUtf8StringView>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tavrin {

// An immutable text in one reference-counted block of UTF-8, eight bytes where it is held. The track cache keeps
// some sixty texts for each of 100,000 rows: most are empty (a null pointer, no block) and many repeat (artists,
// albums, genres, folders), which a TSharedTextPool makes share one block. A QString is made only when asked.
class TSharedText
{
public:
  TSharedText() noexcept = default;
  // Implicit, so that a QString is assigned as before.
  TSharedText(const QString &AText) : TSharedText(FromUtf8(AText.toUtf8())) {}
  TSharedText(const TSharedText &AOther) noexcept : FBlock(AOther.FBlock)
  {
    if (FBlock)
      FBlock->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  TSharedText(TSharedText &&AOther) noexcept : FBlock(std::exchange(AOther.FBlock, nullptr)) {}
  TSharedText &operator=(TSharedText AOther) noexcept
  {
    std::swap(FBlock, AOther.FBlock);
    return *this;
  }
  ~TSharedText()
  {
    if (FBlock && FBlock->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      ::operator delete(FBlock);
  }

  static TSharedText FromUtf8(QByteArrayView AUtf8)
  {
    TSharedText text;
    if (AUtf8.isEmpty())
      return text;
    void *memory = ::operator new(std::max(sizeof(TBlock), offsetof(TBlock, Data) + size_t(AUtf8.size())));
    text.FBlock = new (memory) TBlock{{1}, uint32_t(AUtf8.size()), {}};
    std::memcpy(text.FBlock->Data, AUtf8.data(), size_t(AUtf8.size()));
    return text;
  }

  bool isEmpty() const noexcept { return !FBlock; }
  QByteArrayView Utf8() const noexcept
  {
    return FBlock ? QByteArrayView(FBlock->Data, qsizetype(FBlock->Size)) : QByteArrayView();
  }
  QString toString() const { return FBlock ? QString::fromUtf8(Utf8()) : QString(); }
  operator QString() const { return toString(); }

  friend bool operator==(const TSharedText &A, const TSharedText &B) noexcept
  {
    return A.FBlock == B.FBlock || A.Utf8() == B.Utf8();
  }
  friend bool operator==(const TSharedText &A, const QString &B) noexcept
  {
    return QAnyStringView::equal(QUtf8StringView(A.Utf8()), B);
  }

private:
  struct TBlock
  {
    std::atomic<uint32_t> Refs;
    uint32_t Size;
    char Data[1];
  };
  TBlock *FBlock = nullptr;
};

// One block for each distinct text handed to it, for the length of a load.
class TSharedTextPool
{
public:
  TSharedText Get(QByteArrayView AUtf8)
  {
    if (AUtf8.isEmpty())
      return {};
    const auto it = FTexts.constFind(QByteArray::fromRawData(AUtf8.data(), AUtf8.size()));
    if (it != FTexts.cend())
      return it.value();
    TSharedText text = TSharedText::FromUtf8(AUtf8);
    // The key points into the block its value keeps alive.
    const QByteArrayView own = text.Utf8();
    FTexts.insert(QByteArray::fromRawData(own.data(), own.size()), text);
    return text;
  }
  qsizetype Count() const { return FTexts.size(); }

private:
  QHash<QByteArray, TSharedText> FTexts;
};

} // namespace tavrin
