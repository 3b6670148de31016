#include "libraryupdate/RecursiveScan.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "platform/ado/AdoConnection.h"

#include <QFile>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <utility>
#include <vector>

namespace tavrin {

namespace {

// Kernel file systems that hold no user files; they stand in for the system folders a walk leaves alone.
bool IsPseudoFileSystem(long type)
{
  static constexpr long kTypes[] = {
      0x9fa0,     // proc
      0x62656572, // sysfs
      0x1cd1,     // devpts
      0x27e0eb,   // cgroup
      0x63677270, // cgroup2
      0x64626720, // debugfs
      0x74726163, // tracefs
      0x73636673, // securityfs
      0xcafe4a11, // bpf
      0x6165676c, // pstore
      0x62656570, // configfs
      0x65735543, // fusectl
      0x19800202, // mqueue
      0x958458f6, // hugetlbfs
      0x42494e4d, // binfmt_misc
      0xf97cff8c, // selinuxfs
      0xde5e81e4, // efivarfs
      0x6e736673, // nsfs
      0x50495045, // pipefs
      0x534f434b, // sockfs
  };
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool IsPseudoFolder(const QByteArray &AFolder)
{
  struct statfs fs{};
  return ::statfs(AFolder.constData(), &fs) == 0 && IsPseudoFileSystem(long(fs.f_type));
}

QString ErrorText(int AError)
{
  return QString::fromLocal8Bit(::strerror(AError));
}

QByteArray ChildPath(const QByteArray &AFolder, const QByteArray &AName)
{
  return AFolder.endsWith('/') ? AFolder + AName : AFolder + '/' + AName;
}

// The folder as the user gave it, without trailing "/" (the root stays "/").
QString StartFolder(const QString &APath)
{
  return paths::WithoutTrailingSlash(APath);
}

// The extension from the last "." of the name, "." included; empty when there is none.
QString ExtensionOf(const QString &AName)
{
  const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : AName.mid(dot);
}

bool IsAscii(QStringView AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The extensions (with their dot, upper case) a file's name is looked up in.
class TExtensionSet
{
public:
  void Insert(const QString &AUpper)
  {
    FAll.insert(AUpper);
    if (IsAscii(AUpper))
      FAscii.push_back(AUpper);
  }
  // Whether AName's extension is one of them, as upper case. An ASCII extension is compared letter by letter
  // without case, which for ASCII is the same, with no upper-case copy made for every file.
  bool Holds(QStringView AName) const
  {
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || AName.size() - dot < 2)
      return false;
    const QStringView ext = AName.sliced(dot);
    if (!IsAscii(ext))
      return FAll.contains(ext.toString().toUpper());
    const auto upper = [](QChar c) { return c >= u'a' && c <= u'z' ? char16_t(c.unicode() - 32) : c.unicode(); };
    return std::any_of(FAscii.begin(), FAscii.end(), [ext, upper](const QString &e) {
      return e.size() == ext.size() &&
             std::equal(ext.begin(), ext.end(), e.begin(), [upper](QChar a, QChar b) { return upper(a) == b.unicode(); });
    });
  }

private:
  QSet<QString> FAll;
  std::vector<QString> FAscii;
};

// The masks of a mask list; none when it has no ";".
QStringList SplitMasks(const QString &AFilter)
{
  QStringList masks;
  if (!AFilter.contains(QLatin1Char(';')))
    return masks;
  for (const QString &part : AFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString mask = part.trimmed();
    if (!mask.isEmpty())
      masks.append(mask);
  }
  return masks;
}

// "*" and "?" wildcards, ignoring case; every other character stands for itself.
bool WildcardMatch(QStringView AMask, QStringView AName)
{
  qsizetype m = 0, n = 0, star = -1, mark = 0;
  while (n < AName.size()) {
    if (m < AMask.size() && AMask[m] == QLatin1Char('*')) {
      star = m++;
      mark = n;
    } else if (m < AMask.size() &&
               (AMask[m] == QLatin1Char('?') || AMask[m].toCaseFolded() == AName[n].toCaseFolded())) {
      ++m;
      ++n;
    } else if (star >= 0) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < AMask.size() && AMask[m] == QLatin1Char('*'))
    ++m;
  return m == AMask.size();
}

struct TFileStat
{
  bool Regular = false;
  bool Directory = false;
  qint64 Size = 0;
  qint64 Modified = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
};

void TakeStat(const struct stat &st, TFileStat &AStat)
{
  AStat.Regular = S_ISREG(st.st_mode);
  AStat.Directory = S_ISDIR(st.st_mode);
  AStat.Size = qint64(st.st_size);
  AStat.Modified = qint64(st.st_mtime);
  AStat.Device = st.st_dev;
  AStat.Inode = st.st_ino;
}

// Follows links; false with errno set when the entry cannot be read (a dangling link, no rights).
bool StatEntry(const QByteArray &APath, TFileStat &AStat)
{
  struct stat st{};
  if (::stat(APath.constData(), &st) != 0)
    return false;
  TakeStat(st, AStat);
  return true;
}

struct TFolderEntry
{
  qsizetype NameAt = 0;  // in TFolderEntries::Names, ended by a zero byte
  qsizetype NameSize = 0;
  TFileStat Stat;
  int Error = 0;  // set when the entry could not be looked at
};

// A folder's entries, their names kept one after another in one block rather than each in a block of its own.
struct TFolderEntries
{
  QByteArray Names;
  std::vector<TFolderEntry> Entries;
  QByteArrayView Name(const TFolderEntry &AEntry) const
  {
    return QByteArrayView(Names.constData() + AEntry.NameAt, AEntry.NameSize);
  }
};

// The entries of a folder ("." and ".." left out) in byte order, each looked at (following links) through the
// open folder, so that the kernel does not resolve the whole path again for every file; empty with AError set
// when the folder cannot be read. The entries are read into the caller's buffer, kept from folder to folder: a
// directory stream's own buffer, taken and given back for each folder, made the allocator grow and trim its heap
// over and over.
TFolderEntries FolderEntries(const QByteArray &AFolder, std::vector<char> &ABuffer, int &AError)
{
  TFolderEntries result;
  std::vector<TFolderEntry> &entries = result.Entries;
  AError = 0;
  const int fd = ::open(AFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    AError = errno;
    return result;
  }
  ABuffer.resize(32768);
  for (;;) {
    const ssize_t got = ::getdents64(fd, ABuffer.data(), ABuffer.size());
    if (got <= 0) {
      if (got < 0)
        AError = errno;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto *entry = reinterpret_cast<const struct dirent64 *>(ABuffer.data() + at);
      const char *name = entry->d_name;
      if (qstrcmp(name, ".") != 0 && qstrcmp(name, "..") != 0) {
        const qsizetype size = qsizetype(std::strlen(name));
        entries.push_back({result.Names.size(), size, {}, 0});
        result.Names.append(name, size + 1);
      }
      at += entry->d_reclen;
    }
  }
  // Unsigned bytes, as QByteArray compares them.
  const auto key = [&result](const TFolderEntry &AEntry) {
    return std::string_view(result.Names.constData() + AEntry.NameAt, size_t(AEntry.NameSize));
  };
  std::sort(entries.begin(), entries.end(),
            [&key](const TFolderEntry &a, const TFolderEntry &b) { return key(a) < key(b); });
  for (TFolderEntry &e : entries) {
    struct stat st{};
    if (::fstatat(fd, result.Names.constData() + e.NameAt, &st, 0) == 0)
      TakeStat(st, e.Stat);
    else
      e.Error = errno;
  }
  ::close(fd);
  return result;
}

// AFolder + "/" + the name decoded as the file system's names are (the root keeps its one "/"); ANameAt gets
// where the name begins. An ASCII name is taken as it is, with no text of its own decoded first.
QString ChildPathOf(const QString &AFolder, QByteArrayView AName, qsizetype &ANameAt)
{
  const bool ascii = std::all_of(AName.begin(), AName.end(), [](char c) { return uchar(c) < 0x80; });
  QString path;
  path.reserve(AFolder.size() + 1 + AName.size());
  path.append(AFolder);
  if (!AFolder.endsWith(QLatin1Char('/')))
    path.append(QLatin1Char('/'));
  ANameAt = path.size();
  if (ascii)
    path.append(QLatin1StringView(AName.data(), AName.size()));
  else
    path.append(QFile::decodeName(AName.toByteArray()));
  return path;
}

bool StopAsked()
{
  const QThread *thread = QThread::currentThread();
  return thread && thread->isInterruptionRequested();
}

// One walk of a folder tree: each real folder entered once, hidden and pseudo file system folders never.
class TTreeWalk
{
public:
  // AOnFile(path, name, stat) for each regular file above 0 bytes, the name the end of the path; AOnFolder(path)
  // for each folder entered.
  using TFileCallback = std::function<void(const QString &, QStringView, const TFileStat &)>;
  using TFolderCallback = std::function<void(const QString &)>;

  TTreeWalk(TFileCallback AOnFile, TFolderCallback AOnFolder, bool ARecursive)
    : FOnFile(std::move(AOnFile)), FOnFolder(std::move(AOnFolder)), FRecursive(ARecursive)
  {
  }

  void Run(const QString &AStart)
  {
    const QString start = StartFolder(AStart);
    const QByteArray bytes = QFile::encodeName(start);
    TFileStat st;
    if (start.isEmpty())
      return;
    if (!StatEntry(bytes, st)) {
      Skipped(start, errno);
      return;
    }
    if (!st.Directory)
      return;
    FSkipFiles = FSkipSystem && IsPseudoFolder(bytes);
    FVisited.insert({st.Device, st.Inode});
    Walk(start, bytes, st.Device);
  }

  bool FSkipSystem = false;
  TRecursiveScan::TEntrySkipped FOnSkipped;
  std::function<bool()> FStopCheck;

private:
  // A missing entry (a dangling link, a file gone since the folder was read) is nothing to report.
  void Skipped(const QString &APath, int AError)
  {
    if (FOnSkipped && AError != ENOENT)
      FOnSkipped(APath, ErrorText(AError));
  }

  void Walk(const QString &AFolder, const QByteArray &ABytes, dev_t ADevice)
  {
    if (FStopCheck ? FStopCheck() : StopAsked())
      return;
    if (FOnFolder)
      FOnFolder(AFolder);
    int error = 0;
    const TFolderEntries entries = FolderEntries(ABytes, FBuffer, error);
    if (error != 0 && FOnSkipped)
      FOnSkipped(AFolder, QStringLiteral("The folder cannot be read: ") + ErrorText(error));
    for (const TFolderEntry &entry : entries.Entries) {
      const QByteArrayView name = entries.Name(entry);
      // Looked at through its folder, an entry's whole path may still be longer than any later use can open.
      const int error = entry.Error != 0 ? entry.Error : ABytes.size() + 1 + name.size() >= PATH_MAX ? ENAMETOOLONG : 0;
      qsizetype nameAt = 0;
      if (error != 0) {
        Skipped(ChildPathOf(AFolder, name, nameAt), error);
        continue;
      }
      const TFileStat &st = entry.Stat;
      if (st.Regular) {
        if (FOnFile && !FSkipFiles) {
          const QString path = ChildPathOf(AFolder, name, nameAt);
          FOnFile(path, QStringView(path).sliced(nameAt), st);
        }
      } else if (st.Directory && FRecursive && !name.startsWith('.')) {
        if (!FVisited.insert({st.Device, st.Inode}).second)
          continue;
        const QByteArray childBytes = ChildPath(ABytes, name.toByteArray());
        // Only a change of device can bring a pseudo file system.
        if (st.Device != ADevice && IsPseudoFolder(childBytes))
          continue;
        Walk(ChildPathOf(AFolder, name, nameAt), childBytes, st.Device);
      }
    }
  }

  TFileCallback FOnFile;
  TFolderCallback FOnFolder;
  bool FRecursive;
  bool FSkipFiles = false;
  std::set<std::pair<dev_t, ino_t>> FVisited;
  std::vector<char> FBuffer;
};

} // namespace

// ---- Names and files that cannot be read ----

bool IsFaithfulFileName(const QString &AFilename)
{
  return !AFilename.contains(QChar::ReplacementCharacter) &&
         QFile::decodeName(QFile::encodeName(AFilename)) == AFilename;
}

QString UnreadableReason(const QString &AFilename)
{
  if (!IsFaithfulFileName(AFilename))
    return QStringLiteral("The name is not valid UTF-8: the file system's bytes cannot be given back");
  const QByteArray path = QFile::encodeName(AFilename);
  struct stat st{};
  if (::stat(path.constData(), &st) != 0)
    return ErrorText(errno);
  if (S_ISDIR(st.st_mode)) {
    if (DIR *dir = ::opendir(path.constData())) {
      ::closedir(dir);
      return QStringLiteral("It is a folder, not a file");
    }
    return QStringLiteral("The folder cannot be read: ") + ErrorText(errno);
  }
  if (!S_ISREG(st.st_mode))
    return QStringLiteral("It is not a regular file (a pipe, socket or device)");
  if (st.st_size == 0)
    return QStringLiteral("The file is empty");
  // Non-blocking, so that a file turned into a pipe since the look above cannot hold the caller.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return QStringLiteral("The file cannot be opened: ") + ErrorText(errno);
  char byte = 0;
  const ssize_t got = ::pread(fd, &byte, 1, 0);
  const int error = errno;
  ::close(fd);
  if (got < 0)
    return QStringLiteral("The file cannot be read: ") + ErrorText(error);
  return QString();
}

// ---- TRecursiveScan ----

void TRecursiveScan::PassOverEmpty(const QString &APath) const
{
  if (FOnEntrySkipped)
    FOnEntrySkipped(APath, QStringLiteral("The file is empty"));
}

bool TRecursiveScan::IsSystemFolder(const QString &AFolder)
{
  return IsPseudoFolder(QFile::encodeName(AFolder));
}

void TRecursiveScan::AddDirectories(const QString &APath, const QString &AFilter)
{
  FFileList.clear();
  FFilter = AFilter;
  const QStringList masks = SplitMasks(AFilter);
  if (masks.isEmpty())
    return;
  const bool any = masks.contains(QStringLiteral("*.*"));
  TExtensionSet extensions;
  for (const QString &mask : masks)
    if (mask.startsWith(QLatin1String("*.")) && mask != QLatin1String("*.*"))
      extensions.Insert(mask.mid(1).toUpper());
  TTreeWalk walk(
      [&](const QString &APathName, QStringView AName, const TFileStat &AStat) {
        if (!any && !extensions.Holds(AName))
          return;
        if (AStat.Size == 0) {
          PassOverEmpty(APathName);
          return;
        }
        FFileList.append(APathName);
        if (FOnFileCollected)
          FOnFileCollected(APathName, AStat.Size, AStat.Modified);
      },
      nullptr, true);
  walk.FSkipSystem = FSkipSystemFolders;
  walk.FOnSkipped = FOnEntrySkipped;
  walk.FStopCheck = FStopCheck;
  walk.Run(APath);
}

void TRecursiveScan::AddSingleDirectory(const QString &APath, const QString &AFilter)
{
  FFileList.clear();
  FFilter = AFilter;
  const QStringList masks = SplitMasks(AFilter);
  if (masks.isEmpty())
    return;
  // The folder's files once, then mask by mask in list order.
  QList<std::pair<QString, QString>> files;
  QSet<QString> empty, named;
  TTreeWalk walk(
      [&](const QString &APathName, QStringView AName, const TFileStat &AStat) {
        files.append({APathName, AName.toString()});
        if (AStat.Size == 0)
          empty.insert(APathName);
      },
      nullptr, false);
  walk.FSkipSystem = FSkipSystemFolders;
  walk.FOnSkipped = FOnEntrySkipped;
  walk.Run(APath);
  for (const QString &mask : masks) {
    // "*.*" takes every file, with or without an extension.
    const bool all = mask == QLatin1String("*.*");
    const QString maskExt = ExtensionOf(mask);
    for (const auto &[path, name] : files)
      if (all || (WildcardMatch(mask, name) && ExtensionOf(name).compare(maskExt, Qt::CaseInsensitive) == 0)) {
        if (!empty.contains(path)) {
          FFileList.append(path);
        } else if (!named.contains(path)) {
          named.insert(path); // once, though several masks take it
          PassOverEmpty(path);
        }
      }
  }
}

void TRecursiveScan::ReadAllDirectories(const QString &APath)
{
  FFileList.clear();
  TTreeWalk walk(nullptr, [&](const QString &AFolder) { FFileList.append(AFolder); }, true);
  walk.Run(APath);
}

void TRecursiveScan::AddDirectoriesEx(const QString &AFilter, const QStringList &ADirList, QStringList &AResult)
{
  AResult.clear();
  TRecursiveScan scan;
  for (const QString &folder : ADirList) {
    scan.AddDirectories(folder, AFilter);
    AResult.append(scan.FileList());
  }
}

void TRecursiveScan::AddDirectoryEx(const QString &APath, const QString &AFilter, QStringList &AResult)
{
  AResult.clear();
  TRecursiveScan scan;
  scan.AddSingleDirectory(APath, AFilter);
  AResult.append(scan.FileList());
}

qint64 TRecursiveScan::SizeInKilobytes() const
{
  qint64 total = 0;
  for (const QString &file : FFileList) {
    TFileStat st;
    if (StatEntry(QFile::encodeName(file), st) && st.Regular)
      total += st.Size;
  }
  return (total + 1023) / 1024;
}

// ---- TFileAddThread ----

TFileAddThread::TFileAddThread(const TFileVolumeList &ADirList, const TAdoConnectParams &AConnection,
                               TFileVolumeList *AFileVolumeList, bool AAffectedPathsOnly,
                               QStringList *AFoundPictures, const QString &AExcludeList, const QString &AFilterList,
                               bool ASearchForPictures, QObject *AParent)
  : TWorkerThread(AParent), FConnection(AConnection), FFileVolumeList(AFileVolumeList),
    FAffectedPathsOnly(AAffectedPathsOnly), FFoundPictures(AFoundPictures),
    FExcludeList(AExcludeList.split(QLatin1Char('\n'))), FFilterList(AFilterList),
    FSearchForPictures(ASearchForPictures)
{
  FDirList.CopyFrom(ADirList);
  for (QString &entry : FExcludeList)
    if (entry.endsWith(QLatin1Char('\r')))
      entry.chop(1);
}

TFileAddThread::~TFileAddThread()
{
  requestInterruption();
  wait();
}

QString TFileAddThread::ErrorText() const
{
  // Written by the scan before it ends; read after.
  return isRunning() ? QString() : FErrorText;
}

bool TFileAddThread::IsExcluded(const QString &APath, const QStringList &AExcludeList)
{
  return std::any_of(AExcludeList.cbegin(), AExcludeList.cend(),
                     [&](const QString &entry) { return !entry.isEmpty() && APath.contains(entry); });
}

void TFileAddThread::Report()
{
  Q_EMIT Progress(FCounter.load(), FCurrentMax.load(), FDuplicatesFound.load());
}

void TFileAddThread::LoadAllExistingFiles()
{
  TAdoConnection con(FConnection);
  for (auto rs = con.Query(QStringLiteral("SELECT path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext())
    FExistingFileList.insert(paths::Join(rs->Field(0).toString(), rs->Field(1).toString()));
}

void TFileAddThread::LoadAffectedExistingFiles()
{
  QStringList folders;
  for (int i = 0; i < FDirList.Count(); ++i)
    folders.append(paths::WithoutTrailingSlash(FDirList.GetItem(i).Filename()));
  folders.removeDuplicates();
  QStringList roots;
  TQWJClassHelper::FindAllRootPaths(folders, roots);
  TAdoConnection con(FConnection);
  const TDatabaseType engine = schema::EngineOf(con);
  for (const QString &root : std::as_const(roots)) {
    const TSQLCondition where = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), root);
    for (auto rs = con.Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE ") + where.SQL, where.Values);
         !rs->Eof(); rs->MoveNext())
      FExistingFileList.insert(paths::Join(rs->Field(0).toString(), rs->Field(1).toString()));
  }
}

void TFileAddThread::run()
{
  FDuplicatesFound = false;
  try {
    if (FAffectedPathsOnly) {
      if (FFileVolumeList->Count() > 0)
        return;
      LoadAffectedExistingFiles();
    } else {
      LoadAllExistingFiles();
    }
  } catch (const std::exception &e) {
    FErrorText = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("AddRecScan: ") + FErrorText, elError);
    return;
  }
  AddToLog(QStringLiteral("AddRecScan: ") + FFilterList);

  // Each file once, byte for byte: neither one of the library's nor one taken already from another folder.
  QSet<QString> taken;
  TRecursiveScan scan;
  for (int d = 0; d < FDirList.Count() && !isInterruptionRequested(); ++d) {
    const TFileVolumeItem &dir = FDirList.GetItem(d);
    // A folder or entry the walk cannot read goes to the add job like a file: the job gives it its failure
    // line, with the reason, so that nothing is passed over without a word.
    scan.SetOnEntrySkipped([&](const QString &APath, const QString &AReason) {
      AddToLog(QStringLiteral("AddRecScan: %1 is passed over: %2").arg(APath, AReason), elWarning);
      if (!taken.contains(APath)) {
        taken.insert(APath);
        FFileVolumeList->AddItem(APath, dir.VolumeID(), true);
      }
    });
    AddToLog((dir.Recursive() ? QStringLiteral("AddRecScan - Rec: ") : QStringLiteral("AddRecScan - Sing: ")) +
             dir.Filename());
    if (dir.Recursive())
      scan.AddDirectories(dir.Filename(), FFilterList);
    else
      scan.AddSingleDirectory(dir.Filename(), FFilterList);
    const QStringList &found = scan.FileList();
    FCurrentMax = int(found.size());
    FCounter = 0;
    Report();
    for (int i = 0; i < found.size(); ++i) {
      FCounter = i + 1;
      const QString &file = found.at(i);
      if (FExistingFileList.contains(file))
        FDuplicatesFound = true;
      else if (!taken.contains(file)) {
        taken.insert(file);
        FFileVolumeList->AddItem(file, dir.VolumeID(), true);
      }
      if (i == 0 || (i & 31) == 31)
        Report();
    }
  }

  if (!FFoundPictures || !FSearchForPictures)
    return;
  scan.SetOnEntrySkipped(nullptr);
  QSet<QString> pictures(FFoundPictures->cbegin(), FFoundPictures->cend());
  const QString pictureMasks = QString::fromLatin1(kPictureMasks);
  for (int d = 0; d < FDirList.Count() && !isInterruptionRequested(); ++d) {
    const TFileVolumeItem &dir = FDirList.GetItem(d);
    if (dir.Recursive())
      scan.AddDirectories(dir.Filename(), pictureMasks);
    else
      scan.AddSingleDirectory(dir.Filename(), pictureMasks);
    for (const QString &picture : scan.FileList())
      if (!IsExcluded(picture, FExcludeList) && !pictures.contains(picture)) {
        pictures.insert(picture);
        FFoundPictures->append(picture);
      }
  }
}

// ---- TFileAddWaitThread ----

TFileAddWaitThread::TFileAddWaitThread(const TFileVolumeList &ADirList, const TAdoConnectParams &AConnection,
                                       TFileVolumeList *AFileVolumeList, bool AAffectedPathsOnly,
                                       QStringList *AFoundPictures, const QString &AExcludeList,
                                       const QString &AFilterList, bool ASearchForPictures, QObject *AParent)
  : QObject(AParent),
    FFileAddThread(std::make_unique<TFileAddThread>(ADirList, AConnection, AFileVolumeList, AAffectedPathsOnly,
                                                    AFoundPictures, AExcludeList, AFilterList, ASearchForPictures))
{
  // Queued: the reports and the end arrive in this object's thread, in the order the scan sent them.
  connect(FFileAddThread.get(), &TFileAddThread::Progress, this, &TFileAddWaitThread::SyncProgress,
          Qt::QueuedConnection);
  connect(FFileAddThread.get(), &QThread::finished, this, &TFileAddWaitThread::Terminated, Qt::QueuedConnection);
}

TFileAddWaitThread::~TFileAddWaitThread() = default;

void TFileAddWaitThread::Start()
{
  FFileAddThread->start();
}

bool TFileAddWaitThread::Running() const
{
  return FFileAddThread->isRunning();
}

QString TFileAddWaitThread::ErrorText() const
{
  return FFileAddThread->ErrorText();
}

void TFileAddWaitThread::SyncProgress(int ACounter, int ACurrentMax, bool ADuplicatesFound)
{
  FIterator = ACounter;
  FIteratorMax = ACurrentMax;
  FDuplicatesFound = ADuplicatesFound;
  if (FThreadMethod)
    FThreadMethod();
}

} // namespace tavrin
