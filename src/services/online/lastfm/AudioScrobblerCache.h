#pragma once

// The queue of plays waiting for Last.fm, kept in "ScrobblerCache.xml" in the user's data folder so plays made
// offline, without credentials or while the service fails are sent later, oldest first. One lock guards the
// list and the file: the main window, the device view and the web service add, the submission job reads the
// oldest play, the controller removes it once accepted.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace tavrin {

class TAudioScrobblerItem
{
public:
  int Length() const { return FLength; }
  const QString &Title() const { return FTitle; }
  // The moment of the play in UTC, "yyyy-MM-dd HH:mm:ss".
  const QString &TimeStamp() const { return FTimeStamp; }
  const QString &Artist() const { return FArtist; }
  const QString &Album() const { return FAlbum; }
  void SetLength(int AValue) { FLength = AValue; }
  void SetTitle(const QString &AValue) { FTitle = AValue; }
  void SetTimeStamp(const QString &AValue) { FTimeStamp = AValue; }
  void SetArtist(const QString &AValue) { FArtist = AValue; }
  void SetAlbum(const QString &AValue) { FAlbum = AValue; }

  // The item's seven lines of the cache file.
  void ToXML(QStringList &ALines) const;

private:
  int FLength = 0;
  QString FTitle;
  QString FTimeStamp;
  QString FArtist;
  QString FAlbum;
};

class TAudioScrobblerCache
{
public:
  // The program's cache over the file in the data folder, read at the first call; that call also removes the
  // submission log of an earlier run.
  static TAudioScrobblerCache &GetInstance();
  // A cache over this file, read now. A missing, unparsable or foreign file gives an empty cache (or the plays
  // read whole before the fault); the next write replaces it.
  explicit TAudioScrobblerCache(const QString &AFileName);
  TAudioScrobblerCache(const TAudioScrobblerCache &) = delete;
  TAudioScrobblerCache &operator=(const TAudioScrobblerCache &) = delete;

  int Count() const;
  // Queues a play at the end; refused (false) when the artist or the title is blank. APlayTime is the local
  // moment of the play (an invalid value: now); AArtist, ATitle and AAlbum are kept as given. With ASave the
  // file is written at once. Write errors raise (EFileReplaceError).
  bool AddItemToCache(const QString &AArtist, const QString &ATitle, const QString &AAlbum, int ALength,
                      const QDateTime &APlayTime, bool ASave);
  // Removes the oldest play, when there is one, and writes the file.
  void DeleteFirstEntry();
  // A copy of the play at this position, none outside 0 .. Count() - 1.
  std::optional<TAudioScrobblerItem> GetItem(int AIndex) const;
  void SaveToFile();
  const QString &FileName() const { return FFileName; }

  // The UTC stamp of a play: an invalid time is now; a local time is converted with the zone rules in force at
  // that moment (a play of the other season is an hour apart from one of this season, as the clock was).
  static QString FormatTimeStamp(const QDateTime &APlayTime);
  // "lastfm-log.txt" in the logs folder.
  static QString LastFMLogFilename();
  // The file's text for these plays (the signature bytes, CR LF line ends).
  static QByteArray FileContent(const std::vector<TAudioScrobblerItem> &AItems);

private:
  void Load();
  void WriteLocked();

  mutable std::mutex FLock;
  std::vector<TAudioScrobblerItem> FCache;
  QString FFileName;
};

} // namespace tavrin
