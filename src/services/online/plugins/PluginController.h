#pragma once

// The program's one access to the information plug-ins: the cached list of installed plug-ins with what each
// supports, the user's choice of plug-ins per kind of download as names and as indexes, and the look-ups that run
// in the calling thread (lyrics of a search result, an album review, audio-CD information). The look-ups that run
// in the background are the download threads beside it, which call the same host (Host()).
//
// Plug-ins are named to the user and kept in the settings by name, and reached by their index in the host's list.
// A name is found again by GetPluginIndexByName: the plug-in of that exact name (ignoring case) first, else the
// first whose name contains it; a chosen name that matches no plug-in is left out of the index lists.
//
//   TPluginController &c = ...;
//   c.EnsurePlugins();
//   for (int index : c.GetSelectedPluginsAsList(TPluginController::dtLyrics)) ...

#include "core/global/Z9GlobalServices.h"
#include "platform/plugins/PluginHost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// One installed plug-in as the host described it.
struct TNetPlugin
{
  QString PluginName, Version, Filename;
  // The capability texts joined by "," ("Lyrics,Album Review"), empty for none.
  QString SupportString;
  // 0 for a plug-in the user chooses; others are helpers the settings do not list.
  int InternalPluginType = 0;
  quint32 Capabilities = 0;
  bool Supports(int ACapability) const { return ACapability > 0 && ACapability < 32 && (Capabilities >> ACapability) & 1u; }
};

// The details of one search result: the answer's text and our copies of the files it names.
struct TPluginDetails
{
  QString Text;
  // Our copy of a picture the answer names (ArtistPictureFile, AlbumPictureFile); empty for a name that was not a
  // file of the plug-in's own call.
  QString PictureFor(const QString &ANamed) const;
  std::vector<std::pair<QString, QString>> Pictures;  // named, copy
};

class TPluginController : public IPluginController
{
public:
  // The download types, numbered as IPluginController numbers them.
  enum TDownloadType : int
  {
    dtAlbumPictures = 0,
    dtArtistInfo = 1,
    dtArtistPictures = 2,
    dtLyrics = 3,
    dtTrackInfo = 4,
    dtTrackInfoAudioCD = 5,
    dtAlbumReview = 6,
    dtArtistMBID = 7,
    dtAlbumMBID = 8,
  };

  // Reads the text of a type's selection setting.
  using TSelectionReader = std::function<QString(int ADownloadType)>;

  // AFolders: the program's plug-in folder, then the user's. AReadSelection defaults to the settings store.
  TPluginController(QStringList AFolders, QString ATempFolder, plugins::THostLimits ALimits = {},
                    TSelectionReader AReadSelection = {});
  ~TPluginController() override;

  // The program's plug-in folder and `plugins/` in the user's data folder.
  static QStringList DefaultFolders(const QString &AProgramFolder);

  // The host, shared with the download threads (a thread keeps it while it runs).
  std::shared_ptr<plugins::TPluginHost> Host() const { return FHost; }

  // Reads the list again (the settings page's refresh); EnsurePlugins reads it while it is empty.
  void ReadPlugins();
  void EnsurePlugins() override;

  int CachedCount() override { return int(FList.size()); }
  int VisiblePluginCount() const;
  const std::vector<TNetPlugin> &Plugins() const { return FList; }
  int GetPluginType(int AIndex) override;
  QString GetPluginCaption(int AIndex) override;
  QString GetPluginSupportString(int AIndex) override;
  QString GetPluginName(int AIndex) const;
  int GetPluginIndexByName(const QString &AName) override;
  bool CanConfigure(int AIndex) override;
  void Configure(int AIndex) override;

  // The names of the plug-ins of a download type, in the host's order (track information of files: only the
  // plug-ins the user chooses).
  QStringList GetAllPluginsSupporting(int ADownloadType) override;
  // The names of the type's setting, or all supporting ones when it names none.
  QStringList GetSelectedPluginsAsText(int ADownloadType) override;
  // Their indexes in the same order, names matching no plug-in left out.
  std::vector<int> GetSelectedPluginsAsList(int ADownloadType);
  bool AnyPluginsSupportingLyrics();

  // The lyrics of one search result; empty when the plug-in found none or failed.
  QString DownloadLyricsResult(int AIndex, const QString &AResultID, const QString &AResultData);
  // The first album-review answer of the plug-ins that give reviews, in their order; empty when it said "not
  // found" or none answered.
  QString DownloadAlbumReviewUsingAllPlugins(const QString &AArtist, const QString &AAlbum) override;
  // The selected audio-CD plug-ins asked in turn for the disc in ADrive; the details of the first result of the
  // first that finds it.
  QString DownloadAudioCD(const QString &ADrive) override;
  // One plug-in's album answer for the add-audio-CD wizard; empty unless it takes part.
  QString DownloadAudioCDInfo(int AIndex, const QString &ADrive);
  // The details of a search result (members 9, 13, 15), with the pictures it names copied into APictureFolder.
  TPluginDetails DownloadDetails(int AIndex, int AMember, const QString &AResultID, const QString &AResultData,
                                 const QString &APictureFolder);

  // The full-size picture at AAddress fetched by the plug-in of that name (member 7) into its call's folder and
  // copied into AFolder; empty when it fetched nothing or named no file of its call.
  QString FetchPicture(const QString &APluginName, const QString &AAddress, const QString &AFolder);

  // The capability of a download type; 0 for none.
  static int CapabilityOf(int ADownloadType);

private:
  QString Answer(int AIndex, int AMember, const QVariantList &AArguments);
  void ApplyProxy();

  std::shared_ptr<plugins::TPluginHost> FHost;
  std::vector<TNetPlugin> FList;
  TSelectionReader FReadSelection;
};

} // namespace tavrin
