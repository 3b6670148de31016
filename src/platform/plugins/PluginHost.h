#pragma once

// The information plug-ins' host: a plug-in is an executable file in one of the host's folders, described by
// `<plugin> --describe` and called as one process per look-up (`--call`) with a request document on its standard
// input. The protocol is written down in docs/plugin-protocol.md.
//
// Nothing is registered and nothing is downloaded: a file is used only when it and its folder pass the checks of
// CheckPluginFile (a regular file once its links are resolved, executable, owned by the user or by root and
// writable by nobody else); a skipped file is reported through the log sink with its reason. Each call runs under
// the limits of THostLimits, in an environment of its own (PATH, HOME, LANG and TMPDIR, a fresh folder of the call
// with mode 0700); a call that times out, crashes, exits with another status than 0 or answers more than the limit
// gives an empty answer. Files a plug-in names in its answer are taken only from its call's folder (TakeFile).
//
// The host may be called from any thread: its list is replaced whole under a lock, every call copies the entry it
// runs, and at most MaxProcesses plug-in processes run at once.
//
//   TPluginHost host({programFolder, userFolder}, tempFolder);
//   host.ReadPlugins();
//   TCallAnswer answer = host.Call(0, kMemberSearchLyrics, {0, title, artist, 0});
//   if (answer.Ok) parse(answer.Text);

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tavrin::plugins {

// The capability flags a plug-in describes, numbered as the members of a plug-in object are.
enum TCapability : int
{
  capConfiguration = 3,
  capArtistPictures = 5,
  capAlbumPictures = 6,
  capTrackInfoFiles = 7,
  capLyrics = 8,
  capArtistInfo = 9,
  capTrackInfoAudioCD = 10,
  capAlbumReview = 11,
  capAddAudioCD = 12,
  capArtistMBID = 14,
  capAlbumMBID = 15,
};

// The word of a capability in the description ("lyrics"); empty for a number that is none.
QString CapabilityWord(int ACapability);

// The host's members that a call names.
enum TMember : int
{
  memConfigure = 4,
  memArtistPictures = 5,
  memAlbumPictures = 6,
  memFetchPicture = 7,
  memSearchTrackInfo = 8,
  memTrackInfo = 9,
  memSearchLyrics = 10,
  memLyrics = 11,
  memSearchArtist = 12,
  memArtistInfo = 13,
  memSearchAudioCD = 14,
  memAudioCDInfo = 15,
  memAlbumReview = 16,
  memAddAudioCDInfo = 17,
  memArtistByFingerprint = 18,
  memAlbumByFingerprint = 19,
};

struct TPluginDescription
{
  QString File;  // the plug-in's file, its links resolved
  QString Name, Version;
  int InternalType = 0;
  quint32 Capabilities = 0;  // bit n: capability n

  bool Supports(int ACapability) const { return ACapability > 0 && ACapability < 32 && (Capabilities >> ACapability) & 1u; }
};

// Reads the one element `--describe` prints; nothing without a name.
std::optional<TPluginDescription> ParseDescription(const QByteArray &AText);

struct THostLimits
{
  int CallTimeoutMs = 60000;
  qint64 MaxAnswerBytes = 8 << 20;
  int MaxErrorBytes = 64 << 10;
  qint64 MaxFileBytes = 20 << 20;
  int MaxProcesses = 4;
  int StopGraceMs = 2000;  // between the request to end and the kill
};

// The proxy of the settings, the one secret a plug-in is handed (on its standard input only).
struct TPluginProxy
{
  QString Address;
  int Port = 0;
  QString User, Password;
};

// One picture of a picture search: the reader fields of the image information.
struct TPictureInfo
{
  QString ThumbnailFile;  // our copy of the plug-in's thumbnail; empty when it named none or one refused
  QString FullSizeURL, SourceURL, Description;
  int Width = 0, Height = 0;
  quint8 ImageType = 0;
  QString Source;
};

class TCallFolder;
struct TProcessSlots;

// The answer of one call. The call's folder lives as long as the answer: take the files it names before letting
// it go.
class TCallAnswer
{
public:
  TCallAnswer();
  ~TCallAnswer();
  TCallAnswer(TCallAnswer &&) noexcept;
  TCallAnswer &operator=(TCallAnswer &&) noexcept;

  bool Ok = false;    // the plug-in ended by itself with status 0 within the limits
  QByteArray Text;    // its standard output; empty unless Ok
  QString Why;        // why not Ok, for the journal
  QByteArray Errors;  // the last of its standard error

  // A file the answer names (relative to the call's folder or absolute), copied into AFolder under a name of ours
  // keeping its suffix; empty when it is not a regular file inside the call's folder, is larger than the limit or
  // cannot be copied.
  QString TakeFile(const QString &ANamed, const QString &AFolder) const;

private:
  friend class TPluginHost;
  std::unique_ptr<TCallFolder> FFolder;
  qint64 FMaxFileBytes = 0;
};

class TPluginHost
{
public:
  using TLogSink = std::function<void(const QString &)>;

  // AFolders are searched in order; ATempFolder holds the calls' folders and the files taken from them.
  TPluginHost(QStringList AFolders, QString ATempFolder, THostLimits ALimits = {}, TLogSink ALog = {});
  ~TPluginHost();

  // The files of the folders that pass the checks and describe themselves, by name within a folder; a
  // description is read again only when its file's size or time changed.
  void ReadPlugins();
  int Count() const;
  // A copy; an empty one outside the range.
  TPluginDescription Plugin(int AIndex) const;
  std::vector<TPluginDescription> Plugins() const;

  void SetProxy(const TPluginProxy &AProxy);
  void SetCallTimeout(int AMilliseconds);

  // Calls a member of the plug-in at AIndex with the member's arguments in their order (the index first); ends
  // early, with an empty answer, when AStop is set.
  TCallAnswer Call(int AIndex, int AMember, const QVariantList &AArguments, const std::atomic<bool> *AStop = nullptr);
  // A picture search (member 5 or 6): ANotify is called for each picture as it arrives, on the calling thread;
  // when it answers false, or AStop is set, the plug-in is ended. False when the plug-in could not be run or failed
  // before its end.
  bool CallPictures(int AIndex, int AMember, const QVariantList &AArguments,
                    const std::function<bool(const TPictureInfo &)> &ANotify, const std::atomic<bool> *AStop = nullptr);
  // Starts the plug-in's own settings window (`--configure`) without waiting for it.
  bool Configure(int AIndex);

  // The request document of a call: the member, its arguments and the proxy.
  static QByteArray RequestDocument(int AMember, const QVariantList &AArguments, const TPluginProxy &AProxy);

private:
  struct TCached
  {
    qint64 Size = 0;
    QDateTime Modified;
    std::optional<TPluginDescription> Description;
  };
  bool Run(const TPluginDescription &APlugin, const QStringList &AArguments, const QByteArray &AInput,
           const std::atomic<bool> *AStop, TCallAnswer &AAnswer, const std::function<bool(const QByteArray &)> &AChunk,
           bool ACaptureOutput);
  void Log(const QString &AText) const;

  QStringList FFolders;
  QString FTempFolder;
  THostLimits FLimits;
  TLogSink FLog;
  mutable std::mutex FLock;
  std::vector<TPluginDescription> FList;
  QHash<QString, TCached> FCache;
  TPluginProxy FProxy;
  std::atomic<int> FCallTimeoutMs;
  std::unique_ptr<TProcessSlots> FSlots;
};

// Why a file (and its folder) may not be run as a plug-in; empty when it may. AResolved receives the file with
// its links resolved.
QString CheckPluginFile(const QString &AFile, QString *AResolved = nullptr);
// The same rules for a folder alone.
QString CheckPluginFolder(const QString &AFolder);

} // namespace tavrin::plugins
