#pragma once

// The library's modules of the test process's global object, as the composition root hands them to the tag
// editor's commands and windows in the program.

#include "core/global/Z9Global.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/LibraryModules.h"
#include "libraryupdate/ManagementDataModule.h"

namespace tavrin::test {

inline TLibraryModules GlobalLibraryModules()
{
  return {dynamic_cast<TManagementDataModule *>(Glo()->MMDM()),
          dynamic_cast<TAlbumDetailUpdateDataModule *>(Glo()->ADUDM())};
}

} // namespace tavrin::test
