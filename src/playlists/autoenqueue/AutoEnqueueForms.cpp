/*
 * Builds three modal dialogs that decide which tracks reach the play queue, together with the
 * checkable volume list two of them share. The auto-enqueue dialog loads its state from the
 * settings, the session and a filter file, and writes it back in Store, which runs on OK. Store
 * then sends events, so the values must be in place before them. The other two dialogs store
 * nothing: their static functions run the dialog and hand the caller an SQL condition with bound
 * values and a maximum number of tracks.
 */
#include "playlists/autoenqueue/AutoEnqueueForms.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "services/playlists/AutoEnqueueWorker.h"
#include "services/query/QueryController.h"
#include "viewkit/query/QWJFilterControl.h"
#include "ui/forms/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

const char *const kHeader = "Please note that only available tracks will be enqueued";

// The list index is the rating in half stars, with 0 for no minimum: index 7 reads "3.5 stars" and
// index 10 "5 stars". Callers store or convert the index, so the entries must stay in this order
// and without gaps.
QComboBox *RatingList(QWidget *AParent)
{
  auto *combo = new QComboBox(AParent);
  combo->setObjectName(QStringLiteral("RatingComboBoxEx"));
  combo->setAccessibleName(QStringLiteral("Minimum rating"));
  combo->addItem(QStringLiteral("No minimum"));
  for (int i = 1; i <= 10; ++i)
    combo->addItem(QString::number(i / 2.0, 'g', 2) + QStringLiteral(" stars"));
  return combo;
}

QSpinBox *TrackSpin(QWidget *AParent, int AMinimum, int AValue)
{
  auto *spin = new QSpinBox(AParent);
  spin->setObjectName(QStringLiteral("TracksSpinEdit"));
  // The range is set before the value, as a spin box starts with an upper limit of 99 and would
  // cut a larger number down to it.
  spin->setRange(AMinimum, 9999);
  spin->setValue(AValue);
  return spin;
}

// "Select max [n] tracks."
QWidget *SpinRow(QWidget *AParent, const QString &ABefore, QSpinBox *ASpin, const QString &AAfter)
{
  auto *row = new QWidget(AParent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *before = new QLabel(ABefore, row);
  // The buddy links the label to the field, and the accessible name below joins both halves of the
  // sentence, so a screen reader hears what the number means.
  before->setBuddy(ASpin);
  layout->addWidget(before);
  // Adding the spin box to this layout also makes the row its parent, whatever parent it was
  // created with.
  layout->addWidget(ASpin);
  layout->addWidget(new QLabel(AAfter, row));
  layout->addStretch(1);
  ASpin->setAccessibleName(ABefore + QLatin1Char(' ') + AAfter);
  return row;
}

TQWJFilterControl *MakeFilterRow(QWidget *AParent)
{
  auto *row = new TQWJFilterControl(AParent);
  row->setObjectName(QStringLiteral("FilterControl"));
  row->SetFilterMode(true);
  row->Populate(false);
  return row;
}

} // namespace

// ---- Volumes -----------------------------------------------------------------------------------------------------

QListWidget *TVolumeCheckList::Make(QWidget *AParent, TAdoConnection &ACon, const QList<int> &AChecked)
{
  auto *list = new QListWidget(AParent);
  list->setObjectName(QStringLiteral("VolumeTree"));
  list->setAccessibleName(QStringLiteral("Col./Volume"));
  // A failed query is logged and the list returned with the items read so far, so the dialog still
  // opens.
  try {
    for (auto rs = ACon.Query(QStringLiteral("SELECT tblVolumes.Volume_ID, tblLibraries.LibraryName, tblVolumes.VolumeName "
                                             "FROM tblVolumes INNER JOIN tblLibraries ON tblVolumes.Library_ID = "
                                             "tblLibraries.Library_ID ORDER BY tblLibraries.LibraryName, tblVolumes.VolumeName"));
         !rs->Eof(); rs->MoveNext()) {
      auto *item = new QListWidgetItem(rs->Field(1).toString() + QStringLiteral(" / ") + rs->Field(2).toString(), list);
      // The ID travels with the item, because the visible text is only a library and volume name
      // and the row follows the sort order.
      item->setData(Qt::UserRole, rs->Field(0).toInt());
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // An ID in AChecked that has no row in tblVolumes gets no item, so it is missing from what
      // Checked returns later.
      item->setCheckState(AChecked.contains(rs->Field(0).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Auto enqueue: the volumes could not be read: ") + QString::fromUtf8(e.what()), elError);
  }
  return list;
}

// Gives the IDs in the list's order, by library and volume name, not in the order they were passed
// to Make.
QList<int> TVolumeCheckList::Checked(const QListWidget *AList)
{
  QList<int> ids;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked)
      ids << AList->item(i)->data(Qt::UserRole).toInt();
  return ids;
}

// ---- Auto Enqueue ----------------------------------------------------------------------------------------------------

TPlaylistAutoEnqueueForm::TPlaylistAutoEnqueueForm(QWidget *AParent, TAdoConnection &ACon, TTavrinSession &ASession,
                                                   QString AFilterFile, const TAbstractPlayer *APlayer)
    : QDialog(AParent), FSession(ASession), FPlayer(APlayer),
      FFilterFile(AFilterFile.isEmpty() ? TRegTavrin::GetTavrinDataPath() + QStringLiteral("/autoenqueue.xml") : AFilterFile)
{
  setObjectName(QStringLiteral("PlaylistAutoEnqueueForm"));
  setWindowTitle(QStringLiteral("Auto Enqueue"));
  TRegTavrin &reg = *Glo()->Reg();
  auto *layout = new QVBoxLayout(this);
  FEnabled = new QCheckBox(QStringLiteral("Auto Enqueue &Enabled"), this);
  FEnabled->setObjectName(QStringLiteral("AutoEnqueueCheckBox"));
  layout->addWidget(FEnabled);
  FModes = new QButtonGroup(this);
  // The numbers are the mode values kept in the settings and the session. They serve as button
  // IDs, so CheckedMode can return the group's checked ID unchanged; 1, the disabled mode, has no
  // button.
  const std::pair<int, const char *> modes[] = {
      {2, "Add random album"}, {3, "Add random tracks"}, {4, "Add random track from same artist"},
      {5, "Add random track from same genre"}, {6, "Add random track from same release year"},
      {7, "Add tracks from Smart Playlist"}, {8, "Add tracks from Last.fm"}, {9, "Add similar tracks"}};
  for (const auto &[mode, text] : modes) {
    auto *radio = new QRadioButton(QString::fromLatin1(text), this);
    FModes->addButton(radio, mode);
    layout->addWidget(radio);
  }
  // Clamped, so that a stored value outside the field's range still gives a valid start.
  FTracks = TrackSpin(this, 1, std::clamp(reg.PREFS_AutoEnqueueNumTracks(), 1, 9999));
  layout->addWidget(SpinRow(this, QStringLiteral("Automatically maintain at least"), FTracks,
                            QStringLiteral("upcoming tracks in Play Queue.")));
  FRetain = new QComboBox(this);
  FRetain->setObjectName(QStringLiteral("RetainTracksComboBox"));
  FRetain->setAccessibleName(QStringLiteral("Played tracks kept"));
  FRetain->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                     QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("All")});
  // The setting holds the index, not the number shown: 5 stands for "10" and 9 for "All". Changing
  // the entries would change the meaning of stored values.
  FRetain->setCurrentIndex(std::clamp(reg.PREFS_AutoEnqueueRetainNumTracks(), 0, 9));
  layout->addWidget(FRetain);

  FOptions = new QGroupBox(QStringLiteral("Options"), this);
  auto *options = new QVBoxLayout(FOptions);
  FVolumePanel = new QWidget(FOptions);
  auto *volumeLayout = new QVBoxLayout(FVolumePanel);
  volumeLayout->setContentsMargins(0, 0, 0, 0);
  volumeLayout->addWidget(new QLabel(QStringLiteral("Col./Volume:"), FVolumePanel));
  FVolumes = TVolumeCheckList::Make(FVolumePanel, ACon, TAutoEnqueueRequest::ParseVolumes(reg.PREFS_AutoEnqueueFilterVolumes()));
  volumeLayout->addWidget(FVolumes);
  volumeLayout->addWidget(new QLabel(QStringLiteral("Filter"), FVolumePanel));
  FFilter = MakeFilterRow(FVolumePanel);
  volumeLayout->addWidget(FFilter);
  // A missing file is the normal case of no filter. One that cannot be read is only logged, and
  // the dialog opens all the same.
  if (QFileInfo::exists(FFilterFile)) {
    try {
      FFilter->LoadFromFile(FFilterFile);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Auto enqueue: the filter file was not read: ") + QString::fromUtf8(e.what()), elWarning);
    }
  }
  options->addWidget(FVolumePanel);
  FRatingPanel = new QWidget(FOptions);
  auto *ratingLayout = new QHBoxLayout(FRatingPanel);
  ratingLayout->setContentsMargins(0, 0, 0, 0);
  FRating = RatingList(FRatingPanel);
  FRating->setCurrentIndex(std::clamp(reg.PREFS_AutoEnqueueMinRating(), 0, 10));
  ratingLayout->addWidget(new QLabel(QStringLiteral("At least"), FRatingPanel));
  ratingLayout->addWidget(FRating);
  ratingLayout->addWidget(new QLabel(QStringLiteral("stars."), FRatingPanel));
  options->addWidget(FRatingPanel);
  FSmartPanel = new QWidget(FOptions);
  auto *smartLayout = new QHBoxLayout(FSmartPanel);
  smartLayout->setContentsMargins(0, 0, 0, 0);
  FSmartLabel = new QLabel(FSmartPanel);
  FSmartLabel->setObjectName(QStringLiteral("SmartPlaylistLabel"));
  auto *browse = new QPushButton(QStringLiteral("&Browse..."), FSmartPanel);
  smartLayout->addWidget(FSmartLabel, 1);
  smartLayout->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Smart Playlist"),
                                                      Glo()->GetSmartPlaylistsTemplatePath(), QStringLiteral("*.xml"));
    // Cancelling the file dialog gives an empty name, and the playlist chosen before stays.
    if (!file.isEmpty())
      SetSmartPlaylist(file);
  });
  options->addWidget(FSmartPanel);
  FNoOptions = new QLabel(QStringLiteral("There are no options available for the selected mode."), FOptions);
  options->addWidget(FNoOptions);
  layout->addWidget(FOptions);
  // Needs FSmartLabel, which this call fills, so it comes after the panel is built.
  SetSmartPlaylist(reg.PREFS_AutoEnqueueFilename());

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Stored before the dialog closes, so a caller that sees Accepted finds the new settings in
    // place.
    Store();
    QDialog::accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The session, not the settings, says whether the feature is on. With session mode 4 the box is
  // checked and radio 4 selected; with 0 or 1 the box is clear and the stored mode is preselected
  // for the time it is switched on.
  const int sessionMode = FSession.AutoEnqueueMode() == 0 ? 1 : FSession.AutoEnqueueMode();
  // Remembered for Store, which needs to tell "switched off now" from "was off and stays off".
  FWasEnabled = sessionMode != 1;
  FEnabled->setChecked(FWasEnabled);
  CheckMode(FWasEnabled ? sessionMode : reg.PREFS_StoredAutoEnqueueMode());
  connect(FEnabled, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  connect(FModes, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

QWidget *TPlaylistAutoEnqueueForm::OptionsGroup() const { return FOptions; }

int TPlaylistAutoEnqueueForm::CheckedMode() const
{
  // A button group reports -1 when nothing is checked, which becomes 1, the disabled mode.
  const int id = FModes->checkedId();
  return id < 0 ? 1 : id;
}

void TPlaylistAutoEnqueueForm::CheckMode(int AMode)
{
  // Mode 1 shows as the random album, as the stored 0 does.
  if (QAbstractButton *b = FModes->button(AMode <= 2 ? 2 : AMode))
    b->setChecked(true);
  // idClicked reports clicks only, not setChecked, so a mode selected from code has to refresh the
  // panels here. A mode without a button leaves the selection as it was.
  UpdateControls();
}

// The path is kept even when the file is missing or gives no entry; only the label then falls back
// to the general text. Store thus writes the same path back unless the user picks another.
void TPlaylistAutoEnqueueForm::SetSmartPlaylist(const QString &AFile)
{
  FSmartFile = AFile;
  std::unique_ptr<TSmartPlaylistEntry> entry;
  if (!AFile.isEmpty() && QFileInfo::exists(AFile))
    entry = TSmartPlaylistManager::GetInstance().GetEntryByFilename(AFile);
  FSmartLabel->setText(entry ? entry->Description : (Glo()->TM() ? Glo()->TM()->MiscString(256) : QString()));
}

// Shows the panel that fits the mode: volumes and filter for 2 and 3, rating for 4 to 6, smart
// playlist for 7, the "no options" line for 8 and 9. With the feature off, the whole group is
// hidden and the radio buttons keep their selection but cannot be used.
void TPlaylistAutoEnqueueForm::UpdateControls()
{
  const bool on = FEnabled->isChecked();
  for (QAbstractButton *b : FModes->buttons())
    b->setEnabled(on);
  FOptions->setVisible(on);
  const int mode = CheckedMode();
  FVolumePanel->setVisible(mode == 2 || mode == 3);
  FRatingPanel->setVisible(mode >= 4 && mode <= 6);
  FSmartPanel->setVisible(mode == 7);
  FNoOptions->setVisible(mode == 8 || mode == 9);
}

void TPlaylistAutoEnqueueForm::Store()
{
  // Off before and off now: nothing is written, so changes to the other fields are dropped as
  // well.
  if (!FWasEnabled && !FEnabled->isChecked())
    return;
  TRegTavrin &reg = *Glo()->Reg();
  const int mode = FEnabled->isChecked() ? CheckedMode() : 1;
  // Both places must agree: TAutoEnqueueBuffer::AutoAdjustList checks the session's mode to see
  // whether to act, while MakeRequest takes the mode for the worker from the settings.
  reg.SetPREFS_AutoEnqueueMode(mode);
  FSession.SetAutoEnqueueMode(uint8_t(mode));
  reg.SetPREFS_AutoEnqueueNumTracks(FTracks->value());
  reg.SetPREFS_AutoEnqueueMinRating(FRating->currentIndex());
  QStringList volumes;
  for (int id : TVolumeCheckList::Checked(FVolumes))
    volumes << QString::number(id);
  // Kept as a comma-separated list, so volumes 3 and 7 become "3,7", which ParseVolumes turns back
  // into IDs. With nothing checked the text is empty.
  reg.SetPREFS_AutoEnqueueFilterVolumes(volumes.join(QLatin1Char(',')));
  reg.SetPREFS_AutoEnqueueFilename(FSmartFile);
  reg.SetPREFS_AutoEnqueueRetainNumTracks(FRetain->currentIndex());
  // The other modes do not touch the filter, so it is still there when the user returns to a
  // random mode.
  if (mode == 2 || mode == 3) {
    if (FFilter->GetFieldAsClass()) {
      // Written as UTF-8 and declared so: a filter outside Latin-1 reads back as typed. The SQL text kept in the
      // settings is for the record only; the worker reads this file through the query engine.
      TQueryController().SaveFilterQuery(FFilterFile, QStringLiteral("Auto Enqueue Filter"), FFilter->GetSaveText());
      reg.SetPREFS_AutoEnqueueSQLArgRandomTracks(FFilter->GetCondition().SQL);
    } else {
      // With no field chosen the file has to go, as MakeRequest applies the default filter file
      // whenever it exists.
      QFile::remove(FFilterFile);
      reg.SetPREFS_AutoEnqueueSQLArgRandomTracks(QString());
    }
  }
  if (FEnabled->isChecked()) {
    reg.SetRepeatActive(false);
    FSession.SetRepeatActive(false);
    // TAutoEnqueueBuffer answers this event with AutoAdjustList, so the queue is filled during the
    // current track and not only at the next change. It reads the number of tracks, the mode and
    // the filter from what was stored above, hence the event comes after them.
    if (FPlayer && FPlayer->GetIsPlaying())
      ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
  }
  // Sent when the feature was switched off too, but not when Store returned early.
  ApplicationEventManager().CastNotification(heAutoEnqueueUpdated, -1);
}

bool TPlaylistAutoEnqueueForm::ChangeAutoEnqueue(TAdoConnection &ACon, const TAbstractPlayer *APlayer)
{
  // The empty file name selects the default filter file, the one MakeRequest reads.
  TPlaylistAutoEnqueueForm form(nullptr, ACon, *Glo()->Session(), QString(), APlayer);
  return form.exec() == QDialog::Accepted;
}

// ---- Enqueue Random Tracks -----------------------------------------------------------------------------------------

TRandomSongSelectionForm::TRandomSongSelectionForm(QWidget *AParent, TAdoConnection &ACon) : QDialog(AParent)
{
  setObjectName(QStringLiteral("RandomSongSelectionForm"));
  setWindowTitle(QStringLiteral("Enqueue Random Tracks"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromLatin1(kHeader), this));
  layout->addWidget(new QLabel(QStringLiteral("Col./Volume:"), this));
  FVolumes = TVolumeCheckList::Make(this, ACon, {});
  layout->addWidget(FVolumes);
  FFilter = MakeFilterRow(this);
  layout->addWidget(FFilter);
  FRating = RatingList(this);
  layout->addWidget(FRating);
  // Zero is allowed in the field here, and the check below disables OK for it.
  FTracks = TrackSpin(this, 0, 20);
  layout->addWidget(SpinRow(this, QStringLiteral("Select max"), FTracks, QStringLiteral("tracks.")));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOK = buttons->button(QDialogButtonBox::Ok);
  // Connected to this class's own accept, which refuses an empty selection; QDialog::accept would
  // close the dialog without that test.
  connect(buttons, &QDialogButtonBox::accepted, this, &TRandomSongSelectionForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  const auto check = [this] { FOK->setEnabled(FTracks->value() > 0); };
  connect(FTracks, &QSpinBox::valueChanged, this, check);
  connect(FFilter, &TQWJFilterControl::OnChangeEvent, this, check);
  // Run once by hand, because the signals connected above report later changes only.
  check();
}

// Joins the parts that are set with AND, in the order volumes, filter, rating. With all three the
// text is volumes AND filter AND "(tblDetail.rating >= ?)". Parts not set are left out, and with
// none the result is empty, which accept tests for.
TSQLCondition TRandomSongSelectionForm::SQL() const
{
  TSQLCondition condition =
      TAutoEnqueueRequest::VolumeFilter(TVolumeCheckList::Checked(FVolumes), QStringLiteral("tblVolumes.Volume_ID"));
  const TSQLCondition filter = FFilter->GetFieldAsClass() ? FFilter->GetCondition() : TSQLCondition();
  const auto add = [&condition](const TSQLCondition &APart) {
    if (APart.IsEmpty())
      return;
    // The values are appended in the same order as the texts: placeholders are bound by position,
    // so swapping one without the other would bind values to the wrong fields.
    condition = condition.IsEmpty() ? APart
                                    : TSQLCondition(condition.SQL + QStringLiteral(" AND ") + APart.SQL,
                                                    condition.Values + APart.Values);
  };
  add(filter);
  // Index 0 is "No minimum" and adds no condition. From 1 on, the index is scaled by UpsizeRating,
  // as MakeRequest does with the stored one, before it is compared with the column.
  if (FRating->currentIndex() >= 1)
    add(TSQLCondition(QStringLiteral("(tblDetail.rating >= ?)"), {TAutoEnqueueRequest::UpsizeRating(FRating->currentIndex())}));
  return condition;
}

void TRandomSongSelectionForm::accept()
{
  // Without a condition the dialog stays open after the message, so a caller that gets Accepted
  // also gets a condition that is not empty.
  if (SQL().IsEmpty()) {
    MessageDlg(QStringLiteral("Please specify the argument(s) to select \rthe tracks you would like to randomly enqueue."),
               mtInformation, QMessageBox::Ok);
    return;
  }
  QDialog::accept();
}

bool TRandomSongSelectionForm::SelectRandomSongs(TAdoConnection &ACon, TSQLCondition &ASQL, int &ATracks)
{
  TRandomSongSelectionForm form(nullptr, ACon);
  // On cancel both output arguments keep the values the caller gave them.
  if (form.exec() != QDialog::Accepted)
    return false;
  ASQL = form.SQL();
  ATracks = form.TracksSpin()->value();
  return true;
}

// ---- Enqueue Similar Tracks ----------------------------------------------------------------------------------------

TEnqueueSimiliarForm::TEnqueueSimiliarForm(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("EnqueueSimiliarForm"));
  setWindowTitle(QStringLiteral("Enqueue Similar Tracks"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromLatin1(kHeader), this));
  // The minimum is 1 here, so OK needs no check and is connected straight to QDialog::accept.
  FTracks = TrackSpin(this, 1, 50);
  layout->addWidget(SpinRow(this, QStringLiteral("Select max"), FTracks, QStringLiteral("tracks.")));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Supplies only the SELECT list; RelatedTracks completes the statement for the track ADetailID.
// Being independent of the dialog's fields, it can be used without showing the dialog.
TSQLCondition TEnqueueSimiliarForm::RelatedTracksSQL(int ADetailID)
{
  return TAutoEnqueueChooser::RelatedTracks(
      QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.PlayCounter, tblDetail.rating, tblDetail.artist, "
                     "tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.path, tblDetail.filename, "
                     "tblDetail.album, tblDetail.bpm, tblDetail.genre, tblDetail.songlength, tblDetail.AlbumSubtitle, "
                     "tblDetail.RecYear, tblDetail.RelYear, tblDetail.Obscure, tblDetail.mood, tblDetail.Situation "),
      ADetailID);
}

bool TEnqueueSimiliarForm::SelectRandomSongs(TSQLCondition &ASQL, int &ATracks, int ADetailID)
{
  TEnqueueSimiliarForm form(nullptr);
  if (form.exec() != QDialog::Accepted)
    return false;
  ATracks = form.TracksSpin()->value();
  // The condition depends on ADetailID alone. The number of tracks is not part of it and is
  // returned separately, for the caller to apply.
  ASQL = RelatedTracksSQL(ADetailID);
  return true;
}

} // namespace tavrin
