// The equalizer's presets and stored settings, and its window over the built-in player on the null output.
#include "common/TestSupport.h"

#include "player/GlobalObjectTest.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/audio/AudioOutput.h"
#include "platform/registry/Registry.h"
#include "services/player/BassPlayer.h"
#include "services/player/Equalizer.h"
#include "player/panel/EqualizerForm.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJPNGSliderVert.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <mutex>

namespace tavrin {
namespace {

// Raw access goes straight to this key, so the tests can plant and check bytes without passing
// through TEQItem, which is the code under test.
const QString kEQKeyPath = QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\EQ");

// The raw "EQData" bytes (empty when missing), and a way to set them or remove the key.
QByteArray RawEQData()
{
  // The lock is declared before the registry object, so it is released only after the registry
  // object is destroyed.
  std::lock_guard lock(TRegistryHives::Instance().Lock());
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(kEQKeyPath) || !reg.ValueExists(QStringLiteral("EQData")))
    return {};
  return reg.ReadBinaryData(QStringLiteral("EQData"));
}

// No value removes the whole key, while an empty array stores "EQData" with no bytes. The two are
// separate cases for ReadFromRegistry and must not be merged.
void SetRawEQData(const std::optional<QByteArray> &ABytes)
{
  std::lock_guard lock(TRegistryHives::Instance().Lock());
  TRegistry reg(HKEY_CURRENT_USER);
  if (!ABytes) {
    reg.DeleteKey(kEQKeyPath);
    return;
  }
  reg.OpenKey(kEQKeyPath, true);
  reg.WriteBinaryData(QStringLiteral("EQData"), *ABytes);
}

// Lays each value out as four bytes, lowest first, so -8 becomes F8 FF FF FF. Shifting the
// unsigned form keeps the sign out of the arithmetic.
QByteArray Ints(std::initializer_list<qint32> AValues)
{
  QByteArray bytes;
  for (qint32 v : AValues)
    for (int i = 0; i < 4; ++i)
      bytes.append(char((quint32(v) >> (8 * i)) & 0xFF));
  return bytes;
}

// A Winamp EQ library written by Python from (name, eleven bytes) pairs; empty when Python failed.
QString WriteLibraryByPython(const QString &AFile, const QString &APresets)
{
  // The header is 31 bytes. An entry is 268: the name in Latin-1 padded with zeros to 257, then
  // eleven value bytes. APresets is pasted in as Python source, so its escapes are read by Python
  // and not by C++.
  const QString script = QStringLiteral(
    "import sys\npresets = %1\n"
    "data = b'Winamp EQ library file v1.1\\x1a!--'\n"
    "for name, values in presets:\n"
    "    data += name.encode('latin-1').ljust(257, b'\\0') + bytes(values)\n"
    "open(sys.argv[1], 'wb').write(data)\n").arg(APresets);
  // With "-c" the next argument is sys.argv[1], the file to write. An exit code other than 0 gives
  // an empty name, which callers assert on before they go further.
  return test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), script, AFile}) == 0 ? AFile : QString();
}

// Gives each test a fresh player, registered with the global object. That object and the stored
// preferences are shared by the suite, so TearDown has to put them back.
class EqualizerTest : public test::TGlobalObjectTest
{
protected:
  void SetUp() override
  {
    Player = std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(1.0));
    Player->InitializePlayer(nullptr);
    Glo()->SetPlayer(Player.get(), true);
  }
  void TearDown() override
  {
    // The global object lets go of the player before the player is destroyed. The preferences and
    // the key follow, so the next test begins with the equalizer off and no bands stored.
    Glo()->SetPlayer(nullptr);
    Player.reset();
    Glo()->Reg()->SetPREFS_PlayerEqualizer(false);
    Glo()->Reg()->SetPREFS_PlayerEqualizerSettings(QString());
    SetRawEQData(std::nullopt);
  }
  std::unique_ptr<TBassPlayer> Player;
};

TEST(EQImporterTest, BuiltInPresetsHoldTheTableAndDamagedFilesGiveWholeEntriesOnly)
{
  struct ByteCase
  {
    int Byte, Stored;
  };
  // The stored value is 15 - (63 - byte) / 2 in whole numbers, so bytes pair up: 0 and 1 both give
  // -16, 62 and 63 both give 15. For byte 50 the difference 13 halves to 6, which leaves 9.
  for (const ByteCase &c : {ByteCase{0, -16}, {31, -1}, {32, 0}, {16, -8}, {50, 9}, {63, 15}})
    EXPECT_EQ(TEQImporter::StoredValueOfByte(uint8_t(c.Byte)), c.Stored) << c.Byte;

  const auto builtIn = TEQImporter::CreateBuiltIn();
  ASSERT_EQ(builtIn->Count(), 17);
  struct PresetCase
  {
    int Index;
    const char *Name;
    std::array<int, 11> Bytes;
  };
  const PresetCase presets[] = {
    {0, "Classical", {31, 31, 31, 31, 31, 31, 44, 44, 44, 48, 31}},
    {3, "Laptop speakers/headphones", {24, 14, 23, 38, 36, 29, 24, 16, 11, 8, 31}},
    {11, "Full Bass", {16, 16, 16, 22, 29, 39, 46, 49, 50, 50, 31}},
    {14, "Full Bass & Treble", {20, 22, 31, 44, 40, 29, 18, 14, 12, 12, 31}},
    {16, "Techno", {19, 22, 31, 41, 40, 31, 19, 16, 16, 17, 31}},
  };
  for (const PresetCase &c : presets) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(builtIn->GetItem(c.Index).Description, QString::fromUtf8(c.Name));
    // The formula is written out here instead of calling StoredValueOfByte, so a mistake there
    // cannot hide itself. Byte 44 of "Classical" gives 15 - 19 / 2 = 6.
    for (int i = 0; i < 11; ++i)
      EXPECT_EQ(builtIn->GetItem(c.Index).GetEQValue(i), 15 - (63 - c.Bytes[size_t(i)]) / 2) << i;
  }

  // A library written by another hand reads back with its values.
  const QString dir = test::MakeTempDir(QStringLiteral("eqlib"));
  const QString written = WriteLibraryByPython(
    dir + QStringLiteral("/two.q1"),
    QStringLiteral("[('  Mine  ', [0, 63, 32, 31, 1, 2, 3, 4, 5, 6, 7]), ('Caf\\xe9', [31] * 11)]"));
  ASSERT_FALSE(written.isEmpty());
  const auto two = TEQImporter::CreateWithFile(written);
  ASSERT_EQ(two->Count(), 2);
  // The spaces around the name in the file are trimmed, and the single byte E9 of the second name
  // is read as Latin-1.
  EXPECT_EQ(two->GetItem(0).Description, QStringLiteral("Mine"));
  EXPECT_EQ(two->GetItem(1).Description, QStringLiteral("Caf\u00e9"));
  const std::array<int, 11> mine{-16, 15, 0, -1, -16, -15, -15, -14, -14, -13, -13};
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(two->GetItem(0).GetEQValue(i), mine[size_t(i)]) << i;

  const QByteArray bytes = test::ReadAll(written);
  struct DamageCase
  {
    const char *Name;
    QByteArray Bytes;
    int Count;
  };
  QByteArray foreign = bytes;
  foreign.replace(0, 6, "Winamq");
  // The whole file has 31 + 2 * 268 = 567 bytes. Losing the last byte, or stopping 100 bytes into
  // the second entry, must drop that entry and keep the first. A changed header rejects
  // everything, even though the entries behind it are intact.
  const DamageCase damaged[] = {
    {"cut inside the last entry", bytes.left(bytes.size() - 1), 1},
    {"cut inside the last name", bytes.left(31 + 268 + 100), 1},
    {"header only", bytes.left(31), 0},
    {"other header", foreign, 0},
    {"empty", QByteArray(), 0},
  };
  for (const DamageCase &c : damaged) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TEQImporter::CreateWithBytes(c.Bytes)->Count(), c.Count);
  }
  // A file or resource that cannot be read still gives an importer object, just one without
  // presets, so callers need no null check.
  EXPECT_EQ(TEQImporter::CreateWithFile(dir + QStringLiteral("/missing.q1"))->Count(), 0);
  EXPECT_EQ(TEQImporter::CreateWithFile(QStringLiteral(":/equalizer/none.eqf"))->Count(), 0);
}

TEST_F(EqualizerTest, StoredSettingsReadBackAndDamagedOnesAreFlat)
{
  struct Case
  {
    const char *Name;
    std::optional<QByteArray> Stored;
    int Band0, Band9;
    bool Taken;
  };
  // Ten values are enough, the eleventh being optional, and numbers beyond the range are clamped
  // to -16..15. Three values are too few and flatten the bands, whereas a missing key leaves the
  // item as it was.
  const Case cases[] = {
    {"eleven values", Ints({-8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3}), -8, 9, true},
    {"ten values", Ints({5, 0, 0, 0, 0, 0, 0, 0, 0, -5}), 5, -5, true},
    {"out of range", Ints({1000, 0, 0, 0, 0, 0, 0, 0, 0, -1000}), 15, -16, true},
    {"cut", Ints({5, 5, 5}), 0, 0, false},
    {"empty", QByteArray(), 0, 0, false},
    {"no key", std::nullopt, 7, 7, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SetRawEQData(c.Stored);
    // Starting at 7 tells bands that were set to 0 apart from bands that were never touched.
    TEQItem item;
    for (int i = 0; i < 10; ++i)
      item.SetEQValue(i, 7);
    item.ReadFromRegistry();
    EXPECT_EQ(item.GetEQValue(0), c.Band0);
    EXPECT_EQ(item.GetEQValue(9), c.Band9);
    // The description changes only when the stored values were accepted, so it separates a real
    // reading from a fallback to flat.
    EXPECT_EQ(item.Description == QStringLiteral("Active EQ Settings"), c.Taken);
  }
  // Values from -5 to 5 differ in every place, so a swapped order or a lost sign shows in the raw
  // bytes.
  TEQItem written;
  for (int i = 0; i < 11; ++i)
    written.SetEQValue(i, i - 5);
  written.WriteToRegistry();
  EXPECT_EQ(RawEQData(), Ints({-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(EqualizerTest, WindowDrivesThePlayerAndARestartedPlayerFindsItsBands)
{
  // A preset whose byte 0 stands for more than the player's +15 dB.
  const QString library = WriteLibraryByPython(test::MakeTempDir(QStringLiteral("eqwin")) + QStringLiteral("/p.q1"),
                                               QStringLiteral("[('Loud', [0] * 11)]"));
  ASSERT_FALSE(library.isEmpty());
  struct Case
  {
    const char *Name;
    QString Presets;
    int Preset;
    float Band0, Band9;
  };
  // A gain is the stored value with its sign turned: byte 16 is stored as -8 and plays at +8 dB.
  // Byte 0 is stored as -16, which would be +16 dB, and the player holds it at 15.
  const Case cases[] = {
    {"Full Bass", kBuiltInEQPresets, 11, 8.0f, -9.0f},
    {"byte 0", library, 0, 15.0f, 15.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous case left the equalizer on, so the preference is cleared before the window is
    // built.
    Glo()->Reg()->SetPREFS_PlayerEqualizer(false);
    TEqualizerForm form(nullptr, [this] { return Player.get(); }, c.Presets);
    EXPECT_FALSE(Player->UseEqualizer());
    EXPECT_TRUE(form.findChild<TQWJBitmapButton *>(QStringLiteral("OffQWJBitmapButton"))->Checked());
    // The preset menu, its reset item last.
    const QList<QAction *> items = form.PresetMenu()->actions();
    // One preset, the separator and the reset item make three, which is just what the one-entry
    // library gives.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.back(), form.ResetAction());
    bool switched = false;
    form.OnActiveChanged = [&](bool AOn) { switched = AOn; };
    // Presets come first in the menu and in library order, so the preset's index is also its
    // action's index.
    items[c.Preset]->trigger();
    // The equalizer went on first; the bands are the preset's.
    EXPECT_TRUE(switched);
    EXPECT_TRUE(Player->UseEqualizer());
    EXPECT_FLOAT_EQ(Player->EQGains()[0], c.Band0);
    EXPECT_FLOAT_EQ(Player->EQGains()[9], c.Band9);
  }

  // Full Bass chosen, then closed: a player made afterwards (the next start) plays with those bands.
  {
    TEqualizerForm form(nullptr, [this] { return Player.get(); });
    form.ChoosePreset(11);
    // A slider stands at the stored value plus 15, here -8 + 15 = 7.
    EXPECT_EQ(form.BandSlider(0)->Position(), 7);
    form.close();
  }
  EXPECT_TRUE(Glo()->Reg()->PREFS_PlayerEqualizer());
  // The ten bands are those of the preset, but the eleventh value stays 0 although the preset's
  // last byte, 31, would stand for -1.
  EXPECT_EQ(RawEQData(), Ints({-8, -8, -8, -5, -2, 3, 7, 8, 9, 9, 0}));
  // This player has never met the window, so its bands can only come from what closing the window
  // stored.
  auto restarted = std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(1.0));
  restarted->InitializePlayer(nullptr);
  EXPECT_TRUE(restarted->UseEqualizer());
  const float expected[10] = {8, 8, 8, 5, 2, -3, -7, -8, -9, -9};
  for (int i = 0; i < 10; ++i)
    EXPECT_FLOAT_EQ(restarted->EQGains()[size_t(i)], expected[i]) << i;
  restarted.reset();

  // The window opens on the stored bands; Reset, Off and Esc: eleven zeros kept, the equalizer off and removed.
  auto *form = TEqualizerForm::ShowEqualizer(nullptr, [this] { return Player.get(); });
  // Band 9 is stored as 9 and shows at 24; the eleventh value, 0, shows at the middle position 15.
  EXPECT_EQ(form->BandSlider(9)->Position(), 24);
  EXPECT_EQ(form->PreampSlider()->Position(), 15);
  form->ResetAction()->trigger();
  EXPECT_FLOAT_EQ(Player->EQGains()[0], 0.0f);
  form->findChild<TQWJBitmapButton *>(QStringLiteral("OffQWJBitmapButton"))->Click();
  EXPECT_FALSE(Player->UseEqualizer());
  QTest::keyClick(form, Qt::Key_Escape);
  // The window goes away through the event loop, so the stored values are looked at only once no
  // instance is left.
  ASSERT_TRUE(QTest::qWaitFor([] { return TEqualizerForm::Instance() == nullptr; }, 5000));
  // Eleven zeros of four bytes each make 44. The text preference below holds slider positions
  // instead, so the same flat setting reads 15 on each line.
  EXPECT_EQ(RawEQData(), QByteArray(44, '\0'));
  EXPECT_FALSE(Glo()->Reg()->PREFS_PlayerEqualizer());
  EXPECT_EQ(Glo()->Reg()->PREFS_PlayerEqualizerSettings(),
            QStringLiteral("15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15"));
}

TEST_F(EqualizerTest, AnEmptyPresetLibraryGivesOnlyReset)
{
  TEqualizerForm form(nullptr, [this] { return Player.get(); }, QStringLiteral(":/equalizer/none.eqf"));
  ASSERT_EQ(form.PresetMenu()->actions().size(), 2); // separator and Reset
  EXPECT_EQ(form.PresetMenu()->actions().back(), form.ResetAction());
  form.ChoosePreset(0); // nothing to choose: nothing happens
  EXPECT_FALSE(Player->UseEqualizer());
  QMenu menu;
  // The separator and the reset item belong to the form: built on its own from no presets, the
  // menu stays empty.
  TEqualizerForm::CreatePresetMenu(menu, form.Presets(), nullptr, [](int) {});
  EXPECT_TRUE(menu.actions().isEmpty());
}

} // namespace
} // namespace tavrin
