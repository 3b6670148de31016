/*
 * Keeps one artist editor in a function-local static: setting another destroys the previous one,
 * and the getter's non-owning pointer is null until then.
 */
#include "viewkit/artists/ArtistInfoEditor.h"

namespace tavrin {

namespace {

std::unique_ptr<IArtistInfoEditor> &ArtistInfoEditorSlot()
{
  static std::unique_ptr<IArtistInfoEditor> slot;
  return slot;
}

} // namespace

IArtistInfoEditor *ArtistInfoEditor()
{
  return ArtistInfoEditorSlot().get();
}

void SetArtistInfoEditor(std::unique_ptr<IArtistInfoEditor> AEditor)
{
  ArtistInfoEditorSlot() = std::move(AEditor);
}

} // namespace tavrin
