/*
 * Turns the items of a template into the decisions of a run. CollectSyncItemFiles expands
 * playlists, folders and single files into a TSyncSelection; NeedsTranscoding tells whether a file
 * is converted, PlanConvertedCopy names the copy and BuildSyncEncodeParams gathers the encoder's
 * settings. Nothing is remembered between calls: the selection and the planned names belong to the
 * caller, who has to pass the same ones through a whole run. Extensions are compared in lower case
 * with their dot, the form SyncExtensions gives them.
 */
#include "SyncPlanning.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/fileio/SafeFileMove.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <sys/vfs.h>

namespace tavrin {

namespace {

QString LowerExtension(const QString &AFile)
{
  const QString name = paths::NameOf(AFile);
  // The last dot counts and stays in the result: "Song.Live.MP3" gives ".mp3", and a name without
  // a dot gives an empty string.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

// AExtension has to come from LowerExtension, since the comparison is exact. An .mp2 file counts
// as MP3 and so gets as far as the bitrate comparison in NeedsReencoding.
bool IsOfFormat(TEncoderMode AMode, const QString &AExtension)
{
  switch (AMode) {
  case emToWAVE: return AExtension == QLatin1String(".wav") || AExtension == QLatin1String(".wave");
  case emToMP3: return AExtension == QLatin1String(".mp3") || AExtension == QLatin1String(".mp2");
  case emToFLAC: return AExtension == QLatin1String(".flac") || AExtension == QLatin1String(".fla");
  case emToOgg: return AExtension == QLatin1String(".ogg");
  }
  return false;
}

} // namespace

QStringList SyncExtensions(const QString &AFormats)
{
  QStringList extensions;
  for (QString entry : AFormats.split(QLatin1Char(';')))
    extensions << entry.remove(QLatin1Char('*')).toLower();
  return extensions;
}

QString SyncTargetExtension(TEncoderMode AMode)
{
  switch (AMode) {
  case emToMP3: return QStringLiteral(".mp3");
  case emToFLAC: return QStringLiteral(".flac");
  case emToOgg: return QStringLiteral(".ogg");
  case emToWAVE: break;
  }
  return QStringLiteral(".wav");
}

void TSyncSelection::AddFile(const TDeviceSyncTemplate &ATemplate, const QStringList &AExtensions, const QString &AFile,
                             int AOrder, const QString &APlaylist)
{
  const QString extension = LowerExtension(AFile);
  // The emptiness test comes first because the list can hold an empty entry, which would otherwise
  // match a file without an extension. With either transcoding option on, the extension does not
  // matter, as the file can be converted.
  const bool taken = ATemplate.UseTranscoding || ATemplate.ForceTranscoding ||
                     (!extension.isEmpty() && AExtensions.contains(extension));
  if (!taken)
    return;
  const QString key = AFile.toLower();
  if (!FKeys.contains(key)) {
    FKeys.insert(key);
    // The insertion at the lower bound keeps the list sorted, which the next search relies on. The
    // comparison ignores case just as the key does.
    const auto at = std::lower_bound(FFiles.begin(), FFiles.end(), AFile, [](const QString &A, const QString &B) {
      return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    FFiles.insert(at, AFile);
  }
  // Recorded even when the file was already in the list: a file on two playlists is held once in
  // FFiles but twice here, so both lists keep it at their own position.
  TLocalIpodPlaylistItem item;
  item.PlaylistName = APlaylist;
  item.Filename = AFile;
  item.OrderID = AOrder;
  FOnPlaylists.append(item);
}

void CollectSyncItemFiles(const TDeviceSyncTemplate &ATemplate, const QStringList &AExtensions,
                          const TSyncItemSources &ASources, TSyncSelection &ASelection,
                          const std::function<void(int AItem)> &ABeforeItem)
{
  // The number is the position in the source list, not among the files taken. When the second of
  // three queue entries no longer exists, the others keep 0 and 2, so the order holds but may have
  // gaps.
  const auto addList = [&](const QStringList &AFiles, const QString &AList, bool ANumbered, bool AExistingOnly) {
    for (int i = 0; i < AFiles.size(); ++i)
      if (!AExistingOnly || QFileInfo(AFiles.at(i)).isFile())
        ASelection.AddFile(ATemplate, AExtensions, AFiles.at(i), ANumbered ? i : -1, AList);
  };
  for (int index = 0; index < ATemplate.Count(); ++index) {
    const TDeviceItem &item = ATemplate.Item(index);
    if (ABeforeItem)
      ABeforeItem(index);
    switch (item.DeviceType) {
    case dstPlaylist:
      // A source may be left unset, and its items then yield nothing; calling an empty
      // std::function would throw.
      if (ASources.PlaylistFiles)
        addList(ASources.PlaylistFiles(item.DatabaseID), item.Filename, true, false);
      break;
    case dstSmartPlaylist:
      if (ASources.SmartPlaylistFiles)
        addList(ASources.SmartPlaylistFiles(item.Filename), item.Description, true, false);
      break;
    case dstFolder: {
      TRecursiveScan scan;
      scan.AddDirectories(paths::WithTrailingSlash(item.Filename), ASources.AudioFilter);
      addList(scan.FileList(), QString(), false, false);
      break;
    }
    case dstActivePlaylist:
      if (ASources.QueueFiles)
        addList(ASources.QueueFiles(), QStringLiteral("Active Playlist"), true, true);
      break;
    case dstFile: ASelection.AddFile(ATemplate, AExtensions, item.Filename, -1, QString()); break;
    case dstUndefined: break;
    }
  }
}

bool LoadSyncFileTags(TQWJAudioFile &ATags, const QString &AFile)
{
  // A std::exception from reading the tags is turned into the same answer as an unreadable file,
  // so one damaged file does not end the caller's run.
  try {
    return ATags.LoadFromFile(AFile);
  } catch (const std::exception &) {
    return false;
  }
}

TSyncAudioFacts ReadSyncAudioFacts(const QString &AFile)
{
  TSyncAudioFacts facts;
  try {
    TQWJAudioFile file;
    if (!file.LoadFilePropertiesFromFile(AFile) || !file.ActiveFileClass())
      return facts;
    facts.Read = true;
    facts.VariableBitrate = file.ActiveFileClass()->IsVBR();
    facts.Bitrate = file.ActiveFileClass()->Bitrate();
  } catch (const std::exception &) {
    // Read was set before the two queries above, so an exception from either has to take it back;
    // otherwise a half-filled result would pass for a real bitrate.
    facts.Read = false;
  }
  return facts;
}

bool NeedsReencoding(const TDeviceSyncTemplate &ATemplate, const QString &AFile, const TSyncAudioReader &AReader)
{
  // The extension is judged before the reader is called, so a file of another format is settled
  // without opening it.
  if (!IsOfFormat(ATemplate.EncodingMode, LowerExtension(AFile)))
    return true;
  const TSyncAudioFacts facts = AReader(AFile);
  if (facts.VariableBitrate)
    return true;
  if (ATemplate.EncodingMode != emToMP3)
    return true;
  if (!ATemplate.CustomLAMESettings.isEmpty())
    return true;
  // With a preset of 192 kbit/s, a constant 192 file is kept and a 256 one is encoded again. A
  // preset without a bitrate (negative) or a file that could not be read gives nothing to compare,
  // and the file is encoded.
  const int bitrate = TQWJClassHelper::GetBitrateOfLAMEPreset(ATemplate.LAMEPreset);
  return bitrate < 0 || !facts.Read || bitrate != facts.Bitrate;
}

bool NeedsTranscoding(const TDeviceSyncTemplate &ATemplate, const QString &AFile, const QStringList &AExtensions,
                      const TSyncAudioReader &AReader)
{
  if (ATemplate.ForceTranscoding)
    return NeedsReencoding(ATemplate, AFile, AReader);
  // Without force, a file the target plays is left as it is, even when its format is not the
  // template's encoding mode. One it does not play is converted only with UseTranscoding; with
  // both options off, AddFile has already left it out.
  const QString extension = LowerExtension(AFile);
  if (extension.isEmpty() || !AExtensions.contains(extension))
    return ATemplate.UseTranscoding;
  return false;
}

QString SyncTranscodingFolder(TRegTavrin &ASettings)
{
  const QString folder = paths::WithTrailingSlash(ASettings.PREFS_Transcoder_TempPath()) + QStringLiteral("Tavrin Sync/");
  QString error;
  MakeFolders(folder, error);
  return folder;
}

TEncodeParams BuildSyncEncodeParams(const TDeviceSyncTemplate &ATemplate, TRegTavrin &ASettings,
                                    const QString &ATranscodingFolder)
{
  TEncodeParams p;
  p.LamePreset = TQWJClassHelper::GetLAMEPreset(ATemplate.LAMEPreset);
  p.CustomLameParams = ATemplate.CustomLAMESettings;
  p.LameLocation = ASettings.PREFS_Encoder_LAMEPath();
  p.FLACLocation = ASettings.PREFS_Encoder_FLACPath();
  p.OggLocation = ASettings.PREFS_Encoder_OggPath();
  p.MP3GainPath = ASettings.PREFS_Encoder_MP3GainPath();
  p.VorbisGainPath = ASettings.PREFS_Encoder_OggGainPath();
  p.MetaFlacPath = ASettings.PREFS_Encoder_FLACGainPath();
  // The clamp has to come before the narrowing: a stored -1 becomes 0 here, while the cast alone
  // would make it 255. A 12 becomes 8.
  p.FLACCompression = uint8_t(std::clamp(ATemplate.FLACCompression, 0, 8));
  p.OggQuality = uint8_t(std::clamp(ATemplate.OggQuality, 0, 10));
  p.EncoderMode = ATemplate.EncodingMode;
  p.CustomFolder = paths::WithTrailingSlash(ATranscodingFolder);
  p.UseMP3Gain = ATemplate.UseMP3Gain;
  p.MP3GainTrackGain = ATemplate.MP3GainTrackGain;
  p.MP3GainVerbose = ATemplate.MP3GainVerbose;
  p.UseVorbisGain = ATemplate.UseOGGGain;
  p.VorbisGainTrackGain = ATemplate.OggGainTrackGain;
  p.VorbisGainVerbose = ATemplate.OggGainVerbose;
  p.UseFLACGain = ATemplate.UseFLACGain;
  p.FLACGainVerbose = ATemplate.FLACGainVerbose;
  p.CDRipMode = false;
  p.EncodeToTempFolder = false;
  return p;
}

QString DefaultSyncFolder(const QString &AAlbumArtist, const QString &AArtist, const QString &AAlbum,
                          const QString &AUnknownArtist, const QString &AUnknownAlbum)
{
  const auto blank = [](const QString &AText) { return AText.trimmed().isEmpty(); };
  const QString album = blank(AAlbum) ? AUnknownAlbum : AAlbum;
  // The artist stands in only for an empty album artist; one of blanks counts as unknown.
  QString artist = AAlbumArtist.isEmpty() ? AArtist : AAlbumArtist;
  if (blank(artist))
    artist = AUnknownArtist;
  const QString underscore = QStringLiteral("_");
  // The slashes between the folders are added after the replacement, so that a slash inside a name
  // does not open another folder level: artist "A/B" gives "A_B/".
  return TQWJClassHelperBase::ReplaceIllegalChars(artist, underscore) + QLatin1Char('/') +
         TQWJClassHelperBase::ReplaceIllegalChars(album, underscore) + QLatin1Char('/');
}

Qt::CaseSensitivity SyncNameCaseOfType(long AFileSystemType)
{
  // Only the low 32 bits are compared, so a type that was sign-extended on its way into a long
  // still matches its constant.
  switch (static_cast<unsigned long>(AFileSystemType) & 0xFFFFFFFFUL) {
  case 0x4d44UL:     // FAT (vfat, msdos)
  case 0x2011BAB0UL: // exFAT
  case 0x5346544eUL: // NTFS
  case 0x7366746eUL: // NTFS (ntfs3)
    return Qt::CaseInsensitive;
  default: return Qt::CaseSensitive;
  }
}

Qt::CaseSensitivity SyncNameCaseOf(const QString &AFolder)
{
  struct statfs info {};
  // A folder that cannot be queried, such as one not made yet, counts as case-sensitive. Ask with
  // a folder that exists to learn about its file system.
  if (statfs(QFile::encodeName(AFolder).constData(), &info) != 0)
    return Qt::CaseSensitive;
  return SyncNameCaseOfType(long(info.f_type));
}

TPlannedCopy PlanConvertedCopy(const QString &AFolder, const QString &ASource, const QString &AExtension, bool AForce,
                               QStringList &APlanned, QSet<QString> *APlannedKeys)
{
  const QString folder = paths::WithTrailingSlash(AFolder);
  const QFileInfo source(ASource);
  // The name carries its source's path: a copy left by an earlier run is used again only for the file it was made
  // from, never for another of the same name.
  const QByteArray tie = QCryptographicHash::hash(ASource.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  // "/music/Song.Live.flac" converted to MP3 becomes "Song.Live ", eight hex digits of the path's
  // hash and ".mp3". The same path gives the same name in every run, which is what lets a later
  // run find the copy.
  QString name = source.completeBaseName() + QLatin1Char(' ') + QString::fromLatin1(tie) + AExtension;
  TPlannedCopy copy;
  copy.File = folder + name;
  // When a key set is given, it alone decides, so it must hold the case-folded form of every name
  // in APlanned. A name is taken when the same source is planned twice or when two sources of one
  // base name share their eight digits.
  const bool taken = APlannedKeys ? APlannedKeys->contains(copy.File.toCaseFolded())
                                  : APlanned.contains(copy.File, Qt::CaseInsensitive);
  if (taken)
    copy.File = TQWJClassHelperBase::GetUniqueFilenameByList(APlanned, folder, name, AExtension, QString());
  const QFileInfo left(copy.File);
  // A copy as old as its source still counts as current. A source changed at 10:05 makes a copy
  // from 10:00 stale, and it is encoded again.
  copy.Reuse = !AForce && left.isFile() && left.lastModified() >= source.lastModified();
  APlanned << copy.File;
  if (APlannedKeys)
    APlannedKeys->insert(copy.File.toCaseFolded());
  return copy;
}

} // namespace tavrin
