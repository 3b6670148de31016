/*
 * Builds the modal window with the version and credits, and lets a test step in before it runs.
 * ShowAbout puts the form on the stack, so it lives for one call; the constructor fills it
 * completely and records it in gAbout, which Instance hands out until the destructor clears it.
 */
#include "ui/forms/AboutForm.h"
#include "ui/forms/AboutFormTesting.h"

#include "foundation/SmallRoutines.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace tavrin {

namespace {
TAboutForm *gAbout = nullptr;
void (*gShowHook)(TAboutForm *) = nullptr;
} // namespace

QString TAboutForm::CreditsHtml()
{
  return QStringLiteral(
      "<html><body style=\"font-family: sans-serif\">"
      "<h2>Tavrin</h2>"
      "<p>A music collection manager: a database of your music files, their tags, playlists, and more.</p>"
      "<p>Built with Qt, SQLite, MariaDB Connector/C, libxml2, libxslt, FFmpeg, libsodium and other free "
      "software; each under its own licence.</p>"
      "</body></html>");
}

TAboutForm *TAboutForm::Instance() { return gAbout; }
void SetAboutFormShowHook(void (*AHook)(TAboutForm *)) { gShowHook = AHook; }

// The texts are set after the style manager has run over the finished set of controls, and gAbout
// is set last, so Instance never returns a half-built window.
TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Tavrin"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *l = new QVBoxLayout(this);
  auto *banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("BannerImage"));
  banner->setFixedHeight(60);
  banner->setStyleSheet(QStringLiteral("background: #393939"));
  l->addWidget(banner);
  FVersionLabel = new QLabel(this);
  FVersionLabel->setObjectName(QStringLiteral("VersionLabel"));
  FVersionLabel->setAlignment(Qt::AlignRight);
  FVersionLabel->setProperty("Tag", 1);
  FVersionLabel->setStyleSheet(QStringLiteral("color: #5F5F5F; background: #DFDFDF"));
  l->addWidget(FVersionLabel);
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("EmbeddedWB"));
  FBrowser->setContextMenuPolicy(Qt::NoContextMenu);
  // A clicked link does not replace the credits page; the browser only emits a signal, which
  // nothing here handles.
  FBrowser->setOpenLinks(false);
  l->addWidget(FBrowser, 1);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(ok, 0, Qt::AlignRight);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  setWindowTitle(windowTitle() + QStringLiteral(" - 7"));
  FVersionLabel->setText(GetAppVersionText(false));
  FBrowser->setHtml(CreditsHtml());
  resize(480, 400);
  gAbout = this;
}

TAboutForm::~TAboutForm()
{
  // With two windows alive gAbout names the newer one, so destroying the older must not clear it.
  if (gAbout == this)
    gAbout = nullptr;
}

void TAboutForm::showEvent(QShowEvent *e)
{
  TranslateComponents(this);
  QDialog::showEvent(e);
}

void TAboutForm::ShowAbout()
{
  TAboutForm form;
  // The hook takes the place of exec: the form is not shown unless the hook shows it, and it is
  // destroyed on return, so the hook must not keep the pointer.
  if (gShowHook) {
    gShowHook(&form);
    return;
  }
  form.exec();
}

} // namespace tavrin
