#pragma once

// What every synchronisation run decides before anything is written: which files of the items go to the target,
// which of them are converted and into what, where each lands in the target's folders, and under which name its
// converted copy is made in the program's own transcoding folder.

#include "DeviceSyncTemplate.h"

#include "core/global/Z9DataTypes.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

namespace tavrin {

class TQWJAudioFile;
class TRegTavrin;

// The target's extensions from its formats: "*.MP3;*.M4A;" gives ".mp3", ".m4a" (and the empty entry after the
// last ";", which matches nothing).
QStringList SyncExtensions(const QString &AFormats);
// ".wav", ".mp3", ".flac" or ".ogg".
QString SyncTargetExtension(TEncoderMode AMode);

// The files of a run: each once, sorted by full path ignoring case, and each taking with the list it came from.
class TSyncSelection
{
public:
  // Takes AFile when the template transcodes or when the target plays its extension.
  void AddFile(const TDeviceSyncTemplate &ATemplate, const QStringList &AExtensions, const QString &AFile, int AOrder,
               const QString &APlaylist);
  const QStringList &FilesToAdd() const { return FFiles; }
  const QList<TLocalIpodPlaylistItem> &FilesOnPlaylists() const { return FOnPlaylists; }

private:
  QStringList FFiles;
  QSet<QString> FKeys; // the files' lower-cased paths
  QList<TLocalIpodPlaylistItem> FOnPlaylists;
};

// Where the files of the items come from; the play queue's and the playlists' reach the run through these.
struct TSyncItemSources
{
  // The masks of audio files taken from a folder item.
  QString AudioFilter;
  // A playlist's files in its order (by id), a smart playlist's (by file), the play queue's entries.
  std::function<QStringList(int APlaylistID)> PlaylistFiles;
  std::function<QStringList(const QString &ASmartPlaylistFile)> SmartPlaylistFiles;
  std::function<QStringList()> QueueFiles;
};
// Adds the files of every item of the template to the selection, item by item in list order: a playlist's and a
// smart playlist's with their names and positions, a folder's below it (no list, order -1), the play queue's that
// still exist ("Active Playlist", by position), a file item's file. ABeforeItem hears each item's 0-based index
// before its files are taken (the progress shows it).
void CollectSyncItemFiles(const TDeviceSyncTemplate &ATemplate, const QStringList &AExtensions,
                          const TSyncItemSources &ASources, TSyncSelection &ASelection,
                          const std::function<void(int AItem)> &ABeforeItem = {});

// What the decision to re-encode needs of a file's audio.
// A run's file's tags loaded into ATags; false when the file cannot be read (it then stays out of the run).
bool LoadSyncFileTags(TQWJAudioFile &ATags, const QString &AFile);

struct TSyncAudioFacts
{
  bool Read = false;
  bool VariableBitrate = false;
  int Bitrate = 0; // kbit/s
};
using TSyncAudioReader = std::function<TSyncAudioFacts(const QString &AFile)>;
// Through the tag facade.
TSyncAudioFacts ReadSyncAudioFacts(const QString &AFile);

// With forced transcoding: whether the file is encoded again into the target format. Only a constant-bitrate MP3
// at exactly the preset's bitrate keeps its data when MP3 is the target and no custom options are set.
bool NeedsReencoding(const TDeviceSyncTemplate &ATemplate, const QString &AFile,
                     const TSyncAudioReader &AReader = ReadSyncAudioFacts);
bool NeedsTranscoding(const TDeviceSyncTemplate &ATemplate, const QString &AFile, const QStringList &AExtensions,
                      const TSyncAudioReader &AReader = ReadSyncAudioFacts);

// The program's own folder for the converted copies of a run, inside the user's transcoding folder (made when
// missing): a job deletes only the files it wrote there, never what else the user keeps in that folder.
QString SyncTranscodingFolder(TRegTavrin &ASettings);
// The encoder parameters of a run's conversions: the tools from the settings, the formats and normalisers from the
// template, its custom LAME options too (a file converted because of them is converted with them).
TEncodeParams BuildSyncEncodeParams(const TDeviceSyncTemplate &ATemplate, TRegTavrin &ASettings,
                                    const QString &ATranscodingFolder);

// The default folders of a track on the target, "artist/album/": the album artist, else (only when it is empty)
// the artist; blank values give AUnknownArtist and AUnknownAlbum; what file names forbid becomes "_".
QString DefaultSyncFolder(const QString &AAlbumArtist, const QString &AArtist, const QString &AAlbum,
                          const QString &AUnknownArtist, const QString &AUnknownAlbum);

// Whether names on the target's file system differ by letter case: not on FAT, exFAT and NTFS.
Qt::CaseSensitivity SyncNameCaseOf(const QString &AFolder);
Qt::CaseSensitivity SyncNameCaseOfType(long AFileSystemType);

// The converted copy of ASource planned in AFolder with the target extension: its name and a mark of its source's
// path, unique among the names of the run (APlanned, which it joins). A copy left there by an earlier run for the
// same source that is not older than it is used again (Reuse) unless transcoding is forced.
struct TPlannedCopy
{
  QString File;
  bool Reuse = false;
};
// APlannedKeys (may be none) holds APlanned's names case-folded, for runs of thousands of files; it is kept with it.
TPlannedCopy PlanConvertedCopy(const QString &AFolder, const QString &ASource, const QString &AExtension,
                               bool AForce, QStringList &APlanned, QSet<QString> *APlannedKeys = nullptr);

} // namespace tavrin
