#include "services/dbadmin/backup/BackupIndex.h"

#include "platform/fileio/FileReplacer.h"

#include <QFile>

namespace tavrin {

bool SaveWholeFile(const QString &AFile, const QByteArray &AContent)
{
  try {
    ReplaceFileContent(AFile, AContent);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

TBackupIndex::TSection *TBackupIndex::FindSection(const QString &AName)
{
  for (TSection &section : FSections)
    if (section.Name.compare(AName, Qt::CaseInsensitive) == 0)
      return &section;
  return nullptr;
}

const TBackupIndex::TSection *TBackupIndex::FindSection(const QString &AName) const
{
  return const_cast<TBackupIndex *>(this)->FindSection(AName);
}

void TBackupIndex::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
  TSection *section = FindSection(ASection);
  if (!section) {
    FSections.push_back({ASection, {}});
    section = &FSections.back();
  }
  // One line per value: a line break would start a new key.
  QString value = AValue;
  value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  for (auto &[key, old] : section->Keys)
    if (key.compare(AKey, Qt::CaseInsensitive) == 0) {
      old = value;
      return;
    }
  section->Keys.emplace_back(AKey, value);
}

void TBackupIndex::WriteBool(const QString &ASection, const QString &AKey, bool AValue)
{
  WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBackupIndex::WriteInteger(const QString &ASection, const QString &AKey, int AValue)
{
  WriteString(ASection, AKey, QString::number(AValue));
}

QString TBackupIndex::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
  if (const TSection *section = FindSection(ASection))
    for (const auto &[key, value] : section->Keys)
      if (key.compare(AKey, Qt::CaseInsensitive) == 0)
        return value;
  return ADefault;
}

bool TBackupIndex::HasKey(const QString &ASection, const QString &AKey) const
{
  if (const TSection *section = FindSection(ASection))
    for (const auto &entry : section->Keys)
      if (entry.first.compare(AKey, Qt::CaseInsensitive) == 0)
        return true;
  return false;
}

bool TBackupIndex::HasSection(const QString &ASection) const { return FindSection(ASection) != nullptr; }

QByteArray TBackupIndex::ToText() const
{
  QByteArray text;
  for (const TSection &section : FSections) {
    if (!text.isEmpty())
      text += '\n';
    text += '[' + section.Name.toUtf8() + "]\n";
    for (const auto &[key, value] : section.Keys)
      text += key.toUtf8() + '=' + value.toUtf8() + '\n';
  }
  return text;
}

TBackupIndex TBackupIndex::FromText(const QByteArray &AText)
{
  TBackupIndex index;
  TSection *current = nullptr;
  QByteArray text = AText;
  if (text.startsWith("\xEF\xBB\xBF"))
    text.remove(0, 3);
  for (const QByteArray &raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      current = index.FindSection(name);
      if (!current) {
        index.FSections.push_back({name, {}});
        current = &index.FSections.back();
      }
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (!current || eq <= 0)
      continue;
    index.WriteString(current->Name, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    current = index.FindSection(current->Name);  // the vector may have moved
  }
  return index;
}

bool TBackupIndex::SaveToFile(const QString &AFile) const
{
  return SaveWholeFile(AFile, ToText());
}

TBackupIndex TBackupIndex::LoadFromFile(const QString &AFile)
{
  QFile file(AFile);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return FromText(file.read(1 << 20));
}

} // namespace tavrin
