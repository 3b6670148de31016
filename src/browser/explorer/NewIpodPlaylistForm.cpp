/*
 * Builds the playlist name window and hands the typed name to a callback once the window closes.
 * The static openers create the form, put a starting text in its editable box and pass it to Open,
 * which shows it without waiting. While the user types, PlaylistNameComboBoxChange compares the
 * text with the listed playlists and switches OK and the warning. A rename differs from a new name
 * in two fields, the edit flag and the old name, which must be set before Open runs the check.
 */
#include "browser/explorer/NewIpodPlaylistForm.h"

#include "services/devices/ipod/IPodManagerFace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrin {

TNewIpodPlaylist::TNewIpodPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("NewIpodPlaylist"))
{
  setWindowTitle(QStringLiteral("New Playlist"));
  HeaderInfoLabel()->setText(QStringLiteral("Enter a name for the new Playlist"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *label = new QLabel(QStringLiteral("Playlist Name:"), EmbedPanel());
  label->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label);
  PlaylistNameComboBox = new QComboBox(EmbedPanel());
  PlaylistNameComboBox->setObjectName(QStringLiteral("PlaylistNameComboBox"));
  PlaylistNameComboBox->setEditable(true);
  // Without NoInsert, pressing Enter would add the typed text to the list, and the name check
  // would then find the new name as one already there.
  PlaylistNameComboBox->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(PlaylistNameComboBox);
  auto *warning = new QHBoxLayout;
  WarningImage = new QLabel(EmbedPanel());
  WarningImage->setObjectName(QStringLiteral("WarningImage"));
  WarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  WarningLabel = new QLabel(QStringLiteral("A Playlist with that name already exists."), EmbedPanel());
  WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  QFont bold = WarningLabel->font();
  bold.setBold(true);
  WarningLabel->setFont(bold);
  warning->addWidget(WarningImage);
  warning->addWidget(WarningLabel, 1);
  layout->addLayout(warning);
  layout->addStretch(1);
  WarningImage->hide();
  WarningLabel->hide();
  OKButton = AddOKCancelButtons();
  // Every playlist of the device, the master one too, in the device's order.
  for (const TIPodPlaylistName &list : ReadablePlaylists(AManager, ADevice))
    PlaylistNameComboBox->addItem(list.Name);
  // Adding the first entry to an empty combo box makes it current and copies its name to the edit
  // field. Index and text are cleared so that the window starts empty, and the signal is connected
  // afterwards so that filling the list runs no check.
  PlaylistNameComboBox->setCurrentIndex(-1);
  PlaylistNameComboBox->setEditText(QString());
  connect(PlaylistNameComboBox, &QComboBox::editTextChanged, this, [this] { PlaylistNameComboBoxChange(); });
  AfterConstruction();
}

// Compares the text with each entry, ignoring case, and stops at the first match. With "Gym" in
// the list, a new "gym" is refused. When "Gym" itself is renamed, "Gym" passes but "gym" still
// conflicts, because the comparison with FOrgName is case-sensitive. An empty text keeps OK
// disabled.
void TNewIpodPlaylist::PlaylistNameComboBoxChange()
{
  const QString name = PlaylistNameComboBox->currentText();
  bool exists = false;
  for (int i = 0; i < PlaylistNameComboBox->count() && !exists; ++i)
    exists = PlaylistNameComboBox->itemText(i).compare(name, Qt::CaseInsensitive) == 0;
  // Renaming, the playlist's own name (exactly as it is) is no conflict.
  const bool conflict = exists && (!FEditMode || name != FOrgName);
  OKButton->setEnabled(!name.isEmpty() && !conflict);
  WarningImage->setVisible(conflict);
  WarningLabel->setVisible(conflict);
}

TNewIpodPlaylist *TNewIpodPlaylist::Open(TNewIpodPlaylist *AForm, QWidget *AOwner,
                                         std::function<void(const QString &)> ADone)
{
  // The check runs by hand because setEditText gives no change signal when the text stays the
  // same, as with an empty suggestion in the empty box; OK would otherwise keep the state it was
  // built with.
  AForm->PlaylistNameComboBoxChange();
  OpenModal(AForm, AOwner, [AForm, ADone = std::move(ADone)](bool AOk) {
    if (ADone)
      ADone(AOk ? AForm->PlaylistNameComboBox->currentText() : QString());
  });
  return AForm;
}

TNewIpodPlaylist *TNewIpodPlaylist::NewIpodPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner,
                                                    std::function<void(const QString &)> ADone)
{
  return OpenNew(AManager, ADevice, QString(), AOwner, std::move(ADone));
}

TNewIpodPlaylist *TNewIpodPlaylist::OpenNew(const TIPodManager &AManager, int ADevice, const QString &AName,
                                            QWidget *AOwner, std::function<void(const QString &)> ADone)
{
  // Without a device no window appears: ADone is called before this method returns, and the result
  // is null, so a caller must not count on getting a form.
  if (!AManager.GetAnyDevices() || ADevice < 0) {
    if (ADone)
      ADone(QString());
    return nullptr;
  }
  auto *form = new TNewIpodPlaylist(AManager, ADevice, AOwner);
  form->PlaylistNameComboBox->setEditText(AName);
  return Open(form, AOwner, std::move(ADone));
}

TNewIpodPlaylist *TNewIpodPlaylist::EditIpodPlaylist(const TIPodManager &AManager, int ADevice, const QString &AName,
                                                     QWidget *AOwner, std::function<void(const QString &)> ADone)
{
  auto *form = new TNewIpodPlaylist(AManager, ADevice, AOwner);
  form->FOrgName = AName;
  form->FEditMode = true;
  form->PlaylistNameComboBox->setEditText(AName);
  return Open(form, AOwner, std::move(ADone));
}

TNewIpodPlaylist *TNewIpodPlaylist::NewOTGPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner,
                                                   std::function<void(const QString &)> ADone)
{
  // The device is tested before it is asked for a suggestion. OpenNew makes the same test again
  // and is the one that reports the empty name.
  const QString suggested = AManager.GetAnyDevices() && ADevice >= 0 ? AManager.SuggestedOTGName(ADevice) : QString();
  return OpenNew(AManager, ADevice, suggested, AOwner, std::move(ADone));
}

} // namespace tavrin
