#pragma once

// The window in which the user edits what the library knows about one artist (person or group, country, years,
// web page, sort order, picture, biography, related artists). It belongs to the music information; the
// composition root hands it to the artist browser's factory, and without it the browser says the command is not
// available.
//
//   editor->EditArtistInfo(this, module, 12, "Abba", 0, [] { /* the edits are stored */ });

#include "database/DatabaseCommandHelper.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

// The artist data behind the view that opens the editor: its connection and its store of artist pictures (the
// artist browser's data module, whose list and thumbnails follow a changed picture).
class IArtistInfoData
{
public:
  virtual ~IArtistInfoData() = default;
  virtual TConnectionLease Connection() const = 0;
  // The stored JPEG of the artist; empty when it has none.
  virtual QByteArray ArtistPictureBytes(int AArtistID) = 0;
  // The artist has no picture any more (its original file stays where it is).
  virtual void DeleteArtistPicture(int AArtistID) = 0;
  // Makes the picture file the artist's picture, replacing the one it has.
  virtual void ReplaceArtistPicture(const QString &AFilename, int AArtistID) = 0;
};

class IArtistInfoEditor
{
public:
  virtual ~IArtistInfoEditor() = default;
  // Opens the editor on page ADefaultTab (0: the information, 1 to 8: the related artists), window-modal over
  // AOwner, without an event loop of its own. ASaved runs after OK stored the edits; nothing runs on Cancel.
  // AModule is the data behind the calling view (its connection and its picture store); it outlives the window.
  virtual void EditArtistInfo(QWidget *AOwner, IArtistInfoData &AModule, int AArtistID,
                              const QString &AArtistName, int ADefaultTab, std::function<void()> ASaved) = 0;
};

} // namespace tavrin
