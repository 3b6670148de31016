// The encoder settings frame: the panel of the chosen format, the LAME radio buttons, where a browse starts, the
// programs and flags it keeps, and its check of the chosen format against the programs in its edits.
#include "viewkit/encode/EncodeSettingsFrame.h"

#include "ConverterFixture.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Each test builds its own frame, fills the widgets directly and then calls the frame's methods,
// so what is checked is how the frame reads its own edits, switches and format index. This helper
// supplies real program paths: it searches PATH and gives an empty string for a program that isn't
// there, which the tests needing programs use to skip. The storing test writes to the settings
// shared through Glo(), and a second frame reads them back.
QString Program(const char *AName)
{
  return QStandardPaths::findExecutable(QString::fromLatin1(AName));
}

TEST(EncodeSettingsFrameTest, ShowsThePanelOfTheFormatAndTheLameChoice)
{
  TEncodeSettingsFrame frame;
  // isVisible() is true only when the widget and its parents are shown, so without this the chosen
  // panel would count as hidden too.
  frame.show();
  // The panels, the modes and the combo box entries share one order: index 2 is FLAC in all three.
  // A format moved in one must move in the others.
  QWidget *panels[] = {frame.WAVEPanel, frame.MP3Panel, frame.FLACPanel, frame.OggPanel};
  const TEncoderMode modes[] = {emToWAVE, emToMP3, emToFLAC, emToOgg};
  for (int index = 0; index < 4; ++index) {
    frame.FormatComboBox->setCurrentIndex(index);
    // setCurrentIndex emits no change signal when the index stays the same, as can happen with 0,
    // so the handler is called directly.
    frame.FormatComboBoxChange();
    EXPECT_EQ(frame.GetEncodeMode(), modes[index]);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(panels[i]->isVisible(), i == index) << index << " " << i;
  }
  // With nothing selected the mode falls back to WAVE.
  frame.FormatComboBox->setCurrentIndex(-1);
  EXPECT_EQ(frame.GetEncodeMode(), emToWAVE);
  EXPECT_EQ(frame.LAMEPresetComboBox->count(), 9);
  EXPECT_EQ(frame.FLACQualityComboBox->count(), 9);
  EXPECT_EQ(frame.OggQualityComboBox->count(), 11);

  // click() sends the signals of a user's click. Going to custom and back shows that each button
  // both enables its own control and disables the other's.
  frame.CustomLAMERadioButton->click();
  EXPECT_FALSE(frame.LAMEPresetComboBox->isEnabled());
  EXPECT_TRUE(frame.CustomLAMEEdit->isEnabled());
  frame.LAMEUsePresetRadioButton->click();
  EXPECT_TRUE(frame.LAMEPresetComboBox->isEnabled());
  EXPECT_FALSE(frame.CustomLAMEEdit->isEnabled());

  // A browse starts in the folder of the edit's program, in the default folder without one.
  frame.LameLocationEdit->clear();
  EXPECT_TRUE(TEncodeSettingsFrame::BrowseStartFolder(frame.LameLocationEdit).isEmpty());
  // The folder is the text up to the last slash; the space must not end the path early. The test
  // creates no such file, so the text alone has to be enough.
  frame.LameLocationEdit->setText(QStringLiteral("/opt/my tools/lame"));
  EXPECT_EQ(TEncodeSettingsFrame::BrowseStartFolder(frame.LameLocationEdit), QStringLiteral("/opt/my tools"));
}

TEST(EncodeSettingsFrameTest, KeepsTheProgramsAndTheVerboseFlags)
{
  // With a program missing, its edit would be empty in both frames and comparing them would prove
  // nothing.
  for (const char *tool : {"lame", "mp3gain", "flac", "metaflac", "oggenc", "vorbisgain"})
    if (Program(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing";
  TRegTavrin &settings = *Glo()->Reg();
  TEncodeSettingsFrame frame;
  frame.LameLocationEdit->setText(Program("lame"));
  frame.MP3GainPathEdit->setText(Program("mp3gain"));
  frame.FlacLocationEdit->setText(Program("flac"));
  frame.MetaFlacLocationEdit->setText(Program("metaflac"));
  frame.OggEncLocationEdit->setText(Program("oggenc"));
  frame.VorbisGainLocationEdit->setText(Program("vorbisgain"));
  // Both values occur among the flags, so reading back one fixed default for all of them fails.
  frame.MP3GainVerboseCheckBox->setChecked(false);
  frame.FLACGainVerboseCheckBox->setChecked(true);
  frame.VorbisGainVerboseCheckBox->setChecked(false);
  frame.Store(settings);

  // A new frame has none of the first one's texts, so what matches below has come through the
  // settings.
  TEncodeSettingsFrame again;
  again.Populate(settings);
  const std::pair<QLineEdit *, QLineEdit *> edits[] = {
      {frame.LameLocationEdit, again.LameLocationEdit},     {frame.MP3GainPathEdit, again.MP3GainPathEdit},
      {frame.FlacLocationEdit, again.FlacLocationEdit},     {frame.MetaFlacLocationEdit, again.MetaFlacLocationEdit},
      {frame.OggEncLocationEdit, again.OggEncLocationEdit}, {frame.VorbisGainLocationEdit, again.VorbisGainLocationEdit}};
  for (const auto &[stored, read] : edits)
    EXPECT_EQ(read->text(), stored->text()) << stored->objectName().toStdString();
  EXPECT_FALSE(again.MP3GainVerboseCheckBox->isChecked());
  EXPECT_TRUE(again.FLACGainVerboseCheckBox->isChecked());
  EXPECT_FALSE(again.VorbisGainVerboseCheckBox->isChecked());
  // The vorbisgain path is a value of the program's Preferences, like the others.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), false));
  // Reading the value by name goes round Populate, which would agree with Store even if both used
  // the same wrong name.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Encoder_OggGainPath")), Program("vorbisgain"));
}

TEST(EncodeSettingsFrameTest, ValidatesTheChosenFormatWithTheProgramsInTheEdits)
{
  for (const char *tool : {"lame", "mp3gain", "flac", "metaflac", "oggenc", "vorbisgain"})
    if (Program(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing";
  // The edit is filled in but leads to no program, which is a different case from an empty edit.
  const QString none = QStringLiteral("/nonexistent/tool");
  // The encoder is needed whatever the switch says, the normaliser only with the switch on: {1,
  // true, false, false} is valid, while {1, true, false, true} reports MP3Gain.
  const struct
  {
    int Format;
    bool Encoder, Normaliser, Normalise; // the encoder's and normaliser's edits name a program; the switch
    const char *Message;                 // empty: valid
  } cases[] = {
      {0, false, false, true, ""},
      {1, true, false, false, ""},
      {1, true, false, true, "MP3Gain.exe not found\n\nPlease select where MP3Gain.exe is located."},
      {1, false, true, true, "Lame.exe not found\n\nPlease select where Lame.exe is located."},
      {1, true, true, true, ""},
      {2, false, true, false, "Flac.exe not found\n\nPlease select where Flac.exe is located."},
      {2, true, false, true, "MetaFlac.exe not found\n\nPlease select where MetaFlac.exe is located."},
      {2, true, false, false, ""},
      {3, false, true, true, "OggEnc.exe not found\n\nPlease select where OggEnc.exe is located."},
      {3, true, false, true, "VorbisGain.exe not found\n\nPlease select where VorbisGain.exe is located."},
      {3, true, true, true, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Format << c.Encoder << c.Normaliser << c.Normalise);
    TEncodeSettingsFrame frame;
    const struct
    {
      QLineEdit *Encoder, *Normaliser;
      QCheckBox *Switch;
      const char *EncoderProgram, *NormaliserProgram;
    } rows[] = {{frame.LameLocationEdit, frame.MP3GainPathEdit, frame.UseMP3GainCheckBox, "lame", "mp3gain"},
                {frame.FlacLocationEdit, frame.MetaFlacLocationEdit, frame.UseFLACGainCheckBox, "flac", "metaflac"},
                {frame.OggEncLocationEdit, frame.VorbisGainLocationEdit, frame.UseVorbisGainCheckBox, "oggenc",
                 "vorbisgain"}};
    // Every other format's programs are missing: only the chosen one's count.
    for (const auto &row : rows) {
      row.Encoder->setText(none);
      row.Normaliser->setText(none);
      row.Switch->setChecked(true);
    }
    if (c.Format > 0) {
      // WAVE has no programs and so no row, which shifts the index by one: format 3 takes rows[2],
      // oggenc and vorbisgain.
      const auto &row = rows[c.Format - 1];
      row.Encoder->setText(c.Encoder ? Program(row.EncoderProgram) : none);
      row.Normaliser->setText(c.Normaliser ? Program(row.NormaliserProgram) : none);
      row.Switch->setChecked(c.Normalise);
    }
    frame.FormatComboBox->setCurrentIndex(c.Format);
    TAnsweredBoxes boxes;
    // *c.Message is the text's first character, the terminating zero for an empty text, so the
    // negation is true just for the valid cases.
    EXPECT_EQ(frame.ValidateForm(false), !*c.Message);
    // The silent check has to run first: once ValidateForm(true) has shown its box, Texts would no
    // longer be empty. Both calls must give the same verdict.
    EXPECT_TRUE(boxes.Texts.isEmpty());
    EXPECT_EQ(frame.ValidateForm(true), !*c.Message);
    EXPECT_EQ(boxes.Texts, *c.Message ? QStringList{QString::fromLatin1(c.Message)} : QStringList());
  }
}

} // namespace
} // namespace tavrin
