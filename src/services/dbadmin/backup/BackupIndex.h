#pragma once

// "index.qzv", the index of a backup archive: an INI file of sections and keys in the order written, "1" and "0"
// for the switches, paths with "/". Python's configparser and the restore read it alike.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tavrin {

// Writes a file whole (a new file replaces the old one in one rename); false when it could not be written.
bool SaveWholeFile(const QString &AFile, const QByteArray &AContent);

class TBackupIndex
{
public:
  void WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
  void WriteBool(const QString &ASection, const QString &AKey, bool AValue);
  void WriteInteger(const QString &ASection, const QString &AKey, int AValue);
  // Sections and keys compare without regard to case, as in every INI reader.
  QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault = QString()) const;
  bool HasKey(const QString &ASection, const QString &AKey) const;
  bool HasSection(const QString &ASection) const;

  QByteArray ToText() const;
  // Lines "[Section]" and "key=value" (spaces around "=" dropped, ";" and "#" lines skipped); keys before any
  // section are dropped.
  static TBackupIndex FromText(const QByteArray &AText);
  bool SaveToFile(const QString &AFile) const;
  static TBackupIndex LoadFromFile(const QString &AFile);

private:
  struct TSection
  {
    QString Name;
    std::vector<std::pair<QString, QString>> Keys;
  };
  TSection *FindSection(const QString &AName);
  const TSection *FindSection(const QString &AName) const;
  std::vector<TSection> FSections;
};

} // namespace tavrin
