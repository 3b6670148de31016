/*
 * Moves equalizer curves between the registry, Winamp library files and the player's preference
 * text. TEQItem holds one curve and stores it as little-endian 32-bit integers, while TEQImporter
 * cuts a library file into such items. StoreEqualizerPositions takes positions from 0 to 30 and
 * writes them to both the registry and the preference text; the text is what
 * TBassPlayer::LoadEQSettings reads.
 */
#include "services/player/Equalizer.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace tavrin {

namespace {

const QString kEQKey = QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\EQ");
const QString kEQData = QStringLiteral("EQData");
constexpr int kEQHeaderSize = 31;
constexpr int kEQNameSize = 257;
constexpr int kEQEntrySize = kEQNameSize + kEQValueCount;

} // namespace

int TEQItem::GetEQValue(int AIndex) const
{
  return AIndex >= 0 && AIndex < kEQValueCount ? FEQ[size_t(AIndex)] : 0;
}

void TEQItem::SetEQValue(int AIndex, int AValue)
{
  if (AIndex >= 0 && AIndex < kEQValueCount)
    FEQ[size_t(AIndex)] = AValue;
}

void TEQItem::ReadFromRegistry()
{
  try {
    std::lock_guard lock(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    // Without the key the item stays as it was, whereas a value that is missing or of another type
    // leaves bytes empty and ends in the flat curve below.
    if (!reg.KeyExists(kEQKey) || !reg.OpenKeyReadOnly(kEQKey))
      return;
    QByteArray bytes;
    if (reg.ValueExists(kEQData) && reg.GetDataType(kEQData) == rdBinary)
      bytes = reg.ReadBinaryData(kEQData);
    // A value too short for the ten bands (cut, or of another program) counts as none: flat.
    if (bytes.size() < kEQBandCount * 4) {
      std::fill(FEQ.begin(), FEQ.begin() + kEQBandCount, 0);
      return;
    }
    // WriteToRegistry stores kEQValueCount numbers, of which the first kEQBandCount are read back
    // here. Numbers out of range are pulled to the nearer limit: 40 becomes 15.
    for (int i = 0; i < kEQBandCount; ++i)
      FEQ[size_t(i)] = std::clamp(int(qFromLittleEndian<qint32>(bytes.constData() + 4 * i)), -16, 15);
    Description = QStringLiteral("Active EQ Settings");
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Equalizer settings not read: %1").arg(QString::fromUtf8(e.what())), elWarning);
  }
}

void TEQItem::WriteToRegistry() const
{
  QByteArray bytes(kEQValueCount * 4, Qt::Uninitialized);
  for (int i = 0; i < kEQValueCount; ++i)
    qToLittleEndian<qint32>(FEQ[size_t(i)], bytes.data() + 4 * i);
  try {
    std::lock_guard lock(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(kEQKey, true))
      reg.WriteBinaryData(kEQData, bytes);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Equalizer settings not written: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

std::unique_ptr<TEQImporter> TEQImporter::CreateWithFile(const QString &AFilename)
{
  auto importer = std::make_unique<TEQImporter>();
  importer->LoadEQFile(AFilename);
  return importer;
}

std::unique_ptr<TEQImporter> TEQImporter::CreateWithBytes(const QByteArray &ABytes)
{
  auto importer = std::make_unique<TEQImporter>();
  importer->LoadFromBytes(ABytes);
  return importer;
}

void TEQImporter::LoadEQFile(const QString &AFilename)
{
  FFileName = AFilename;
  QFile file(AFilename);
  // A file that cannot be opened passes on empty bytes, so the old items are cleared and no new
  // ones follow.
  LoadFromBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TEQImporter::LoadFromBytes(const QByteArray &ABytes)
{
  FEQItems.clear();
  if (ABytes.size() < kEQHeaderSize ||
      !ABytes.left(kEQHeaderSize).contains(QByteArrayLiteral("Winamp EQ library file v1.1")))
    return;
  // Whole entries only: a file cut inside its last entry gives one entry less.
  for (qsizetype at = kEQHeaderSize; at + kEQEntrySize <= ABytes.size(); at += kEQEntrySize) {
    const QByteArray name = ABytes.mid(at, kEQNameSize);
    // The name field has a fixed width: its text ends at the first zero byte, or fills the whole
    // field when there is none.
    const qsizetype end = name.indexOf('\0');
    TEQItem item;
    item.Description = QString::fromLatin1(end < 0 ? name : name.left(end)).trimmed();
    // The value bytes follow the name field directly. The cast keeps a byte such as 200 from
    // reading as -56 where char is signed.
    for (int i = 0; i < kEQValueCount; ++i)
      item.SetEQValue(i, StoredValueOfByte(uint8_t(ABytes.at(at + kEQNameSize + i))));
    FEQItems.push_back(std::move(item));
  }
}

void StoreEqualizerPositions(const TEQValues &APositions)
{
  TEQItem item;
  QStringList lines;
  for (int i = 0; i < kEQValueCount; ++i) {
    // The two stores differ in form: position 20 goes to the registry as 5 and to the text as 20.
    // Position 40 is first cut to 30, giving 15 and 30.
    const int position = std::clamp(APositions[size_t(i)], 0, 30);
    item.SetEQValue(i, position - 15);
    lines << QString::number(position);
  }
  item.WriteToRegistry();
  Glo()->Reg()->SetPREFS_PlayerEqualizerSettings(lines.join(QStringLiteral("\r\n")));
}

} // namespace tavrin
