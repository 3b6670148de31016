#pragma once

// The library's two data modules as the composition root hands them to the commands and windows that keep rows
// and albums up to date: made once by the global object's service factory when the database is opened, and
// alive until the program ends. Null only where no library is open (tests without one).

namespace tavrin {

class TAlbumDetailUpdateDataModule;
class TManagementDataModule;

struct TLibraryModules
{
  TManagementDataModule *Management = nullptr;
  TAlbumDetailUpdateDataModule *Albums = nullptr;
};

} // namespace tavrin
