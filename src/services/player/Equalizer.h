#pragma once

// The equalizer's stored settings and its presets. A slider runs from 0 (top, +15 dB) to 30 (bottom, -15 dB),
// 15 in the middle; a stored value is the position less 15, so a band's gain in dB is minus its stored value.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

// Bands 0 to 9, then the preamp.
inline constexpr int kEQValueCount = 11;
inline constexpr int kEQBandCount = 10;
using TEQValues = std::array<int, kEQValueCount>;
// The built-in presets as a Winamp EQ library file.
inline const QString kBuiltInEQPresets = QStringLiteral(":/equalizer/presets.eqf");

// One set of stored values: a preset, or the user's own settings ("EQData" of the EQ key: eleven 32-bit
// little-endian integers).
class TEQItem
{
public:
  QString Description;

  // 0 outside 0..10; a value outside 0..10 is not set.
  int GetEQValue(int AIndex) const;
  void SetEQValue(int AIndex, int AValue);
  const TEQValues &Values() const { return FEQ; }

  // "EQData": when it holds at least the ten bands they are taken (the preamp is not) and the description
  // becomes "Active EQ Settings"; a missing, empty or cut value gives ten flat bands; without the EQ key
  // nothing changes.
  void ReadFromRegistry();
  // Creates the key when needed and writes all eleven values.
  void WriteToRegistry() const;

private:
  TEQValues FEQ{};
};

// The presets of a Winamp EQ library file: a 31-byte header holding "Winamp EQ library file v1.1", then entries
// of 268 bytes (a 257-byte name, bytes up to the first zero as Latin-1, and eleven bytes 0 (top) to 63
// (bottom)). Only whole entries are read; a header that does not match gives none.
class TEQImporter
{
public:
  static std::unique_ptr<TEQImporter> CreateWithFile(const QString &AFilename);
  static std::unique_ptr<TEQImporter> CreateWithBytes(const QByteArray &ABytes);
  // The program's own presets, compiled in (kBuiltInEQPresets); none when the resource cannot be read.
  static std::unique_ptr<TEQImporter> CreateBuiltIn() { return CreateWithFile(kBuiltInEQPresets); }

  // Each clears the entries first.
  void LoadEQFile(const QString &AFilename);
  void LoadFromBytes(const QByteArray &ABytes);
  const QString &FileName() const { return FFileName; }
  int Count() const { return int(FEQItems.size()); }
  // AIndex from 0 to Count() - 1.
  const TEQItem &GetItem(int AIndex) const { return FEQItems.at(size_t(AIndex)); }

  // A file's byte as a stored value: 15 - ((63 - b) / 2), the division truncating toward zero (0 gives -16,
  // 31 gives -1, 32 gives 0, 63 gives 15).
  static int StoredValueOfByte(uint8_t AByte) { return 15 - (63 - int(AByte)) / 2; }

private:
  std::vector<TEQItem> FEQItems;
  QString FFileName;
};

// The slider positions (bands 0 to 9, then the preamp) kept as the equalizer window and fly-out leave them:
// as "EQData", and as the player's "EqualizerSettings" (one position a line, the preamp last), which the
// built-in player reads when it starts.
void StoreEqualizerPositions(const TEQValues &APositions);

} // namespace tavrin
