// The program's folders, temporary files, web addresses and launching of documents and programs.
#include "base/Exception.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"
#include "platform/registry/RegistryHives.h"

#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QUuid>



#include <unistd.h>

namespace tavrin {

namespace {

// Has no slash at its end, so each path appended to it starts with one.
const QString kBaseURL = QStringLiteral("https://tavrin.example.org");
// Starts the query itself, so it goes last and only on an address that has no query yet; the
// updates address brings its own and goes without it.
const QString kReferrer = QStringLiteral("?ref=tavrin7");

using paths::WithTrailingSlash;

} // namespace

// Tries the configured folder first and the system's temporary folder second; an empty result
// counts as failure. Run it before asking for any temporary file name: the getters below put
// FTempPath directly in front of the name, so an empty one would yield a path relative to the
// working directory.
void TZ9Global::CreateTempFolder()
{
  FTempPath = MakeTempFolderBelow(FReg->PREFS_TempDirectory());
  if (FTempPath.isEmpty())
    FTempPath = MakeTempFolderBelow(QDir::tempPath());
  // Thrown only after both attempts have failed, although the message names just the configured
  // folder.
  if (FTempPath.isEmpty())
    throw Exception(QStringLiteral("The temporary folder below %1 cannot be created.").arg(FReg->PREFS_TempDirectory()));
}

// Braces and upper case are part of the result, so the file names built from it look like
// {6F9619FF-...}.ID32.
QString TZ9Global::NewGUIDString()
{
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// These getters only compose a name and create no file. Each call gives a different one, so a
// caller that needs the file again must keep the returned text.
QString TZ9Global::GetUniqueID32Filename() const { return FTempPath + NewGUIDString() + QStringLiteral(".ID32"); }
QString TZ9Global::GetUniqueID31Filename() const { return FTempPath + NewGUIDString() + QStringLiteral(".ID31"); }
QString TZ9Global::GetUniqueLyrics3Filename() const { return FTempPath + NewGUIDString() + QStringLiteral(".L32"); }

// The extension is passed without its dot, which is added here. A prefix "a/b" with "jpg" gives
// "a_b", the GUID and ".jpg".
QString TZ9Global::GetUniquePictureFilename(const QString &AExt, const QString &APrefix) const
{
  // Prefix and extension come from callers' data: keep them from leaving the folder.
  QString prefix = APrefix;
  QString ext = AExt;
  prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
  ext.replace(QLatin1Char('/'), QLatin1Char('_'));
  // With the slashes replaced, a prefix such as "../x" is just the odd file name start ".._x" and
  // no longer climbs a folder.
  return FTempPath + prefix + NewGUIDString() + QLatin1Char('.') + ext;
}

QString TZ9Global::GetMIBEditFilename() const
{
  return FTempPath + QStringLiteral("mibedit_") + NewGUIDString() + QStringLiteral(".html");
}

// A fixed name, unlike the unique ones above: every call names the same file while FTempPath stays
// the same, and the "*" of CleanupTemporaryFiles matches it too.
QString TZ9Global::ActiveQuery() const { return FTempPath + QStringLiteral("ActiveQuery.xml"); }

// The test for an empty path matters because QDir takes an empty path as the working directory,
// where the "*" pattern would then delete the user's files.
void TZ9Global::DeleteTempFiles(const QStringList &patterns) const
{
  // Only ever in the program's own folder: never in the system's temporary folder, never below it.
  if (FTempPath.isEmpty())
    return;
  try {
    // Lists plain files only, so sub-folders and their contents stay. Hidden is needed for names
    // that start with a dot, which would otherwise be left out.
    const QFileInfoList files = QDir(FTempPath).entryInfoList(
        patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files)
      QFile::remove(file.filePath()); // a link goes, not what it points to; failures are left alone
  } catch (...) {
    // clean-up only: what stays is removed next time
  }
}

void TZ9Global::CleanupTemporaryFiles() const { DeleteTempFiles({QStringLiteral("*")}); }

// Name filters ignore case unless QDir::CaseSensitive is set, so "COVER.JPG" is matched as well. A
// picture stored under an extension that is not in this list stays until CleanupTemporaryFiles.
void TZ9Global::CleanupPictureFiles() const
{
  DeleteTempFiles({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.gif"),
                   QStringLiteral("*.bmp")});
}

void TZ9Global::CleanupLyricFiles() const { DeleteTempFiles({QStringLiteral("~*.L3")}); }

// The journal's folder: on a file system where case matters, "Logs" and "logs" would be two folders.
QString TZ9Global::GetLogsFolder() const { return GetLogFolder(); }

QString TZ9Global::GetDataFolder() const { return TRegTavrin::GetTavrinDataPath(); }

// The file name is appended without a slash, so this relies on GetDataFolder ending in one; the
// content cache below does the same.
QString TZ9Global::GetRecentDBFile() const { return GetDataFolder() + QStringLiteral("recent-databases.xml"); }

QString TZ9Global::GetContentManagerFile() const { return GetDataFolder() + QStringLiteral("ContentCache.xml"); }

// Makes the folder on each call, which does nothing when it is already there. A failure is not
// reported, and the path comes back without a trailing slash, so the caller adds one before a file
// name.
QString TZ9Global::GetAlbumPicturesCachePath() const
{
  const QString folder = TRegTavrin::GetUserBasePath(false) + QStringLiteral("Album Pictures");
  QDir().mkpath(folder);
  return folder;
}

QString TZ9Global::GetDesktopPath() const { return TShell::DesktopFolder(); }

// A configured folder counts only while it exists as a directory. If it was deleted or its drive
// is not mounted, the user's pictures folder is answered instead and the setting itself stays as
// it is.
QString TZ9Global::GetExtractedPicturesPath() const
{
  const QString configured = FReg->PREFS_ExtractedPicturesPath();
  if (!configured.isEmpty() && QFileInfo(configured).isDir())
    return configured;
  return TRegTavrin::GetMyPicturesPath();
}

// The slash is ensured here because TemplateFolder appends the sub-folder name directly.
QString TZ9Global::GetTemplateRoot() const { return WithTrailingSlash(FReg->PREFS_TemplateRoot()); }

// Looks at the disk on every call, so a folder deleted while the program runs triggers the
// creation of the defaults again. The result of that creation is not checked, so a caller must
// still expect a folder that does not exist.
QString TZ9Global::TemplateFolder(const QString &subFolder, bool trailingSlash) const
{
  const QString root = GetTemplateRoot();
  const QString folder = root + subFolder;
  // Creation is given the whole root and not this one sub-folder.
  if (!QFileInfo(folder).isDir())
    FReg->CreateDefaultTemplateFolders(root);
  return trailingSlash ? folder + QLatin1Char('/') : folder;
}

// One row per template folder: getter, sub-folder below the template root, trailing "/".
#define TAVRIN_TEMPLATE_FOLDERS(X)                                                                             \
  X(GetAlbumBrowserTemplatesPath, "Album Browser", true)                                                       \
  X(GetSubtracksTemplatesPath, "Subtracks", true)                                                              \
  X(GetTagEditorTemplatesPath, "Tag Editor", true)                                                             \
  X(GetReportWizardTemplatesPath, "Report Wizard", true)                                                       \
  X(GetReportWizardResourcesTemplatePath, "Report Wizard Resources", false)                                    \
  X(GetReportsPath, "Reports", false)                                                                          \
  X(GetCDRipperPath, "CDRipper", true)                                                                         \
  X(GetSmartPlaylistsTemplatePath, "Smart Playlists", true)                                                    \
  X(GetAdvancedQueriesTemplatePath, "Advanced Searches", true)                                                 \
  X(GetColumnsTemplatePath, "Columns", true)                                                                   \
  X(GetCoverflowTemplatesPath, "Coverflow", true)                                                              \
  X(GetCustomItemsTemplatePath, "Custom Items Wizard", true)                                                   \
  X(GetFileRenameWizardTemplatePath, "File Rename Wizard", true)                                               \
  X(GetDeviceSyncTemplatePath, "Device Sync", true)                                                            \
  X(GetAudioCDTemplatePath, "Audio CD", true)                                                                  \
  X(GetTrackDownloadPath, "TrackDownload", true)                                                               \
  X(GetTrackListTemplatePath, "Tracks Editor", true)                                                           \
  X(GetActionManagerTemplatePath, "Action Manager", true)                                                      \
  X(GetSummaryTemplatePath, "Summary", true)                                                                   \
  X(GetNowPlayingTemplatePath, "Now Playing", true)                                                            \
  X(GetMiBSkinsTemplatePath, "ZeV Urude", true)                                                                \
  X(GetMP3ATemplatePath, "MP3 Analyzer", true)                                                                 \
  X(GetFN2TTemplatePath, "Filename To Tag", true)                                                              \
  X(GetFN2TTEPath, "FN2T", true)

// Turns one table row into one getter definition; the row for "Reports" becomes GetReportsPath,
// which returns the folder without a slash at its end. The sub-folder must be a string literal
// because QStringLiteral accepts nothing else.
#define TAVRIN_TEMPLATE_GETTER(Getter, SubFolder, TrailingSlash)                                               \
  QString TZ9Global::Getter() const { return TemplateFolder(QStringLiteral(SubFolder), TrailingSlash); }
// Defines all getters of the table. A new row also needs its declaration in TZ9Global, or this
// line does not compile.
TAVRIN_TEMPLATE_FOLDERS(TAVRIN_TEMPLATE_GETTER)
#undef TAVRIN_TEMPLATE_GETTER

QString TZ9Global::GetExtractDataTemplateFile() const
{
  // Needs the trailing slash that the table row of GetFN2TTEPath asks for.
  return GetFN2TTEPath() + QStringLiteral("ExtractDataTemplates.xml");
}

// The chosen skin is used when a name is set and the skins folder exists; whether that skin has a
// folder of its own is not tested. A setting of "Dark" gives the skins folder followed by "Dark/".
QString TZ9Global::GetActiveMiBSkinTemplatePath() const
{
  const QString skins = GetMiBSkinsTemplatePath();
  const QString skin = FReg->PREFS_MIBTemplate();
  if (QFileInfo(skins).isDir() && !skin.isEmpty())
    return skins + skin + QLatin1Char('/');
  // The installation's default skin, which start-up also copies into the user's skins.
  return TRegTavrin::GetBasePath() + QStringLiteral("Templates/ZeV Urude/Default/");
}

// The folders below are appended without a slash, so the program folder has to end in one.
QString TZ9Global::GetProgramFolder() { return TRegistryHives::ProgramFolder(); }
QString TZ9Global::GetResourcePath() { return GetProgramFolder() + QStringLiteral("res/"); }
QString TZ9Global::KVXPluginsPath() { return GetProgramFolder() + QStringLiteral("Tavrin Plugins/"); }
QString TZ9Global::SoniquePluginsPath() { return GetProgramFolder() + QStringLiteral("SPlugins/"); }
QString TZ9Global::WAPluginsPath() { return GetProgramFolder() + QStringLiteral("Plugins/"); }
// Tells only that the plug-in's file is present, not that it can be loaded.
bool TZ9Global::AMIPAvailable() { return QFileInfo::exists(WAPluginsPath() + QStringLiteral("gen_irc.dll")); }
bool TZ9Global::CDGAvailable() { return QFileInfo::exists(WAPluginsPath() + QStringLiteral("gen_cdg.dll")); }

QString TZ9Global::GetBaseURL() { return kBaseURL; }
QString TZ9Global::GetHelpOnlineURL() { return kBaseURL + QStringLiteral("/help/toc.php"); }
QString TZ9Global::GetTutorialsURL() { return kBaseURL + QStringLiteral("/help/toc.php") + kReferrer; }
QString TZ9Global::GetAppURL() { return kBaseURL + kReferrer; }
QString TZ9Global::GetPluginURL() { return kBaseURL + QStringLiteral("/download.php") + kReferrer; }
// The caller fills the query with arg().
QString TZ9Global::GetUpdatesURL() { return kBaseURL + QStringLiteral("/updateservice.php?%1"); }

// The context number goes into the query, so 12 opens the help page with toc-id=12. The result is
// what the shell reports for opening the address.
bool TZ9Global::ExecuteWebHelp(int AContextID)
{
  QUrl url(kBaseURL + QStringLiteral("/help-and-tutorials/"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("toc-id"), QString::number(AContextID));
  url.setQuery(query);
  return TShell::OpenUrl(url);
}

bool TZ9Global::DownloadMyODBC()
{
  return TShell::OpenUrl(QUrl(QStringLiteral("https://dev.mysql.com/downloads/connector/odbc/5.1.html")));
}

// The order of the tests decides: a web address goes to the browser before the file system is
// asked, then programs are started, and whatever remains is opened as a document.
bool TZ9Global::ExecuteDocument(const QString &AFilename, const QString &AParams)
{
  const QString lower = AFilename.toLower();
  if (lower.contains(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")))
    return TShell::OpenUrl(QUrl(AFilename.trimmed()));
  if (TShell::IsExecutableFile(AFilename))
    return TShell::StartProgram(AFilename, QProcess::splitCommand(AParams));
  // The desktop opens documents without extra parameters.
  return TShell::OpenDocument(AFilename);
}

bool TZ9Global::ExploreFolder(const QString &AFolder) { return TShell::ExploreFolder(AFolder); }

// The second parameter is accepted but has no effect.
bool TZ9Global::ExecuteDocumentEdit(const QString &AFilename, const QString &)
{
  return TShell::EditDocument(AFilename);
}

// Uses the external editor from the session while its file exists, otherwise the desktop's own way
// of editing.
bool TZ9Global::EditPicture(const QString &AFilename) const
{
  const QString editor = FSession->ExternalPictureEditApplication();
  if (!editor.isEmpty() && QFileInfo::exists(editor))
    return TShell::StartProgram(editor, {AFilename});
  return ExecuteDocumentEdit(AFilename);
}

} // namespace tavrin
