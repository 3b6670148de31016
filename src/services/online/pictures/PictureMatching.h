#pragma once

// Pictures found on disc for the albums and artists of the album picture manager. The user picks a folder tree;
// its picture files are collected once (links not followed, the exclude list applied), then each album is given
// a picture from the folder of its tracks, or failing that from a folder above or below it, and each artist the
// picture named after it. Nothing here writes: the window applies the proposals and the user saves them.
//
//   const QStringList pictures = CollectPictureFiles(folder, excludes, cancelled);
//   const std::vector<QString> matches = MatchAlbumPictures(con, pictures, albumIDs, progress, cancelled);

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;

// True when the user has asked to stop; an empty function never does.
using TMatchCancelled = std::function<bool()>;

// A picture file is one of ".jpg", ".jpe", ".jpeg", ".png", ".gif" and ".bmp", in any case.
bool IsPictureFileName(const QString &AFileName);

// An exclude-list entry leaves out a picture when it occurs (case-sensitive) within one part of its path, a folder
// name or the file name; an entry holding "/" is looked for in the whole path. Empty entries leave out nothing.
bool IsExcludedPicture(const QString &APath, const QStringList &AExcludes);

// The picture files below AFolder and its subfolders, minus the excluded ones: in each folder its files by name
// (byte order), then its subfolders by name. Links to files or folders are not followed. A cancelled walk gives
// what it found so far.
QStringList CollectPictureFiles(const QString &AFolder, const QStringList &AExcludes,
                                const TMatchCancelled &ACancelled = {});

// The picture in the album's own folder (the track folder ATrackPath): among the pictures of exactly that folder,
// in list order, the first whose lower-case name holds "<artist> - <album>", "front", "f-", "cover" or "_a";
// else the folder's first picture; empty when the folder holds none.
QString FindPictureInAlbumFolder(const QStringList &APictures, const QString &ATrackPath, const QString &AArtist,
                                 const QString &AAlbum);

// The picture near the album's folder: among the pictures of folders that hold the album folder's path or lie
// within it (case-sensitive), the one of the deepest folder, a later name hit of the same depth replacing an
// earlier one. Empty when there is none or when it is already one of AGiven.
QString FindPictureNearAlbumFolder(const QStringList &APictures, const QString &ATrackPath, const QString &AArtist,
                                   const QString &AAlbum, const std::function<bool(const QString &)> &AGiven);

// The proposals for the albums AAlbumIDs (in their order; an empty text: none), read through ACon: first each
// album's own folder, then for the rest the folders around it, a picture never proposed twice in that second
// pass. AProgress (when set) hears the position, 1 to the number of albums, after every album of each pass at
// half steps. A cancelled run keeps what it proposed so far and proposes nothing more.
std::vector<QString> MatchAlbumPictures(TAdoConnection &ACon, const QStringList &APictures,
                                        const std::vector<int> &AAlbumIDs,
                                        const std::function<void(int)> &AProgress = {},
                                        const TMatchCancelled &ACancelled = {});

// The name an artist picture is matched by: the file name with every occurrence of its extension removed
// ("abba.jpg.jpg" gives "abba").
QString ArtistPictureBaseName(const QString &APath);
// Names equal but for the case of the letters A to Z.
bool SameArtistName(const QString &A, const QString &B);

// For each artist (in order) the last picture of APictures whose base name is the artist's name; empty: none.
std::vector<QString> MatchArtistPictures(const QStringList &APictures, const QStringList &AArtists);

} // namespace tavrin
