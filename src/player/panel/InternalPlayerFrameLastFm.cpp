// The player panel's Last.fm switch, its commands on the playing track and the fly-out of its button. The
// service itself is reached through the Last.fm controller (player/LastFMController.h); without one the commands
// say they are not available.
#include "player/panel/InternalPlayerFrame.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/player/BassPlayer.h"
#include "services/player/LastFMController.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "player/panel/PlayerFlyOuts.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "ui/controls/QWJBitmapButton.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>

namespace tavrin {

namespace {

// The settings dialog's page of the Last.fm name and password.
constexpr int kLastFmSettingsPage = 34;
const QString kLastFmCredentialsHint = QStringLiteral("Last.fm credentials not set");

} // namespace

// The user name is encoded before it goes into the path, so that a character with a meaning of its
// own in an address does not cut the path short.
QString TInternalPlayerFrame::LastFmProfileAddress(const QString &AUserName)
{
  return QStringLiteral("https://www.last.fm/user/") + TQWJClassHelper::ParamsEncode(AUserName, false) +
         QLatin1Char('/');
}

// Builds the actions first, then the button's hover, which hands four of them to the fly-out, and
// last the timer for the statistics window. The button and the time label must exist by then.
void TInternalPlayerFrame::BuildLastFm()
{
  const auto action = [this](const QString &AName, const QString &ACaption) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(AName);
    return a;
  };
  FUseLastFmAction = action(QStringLiteral("UseLastFmAction"), QStringLiteral("Use Last.fm"));
  FUseLastFmAction->setCheckable(true);
  // The triggered signal comes from a user's pick and not from setChecked, so SyncLastFmSwitch can
  // change the mark without starting the switch again.
  QObject::connect(FUseLastFmAction, &QAction::triggered, this, [this](bool AOn) { SetUseLastFm(AOn); });
  FViewLastFmProfileAction = action(QStringLiteral("ViewLastFmProfileAction"), QStringLiteral("View Last.fm Profile"));
  QObject::connect(FViewLastFmProfileAction, &QAction::triggered, this, [] {
    TShell::OpenUrl(QUrl(LastFmProfileAddress(Glo()->Session()->LastFMUserName())));
  });
  FLoveTrackAction = action(QStringLiteral("LoveTrackAction"), QStringLiteral("Love this track"));
  QObject::connect(FLoveTrackAction, &QAction::triggered, this,
                   [this] { LastFmDone(LastFMController().LoveCurrentTrack(), FLoveTrackAction->text()); });
  FAddToLastFmPlaylistAction = action(QStringLiteral("AddToLastFmPlaylistAction"), QStringLiteral("Add to Last.fm playlist"));
  QObject::connect(FAddToLastFmPlaylistAction, &QAction::triggered, this, [this] {
    LastFmDone(LastFMController().AddCurrentTrackToPlaylist(), FAddToLastFmPlaylistAction->text());
  });
  // The caption stays empty here because FillLastFmTagMenu writes it with the genre of the playing
  // track before it adds the action to a menu.
  FLastFmTagWithGenreAction = action(QStringLiteral("LastFmTagWithGenreAction"), QString());
  QObject::connect(FLastFmTagWithGenreAction, &QAction::triggered, this, [this] {
    LastFmDone(LastFMController().TagCurrentTrack(TNowPlayingMetaDataManager::GetInstance().Data().Genre),
               QStringLiteral("Tag this track"));
  });
  // SetUseLastFm reaches the settings dialog through this member, so it must be set before the
  // credentials question can be answered with Yes.
  ShowSettingsPage = [this](int APage, std::function<void(int)> ADone) {
    TSettingsForm::ShowSettings(APage, std::move(ADone), window());
  };

  QObject::connect(FLastFmButton, &TQWJBitmapButton::OnClick, this, [this] {
    FLastFmHover->Stop();
    // The button's click changed its own state; the action follows and switches.
    FUseLastFmAction->setChecked(FLastFmButton->Checked());
    // Setting the action above emits no triggered signal, so the switch is made by this call, once
    // per click.
    SetUseLastFm(FLastFmButton->Checked());
  });
  FLastFmHover = new TFlyOutHover(
    FLastFmButton,
    [this]() -> TPlayerFlyOut * {
      return new TIPMenuLastFmForm(FUseLastFmAction, FViewLastFmProfileAction, FLoveTrackAction,
                                   FAddToLastFmPlaylistAction, [this](QMenu &AMenu) { FillLastFmTagMenu(AMenu); });
    },
    [this] { return LastFmFlyOutAllowed(); });

  // The panel's eventFilter starts this timer when the pointer enters the time label and stops it
  // when the pointer leaves, so the statistics open only after a full second of rest.
  FLastFmStatTimer = new QTimer(this);
  FLastFmStatTimer->setObjectName(QStringLiteral("LastFmStatTimer"));
  FLastFmStatTimer->setSingleShot(true);
  FLastFmStatTimer->setInterval(1000);
  QObject::connect(FLastFmStatTimer, &QTimer::timeout, this, [this] { ShowLastFmStatus(); });
  FTimeLabel->installEventFilter(this);
}

// Does nothing, without a message, while the switch is off or the credentials are not in order,
// since merely resting the pointer leads here.
void TInternalPlayerFrame::ShowLastFmStatus()
{
  if (!FLastFmButton->Checked() || !Glo()->Session()->LastFMCredentialsOK())
    return;
  FLastFmHover->Stop();
  TToolWindowRequest request;
  request.Owner = FTimeLabel;
  OpenToolWindow(QStringLiteral("LastFmStatus"), request, QStringLiteral("Last.fm submission statistics"));
}

// Besides answering the hover, this keeps the button's tool tip right: the hint appears when
// credentials are missing and goes once they are set. With another player the tool tip is left as
// it was.
bool TInternalPlayerFrame::LastFmFlyOutAllowed()
{
  if (!qobject_cast<TBassPlayer *>(Player()))
    return false;
  if (!Glo()->Session()->LastFMCredentialsOK()) {
    FLastFmButton->setToolTip(kLastFmCredentialsHint);
    return false;
  }
  FLastFmButton->setToolTip(QString());
  return true;
}

// The argument has no effect: a call with true while the session has Last.fm off still shows the
// switch as off. The action itself is visible only with the built-in player.
void TInternalPlayerFrame::EnableAudioScrobbler(bool AValue)
{
  (void)AValue;  // the session's switch is what counts
  FUseLastFmAction->setVisible(qobject_cast<TBassPlayer *>(Player()) != nullptr);
  SyncLastFmSwitch(Glo()->Session()->UseLastFM());
}

// Only brings the display in line: button, action, profile command and an open fly-out. It stores
// nothing and does not tell the controller, so it can also undo a switch that was refused.
void TInternalPlayerFrame::SyncLastFmSwitch(bool AOn)
{
  FLastFmButton->SetChecked(AOn);
  FUseLastFmAction->setChecked(AOn);
  FViewLastFmProfileAction->setVisible(AOn);
  if (TIPMenuLastFmForm *flyOut = TIPMenuLastFmForm::Instance())
    flyOut->UpdateControls();
}

// Switching off works at once, with or without credentials. Switching on without them shows the
// switch as off, asks the user, and runs apply only after the settings dialog was accepted and the
// credentials are there.
void TInternalPlayerFrame::SetUseLastFm(bool AOn)
{
  TTavrinSession &s = *Glo()->Session();
  // This is copied into the callbacks below and may run long after the method has returned, so the
  // session it refers to must still exist then.
  const auto apply = [this, &s](bool AValue) {
    Glo()->Reg()->SetPREFS_UseLastFM(AValue);
    s.SetUseLastFM(AValue);
    SyncLastFmSwitch(AValue);
    LastFMController().EnableAudioScrobbler(AValue);
  };
  if (s.LastFMCredentialsOK() || !AOn) {
    apply(AOn);
    return;
  }
  // No name and password: it stays off unless the user enters them now.
  SyncLastFmSwitch(false);
  // Another click while the question is open adds no second box; the switch has already gone back
  // to off.
  if (FLastFmQuestion)
    return;
  auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Tavrin"),
                              MiscText(497, "Your Last.fm user name and password are not set. Do you want to enter them now?"),
                              QMessageBox::Yes | QMessageBox::No, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("LastFmCredentialsQuestion"));
  FLastFmQuestion = box;
  QObject::connect(box, &QMessageBox::finished, this, [this, box, apply](int) {
    // No, or closing the box, needs no further work, as the switch was shown as off before the
    // question was asked.
    if (box->clickedButton() != box->button(QMessageBox::Yes))
      return;
    ShowSettingsPage(kLastFmSettingsPage, [this, apply](int AResult) {
      // An accepted dialog is not enough, since the user can confirm it without having filled in
      // the name and password.
      if (AResult == QDialog::Accepted && Glo()->Session()->LastFMCredentialsOK())
        apply(true);
      else
        SyncLastFmSwitch(false);
    });
  });
  // Returns at once; the answer arrives through the finished signal above, and the box deletes
  // itself on closing.
  box->open();
}

void TInternalPlayerFrame::LastFmDone(bool ADone, const QString &ACaption) const
{
  if (!ADone)
    NotAvailable(ACaption);
}

// Can be called again for the same menu. Clearing deletes the items the menu owns, among them the
// old text box, while the genre action belongs to the panel and survives to be added again.
void TInternalPlayerFrame::FillLastFmTagMenu(QMenu &AMenu)
{
  AMenu.clear();
  for (const QString &tag : LastFMController().TagList()) {
    // A single ampersand would mark a shortcut letter, so "R&B" is written as "R&&B" in the
    // caption. The handler captures the tag itself, and the service gets it unchanged.
    QAction *a = AMenu.addAction(QString(tag).replace(QLatin1Char('&'), QStringLiteral("&&")));
    QObject::connect(a, &QAction::triggered, this,
                     [this, tag] { LastFmDone(LastFMController().TagCurrentTrack(tag), QStringLiteral("Tag this track")); });
  }
  AMenu.addSeparator();
  const QString genre = TNowPlayingMetaDataManager::GetInstance().Data().Genre.trimmed();
  // The genre is trimmed before this test, so one made of spaces gives no item either.
  if (!genre.isEmpty()) {
    FLastFmTagWithGenreAction->setText(QStringLiteral("Tag as \"%1\"").arg(QString(genre).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    AMenu.addAction(FLastFmTagWithGenreAction);
    AMenu.addSeparator();
  }
  // "New Tag:" and a box: the text accepted joins the user's tags and tags the track.
  auto *row = new QWidget(&AMenu);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 2, 8, 2);
  auto *label = new QLabel(QStringLiteral("New Tag:"), row);
  auto *edit = new QLineEdit(row);
  edit->setObjectName(QStringLiteral("NewLastFmTagEdit"));
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  auto *item = new QWidgetAction(&AMenu);
  item->setDefaultWidget(row);
  AMenu.addAction(item);
  // The text is copied before the menu closes, so nothing after that depends on the box. An empty
  // or blank entry just closes the menu.
  QObject::connect(edit, &QLineEdit::returnPressed, this, [this, edit, menu = &AMenu] {
    const QString tag = edit->text().trimmed();
    menu->close();
    if (tag.isEmpty())
      return;
    LastFMController().AddTag(tag);
    LastFmDone(LastFMController().TagCurrentTrack(tag), QStringLiteral("Tag this track"));
  });
}

} // namespace tavrin
