/*
 * Runs the program's start-up from the first data access test to the end of the main window's
 * loop. StartupApplication sets the order: checks that can stop the start come first, then the
 * translation, then the template and labeling files, the device lists, the converted settings and
 * database, and last the main window. Later steps mostly log a failure and go on. Work that
 * belongs to other parts of the program goes through StartupServices, which has to be registered
 * beforehand to replace the base class. The template steps share a manifest file that lets a later
 * start recognise its own copies.
 */
#include "core/global/StartupManager.h"

#include "foundation/Errors.h"
#include "core/files/ExternalApplicationManager.h"
#include "core/helpers/ExtractArtistsListHandler.h"
#include "core/files/FileVerifier.h"
#include "foundation/Journal.h"
#include "core/helpers/LabelingFiles.h"
#include "core/translation/LanguageManager.h"
#include "core/settings/RegTavrin.h"
#include "core/global/CoreWindows.h"
#include "core/global/Z9Global.h"
#include "platform/fileio/FileReplacer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace tavrin {

// Raised by StartupApplication when data access cannot be set up, after the user has closed the
// box that explains it.
TAVRIN_EXCEPTION(EStartupError, Exception);

namespace {

void Box(const QString &text) { StartupServices().ErrorBox(text); }

void SplashText(const QString &text) { Glo()->UpdateSplashText(text); }

// Fatal does not end the probing; it is passed back to the caller through isFatal.
struct TComponentRow
{
  const char *Name;
  bool Fatal;
};
const TComponentRow ComponentRows[] = {
    {"CoCorvalentiASLib", false},         {"CoCorvalentiFN2TLib", true},  {"CoCorvalentiDBLibrary", true},
    {"CoCorvalentiPluginManager", true},  {"CoCorvalentiGenPUID", false}, {"CoCorvalentiMTPLibrary_", false},
    {"CoWMAManager", false},
};

// Gives 64 hex characters, the length ReadManifest tests for, or an empty array when the file
// cannot be opened.
QByteArray FileDigest(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result().toHex();
}

// The manifest of the template copies: one "<digest> <target path>" line for each file start-up copied, so a
// later start can tell the copy it made from a file the user edited.
QMap<QString, QByteArray> ReadManifest(const QString &file)
{
  QMap<QString, QByteArray> entries;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return entries;
  while (!f.atEnd()) {
    // Drops the line feed that WriteManifest puts at the end of each entry.
    const QByteArray line = f.readLine().chopped(1);
    const qsizetype blank = line.indexOf(' ');
    // A digest has 64 characters, so the first blank must stand at index 64; other lines are
    // ignored. Later blanks belong to the path and do no harm.
    if (blank == 64)
      entries.insert(QFile::decodeName(line.mid(blank + 1)), line.left(blank));
  }
  return entries;
}

// The paths are written with encodeName and read back with decodeName, so the two methods have to
// change together.
void WriteManifest(const QString &file, const QMap<QString, QByteArray> &entries)
{
  QByteArray text;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    text += it.value() + ' ' + QFile::encodeName(it.key()) + '\n';
  try {
    ReplaceFileContent(file, text);
  } catch (const EFileReplaceError &e) {
    // Without the manifest the next start compares the files again and copies only what differs.
    AddToLog(QStringLiteral("Manifest not written: ") + e.Message());
  }
}

// True means that the content is in place, even if the file time could not be set afterwards.
bool CopyOver(const QString &from, const QString &to)
{
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return false;
  try {
    ReplaceFileContent(to, source.readAll(), {.CreateFolder = true});
  } catch (const EFileReplaceError &e) {
    AddToLog(QStringLiteral("Copy failed: ") + e.Message());
    return false;
  }
  // The copy takes the source's time, so the next start sees them equal and leaves it alone.
  QFile copy(to);
  // The time can be set on an open file only. If opening fails, the copy keeps the time at which
  // it was written.
  if (copy.open(QIODevice::ReadWrite))
    copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

// Adds ".user-" with the date and time down to the second. Two calls for one file within a second
// give the same name, and QFile::rename then fails instead of overwriting the first.
QString AsideName(const QString &file)
{
  return file + QStringLiteral(".user-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

} // namespace

namespace {
std::unique_ptr<TStartupServices> &StartupServicesSlot()
{
  static std::unique_ptr<TStartupServices> services;
  return services;
}
} // namespace

void TStartupServices::ErrorBox(const QString &AText)
{
  // There is no parent because start-up shows its boxes before the main window exists. The call
  // returns when the user has closed the box.
  QMessageBox::critical(nullptr, QApplication::applicationName(), AText);
}

// The base class answers while nothing is registered. A reference to a registered object ends when
// SetStartupServices replaces it.
TStartupServices &StartupServices()
{
  static TStartupServices none;
  return StartupServicesSlot() ? *StartupServicesSlot() : none;
}

void SetStartupServices(std::unique_ptr<TStartupServices> AServices) { StartupServicesSlot() = std::move(AServices); }

// The flag changes one sentence: a fatal failure says that a reinstall is needed, another one
// recommends it.
QString ComponentFailureText(const QString &failed, bool fatal)
{
  return QStringLiteral("One or more system objects could not be initialized properly:\r\n\r\n") + failed +
         QStringLiteral("\r\n\r\nWhen this error occurs it indicates that Tavrin has not been installed properly or "
                        "that your system configuration has unexpectedly changed.\r\n\r\n") +
         (fatal ? QStringLiteral("To be able to use Tavrin properly you will need to reinstall ")
                : QStringLiteral("To be able to use Tavrin properly we recommend you to to reinstall ")) +
         QStringLiteral("the application. For more information, please visit ") + TZ9Global::GetBaseURL() +
         QStringLiteral(" and navigate to Support > Frequently asked questions > Problems and solutions > Tavrin "
                        "does not start.");
}

// A probe gives no value for a part that is not built in, an empty text for one that works, and a
// reason for one that fails. If "CoCorvalentiASLib" and "CoCorvalentiDBLibrary" fail, errors holds
// both names, isFatal is true because of the second, and the result is false.
bool TStartupManager::TestCOMObjects(QString &errors, bool &isFatal)
{
  errors.clear();
  isFatal = false;
  for (const TComponentRow &row : ComponentRows) {
    const QString name = QString::fromLatin1(row.Name);
    std::optional<QString> why;
    try {
      why = StartupServices().ProbeComponent(name);
    } catch (const std::exception &e) {
      // A probe that throws does not end the loop, so the remaining components are still tested.
      why = QString::fromUtf8(e.what());
    }
    if (!why) {
      // A part of the program that is not built yet is no broken installation.
      AddToLog(name + QStringLiteral(": not part of this build"), elInfo, true);
      continue;
    }
    if (why->isEmpty())
      continue;
    AddToLog(name + QStringLiteral(": ") + *why, elError);
    errors += name + QStringLiteral("\r\n");
    // Once true it stays true, whatever the later rows say.
    isFatal = isFatal || row.Fatal;
  }
  return errors.isEmpty();
}

// Brings the target folder up to date with the source, file by file. A missing or older target is
// copied, and an older one that the user changed is renamed first. Files that exist only in the
// target are not touched.
void TStartupManager::VerifyTemplateSet(const QString &source, const QString &target, const QStringList &skipped,
                                        bool logCopies, const QString &manifestFile)
{
  if (!QFileInfo(source).isDir())
    return;
  // The manifest is shared by several sets, so it is read whole and written back whole; starting
  // from an empty map would lose the entries of the other sets.
  QMap<QString, QByteArray> manifest = ReadManifest(manifestFile);
  bool changed = false;
  QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString name = it.fileName();
    // Compares the bare file name, so a skipped name is left out in subfolders too.
    if (std::any_of(skipped.begin(), skipped.end(),
                    [&](const QString &s) { return s.compare(name, Qt::CaseInsensitive) == 0; }))
      continue;
    const QString to = QDir(target).filePath(QDir(source).relativeFilePath(from));
    const QFileInfo targetInfo(to);
    // Equal times count as up to date because CopyOver gives the copy its source's time. A newer
    // target is left alone without a look at the manifest.
    if (targetInfo.exists() && targetInfo.lastModified() >= QFileInfo(from).lastModified())
      continue;
    if (targetInfo.exists()) {
      // An older copy is replaced only when it is the one start-up made; a file the user edited is kept aside.
      const QByteArray made = manifest.value(to);
      // Without an entry nobody knows who made the file, so it counts as edited. A file that
      // cannot be read has an empty digest, does not match, and is kept aside too.
      if (made.isEmpty() || made != FileDigest(to)) {
        const QString aside = AsideName(to);
        // If the file cannot be moved aside it is not overwritten. It is still older than its
        // source, so the next start tries again.
        if (!QFile::rename(to, aside))
          continue;
        AddToLog(QStringLiteral("Kept edited template: ") + aside);
      }
    }
    if (!CopyOver(from, to))
      continue;
    // Taken from the target as written, which is what the next comparison reads.
    manifest.insert(to, FileDigest(to));
    changed = true;
    if (logCopies)
      AddToLog(QStringLiteral("Copy report: ") + to);
  }
  if (changed)
    WriteManifest(manifestFile, manifest);
}

// Needs the template paths of the global object. The six sets can share one manifest because its
// entries are keyed by the target path.
void TStartupManager::VerifyTemplates()
{
  TZ9Global &g = *Glo();
  const QString base = TRegTavrin::GetBasePath() + QStringLiteral("Templates/");
  const QString manifest = g.GetDataFolder() + QStringLiteral("TemplateCopies.manifest");
  // Left out of the first three sets; StartupApplication calls the labeling methods for those
  // template paths afterwards.
  const QStringList labeling{QStringLiteral("labeling.xsl")};
  VerifyTemplateSet(base + QStringLiteral("ZeV Urude/Default"), g.GetMiBSkinsTemplatePath() + QStringLiteral("Default"),
                    labeling, false, manifest);
  VerifyTemplateSet(base + QStringLiteral("Now Playing/Default"),
                    g.GetNowPlayingTemplatePath() + QStringLiteral("Default"), labeling, false, manifest);
  VerifyTemplateSet(base + QStringLiteral("Summary/Default"), g.GetSummaryTemplatePath() + QStringLiteral("Default"),
                    labeling, true, manifest);
  VerifyTemplateSet(base + QStringLiteral("Reports"), g.GetReportsPath(), {}, false, manifest);
  VerifyTemplateSet(base + QStringLiteral("Report Wizard"), g.GetReportWizardTemplatesPath(), {}, false, manifest);
  VerifyTemplateSet(base + QStringLiteral("Report Wizard Resources"), g.GetReportWizardResourcesTemplatePath(), {},
                    false, manifest);
}

// Tries three sources in order: the current settings file, the old file converted, and the
// engine's defaults.
void TStartupManager::PrepareFN2TSettings(const QString &folder)
{
  AddToLog(QStringLiteral("FN2T start"));
  const QString settings = QDir(folder).filePath(QStringLiteral("FilenameToTagSettings.xml"));
  const QString old = QDir(folder).filePath(QStringLiteral("fn2tsettings.xml"));
  TFN2TSettingsEngine *engine = StartupServices().FN2TEngine();
  if (!engine)
    return; // no engine in this build: nothing to load or convert
  // An existing settings file ends the search, so an old file beside it is neither converted nor
  // removed.
  if (QFileInfo(settings).isFile()) {
    AddToLog(QStringLiteral("FN2T before load"));
    engine->Load(settings);
    AddToLog(QStringLiteral("FN2T after load"));
    return;
  }
  if (QFileInfo(old).isFile()) {
    AddToLog(QStringLiteral("FN2T oldconvert"));
    // Stays true when Convert throws, because the assignment is then skipped. A conversion that
    // broke off is so told from one that answered false, and only the first kind moves the old
    // file aside.
    bool ran = true;
    bool converted = false;
    try {
      ran = engine->Convert(old, settings);
      // Success also needs the new file on disk, since the old one is deleted on the strength of
      // it.
      converted = ran && QFileInfo(settings).isFile();
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("FN2TConvErr: ") + e.Message() + QLatin1Char(' ') + e.ClassName());
    }
    if (converted) {
      QFile::remove(old);
      return;
    }
    // Whatever the failed conversion left is removed first: if the defaults could not be written
    // either, the next start would load the remains as the user's settings.
    if (ran) {
      // The user's old settings are kept for another try; the defaults serve meanwhile.
      QFile::remove(settings);
      QFile::rename(old, AsideName(old));
    }
  }
  try {
    ReplaceFileContent(settings, engine->Defaults(), {.CreateFolder = true});
  } catch (const EFileReplaceError &e) {
    AddToLog(QStringLiteral("FN2T defaults not written: ") + e.Message());
    return;
  }
  AddToLog(QStringLiteral("FN2T LoadTemplateFile"));
  engine->Load(settings);
  AddToLog(QStringLiteral("FN2T After LoadTemplateFile"));
}

// The file's presence is what starts the conversion, and its removal at the end keeps it from
// running again. The folder must end with a slash, as the names are simply appended.
void TStartupManager::ConvertLegacyDatabase(const QString &dataFolder)
{
  const QString file = dataFolder + QStringLiteral("systemdb2007.dat");
  AddToLog(QStringLiteral("Checking for systemdb2007.dat: ") + file);
  if (!QFileInfo(file).isFile())
    return;
  AddToLog(QStringLiteral("Convert standard DB"));
  const QString backup = dataFolder + QStringLiteral("(backup)systemdb2007.dat");
  try {
    if (!StartupServices().ConvertStandardDB(file))
      return; // no converter in this build: the file stays
  } catch (const Exception &e) {
    // A failed conversion must not stop every later start: the file goes aside and start-up goes on.
    AddToLog(QStringLiteral("ConvertStandardDB: ") + e.Message() + QLatin1Char(' ') + e.ClassName(), elError);
    QFile::rename(file, AsideName(file));
    return;
  }
  // QFile::copy does not overwrite, so an earlier backup has to go first.
  QFile::remove(backup);
  // Without a backup the source is not deleted.
  if (!QFile::copy(file, backup))
    return;
  AddToLog(QStringLiteral("Delete systemdb2007.dat"));
  QFile::remove(file);
}

// The created form may be null; StartupApplication then shows no window and does not enter the
// event loop.
void TStartupManager::DoInitInstance()
{
  AddToLog(QStringLiteral("DoInitInstance"), elBegin);
  QWidget *form = StartupServices().CreateMainForm();
  Glo()->SetOwner(form);
  AddToLog(QStringLiteral("DoInitInstance"), elEnd);
}

// A negative accountResult stops the start, a positive one means that the account was just
// created, and 0 needs no action. Checks that fail give srStopped, except data access, which
// throws EStartupError.
TStartupResult TStartupManager::StartupApplication(int accountResult)
{
  TZ9Global &g = *Glo();
  AddToLog(QStringLiteral("TStartupManager.StartupApplication"), elBegin);
  // However start-up ends (a box that stops it, an exception, the main window's loop), the splash goes with it.
  struct TSplashEnd
  {
    // Also runs on paths where no splash was shown or it is already gone, so FreeSplash has to
    // accept a call with nothing to free.
    ~TSplashEnd() { CoreWindows().FreeSplash(); }
  } splashEnd;
  const QScreen *screen = QGuiApplication::primaryScreen();
  AddToLog(QStringLiteral("PPI: ") + QString::number(screen ? qRound(screen->logicalDotsPerInch()) : 96));

  // Data access: the database drivers are part of the program, so one more try is all a repair can be.
  if (const QString why = StartupServices().TestDataAccess(); why.isEmpty()) {
    AddToLog(QStringLiteral("ADO OK"));
  } else {
    AddToLog(QStringLiteral("ADO Failed: ") + why);
    // The flag is set only if both tries fail; a second try that works lets the start go on.
    if (!StartupServices().TestDataAccess().isEmpty()) {
      g.SetMDACNotOK(true);
      AddToLog(QStringLiteral("ADO second test failed"));
    }
  }
  // Tests the global flag, not the result above, so a flag that was already set stops the start as
  // well.
  if (g.MDACNotOK()) {
    Box(QStringLiteral("MDAC/WDAC could not be properly initialized.\r\n\r\nFor more information, please visit the "
                       "following URL:\r\n") +
        TZ9Global::GetHelpOnlineURL());
    throw EStartupError(QStringLiteral("WDAC/MDAC initialization failed"));
  }

  if (accountResult < 0) {
    Box(QStringLiteral("Master registry key not found. Tavrin must be reinstalled."));
    AddToLog(QStringLiteral("Main key not found"));
    return TStartupResult::srStopped;
  }
  // The copy itself ran before the global object was made, so a new user starts with the machine's values.
  AddToLog(QStringLiteral("Validate account"), elInfo, true);
  if (accountResult > 0)
    AddToLog(QStringLiteral("Created account in HKCU"));

  AddToLog(QStringLiteral("Language Manager"), elInfo, true);
  const QString programFile = TRegTavrin::GetTavrinPath() + QStringLiteral("tavrin");
  const QString languageFile = TLanguageManager::GetLanguageFile(programFile);

  AddToLog(QStringLiteral("File Check"));
  TFileVerifier::VerifyRegistry();
  AddToLog(QStringLiteral("TFileVerifier.VerifyRegistry"));

  // The splash is decoration: an error while showing it is logged and the start goes on without
  // it.
  try {
    CoreWindows().ShowSplash();
    AddToLog(QStringLiteral("Splash created"), elInfo, true);
    AddToLog(QStringLiteral("Splash show"));
    AddToLog(QStringLiteral("Splash fadein"), elInfo, true);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Exception Splash:") + e.Message(), elInfo, true);
  }

  SplashText(QStringLiteral("Verifying files"));
  QString problem;
  if (!TFileVerifier::VerifyFiles(languageFile, problem)) {
    AddToLog(QStringLiteral("Except.VerifyFiles: ") + problem, elInfo, true);
    // Freed before the box opens, so that the splash cannot cover the message.
    CoreWindows().FreeSplash();
    Box(problem);
    return TStartupResult::srStopped;
  }
  AddToLog(QStringLiteral("TFileVerifier.VerifyFiles"), elInfo, true);
  SplashText(QStringLiteral("Loading translation"));
  // If the chosen language is the native file itself, it is loaded once, with no second file on
  // top. Case is ignored, so "native.xml" counts too.
  const bool nativeOnly = QFileInfo(languageFile).fileName().compare(QStringLiteral("NATIVE.XML"), Qt::CaseInsensitive) == 0;
  g.TM()->LoadTranslation(TLanguageManager::NativeLanguageFile(programFile), nativeOnly ? QString() : languageFile);
  AddToLog(QStringLiteral("Read Translation File"), elInfo, true);
  // From here the splash texts come from the translation by number; the earlier ones are fixed
  // because nothing was loaded yet.
  SplashText(g.TM()->StartupString(28));
  g.SetLanguageFile(languageFile);

  AddToLog(QStringLiteral("Verify files"), elInfo, true);
  VerifyTemplates();

  AddToLog(QStringLiteral("Creating labeling files"), elInfo, true);
  // The calls share one try block, so a file error in one skips those after it.
  try {
    CreateMIBLabelingFiles(*g.TM(), g.GetMiBSkinsTemplatePath());
    CreateNowPlayingLabelingFile(*g.TM(), g.GetNowPlayingTemplatePath());
    CreateSummaryLabelingFile(*g.TM(), g.GetSummaryTemplatePath());
    CreateMP3ALabelingFile(*g.TM(), g.GetMP3ATemplatePath());
  } catch (const EFileError &e) {
    AddToLog(QStringLiteral("Labeling files: ") + e.Message(), elInfo, true);
  }

  AddToLog(QStringLiteral("Extract artist handling"), elInfo, true);
  try {
    TExtractArtistsListHandler::GetInstance().LoadFromFile(TExtractArtistsListHandler::BaseFilename());
  } catch (const Exception &e) { // the rules read stay; the file is written again by the next change
    AddToLog(QStringLiteral("Extract artist handling: ") + e.Message(), elInfo, true);
  }

  TRegTavrin &reg = *g.Reg();
  if (!reg.PREFS_DeactivateDeviceCheckIPod()) {
    SplashText(g.TM()->StartupString(34));
    AddToLog(QStringLiteral("iPod manager"), elInfo, true);
    try {
      // Asked inside the try block, so an exception from this test does not stop the start either.
      if (g.Session()->DotNet35Installed())
        StartupServices().RefreshIPodDevices();
    } catch (const Exception &) {
      // the device list stays empty; start-up goes on
    }
    AddToLog(QStringLiteral("iPod manager - test done"), elInfo, true);
  }

  AddToLog(QStringLiteral("Perform MTP test"), elInfo, true);
  if (reg.PREFS_DeactivateDeviceCheckMTP()) {
    AddToLog(QStringLiteral("Devices disabled"));
    // Tells the rest of the program, through the session, that no such devices are to be used.
    g.Session()->SetMTPManagerAvailable(false);
  } else {
    AddToLog(QStringLiteral("Perform MTP test(1)"), elInfo, true);
    SplashText(g.TM()->StartupString(29));
    if (g.Session()->MTPManagerAvailable()) {
      AddToLog(QStringLiteral("Perform MTP test(2)"), elInfo, true);
      try {
        StartupServices().RefreshMTPDevices();
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("MTPRefreshError: ") + e.ClassName() + QLatin1Char(' ') + e.Message(), elError);
      }
      AddToLog(QStringLiteral("Perform MTP test(3)"), elInfo, true);
    } else {
      AddToLog(QStringLiteral("Perform MTP test: disabled"), elInfo, true);
    }
  }

  PrepareFN2TSettings(g.GetFN2TTemplatePath());
  ConvertLegacyDatabase(g.GetDataFolder());

  TExternalApplicationManager &apps = TExternalApplicationManager::GetInstance();
  if (apps.FileName().isEmpty())
    apps.SetFileName(g.GetDataFolder() + QStringLiteral("extapps.xml"));
  apps.LoadFromFile();

  SplashText(g.TM()->StartupString(31));
  QApplication::setApplicationDisplayName(QString());
  // Changed this late, so error boxes shown by the steps above still carry the former name as
  // their title.
  QApplication::setApplicationName(QStringLiteral("Tavrin 7"));

  AddToLog(QStringLiteral("Init instance"), elBegin);
  DoInitInstance();
  // Start-up ends here: the main window takes the splash's place.
  CoreWindows().FreeSplash();
  if (QWidget *form = g.Owner())
    form->show();
  AddToLog(QStringLiteral("Before Application.Run"));
  // Without a main window there would be no last window whose closing ends the loop, so exec is
  // not entered.
  if (g.Owner())
    QApplication::exec();
  AddToLog(QStringLiteral("AFTER Application.Run"), elInfo, true);
  AddToLog(QStringLiteral("Init instance"), elEnd);
  AddToLog(QStringLiteral("TStartupManager.StartupApplication"), elEnd);
  // Also the result when no main window was made and the loop was skipped.
  return TStartupResult::srRan;
}

} // namespace tavrin
