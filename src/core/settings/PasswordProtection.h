#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// Stored passwords. A password is kept in the Secret Service when one runs on the session bus; otherwise it is
// encrypted (libsodium secretbox) with a random key of the user's kept in a file of mode 0600. The stored form
// names which of the two holds it. The old form (exclusive-or with a fixed key) is only read, to migrate values
// that earlier versions stored; nothing is written in it.
class TPasswordProtection
{
public:
  // The stored form of a password, for a binary value. Account names the password in the Secret Service (the
  // setting's key and value name). An empty password gives an empty stored form. Raises EFileError when the
  // password cannot be sealed (no Secret Service and no key file can be read or made).
  static QByteArray Protect(const QString &password, const QString &account);
  // The password back from any stored form, the old one included. A form that cannot be opened (damaged, key
  // lost, keyring locked) gives an empty password.
  static QString Unprotect(const QByteArray &stored, const QString &account);
  // True when the stored form is one that Protect writes (so no migration is due).
  static bool IsCurrentForm(const QByteArray &stored);
  // Removes what Protect may have put into the Secret Service for the account.
  static void Forget(const QString &account);

  // The same for values that must be text (list files): "tvp:" followed by Base64 of the binary form; the old
  // text form (decimal numbers joined by ";") is read.
  static QString ProtectText(const QString &password, const QString &account); // raises as Protect does
  static QString UnprotectText(const QString &stored, const QString &account);

  // The old forms. The same call turns a password into the old stored form and back.
  static QString EncryptDecryptPassword(const QString &password);
  static QString EncryptDecryptPasswordEx(const QString &password, bool encode);

  // Whether the Secret Service is used (tested once per process). Tests may switch it off
  // (PasswordProtectionTesting.h).
  static bool SecretServiceAvailable();
  // The file of the per-user key of the encrypted form.
  static QString KeyFilePath();
};

} // namespace tavrin
