/*
 * Collects folders and files in a libisofs image and turns them into a source that libburn can
 * burn. The constructor makes the image, AddFolder and AddFile hang nodes below a parent first
 * obtained from GetRoot, and BuildImage then makes the source for one start address. ImageSize
 * asks that source and TakeSource hands it over, so both need a successful BuildImage before them,
 * and ImageSize answers 0 once the source has been taken.
 */
#include "platform/disc/IsoTree.h"

#include "platform/disc/LibraryStart.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

namespace tavrin::disc {

struct TIsoTree::TData
{
  IsoImage *Image = nullptr;
  burn::burn_source *Source = nullptr;
};

TIsoTree::TIsoTree() : FData(new TData)
{
  StartDiscLibraries();
  const int made = iso_image_new("", &FData->Image);
  if (made < 0) {
    // Null marks a tree without an image: GetRoot then gives no item, AddFile refuses and
    // BuildImage returns FCreateResult.
    FData->Image = nullptr;
    FCreateResult = IsofsFailure(made, QStringLiteral("Cannot create the image"));
  }
}

TIsoTree::~TIsoTree()
{
  // A source that was built but not taken still belongs to the tree.
  if (FData->Source)
    burn::burn_source_free(FData->Source);
  if (FData->Image)
    iso_image_unref(FData->Image);
  delete FData;
}

TIsoTree::TItem TIsoTree::GetRoot() const
{
  return FData->Image ? iso_image_get_root(FData->Image) : nullptr;
}

TBurnResult TIsoTree::AddFolder(TItem AParent, const QString &AName, TItem &AFolder)
{
  AFolder = nullptr;
  if (!AParent)
    return TBurnResult::Failure(ISO_NULL_POINTER, QStringLiteral("No folder to add to"));
  IsoDir *folder = nullptr;
  const int added = iso_tree_add_new_dir(static_cast<IsoDir *>(AParent), AName.toUtf8().constData(), &folder);
  if (added < 0)
    return IsofsFailure(added, AName);
  AFolder = folder;
  return TBurnResult::Success();
}

TBurnResult TIsoTree::AddFile(TItem AParent, const QString &APath, const QString &AName)
{
  if (!AParent || !FData->Image)
    return TBurnResult::Failure(ISO_NULL_POINTER, QStringLiteral("No folder to add to"));
  const int added = iso_tree_add_new_node(FData->Image, static_cast<IsoDir *>(AParent), AName.toUtf8().constData(),
                                          APath.toUtf8().constData(), nullptr);
  if (added < 0)
    return IsofsFailure(added, APath);
  return TBurnResult::Success();
}

TBurnResult TIsoTree::BuildImage(std::uint32_t AStartAddress, const QString &AVolumeLabel, const QString &APublisher,
                                 const QString &AApplication)
{
  if (!FData->Image)
    return FCreateResult;
  // A second build drops the source of the first if nobody took it.
  if (FData->Source) {
    burn::burn_source_free(FData->Source);
    FData->Source = nullptr;
  }
  iso_image_set_volume_id(FData->Image, AVolumeLabel.toUtf8().constData());
  iso_image_set_publisher_id(FData->Image, APublisher.toUtf8().constData());
  iso_image_set_application_id(FData->Image, AApplication.toUtf8().constData());
  IsoWriteOpts *opts = nullptr;
  int done = iso_write_opts_new(&opts, 0);
  if (done < 0)
    return IsofsFailure(done, QStringLiteral("Cannot set the image's options"));
  iso_write_opts_set_joliet(opts, 1);
  iso_write_opts_set_joliet_long_names(opts, 1);
  // Joliet names are the files' own, without ISO 9660's ";1" behind them.
  iso_write_opts_set_omit_version_numbers(opts, 2);
  // The volume label, publisher and application as the user and the program wrote them, not in upper case.
  iso_write_opts_set_relaxed_vol_atts(opts, 1);
  // Block addresses inside the image count from the start of the disc, so an image built for block
  // 12000 has to be written at block 12000.
  iso_write_opts_set_ms_block(opts, AStartAddress);
  ::burn_source *source = nullptr;
  done = iso_image_create_burn_source(FData->Image, opts, &source);
  // libisofs declares libburn's source outside libburn's C++ namespace: one struct under two names.
  FData->Source = reinterpret_cast<burn::burn_source *>(source);
  // The options are freed before the result is tested, so both outcomes release them.
  iso_write_opts_free(opts);
  if (done < 0) {
    FData->Source = nullptr;
    return IsofsFailure(done, QStringLiteral("Cannot build the image"));
  }
  return TBurnResult::Success();
}

std::int64_t TIsoTree::ImageSize() const
{
  return FData->Source ? static_cast<std::int64_t>(FData->Source->get_size(FData->Source)) : 0;
}

burn::burn_source *TIsoTree::TakeSource()
{
  // The reference moves to the caller: the destructor no longer frees it, and a second call gives
  // null until BuildImage has run again.
  burn::burn_source *source = FData->Source;
  FData->Source = nullptr;
  return source;
}

} // namespace tavrin::disc
