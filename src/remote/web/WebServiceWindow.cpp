/*
 * Ties one web service to the main window and lets both the window and the options page control
 * it. InstallWebService creates the service and leaves a self-clearing pointer that the page's
 * buttons read afresh at each click. The settings carry the data: the page writes port, login and
 * token there and StartWebService reads them back, so a value must be stored before a start to
 * count. State comes back through OnStateChanged for the status bar and through showStatus for the
 * page. Transport and rating commands end as triggers of the program's own actions.
 */
#include "remote/web/WebServiceWindow.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "services/remote/web/WebServiceDataModule.h"
#include "services/remote/web/WebServiceTranscoder.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QPointer<TWebServiceDataModule> &Service()
{
  // The main form owns the service, so this pointer turns null by itself when the window is
  // destroyed. Nothing has to reset it, but a reader has to test it.
  static QPointer<TWebServiceDataModule> service;
  return service;
}

TRegTavrin &Settings() { return *Glo()->Reg(); }

// The status bar's web-service item (its ninth).
constexpr int KStatusItem = 8;

QString RunningText(int APort) { return QStringLiteral("Tavrin Web Service running on port: %1").arg(APort); }

} // namespace

TActionDataModule *TWebServiceActionList::Actions() { return TActionDataModule::Instance(); }

void TWebServiceActionList::Play()
{
  // The action list is fetched at each call and not kept, because it may be gone by then; the
  // command is dropped silently in that case. The other transport methods work the same way.
  if (TActionDataModule *a = Actions())
    a->PlayAction->trigger();
}

void TWebServiceActionList::Pause()
{
  if (TActionDataModule *a = Actions())
    a->PauseAction->trigger();
}

void TWebServiceActionList::Stop()
{
  if (TActionDataModule *a = Actions())
    a->StopAction->trigger();
}

bool TWebServiceActionList::NextEnabled() const
{
  // Without an action list the answer is false, the same as for a disabled action.
  TActionDataModule *a = Actions();
  return a && a->NextAction->isEnabled();
}

void TWebServiceActionList::Next()
{
  if (TActionDataModule *a = Actions())
    a->NextAction->trigger();
}

bool TWebServiceActionList::PreviousEnabled() const
{
  TActionDataModule *a = Actions();
  return a && a->PreviousAction->isEnabled();
}

void TWebServiceActionList::Previous()
{
  if (TActionDataModule *a = Actions())
    a->PreviousAction->trigger();
}

void TWebServiceActionList::RateTracks(const QList<QPair<QString, int>> &ATracks, int ARating)
{
  if (TActionDataModule *a = Actions()) {
    // InvokeRateFiles gets only the tracks, so the rating has to be in the action list before the
    // call.
    a->Rating = quint8(ARating);
    a->InvokeRateFiles(ATracks);
  }
}

TWebServiceDataModule *ProgramWebService() { return Service(); }

bool StartWebService(TWebServiceDataModule &AService)
{
  TRegTavrin &settings = Settings();
  // This comes before the credentials are filled in below, so that a first start already uses the
  // token just stored.
  if (settings.WebServiceToken().isEmpty())
    settings.SetWebServiceToken(TWebServiceLogin::NewToken());
  TWebServiceOptions options;
  options.Port = settings.KVXRemotePort();
  options.AllowOtherComputers = settings.WebServiceAllowOtherComputers();
  options.Credentials = {settings.WebServiceUser(), settings.WebServicePassword(), settings.WebServiceToken()};
  // The encoder paths are handed over at each start, before activation, so a path changed in the
  // settings reaches the transcoder with the next start.
  AService.Commands().Transcoder().SetEncoders(
    {settings.PREFS_Encoder_LAMEPath(), settings.PREFS_Encoder_FLACPath(), settings.PREFS_Encoder_OggPath()});
  QString error;
  if (AService.ActivateWebServer(options, &error))
    return true;
  MessageDlg(QStringLiteral("Could not start Tavrin Web Service. Message: ") + error, mtError, QMessageBox::Ok);
  return false;
}

void InstallWebService(TTavrinMainForm &AForm, TWebServiceSources ASources)
{
  if (!ASources.Actions)
    ASources.Actions = std::make_shared<TWebServiceActionList>();
  auto *service = new TWebServiceDataModule(std::move(ASources), &AForm);
  Service() = service;
  // The service dies as a child of the form, so a late state change could arrive while the window
  // is being destroyed; the guarded pointer is null by then and the callback stops.
  QPointer<TTavrinMainForm> form(&AForm);
  service->OnStateChanged = [form](bool ARunning, int APort) {
    QWidget *item = form ? form->StatusItem(KStatusItem) : nullptr;
    if (!item)
      return;
    if (auto *label = qobject_cast<QLabel *>(item))
      label->setPixmap(QIcon::fromTheme(QStringLiteral("network-server")).pixmap(16, 16));
    // A start on port 8080 gives the tooltip "Tavrin Web Service running on port: 8080" and shows
    // the item; a stop empties the tooltip and hides it, whatever port is passed.
    item->setToolTip(ARunning ? RunningText(APort) : QString());
    item->setVisible(ARunning);
  };
  // The automatic start setting is read when the hook runs, not here, so a change made before the
  // first activation still counts.
  AForm.Hooks.FirstActivation = [service = QPointer<TWebServiceDataModule>(service)] {
    if (service && Settings().StartTavrinWebServerAutomatically())
      StartWebService(*service);
  };
}

void RegisterWebServiceOptionsPage()
{
  using namespace settingsrows;
  // In each row the name ending in Edit or CheckBox is the control's and the last name is the
  // setting's. The Start button looks the values up by the control names, so a rename has to be
  // made in both places.
  std::vector<R> rows;
  const char *login = " Login ";
  rows.push_back(Text(36, login, "WebServiceUserEdit", "User:", "WebServiceUser"));
  rows.push_back(Text(36, login, "WebServicePasswordEdit", "Password:", "WebServicePassword", K::Password));
  rows.push_back(Flag(36, login, "WebServiceAllowOthersCheckBox", "Allow other computers", "WebServiceAllowOtherComputers"));
  auto build = [](const TOptionsPageBuild &APage) {
    TSettingsForm &dialog = APage.Dialog;
    // The token: shown, copied, made anew (a running service takes the new one at once).
    auto *tokenRow = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Token:"), APage.Page);
    auto *token = new QLabel(Settings().WebServiceToken(), APage.Page);
    token->setObjectName(QStringLiteral("WebServiceTokenLabel"));
    token->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    token->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its 64 digits never widen the page: a narrow page shows what fits.
    token->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tokenRow->addWidget(caption);
    tokenRow->addWidget(token, 1);
    APage.Layout->addLayout(tokenRow);
    // Copy and New get empty handlers here; their work is connected further down, once showToken
    // and showStatus exist.
    QPushButton *copy = dialog.AddButton(APage, QStringLiteral("WebServiceCopyTokenButton"), QStringLiteral("C&opy"), [] {});
    QPushButton *renew =
      dialog.AddButton(APage, QStringLiteral("WebServiceNewTokenButton"), QStringLiteral("Ne&w"), [] {}, copy);
    auto *status = new QLabel(APage.Page);
    status->setObjectName(QStringLiteral("WebServiceStatusLabel"));
    // The label changes only when this runs, so a start or stop made outside the page shows up at
    // the next button press.
    auto showStatus = [status] {
      TWebServiceDataModule *service = Service();
      status->setText(service && service->Active() ? RunningText(service->Port())
                                                   : QStringLiteral("Tavrin Web Service is not running"));
    };
    // The label may be empty when the page opens before any token was made; this makes one first,
    // so Copy has something to put on the clipboard.
    auto showToken = [token] {
      if (Settings().WebServiceToken().isEmpty())
        Settings().SetWebServiceToken(TWebServiceLogin::NewToken());
      token->setText(Settings().WebServiceToken());
    };
    QObject::connect(copy, &QPushButton::clicked, token, [showToken, token] {
      showToken();
      QApplication::clipboard()->setText(token->text());
    });
    QObject::connect(renew, &QPushButton::clicked, token, [showToken, showStatus] {
      Settings().SetWebServiceToken(TWebServiceLogin::NewToken());
      showToken();
      TWebServiceDataModule *service = Service();
      // A stopped service is left stopped: the new token then waits in the settings for the next
      // start.
      if (service && service->Active())
        StartWebService(*service);
      showStatus();
    });
    QPointer<TSettingsForm> form(&dialog);
    QPushButton *start = dialog.AddButton(APage, QStringLiteral("WebServiceStartButton"), QStringLiteral("&Start"),
                                          [form, showToken, showStatus] {
      TWebServiceDataModule *service = Service();
      if (!form || !service)
        return;
      // What the page shows is what the service starts with.
      TRegTavrin &settings = Settings();
      // The port's control is not among the rows built here; it is found by name in the dialog.
      settings.SetKVXRemotePort(form->Value(QStringLiteral("KVXRemotePortSpinEdit")).toInt());
      settings.SetWebServiceUser(form->Value(QStringLiteral("WebServiceUserEdit")).toString());
      settings.SetWebServicePassword(form->Value(QStringLiteral("WebServicePasswordEdit")).toString());
      settings.SetWebServiceAllowOtherComputers(form->Value(QStringLiteral("WebServiceAllowOthersCheckBox")).toBool());
      showToken();
      // The result can be ignored: a failure has already been shown to the user, and showStatus
      // asks the service itself whether it runs.
      StartWebService(*service);
      showStatus();
    });
    dialog.AddButton(APage, QStringLiteral("WebServiceStopButton"), QStringLiteral("S&top"), [showStatus] {
      if (TWebServiceDataModule *service = Service())
        service->StopWebServer();
      showStatus();
    }, start);
    APage.Layout->addWidget(status);
    showStatus();
  };
  RegisterOptionsPage({36, TOptionsGroup::Advanced, 40, 109, "Web Service", build, std::move(rows)});
}

} // namespace tavrin
