/*
 * Packs files and folders into a new zip archive and unpacks existing ones through libzip. Writing
 * has two phases: the Add calls queue entries on the handle made by Create, and Close has libzip
 * read the sources and write the result. Reading starts with Open, which copies each entry's name,
 * size and kind into FEntries in libzip's order, so a position in that list is also the index
 * handed to libzip. Both classes own their handle in FZip and report failure by returning false
 * with the text in FError.
 */
#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

QString ZipErrorText(zip_error_t *AError)
{
  return QString::fromUtf8(zip_error_strerror(AError));
}

QString OpenErrorText(int ACode)
{
  // A failed zip_open leaves no handle to ask, just a code. A temporary error object turns it into
  // text, which is copied into the QString before zip_error_fini releases it.
  zip_error_t error;
  zip_error_init_with_code(&error, ACode);
  QString text = ZipErrorText(&error);
  zip_error_fini(&error);
  return text;
}

// Unix file kinds and modes go into the upper half of the external attributes, as zip and unzip keep them.
void SetUnixMode(zip *AZip, zip_int64_t AIndex, mode_t AMode)
{
  // The mode moves up 16 bits: a plain file's S_IFREG | 0644 is 0x81A4 and is stored as
  // 0x81A40000, a folder's S_IFDIR | 0755 is 0x41ED and becomes 0x41ED0000. TZipReader::Open
  // shifts it back down to recognise links.
  zip_file_set_external_attributes(AZip, static_cast<zip_uint64_t>(AIndex), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(AMode) << 16);
}

} // namespace

// ---- TZipWriter ----------------------------------------------------------------------------------------------

TZipWriter::~TZipWriter()
{
  // Drops the queued entries without writing them. Close sets the pointer to null on both of its
  // outcomes, so the handle is not freed twice.
  if (FZip)
    zip_discard(FZip);
}

bool TZipWriter::Fail(const QString &AWhat)
{
  // Has to run before zip_discard, because the detail comes from the handle's last error. Without
  // a handle the text is AWhat alone.
  FError = AWhat;
  if (FZip)
    FError += QStringLiteral(": ") + ZipErrorText(zip_get_error(FZip));
  return false;
}

bool TZipWriter::Create(const QString &AArchive)
{
  int code = 0;
  FZip = zip_open(QFile::encodeName(AArchive).constData(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!FZip) {
    FError = QStringLiteral("Cannot create \"%1\": %2").arg(AArchive, OpenErrorText(code));
    return false;
  }
  return true;
}

bool TZipWriter::AddFile(const QString &AEntryName, const QString &AFilePath)
{
  if (!FZip)
    return Fail(QStringLiteral("No archive"));
  // Offset 0 and length -1 take the whole file. The source belongs to this method until
  // zip_file_add succeeds and to the archive afterwards, which is why just that one failure branch
  // frees it.
  zip_source_t *source = zip_source_file(FZip, QFile::encodeName(AFilePath).constData(), 0, -1);
  if (!source)
    return Fail(QStringLiteral("Cannot read \"%1\"").arg(AFilePath));
  const QByteArray name = AEntryName.toUtf8();
  // ZIP_FL_OVERWRITE lets a later file replace an entry of the same name; AddFolder passes no such
  // flag, so a folder added twice is an error there.
  const zip_int64_t index = zip_file_add(FZip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return Fail(QStringLiteral("Cannot add \"%1\"").arg(AEntryName));
  }
  if (zip_set_file_compression(FZip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0)
    return Fail(QStringLiteral("Cannot compress \"%1\"").arg(AEntryName));
  SetUnixMode(FZip, index, S_IFREG | 0644);
  return true;
}

bool TZipWriter::AddFolder(const QString &AEntryName)
{
  if (!FZip)
    return Fail(QStringLiteral("No archive"));
  QByteArray name = AEntryName.toUtf8();
  if (name.endsWith('/'))
    name.chop(1);
  const zip_int64_t index = zip_dir_add(FZip, name.constData(), ZIP_FL_ENC_UTF_8);
  if (index < 0)
    return Fail(QStringLiteral("Cannot add folder \"%1\"").arg(AEntryName));
  SetUnixMode(FZip, index, S_IFDIR | 0755);
  return true;
}

bool TZipWriter::AddTree(const QString &AFolder, const QString &APrefix)
{
  const QDir root(AFolder);
  QDirIterator it(AFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  // Names are gathered first, as the iterator promises no order. They are relative to AFolder:
  // with the prefix "x/", its file a/b.txt is stored as "x/a/b.txt". What is neither a folder nor
  // a regular file, such as a socket or a dangling link, is left out.
  QStringList files;
  QStringList folders;
  while (it.hasNext()) {
    const QFileInfo info = it.nextFileInfo();
    const QString relative = root.relativeFilePath(info.filePath());
    if (info.isDir())
      folders << relative;
    else if (info.isFile())
      files << relative;
  }
  // A stable order: the same tree gives the same archive.
  folders.sort();
  files.sort();
  if (!APrefix.isEmpty() && !AddFolder(APrefix))
    return false;
  // Folders go in before files, and sorting puts a parent ahead of what lies below it ("a" before
  // "a/b"). Their own entries are what keeps empty folders in the archive.
  for (const QString &folder : std::as_const(folders))
    if (!AddFolder(APrefix + folder))
      return false;
  for (const QString &file : std::as_const(files))
    if (!AddFile(APrefix + file, root.filePath(file)))
      return false;
  return true;
}

bool TZipWriter::Close()
{
  if (!FZip)
    return Fail(QStringLiteral("No archive"));
  // On failure zip_close leaves the handle open, so it is discarded here, after Fail has read the
  // error from it.
  if (zip_close(FZip) < 0) {
    Fail(QStringLiteral("Cannot write the archive"));
    zip_discard(FZip);
    FZip = nullptr;
    return false;
  }
  FZip = nullptr;
  return true;
}

// ---- TZipReader ----------------------------------------------------------------------------------------------

TZipReader::~TZipReader()
{
  if (FZip)
    zip_discard(FZip);
}

bool TZipReader::Fail(const QString &AWhat)
{
  FError = AWhat;
  return false;
}

bool TZipReader::Open(const QString &AArchive)
{
  int code = 0;
  FZip = zip_open(QFile::encodeName(AArchive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!FZip)
    return Fail(QStringLiteral("Cannot open \"%1\": %2").arg(AArchive, OpenErrorText(code)));
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  FEntries.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FZip, static_cast<zip_uint64_t>(i), 0, &st) < 0)
      return Fail(QStringLiteral("Cannot read entry %1").arg(i));
    TZipEntry entry;
    // Names without the UTF-8 flag are taken as CP437 by libzip, which is what other zip writers mean by them.
    entry.Name = QString::fromUtf8(st.name);
    // libzip marks the fields it could fill in; a size it does not know is entered as 0.
    entry.Size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : 0;
    entry.IsFolder = entry.Name.endsWith(QLatin1Char('/'));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // The upper half is a Unix mode just for entries marked as made on Unix. A link stored as
    // 0xA1FF0000 gives 0xA1FF, octal 120777, which S_ISLNK accepts.
    if (zip_file_get_external_attributes(FZip, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX)
      entry.IsSymlink = S_ISLNK(attributes >> 16);
    FEntries.push_back(std::move(entry));
  }
  return true;
}

int TZipReader::Find(const QString &AEntryName) const
{
  // The match is case-sensitive, a folder must be asked for with its trailing "/", and of several
  // entries with one name the first is found.
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Name == AEntryName)
      return static_cast<int>(i);
  return -1;
}

QString TZipReader::UnsafeReason(const TZipEntry &AEntry)
{
  const QString &name = AEntry.Name;
  if (AEntry.IsSymlink)
    return QStringLiteral("a symbolic link");
  if (name.isEmpty())
    return QStringLiteral("an empty name");
  if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
      (name.size() >= 2 && name[1] == QLatin1Char(':')))
    return QStringLiteral("an absolute name");
  if (name.contains(QChar(0)))
    return QStringLiteral("a name with a zero character");
  // Backslashes count as separators here: "a\..\b" splits into "a", ".." and "b" and is refused,
  // while "a..b" is a single part and passes.
  const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  for (const QString &part : parts)
    if (part == QLatin1String(".."))
      return QStringLiteral("a \"..\" component");
  const QString clean = QDir::cleanPath(name);
  if (clean.startsWith(QLatin1String("..")) || clean.startsWith(QLatin1Char('/')))
    return QStringLiteral("a name outside the folder");
  return QString();
}

bool TZipReader::ExtractEntry(int AIndex, const QString &ATargetFile)
{
  if (!FZip || AIndex < 0 || AIndex >= static_cast<int>(FEntries.size()))
    return Fail(QStringLiteral("No such entry"));
  zip_file_t *in = zip_fopen_index(FZip, static_cast<zip_uint64_t>(AIndex), 0);
  if (!in)
    return Fail(QStringLiteral("Cannot read \"%1\": %2").arg(FEntries[AIndex].Name,
                                                              ZipErrorText(zip_get_error(FZip))));
  // No link is followed: a target that is a link is refused, not written through.
  const int fd = ::open(QFile::encodeName(ATargetFile).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved at once, since zip_fclose may change errno before the message is built.
    const int err = errno;
    zip_fclose(in);
    return Fail(QStringLiteral("Cannot write \"%1\": %2").arg(ATargetFile, QString::fromLocal8Bit(std::strerror(err))));
  }
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
    if (n < 0) {
      ok = Fail(QStringLiteral("Cannot read \"%1\": %2").arg(FEntries[AIndex].Name, ZipErrorText(zip_file_get_error(in))));
      break;
    }
    if (n == 0)
      break;
    // write may take fewer bytes than asked, so the loop continues from done: of 65536 bytes with
    // 4096 written, the next call offers 61440. A call interrupted by a signal is repeated.
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0) {
        ok = Fail(QStringLiteral("Cannot write \"%1\": %2").arg(ATargetFile, QString::fromLocal8Bit(std::strerror(errno))));
        break;
      }
      done += w;
    }
    if (!ok)
      break;
  }
  zip_fclose(in);
  // close stands first in the condition so that the descriptor is released after an error too. Its
  // own failure, which can be the first sign of a full disk, is reported when no earlier error is
  // in FError.
  if (::close(fd) != 0 && ok)
    ok = Fail(QStringLiteral("Cannot write \"%1\"").arg(ATargetFile));
  return ok;
}

bool TZipReader::ExtractAll(const QString &AFolder)
{
  for (const TZipEntry &entry : FEntries) {
    const QString reason = UnsafeReason(entry);
    if (!reason.isEmpty())
      return Fail(QStringLiteral("The entry \"%1\" is refused: %2").arg(entry.Name, reason));
  }
  const QDir root(AFolder);
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TZipEntry &entry = FEntries[i];
    const QString target = root.filePath(QDir::cleanPath(entry.Name));
    if (entry.IsFolder) {
      if (!QDir().mkpath(target))
        return Fail(QStringLiteral("Cannot create \"%1\"").arg(target));
      continue;
    }
    // An archive may hold "a/b.txt" without an entry for "a/", or list the file ahead of its
    // folder, so the parent is made here; mkpath also succeeds when it exists.
    if (!QDir().mkpath(QFileInfo(target).path()))
      return Fail(QStringLiteral("Cannot create \"%1\"").arg(QFileInfo(target).path()));
    if (!ExtractEntry(static_cast<int>(i), target))
      return false;
  }
  return true;
}

} // namespace tavrin
