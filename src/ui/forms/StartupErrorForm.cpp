#include "ui/forms/StartupErrorForm.h"
#include "foundation/Journal.h"

#include "ui/forms/FormLook.h"
#include "core/settings/DumpRegistry.h"
#include "ui/forms/ProblemReport.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/ReportBoxes.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"

#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrin {

TStartupErrorForm::TStartupErrorForm(QWidget *parent) : QDialog(parent), FPoster(new TReportPoster(this))
{
  setObjectName(QStringLiteral("StartupErrorForm"));
  setWindowTitle(QStringLiteral("Startup Error"));
  setFixedSize(606, 463);
  auto *layout = new QVBoxLayout(this);
  auto label = [&](const char *name, const QString &text) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
  };
  QLabel *header = label("HeaderInfoLabel", QStringLiteral("Tavrin could not start properly because of an error."));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  label("Label2", QStringLiteral("Please attach any further details which may be useful when we investigate your "
                                 "problem."));
  label("Label3", QStringLiteral("Solution to the most common errors can be found at the following location:"));
  QLabel *link = label("Label4", QStringLiteral("<a href=\"%1\">%1</a>").arg(TZ9Global::GetHelpOnlineURL()));
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(link, &QLabel::linkActivated, this, [](const QString &url) { TZ9Global::ExecuteDocument(url); });
  label("Label1", QStringLiteral("Additional notes that may help the report reviewer:"));
  FAddInfoMemo = new QPlainTextEdit(this);
  FAddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
  FAddInfoMemo->setFixedHeight(115);
  layout->addWidget(FAddInfoMemo);
  FIncludeScreenshot = new QCheckBox(QStringLiteral("Automatically send a screenshot with this report"), this);
  FIncludeScreenshot->setObjectName(QStringLiteral("IncludeScreenshotCheckBox"));
  FIncludeScreenshot->setChecked(true);
  layout->addWidget(FIncludeScreenshot);
  label("Label5", QStringLiteral("Click the \"Send\" button to send this information to Corvalenti Software for "
                                 "further analysis."));
  FErrorMemo = new QPlainTextEdit(this);
  FErrorMemo->setObjectName(QStringLiteral("ErrorMemo"));
  FErrorMemo->setReadOnly(true);
  FErrorMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FErrorMemo->setVisible(false);
  layout->addWidget(FErrorMemo);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FSendButton = new QPushButton(QStringLiteral("Send"), this);
  FSendButton->setObjectName(QStringLiteral("SendButton"));
  FSendButton->setDefault(true);
  FOKButton = new QPushButton(QStringLiteral("Close"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  buttons->addWidget(FSendButton);
  buttons->addWidget(FOKButton);
  layout->addLayout(buttons);
  connect(FSendButton, &QPushButton::clicked, this, &TStartupErrorForm::SendButtonClick);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FPoster, &TReportPoster::Finished, this, [this](const QString &answer, bool) { OnAnswer(answer); });
  ApplyFormLook(this);
}

void TStartupErrorForm::ShowErrorDialog(const QString &AFilename)
{
  TStartupErrorForm form;
  QFile file(AFilename);
  if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    form.FErrorMemo->setPlainText(QString::fromUtf8(file.readAll()));
  // Start-up failed before any event loop ran: this dialog is the program's only window and its own loop.
  form.exec();
}

void TStartupErrorForm::SendButtonClick()
{
  if (FPoster->Busy())
    return;
  FScreenShot = TTakeScreenshot::TakeScreenshot();
  QList<QPair<QString, QByteArray>> fields{
      {QStringLiteral("title"), QByteArrayLiteral("Exception when starting Tavrin (Sent from StartupErrorFormUnit)")},
      {QStringLiteral("description"),
       (QStringLiteral("Lang: ") + TReportFacts::Language() + QStringLiteral("\r\n\r\n") + FAddInfoMemo->toPlainText())
           .toUtf8()},
      {QStringLiteral("callstack"), FErrorMemo->toPlainText().toUtf8()},
      {QStringLiteral("project_id"), QByteArrayLiteral("5")},
      {QStringLiteral("z9_ver"), TReportFacts::ProgramVersion().toUtf8()},
      {QStringLiteral("os_ver"), TReportFacts::OSVersion().toUtf8()},
      {QStringLiteral("database_type"), TReportFacts::DatabaseType().toUtf8()},
      {QStringLiteral("custom_build_id"), QByteArray::number(TRegTavrin::GetBuildType())},
      {QStringLiteral("registry_preferences"), TDumpRegistry::DumpRegistry(false).toUtf8()},
  };
  if (FIncludeScreenshot->isChecked() && !FScreenShot.isEmpty())
    fields.append({QStringLiteral("screenshot"), TTakeScreenshot::GetFileAsMIME(FScreenShot).toLatin1()});
  FSendButton->setEnabled(false);
  FPoster->Post(TReportFacts::ServiceUrl(), fields);
}

void TStartupErrorForm::OnAnswer(const QString &answer)
{
  FSendButton->setEnabled(true);
  // The local copy is written whatever the answer.
  const QString folder = GetLogFolder();
  if (!folder.isEmpty()) {
    QFile copy(folder + TReportFacts::TimeStampedName(QStringLiteral("exception %1.txt")));
    if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
      copy.write(FErrorMemo->toPlainText().toUtf8());
  }
  FLastAnswer = answer;
  if (ReportWasSent(answer)) {
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    FLastAnswer = tm.Loaded() ? tm.MiscString(302)
                              : QStringLiteral("Your bug report has been sent!\r\nThank you for sending us your bug report.");
    ShowReportAnswer(parentWidget(), FLastAnswer, false);
    accept();
  } else {
    ShowReportAnswer(this, answer, true);
  }
}

} // namespace tavrin
