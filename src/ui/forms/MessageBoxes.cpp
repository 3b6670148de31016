#include "ui/forms/MessageBoxes.h"
#include "ui/forms/MessageBoxesTesting.h"

#include "base/Exception.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/registry/Registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <mutex>

namespace tavrin {

namespace {

TMessageInterceptor &Interceptor()
{
  static TMessageInterceptor interceptor;
  return interceptor;
}

int ToModalResult(int button)
{
  switch (button) {
  case QMessageBox::Ok: return mrOk;
  case QMessageBox::Cancel: return mrCancel;
  case QMessageBox::Abort: return mrAbort;
  case QMessageBox::Retry: return mrRetry;
  case QMessageBox::Ignore: return mrIgnore;
  case QMessageBox::Yes: return mrYes;
  case QMessageBox::No: return mrNo;
  default: return mrCancel;
  }
}

QMessageBox::Icon IconOf(TMsgDlgType t)
{
  switch (t) {
  case mtWarning: return QMessageBox::Warning;
  case mtError: return QMessageBox::Critical;
  case mtInformation: return QMessageBox::Information;
  case mtConfirmation: return QMessageBox::Question;
  default: return QMessageBox::NoIcon;
  }
}

// The cleaned key of a message; raises when storage or identifier clean to nothing.
QString DSAKey(const QString &AStorage, const QString &AIdent, const char *AWho)
{
  const QString storage = DSACleanIdent(AStorage, true), ident = DSACleanIdent(AIdent, false);
  if (storage.isEmpty() || ident.isEmpty())
    throw Exception(QString::fromLatin1(AWho) + QStringLiteral(" storage specifier blank"));
  return storage + QLatin1Char('\\') + ident;
}

} // namespace

void SetMessageInterceptor(TMessageInterceptor AInterceptor) { Interceptor() = std::move(AInterceptor); }

int ShowMessageBox(const TMessageRequest &ARequest, TMessageAnswer *AAnswer)
{
  TMessageAnswer answer;
  if (Interceptor()) {
    answer = Interceptor()(ARequest);
  } else {
    QMessageBox box(IconOf(ARequest.Type), QApplication::applicationDisplayName(), ARequest.Text, ARequest.Buttons,
                    QApplication::activeWindow());
    QCheckBox *check = nullptr;
    if (ARequest.HasCheckBox) {
      check = new QCheckBox(ARequest.CheckBoxCaption);
      check->setObjectName(QStringLiteral("__DSA_CheckBox"));
      box.setCheckBox(check);
    }
    answer.Result = ToModalResult(box.exec());
    answer.Checked = check && check->isChecked();
  }
  if (AAnswer)
    *AAnswer = answer;
  return answer.Result;
}

int MessageDlg(const QString &AText, TMsgDlgType AType, QMessageBox::StandardButtons AButtons)
{
  TMessageRequest r;
  r.Text = AText;
  r.Type = AType;
  r.Buttons = AButtons;
  return ShowMessageBox(r);
}

int MessageDlgFromAnyThread(const QString &AText, TMsgDlgType AType, QMessageBox::StandardButtons AButtons)
{
  if (!qApp)
    return mrCancel;
  if (QThread::currentThread() == qApp->thread())
    return MessageDlg(AText, AType, AButtons);
  int result = mrCancel;
  QMetaObject::invokeMethod(
      qApp, [&] { result = MessageDlg(AText, AType, AButtons); }, Qt::BlockingQueuedConnection);
  return result;
}

QString DSACleanIdent(const QString &AText, bool AIsStorage)
{
  QString out = AText;
  for (QChar &c : out) {
    const bool keep = c.unicode() < 256 && (c.isLetterOrNumber() ||
                                            (AIsStorage && (c == QLatin1Char('.') || c == QLatin1Char(':') ||
                                                            c == QLatin1Char('\\'))));
    if (!keep)
      c = QLatin1Char(' ');
  }
  return out.trimmed();
}

QString DSADefaultStorage() { return TRegTavrin::KeyPath(QStringLiteral("DSADialogs")); }

bool DSAIdentsGetState(const QString &AStorage, const QString &AIdent)
{
  const QString key = DSAKey(AStorage, AIdent, "DSAIdentsGetState");
  try {
    std::lock_guard lock(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(QStringLiteral("DontShow")))
      return true;
    return !reg.ReadBool(QStringLiteral("DontShow"));
  } catch (const std::exception &) {
    return true; // an unreadable answer shows the message
  }
}

void DSAIdentsSetState(const QString &AStorage, const QString &AIdent, bool AShow)
{
  const QString key = DSAKey(AStorage, AIdent, "DSAIdentsSetState");
  try {
    std::lock_guard lock(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(key, true))
      reg.WriteBool(QStringLiteral("DontShow"), !AShow);
  } catch (const std::exception &) {
    // A failing write only means the box shows again.
  }
}

int DSAMessageDlg(const QString &AMsg, TMsgDlgType AType, QMessageBox::StandardButtons AButtons, int ADefaultResult,
                  int AHelpCtx)
{
  return DSAMessageDlgEx(AMsg, AType, AButtons, ADefaultResult, QString(), QString(), AHelpCtx);
}

int DSAMessageDlgEx(const QString &AMsg, TMsgDlgType AType, QMessageBox::StandardButtons AButtons,
                    int ADefaultResult, const QString &AIdent, const QString &AStorage, int)
{
  const QString ident = AIdent.isEmpty() ? AMsg : AIdent;
  const QString storage = AStorage.isEmpty() ? DSADefaultStorage() : AStorage;
  if (!DSAIdentsGetState(storage, ident))
    return ADefaultResult;
  TMessageRequest r;
  r.Text = AMsg;
  r.Type = AType;
  r.Buttons = AButtons;
  // Without a text there is nothing to place the check box under.
  r.HasCheckBox = !AMsg.isEmpty();
  r.CheckBoxCaption = QStringLiteral("&Don't show this message again");
  TMessageAnswer answer;
  ShowMessageBox(r, &answer);
  if (r.HasCheckBox && answer.Checked && answer.Result == ADefaultResult)
    DSAIdentsSetState(storage, ident, false);
  return answer.Result;
}

bool DSAConfirm(const QString &AText, const QString &AIdent)
{
  return DSAMessageDlgEx(AText, mtConfirmation, QMessageBox::Yes | QMessageBox::No, mrYes, AIdent,
                         DSADefaultStorage()) == mrYes;
}

void DSAInform(const QString &AText, TMsgDlgType AType, const QString &AIdent)
{
  DSAMessageDlgEx(AText, AType, QMessageBox::Ok, mrOk, AIdent, DSADefaultStorage());
}

void TranslateComponents(QObject *AForm)
{
  if (!AForm)
    return;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const QString form = AForm->objectName();
  if (form.isEmpty())
    return;
  const auto apply = [&](QObject *o) {
    const QString name = o->objectName();
    if (name.isEmpty())
      return;
    const QString caption = tm.GetStringByControlname(form, name, QStringLiteral("Caption"));
    const QString hint = tm.GetStringByControlname(form, name, QStringLiteral("Hint"));
    if (auto *a = qobject_cast<QAction *>(o)) {
      if (!caption.isEmpty())
        a->setText(caption);
      if (!hint.isEmpty())
        a->setToolTip(hint);
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
      if (!caption.isEmpty()) {
        if (auto *l = qobject_cast<QLabel *>(w))
          l->setText(caption);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
          b->setText(caption);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
          g->setTitle(caption);
      }
      if (!hint.isEmpty())
        w->setToolTip(hint);
    }
  };
  for (QObject *o : AForm->findChildren<QObject *>())
    apply(o);
}

} // namespace tavrin
