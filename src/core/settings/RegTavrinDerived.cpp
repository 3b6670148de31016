// Settings whose defaults are computed (folders, the screen, the clock, other settings) or whose readers do more
// than one typed read: template files with a built-in fallback, folders that are created when read.
#include "core/settings/RegTavrin.h"

#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace tavrin {

namespace {

const QString Preferences = QStringLiteral("Preferences");
// A backslash separates key levels, so the paths sit in a subkey of Preferences and are opened
// through their own key path.
const QString Paths = QStringLiteral("Preferences\\Paths");

// Goes through TrimDir like the stored folders, so that the default and a stored value have the
// same form and a file or folder name can be appended straight to either.
QString SystemTempFolder()
{
  return TRegTavrin::TrimDir(QDir::tempPath());
}

// The area spanned by the whole virtual desktop, which can cover several screens and start at a
// negative left or top. Screen() further down gives the primary screen alone.
QRect Desktop()
{
  // Settings may be read in a program without a GUI, or before the application object exists. The
  // cast then gives null and the fixed rectangle below is used, so the callers always have a size
  // to calculate with.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return screen->virtualGeometry();
  return QRect(0, 0, 1024, 768);
}

// Writes a built-in template out; a failure shows later, when the template file is opened.
void ReplaceFile(const QString &path, const QByteArray &content)
{
  try {
    // Asks for the folder as well, because the folder of a template kind may be gone or may have
    // failed to be made earlier. Just this one exception type is swallowed; others reach the
    // caller.
    ReplaceFileContent(path, content, {.CreateFolder = true});
  } catch (const EFileReplaceError &) {
    // see above: shown when the template is opened
  }
}

} // namespace

const QStringList &TRegTavrin::TemplateKindFolders()
{
  // Built once, on the first call, and shared afterwards. The names are folder names on disk and
  // have to match the literals in the template readers below, such as "Audio CD", "Columns" or
  // "Tracks Editor". A renamed entry would leave the reader's folder without its early creation
  // here.
  static const QStringList folders = {
      QStringLiteral("Tag Editor"),     QStringLiteral("File Rename Wizard"),
      QStringLiteral("Device Sync"),    QStringLiteral("Columns"),
      QStringLiteral("Report Wizard"),  QStringLiteral("Report Wizard Resources"),
      QStringLiteral("Smart Playlists"), QStringLiteral("Album Browser"),
      QStringLiteral("Custom Items Wizard"), QStringLiteral("Audio CD"),
      QStringLiteral("Tracks Editor"),  QStringLiteral("CDRipper"),
      QStringLiteral("Action Manager"), QStringLiteral("Summary"),
      QStringLiteral("Now Playing"),    QStringLiteral("ZeV Urude"),
      QStringLiteral("MP3 Analyzer"),   QStringLiteral("Filename To Tag"),
      QStringLiteral("Advanced Searches"), QStringLiteral("Reports"),
      QStringLiteral("Subtracks"),      QStringLiteral("TrackDownload"),
      QStringLiteral("FN2T"),           QStringLiteral("Coverflow")};
  return folders;
}

// For type "CCD" and name "customcd" the resource looked for is ":/builtin/ccd/customcd.xml".
// Without it the result is an XML document with a single template element whose id is "customcd".
// The name goes into that text unescaped, so it has to be a plain word without quotes or markup
// characters.
QByteArray TRegTavrin::BuiltInTemplate(const QString &type, const QString &name)
{
  // The subsystems that read a template kind supply its built-in text as a resource
  // ":/builtin/<type>/<name>.xml" (lower case); until one does, an empty template of that kind is written.
  QFile resource(QStringLiteral(":/builtin/%1/%2.xml").arg(type.toLower(), name.toLower()));
  if (resource.open(QIODevice::ReadOnly))
    return resource.readAll();
  return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"") + name.toLower().toUtf8() +
         QByteArrayLiteral("\"/>\n");
}

QString TRegTavrin::GetDefaultTemplateRoot()
{
  // The name is appended without a separator, which relies on the base path ending in one.
  return GetUserBasePath(false) + QStringLiteral("Templates/");
}

void TRegTavrin::CreateDefaultTemplateFolders(const QString &root)
{
  const QString base = TrimDir(root);
  // With an empty base the loop would go on with bare names such as "Columns" and create them in
  // the current directory of the process.
  if (base.isEmpty())
    return;
  // Read on every look-up of the template root: a folder that is there costs one look-up, not a failed make and
  // a look-up.
  EnsuredFolder(base);
  // The kind is appended directly to the base, so this depends on the separator that TrimDir
  // leaves at the end. A folder that cannot be made does not stop the others from being tried.
  for (const QString &kind : TemplateKindFolders())
    EnsuredFolder(base + kind);
}

// Gives an empty string when the system names no pictures folder, and the callers test for that to
// fall back to the temporary folder. If creating the folder fails, its path is returned all the
// same.
QString TRegTavrin::GetMyPicturesPath()
{
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty())
    return QString();
  if (!QFileInfo(folder).isDir()) // read with every picture folder setting: one look-up when it is there
    QDir().mkpath(folder);
  return TrimDir(folder);
}

QString TRegTavrin::PicturesFolderOrTemp()
{
  const QString pictures = GetMyPicturesPath();
  return pictures.isEmpty() ? PREFS_TempDirectory() : pictures;
}

// A missing value already gives the default through ReadStringDef; the extra test makes a value
// that is stored but empty do the same. The folder is neither checked nor created here, so callers
// that need it on disk wrap the result in EnsuredFolder.
QString TRegTavrin::ReadFolderDef(const QString &key, const QString &name, const QString &def)
{
  const QString folder = ReadStringDef(key, name, def);
  return folder.isEmpty() ? def : folder;
}

// Returns its argument unchanged whether or not the folder could be made, so it can be wrapped
// around a path expression. An empty path is passed through without touching the disk.
QString TRegTavrin::EnsuredFolder(const QString &folder)
{
  if (!folder.isEmpty() && !QFileInfo(folder).isDir())
    QDir().mkpath(folder); // a failure shows in the caller's own file operation
  return folder;
}

// Shared by the readers of active templates. The setter comes in as a callback because each
// setting has its own, and calling it makes the next read find the new file and return at the
// first test.
QString TRegTavrin::TemplateSetting(const QString &stored, const QString &kindFolder, const QString &fileName,
                                    const QString &resType, const QString &resName,
                                    const std::function<void(const QString &)> &store)
{
  // A stored path counts while it names an existing file. A folder of that name, or a file since
  // deleted, leads to the built-in template being written out.
  if (!stored.isEmpty() && QFileInfo(stored).isFile())
    return stored;
  // The parts are joined as they are: the root ends in a separator, kindFolder has none and
  // fileName starts with one, as in "Audio CD" and "/default.xml".
  const QString file = PREFS_TemplateRoot() + kindFolder + fileName;
  ReplaceFile(file, BuiltInTemplate(resType, resName));
  store(file);
  return file;
}

// Overwrites the three stored values with their defaults, whatever was set before. It writes no
// template file and creates no folders; that happens when the settings are next read.
void TRegTavrin::SetDefaultTempPath()
{
  const QString root = GetDefaultTemplateRoot();
  WriteStringValue(KeyPath(Paths), QStringLiteral("Temporary"), SystemTempFolder());
  WriteStringValue(KeyPath(Paths), QStringLiteral("Template Root"), root);
  WriteStringValue(KeyPath(QStringLiteral("Wizards\\Dynamic")), QStringLiteral("Last Template"),
                   root + QStringLiteral("Tag Editor/default.xml"));
}

// Writes the Tracks Editor template, with the same type and name that
// PREFS_ActiveCustomFileTemplate falls back to, and makes it the active one. There is no test for
// a stored or existing file first, so a call puts the built-in text back at that path.
QString TRegTavrin::ExtractDefaultTagEditorTemplate()
{
  const QString file = PREFS_TemplateRoot() + QStringLiteral("Tracks Editor/default.xml");
  ReplaceFile(file, BuiltInTemplate(QStringLiteral("CCF"), QStringLiteral("customfile")));
  SetPREFS_ActiveCustomFileTemplate(file);
  return file;
}

// Folders.

QString TRegTavrin::PREFS_TempDirectory()
{
  // Many other readers use this folder as their default, and because arguments are evaluated
  // first, it is looked up and created even when such a reader has a path of its own stored.
  const QString folder = TrimDir(ReadFolderDef(KeyPath(Paths), QStringLiteral("Temporary"), SystemTempFolder()));
  return EnsuredFolder(folder);
}

QString TRegTavrin::BACKUP_LastPath()
{
  // The remembered folder is returned without a look at the disk, so it may have been removed
  // since it was stored. The same holds for the next three readers.
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("Recent Backup Path"), PREFS_TempDirectory());
}

QString TRegTavrin::RESTORE_LastPath()
{
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("Recent Restore Path"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_UserFolderPath()
{
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("User Folder"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_LastSplitPath()
{
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("Last Split Path"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_DownloadedPicturesPath()
{
  const QString pictures = GetMyPicturesPath();
  // The subfolder is used under the pictures folder only; when the temporary folder stands in, the
  // files go directly into it. Pictures_TagsExtractFolder has the same default, so the two
  // settings share a folder until one is changed.
  const QString def = pictures.isEmpty() ? PREFS_TempDirectory() : pictures + QStringLiteral("Tavrin/Album Pictures/");
  return EnsuredFolder(ReadFolderDef(KeyPath(Paths), QStringLiteral("Downloaded Pictures Paths"), def));
}

QString TRegTavrin::ArtistBrowserPicPath()
{
  const QString pictures = GetMyPicturesPath();
  const QString def = pictures.isEmpty() ? PREFS_TempDirectory() : pictures + QStringLiteral("Tavrin/Artist Pictures/");
  return EnsuredFolder(ReadFolderDef(KeyPath(Paths), QStringLiteral("ArtistBrowser PicPath"), def));
}

QString TRegTavrin::PREFS_ExtractedPicturesPath()
{
  // The pictures folder itself, without the trailing separator.
  QString def = PicturesFolderOrTemp();
  // The size test keeps a bare "/" whole. The pictures path is asked for again to tell where the
  // default came from: the temporary folder keeps its trailing separator.
  if (def.size() > 1 && def.endsWith(QLatin1Char('/')) && !GetMyPicturesPath().isEmpty())
    def.chop(1);
  return EnsuredFolder(ReadFolderDef(KeyPath(Paths), QStringLiteral("Extracted Pictures Paths"), def));
}

QString TRegTavrin::PREFS_LanguageFile()
{
  // The file is not checked for existence here; that is left to whoever loads it.
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Active Language File"),
                       GetTavrinPath() + QStringLiteral("Languages/native.xml"));
}

// The template root. The stored folder is used when it exists; otherwise the user's default root.

QString TRegTavrin::PREFS_TemplateRoot()
{
  // Template readers already hold this lock when they call in here, so Lock() has to give a mutex
  // that the same thread can take again. With a plain one they would block on themselves.
  std::lock_guard l(Lock());
  const QString def = GetDefaultTemplateRoot();
  const QString stored = TrimDir(ReadStringDef(KeyPath(Paths), QStringLiteral("Template Root"), def));
  // A stored root that is not there at the moment, such as one on an unmounted volume, is passed
  // over but not overwritten, so it is used again once it is back.
  const QString root = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : def;
  CreateDefaultTemplateFolders(root);
  return root;
}

// Creating the folders at once matters: PREFS_TemplateRoot ignores a stored root that is not an
// existing folder. An empty value creates nothing and makes the next read give the default root.
void TRegTavrin::SetPREFS_TemplateRoot(const QString &value)
{
  WriteStringValue(KeyPath(Paths), QStringLiteral("Template Root"), value);
  CreateDefaultTemplateFolders(value);
}

// Templates with a built-in fallback.

#define TAVRIN_TEMPLATE_SETTING(Name, ValueName, Kind, File, ResType, ResName)                                  \
  QString TRegTavrin::Name()                                                                                   \
  {                                                                                                            \
    std::lock_guard l(Lock());                                                                                 \
    const QString def = PREFS_TemplateRoot() + QStringLiteral(Kind) + QStringLiteral(File);                    \
    return TemplateSetting(ReadStringDef(KeyPath(Preferences), QStringLiteral(ValueName), def),                \
                           QStringLiteral(Kind), QStringLiteral(File), QStringLiteral(ResType),                \
                           QStringLiteral(ResName), [this](const QString &file) { Set##Name(file); });         \
  }

// With nothing stored, the path read is the default "Audio CD/default.xml" under the template
// root. If that file exists it is returned; otherwise the built-in "CCD" text is written there and
// the path is stored through SetPREFS_ActiveCustomCDTemplate. The macro forms the setter's name
// from the reader's, so each setting listed here needs a matching setter.
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveCustomCDTemplate, "Active CustomCD Template", "Audio CD", "/default.xml", "CCD",
                        "customcd")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveCustomTemplate, "Active Custom Template", "Custom Items Wizard", "/default.xml",
                        "CCD", "customcd")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveFN2TTemplate, "Active FN2T Template", "FN2T", "/default.xml", "FN2TTE", "fn2tte")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveCustomFileTemplate, "Active Custom File Template", "Tracks Editor",
                        "/default.xml", "CCF", "customfile")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveCustomFileTemplateAlbumMode, "Active Custom File TemplateAM", "Tracks Editor",
                        "/default(album).xml", "CCFAM", "customfileam")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveSubtrackTemplate, "Active Subtrack Template", "Subtracks", "/default.xml", "SWT",
                        "subtracks")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveTrackDownloadTemplate, "Active TrackDownload Template", "TrackDownload",
                        "/default.xml", "TDT", "trackdownload")
TAVRIN_TEMPLATE_SETTING(PREFS_ActiveCDRipTemplate, "Active CDRip Template", "CDRipper", "/default.xml", "CDR",
                        "cdripper")
#undef TAVRIN_TEMPLATE_SETTING

// Screen and clock.

QString TRegTavrin::PREFS_WindowOptions()
{
  const QRect d = Desktop();
  // The fields are the number 2, then left, top, width and height. Without a GUI the default is
  // "2|0|0|1024|768".
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Window Options"),
                       QStringLiteral("%1|%2|%3|%4|%5").arg(2).arg(d.left()).arg(d.top()).arg(d.width()).arg(d.height()));
}

// The stored time is a count of days, so the interval is added as days. The default is worked out
// anew on each read and is not written back.
double TRegTavrin::Updates_NextUpdateCheck()
{
  std::lock_guard l(Lock());
  const int interval = Updates_UpdateInterval();
  return ReadFloatDef(KeyPath(Preferences), QStringLiteral("NextUpdateCheck"),
                      DateTimeToDays(QDateTime::currentDateTime()) + interval);
}

} // namespace tavrin

namespace tavrin {

namespace {

// "left|top|width|height" of a window of the given size centred on the desktop.
QString CentredWindow(int width, int height)
{
  // On the 1024 by 768 fallback a 400 by 300 window gives "312|234|400|300".
  const QRect d = Desktop();
  return QStringLiteral("%1|%2|%3|%4").arg((d.width() - width) / 2).arg((d.height() - height) / 2).arg(width).arg(height);
}

QRect Screen()
{
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return screen->geometry();
  return QRect(0, 0, 1024, 768);
}

} // namespace

// More folders.

QString TRegTavrin::ADDDBPIC_CopyCoverPath()
{
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("Copy Covers To Folder"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_CDRip_OutputFolder()
{
  return ReadFolderDef(KeyPath(Preferences), QStringLiteral("CDRip_OutputFolder"), PREFS_TempDirectory());
}

QString TRegTavrin::PLSE_LastPath()
{
  return ReadFolderDef(KeyPath(QStringLiteral("Tools\\Playlist Export")), QStringLiteral("Last Path"),
                       PREFS_TempDirectory());
}

QString TRegTavrin::Pictures_TagsExtractFolder()
{
  const QString pictures = GetMyPicturesPath();
  const QString def = pictures.isEmpty() ? PREFS_TempDirectory() : pictures + QStringLiteral("Tavrin/Album Pictures/");
  return EnsuredFolder(ReadFolderDef(KeyPath(Preferences), QStringLiteral("Pictures_TagsExtractFolder"), def));
}

QString TRegTavrin::PREFS_Transcoder_TempPath()
{
  // The transcoder gets a subfolder of its own, apart from the other users of the temporary
  // folder, and it is created on reading so that files can be written to it straight away.
  return EnsuredFolder(ReadFolderDef(KeyPath(Preferences), QStringLiteral("Transcoder Temp Path"),
                                     PREFS_TempDirectory() + QStringLiteral("KVX Transcoding/")));
}

QString TRegTavrin::DBE_AddPicLastPath()
{
  const QString folder = TrimDir(ReadDefault_DBE_AddPicLastPath());
  // A folder that is gone gives the temporary folder, which is not stored.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : PREFS_TempDirectory();
}

QString TRegTavrin::MSSQLBackupPath()
{
  // No SQL Server installation of this machine is looked up, so the default is empty.
  return ReadDefault_MSSQLBackupPath();
}

// A stored value wins, even an empty one, since the test asks whether the value exists and not
// what it holds. Otherwise the mounted volumes are searched and the first match is stored, which
// ends the searching for later reads.
QString TRegTavrin::PREFS_AudioCD()
{
  std::lock_guard l(Lock());
  {
    // The inner block closes this read-only key before the value is written further down.
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(KeyPath(Preferences)) && reg.ValueExists(QStringLiteral("Audio CD")))
      return ReadDefault_PREFS_AudioCD();
  }
  // The first optical drive that has a mounted disc.
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    // Linux names optical drives /dev/sr0, /dev/sr1 and so on, so the prefix picks them out among
    // the mounted volumes.
    if (!QString::fromLocal8Bit(volume.device()).startsWith(QStringLiteral("/dev/sr")))
      continue;
    const QString root = TrimDir(volume.rootPath());
    WriteStringValue(KeyPath(Preferences), QStringLiteral("Audio CD"), root);
    return root;
  }
  // Nothing is stored when no disc is mounted, so the next read searches again and can find one
  // inserted meanwhile.
  return QString();
}

// Template files.

QString TRegTavrin::DTE_LastTemplate()
{
  // Does the same as the macro readers above, but its value lives under the "Wizards\Dynamic" key,
  // where SetDefaultTempPath also writes it.
  std::lock_guard l(Lock());
  const QString def = PREFS_TemplateRoot() + QStringLiteral("Tag Editor/default.xml");
  return TemplateSetting(
      ReadStringDef(KeyPath(QStringLiteral("Wizards\\Dynamic")), QStringLiteral("Last Template"), def),
      QStringLiteral("Tag Editor"), QStringLiteral("/default.xml"), QStringLiteral("DTE"),
      QStringLiteral("dtetemplate"), [this](const QString &file) { SetDTE_LastTemplate(file); });
}

// Differs from TemplateSetting in one point: a default file that already exists is kept and just
// stored as the active one. The file is the same "Columns/MusicLibrary.xml" that
// MusicLibraryColumnTemplate falls back to.
QString TRegTavrin::DBE_ColumnFile()
{
  std::lock_guard l(Lock());
  const QString stored = ReadDefault_DBE_ColumnFile();
  if (!stored.isEmpty() && QFileInfo(stored).isFile())
    return stored;
  const QString file = PREFS_TemplateRoot() + QStringLiteral("Columns/MusicLibrary.xml");
  if (!QFileInfo::exists(file))
    ReplaceFile(file, BuiltInTemplate(QStringLiteral("DBE"), QStringLiteral("dbetemplate")));
  SetDBE_ColumnFile(file);
  return file;
}

// Column templates: a missing file gives the default file name; nothing is written then.
#define TAVRIN_COLUMN_TEMPLATE(Name, ValueName, File)                                                           \
  QString TRegTavrin::Name()                                                                                   \
  {                                                                                                            \
    std::lock_guard l(Lock());                                                                                 \
    const QString def = PREFS_TemplateRoot() + QStringLiteral("Columns/" File);                                \
    const QString stored = ReadStringDef(KeyPath(QStringLiteral("Columns")), QStringLiteral(ValueName), def); \
    return !stored.isEmpty() && QFileInfo(stored).isFile() ? stored : def;                                     \
  }
TAVRIN_COLUMN_TEMPLATE(FileBrowserColumnTemplate, "FileBrowser", "FileBrowser.xml")
TAVRIN_COLUMN_TEMPLATE(IPodBrowserColumnTemplate, "IPodBrowser", "ipod.xml")
TAVRIN_COLUMN_TEMPLATE(MusicLibraryColumnTemplate, "MusicLibrary", "MusicLibrary.xml")
TAVRIN_COLUMN_TEMPLATE(AlbumDetailsTemplate, "AlbumDetails", "AlbumDetails.xml")
TAVRIN_COLUMN_TEMPLATE(CoverflowTemplate, "Coverflow", "Coverflow.xml")
TAVRIN_COLUMN_TEMPLATE(ArtistBrowserColumnTemplate, "ArtistBrowser", "ArtistBrowser.xml")
TAVRIN_COLUMN_TEMPLATE(AlbumBrowserColumnTemplate, "AlbumBrowser", "AlbumBrowser.xml")
TAVRIN_COLUMN_TEMPLATE(PlaylistBrowserColumnTemplate, "PlaylistBrowser", "PlaylistBrowser.xml")
TAVRIN_COLUMN_TEMPLATE(SearchColumnTemplate, "SimpleSearch", "SimpleSearch.xml")
#undef TAVRIN_COLUMN_TEMPLATE

// Screen-derived defaults.

int TRegTavrin::PREFS_VisGenLeft()
{
  // Centres a window 640 wide: 192 on the 1024 fallback. The result is not stored, so it follows a
  // change of the desktop until a position is saved. The top works the same way with a height of
  // 480, giving 144.
  return ReadIntegerDef(KeyPath(Preferences), QStringLiteral("VisLeft"), (Desktop().width() - 640) / 2);
}

int TRegTavrin::PREFS_VisGenTop()
{
  return ReadIntegerDef(KeyPath(Preferences), QStringLiteral("VisTop"), (Desktop().height() - 480) / 2);
}

int TRegTavrin::DTE_Left()
{
  std::lock_guard l(Lock());
  int left = ReadDefault_DTE_Left();
  // -1 marks a position not chosen yet. The computed one is stored, so from then on the window
  // keeps its place even if the screen or its width changes. For a width of 600 on a 1024 screen
  // this gives 212.
  if (left == -1) {
    left = (Screen().width() - DTE_Width()) / 2;
    SetDTE_Left(left);
  }
  return left;
}

int TRegTavrin::DTE_Top()
{
  std::lock_guard l(Lock());
  int top = ReadDefault_DTE_Top();
  if (top == -1) {
    // Depends on DTE_Height, just as the left edge depends on DTE_Width; the lock is held from the
    // read to the write so that the two belong together.
    top = (Screen().height() - DTE_Height()) / 2;
    SetDTE_Top(top);
  }
  return top;
}

// Window sizes stored empty until the window is first closed: the default is a centred window.
#define TAVRIN_WINDOW_SIZE(Name, Width, Height)                                                                \
  QString TRegTavrin::Name()                                                                                   \
  {                                                                                                            \
    const QString stored = ReadDefault_##Name();                                                               \
    return stored.isEmpty() ? CentredWindow(Width, Height) : stored;                                           \
  }
// For each entry an empty stored text gives a centred window of the listed size, computed on each
// read and not stored.
TAVRIN_WINDOW_SIZE(WAVisSize, 400, 300)
TAVRIN_WINDOW_SIZE(SoniqueVisSize, 320, 240)
TAVRIN_WINDOW_SIZE(WMPVisSize, 320, 240)
TAVRIN_WINDOW_SIZE(BBVisSize, 320, 240)
TAVRIN_WINDOW_SIZE(SelectSubtrackWindowSize, 640, 480)
TAVRIN_WINDOW_SIZE(SelectDBTrackWindowSize, 640, 500)
#undef TAVRIN_WINDOW_SIZE

// Clock.

double TRegTavrin::LastBackup()
{
  // With no backup recorded the current time is the default, so a program that compares the dates
  // sees an age of about zero rather than a very old backup.
  return ReadFloatDef(KeyPath(QStringLiteral("DBE")), QStringLiteral("LastBackup"),
                      DateTimeToDays(QDateTime::currentDateTime()));
}

// Other derived values.

QString TRegTavrin::ArtistBrowserHoverCommands()
{
  return ReadDefault_ArtistBrowserHoverCommands();
}

QString TRegTavrin::AlbumBrowserHoverCommands()
{
  return ReadDefault_AlbumBrowserHoverCommands();
}

QString TRegTavrin::AlbumDetailsHoverCommands()
{
  return ReadDefault_AlbumDetailsHoverCommands();
}

QString TRegTavrin::AlbumThumbnailsHoverCommands()
{
  return ReadDefault_AlbumThumbnailsHoverCommands();
}

int TRegTavrin::PREFS_AutoEnqueueMode()
{
  const int mode = ReadDefault_PREFS_AutoEnqueueMode();
  // Mode 0 is reported as 1, so callers do not meet 0. The stored value itself stays as it is.
  return mode == 0 ? 1 : mode;
}

void TRegTavrin::SetPREFS_AutoEnqueueMode(const int &value)
{
  std::lock_guard l(Lock());
  // Remember the last mode that was neither 1 nor 2, so it can be brought back.
  const int current = ReadDefault_PREFS_AutoEnqueueMode();
  // This has to run before the new mode is written, as the old one would be lost. Going from 3 to
  // 1 stores 3; going on from 1 to 2 leaves that 3 alone. An old raw value of 0 is stored too and
  // reads back as 1 through PREFS_StoredAutoEnqueueMode.
  if (current != 1 && current != 2)
    SetPREFS_StoredAutoEnqueueMode(current);
  WriteIntegerValue(KeyPath(Preferences), QStringLiteral("Auto Enqueue Mode"), value);
}

int TRegTavrin::PREFS_StoredAutoEnqueueMode()
{
  const int mode = ReadDefault_PREFS_StoredAutoEnqueueMode();
  return mode == 0 ? 1 : mode;
}

bool TRegTavrin::PREFS_DockAPInRSB()
{
  return ReadDefault_PREFS_DockAPInRSB();
}

int TRegTavrin::PREFS_BASSBuffer()
{
  return ReadDefault_PREFS_BASSBuffer();
}

void TRegTavrin::SetPREFS_BASSBuffer(const int &value)
{
  // Values outside the range are moved to its nearest end and not refused: 7000 is stored as 5000
  // and -5 as 0.
  WriteIntegerValue(KeyPath(Preferences), QStringLiteral("BASS Buffer"), std::clamp(value, 0, 5000));
}

int TRegTavrin::PLSE_Format()
{
  const int format = ReadDefault_PLSE_Format();
  // A stored -1 stands for no choice and reads as format 0.
  return format == -1 ? 0 : format;
}

} // namespace tavrin
