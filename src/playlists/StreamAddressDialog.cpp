/*
 * Asks the user for a web radio address and turns the address of a playlist into that of a stream
 * before the dialog closes. OK in TAddURLForm starts TStreamAddressResolver, which runs up to two
 * downloads one after the other, first a PLS list and then an ASX file. Its Resolved signal puts
 * the outcome into the edits and accepts the dialog. A playlist from disk fills the same edits,
 * with TSelectWRCForm choosing when it holds several channels.
 */
#include "playlists/StreamAddressDialog.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/playlists/PlaylistIO.h"
#include "ui/forms/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// QUrl lowers the scheme, so HTTP in capitals passes too. An mms address, or one typed without a
// scheme, does not.
bool FetchableAddress(const QString &AAddress)
{
  const QUrl url(AAddress);
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

} // namespace

TSelectWRCForm::TSelectWRCForm(QWidget *AParent, const TPLSClass &APLS) : QDialog(AParent), FPLS(APLS)
{
  setObjectName(QStringLiteral("SelectWRCForm"));
  setWindowTitle(QStringLiteral("Select Webradio Channel"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Available channels:"), this));
  FChannels = new QComboBox(this);
  FChannels->setObjectName(QStringLiteral("ChannelsComboBox"));
  FChannels->setAccessibleName(QStringLiteral("Available channels"));
  for (int i = 0; i < FPLS.Count(); ++i)
    FChannels->addItem(FPLS.GetEntryName(i));
  layout->addWidget(FChannels);
  FAddress = new QLabel(this);
  FAddress->setObjectName(QStringLiteral("AddressLabel"));
  // The address comes from a playlist; as plain text, markup in it is shown literally instead of
  // being rendered.
  FAddress->setTextFormat(Qt::PlainText);
  layout->addWidget(FAddress);
  auto show = [this] {
    if (FChannels->currentIndex() >= 0)
      FAddress->setText(QStringLiteral("Address: ") + FPLS.GetEntryFilename(FChannels->currentIndex()));
  };
  QObject::connect(FChannels, &QComboBox::currentIndexChanged, this, show);
  FChannels->setCurrentIndex(0);
  // Adding the first item already made index 0 current, so setCurrentIndex(0) emits no signal and
  // the label has to be filled by hand.
  show();
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

// True only when a channel was chosen; on Cancel AIndex is -1.
bool TSelectWRCForm::SelectWebradio(QWidget *AParent, const TPLSClass &APLS, int &AIndex)
{
  TSelectWRCForm form(AParent, APLS);
  AIndex = form.exec() == QDialog::Accepted ? form.FChannels->currentIndex() : -1;
  return AIndex >= 0;
}

TStreamAddressResolver::TStreamAddressResolver(QObject *AParent)
  : QObject(AParent), FManager(new QNetworkAccessManager(this))
{
  FConnectTimer.setSingleShot(true);
  FConnectTimer.setInterval(kConnectMs);
  FTotalTimer.setSingleShot(true);
  FTotalTimer.setInterval(kTotalMs);
  // Only aborts. That makes the reply emit finished, and Fetched then stops the timers and reports
  // the error as for any failed download.
  auto abortReply = [this] {
    if (FReply)
      FReply->abort();
  };
  QObject::connect(&FConnectTimer, &QTimer::timeout, this, abortReply);
  QObject::connect(&FTotalTimer, &QTimer::timeout, this, abortReply);
}

QString TStreamAddressResolver::ASXReference(const QString &AText)
{
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (const char *scheme : {"\"http://", "\"https://", "\"mms://"})
    for (const QString &raw : lines) {
      const QString line = raw.trimmed();
      const QString lower = line.toLower();
      if (!lower.contains(QLatin1String("<ref href")) || !lower.contains(QLatin1String(scheme)))
        continue;
      // Matching uses the lowered copy, but the text is cut from the original line because paths
      // can be case-sensitive. Quotes at 10 and 30 give the 19 characters from 11 on.
      const qsizetype open = line.indexOf(QLatin1Char('"'));
      const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
      if (open >= 0 && close > open)
        return line.mid(open + 1, close - open - 1);
    }
  return QString();
}

void TStreamAddressResolver::Resolve(const QString &AAddress, const QString &ATitle)
{
  // Ends a lookup still running, so its late answer cannot mix with the fields set below.
  Abort();
  FEntered = AAddress;
  FAddress = AAddress;
  FTitle = ATitle;
  FErrors.clear();
  const QString lower = AAddress.toLower();
  // Decided once from the address as entered, not from what a PLS list yields later. An address
  // with none of the marks is emitted unchanged before Resolve returns.
  FWantASX = lower.contains(QLatin1String(".asp")) || lower.contains(QLatin1String("asx"));
  if (lower.contains(QLatin1String(".pls")))
    Fetch(TStep::PLS, AAddress);
  else
    Next(QString());
}

void TStreamAddressResolver::Abort()
{
  FConnectTimer.stop();
  FTotalTimer.stop();
  if (QNetworkReply *reply = FReply) {
    // Cleared and disconnected before abort(), which emits finished at once; otherwise Fetched
    // would run and announce a result for a cancelled lookup. As Fetched is bypassed, the reply is
    // deleted here.
    FReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void TStreamAddressResolver::Fetch(TStep AStep, const QString &AAddress)
{
  if (!FetchableAddress(AAddress)) {
    // Only http and https are asked; another address stays as the user wrote it.
    if (AStep == TStep::PLS)
      Next(QString());
    else
      Q_EMIT Resolved(FAddress, FTitle, FErrors);
    return;
  }
  QNetworkRequest request{QUrl(AAddress)};
  // Redirects are followed, but not from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  if (AStep == TStep::PLS)
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)"));
  FReceived = 0;
  FTooLarge = false;
  FReply = FManager->get(request);
  QNetworkReply *reply = FReply;
  FConnectTimer.start();
  FTotalTimer.start();
  // Headers have arrived, so the connect limit is met; the total limit keeps running over the
  // body.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] { FConnectTimer.stop(); });
  QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 AReceived, qint64) {
    FConnectTimer.stop();
    if (AReceived > kMaxAnswer) {
      // Must be set before abort(), because finished fires inside that call and Fetched reads the
      // flag.
      FTooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, AStep] { Fetched(reply, AStep); });
}

void TStreamAddressResolver::Fetched(QNetworkReply *AReply, TStep AStep)
{
  FConnectTimer.stop();
  FTotalTimer.stop();
  // Cleared before Next, which may start the ASX download and store its reply here; clearing
  // afterwards would lose that one.
  FReply = nullptr;
  // The reply is still emitting finished and is read below, so its deletion has to wait for the
  // event loop.
  AReply->deleteLater();
  const bool ok = AReply->error() == QNetworkReply::NoError && !FTooLarge;
  const QByteArray body = ok ? AReply->read(kMaxAnswer) : QByteArray();
  QString error;
  // An oversized answer gets the general loading error in the PLS step and the size message only
  // in the ASX step.
  if (!ok)
    error = AStep == TStep::PLS ? QStringLiteral("Error loading URL")
                                : (FTooLarge ? QStringLiteral("The answer is larger than 1 MiB.") : AReply->errorString());
  if (AStep == TStep::PLS) {
    if (ok) {
      TPLSClass pls;
      pls.LoadFromMemory(QString::fromUtf8(body));
      // The first entry replaces both address and title, even a title the user typed. A list
      // without entries leaves them alone and raises no error.
      if (pls.Count() > 0) {
        FAddress = pls.GetEntryFilename(0);
        FTitle = pls.GetEntryName(0);
      }
    }
    // A failed PLS download does not end the lookup: Next keeps the error and may still ask for
    // the ASX file.
    Next(error);
    return;
  }
  if (ok)
    if (const QString found = ASXReference(QString::fromUtf8(body)); !found.isEmpty())
      FAddress = found;
  // The PLS step may have left an error already; two failures give a text of two lines.
  if (!error.isEmpty())
    FErrors = FErrors.isEmpty() ? error : FErrors + QLatin1Char('\n') + error;
  Q_EMIT Resolved(FAddress, FTitle, FErrors);
}

void TStreamAddressResolver::Next(const QString &AError)
{
  if (!AError.isEmpty())
    FErrors = AError;
  // FAddress may by now be the first entry of the PLS list, and it is that address which is
  // fetched.
  if (FWantASX)
    Fetch(TStep::ASX, FAddress);
  else
    Q_EMIT Resolved(FAddress, FTitle, FErrors);
}

TAddURLForm::TAddURLForm(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("AddURLForm"));
  setWindowTitle(QStringLiteral("Add SHOUTCast/ICECast URL"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Fill in the URL of the radio station and a title (optional)"), this));
  auto *form = new QFormLayout;
  FURLEdit = new QLineEdit(this);
  FURLEdit->setObjectName(QStringLiteral("URLEdit"));
  FURLEdit->setAccessibleName(QStringLiteral("URL"));
  FTitleEdit = new QLineEdit(this);
  FTitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  FTitleEdit->setAccessibleName(QStringLiteral("Title"));
  form->addRow(QStringLiteral("URL"), FURLEdit);
  form->addRow(QStringLiteral("Title"), FTitleEdit);
  layout->addLayout(form);
  auto *buttons = new QHBoxLayout;
  FLoadButton = new QPushButton(QStringLiteral("Load Playlist"), this);
  FLoadButton->setObjectName(QStringLiteral("LoadPlaylistButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  buttons->addWidget(FLoadButton);
  buttons->addStretch(1);
  buttons->addWidget(FCancelButton);
  buttons->addWidget(FOKButton);
  layout->addLayout(buttons);
  QObject::connect(FURLEdit, &QLineEdit::textChanged, this, [this] { Validate(); });
  QObject::connect(FTitleEdit, &QLineEdit::textChanged, this, [this] { Validate(); });
  QObject::connect(FOKButton, &QPushButton::clicked, this, [this] { CheckResult(); });
  QObject::connect(FCancelButton, &QPushButton::clicked, this, [this] {
    // Aborting first keeps Resolved from accepting a dialog that has already been rejected.
    FResolver.Abort();
    reject();
  });
  QObject::connect(FLoadButton, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Playlist"), QString(),
                                                      QStringLiteral("Playlists (*.pls)"));
    if (!file.isEmpty())
      LoadPlaylist(file);
  });
  QObject::connect(&FResolver, &TStreamAddressResolver::Resolved, this,
                   [this](const QString &AAddress, const QString &ATitle, const QString &AError) {
                     FURLEdit->setText(AAddress);
                     FTitleEdit->setText(ATitle);
                     FURLEdit->setEnabled(true);
                     FTitleEdit->setEnabled(true);
                     // An error is shown but does not hold the dialog back: it is accepted with
                     // the address reached so far.
                     if (!AError.isEmpty())
                       MessageDlg(AError, mtError, QMessageBox::Ok);
                     accept();
                   });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  Validate();
}

void TAddURLForm::Validate() { FOKButton->setEnabled(!FURLEdit->text().trimmed().isEmpty() && !FResolver.Busy()); }

void TAddURLForm::CheckResult()
{
  if (FURLEdit->text().trimmed().isEmpty() || FResolver.Busy())
    return;
  // While the answer is awaited the edits wait too; Cancel stays usable.
  FURLEdit->setEnabled(false);
  FTitleEdit->setEnabled(false);
  // Resolved can fire inside this call when nothing needs downloading. The edits are therefore
  // disabled beforehand, since its handler enables them again.
  FResolver.Resolve(FURLEdit->text().trimmed(), FTitleEdit->text());
  Validate();
}

void TAddURLForm::LoadPlaylist(const QString &AFilename)
{
  TPLSClass pls;
  try {
    // A list that cannot be read throws; the message is shown and the edits keep their text.
    pls.LoadFile(AFilename);
  } catch (const std::exception &e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return;
  }
  int chosen = -1;
  if (pls.Count() == 0) {
    const QString text = Glo()->TM()->MiscString(393);
    MessageDlg(text.isEmpty() ? QStringLiteral("The playlist holds no channel.") : text, mtError, QMessageBox::Ok);
    return;
  }
  if (pls.Count() == 1)
    chosen = 0;
  else
    TSelectWRCForm::SelectWebradio(this, pls, chosen);
  if (chosen < 0)
    return;
  // Only fills the edits; the address still goes through the resolver when OK is pressed.
  FURLEdit->setText(pls.GetEntryFilename(chosen));
  FTitleEdit->setText(pls.GetEntryName(chosen));
}

int TAddURLForm::GetURL(QWidget *AParent, QString &AURL, QString &ATitle)
{
  AURL.clear();
  ATitle.clear();
  return EditURL(AParent, AURL, ATitle);
}

int TAddURLForm::EditURL(QWidget *AParent, QString &AURL, QString &ATitle)
{
  TAddURLForm form(AParent);
  form.FURLEdit->setText(AURL);
  form.FTitleEdit->setText(ATitle);
  // Cancel empties both strings, also those the caller passed in to edit, so a caller needing the
  // old values must keep a copy.
  if (form.exec() != QDialog::Accepted) {
    AURL.clear();
    ATitle.clear();
    return 0;
  }
  // The edits hold the resolved address and title here, as the Resolved handler wrote them before
  // accepting.
  AURL = form.FURLEdit->text();
  ATitle = form.FTitleEdit->text();
  return 1;
}

} // namespace tavrin
