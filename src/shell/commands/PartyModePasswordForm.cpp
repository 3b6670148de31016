/*
 * Guards commands with a password that the settings hold as an Argon2id string, and asks for it in
 * a modal window. The constructor reads the stored hash once; after that a change of the entry
 * disables OK and restarts a short pause, whose end hands text and hash to a worker thread. The
 * worker leaves its verdict in FCheckMatch, and a queued CheckDone reads it and sets OK when it
 * still belongs to the text shown. One check runs at a time, so the thread object is waited for
 * before it is replaced or destroyed.
 */
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/commands/PartyModePasswordFormTesting.h"

#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"
#include "platform/registry/Registry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sodium.h>

#include <mutex>

namespace tavrin {

namespace {

std::function<int(TPartyModePasswordForm *)> &ExecHook()
{
  static std::function<int(TPartyModePasswordForm *)> hook;
  return hook;
}

const QString kKey = QStringLiteral("Preferences");
const QString kValue = QStringLiteral("pmp");

} // namespace

bool TPartyModePassword::IsHash(const QString &AValue) { return AValue.startsWith(QLatin1String("$argon2id$")); }

// The salt is random, so hashing one password twice gives two different strings: compare through
// Verify, not with ==. Throws when the library cannot start or the memory for the hash is missing.
QString TPartyModePassword::Hash(const QString &APassword)
{
  if (sodium_init() < 0)
    throw Exception(QStringLiteral("The password library cannot start"));
  const QByteArray clear = APassword.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, clear.constData(), quint64(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Exception(QStringLiteral("Out of memory while protecting the password"));
  return QString::fromLatin1(out);
}

bool TPartyModePassword::Verify(const QString &AEntry, const QString &AHash)
{
  if (AHash.isEmpty())
    return AEntry.isEmpty();
  if (sodium_init() < 0)
    return false;
  const QByteArray clear = AEntry.toUtf8(), hash = AHash.toLatin1();
  return crypto_pwhash_str_verify(hash.constData(), clear.constData(), quint64(clear.size())) == 0;
}

void TPartyModePassword::StorePassword(TRegTavrin &AReg, const QString &APassword)
{
  // The empty password is the hash of the empty text.
  AReg.WriteStringValue(TRegTavrin::KeyPath(kKey), kValue, Hash(APassword));
}

// An empty or hashed string is returned as it is; a clear string or a value of another type falls
// through to the conversion. The new hash is written after Hash has succeeded, so a throw there
// leaves the old value in place.
QString TPartyModePassword::StoredHash(TRegTavrin &AReg)
{
  std::lock_guard lock(AReg.Lock());
  TRegistry &reg = AReg.Registry();
  reg.CloseKey();
  if (!reg.OpenKey(TRegTavrin::KeyPath(kKey), true) || !reg.ValueExists(kValue))
    return QString();
  const TRegDataType type = reg.GetDataType(kValue);
  if (type == rdString || type == rdExpandString) {
    const QString stored = reg.ReadString(kValue);
    if (stored.isEmpty() || IsHash(stored))
      return stored;
  }
  // A clear or protected value of an earlier version: its hash takes its place.
  const QString clear = AReg.ReadPassword(TRegTavrin::KeyPath(kKey), kValue);
  const QString hash = Hash(clear);
  AReg.WriteStringValue(TRegTavrin::KeyPath(kKey), kValue, hash);
  return hash;
}

void SetPartyModePasswordExecHook(std::function<int(TPartyModePasswordForm *)> AHook)
{
  ExecHook() = std::move(AHook);
}

TPartyModePasswordForm::TPartyModePasswordForm(QWidget *owner)
    : TUIBaseForm(owner, QStringLiteral("PartyModePasswordForm"))
{
  setWindowTitle(QStringLiteral("Partymode Password Request"));
  HeaderInfoLabel()->setText(QStringLiteral("Enter the password to allow the command to execute"));
  auto *l = new QHBoxLayout(EmbedPanel());
  auto *label = new QLabel(QStringLiteral("Password"), EmbedPanel());
  label->setObjectName(QStringLiteral("PasswordLabel"));
  FPasswordEdit = new QLineEdit(EmbedPanel());
  FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
  FPasswordEdit->setEchoMode(QLineEdit::Password);
  l->addWidget(label);
  l->addWidget(FPasswordEdit, 1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  setFixedSize(380, 170);
  FHash = TPartyModePassword::StoredHash(*Glo()->Reg());
  // Each key press restarts the pause; the check itself runs on a worker (Argon2 takes a while).
  FPause.setSingleShot(true);
  FPause.setInterval(250);
  QObject::connect(&FPause, &QTimer::timeout, this, [this] { StartCheck(); });
  QObject::connect(FPasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordEditChange(); });
  AfterConstruction();
}

// The worker writes to a member of this window, so the window may not go before the thread has
// ended.
TPartyModePasswordForm::~TPartyModePasswordForm()
{
  if (FCheck)
    FCheck->wait();
}

void TPartyModePasswordForm::PasswordEditChange()
{
  // OK goes off first, so that the verdict on an earlier text cannot confirm the new one.
  FOKButton->setEnabled(false);
  // Nothing stored: the empty entry is right at once, without the slow check.
  if (FHash.isEmpty()) {
    FOKButton->setEnabled(FPasswordEdit->text().isEmpty());
    return;
  }
  FCheckPending = true;
  FPause.start();
}

void TPartyModePasswordForm::StartCheck()
{
  if (FChecking)
    return; // the end of the running check starts the next one
  FChecking = true;
  FCheckedText = FPasswordEdit->text();
  if (FCheck)
    FCheck->wait();
  // The worker gets copies of text and hash, so it touches neither the widget nor members that
  // change meanwhile.
  FCheck = std::make_unique<TFunctionThread>(
      [this, text = FCheckedText, hash = FHash] { FCheckMatch = TPartyModePassword::Verify(text, hash); });
  QObject::connect(FCheck.get(), &QThread::finished, this, &TPartyModePasswordForm::CheckDone, Qt::QueuedConnection);
  FCheck->start();
}

void TPartyModePasswordForm::CheckDone()
{
  FCheck->wait();
  FChecking = false;
  // Going from "ab" to "abc" and back during a check matches the text again, but the running pause
  // keeps OK off until its own check. With a changed text and no pause left, the timer has already
  // fired and StartCheck has turned it away, so the next check starts here.
  if (FCheckedText == FPasswordEdit->text() && !FPause.isActive()) {
    FOKButton->setEnabled(FCheckMatch);
    FCheckPending = false;
  } else if (!FPause.isActive()) {
    StartCheck();
  }
}

bool TPartyModePasswordForm::UnlockPartyMode()
{
  TPartyModePasswordForm form;
  // No textChanged has come yet, so the empty entry is checked by hand; otherwise OK would stay
  // off for a stored empty password until something is typed.
  form.PasswordEditChange();
  const int result = ExecHook() ? ExecHook()(&form) : form.exec();
  return result == QDialog::Accepted;
}

} // namespace tavrin
