/*
 * Keeps passwords either in the Secret Service or sealed with a per-user key file. Protect hands
 * the password to the service and returns only a marker, or else returns the sealed bytes.
 * Unprotect tells the forms apart by their first bytes and takes anything unmarked for the old XOR
 * form. The caller keeps the returned bytes and must pass the same account to both, since the
 * marker itself names none. ProtectText and UnprotectText wrap this pair for places that hold
 * text. The key and the presence of the service are cached for the process.
 */
#include "core/settings/PasswordProtection.h"
#include "core/settings/PasswordProtectionTesting.h"

#include "foundation/Errors.h"
#include "platform/fileio/FileReplacer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <libsecret/secret.h>
#include <sodium.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// The stored forms written now begin with a zero byte and a tag, which the old form practically never does.
const QByteArray SecretServiceMagic("\0TVK1", 5);
// The length is passed because the literal starts with a zero byte, where a length taken from the
// text would end.
const QByteArray SecretBoxMagic("\0TVS1", 5);
const QLatin1String TextPrefix("tvp:");

const char *const LegacyKey = TAVRIN_LEGACY_PASSWORD_KEY;
// The sizeof counts the closing zero, hence 129; the index i % 128 in EncryptDecryptPassword
// relies on this length.
static_assert(sizeof(TAVRIN_LEGACY_PASSWORD_KEY) == 129, "the old password key has 128 characters");

// Lookups match the schema name and the account, so changing either here would hide the passwords
// already stored.
const SecretSchema &Schema()
{
  static const SecretSchema schema = {
      "org.tavrin.Password", SECRET_SCHEMA_NONE, {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}}};
  return schema;
}

std::atomic<int> SecretServiceState{-1}; // -1 not tested, 0 absent, 1 present
std::atomic<bool> SecretServiceAllowed{true};

std::mutex KeyMutex;
QByteArray CachedKey;
QString CachedKeyPath;

bool ReadKeyFile(const QByteArray &path, QByteArray &key)
{
  // A symbolic link is refused, and the checks below use the open descriptor, so they apply to the
  // very file that is read.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  struct stat st = {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_size == crypto_secretbox_KEYBYTES;
  // With mode 0644 the mask leaves 044, so the mode is set to 0600; if that fails, the key is not
  // used.
  if (ok && (st.st_mode & 077) != 0)
    ok = ::fchmod(fd, 0600) == 0; // nobody else may read it
  if (ok) {
    key.resize(crypto_secretbox_KEYBYTES);
    ok = ::read(fd, key.data(), size_t(key.size())) == ssize_t(key.size());
  }
  ::close(fd);
  return ok;
}

// The per-user key: read from its file, or made and stored exclusively, so two processes starting together
// agree on one key. Raises EFileError when there is none and none can be made: a password sealed with no key
// would be lost.
QByteArray UserKey()
{
  std::lock_guard l(KeyMutex);
  const QString path = TPasswordProtection::KeyFilePath();
  // The path is compared too, because it follows XDG_DATA_HOME and a key belongs to its own file.
  if (!CachedKey.isEmpty() && CachedKeyPath == path)
    return CachedKey;
  const QByteArray native = QFile::encodeName(path);
  QByteArray key;
  if (!ReadKeyFile(native, key)) {
    if (QFile::exists(path)) {
      // A key file we cannot use: keep it for inspection, passwords stored with it are lost.
      QFile::rename(path, path + QStringLiteral(".broken"));
      qWarning("The password key file \"%s\" was unusable and was kept aside.", qUtf8Printable(path));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), size_t(key.size()));
    // Made exclusively; when someone else made it first, theirs is used.
    QString reason;
    bool ok = false;
    try {
      ok = CreateFileContent(path, key, {.Mode = 0600}) || ReadKeyFile(native, key);
      if (!ok)
        reason = QStringLiteral("another process made an unusable one");
    } catch (const EFileReplaceError &e) {
      reason = e.Message();
    }
    if (!ok)
      throw EFileError(QStringLiteral("The password key file %1 cannot be made: %2").arg(path, reason));
  }
  CachedKey = key;
  CachedKeyPath = path;
  return key;
}

QByteArray Utf16Bytes(const QString &text)
{
  return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Result layout: 5 bytes of tag, 24 of nonce, 16 of authentication code, then the encrypted text.
// A password of 3 UTF-16 units takes 6 bytes of text, so 51 in all.
QByteArray SealWithUserKey(const QString &password)
{
  const QByteArray key = UserKey();
  const QByteArray plain = Utf16Bytes(password);
  QByteArray out = SecretBoxMagic;
  const qsizetype head = out.size();
  out.resize(head + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  auto *nonce = reinterpret_cast<unsigned char *>(out.data() + head);
  // Drawn anew for each password: two texts under one key and nonce would give away how they
  // differ.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                        quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
  return out;
}

// Expects the caller to have checked the tag. A false result leaves password as it was, which is
// how Unprotect ends up with an empty one.
bool OpenWithUserKey(const QByteArray &stored, QString &password)
{
  const qsizetype head = SecretBoxMagic.size() + crypto_secretbox_NONCEBYTES;
  if (stored.size() < head + qsizetype(crypto_secretbox_MACBYTES))
    return false;
  QByteArray key;
  try {
    key = UserKey();
  } catch (const EFileError &) {
    return false; // no key: nothing sealed with one can be opened
  }
  const auto *nonce = reinterpret_cast<const unsigned char *>(stored.constData() + SecretBoxMagic.size());
  // The authentication code is counted in: 51 stored bytes less 29 make 22, of which 6 are text.
  const qsizetype cipherLen = stored.size() - head;
  QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, Qt::Uninitialized);
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                 reinterpret_cast<const unsigned char *>(stored.constData() + head),
                                 quint64(cipherLen), nonce, reinterpret_cast<const unsigned char *>(key.constData())) != 0)
    return false;
  if (plain.size() % 2 != 0)
    return false;
  password = QString(reinterpret_cast<const QChar *>(plain.constData()), plain.size() / 2);
  sodium_memzero(plain.data(), size_t(plain.size()));
  return true;
}

// Each byte is widened to one character as it is, not decoded as text, so the XOR meets the values
// that were stored.
QString LegacyFromBytes(const QByteArray &stored)
{
  QString coded(stored.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < stored.size(); ++i)
    coded[i] = QChar(uchar(stored.at(i)));
  return TPasswordProtection::EncryptDecryptPassword(coded);
}

} // namespace

QString TPasswordProtection::KeyFilePath()
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty())
    base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/tavrin/password.key");
}

bool TPasswordProtection::SecretServiceAvailable()
{
  if (!SecretServiceAllowed)
    return false;
  // The first test decides for the life of the process, so it has to come after the
  // QCoreApplication is made; without one the answer is kept as absent.
  int state = SecretServiceState;
  if (state < 0) {
    state = 0;
    if (QCoreApplication::instance()) {
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (bus.isConnected() && bus.interface())
        state = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value() ? 1 : 0;
    }
    SecretServiceState = state;
  }
  return state == 1;
}

// The flag is checked ahead of the cached state, so it can be switched at any time. While it is
// off, Protect seals with the key file and Unprotect gives an empty password for the marker.
void SetSecretServiceAllowed(bool allowed)
{
  SecretServiceAllowed = allowed;
}

QByteArray TPasswordProtection::Protect(const QString &password, const QString &account)
{
  if (password.isEmpty()) {
    Forget(account);
    return QByteArray();
  }
  if (SecretServiceAvailable()) {
    GError *error = nullptr;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray label = (QStringLiteral("Tavrin: ") + account).toUtf8();
    const QByteArray acc = account.toUtf8();
    if (secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, label.constData(), utf8.constData(),
                                   nullptr, &error, "account", acc.constData(), nullptr))
      return SecretServiceMagic;
    if (error) {
      qWarning("Secret Service refused to store a password: %s", error->message);
      g_error_free(error);
    }
  }
  return SealWithUserKey(password);
}

QString TPasswordProtection::Unprotect(const QByteArray &stored, const QString &account)
{
  if (stored.isEmpty())
    return QString();
  if (stored == SecretServiceMagic) {
    if (!SecretServiceAvailable())
      return QString();
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    gchar *found = secret_password_lookup_sync(&Schema(), nullptr, &error, "account", acc.constData(), nullptr);
    if (error) {
      qWarning("Secret Service lookup failed: %s", error->message);
      g_error_free(error);
    }
    QString password;
    if (found) {
      password = QString::fromUtf8(found);
      secret_password_free(found);
    }
    return password;
  }
  QString password;
  if (stored.startsWith(SecretBoxMagic)) {
    // Sealed but not to be opened (key lost or damaged): no password, not the bytes read as the old form.
    OpenWithUserKey(stored, password);
    return password;
  }
  return LegacyFromBytes(stored);
}

// A sealed form counts only if the present key opens it. The marker counts without asking the
// service.
bool TPasswordProtection::IsCurrentForm(const QByteArray &stored)
{
  if (stored.isEmpty() || stored == SecretServiceMagic)
    return true;
  QString ignored;
  return stored.startsWith(SecretBoxMagic) && OpenWithUserKey(stored, ignored);
}

// Only the service holds anything per account; a sealed password exists just in the bytes the
// caller keeps.
void TPasswordProtection::Forget(const QString &account)
{
  if (!SecretServiceAvailable())
    return;
  const QByteArray acc = account.toUtf8();
  secret_password_clear_sync(&Schema(), nullptr, nullptr, "account", acc.constData(), nullptr);
}

// The prefix separates this form from the old one, which consists of numbers and semicolons;
// Base64 carries the zero byte of the tag through text.
QString TPasswordProtection::ProtectText(const QString &password, const QString &account)
{
  if (password.isEmpty())
    return QString();
  return TextPrefix + QString::fromLatin1(Protect(password, account).toBase64());
}

QString TPasswordProtection::UnprotectText(const QString &stored, const QString &account)
{
  if (stored.startsWith(TextPrefix))
    return Unprotect(QByteArray::fromBase64(stored.mid(TextPrefix.size()).toLatin1()), account);
  return EncryptDecryptPasswordEx(stored, false);
}

// XOR undoes itself, so the same call encodes and decodes. The character at index 128 meets the
// first key character again.
QString TPasswordProtection::EncryptDecryptPassword(const QString &password)
{
  // Longer passwords than the key reuse it from its start.
  QString result(password.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < password.size(); ++i)
    result[i] = QChar(char16_t(password.at(i).unicode() ^ char16_t(LegacyKey[i % 128])));
  return result;
}

QString TPasswordProtection::EncryptDecryptPasswordEx(const QString &password, bool encode)
{
  if (encode) {
    const QString coded = EncryptDecryptPassword(password);
    QStringList numbers;
    for (QChar c : coded)
      numbers << QString::number(c.unicode());
    return numbers.join(QLatin1Char(';'));
  }
  // Splitting an empty text gives one empty part, which would decode to a one-character password.
  if (password.isEmpty())
    return QString();
  const QStringList parts = password.split(QLatin1Char(';'));
  QString coded(parts.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const uint n = parts.at(i).toUInt(&ok);
    coded[i] = QChar(char16_t(ok && n <= 0xffff ? n : 0)); // not a number counts as 0
  }
  return EncryptDecryptPassword(coded);
}

} // namespace tavrin
