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

  // Places a picture taken from the tags of an album's files by the session's Pictures_TagMode: left where it
  // is (potDoNotExtract), or copied into the album's folder or the custom tag-picture folder under the album's
  // picture name (overwriting an existing one only when the settings say so, else under a free name). Answers the
  // file to use; on a failure the source, with AError set.
  static QString CopyPictureFromAdd(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                    const QString &AAlbumPath, bool &AError);
  // Places a picture dropped on an album or downloaded for it: always copied, into the album's folder (AAlbumPath)
  // when AForceAlbumFolder or the settings say so, else into the custom album-picture folder, under the album's
  // picture name (overwriting as CopyPictureFromAdd does). Answers the file to use; on a failure the source, with
  // AError set.
  static QString CopyPictureFromDND(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                    const QString &AAlbumPath, bool AForceAlbumFolder, bool &AError);
  // Places a picture the user chose for an album by the session's Pictures_ManualMode: left where it is, copied or
  // moved into the album's folder or the custom album-picture folder (as the settings say) under the album's
  // picture name. ANoCopy answers the name it would get and touches nothing.
  static QString CopyPictureManualMode(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                       const QString &AAlbumPath, bool &AError, bool ANoCopy = false);
  // The file name an album picture gets: "folder" or "artist - album", and the extension, as one safe
  // file-name component.
  static QString AlbumPictureName(const QString &AArtist, const QString &AAlbum, const QString &AExtension);

  // The file name an artist picture gets: the artist (empty: the empty-artist text) and the extension, with
  // every character that cannot stand in one file-name component replaced by "_".
  static QString ArtistPictureName(const QString &AArtist, const QString &AExtension);
};

} // namespace tavrin
