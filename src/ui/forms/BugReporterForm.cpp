#include "ui/forms/BugReporterForm.h"

#include "core/settings/DumpRegistry.h"
#include "foundation/Journal.h"
#include "ui/forms/ProblemReport.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/ReportBoxes.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrin {

namespace {
const QStringList ReporterGuidelines{
    QStringLiteral("When you report a bug please follow the guidelines below:"),
    QStringLiteral("-Write reports in English only"),
    QStringLiteral("We can only accept reports written in English"),
    QStringLiteral("Describe the issue in as much detail as possible."),
    QStringLiteral("Include a step-by-step reproduction guide which we can follow to recreate the problem. This will "
                   "help us to more easily identify the issue and provide a resolution to the problem."),
    QStringLiteral("-The bug must be reproducible"),
    QStringLiteral("You should have tested it at least two times (preferably with a restart of Tavrin)"),
    QStringLiteral("NOTE:"),
    QStringLiteral("If we cannot reproduce the issue in the report we may have to remove the report.")};
} // namespace

TReportFormBase::TReportFormBase(QWidget *parent, const QString &objectName, const QString &caption)
    : QDialog(parent), FPoster(new TReportPoster(this))
{
  setObjectName(objectName);
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QVBoxLayout(this);
  FPageControl = new QTabWidget(this);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPageControl);
  FScreenshotCheckBox = new QCheckBox(QStringLiteral("Automatically send a screenshot with this report"), this);
  FScreenshotCheckBox->setObjectName(QStringLiteral("ScreenshotCheckBox"));
  FScreenshotCheckBox->setChecked(true);
  layout->addWidget(FScreenshotCheckBox);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FReportButton = new QPushButton(QStringLiteral("Report"), this);
  FReportButton->setObjectName(QStringLiteral("ReportButton"));
  FReportButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FReportButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FReportButton, &QPushButton::clicked, this, &TReportFormBase::Confirm);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FPoster, &TReportPoster::Finished, this, &TReportFormBase::OnAnswer);
}

void TReportFormBase::BuildReportTab(QWidget *page, const QString &intro, int memoHeight)
{
  auto *layout = new QVBoxLayout(page);
  if (!intro.isEmpty()) {
    auto *text = new QLabel(intro, page);
    text->setWordWrap(true);
    layout->addWidget(text);
  }
  layout->addWidget(new QLabel(QStringLiteral("Short Description:"), page));
  FTitleEdit = new QLineEdit(page);
  FTitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  layout->addWidget(FTitleEdit);
  layout->addWidget(new QLabel(QStringLiteral("Description:"), page));
  FDescriptionMemo = new QPlainTextEdit(page);
  FDescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
  FDescriptionMemo->setFixedHeight(memoHeight);
  layout->addWidget(FDescriptionMemo);
  auto *helper = new QLabel(TTavrinTranslationEngine::GetInstance().MiscString(301), page);
  helper->setObjectName(QStringLiteral("HelperLabel"));
  helper->setWordWrap(true);
  layout->addWidget(helper);
  FPageControl->addTab(page, QStringLiteral("Report"));
  connect(FDescriptionMemo, &QPlainTextEdit::textChanged, this, &TReportFormBase::UpdateMemoColour);
  UpdateMemoColour();
}

void TReportFormBase::BuildInformationTab(const QStringList &guidelines, QWidget *extra)
{
  auto *page = new QWidget(FPageControl);
  page->setObjectName(QStringLiteral("InformationTab"));
  auto *layout = new QVBoxLayout(page);
  auto *text = new QLabel(guidelines.join(QLatin1Char('\n')), page);
  text->setWordWrap(true);
  layout->addWidget(text);
  if (extra)
    layout->addWidget(extra);
  FPageControl->addTab(page, QStringLiteral("Information"));
}

QColor TReportFormBase::MemoColour(bool longEnough)
{
  return TQWJClassHelper::ColorFromBGR(longEnough ? 0xEFFFEF : 0xEFEFFF);
}

void TReportFormBase::UpdateMemoColour()
{
  QPalette p = FDescriptionMemo->palette();
  p.setColor(QPalette::Base, MemoColour(DescriptionLongEnough(FDescriptionMemo->toPlainText())));
  FDescriptionMemo->setPalette(p);
}

void TReportFormBase::Confirm()
{
  if (FTitleEdit->text().trimmed().isEmpty()) {
    FLastAnswer = QStringLiteral("Please include a report title");
    ShowReportAnswer(this, FLastAnswer, true);
    return;
  }
  if (!DescriptionLongEnough(FDescriptionMemo->toPlainText())) {
    FLastAnswer = TTavrinTranslationEngine::GetInstance().MiscString(314);
    ShowReportAnswer(this, FLastAnswer, true);
    return;
  }
  BeforeSend();
  FReportButton->setEnabled(false);
  FPoster->Post(TReportFacts::ServiceUrl(), Fields());
}

QList<QPair<QString, QByteArray>> TReportFormBase::CommonTail() const
{
  QList<QPair<QString, QByteArray>> tail{{QStringLiteral("view"), TReportFacts::ViewName().toUtf8()},
                                         {QStringLiteral("contentmode"), TReportFacts::ContentModeName().toUtf8()}};
  return tail;
}

void TReportFormBase::OnAnswer(const QString &answer, bool failed)
{
  FReportButton->setEnabled(true);
  FLastAnswer = failed ? FailureText() : answer;
  if (ReportWasSent(FLastAnswer)) {
    const QString thanks = TTavrinTranslationEngine::GetInstance().MiscString(302);
    ShowReportAnswer(parentWidget(), thanks.isEmpty() ? FLastAnswer : thanks, false);
    accept();
  } else {
    ShowReportAnswer(this, FLastAnswer, true);
  }
}

TBugReporterForm::TBugReporterForm(QWidget *parent)
    : TReportFormBase(parent, QStringLiteral("BugReporterForm"), QStringLiteral("Submit Bug Report"))
{
  BuildReportTab(new QWidget(PageControl()),
                 QStringLiteral("Please fill in the form below and provide as much information as possible to "
                                "enable us to try and reproduce the problem. "),
                 206);
  BuildInformationTab(ReporterGuidelines);
  PageControl()->setCurrentIndex(1);
}

TBugReporterForm *TBugReporterForm::SubmitBugReport(QWidget *parent)
{
  const QString shot = TTakeScreenshot::TakeScreenshot();
  auto *form = new TBugReporterForm(parent);
  form->FScreenShot = shot;
  form->show();
  return form;
}

QList<QPair<QString, QByteArray>> TBugReporterForm::Fields() const
{
  QList<QPair<QString, QByteArray>> f{
      {QStringLiteral("project_id"), QByteArrayLiteral("5")},
      {QStringLiteral("title"), TitleEdit()->text().toUtf8()},
      {QStringLiteral("description"), DescriptionMemo()->toPlainText().toUtf8()},
      {QStringLiteral("eclass"), QByteArray()},
      {QStringLiteral("emessage"), QByteArray()},
      {QStringLiteral("formclass"), QByteArray()},
      {QStringLiteral("formname"), QByteArray()},
      {QStringLiteral("z9_ver"), TReportFacts::ProgramVersion().toUtf8()},
      {QStringLiteral("os_ver"), TReportFacts::OSVersion().toUtf8()},
      {QStringLiteral("database_type"), TReportFacts::DatabaseType().toUtf8()},
      {QStringLiteral("registry_preferences"), TDumpRegistry::DumpRegistry(true).toUtf8()},
      {QStringLiteral("custom_build_id"), QByteArray::number(TRegTavrin::GetBuildType())},
  };
  f += CommonTail();
  f.append({QStringLiteral("language"), TReportFacts::Language().toUtf8()});
  if (ScreenshotCheckBox()->isChecked() && !FScreenShot.isEmpty())
    f.append({QStringLiteral("screenshot"), TTakeScreenshot::GetFileAsMIME(FScreenShot).toLatin1()});
  return f;
}

} // namespace tavrin
