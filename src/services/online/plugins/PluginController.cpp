/*
 * Keeps a cached list of what the plug-in host found and turns the user's stored names into
 * indexes, then asks the plug-ins on the calling thread and decodes what they answer. ReadPlugins
 * fills the list from the host, and EnsurePlugins does so while it is empty; the other members
 * work on whatever is cached. Positions in the list double as host indexes, so both must keep the
 * same order. A look-up goes from setting text to names, to indexes, to a host call, and its XML
 * answer is then parsed or handed on as text.
 */
#include "services/online/plugins/PluginController.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/xml/PluginXMLParser.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"

#include <QDir>

namespace tavrin {

using namespace plugins;

namespace {

// Pairs a capability number with the label shown for it. A capability without a row in the table
// below, such as capAlbumMBID, still works for look-ups but does not appear in SupportString.
struct TCapabilityText
{
  int Capability;
  const char *Text;
};

// The order in which a plug-in's capabilities are shown.
constexpr TCapabilityText kCapabilityTexts[] = {
    {capArtistPictures, "Artist Pictures"},
    {capAlbumPictures, "Album Pictures"},
    {capTrackInfoFiles, "Track Information (files)"},
    {capConfiguration, "Configuration"},
    {capLyrics, "Lyrics"},
    {capArtistInfo, "Artist/Group Information"},
    {capTrackInfoAudioCD, "Track Information (Audio CD)"},
    {capAlbumReview, "Album Review"},
    {capArtistMBID, "Artist/Group Information by MBID"},
};

// The default selection reader, used when the constructor is given none. An unknown type gives an
// empty text, which GetSelectedPluginsAsText treats as "nothing chosen".
QString SettingSelection(int ADownloadType)
{
  TRegTavrin &r = *Glo()->Reg();
  switch (ADownloadType) {
  case TPluginController::dtAlbumPictures:
    return r.SelectedMassAlbumDownloadPlugins();
  case TPluginController::dtArtistInfo:
    return r.SelectedMassArtistInfoDownloadPlugins();
  case TPluginController::dtArtistPictures:
    return r.SelectedMassArtistDownloadPlugins();
  case TPluginController::dtLyrics:
    return r.SelectedLyricsDownloadPlugins();
  case TPluginController::dtTrackInfo:
    return r.SelectedTrackInfoDownloadPlugins();
  case TPluginController::dtTrackInfoAudioCD:
    return r.SelectedTrackInfoAudioCDDownloadPlugins();
  case TPluginController::dtAlbumReview:
    return r.SelectedAlbumReviewDownloadPlugins();
  case TPluginController::dtArtistMBID:
    return r.SelectedArtistMBIDDownloadPlugins();
  case TPluginController::dtAlbumMBID:
    return r.SelectedAlbumMBIDDownloadPlugins();
  default:
    return {};
  }
}

} // namespace

// Compares names exactly, case included. DownloadDetails also relies on the empty result to tell
// that a name has not been copied yet.
QString TPluginDetails::PictureFor(const QString &ANamed) const
{
  for (const auto &[named, copy] : Pictures)
    if (named == ANamed)
      return copy;
  return {};
}

// Nothing is read from the plug-in folders here; the list stays empty until ReadPlugins or
// EnsurePlugins runs. Host messages go to the journal as warnings.
TPluginController::TPluginController(QStringList AFolders, QString ATempFolder, THostLimits ALimits,
                                     TSelectionReader AReadSelection)
    : FHost(std::make_shared<TPluginHost>(std::move(AFolders), std::move(ATempFolder), ALimits,
                                          [](const QString &AText) { AddToLog(AText, elWarning); })),
      FReadSelection(AReadSelection ? std::move(AReadSelection) : TSelectionReader(SettingSelection))
{
}

TPluginController::~TPluginController() = default;

QStringList TPluginController::DefaultFolders(const QString &AProgramFolder)
{
  return {AProgramFolder, QDir(TavrinDataPath()).absoluteFilePath(QStringLiteral("plugins"))};
}

// Zero means "no capability", and GetAllPluginsSupporting tests for it so that an unknown type
// matches no plug-in.
int TPluginController::CapabilityOf(int ADownloadType)
{
  switch (ADownloadType) {
  case dtAlbumPictures:
    return capAlbumPictures;
  case dtArtistInfo:
    return capArtistInfo;
  case dtArtistPictures:
    return capArtistPictures;
  case dtLyrics:
    return capLyrics;
  case dtTrackInfo:
    return capTrackInfoFiles;
  case dtTrackInfoAudioCD:
    return capTrackInfoAudioCD;
  case dtAlbumReview:
    return capAlbumReview;
  case dtArtistMBID:
    return capArtistMBID;
  case dtAlbumMBID:
    return capAlbumMBID;
  default:
    return 0;
  }
}

// Called from ReadPlugins alone, so changed proxy settings reach the host the next time the list
// is read.
void TPluginController::ApplyProxy()
{
  const TTavrinSession &s = *Glo()->Session();
  FHost->SetProxy({s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()});
}

// Every plug-in of the host is added, helpers included and in the host's order, because the index
// in FList is passed straight to the host's calls. Filtering or sorting here would make those
// calls reach the wrong plug-in.
void TPluginController::ReadPlugins()
{
  ApplyProxy();
  FHost->ReadPlugins();
  FList.clear();
  for (const TPluginDescription &d : FHost->Plugins()) {
    TNetPlugin p;
    p.PluginName = d.Name;
    p.Version = d.Version;
    p.Filename = d.File;
    p.InternalPluginType = d.InternalType;
    p.Capabilities = d.Capabilities;
    QStringList texts;
    for (const TCapabilityText &t : kCapabilityTexts)
      if (d.Supports(t.Capability))
        texts << QString::fromLatin1(t.Text);
    p.SupportString = texts.join(QLatin1Char(','));
    FList.push_back(std::move(p));
  }
}

// With no plug-in installed the list stays empty, so each call reads the folders again.
void TPluginController::EnsurePlugins()
{
  if (FList.empty())
    ReadPlugins();
}

int TPluginController::VisiblePluginCount() const
{
  return int(std::count_if(FList.begin(), FList.end(), [](const TNetPlugin &p) { return p.InternalPluginType == 0; }));
}

// Gives -1 for an index outside the list, which differs from 0, the type of a plug-in the user
// chooses.
int TPluginController::GetPluginType(int AIndex)
{
  return AIndex >= 0 && AIndex < CachedCount() ? FList[size_t(AIndex)].InternalPluginType : -1;
}

QString TPluginController::GetPluginCaption(int AIndex)
{
  if (AIndex < 0 || AIndex >= CachedCount())
    return {};
  const TNetPlugin &p = FList[size_t(AIndex)];
  return QStringLiteral("%1 (%2)").arg(p.PluginName, p.Version);
}

QString TPluginController::GetPluginSupportString(int AIndex)
{
  return AIndex >= 0 && AIndex < CachedCount() ? FList[size_t(AIndex)].SupportString : QString();
}

QString TPluginController::GetPluginName(int AIndex) const
{
  return AIndex >= 0 && AIndex < int(FList.size()) ? FList[size_t(AIndex)].PluginName : QString();
}

int TPluginController::GetPluginIndexByName(const QString &AName)
{
  // Every string contains the empty one, so without this check an empty name would match the first
  // plug-in in the second loop.
  if (AName.isEmpty())
    return -1;
  // The exact match gets a full pass of its own before partial matches count. With "Lyrics Plus"
  // at 0 and "Lyrics" at 1, the name "lyrics" gives 1, although the plug-in at 0 contains it too;
  // "plus" gives 0 through the second loop.
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].PluginName.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].PluginName.contains(AName, Qt::CaseInsensitive))
      return int(i);
  return -1;
}

bool TPluginController::CanConfigure(int AIndex)
{
  return AIndex >= 0 && AIndex < CachedCount() && FList[size_t(AIndex)].Supports(capConfiguration);
}

void TPluginController::Configure(int AIndex)
{
  if (CanConfigure(AIndex))
    FHost->Configure(AIndex);
}

QStringList TPluginController::GetAllPluginsSupporting(int ADownloadType)
{
  const int capability = CapabilityOf(ADownloadType);
  QStringList names;
  // Helper plug-ins are left out for dtTrackInfo alone; for other types they are listed like the
  // rest.
  for (const TNetPlugin &p : FList)
    if (capability && p.Supports(capability) && (ADownloadType != dtTrackInfo || p.InternalPluginType == 0))
      names << p.PluginName;
  return names;
}

QStringList TPluginController::GetSelectedPluginsAsText(int ADownloadType)
{
  // The setting holds names separated by semicolons. "A; ;B " splits into "A", " " and "B ";
  // trimming empties the middle one, which is then removed, leaving "A" and "B".
  QStringList names = FReadSelection(ADownloadType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString &n : names)
    n = n.trimmed();
  names.removeAll(QString());
  // The fallback depends on the names, not on whether they match: a setting that names only
  // plug-ins no longer installed gives those names here and an empty index list in
  // GetSelectedPluginsAsList.
  return names.isEmpty() ? GetAllPluginsSupporting(ADownloadType) : names;
}

std::vector<int> TPluginController::GetSelectedPluginsAsList(int ADownloadType)
{
  std::vector<int> indexes;
  for (const QString &name : GetSelectedPluginsAsText(ADownloadType))
    if (const int index = GetPluginIndexByName(name); index >= 0)
      indexes.push_back(index);
  return indexes;
}

bool TPluginController::AnyPluginsSupportingLyrics()
{
  return !GetAllPluginsSupporting(dtLyrics).isEmpty();
}

// The host's answer object is dropped once its text is decoded. Look-ups that also need files of
// the call, DownloadDetails and FetchPicture, therefore call the host themselves.
QString TPluginController::Answer(int AIndex, int AMember, const QVariantList &AArguments)
{
  return QString::fromUtf8(FHost->Call(AIndex, AMember, AArguments).Text);
}

QString TPluginController::DownloadLyricsResult(int AIndex, const QString &AResultID, const QString &AResultData)
{
  const QString answer = Answer(AIndex, memLyrics, {AIndex, AResultID, AResultData});
  if (answer.isEmpty())
    return {};
  auto parser = TPluginXMLParser::CreateWithContent(answer);
  parser->ProcessDocument();
  return parser->LyricsResult() ? parser->Lyrics() : QString();
}

// Asks every plug-in with the capability, whatever the user selected. An empty answer or one
// without a review moves on to the next plug-in. The member takes the album before the artist, the
// reverse of this method's parameters.
QString TPluginController::DownloadAlbumReviewUsingAllPlugins(const QString &AArtist, const QString &AAlbum)
{
  for (size_t i = 0; i < FList.size(); ++i) {
    if (!FList[i].Supports(capAlbumReview))
      continue;
    const int index = int(i);
    const QString answer = Answer(index, memAlbumReview, {index, AAlbum, AArtist});
    if (answer.isEmpty())
      continue;
    auto parser = TPluginXMLParser::CreateWithContent(answer);
    parser->ProcessDocument();
    if (parser->AlbumReviewResult())
      return parser->AlbumReview();
  }
  return {};
}

// Two calls per plug-in: a search by drive, then the details by the ID and data of the first
// result. A plug-in that finds nothing is passed over, but once one has a result its details are
// final, even when they come back empty.
QString TPluginController::DownloadAudioCD(const QString &ADrive)
{
  EnsurePlugins();
  for (const int index : GetSelectedPluginsAsList(dtTrackInfoAudioCD)) {
    const QString answer = Answer(index, memSearchAudioCD, {index, ADrive, 0});
    if (answer.isEmpty())
      continue;
    std::vector<TSearchResultItem> results;
    TSearchResultParser::ParseResult(answer, results, index);
    if (results.empty())
      continue;
    const TSearchResultItem &first = results.front();
    return Answer(index, memAudioCDInfo, {index, first.ID, first.Data});
  }
  return {};
}

QString TPluginController::DownloadAudioCDInfo(int AIndex, const QString &ADrive)
{
  if (AIndex < 0 || AIndex >= CachedCount() || !FList[size_t(AIndex)].Supports(capAddAudioCD))
    return {};
  const QString answer = Answer(AIndex, memAddAudioCDInfo, {AIndex, ADrive});
  if (answer.isEmpty())
    return {};
  // Parsed only to learn whether the document holds anything; the caller gets the answer's text
  // unchanged.
  auto parser = TPluginXMLParser::CreateWithContent(answer);
  parser->ProcessDocument();
  return parser->IsEmptyDoc() ? QString() : answer;
}

TPluginDetails TPluginController::DownloadDetails(int AIndex, int AMember, const QString &AResultID,
                                                  const QString &AResultData, const QString &APictureFolder)
{
  TPluginDetails details;
  // The answer object is kept, not just its text, since the pictures named in the XML are copied
  // through its TakeFile below.
  const TCallAnswer answer = FHost->Call(AIndex, AMember, {AIndex, AResultID, AResultData});
  details.Text = QString::fromUtf8(answer.Text);
  if (details.Text.isEmpty())
    return details;
  auto parser = TPluginXMLParser::CreateWithContent(details.Text);
  parser->ProcessDocument();
  QStringList named{parser->Artist().ArtistPictureFile};
  for (int i = 0; i < parser->AlbumCount(); ++i)
    named << parser->GetAlbum(i)->AlbumPictureFile;
  // A name that occurs twice, such as one picture shared by two albums, is copied once. A failed
  // copy adds no pair, so PictureFor gives an empty text for it.
  for (const QString &n : std::as_const(named))
    if (!n.isEmpty() && details.PictureFor(n).isEmpty())
      if (const QString copy = answer.TakeFile(n, APictureFolder); !copy.isEmpty())
        details.Pictures.emplace_back(n, copy);
  return details;
}

// Here the plug-in's answer is not XML but the name of the fetched file, trimmed before it is
// looked up among the files of the call.
QString TPluginController::FetchPicture(const QString &APluginName, const QString &AAddress, const QString &AFolder)
{
  const int index = GetPluginIndexByName(APluginName);
  if (index < 0)
    return {};
  const TCallAnswer answer = FHost->Call(index, memFetchPicture, {index, AAddress});
  const QString named = QString::fromUtf8(answer.Text).trimmed();
  return named.isEmpty() ? QString() : answer.TakeFile(named, AFolder);
}

} // namespace tavrin
