#pragma once

// The album-name and publisher commands the views run on the tracks they hand over (file, detail id): each file
// on disc takes the value in its tags (written by the tag writer after the run) and its row; a track whose file is
// missing, or every track while the library is offline, takes it in its row only. After a new album name the
// tracks' albums are derived anew (the tracks join the album of that name); after a new publisher the summaries
// of the tracks' albums are recomputed.
//
//   TTrackValueServices s{params, &management, &albums, window};
//   ChangeAlbumNameOfTracks({{"/music/a.mp3", 12}}, "New Album", s);

#include "foundation/IntegerList.h"
#include "platform/ado/AdoConnection.h"
#include "core/global/Z9DataTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace tavrin {

class TAlbumDetailUpdateDataModule;
class TManagementDataModule;
class TTagFieldCommand;
class TToolFileList;

struct TTrackValueServices
{
  TAdoConnectParams Params;
  TManagementDataModule *Module = nullptr;
  TAlbumDetailUpdateDataModule *Albums = nullptr;
  QWidget *Owner = nullptr;
  // Rows only, for every track.
  bool Offline = false;
};

// The running command (it frees itself after its Finished), null for no tracks.
TTagFieldCommand *ChangeAlbumNameOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &AAlbum,
                                          const TTrackValueServices &AServices);
TTagFieldCommand *ChangePublisherOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &APublisher,
                                          const TTrackValueServices &AServices);

// A rating, popularity, quality or release type (tctRating, tctObscure, tctQuality, tctReleaseType; the value as
// the tags take it) the same way; afterwards the summaries of the tracks' albums are recomputed. Null for no
// tracks or another field.
TTagFieldCommand *ChangeValueOfTracks(const QList<QPair<QString, int>> &ATracks, TTagChangeType AType, int AValue,
                                      const TTrackValueServices &AServices);
// The tracks take the artist (tracks dropped on an artist): rows only for missing files and offline, then the
// artist and genre tables and the albums' summaries.
TTagFieldCommand *ChangeArtistOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &AArtist,
                                       const TTrackValueServices &AServices);

// A rating, release type, quality, popularity (as the tags take them) or artist the views' menus and drops give
// their tracks, as above, on the program's library (the active connection, the management module, the active
// window, the session's offline mode); another field through the field command. False when nothing started (no
// files, a file a running job holds); ADone runs on the main thread once the files and rows are written.
bool ChangeFieldOfTracks(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                         std::function<void()> ADone = {});
// The same on the library AServices gives (its Offline and Owner as given).
bool ChangeFieldOfTracks(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                         std::function<void()> ADone, const TTrackValueServices &AServices);

// The distinct album ids of the tracks' rows, in the order met.
TIntegerList UniqueAlbumIDsOfTracks(TAdoConnection &AConnection, const QList<QPair<QString, int>> &ATracks);

} // namespace tavrin
