#pragma once

// The party-mode password: stored only as an Argon2id hash string, asked for by the guard when party mode
// forbids a command. The check runs on a worker after a pause in typing.

#include "foundation/WorkerThread.h"
#include "ui/forms/UIBaseForm.h"

#include <QTimer>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace tavrin {

class TRegTavrin;

class TPartyModePassword
{
public:
  // The stored hash, or empty when no password is set. A value an earlier version stored in clear or in the
  // protected form is accepted once: it is replaced by its hash here.
  static QString StoredHash(TRegTavrin &AReg);
  static void StorePassword(TRegTavrin &AReg, const QString &APassword);
  static QString Hash(const QString &APassword);
  // True when the entry matches; with no password stored, the empty entry matches.
  static bool Verify(const QString &AEntry, const QString &AHash);
  static bool IsHash(const QString &AValue);
};

class TPartyModePasswordForm : public TUIBaseForm
{
public:
  explicit TPartyModePasswordForm(QWidget *owner = nullptr);
  ~TPartyModePasswordForm() override;

  // True when the user entered the right password and confirmed.
  static bool UnlockPartyMode();

  void PasswordEditChange();
  QLineEdit *PasswordEdit() const { return FPasswordEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // The last check of the entry has finished (nothing is pending).
  bool CheckIdle() const { return !FCheckPending; }

private:
  void StartCheck();
  void CheckDone();

  QLineEdit *FPasswordEdit;
  QPushButton *FOKButton, *FCancelButton;
  QString FHash;
  QTimer FPause;
  // The check of FCheckedText (Argon2 takes a while); its end is heard by QThread::finished.
  std::unique_ptr<TFunctionThread> FCheck;
  bool FCheckMatch = false; // written by the check, read after its end
  bool FChecking = false;
  QString FCheckedText;
  bool FCheckPending = false;
};

} // namespace tavrin
