#include "ui/forms/BugForm.h"
#include "foundation/Journal.h"

#include "core/settings/DumpRegistry.h"
#include "ui/forms/ProblemReport.h"
#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tavrin {

namespace {
const QStringList ExceptionGuidelines{
    QStringLiteral("When you report a bug, please make sure that the following conditions are met:"),
    QStringLiteral("-Describe the issue as detailed as possible"),
    QStringLiteral("Include a step-by-step reproduction guide which we can use to recreate the problem. This will help "
                   "us to easier maintain and fix the this issue."),
    QStringLiteral("We have no possibility to handle reports written in other languages than English."),
    QStringLiteral("NOTE:"),
    QStringLiteral("If we cannot reproduce the issue in the report we may have to remove the report.")};
} // namespace

TBugForm::TBugForm(const Exception &error, const QString &screenshot, const QString &callstack,
                   const QString &formClass, const QString &formName, QWidget *parent)
    : TReportFormBase(parent, QStringLiteral("BugForm"), QStringLiteral("Tavrin - Application Exception")),
      FClassName(error.ClassName()), FMessage(error.Message()), FCallstack(callstack), FFormClass(formClass),
      FFormName(formName)
{
  FScreenShot = screenshot;
  BuildReportTab(new QWidget(PageControl()),
                 QStringLiteral("Although it is possible to continue using Tavrin following this error, we strongly "
                                "recommend that you restart Tavrin to avoid any side-effects which unhandled "
                                "exceptions can produce."),
                 160);
  FErrorLabel = new QLabel(FClassName + QStringLiteral("\r\n") + FMessage);
  FErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
  FErrorLabel->setWordWrap(true);
  auto *extra = new QGroupBox(QStringLiteral("Error Message:"));
  (new QVBoxLayout(extra))->addWidget(FErrorLabel);
  BuildInformationTab(ExceptionGuidelines, extra);
  PageControl()->setCurrentIndex(0);
}

TBugForm *TBugForm::ShowForException(const Exception &error)
{
  QWidget *active = QApplication::activeWindow();
  const QString formClass = active ? QString::fromLatin1(active->metaObject()->className()) : QString();
  // The class names of the program's windows carry their namespace; the report wants the bare name.
  const QString bareClass = formClass.section(QStringLiteral("::"), -1);
  auto *form = new TBugForm(error, TTakeScreenshot::TakeScreenshot(), TCallstackDump::DumpCallStack(false, error),
                            bareClass, active ? active->objectName() : QString());
  form->show();
  return form;
}

void TBugForm::BeforeSend()
{
  // The local copy of the report, written before it is sent.
  const QString folder = GetLogFolder();
  if (folder.isEmpty())
    return;
  QStringList lines;
  auto section = [&](const char *title, const QString &value, bool blank = true) {
    lines << QString::fromLatin1(title) << value;
    if (blank)
      lines << QString();
  };
  section("Title:", TitleEdit()->text());
  section("Description:", DescriptionMemo()->toPlainText());
  section("Error Class:", FClassName);
  section("Error Message:", FMessage);
  section("Active Form:", FFormName);
  section("Active Form Class:", FFormClass);
  section("Tavrin Version:", TReportFacts::ProgramVersion());
  section("OS Version:", TReportFacts::OSVersion());
  section("Callstack:", FCallstack, false);
  QFile copy(folder + TReportFacts::TimeStampedName(QStringLiteral("exception %1.txt")));
  if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
    copy.write(lines.join(QStringLiteral("\r\n")).toUtf8());
}

QString TBugForm::FailureText() const
{
  return QStringLiteral("Unspecified error (Class: %1, Message: %2).").arg(FClassName, FMessage);
}

QList<QPair<QString, QByteArray>> TBugForm::Fields() const
{
  QList<QPair<QString, QByteArray>> f{
      {QStringLiteral("project_id"), QByteArrayLiteral("5")},
      {QStringLiteral("title"), TitleEdit()->text().toUtf8()},
      {QStringLiteral("language"), TReportFacts::Language().toUtf8()},
      {QStringLiteral("description"), DescriptionMemo()->toPlainText().toUtf8()},
      {QStringLiteral("eclass"), FClassName.toUtf8()},
      {QStringLiteral("emessage"), FMessage.toUtf8()},
      {QStringLiteral("formclass"), FFormClass.toUtf8()},
      {QStringLiteral("formname"), FFormName.toUtf8()},
      {QStringLiteral("z9_ver"), TReportFacts::ProgramVersion().toUtf8()},
      {QStringLiteral("os_ver"), TReportFacts::OSVersion().toUtf8()},
      {QStringLiteral("database_type"), TReportFacts::DatabaseType().toUtf8()},
      {QStringLiteral("custom_build_id"), QByteArray::number(TRegTavrin::GetBuildType())},
      {QStringLiteral("registry_preferences"), TDumpRegistry::DumpRegistry(true).toUtf8()},
      {QStringLiteral("callstack_elf"), FCallstack.toUtf8().toBase64()},
  };
  f += CommonTail();
  if (ScreenshotCheckBox()->isChecked() && !FScreenShot.isEmpty())
    f.append({QStringLiteral("screenshot"), TTakeScreenshot::GetFileAsMIME(FScreenShot).toLatin1()});
  return f;
}

} // namespace tavrin
