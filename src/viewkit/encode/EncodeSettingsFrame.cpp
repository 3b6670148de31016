/*
 * Builds the page on which the user picks an output format and sets up its encoder. The
 * constructor makes one panel for each format, and changing the format list shows the matching
 * panel and hides the others. That list's index ties the format names, the panel array and
 * GetEncodeMode together, so their orders must agree. Populate and Store move the program paths
 * and the normalization window switches between the widgets and the settings; the other choices
 * are not part of that exchange. ValidateForm checks what the widgets hold at that moment, stored
 * or not.
 */
#include "viewkit/encode/EncodeSettingsFrame.h"

#include "core/settings/RegTavrin.h"
#include "services/devices/encode/EncoderSettings.h"
#include "ui/forms/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The positions count, not the texts: GetEncodeMode reads index 1 as MP3, 2 as FLAC and 3 as Ogg.
// A new format needs an entry here, a case there and a panel at the same place in
// FormatComboBoxChange.
const char *const kFormats[] = {"WAVE", "MP3 (Using Lame.exe)", "FLAC (Using Flac.exe)",
                                "Ogg Vorbis (Using OggEnc.exe or OggEnc2.exe)"};
// MakeList adds no item data, so a preset is known by its place or text alone. Indexes 0 to 5 are
// the constant bitrates and 6 to 8 the variable ones; inserting an entry moves all that follow.
const char *const kLamePresets[] = {
    "Constant Bitrate (CBR) Low Quality (96 kbit/s)",         "Constant Bitrate (CBR) Good Quality (128 kbit/s)",
    "Constant Bitrate (CBR) High Quality (160 kbit/s)",       "Constant Bitrate (CBR) Higher Quality (192 kbit/s)",
    "Constant Bitrate (CBR) Extreme Quality (256 kbit/s)",    "Constant Bitrate (CBR) Insane Quality (320 kbit/s)",
    "Variable Bitrate (VBR) High Quality (145-185 kbit/s)",   "Variable Bitrate (VBR) Higher Quality (170-210 kbit/s)",
    "Variable Bitrate (VBR) Extreme Quality (220-260 kbit/s)"};
// The index equals the compression level at the start of each text, so the entries must stay in
// order without gaps. The Ogg qualities keep the same rule, from 0 to 10.
const char *const kFlacLevels[] = {"0 (Low)", "1", "2", "3", "4 (Medium)", "5", "6", "7", "8 (High)"};
const char *const kOggQualities[] = {
    "0 (~64 kBps (64-80 kBps))",    "1 (~80 kBps (80-96 kBps))",    "2 (~96 kBps (96-112 kBps))",
    "3 (~112 kBps (112-128 kBps))", "4 (~128 kBps (128-160 kBps))", "5 (~160 kBps (160-192 kBps))",
    "6 (~192 kBps (192-224 kBps))", "7 (~224 kBps (224-256 kBps))", "8 (~256 kBps (256-320 kBps))",
    "9 (~320 kBps (320-500 kBps))", "10 (~500 kBps (500-1000 kBps))"};

template <class T, size_t N>
QComboBox *MakeList(QWidget *AParent, const char *AName, const T (&AItems)[N])
{
  auto *box = new QComboBox(AParent);
  box->setObjectName(QString::fromLatin1(AName));
  for (const char *item : AItems)
    box->addItem(QString::fromUtf8(item));
  return box;
}

QCheckBox *MakeCheck(QWidget *AParent, const char *AName, const char *AText)
{
  auto *box = new QCheckBox(QString::fromUtf8(AText), AParent);
  box->setObjectName(QString::fromLatin1(AName));
  return box;
}

QRadioButton *MakeRadio(QWidget *AParent, const char *AName, const char *AText)
{
  auto *button = new QRadioButton(QString::fromUtf8(AText), AParent);
  button->setObjectName(QString::fromLatin1(AName));
  return button;
}

QWidget *MakePanel(QWidget *AParent, const char *AName)
{
  auto *panel = new QWidget(AParent);
  panel->setObjectName(QString::fromLatin1(AName));
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// The cast is unchecked and holds only for panels made by MakePanel, which gives each one a
// QVBoxLayout.
QVBoxLayout *LayoutOf(QWidget *APanel)
{
  return static_cast<QVBoxLayout *>(APanel->layout());
}

// Two radio buttons of their own group in one row.
void AddRadioPair(QWidget *APanel, QRadioButton *AFirst, QRadioButton *ASecond)
{
  // Radio buttons with the same parent exclude each other unless they belong to a group. The MP3
  // panel holds two pairs, and without separate groups choosing an analysis mode would clear the
  // choice between preset and custom settings.
  auto *group = new QButtonGroup(APanel);
  group->addButton(AFirst);
  group->addButton(ASecond);
  auto *row = new QHBoxLayout;
  row->addWidget(AFirst);
  row->addWidget(ASecond);
  row->addStretch();
  LayoutOf(APanel)->addLayout(row);
}

void AddLabelled(QWidget *APanel, const char *ALabel, QWidget *AControl)
{
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QString::fromUtf8(ALabel), APanel));
  row->addWidget(AControl, 1);
  LayoutOf(APanel)->addLayout(row);
}

} // namespace

TEncodeSettingsFrame::TEncodeSettingsFrame(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("EncodeSettingsFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto *formatGroup = new QGroupBox(QStringLiteral("Convert To Format"), this);
  auto *formatLayout = new QVBoxLayout(formatGroup);
  FormatComboBox = MakeList(formatGroup, "FormatComboBox", kFormats);
  formatLayout->addWidget(FormatComboBox);
  layout->addWidget(formatGroup);

  OptionsGroup = new QGroupBox(QStringLiteral("Conversion Options"), this);
  auto *options = new QVBoxLayout(OptionsGroup);
  layout->addWidget(OptionsGroup, 1);

  WAVEPanel = MakePanel(OptionsGroup, "WAVEPanel");
  LayoutOf(WAVEPanel)->addWidget(new QLabel(QStringLiteral("There are no options available for this format"), WAVEPanel));
  LayoutOf(WAVEPanel)->addStretch();

  MP3Panel = MakePanel(OptionsGroup, "MP3Panel");
  LameLocationEdit = AddProgramRow(MP3Panel, QStringLiteral("Location of Lame.exe"), QStringLiteral("LameLocationEdit"),
                                   QStringLiteral("Lame.exe"), QStringLiteral("lame"));
  LAMEUsePresetRadioButton = MakeRadio(MP3Panel, "LAMEUsePresetRadioButton", "Use Preset");
  LAMEPresetComboBox = MakeList(MP3Panel, "LAMEPresetComboBox", kLamePresets);
  CustomLAMERadioButton = MakeRadio(MP3Panel, "CustomLAMERadioButton", "Use custom settings");
  CustomLAMEEdit = new QLineEdit(MP3Panel);
  CustomLAMEEdit->setObjectName(QStringLiteral("CustomLAMEEdit"));
  {
    auto *group = new QButtonGroup(MP3Panel);
    group->addButton(LAMEUsePresetRadioButton);
    group->addButton(CustomLAMERadioButton);
    LAMEUsePresetRadioButton->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(LAMEUsePresetRadioButton), static_cast<QWidget *>(LAMEPresetComboBox),
                       static_cast<QWidget *>(CustomLAMERadioButton), static_cast<QWidget *>(CustomLAMEEdit)})
      LayoutOf(MP3Panel)->addWidget(w);
    // The clicked signal comes from the user's clicks and not from setChecked, so the check set
    // above does not run the handler. The constructor calls it once at the end to set the first
    // state.
    for (QRadioButton *b : {LAMEUsePresetRadioButton, CustomLAMERadioButton})
      connect(b, &QRadioButton::clicked, this, [this] { LAMERadioHandler(); });
  }
  UseMP3GainCheckBox = MakeCheck(MP3Panel, "UseMP3GainCheckBox", "Normalize volume (Specify the path to MP3Gain below)");
  LayoutOf(MP3Panel)->addWidget(UseMP3GainCheckBox);
  MP3GainPathEdit = AddProgramRow(MP3Panel, QString(), QStringLiteral("MP3GainPathEdit"), QStringLiteral("MP3Gain.exe"),
                                  QStringLiteral("mp3gain"));
  MP3GainTrackGainRadioButton = MakeRadio(MP3Panel, "MP3GainTrackGainRadioButton", "Track Analysis");
  MP3GainAlbumGainRadioButton = MakeRadio(MP3Panel, "MP3GainAlbumGainRadioButton", "Album Analysis");
  MP3GainTrackGainRadioButton->setChecked(true);
  AddRadioPair(MP3Panel, MP3GainTrackGainRadioButton, MP3GainAlbumGainRadioButton);
  MP3GainVerboseCheckBox = MakeCheck(MP3Panel, "MP3GainVerboseCheckBox", "Show normalization window");
  LayoutOf(MP3Panel)->addWidget(MP3GainVerboseCheckBox);
  LayoutOf(MP3Panel)->addStretch();

  FLACPanel = MakePanel(OptionsGroup, "FLACPanel");
  FlacLocationEdit = AddProgramRow(FLACPanel, QStringLiteral("Location of Flac.exe"), QStringLiteral("FlacLocationEdit"),
                                   QStringLiteral("Flac.exe"), QStringLiteral("flac"));
  FLACQualityComboBox = MakeList(FLACPanel, "FLACQualityComboBox", kFlacLevels);
  AddLabelled(FLACPanel, "Compression", FLACQualityComboBox);
  UseFLACGainCheckBox = MakeCheck(FLACPanel, "UseFLACGainCheckBox", "Normalize volume (Specify the path to MetaFlac below)");
  LayoutOf(FLACPanel)->addWidget(UseFLACGainCheckBox);
  MetaFlacLocationEdit = AddProgramRow(FLACPanel, QString(), QStringLiteral("MetaFlacLocationEdit"),
                                       QStringLiteral("MetaFlac.exe"), QStringLiteral("metaflac"));
  FLACGainVerboseCheckBox = MakeCheck(FLACPanel, "FLACGainVerboseCheckBox", "Show normalization window");
  LayoutOf(FLACPanel)->addWidget(FLACGainVerboseCheckBox);
  LayoutOf(FLACPanel)->addStretch();

  OggPanel = MakePanel(OptionsGroup, "OggPanel");
  // The trailing asterisk lets the file dialog offer both oggenc and oggenc2.
  OggEncLocationEdit = AddProgramRow(OggPanel, QStringLiteral("Location of OggEnc.exe"), QStringLiteral("OggEncLocationEdit"),
                                     QStringLiteral("OggEnc.exe"), QStringLiteral("oggenc*"));
  OggQualityComboBox = MakeList(OggPanel, "OggQualityComboBox", kOggQualities);
  AddLabelled(OggPanel, "Quality", OggQualityComboBox);
  UseVorbisGainCheckBox =
      MakeCheck(OggPanel, "UseVorbisGainCheckBox", "Normalize volume (Specify the path to VorbisGain below)");
  LayoutOf(OggPanel)->addWidget(UseVorbisGainCheckBox);
  VorbisGainLocationEdit = AddProgramRow(OggPanel, QString(), QStringLiteral("VorbisGainLocationEdit"),
                                         QStringLiteral("VorbisGain.exe"), QStringLiteral("vorbisgain"));
  VorbisGainTrackGainRadioButton = MakeRadio(OggPanel, "VorbisGainTrackGainRadioButton", "Track Analysis");
  VorbisGainAlbumGainRadioButton = MakeRadio(OggPanel, "VorbisGainAlbumGainRadioButton", "Album Analysis");
  VorbisGainTrackGainRadioButton->setChecked(true);
  AddRadioPair(OggPanel, VorbisGainTrackGainRadioButton, VorbisGainAlbumGainRadioButton);
  VorbisGainVerboseCheckBox = MakeCheck(OggPanel, "VorbisGainVerboseCheckBox", "Show normalization window");
  LayoutOf(OggPanel)->addWidget(VorbisGainVerboseCheckBox);
  LayoutOf(OggPanel)->addStretch();

  for (QWidget *panel : {WAVEPanel, MP3Panel, FLACPanel, OggPanel})
    options->addWidget(panel);
  connect(FormatComboBox, &QComboBox::currentIndexChanged, this, [this] { FormatComboBoxChange(); });
  // The list has stood at index 0 since its first item was added, so this call changes nothing and
  // emits no signal. The direct call after it is what hides the three panels that do not belong to
  // the first format.
  FormatComboBox->setCurrentIndex(0);
  FormatComboBoxChange();
  LAMERadioHandler();
}

// Adds an edit field with a Browse button to the panel and returns the field, which the panel
// owns. The label is left out when empty; the normalization programs use this, as the check box
// above their field already says which path is wanted.
QLineEdit *TEncodeSettingsFrame::AddProgramRow(QWidget *APanel, const QString &ALabel, const QString &AObjectName,
                                               const QString &AFilterName, const QString &APattern)
{
  if (!ALabel.isEmpty())
    LayoutOf(APanel)->addWidget(new QLabel(ALabel, APanel));
  auto *row = new QHBoxLayout;
  auto *edit = new QLineEdit(APanel);
  edit->setObjectName(AObjectName);
  auto *browse = new QPushButton(QStringLiteral("Browse..."), APanel);
  // Drops the last four characters, so the object name has to end in "Edit": "LameLocationEdit"
  // gives "LameLocationBrowseButton".
  browse->setObjectName(AObjectName.left(AObjectName.size() - 4) + QStringLiteral("BrowseButton"));
  row->addWidget(edit, 1);
  row->addWidget(browse);
  LayoutOf(APanel)->addLayout(row);
  connect(browse, &QPushButton::clicked, this,
          [this, edit, AFilterName, APattern] { Browse(edit, AFilterName, APattern); });
  return edit;
}

// Opens the dialog where the current program lies: "/usr/bin/flac" gives "/usr/bin". A bare name
// such as "flac" resolves against the process's working directory, and an empty field returns an
// empty string, which leaves the choice of folder to the dialog.
QString TEncodeSettingsFrame::BrowseStartFolder(const QLineEdit *AEdit)
{
  const QString path = AEdit->text().trimmed();
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// Returns at once, because open() does not wait for the user; the path arrives later through
// fileSelected. After a cancel that signal does not come and the field keeps its text. The dialog
// deletes itself on closing, and with the edit field as the connection's context the handler
// cannot run once the field is gone.
void TEncodeSettingsFrame::Browse(QLineEdit *AEdit, const QString &AFilterName, const QString &APattern)
{
  auto *dialog = new QFileDialog(this, QString(), BrowseStartFolder(AEdit),
                                 QStringLiteral("%1 (%2)").arg(AFilterName, APattern));
  // Without this attribute each click on Browse would leave another closed dialog alive until the
  // frame is destroyed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, AEdit, [AEdit](const QString &AFile) {
    if (!AFile.isEmpty())
      AEdit->setText(AFile);
  });
  dialog->open();
}

// Overwrites whatever the user has typed into the path fields, so it belongs before editing
// starts. The format, the preset, the quality lists, the gain check boxes and the analysis modes
// keep their present state.
void TEncodeSettingsFrame::Populate(TRegTavrin &ASettings)
{
  LameLocationEdit->setText(ASettings.PREFS_Encoder_LAMEPath());
  MP3GainPathEdit->setText(ASettings.PREFS_Encoder_MP3GainPath());
  FlacLocationEdit->setText(ASettings.PREFS_Encoder_FLACPath());
  MetaFlacLocationEdit->setText(ASettings.PREFS_Encoder_FLACGainPath());
  OggEncLocationEdit->setText(ASettings.PREFS_Encoder_OggPath());
  VorbisGainLocationEdit->setText(ASettings.PREFS_Encoder_OggGainPath());
  MP3GainVerboseCheckBox->setChecked(ASettings.PREFS_Encoder_VerboseMP3Normalization());
  FLACGainVerboseCheckBox->setChecked(ASettings.PREFS_Encoder_VerboseFLACNormalization());
  VorbisGainVerboseCheckBox->setChecked(ASettings.PREFS_Encoder_VerboseOggNormalization());
}

// Mirrors Populate setting by setting; a setting added to one has to be added to the other, or it
// is lost between two uses of the page. The paths are written as typed, without trimming or
// validation.
void TEncodeSettingsFrame::Store(TRegTavrin &ASettings) const
{
  ASettings.SetPREFS_Encoder_LAMEPath(LameLocationEdit->text());
  ASettings.SetPREFS_Encoder_MP3GainPath(MP3GainPathEdit->text());
  ASettings.SetPREFS_Encoder_FLACPath(FlacLocationEdit->text());
  ASettings.SetPREFS_Encoder_FLACGainPath(MetaFlacLocationEdit->text());
  ASettings.SetPREFS_Encoder_OggPath(OggEncLocationEdit->text());
  ASettings.SetPREFS_Encoder_OggGainPath(VorbisGainLocationEdit->text());
  ASettings.SetPREFS_Encoder_VerboseMP3Normalization(MP3GainVerboseCheckBox->isChecked());
  ASettings.SetPREFS_Encoder_VerboseFLACNormalization(FLACGainVerboseCheckBox->isChecked());
  ASettings.SetPREFS_Encoder_VerboseOggNormalization(VorbisGainVerboseCheckBox->isChecked());
}

// Index 0 and an empty selection, index -1, both end in the default and mean WAVE.
TEncoderMode TEncodeSettingsFrame::GetEncodeMode() const
{
  switch (FormatComboBox->currentIndex()) {
  case 1: return emToMP3;
  case 2: return emToFLAC;
  case 3: return emToOgg;
  default: return emToWAVE;
  }
}

void TEncodeSettingsFrame::FormatComboBoxChange()
{
  const int index = FormatComboBox->currentIndex();
  // The array follows the order of kFormats, so index 2 shows the FLAC panel alone. At index -1 no
  // panel would be shown.
  QWidget *panels[] = {WAVEPanel, MP3Panel, FLACPanel, OggPanel};
  for (int i = 0; i < 4; ++i)
    panels[i]->setVisible(i == index);
}

void TEncodeSettingsFrame::LAMERadioHandler()
{
  // The two buttons exclude each other, so testing one is enough: exactly one of the preset list
  // and the custom field is enabled. The disabled one keeps its content.
  const bool preset = LAMEUsePresetRadioButton->isChecked();
  LAMEPresetComboBox->setEnabled(preset);
  CustomLAMEEdit->setEnabled(!preset);
}

// Returns true when EncoderSettingsProblem finds nothing to report for the chosen format. All
// paths and gain switches are handed over, including those of the other formats; the mode passed
// with them tells which format is meant. With AVerbose false the caller gets only the result and
// the user sees no message.
bool TEncodeSettingsFrame::ValidateForm(bool AVerbose)
{
  TEncoderToolPaths paths;
  paths.Lame = LameLocationEdit->text();
  paths.MP3Gain = MP3GainPathEdit->text();
  paths.Flac = FlacLocationEdit->text();
  paths.MetaFlac = MetaFlacLocationEdit->text();
  paths.OggEnc = OggEncLocationEdit->text();
  paths.VorbisGain = VorbisGainLocationEdit->text();
  TEncoderGainSwitches switches;
  switches.UseMP3Gain = UseMP3GainCheckBox->isChecked();
  switches.UseFLACGain = UseFLACGainCheckBox->isChecked();
  switches.UseVorbisGain = UseVorbisGainCheckBox->isChecked();
  const QString problem = EncoderSettingsProblem(GetEncodeMode(), paths, switches);
  if (problem.isEmpty())
    return true;
  // The problem text may separate its lines with carriage returns, which are turned into line
  // feeds for the message box. The copy is needed because replace changes the string in place and
  // problem is const.
  if (AVerbose)
    MessageDlg(QString(problem).replace(QLatin1Char('\r'), QLatin1Char('\n')), mtError, QMessageBox::Ok);
  return false;
}

} // namespace tavrin
