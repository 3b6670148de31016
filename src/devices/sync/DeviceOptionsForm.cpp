/*
 * Lets the user choose the audio formats a target plays and how the others are converted, and
 * keeps the result in a template. Populate brings the template and the stored settings into the
 * controls, Store writes the controls back to both, and the two static entries wrap that pair: one
 * around a shown dialog that stores on OK, one around a form that stays hidden. A constant table
 * drives the format list; item i stands for table row i in the constructor, Populate and Store, so
 * the list must not be sorted or extended on its own.
 */
#include "devices/sync/DeviceOptionsForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/encode/EncodeSettingsFrame.h"
#include "foundation/Paths.h"
#include "tags/TagSettings.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// One line of the format list: the caption's text number with an English name to fall back on, the
// file masks in upper case joined by semicolons, the icon's index in the small image list, and
// whether the row needs the WMA support that Populate asks TagSettings for.
struct TFormatRow
{
  int Name; // of the "Formats" texts
  const char *Fallback;
  const char *Masks;
  int Image;
  bool NeedsWMA;
};

constexpr TFormatRow kFormatRows[] = {
    {1, "MPEG Audio", "*.MP3", 422, false},
    {2, "FLAC", "*.FLAC;*.FLA", 420, false},
    {3, "MPEG-4 Audio", "*.M4A;*.M4P;*.MP4;*.M4B", 421, false},
    {6, "Musepack", "*.MPC;*.MP+", 423, false},
    {7, "Ogg Vorbis", "*.OGG", 424, false},
    {8, "Windows Media Audio", "*.WMA", 427, true},
    {10, "Monkey's Audio", "*.APE", 417, false},
    {12, "WAVE", "*.WAV;*.WAVE", 425, false},
    {13, "WavPack", "*.WV;*.WVC", 426, false},
};

// Without a translated name the FLAC row gives "FLAC (*.flac, *.fla)". Name and masks go into one
// arg call, so a percent sign in a translated name is not taken for a place marker.
QString FormatRowCaption(const TFormatRow &ARow)
{
  QString name = TTavrinTranslationEngine::GetInstance().FormatString(ARow.Name);
  if (name.isEmpty())
    name = QLatin1String(ARow.Fallback);
  return QStringLiteral("%1 (%2)").arg(
      name, QString::fromLatin1(ARow.Masks).toLower().replace(QLatin1Char(';'), QStringLiteral(", ")));
}

QIcon FormatRowIcon(int AImage)
{
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  return resources && AImage < resources->SmallPngImageList.Count() ? resources->SmallPngImageList.Icon(AImage)
                                                                    : QIcon();
}

} // namespace

QStringList TDeviceOptionsForm::RowMasks()
{
  QStringList masks;
  for (const TFormatRow &row : kFormatRows)
    masks << QString::fromLatin1(row.Masks);
  return masks;
}

TDeviceOptionsForm::TDeviceOptionsForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("DeviceOptionsForm"))
{
  setWindowTitle(QStringLiteral("Device Options"));
  ToolNameLabel()->setText(QStringLiteral("Device Options"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Change the properties for how the device will handle filetypes it does not support"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *pages = new QTabWidget(EmbedPanel());
  pages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(pages);

  auto *formats = new QWidget(pages);
  auto *formatsLayout = new QVBoxLayout(formats);
  auto *note1 = new QLabel(QStringLiteral("Select which audio-formats that are supported by your device."), formats);
  auto *note2 =
      new QLabel(QStringLiteral("Audio-formats that are not supported will be transcoded into a selected format "
                                "(set from the \"Transcoding Settings\" tag), if prefered."),
                 formats);
  note2->setWordWrap(true);
  FormatList = new QListWidget(formats);
  FormatList->setObjectName(QStringLiteral("FormatCheckListBox"));
  FormatList->setAccessibleName(QStringLiteral("Supported file formats"));
  // One item for each table row, in table order, since the other methods find an item's masks by
  // its index. The empty ticks are placeholders until Populate runs.
  for (const TFormatRow &row : kFormatRows) {
    auto *item = new QListWidgetItem(FormatRowIcon(row.Image), FormatRowCaption(row), FormatList);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  FormatList->setContextMenuPolicy(Qt::ActionsContextMenu);
  SelectAllAction = new QAction(QStringLiteral("Select All"), FormatList);
  SelectAllAction->setObjectName(QStringLiteral("SelectAllAction"));
  ClearSelectionAction = new QAction(QStringLiteral("Clear Selection"), FormatList);
  ClearSelectionAction->setObjectName(QStringLiteral("ClearSelectionAction"));
  FormatList->addAction(SelectAllAction);
  FormatList->addAction(ClearSelectionAction);
  connect(SelectAllAction, &QAction::triggered, this, [this] { CheckAll(true); });
  connect(ClearSelectionAction, &QAction::triggered, this, [this] { CheckAll(false); });
  formatsLayout->addWidget(note1);
  formatsLayout->addWidget(note2);
  formatsLayout->addWidget(FormatList, 1);
  pages->addTab(formats, QStringLiteral("&Supported File Formats"));

  auto *transcoding = new QWidget(pages);
  auto *transcodingLayout = new QVBoxLayout(transcoding);
  UseTranscodingCheckBox = new QCheckBox(QStringLiteral("Transcode formats that are &unsupported"), transcoding);
  UseTranscodingCheckBox->setObjectName(QStringLiteral("UseTranscodingCheckBox"));
  EncodeFrame = new TEncodeSettingsFrame(transcoding);
  auto *output = new QGroupBox(QStringLiteral("Transcoding Output Folder"), transcoding);
  auto *outputLayout = new QHBoxLayout(output);
  OutputFolderEdit = new QLineEdit(output);
  OutputFolderEdit->setObjectName(QStringLiteral("OutputFolderEdit"));
  OutputFolderEdit->setAccessibleName(QStringLiteral("Transcoding Output Folder"));
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), output);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  outputLayout->addWidget(OutputFolderEdit, 1);
  outputLayout->addWidget(BrowseButton);
  ForceTranscodingCheckBox = new QCheckBox(QStringLiteral("&Force transcoding to the selected format"), transcoding);
  ForceTranscodingCheckBox->setObjectName(QStringLiteral("ForceTranscodingCheckBox"));
  transcodingLayout->addWidget(UseTranscodingCheckBox);
  transcodingLayout->addWidget(EncodeFrame, 1);
  transcodingLayout->addWidget(output);
  transcodingLayout->addWidget(ForceTranscodingCheckBox);
  pages->addTab(transcoding, QStringLiteral("&Transcoding Settings"));

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelDialogButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelDialogButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(OKButton);
  ButtonBar()->addWidget(CancelDialogButton);
  // Qt makes push buttons in a dialog auto-default, so Enter would press the one with the focus,
  // Browse included. Clearing that leaves Enter to OK; it has to come after the buttons exist.
  for (QPushButton *button : findChildren<QPushButton *>())
    button->setAutoDefault(false);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(CancelDialogButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    // The answer may come after the dialog is gone, so the lambda holds the edit weakly. A
    // cancelled or empty choice leaves the old path.
    TBrowseForFolderForm::SelectFolder(
        this, OutputFolderEdit->text(), true,
        [edit = QPointer<QLineEdit>(OutputFolderEdit)](bool AOk, const QString &AFolder) {
          if (AOk && edit && !AFolder.isEmpty())
            edit->setText(AFolder);
        });
  });
  FormatList->setCurrentRow(0);
  FormatList->setFocus();
  AfterConstruction();
  SizeBeforeShowing(this, QSize(560, 740));
}

void TDeviceOptionsForm::CheckAll(bool AChecked)
{
  for (int i = 0; i < FormatList->count(); ++i)
    FormatList->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

void TDeviceOptionsForm::Populate(const TDeviceSyncTemplate &ATemplate, const QStringList &AFormats, bool AIsIpod,
                                  TRegTavrin &ASettings)
{
  TEncodeSettingsFrame &f = *EncodeFrame;
  // The settings go in first and the template's values over them; the other way round the stored
  // settings could replace what the template says.
  f.Populate(ASettings);
  UseTranscodingCheckBox->setChecked(ATemplate.UseTranscoding);
  ForceTranscodingCheckBox->setChecked(ATemplate.ForceTranscoding);
  // Indexes out of a template are clamped to the entries the box has, so a number from a longer
  // list picks the last entry: 9 in a box of 5 becomes 4, and -1 becomes 0.
  f.FormatComboBox->setCurrentIndex(std::clamp(int(ATemplate.EncodingMode), 0, f.FormatComboBox->count() - 1));
  f.LAMEPresetComboBox->setCurrentIndex(std::clamp(ATemplate.LAMEPreset, 0, f.LAMEPresetComboBox->count() - 1));
  f.UseMP3GainCheckBox->setChecked(ATemplate.UseMP3Gain);
  (ATemplate.MP3GainTrackGain ? f.MP3GainTrackGainRadioButton : f.MP3GainAlbumGainRadioButton)->setChecked(true);
  f.MP3GainVerboseCheckBox->setChecked(ATemplate.MP3GainVerbose);
  // The custom text doubles as the switch: empty means that the preset is in use, and Store
  // empties it when the preset is chosen so that this reading holds.
  f.CustomLAMEEdit->setText(ATemplate.CustomLAMESettings);
  (ATemplate.CustomLAMESettings.isEmpty() ? f.LAMEUsePresetRadioButton : f.CustomLAMERadioButton)->setChecked(true);
  f.FLACQualityComboBox->setCurrentIndex(std::clamp(ATemplate.FLACCompression, 0, f.FLACQualityComboBox->count() - 1));
  f.UseFLACGainCheckBox->setChecked(ATemplate.UseFLACGain);
  f.FLACGainVerboseCheckBox->setChecked(ATemplate.FLACGainVerbose);
  f.OggQualityComboBox->setCurrentIndex(std::clamp(ATemplate.OggQuality, 0, f.OggQualityComboBox->count() - 1));
  f.UseVorbisGainCheckBox->setChecked(ATemplate.UseOGGGain);
  (ATemplate.OggGainTrackGain ? f.VorbisGainTrackGainRadioButton : f.VorbisGainAlbumGainRadioButton)->setChecked(true);
  f.VorbisGainVerboseCheckBox->setChecked(ATemplate.OggGainVerbose);
  // Setting a box to the index it already has raises no signal, so the frame's two handlers are
  // run by hand once the format and the LAME choice stand.
  f.FormatComboBoxChange();
  f.LAMERadioHandler();
  // The output folder comes from the program's settings and not from the template, so all
  // templates share it.
  OutputFolderEdit->setText(ASettings.PREFS_Transcoder_TempPath());

  // An iPod, or a template without formats, starts with what the target is said to play. That list
  // is raised to upper case because the test below is case-sensitive: "*.mp3" and "*.flac" become
  // "*.MP3;*.FLAC" and tick the MPEG Audio and FLAC rows.
  const QString checked = AIsIpod || ATemplate.SupportedFileFormats.isEmpty()
                              ? AFormats.join(QLatin1Char(';')).toUpper()
                              : ATemplate.SupportedFileFormats;
  const bool wma = TagSettings::WMAManagerAvailable();
  for (int i = 0; i < FormatList->count(); ++i) {
    const TFormatRow &row = kFormatRows[i];
    QListWidgetItem *item = FormatList->item(i);
    const bool enabled = !row.NeedsWMA || wma;
    const QStringList masks = QString::fromLatin1(row.Masks).split(QLatin1Char(';'));
    // One matching mask ticks the whole row: with "*.FLA" alone the FLAC row is on, and Store then
    // writes "*.FLAC;*.FLA;" for it. A row whose support is absent stays off even if the template
    // names it.
    const bool on = enabled && std::any_of(masks.cbegin(), masks.cend(),
                                           [&checked](const QString &AMask) { return checked.contains(AMask); });
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  FormatList->setEnabled(!AIsIpod);
}

// The reverse of Populate. The template gets the formats and encoder choices; the frame also
// stores itself in the settings, and the output folder goes to the settings only.
void TDeviceOptionsForm::Store(TDeviceSyncTemplate &ATemplate, TRegTavrin &ASettings) const
{
  QString formats;
  // Each ticked row adds all its masks and a closing semicolon: MPEG Audio and FLAC give
  // "*.MP3;*.FLAC;*.FLA;". Readers that split the text must skip the empty last part. No tick at
  // all gives an empty text, which Populate takes as no choice made.
  for (int i = 0; i < FormatList->count(); ++i)
    if (FormatList->item(i)->checkState() == Qt::Checked)
      formats += QString::fromLatin1(kFormatRows[i].Masks) + QLatin1Char(';');
  ATemplate.SupportedFileFormats = formats;
  const TEncodeSettingsFrame &f = *EncodeFrame;
  f.Store(ASettings);
  ASettings.SetPREFS_Transcoder_TempPath(OutputFolderEdit->text());
  ATemplate.UseTranscoding = UseTranscodingCheckBox->isChecked();
  ATemplate.ForceTranscoding = ForceTranscodingCheckBox->isChecked();
  // A box without a current entry reports -1, which the clamp turns into the first mode; the upper
  // bound keeps the cast within the modes up to emToOgg.
  ATemplate.EncodingMode = TEncoderMode(std::clamp(f.FormatComboBox->currentIndex(), 0, int(emToOgg)));
  ATemplate.LAMEPreset = f.LAMEPresetComboBox->currentIndex();
  ATemplate.UseMP3Gain = f.UseMP3GainCheckBox->isChecked();
  ATemplate.MP3GainTrackGain = f.MP3GainTrackGainRadioButton->isChecked();
  ATemplate.MP3GainVerbose = f.MP3GainVerboseCheckBox->isChecked();
  ATemplate.CustomLAMESettings = f.CustomLAMERadioButton->isChecked() ? f.CustomLAMEEdit->text() : QString();
  ATemplate.FLACCompression = f.FLACQualityComboBox->currentIndex();
  ATemplate.UseFLACGain = f.UseFLACGainCheckBox->isChecked();
  ATemplate.FLACGainVerbose = f.FLACGainVerboseCheckBox->isChecked();
  ATemplate.OggQuality = f.OggQualityComboBox->currentIndex();
  ATemplate.UseOGGGain = f.UseVorbisGainCheckBox->isChecked();
  ATemplate.OggGainTrackGain = f.VorbisGainTrackGainRadioButton->isChecked();
  ATemplate.OggGainVerbose = f.VorbisGainVerboseCheckBox->isChecked();
}

TDeviceOptionsForm *TDeviceOptionsForm::DeviceOptions(TDeviceSyncTemplate &ATemplate, const QStringList &AFormats,
                                                      bool AIsIpod, QWidget *AOwner, std::function<void(bool)> ADone)
{
  auto *form = new TDeviceOptionsForm(AOwner);
  form->Populate(ATemplate, AFormats, AIsIpod, *Glo()->Reg());
  // The template is captured by reference and written only on OK; Cancel leaves it and the
  // settings alone but still calls ADone with false.
  OpenModal(form, AOwner, [form, &ATemplate, done = std::move(ADone)](bool AAccepted) {
    if (AAccepted)
      form->Store(ATemplate, *Glo()->Reg());
    if (done)
      done(AAccepted);
  });
  return form;
}

void TDeviceOptionsForm::CreateDefaultOptions(TDeviceSyncTemplate &ATemplate, const QStringList &AFormats, bool AIsIpod)
{
  // A round trip through a form that is never shown: Populate chooses the defaults and Store
  // writes what the controls then hold. The widgets need a running application, and the settings
  // are written too.
  TDeviceOptionsForm form(nullptr);
  form.Populate(ATemplate, AFormats, AIsIpod, *Glo()->Reg());
  form.Store(ATemplate, *Glo()->Reg());
}

} // namespace tavrin
