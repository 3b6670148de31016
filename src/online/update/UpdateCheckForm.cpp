/*
 * Asks whether to look for program updates and hands the choice to the update check. CheckUpdates
 * runs the dialog modally, reads its controls through Answer while the form still exists, and
 * calls the check with the stored settings, the base address and the session's proxy data. The
 * check talks to the user through TUpdateCheckBoxes, whose boxes block until answered. It is
 * called after Cancel too, with Accepted false in the answer.
 */
#include "online/update/UpdateCheckForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ToolWindows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace tavrin {
namespace {

// The answers as message boxes that never take the server's text for rich text.
class TUpdateCheckBoxes : public IUpdateCheckUser
{
public:
  explicit TUpdateCheckBoxes(QWidget *AOwner) : FOwner(AOwner) {}
  void ShowError(const QString &AText) override { Show(QMessageBox::Critical, AText, QMessageBox::Ok); }
  void ShowInformation(const QString &AText) override { Show(QMessageBox::Information, AText, QMessageBox::Ok); }
  bool AskYesNo(const QString &AText) override
  {
    // Escape counts as No, since exec then answers with the No button.
    return Show(QMessageBox::Question, AText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  void OpenUrl(const QString &AUrl) override { TShell::OpenUrl(QUrl(AUrl)); }

private:
  int Show(QMessageBox::Icon AIcon, const QString &AText, QMessageBox::StandardButtons AButtons)
  {
    QMessageBox box(AIcon, QStringLiteral("Tavrin"), AText, AButtons, FOwner);
    box.setObjectName(QStringLiteral("UpdateCheckAnswer"));
    // QMessageBox starts with Qt::AutoText, which would render text that looks like HTML as
    // markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
  }
  QWidget *FOwner;
};

} // namespace

TUpdateCheckForm::TUpdateCheckForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("UpdateCheckForm"))
{
  setWindowTitle(QStringLiteral("Update Check - Tavrin"));
  auto *l = new QVBoxLayout(EmbedPanel());
  for (const char *text :
       {"Tavrin can contact the Corvalenti Software server to check if there are any program updates available.",
        "If you are running personal firewall software you may be asked to grant permission for Tavrin to access the "
        "Internet.",
        "This process will not disclose any personal information and will not automatically install new software on "
        "your computer."}) {
    auto *label = new QLabel(QString::fromUtf8(text), EmbedPanel());
    label->setWordWrap(true);
    l->addWidget(label);
  }
  FPerform = new QRadioButton(QStringLiteral("Proceed with Update Check"), EmbedPanel());
  FPerform->setObjectName(QStringLiteral("PerformRadioButton"));
  FSkip = new QRadioButton(QStringLiteral("Skip Update Check this time"), EmbedPanel());
  FSkip->setObjectName(QStringLiteral("SkipRadioButton"));
  FDisable = new QRadioButton(QStringLiteral("Disable automatic Update Check"), EmbedPanel());
  FDisable->setObjectName(QStringLiteral("DisableRadioButton"));
  // The three buttons share a parent, so Qt keeps them exclusive. With one checked from the start
  // there is a choice at any time, and Answer needs to test just two of them.
  FPerform->setChecked(true);
  for (QRadioButton *b : {FPerform, FSkip, FDisable}) {
    l->addWidget(b);
    // setChecked does not emit clicked, so code that checks a button itself has to call
    // RadioHandler to bring the interval list up to date.
    connect(b, &QRadioButton::clicked, this, [this] { RadioHandler(); });
  }
  auto *ask = new QHBoxLayout;
  FAskLabel = new QLabel(QStringLiteral("Ask me again in:"), EmbedPanel());
  FAskLabel->setObjectName(QStringLiteral("AskLabel"));
  FAskCombo = new QComboBox(EmbedPanel());
  FAskCombo->setObjectName(QStringLiteral("AskComboBox"));
  FAskCombo->addItems({QStringLiteral("One week"), QStringLiteral("One month")});
  // A stored 30 selects One month; any other value, say 14, selects One week and would be answered
  // as 7.
  FAskCombo->setCurrentIndex(Glo()->Reg()->Updates_UpdateInterval() == 30 ? 1 : 0);
  ask->addWidget(FAskLabel);
  ask->addWidget(FAskCombo);
  ask->addStretch();
  l->addLayout(ask);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);
  // Proceed is checked at this point, so the interval list starts disabled.
  RadioHandler();
  AfterConstruction();
}

void TUpdateCheckForm::RadioHandler()
{
  const bool skip = FSkip->isChecked();
  FAskLabel->setEnabled(skip);
  FAskCombo->setEnabled(skip);
  QPalette palette = FAskCombo->palette();
  palette.setColor(QPalette::Base, palette.color(skip ? QPalette::Window : QPalette::Button));
  FAskCombo->setPalette(palette);
}

TUpdateCheckAnswer TUpdateCheckForm::Answer(bool AAccepted) const
{
  TUpdateCheckAnswer answer;
  answer.Accepted = AAccepted;
  answer.Choice = FDisable->isChecked() ? ucDisable : FSkip->isChecked() ? ucSkip : ucPerform;
  // Filled in for every choice, even while the list is disabled. The indexes match the
  // constructor's, so a stored 30 left untouched comes back as 30.
  answer.IntervalDays = FAskCombo->currentIndex() == 1 ? 30 : 7;
  return answer;
}

void TUpdateCheckForm::CheckUpdates(QWidget *AOwner)
{
  TUpdateCheckForm form(AOwner);
  const bool accepted = form.exec() == QDialog::Accepted;
  const TTavrinSession &s = *Glo()->Session();
  TUpdateCheckBoxes boxes(AOwner);
  // The qualifier is needed: inside the class the plain name finds the static member, which hides
  // the namespace's function.
  tavrin::CheckUpdates(*Glo()->Reg(), form.Answer(accepted), Glo()->Reg()->Updates_Server(), TZ9Global::GetBaseURL(),
                       {s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()}, boxes);
}

void RegisterUpdateCheckWindow()
{
  RegisterToolWindow(QStringLiteral("UpdateCheck"), [](const TToolWindowRequest &ARequest) {
    TUpdateCheckForm::CheckUpdates(ARequest.Owner);
    // False whatever the user chose or the check found.
    return false;
  });
}

} // namespace tavrin
