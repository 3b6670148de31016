#include "ui/forms/ErrorLogDialogForm.h"

#include "platform/fileio/FileReplacer.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace tavrin {

namespace {
TErrorLogDialogForm *gLog = nullptr;
}

TErrorLogDialogForm *TErrorLogDialogForm::Instance() { return gLog; }

TErrorLogDialogForm::TErrorLogDialogForm(QWidget *owner) : TUIBaseForm(owner, QStringLiteral("ErrorLogDialogForm"))
{
  setWindowTitle(QStringLiteral("View Errors"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto *l = new QVBoxLayout(EmbedPanel());
  FBrowser = new QTextBrowser(EmbedPanel());
  FBrowser->setObjectName(QStringLiteral("LogEmbeddedWB"));
  FBrowser->setOpenLinks(false);
  l->addWidget(FBrowser);
  auto *save = new QPushButton(QStringLiteral("Save Log..."), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  QObject::connect(save, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QStringLiteral("HTML files (*.html *.htm)"));
    if (!name.isEmpty())
      SaveLog(name.endsWith(QLatin1String(".html")) || name.endsWith(QLatin1String(".htm")) ? name
                                                                                           : name + QStringLiteral(".html"));
  });
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(save);
  resize(640, 480);
  AfterConstruction();
  gLog = this;
}

TErrorLogDialogForm::~TErrorLogDialogForm()
{
  if (gLog == this)
    gLog = nullptr;
}

TErrorLogDialogForm *TErrorLogDialogForm::CreateWithFilename(QWidget *owner, const QString &AFilename)
{
  auto *f = new TErrorLogDialogForm(owner);
  QFile file(AFilename);
  if (file.open(QIODevice::ReadOnly)) {
    f->FPage = file.readAll();
    f->FBrowser->setHtml(QString::fromUtf8(f->FPage));
  }
  return f;
}

void TErrorLogDialogForm::SetInfoMode(const QString &ACaption, const QString &ATitle)
{
  setWindowTitle(ACaption);
  ToolNameLabel()->setText(ACaption);
  HeaderInfoLabel()->setText(ATitle);
}

bool TErrorLogDialogForm::SaveLog(const QString &AFilename) const
{
  try {
    ReplaceFileContent(AFilename, FPage.isEmpty() ? FBrowser->toHtml().toUtf8() : FPage);
    return true;
  } catch (const EFileReplaceError &) {
    return false; // the answer is the report
  }
}

} // namespace tavrin
