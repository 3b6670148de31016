/*
 * Runs plug-ins as separate processes. ReadPlugins fills the list from which Call, CallPictures
 * and Configure pick a plug-in by its index, so it has to run before them. Call and CallPictures
 * send an XML request to the plug-in's standard input through Run, which applies the deadline and
 * the size limits; Call returns the output whole, CallPictures parses it as it arrives. FLock
 * guards the list, the cache and the proxy and is held only to copy or swap them, never while a
 * plug-in runs. Files a plug-in leaves in its call folder last as long as the TCallAnswer, so
 * TakeFile has to copy them out before that goes.
 */
#include "platform/plugins/PluginHost.h"

#include "platform/xml/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <semaphore>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavrin::plugins {

namespace {

struct TCapabilityWord
{
  // A bit number, not a mask: ParseDescription shifts 1u by it.
  int Capability;
  const char *Word;
};

// In the order in which a plug-in's capabilities are listed to the user.
constexpr TCapabilityWord kCapabilityWords[] = {
    {capArtistPictures, "artist-pictures"},
    {capAlbumPictures, "album-pictures"},
    {capTrackInfoFiles, "track-info-files"},
    {capConfiguration, "configuration"},
    {capLyrics, "lyrics"},
    {capArtistInfo, "artist-info"},
    {capTrackInfoAudioCD, "track-info-audio-cd"},
    {capAlbumReview, "album-review"},
    {capArtistMBID, "artist-mbid"},
    {capAlbumMBID, "album-mbid"},
    {capAddAudioCD, "add-audio-cd"},
};

// Bounds how late a stop or a passed deadline is noticed, both in the wait for a slot and in the
// wait for output.
constexpr int kPollMs = 50;
// 65536 bytes; takes the place of MaxAnswerBytes for a --describe run.
constexpr int kDescribeMaxBytes = 64 << 10;

// Leaves -1 behind, so a second call does nothing and Run's loop sees the stream as finished.
void CloseFd(int &AFd)
{
  if (AFd >= 0)
    ::close(AFd);
  AFd = -1;
}

QString ErrnoText(int AError)
{
  return QString::fromLocal8Bit(std::strerror(AError));
}

// Owner and writers of one resolved file or folder.
QString CheckOwnerAndWriters(const QString &AResolved, const struct stat &AInfo)
{
  // Root's files pass as well, so plug-ins installed for the whole system can be used.
  if (AInfo.st_uid != ::getuid() && AInfo.st_uid != 0)
    return QStringLiteral("%1 belongs to another user").arg(AResolved);
  // Mode 0755 passes; 0775 fails, since 0775 & 0022 leaves 0020, the group's write bit.
  if (AInfo.st_mode & (S_IWGRP | S_IWOTH))
    return QStringLiteral("%1 can be written by other users").arg(AResolved);
  // Empty means no objection. The two Check functions below keep the same convention: any other
  // text is the reason for the log.
  return {};
}

// Gives the absolute path with all links followed, or an empty text with the reason in AWhy. AWhy
// is left alone on success, so callers test the result and not AWhy. The path has to exist.
QString Resolve(const QString &APath, QString &AWhy)
{
  char *resolved = ::realpath(QFile::encodeName(APath).constData(), nullptr);
  if (!resolved) {
    AWhy = QStringLiteral("%1: %2").arg(APath, ErrnoText(errno));
    return {};
  }
  // realpath was given no buffer and allocated one, which has to be released with free after the
  // copy is made.
  const QString result = QFile::decodeName(resolved);
  ::free(resolved);
  return result;
}

} // namespace

QString CapabilityWord(int ACapability)
{
  for (const TCapabilityWord &w : kCapabilityWords)
    if (w.Capability == ACapability)
      return QString::fromLatin1(w.Word);
  return {};
}

QString CheckPluginFolder(const QString &AFolder)
{
  QString why;
  const QString resolved = Resolve(AFolder, why);
  if (resolved.isEmpty())
    return why;
  struct stat info{};
  if (::stat(QFile::encodeName(resolved).constData(), &info) != 0)
    return QStringLiteral("%1: %2").arg(resolved, ErrnoText(errno));
  if (!S_ISDIR(info.st_mode))
    return QStringLiteral("%1 is not a folder").arg(resolved);
  return CheckOwnerAndWriters(resolved, info);
}

// Checks what the path finally leads to, not the link itself. AResolved is written only when every
// check has passed, and may be null.
QString CheckPluginFile(const QString &AFile, QString *AResolved)
{
  QString why;
  const QString resolved = Resolve(AFile, why);
  if (resolved.isEmpty())
    return why;
  struct stat info{};
  if (::stat(QFile::encodeName(resolved).constData(), &info) != 0)
    return QStringLiteral("%1: %2").arg(resolved, ErrnoText(errno));
  if (!S_ISREG(info.st_mode))
    return QStringLiteral("%1 is not a regular file").arg(resolved);
  // Both tests are needed: a file of root's with mode 0744 has the owner's execute bit, yet access
  // refuses it to an ordinary user.
  if (!(info.st_mode & S_IXUSR) || ::access(QFile::encodeName(resolved).constData(), X_OK) != 0)
    return QStringLiteral("%1 is not executable").arg(resolved);
  if (QString w = CheckOwnerAndWriters(resolved, info); !w.isEmpty())
    return w;
  // Whoever can write to a folder can replace the files in it, so the folder that really holds the
  // file has to pass too. Behind a link this is another folder than the one ReadPlugins listed.
  if (QString w = CheckPluginFolder(QFileInfo(resolved).absolutePath()); !w.isEmpty())
    return w;
  if (AResolved)
    *AResolved = resolved;
  return {};
}

// Reads the answer to --describe, such as <plugin name="X" supports="lyrics album-review"/>. Only
// a text that does not load, another root element or a blank name makes it fail; the other
// attributes may be missing.
std::optional<TPluginDescription> ParseDescription(const QByteArray &AText)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideBytes(AText))
    return std::nullopt;
  const xml::XmlNode root = doc.DocumentElement();
  if (root.IsNull() || root.Name() != QLatin1String("plugin"))
    return std::nullopt;
  TPluginDescription d;
  d.Name = root.Attribute(QStringLiteral("name")).trimmed();
  d.Version = root.Attribute(QStringLiteral("version")).trimmed();
  bool ok = false;
  const int type = root.Attribute(QStringLiteral("internal-type")).toInt(&ok);
  // A missing or non-numeric type counts as 0.
  d.InternalType = ok ? type : 0;
  const QStringList words = root.Attribute(QStringLiteral("supports")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Words that are not in the table are passed over, so a plug-in may name capabilities this host
  // does not know. A repeated word sets the same bit again.
  for (const QString &word : words)
    for (const TCapabilityWord &w : kCapabilityWords)
      if (word == QLatin1String(w.Word))
        d.Capabilities |= 1u << w.Capability;
  if (d.Name.isEmpty())
    return std::nullopt;
  return d;
}

// The private folder of one call, removed with everything in it when the answer goes.
class TCallFolder
{
public:
  // APath must not be empty: QDir takes an empty path for the current folder, and the destructor
  // would then remove that. Run creates this object only after testing the path. It must not be
  // copied either, as each copy would remove the folder.
  explicit TCallFolder(const QString &APath) : Path(APath) {}
  ~TCallFolder() { QDir(Path).removeRecursively(); }
  const QString Path;
};

// Defined here and not inline because the answer owns a TCallFolder, whose full definition is
// known only in this file. Moving an answer hands the folder on without removing it.
TCallAnswer::TCallAnswer() = default;
TCallAnswer::~TCallAnswer() = default;
TCallAnswer::TCallAnswer(TCallAnswer &&) noexcept = default;
TCallAnswer &TCallAnswer::operator=(TCallAnswer &&) noexcept = default;

// Copies a file the plug-in named out of the call folder and returns the copy's path, or an empty
// text when it is refused. The copy belongs to the caller; nothing here removes it.
QString TCallAnswer::TakeFile(const QString &ANamed, const QString &AFolder) const
{
  if (!FFolder || ANamed.trimmed().isEmpty())
    return {};
  // A relative name is taken from the call folder, which is also the plug-in's working folder. An
  // absolute name stays as it is and has to pass the prefix test below.
  const QString named = QDir(FFolder->Path).absoluteFilePath(ANamed.trimmed());
  // The file itself, its links not followed: a link is refused even when it points inside.
  struct stat info{};
  if (::lstat(QFile::encodeName(named).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return {};
  if (info.st_size > FMaxFileBytes)
    return {};
  QString why;
  const QString resolved = Resolve(named, why);
  // The root is resolved as well, since the temporary folder may itself be reached through a link
  // and the prefixes would then differ. The added slash keeps /tmp/plugin-call-abc from matching
  // /tmp/plugin-call-abcd/x.
  const QString root = Resolve(FFolder->Path, why);
  if (resolved.isEmpty() || root.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
    return {};
  QFile source(resolved);
  if (!source.open(QIODevice::ReadOnly))
    return {};
  // Only the suffix of the plug-in's name survives, cut to 8 characters: cover.jpeg becomes
  // plugin_, 32 hex digits and .jpeg.
  const QString suffix = QFileInfo(resolved).suffix().left(8);
  const QString target = QDir(AFolder).absoluteFilePath(
      QStringLiteral("plugin_%1%2").arg(QUuid::createUuid().toString(QUuid::Id128),
                                        suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return {};
  qint64 copied = 0;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(1 << 16);
    // The size is counted again while copying because the plug-in may still be running and the
    // file may have grown since lstat. An empty chunk before the end is a read error. In each of
    // these cases the partial copy is removed.
    if (chunk.isEmpty() || (copied += chunk.size()) > FMaxFileBytes || out.write(chunk) != chunk.size()) {
      out.close();
      out.remove();
      return {};
    }
  }
  out.close();
  return target;
}

// Limits how many plug-in processes Run keeps going at once; further calls wait for a slot.
struct TProcessSlots
{
  explicit TProcessSlots(int ACount) : Free(ACount) {}
  std::counting_semaphore<64> Free;
};

// The slot count is brought into 1 to 64: 0 would let no call ever start, and 64 is the most the
// semaphore is declared for. So 0 becomes 1 and 100 becomes 64.
TPluginHost::TPluginHost(QStringList AFolders, QString ATempFolder, THostLimits ALimits, TLogSink ALog)
    : FFolders(std::move(AFolders)), FTempFolder(std::move(ATempFolder)), FLimits(ALimits), FLog(std::move(ALog)),
      FCallTimeoutMs(ALimits.CallTimeoutMs), FSlots(std::make_unique<TProcessSlots>(std::clamp(ALimits.MaxProcesses, 1, 64)))
{
}

TPluginHost::~TPluginHost() = default;

void TPluginHost::Log(const QString &AText) const
{
  if (FLog)
    FLog(AText);
}

void TPluginHost::SetProxy(const TPluginProxy &AProxy)
{
  std::lock_guard lock(FLock);
  FProxy = AProxy;
}

// Zero or less brings back the limit given at construction. Run works out its deadline at the
// start, so a call already going keeps its own.
void TPluginHost::SetCallTimeout(int AMilliseconds)
{
  FCallTimeoutMs = AMilliseconds > 0 ? AMilliseconds : FLimits.CallTimeoutMs;
}

int TPluginHost::Count() const
{
  std::lock_guard lock(FLock);
  return int(FList.size());
}

// Returns a copy, so a call can go on with it while ReadPlugins replaces the list. A wrong index
// gives an empty description, which callers recognise by its empty File.
TPluginDescription TPluginHost::Plugin(int AIndex) const
{
  std::lock_guard lock(FLock);
  if (AIndex < 0 || AIndex >= int(FList.size()))
    return {};
  return FList[size_t(AIndex)];
}

std::vector<TPluginDescription> TPluginHost::Plugins() const
{
  std::lock_guard lock(FLock);
  return FList;
}

// Builds the new list and cache aside and swaps them in at the end, so other threads see the old
// list until then. An index obtained earlier may mean another plug-in afterwards.
void TPluginHost::ReadPlugins()
{
  std::vector<TPluginDescription> list;
  QHash<QString, TCached> cache;
  {
    std::lock_guard lock(FLock);
    cache = FCache;
  }
  // Takes only the files met in this pass, so entries of removed plug-ins drop out of the cache.
  QHash<QString, TCached> kept;
  for (const QString &folder : std::as_const(FFolders)) {
    if (!QFileInfo(folder).isDir())
      continue;
    if (const QString why = CheckPluginFolder(folder); !why.isEmpty()) {
      Log(QStringLiteral("Plug-in folder skipped: %1").arg(why));
      continue;
    }
    // QDir::System lets sockets, pipes and broken links through to CheckPluginFile, which refuses
    // them with a reason in the log. Sorting by name keeps the order the same from one reading to
    // the next.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
      QString resolved;
      if (const QString why = CheckPluginFile(entry.absoluteFilePath(), &resolved); !why.isEmpty()) {
        Log(QStringLiteral("Plug-in skipped: %1").arg(why));
        continue;
      }
      const QFileInfo info(resolved);
      TCached c = cache.value(resolved);
      // A plug-in is run again only when its size or time has changed. One that failed to describe
      // itself has no Description and is therefore tried at every reading.
      if (c.Size != info.size() || c.Modified != info.lastModified() || !c.Description) {
        c.Size = info.size();
        c.Modified = info.lastModified();
        // Run needs nothing but the file's path; the name is not known before the answer.
        TPluginDescription bare;
        bare.File = resolved;
        TCallAnswer answer;
        Run(bare, {QStringLiteral("--describe")}, {}, nullptr, answer, {}, true);
        c.Description = answer.Ok ? ParseDescription(answer.Text) : std::nullopt;
        if (c.Description)
          c.Description->File = resolved;
        else
          Log(QStringLiteral("Plug-in skipped: %1 did not describe itself%2")
                  .arg(resolved, answer.Why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(answer.Why)));
      }
      kept.insert(resolved, c);
      if (c.Description)
        list.push_back(*c.Description);
    }
  }
  std::lock_guard lock(FLock);
  FList = std::move(list);
  FCache = std::move(kept);
}

// Writes the request, for example <call member="5"><argument type="flag">true</argument></call>.
// Arguments carry no names, so their order is what counts. The result is never empty, which is
// what makes Run open an input pipe for it.
QByteArray TPluginHost::RequestDocument(int AMember, const QVariantList &AArguments, const TPluginProxy &AProxy)
{
  QByteArray result;
  QXmlStreamWriter w(&result);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("call"));
  w.writeAttribute(QStringLiteral("member"), QString::number(AMember));
  for (const QVariant &a : AArguments) {
    w.writeStartElement(QStringLiteral("argument"));
    switch (a.typeId()) {
    case QMetaType::Bool:
      w.writeAttribute(QStringLiteral("type"), QStringLiteral("flag"));
      w.writeCharacters(a.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
      break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      w.writeAttribute(QStringLiteral("type"), QStringLiteral("integer"));
      w.writeCharacters(QString::number(a.toLongLong()));
      break;
    // Whatever is neither a flag nor an integer goes as text, a fractional number included.
    default:
      w.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
      w.writeCharacters(a.toString());
    }
    w.writeEndElement();
  }
  // Without an address there is no proxy element at all.
  if (!AProxy.Address.isEmpty()) {
    w.writeStartElement(QStringLiteral("proxy"));
    w.writeAttribute(QStringLiteral("address"), AProxy.Address);
    w.writeAttribute(QStringLiteral("port"), QString::number(AProxy.Port));
    w.writeAttribute(QStringLiteral("user"), AProxy.User);
    w.writeAttribute(QStringLiteral("password"), AProxy.Password);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return result;
}

namespace {

// Empty on failure. A failed mkpath needs no test of its own, as mkdtemp then fails too. mkdtemp
// writes the final name over the X's, so the pattern has to be a writable buffer.
QString MakeCallFolder(const QString &ATemp)
{
  QDir().mkpath(ATemp);
  QByteArray pattern = QFile::encodeName(QDir(ATemp).absoluteFilePath(QStringLiteral("plugin-call-XXXXXX")));
  if (!::mkdtemp(pattern.data()))
    return {};
  return QFile::decodeName(pattern);  // mkdtemp makes it 0700
}

// The whole environment of a plug-in, built afresh so that the program's own variables are not
// passed on. TMPDIR points into the call folder, so temporary files made there go with it.
std::vector<QByteArray> CallEnvironment(const QString &AFolder)
{
  const QByteArray home = qgetenv("HOME");
  const QByteArray lang = qEnvironmentVariableIsEmpty("LANG") ? QByteArray("C.UTF-8") : qgetenv("LANG");
  return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home, "LANG=" + lang, "TMPDIR=" + QFile::encodeName(AFolder)};
}

// One running plug-in process in its own process group, so that what it starts ends with it.
class TPluginProcess
{
public:
  // A grace of 0 sends SIGTERM and, unless the process is gone at once, SIGKILL right after. Run
  // normally has ended the process before this, and End then does nothing.
  ~TPluginProcess()
  {
    End(0);
    CloseFd(In);
    CloseFd(Out);
    CloseFd(Err);
  }

  bool Start(const QString &AFile, const QStringList &AArguments, const QString &AFolder, bool AWithInput,
             QString &AWhy)
  {
    // Done once for the whole program: writing to a plug-in that has closed its input must come
    // back as an error and not end the program with SIGPIPE.
    static const bool ignorePipe = [] {
      struct sigaction ignore{};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(SIGPIPE, &ignore, nullptr);
      return true;
    }();
    (void)ignorePipe;
    const QByteArray file = QFile::encodeName(AFile);
    // argv and envp only point into these byte arrays, which therefore have to stay alive and
    // unchanged until posix_spawn returns.
    std::vector<QByteArray> argBytes{file};
    for (const QString &a : AArguments)
      argBytes.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes = CallEnvironment(AFolder);
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    // -1 marks an end that was not created, so the clean-up below can tell which ones to close.
    // O_CLOEXEC keeps the ends out of plug-ins started by other threads; one holding a write end
    // would keep this output from ever reaching its end.
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if ((AWithInput && ::pipe2(inPipe, O_CLOEXEC) != 0) || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
        ::pipe2(errPipe, O_CLOEXEC) != 0) {
      // Taken before the closes, which may change errno.
      AWhy = ErrnoText(errno);
      for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        if (fd >= 0)
          ::close(fd);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (AWithInput)
      posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    const QByteArray folder = QFile::encodeName(AFolder);
    // Relative file names the plug-in writes thus land in the call folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the plug-in gets the default handling of
    // SIGPIPE back.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 makes the child the leader of a new group numbered like its Pid, which is what lets
    // End signal -Pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int r = ::posix_spawn(&Pid, file.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child's ends have to be closed here: with a write end still open in this process,
    // reading would never see the end of the output.
    if (inPipe[0] >= 0)
      ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    In = inPipe[1];
    Out = outPipe[0];
    Err = errPipe[0];
    if (r != 0) {
      // Pid has no defined value after a failed spawn; -1 keeps End from signalling some other
      // group. The error number is the return value, not errno.
      Pid = -1;
      AWhy = ErrnoText(r);
      return false;
    }
    // Run's loop must not block on one stream while another waits. Only this side's ends are
    // changed; the plug-in's own remain blocking.
    for (int fd : {In, Out, Err})
      if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Collects the exit status, waiting for it when ABlock is set; true once the process has ended.
  // An exit with 3 gives ExitCode 3 and Signal 0, a SIGKILL gives ExitCode -1 and Signal 9.
  bool Reap(bool ABlock)
  {
    // A collected Pid may be given to another process, so it must not be waited for again.
    if (Ended)
      return true;
    if (Pid < 0)
      return false;
    int status = 0;
    pid_t r;
    do
      r = ::waitpid(Pid, &status, ABlock ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != Pid)
      return false;
    Ended = true;
    ExitedNormally = WIFEXITED(status);
    ExitCode = ExitedNormally ? WEXITSTATUS(status) : -1;
    Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
  }

  // Asks the process group to end, and kills it after the grace time.
  void End(int AGraceMs)
  {
    // Nothing was started, or the status is already collected.
    if (Pid < 0 || Ended)
      return;
    ::kill(-Pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(AGraceMs);
    while (!Reap(false) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Ended) {
      ::kill(-Pid, SIGKILL);
      // Waits without a limit, as SIGKILL cannot be caught or ignored.
      Reap(true);
    }
    ::kill(-Pid, SIGKILL);  // whatever it started and left behind
  }

  pid_t Pid = -1;
  // This side's ends of the pipes; -1 when closed or never opened.
  int In = -1, Out = -1, Err = -1;
  bool Ended = false, ExitedNormally = false;
  int ExitCode = -1, Signal = 0;
};

// Reads what is there; false at the end of the stream.
bool ReadSome(int &AFd, QByteArray &AInto)
{
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(AFd, buffer, sizeof buffer);
    if (n > 0) {
      AInto.append(buffer, n);
      // A short read means the pipe was emptied; a full buffer may have more behind it.
      if (n < ssize_t(sizeof buffer))
        return true;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      return true;
    // End of stream or a read error; both close the descriptor, which tells Run the stream is
    // done.
    CloseFd(AFd);
    return false;
  }
}

} // namespace

// Runs one plug-in process to its end and fills AAnswer. False means refused, stopped through
// AStop, or failed, with the reason in Why. True with Ok unset means that AChunk asked to stop; Ok
// is set only after exit status 0.
bool TPluginHost::Run(const TPluginDescription &APlugin, const QStringList &AArguments, const QByteArray &AInput,
                      const std::atomic<bool> *AStop, TCallAnswer &AAnswer,
                      const std::function<bool(const QByteArray &)> &AChunk, bool ACaptureOutput)
{
  using Clock = std::chrono::steady_clock;
  // Fixed before the wait for a slot, so that wait uses up the call's time too.
  const auto deadline = Clock::now() + std::chrono::milliseconds(FCallTimeoutMs.load());
  const bool describing = AArguments.value(0) == QLatin1String("--describe");
  const qint64 maxAnswer = describing ? kDescribeMaxBytes : FLimits.MaxAnswerBytes;
  // Clears what an earlier run left, its call folder included.
  AAnswer = TCallAnswer();
  AAnswer.FMaxFileBytes = FLimits.MaxFileBytes;
  auto stopped = [&] { return AStop && AStop->load(); };

  // One of the process slots, waited for while the call may still go on.
  while (!FSlots->Free.try_acquire_for(std::chrono::milliseconds(kPollMs))) {
    if (stopped() || Clock::now() >= deadline) {
      AAnswer.Why = stopped() ? QStringLiteral("stopped") : QStringLiteral("no free process slot in time");
      return false;
    }
  }
  // Declared before the process object and so destroyed after it: the slot is free again only once
  // the process has ended.
  struct TRelease
  {
    TProcessSlots &Slots;
    ~TRelease() { Slots.Free.release(); }
  } release{*FSlots};

  const QString folder = MakeCallFolder(FTempFolder);
  if (folder.isEmpty()) {
    AAnswer.Why = QStringLiteral("no call folder: %1").arg(ErrnoText(errno));
    return false;
  }
  // Owned by the answer and not by this function, so the files can still be taken after Run
  // returns.
  AAnswer.FFolder = std::make_unique<TCallFolder>(folder);

  TPluginProcess p;
  QString why;
  if (!p.Start(APlugin.File, AArguments, folder, !AInput.isEmpty(), why)) {
    AAnswer.Why = QStringLiteral("could not be started: %1").arg(why);
    return false;
  }
  qint64 written = 0;
  qint64 outputBytes = 0;
  QByteArray output, errors;
  // Tells a stop through AStop from one asked for by AChunk, as both set the same Why.
  bool refused = false;
  // The exit status is asked for only after both streams have closed, so the output is complete by
  // then. A child of the plug-in that keeps a stream open holds the loop until the deadline.
  while (p.Out >= 0 || p.Err >= 0 || !p.Reap(false)) {
    if (stopped()) {
      AAnswer.Why = QStringLiteral("stopped");
      refused = true;
      break;
    }
    if (Clock::now() >= deadline) {
      AAnswer.Why = QStringLiteral("no answer within %1 ms").arg(FCallTimeoutMs.load());
      refused = true;
      break;
    }
    pollfd fds[3];
    nfds_t n = 0;
    for (int fd : {p.Out, p.Err})
      if (fd >= 0)
        fds[n++] = {fd, POLLIN, 0};
    if (p.In >= 0)
      fds[n++] = {p.In, POLLOUT, 0};
    if (n == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // both streams closed: only the end is left
      continue;
    }
    ::poll(fds, n, kPollMs);
    if (p.In >= 0) {
      // The pipe may take only part of the request. If it takes 65536 of 100000 bytes, the next
      // round goes on at 65536 with 34464 left.
      const ssize_t w = ::write(p.In, AInput.constData() + written, size_t(AInput.size() - written));
      if (w > 0)
        written += w;
      // Closing the input tells the plug-in that the request is complete. A plug-in that closes
      // its input early is no failure here; its output and exit status decide.
      if ((w < 0 && errno != EAGAIN && errno != EINTR) || written >= AInput.size())
        CloseFd(p.In);
    }
    if (p.Err >= 0) {
      ReadSome(p.Err, errors);
      // Keeps the end of the error text, where the last message stands, and lets the plug-in write
      // on.
      if (errors.size() > FLimits.MaxErrorBytes)
        errors = errors.right(FLimits.MaxErrorBytes);
    }
    if (p.Out >= 0) {
      const qsizetype before = output.size();
      ReadSome(p.Out, output);
      // Counted apart from output.size(), because output is emptied after each AChunk and the
      // limit is for the whole answer.
      outputBytes += output.size() - before;
      if (outputBytes > maxAnswer) {
        AAnswer.Why = QStringLiteral("answer larger than %1 bytes").arg(maxAnswer);
        refused = true;
        break;
      }
      if (AChunk && output.size() > 0) {
        const bool more = AChunk(output);
        output.clear();
        if (!more) {
          AAnswer.Why = QStringLiteral("stopped");
          break;  // asked to stop: not a failure of the plug-in
        }
      }
    }
  }
  // Still running, or not yet collected, after a break out of the loop.
  if (!p.Ended) {
    p.End(FLimits.StopGraceMs);
    if (AAnswer.Why == QLatin1String("stopped") && !refused) {
      AAnswer.Errors = errors;
      return true;
    }
  }
  AAnswer.Errors = errors;
  if (refused)
    return false;
  if (!p.ExitedNormally || p.ExitCode != 0) {
    AAnswer.Why = p.ExitedNormally ? QStringLiteral("exit status %1").arg(p.ExitCode)
                                   : QStringLiteral("ended by signal %1").arg(p.Signal);
    return false;
  }
  AAnswer.Ok = true;
  if (ACaptureOutput)
    AAnswer.Text = output;
  return true;
}

// Returns the whole output in Text when Ok is set; otherwise Why holds the reason, which is also
// logged with the plug-in's error output.
TCallAnswer TPluginHost::Call(int AIndex, int AMember, const QVariantList &AArguments, const std::atomic<bool> *AStop)
{
  TCallAnswer answer;
  const TPluginDescription plugin = Plugin(AIndex);
  if (plugin.File.isEmpty()) {
    answer.Why = QStringLiteral("no plug-in at %1").arg(AIndex);
    return answer;
  }
  TPluginProxy proxy;
  {
    std::lock_guard lock(FLock);
    proxy = FProxy;
  }
  if (!Run(plugin, {QStringLiteral("--call")}, RequestDocument(AMember, AArguments, proxy), AStop, answer, {}, true)) {
    answer.Ok = false;
    answer.Text.clear();
  }
  if (!answer.Ok)
    Log(QStringLiteral("Plug-in %1, member %2: %3%4")
            .arg(plugin.Name)
            .arg(AMember)
            .arg(answer.Why, answer.Errors.isEmpty() ? QString() : QStringLiteral("; ") + QString::fromUtf8(answer.Errors).trimmed()));
  return answer;
}

// Hands each picture to ANotify as soon as its end tag arrives, while the plug-in may still be
// working. When ANotify returns false the plug-in is ended and the result is still true.
bool TPluginHost::CallPictures(int AIndex, int AMember, const QVariantList &AArguments,
                               const std::function<bool(const TPictureInfo &)> &ANotify,
                               const std::atomic<bool> *AStop)
{
  const TPluginDescription plugin = Plugin(AIndex);
  if (plugin.File.isEmpty())
    return false;
  TPluginProxy proxy;
  {
    std::lock_guard lock(FLock);
    proxy = FProxy;
  }
  TCallAnswer answer;
  // Elements as they arrive: a field's text may come in pieces, a picture is handed on at its end tag.
  class TPictureReader : public xml::SaxHandler
  {
  public:
    TPictureReader(const TCallAnswer &AAnswer, const QString &ATemp, const std::function<bool(const TPictureInfo &)> &ANotify)
        : FAnswer(AAnswer), FTemp(ATemp), FNotify(ANotify)
    {
    }
    // ANotify's last reply; once false, pictures left in the same chunk are passed over and the
    // chunk function ends the run.
    bool More = true;

    void StartElement(const QString &AName, const QList<xml::Attribute> &) override
    {
      if (AName == QLatin1String("picture")) {
        FInPicture = true;
        FCurrent = {};
      }
      // Every start tag begins a new text, so the spaces between fields do not get into the next
      // one.
      FText.clear();
    }
    void Characters(const QString &AText) override
    {
      if (FInPicture)
        FText += AText;
    }
    void EndElement(const QString &AName) override
    {
      if (!FInPicture || !More)
        return;
      if (AName != QLatin1String("picture")) {
        Take(AName, FText);
        return;
      }
      FInPicture = false;
      // Taken now because the call folder goes with the answer. When the file is refused the name
      // becomes empty and the picture is still handed on.
      FCurrent.ThumbnailFile = FAnswer.TakeFile(FCurrent.ThumbnailFile, FTemp);
      More = FNotify(FCurrent);
    }

  private:
    // Unknown fields are passed over. Numbers that cannot be read become 0, and image-type is held
    // within a byte: 300 gives 255, -5 gives 0.
    void Take(const QString &AField, const QString &AText)
    {
      if (AField == QLatin1String("thumbnail"))
        FCurrent.ThumbnailFile = AText;
      else if (AField == QLatin1String("full-size-url"))
        FCurrent.FullSizeURL = AText;
      else if (AField == QLatin1String("source-url"))
        FCurrent.SourceURL = AText;
      else if (AField == QLatin1String("description"))
        FCurrent.Description = AText;
      else if (AField == QLatin1String("width"))
        FCurrent.Width = AText.trimmed().toInt();
      else if (AField == QLatin1String("height"))
        FCurrent.Height = AText.trimmed().toInt();
      else if (AField == QLatin1String("image-type"))
        FCurrent.ImageType = quint8(std::clamp(AText.trimmed().toInt(), 0, 255));
      else if (AField == QLatin1String("source"))
        FCurrent.Source = AText;
    }
    // Refers to the same answer object Run fills; the call folder is in place before the first
    // output arrives.
    const TCallAnswer &FAnswer;
    const QString &FTemp;
    const std::function<bool(const TPictureInfo &)> &FNotify;
    TPictureInfo FCurrent;
    QString FText;
    bool FInPicture = false;
  } pictures(answer, FTempFolder, ANotify);
  xml::SaxPushParser parser(pictures);
  // A text that is not well formed ends the stream.
  auto chunk = [&](const QByteArray &AData) { return parser.Feed(AData) && pictures.More; };
  // The answer keeps the call folder while the pictures are taken from it.
  const bool ok = Run(plugin, {QStringLiteral("--call")}, RequestDocument(AMember, AArguments, proxy), AStop, answer,
                      chunk, false);
  if (!ok)
    Log(QStringLiteral("Plug-in %1, member %2: %3").arg(plugin.Name).arg(AMember).arg(answer.Why));
  return ok;
}

// Starts the plug-in's settings window and returns without waiting for it; true only says that it
// started. It does not go through Run, so no slot, deadline or output limit applies and the user
// can keep the window open.
bool TPluginHost::Configure(int AIndex)
{
  const TPluginDescription plugin = Plugin(AIndex);
  if (plugin.File.isEmpty() || !plugin.Supports(capConfiguration))
    return false;
  const QString folder = MakeCallFolder(FTempFolder);
  if (folder.isEmpty())
    return false;
  QProcess process;
  process.setProgram(plugin.File);
  process.setArguments({QStringLiteral("--configure")});
  process.setWorkingDirectory(folder);
  QProcessEnvironment env;
  for (const QByteArray &e : CallEnvironment(folder)) {
    // Split at the first equals sign, since a value may hold more of them.
    const qsizetype eq = e.indexOf('=');
    env.insert(QString::fromLocal8Bit(e.left(eq)), QString::fromLocal8Bit(e.mid(eq + 1)));
  }
  // The settings window needs the display.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
    if (!qEnvironmentVariableIsEmpty(name))
      env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
  process.setProcessEnvironment(env);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // Detached, so the window outlives this QProcess object.
  return process.startDetached();
}

} // namespace tavrin::plugins
