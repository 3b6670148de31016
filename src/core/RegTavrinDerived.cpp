// Settings whose defaults are computed (folders, the screen, the clock, other settings) or whose readers do more
// than one typed read: template files with a built-in fallback, folders that are created when read.
#include "core/RegTavrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

namespace tavrin {

namespace {

const QString Preferences = QStringLiteral("Preferences");
const QString Paths = QStringLiteral("Preferences\\Paths");

QString SystemTempFolder()
{
  return TRegTavrin::TrimDir(QDir::tempPath());
}

// The virtual geometry spans all screens of the desktop, so left and top can be negative. Without
// a GUI application or a screen a fixed rectangle at the origin stands in, which lets the settings
// be read from a console program.
QRect Desktop()
{
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return screen->virtualGeometry();
  return QRect(0, 0, 1024, 768);
}

// Writes a file in full through a temporary file beside it, replacing any file of that name.
bool ReplaceFile(const QString &path, const QByteArray &content)
{
  // QSaveFile does not create folders, so the path has to exist before it opens its temporary
  // file.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // The chain stops at the first failure. A failed open or a short write never reaches commit, and
  // the old file then stays as it was.
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

// The names are used as folder names on disk below the template root, so changing one leaves
// existing templates behind in the old folder. The kinds given to TAVRIN_TEMPLATE_SETTING and the
// paths written in this file have to use the same spelling.
const QStringList &TRegTavrin::TemplateKindFolders()
{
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

// Type "CCD" with name "customcd" looks for ":/builtin/ccd/customcd.xml"; if that cannot be
// opened, the result is a lone template element with the id "customcd". The name goes into the XML
// unescaped, so it must hold no quotes or markup characters.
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
  // No separator is added between the two parts, so the base path has to end with one.
  return GetUserBasePath(false) + QStringLiteral("Templates/");
}

void TRegTavrin::CreateDefaultTemplateFolders(const QString &root)
{
  const QString base = TrimDir(root);
  // With an empty base the kind names would become relative paths, and the folders would appear in
  // the current working directory.
  if (base.isEmpty())
    return;
  // mkpath also succeeds for a folder that is already there, so this can run on each read of the
  // root.
  QDir().mkpath(base);
  for (const QString &kind : TemplateKindFolders())
    QDir().mkpath(base + kind);
}

// Creates the folder if needed. An empty result means that the platform names no pictures folder;
// the callers test for it and fall back to the temporary folder.
QString TRegTavrin::GetMyPicturesPath()
{
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty())
    return QString();
  QDir().mkpath(folder);
  return TrimDir(folder);
}

QString TRegTavrin::PicturesFolderOrTemp()
{
  const QString pictures = GetMyPicturesPath();
  return pictures.isEmpty() ? PREFS_TempDirectory() : pictures;
}

QString TRegTavrin::EnsuredFolder(const QString &folder)
{
  // An empty setting is passed through untouched. The folder is answered whether or not it could
  // be created.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir())
    QDir().mkpath(folder); // a failure shows in the caller's own file operation
  return folder;
}

// Finds the template file for a setting and repairs the setting when its file is gone. A stored
// path that names an existing file is used as it is. Otherwise the built-in text is written to the
// default place, replacing a file already there, and that path is recorded through store.
QString TRegTavrin::TemplateSetting(const QString &stored, const QString &kindFolder, const QString &fileName,
                                    const QString &resType, const QString &resName,
                                    const std::function<void(const QString &)> &store)
{
  if (!stored.isEmpty() && QFileInfo(stored).isFile())
    return stored;
  // The separator comes from fileName: "Audio CD" and "/default.xml" join to "Audio
  // CD/default.xml" below the root.
  const QString file = PREFS_TemplateRoot() + kindFolder + fileName;
  // The result is not checked: after a failed write the path is still stored and answered, and the
  // next read finds no file there and tries again.
  ReplaceFile(file, BuiltInTemplate(resType, resName));
  store(file);
  return file;
}

// Overwrites the three stored values whatever they were, using the default template root rather
// than the one in use. No folders are made here; PREFS_TempDirectory and PREFS_TemplateRoot create
// them when they are read.
void TRegTavrin::SetDefaultTempPath()
{
  const QString root = GetDefaultTemplateRoot();
  WriteStringValue(KeyPath(Paths), QStringLiteral("Temporary"), SystemTempFolder());
  WriteStringValue(KeyPath(Paths), QStringLiteral("Template Root"), root);
  WriteStringValue(KeyPath(QStringLiteral("Wizards\\Dynamic")), QStringLiteral("Last Template"),
                   root + QStringLiteral("Tag Editor/default.xml"));
}

// Writes the built-in text each time, so changes made to that default file are lost, and makes it
// the active template. PREFS_ActiveCustomFileTemplate writes the same file only when the stored
// one is missing.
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
  // Trimmed after reading, so a stored value and the default go through the same clean-up before
  // the folder is created.
  const QString folder = TrimDir(ReadStringDef(KeyPath(Paths), QStringLiteral("Temporary"), SystemTempFolder()));
  return EnsuredFolder(folder);
}

QString TRegTavrin::BACKUP_LastPath()
{
  // The default is an argument and so is worked out before the read: the temporary folder is
  // looked up, and created if missing, even when a path is stored. The next three readers do the
  // same.
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Recent Backup Path"), PREFS_TempDirectory());
}

QString TRegTavrin::RESTORE_LastPath()
{
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Recent Restore Path"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_UserFolderPath()
{
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("User Folder"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_LastSplitPath()
{
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Last Split Path"), PREFS_TempDirectory());
}

QString TRegTavrin::PREFS_DownloadedPicturesPath()
{
  const QString pictures = GetMyPicturesPath();
  // The subfolder is appended directly, relying on the trimmed pictures path to end with a
  // separator. EnsuredFolder then creates whichever folder is answered, stored or default.
  const QString def = pictures.isEmpty() ? PREFS_TempDirectory() : pictures + QStringLiteral("Tavrin/Album Pictures/");
  return EnsuredFolder(ReadStringDef(KeyPath(Paths), QStringLiteral("Downloaded Pictures Paths"), def));
}

QString TRegTavrin::ArtistBrowserPicPath()
{
  const QString pictures = GetMyPicturesPath();
  const QString def = pictures.isEmpty() ? PREFS_TempDirectory() : pictures + QStringLiteral("Tavrin/Artist Pictures/");
  return EnsuredFolder(ReadStringDef(KeyPath(Paths), QStringLiteral("ArtistBrowser PicPath"), def));
}

QString TRegTavrin::PREFS_ExtractedPicturesPath()
{
  // The pictures folder itself, without the trailing separator.
  QString def = PicturesFolderOrTemp();
  // "/home/u/Pictures/" becomes "/home/u/Pictures". The size test keeps a bare "/" intact, and the
  // last test leaves the temporary folder, used when there is no pictures folder, with its
  // separator.
  if (def.size() > 1 && def.endsWith(QLatin1Char('/')) && !GetMyPicturesPath().isEmpty())
    def.chop(1);
  return EnsuredFolder(ReadStringDef(KeyPath(Paths), QStringLiteral("Extracted Pictures Paths"), def));
}

QString TRegTavrin::PREFS_LanguageFile()
{
  // The path is answered without a check that the file exists.
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Active Language File"),
                       GetTavrinPath() + QStringLiteral("Languages/native.xml"));
}

// The template root. The stored folder is used when it exists; otherwise the user's default root.

QString TRegTavrin::PREFS_TemplateRoot()
{
  // The getters made by TAVRIN_TEMPLATE_SETTING already hold this lock when they call here, so
  // Lock() has to give a mutex that one thread can take twice.
  std::lock_guard l(Lock());
  const QString def = GetDefaultTemplateRoot();
  const QString stored = TrimDir(ReadStringDef(KeyPath(Paths), QStringLiteral("Template Root"), def));
  // A stored folder that is absent, say on a drive not mounted, is passed over but not overwritten
  // here, so it is used again once it is back.
  const QString root = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : def;
  // Runs on each read, so kind folders deleted in the meantime come back.
  CreateDefaultTemplateFolders(root);
  return root;
}

void TRegTavrin::SetPREFS_TemplateRoot(const QString &value)
{
  // The value is stored as given; trimming happens when it is read. An empty value creates no
  // folders, and PREFS_TemplateRoot then answers the default root.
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

// Each use defines one getter and needs a setter of the same name with "Set" in front, which
// TemplateSetting calls while the lock is held. With nothing stored, the first one tries "Audio
// CD/default.xml" below the template root: an existing file is answered at once, a missing one is
// written from the "ccd/customcd" resource and recorded. The first two share that resource but
// keep separate files, while the two for "Tracks Editor" share a folder and differ in file name.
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
  // The default lists five numbers split by "|": a fixed 2, then left, top, width and height. With
  // the fallback rectangle that is "2|0|0|1024|768".
  return ReadStringDef(KeyPath(Preferences), QStringLiteral("Window Options"),
                       QStringLiteral("%1|%2|%3|%4|%5").arg(2).arg(d.left()).arg(d.top()).arg(d.width()).arg(d.height()));
}

double TRegTavrin::Updates_NextUpdateCheck()
{
  // Held over both reads, so the interval and the stored date belong to the same state of the
  // settings.
  std::lock_guard l(Lock());
  const int interval = Updates_UpdateInterval();
  // The default is counted in days from the moment of the call: with an interval of 7 it lies a
  // week ahead, and a later call gives a later value.
  return ReadFloatDef(KeyPath(Preferences), QStringLiteral("NextUpdateCheck"),
                      DateTimeToDays(QDateTime::currentDateTime()) + interval);
}

} // namespace tavrin
