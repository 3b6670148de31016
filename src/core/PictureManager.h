#pragma once

#include <QString>

namespace tavrin {

// Places picture files in the program's picture stores by the picture settings of the session.
class TPictureManager
{
public:
  // Moves an artist's picture into the artist picture folder under the artist's name (one safe file-name
  // component, the source's extension kept), when the settings say artist pictures are kept there. Answers the
  // file to use: the new one, an existing one that is not to be overwritten, or the source when nothing is to
  // be done. On a failure the source stays where it is, AError is set and the source is answered.
  static QString CopyArtistPicture(const QString &AFilename, const QString &AArtist, bool &AError);

  // The file name an artist picture gets: the artist (empty: the empty-artist text) and the extension, with
  // every character that cannot stand in one file-name component replaced by "_".
  static QString ArtistPictureName(const QString &AArtist, const QString &AExtension);
};

} // namespace tavrin
