/*
 * Asks for a playlist's name and comment and refuses a name that is already taken. The existing
 * names are handed in once, at construction, and serve both as the drop-down list and as the set
 * to compare with. Each edit runs Validate, which sets OK and the warning from IsDuplicate.
 * NewPlaylist wraps the modal run for creating and editing, and CreatePlaylistFromFiles builds on
 * it: it proposes a name, then creates the playlist, fills it and announces it.
 */
#include "playlists/views/NewPlaylistDialog.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/views/DialogButtons.h"

#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrin {

TNewPlaylistDialogBaseForm::TNewPlaylistDialogBaseForm(QWidget *AParent, const QStringList &AExisting)
    : QDialog(AParent), FExisting(AExisting)
{
  setObjectName(QStringLiteral("NewPlaylistDialogBaseForm"));
  setWindowTitle(QStringLiteral("Create new Playlist"));
  auto *layout = new QVBoxLayout(this);
  FHeader = new QLabel(QStringLiteral("Enter a name and an optional comment for the new Playlist"), this);
  FHeader->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(FHeader);
  auto *form = new QFormLayout;
  FName = new QComboBox(this);
  FName->setObjectName(QStringLiteral("PlaylistNameComboBox"));
  FName->setEditable(true);
  // Otherwise Enter would add the typed text to the list of existing names.
  FName->setInsertPolicy(QComboBox::NoInsert);
  FName->addItems(FExisting);
  // addItems makes the first entry current in an empty box; without this the dialog would open
  // with a taken name and its warning.
  FName->setCurrentIndex(-1);
  FName->setAccessibleName(QStringLiteral("Playlist Name"));
  FComment = new QLineEdit(this);
  FComment->setObjectName(QStringLiteral("PlaylistCommentEdit"));
  FComment->setAccessibleName(QStringLiteral("Comment"));
  auto *nameLabel = new QLabel(QStringLiteral("Playlist &Name:"), this);
  nameLabel->setBuddy(FName);
  auto *commentLabel = new QLabel(QStringLiteral("&Comment:"), this);
  commentLabel->setBuddy(FComment);
  form->addRow(nameLabel, FName);
  form->addRow(commentLabel, FComment);
  layout->addLayout(form);
  auto *warning = new QHBoxLayout;
  FWarningImage = new QLabel(this);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarning = new QLabel(QStringLiteral("A Playlist with that name already exists."), this);
  FWarning->setObjectName(QStringLiteral("WarningLabel"));
  warning->addWidget(FWarningImage);
  warning->addWidget(FWarning, 1);
  layout->addLayout(warning);
  FOK = AddOKCancelButtons(*this, *layout);
  // Fires for typing as well as for picking an entry, so a picked name is at once shown as taken.
  connect(FName, &QComboBox::editTextChanged, this, [this] { Validate(); });
  connect(FComment, &QLineEdit::textChanged, this, [this] { Validate(); });
  // FOK exists from here on. With the name still empty, this first run disables OK and hides the
  // warning.
  Validate();
}

// Mode and original name are stored before the text is set, because setEditText runs Validate,
// which reads both; in the other order a playlist's own name would briefly count as taken.
void TNewPlaylistDialogBaseForm::SetValues(const QString &AName, const QString &AComment, bool AEditMode)
{
  FEditMode = AEditMode;
  FOrgName = AName;
  FName->setEditText(AName);
  FComment->setText(AComment);
  // Only edit mode replaces the caption and header, and only with translations that are not empty.
  if (AEditMode) {
    const QString caption = Glo()->TM()->GetSectionString(QStringLiteral("PlaylistDetails"), 1);
    const QString header = Glo()->TM()->GetSectionString(QStringLiteral("PlaylistDetails"), 2);
    if (!caption.isEmpty())
      setWindowTitle(caption);
    if (!header.isEmpty())
      FHeader->setText(header);
  }
  // Needed when neither text changed and so no signal came, while the mode may have.
  Validate();
}

QString TNewPlaylistDialogBaseForm::Name() const { return FName->currentText(); }
QString TNewPlaylistDialogBaseForm::Comment() const { return FComment->text(); }

// Editing "Jazz": "Jazz" is free through the exact comparison, but "jazz" is taken, as it matches
// the list's own "Jazz" when case is ignored.
bool TNewPlaylistDialogBaseForm::IsDuplicate() const
{
  const QString name = Name();
  if (FEditMode && name == FOrgName)
    return false;
  return FExisting.contains(name, Qt::CaseInsensitive);
}

// An empty name disables OK without a warning, since the warning speaks only of taken names.
void TNewPlaylistDialogBaseForm::Validate()
{
  const bool duplicate = IsDuplicate();
  FOK->setEnabled(!duplicate && !Name().isEmpty());
  FWarningImage->setVisible(duplicate);
  FWarning->setVisible(duplicate);
}

int TNewPlaylistDialogBaseForm::NewPlaylist(TPLSDataModule &AModule, QString &AName, QString &AComment, bool AEditMode)
{
  // The module gives the names as one text with CRLF between them; empty parts are dropped, so a
  // trailing line break adds no blank entry.
  const QStringList names = AModule.GetAllPlaylistNames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  TNewPlaylistDialogBaseForm dialog(nullptr, names);
  dialog.SetValues(AName, AComment, AEditMode);
  const int result = dialog.exec();
  // Written back on Cancel too, so callers have to go by the result and not by the texts.
  AName = dialog.Name();
  AComment = dialog.Comment();
  return result;
}

int TNewPlaylistDialogBaseForm::CreatePlaylistFromFiles(TPLSDataModule &AModule, const QStringList &AFiles,
                                                        QObject *ASender)
{
  if (AFiles.isEmpty())
    return -1;
  // The proposal is made unique beforehand; a second playlist on the same day would otherwise open
  // the dialog with OK disabled.
  QString name = AModule.GetUniquePlaylistName(
      QStringLiteral("Playlist created on %1").arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
  QString comment = QStringLiteral("Created From Active Playlist");
  if (NewPlaylist(AModule, name, comment, false) != QDialog::Accepted)
    return -1;
  // The id is needed for adding the files, and the notification comes last, so that listeners who
  // look the playlist up find it already filled.
  const int id = AModule.CreateNewPlaylist(name, comment, QString(), -1);
  AModule.AddFilesToPlaylistFromFileList(id, AFiles);
  ApplicationEventManager().CastNotification(plNewPlaylistCreated, id, ASender);
  return id;
}

} // namespace tavrin
