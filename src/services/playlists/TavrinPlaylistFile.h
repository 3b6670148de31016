#pragma once

// The program's own XML playlist: the form in which the play queue is kept between runs (recent.xml).

#include <QString>

#include <cstdint>
#include <vector>

namespace tavrin {

struct TTavrinPlaylistEntry
{
  uint32_t Length = 0;
  QString Title, Artist, Filename;
  int32_t DatabaseID = -1;
  uint8_t Rating = 0;
  QString Genre;
  int32_t BPM = -1;
  QString Album, Situation;
  int32_t RecordingYear = -1, ReleaseYear = -1;
  int32_t Popularity = 0;
  QString Mood;
};

class TTavrinPlaylistFile
{
public:
  QString PictureFile, Comment, Name;
  int32_t ActiveIndex = 0;

  int Count() const { return int(FEntryList.size()); }
  const TTavrinPlaylistEntry &Entry(int AIndex) const { return FEntryList.at(size_t(AIndex)); }
  int64_t TotalLength() const;
  void Clear() { FEntryList.clear(); }
  void Reserve(int ACount) { FEntryList.reserve(size_t(ACount)); }

  void AddEntry(const QString &AFilename, int32_t ADatabaseID, const QString &AArtist, const QString &ATitle,
                uint32_t ALength, uint8_t ARating, int32_t ABPM, const QString &AAlbum, const QString &AGenre,
                int32_t ARelYear, int32_t ARecYear, int32_t APopularity, const QString &AMood,
                const QString &ASituation);
  void AddEntry(TTavrinPlaylistEntry AEntry) { FEntryList.push_back(std::move(AEntry)); }

  // The whole file as written: UTF-8 with BOM, CR LF line ends. ACharSet only fills the declaration.
  QByteArray SaveToBytes(const QString &ACharSet) const;
  // Replaces the file whole (a kill leaves the old or the new one); failures raise.
  void SaveToFile(const QString &AFilename, const QString &ACharSet) const;
  // Appends the entries of the file. A document that breaks off or lacks "entries" keeps the entries read
  // before the fault and leaves one journal line; a file that cannot be read raises.
  void LoadFromFile(const QString &AFilename);
  void LoadFromBytes(const QByteArray &AData);

  // An attribute value as written: markup characters and "@" as references, tab, line feed and carriage
  // return as character references, other characters XML 1.0 does not allow dropped.
  static QString EscapeValue(const QString &AText);
  static void AppendEscaped(QString &AOut, const QString &AText);

private:
  std::vector<TTavrinPlaylistEntry> FEntryList;
};

} // namespace tavrin
