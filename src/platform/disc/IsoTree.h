#pragma once

// The file tree of a data disc over libisofs: folders and files added under their parents, then the ISO 9660 image
// with its Joliet tree built for a start address. libisofs makes the names fit ISO 9660 and Joliet itself (Joliet
// names up to 103 characters); names are UTF-8. A tree is used by one thread.

#include "platform/disc/BurnerDrive.h"

#include <QString>

#include <cstdint>

namespace burn {
struct burn_source;
}

namespace tavrin::disc {

class TIsoTree
{
public:
  // A folder of the tree (the root or one that AddFolder made); valid as long as the tree.
  using TItem = void *;

  TIsoTree();
  ~TIsoTree();
  TIsoTree(const TIsoTree &) = delete;
  TIsoTree &operator=(const TIsoTree &) = delete;

  // Whether libisofs could make the image at all; the reason in CreateResult.
  const TBurnResult &CreateResult() const { return FCreateResult; }
  TItem GetRoot() const;
  TBurnResult AddFolder(TItem AParent, const QString &AName, TItem &AFolder);
  // The file at APath under AParent as AName.
  TBurnResult AddFile(TItem AParent, const QString &APath, const QString &AName);
  // The image, made to begin at block AStartAddress of the disc; its size in bytes by ImageSize.
  TBurnResult BuildImage(std::uint32_t AStartAddress, const QString &AVolumeLabel, const QString &APublisher,
                         const QString &AApplication);
  std::int64_t ImageSize() const;

  // The built image as libburn reads it; the caller takes one reference (none before BuildImage).
  burn::burn_source *TakeSource();

private:
  struct TData;
  TData *FData;
  TBurnResult FCreateResult;
};

} // namespace tavrin::disc
