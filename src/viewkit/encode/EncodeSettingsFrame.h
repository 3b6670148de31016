#pragma once

// The encoder settings frame: the output format with one panel of options per format (LAME's preset or custom
// options, the FLAC level, the Ogg quality, the normalisers), embedded by the windows that convert. The frame
// loads and stores the program paths and the three "Show normalization window" flags; the window around it
// loads and stores the rest from its own set of settings.

#include "core/global/Z9DataTypes.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace tavrin {

class TRegTavrin;

class TEncodeSettingsFrame : public QWidget
{
public:
  explicit TEncodeSettingsFrame(QWidget *AParent = nullptr);

  // The six program paths and the three Verbose flags, from the settings and back.
  void Populate(TRegTavrin &ASettings);
  void Store(TRegTavrin &ASettings) const;
  // The chosen format: MP3, FLAC or Ogg for the list's items 1 to 3, WAVE for anything else.
  TEncoderMode GetEncodeMode() const;
  // Shows the panel of the chosen format only; the embedding window calls it after setting the index.
  void FormatComboBoxChange();
  // The preset list with "Use Preset", else the custom options.
  void LAMERadioHandler();
  // Whether the chosen format can run with the programs in the edits; with AVerbose a failure is shown.
  bool ValidateForm(bool AVerbose);
  // The folder a browse for the program in AEdit starts in: that of its path, empty (the default) without one.
  static QString BrowseStartFolder(const QLineEdit *AEdit);

  QComboBox *FormatComboBox = nullptr;
  QGroupBox *OptionsGroup = nullptr;
  QWidget *WAVEPanel = nullptr, *MP3Panel = nullptr, *FLACPanel = nullptr, *OggPanel = nullptr;
  // MP3
  QLineEdit *LameLocationEdit = nullptr;
  QRadioButton *LAMEUsePresetRadioButton = nullptr, *CustomLAMERadioButton = nullptr;
  QComboBox *LAMEPresetComboBox = nullptr;
  QLineEdit *CustomLAMEEdit = nullptr;
  QCheckBox *UseMP3GainCheckBox = nullptr;
  QLineEdit *MP3GainPathEdit = nullptr;
  QRadioButton *MP3GainTrackGainRadioButton = nullptr, *MP3GainAlbumGainRadioButton = nullptr;
  QCheckBox *MP3GainVerboseCheckBox = nullptr;
  // FLAC
  QLineEdit *FlacLocationEdit = nullptr;
  QComboBox *FLACQualityComboBox = nullptr;
  QCheckBox *UseFLACGainCheckBox = nullptr;
  QLineEdit *MetaFlacLocationEdit = nullptr;
  QCheckBox *FLACGainVerboseCheckBox = nullptr;
  // Ogg Vorbis
  QLineEdit *OggEncLocationEdit = nullptr;
  QComboBox *OggQualityComboBox = nullptr;
  QCheckBox *UseVorbisGainCheckBox = nullptr;
  QLineEdit *VorbisGainLocationEdit = nullptr;
  QRadioButton *VorbisGainTrackGainRadioButton = nullptr, *VorbisGainAlbumGainRadioButton = nullptr;
  QCheckBox *VorbisGainVerboseCheckBox = nullptr;

private:
  QLineEdit *AddProgramRow(QWidget *APanel, const QString &ALabel, const QString &AObjectName,
                           const QString &AFilterName, const QString &APattern);
  void Browse(QLineEdit *AEdit, const QString &AFilterName, const QString &APattern);
};

} // namespace tavrin
