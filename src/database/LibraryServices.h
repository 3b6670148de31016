#pragma once

// What the library and volume operations of the main data module need from the layers above it: the
// new-library and new-volume dialogs (database administration), the small activity window (user interface)
// and the artist summaries (library update). The program registers an implementation at start-up; tests
// register a stand-in.

#include <QString>

#include <memory>

namespace tavrin {

class TLibraryServices
{
public:
  virtual ~TLibraryServices() = default;
  // Shows the new-library dialog, which creates the library; answers its name, empty when cancelled.
  virtual QString CreateNewLibrary() = 0;
  // Shows the new-volume dialog for the library, which creates the volume; answers its name (empty when
  // cancelled), the chosen icon and whether the creation failed.
  virtual QString CreateNewVolume(int ALibraryID, int &AIconIndex, bool &AError) = 0;
  // Rebuilds the summaries of all artists.
  virtual void UpdateAllArtistSummaries() = 0;
  // The small "Processing..." window with the busy cursor, while a longer change runs.
  virtual void ShowActivity(const QString &) {}
  virtual void HideActivity() {}
};

// Nullptr before the program registers its implementation: the dialogs then answer "cancelled" and the
// summaries wait for the next full rebuild.
TLibraryServices *LibraryServices();
void SetLibraryServices(std::unique_ptr<TLibraryServices> AServices);

} // namespace tavrin
