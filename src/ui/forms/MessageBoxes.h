#pragma once

// Every message box of the user-interface code goes through here: the box itself, its translation and the
// don't-show-again answers. Tests answer in place of the user (MessageBoxesTesting.h).

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Modal results as the program's callers compare them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct TMessageRequest
{
  QString Text;
  TMsgDlgType Type = mtInformation;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  bool HasCheckBox = false;
  QString CheckBoxCaption;
};

// The user's answer: the modal result and, for boxes with a check box, whether it was ticked.
struct TMessageAnswer
{
  int Result = mrOk;
  bool Checked = false;
};


// A modal box; returns the modal result.
int ShowMessageBox(const TMessageRequest &ARequest, TMessageAnswer *AAnswer = nullptr);
int MessageDlg(const QString &AText, TMsgDlgType AType, QMessageBox::StandardButtons AButtons);
// The same from any thread: a worker waits while the main thread shows the box. Without an application the
// answer is Cancel.
int MessageDlgFromAnyThread(const QString &AText, TMsgDlgType AType, QMessageBox::StandardButtons AButtons);

// Don't-show-again boxes. The answer is remembered only when it is the caller's default result; another answer
// (No where Yes is the default) shows the box again next time, so that a suppressed box never silently turns a
// refusal into the default.
int DSAMessageDlg(const QString &AMsg, TMsgDlgType AType, QMessageBox::StandardButtons AButtons, int ADefaultResult,
                  int AHelpCtx = 0);
int DSAMessageDlgEx(const QString &AMsg, TMsgDlgType AType, QMessageBox::StandardButtons AButtons,
                    int ADefaultResult, const QString &AIdent, const QString &AStorage, int AHelpCtx = 0);
// A Yes/No question under AIdent in the default storage, Yes the answer a tick keeps: true on Yes (also the kept
// one). The boxes answer modal results (mrYes), never QMessageBox buttons.
bool DSAConfirm(const QString &AText, const QString &AIdent);
// A message with OK under AIdent in the default storage, OK the answer a tick keeps.
void DSAInform(const QString &AText, TMsgDlgType AType, const QString &AIdent);
// True when the message is to be shown. An identifier or storage that cleans to nothing raises.
bool DSAIdentsGetState(const QString &AStorage, const QString &AIdent);
void DSAIdentsSetState(const QString &AStorage, const QString &AIdent, bool AShow);
// Keeps letters and digits of the first 256 codes (and, for a storage path, ".", ":" and "\"), blanks the rest.
QString DSACleanIdent(const QString &AText, bool AIsStorage);
QString DSADefaultStorage();

// Replaces the texts of a window's components that the active language file lists (captions and hints, by
// the window's and each component's object name).
void TranslateComponents(QObject *AForm);

} // namespace tavrin
