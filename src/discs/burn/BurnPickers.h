#pragma once

// The library's choosers as the burners reach them: the track picker and the playlist chooser are tool windows
// of the playlists, opened by name.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tavrin {

// The track picker ("LibraryTrackPicker") on the files of AMask ("*.mp3;*.wma;"): after OK ADone gets the chosen
// folder (a library folder or one outside it) and the files (library tracks as their file names, or the files
// chosen outside the library); nothing after Cancel.
void PickBurnTracks(QWidget *AOwner, const QString &AMask,
                    std::function<void(const QStringList &AFolders, const QStringList &AFiles)> ADone);
// The playlist chooser ("PlaylistChooser" for one playlist's files): after OK ADone gets the files of the chosen
// playlist in its order.
void PickPlaylistFiles(QWidget *AOwner, std::function<void(const QStringList &AFiles)> ADone);

} // namespace tavrin
