#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The numbered ID3v1 genre list (0-79 of the standard, 80-147 the customary extensions).
class TGenreObject
{
public:
  TGenreObject();
  const QStringList &GenreList() const { return FGenreList; }
  quint8 GetMax() const { return 147; }
  // Empty above 147.
  QString GetGenre(quint8 b) const;
  // iTunes numbers count from 1; 0 maps to the first name, 148 and up to the last.
  QString GetGenreiTunes(quint8 b) const;
  // Number of the genre named s, ignoring case; 255 when empty or unknown.
  quint8 GetIndex(const QString &s) const;
  void GetStrings(QStringList &slst) const { slst = FGenreList; }

private:
  QStringList FGenreList;
};

// The media types of the TMED frame: short codes and long display names.
class TMediaObject
{
public:
  TMediaObject();
  const QStringList &MediaList() const { return FMediaList; }
  const QStringList &MListLong() const { return FMListLong; }
  QString GetMedia(quint8 b) const;
  quint8 GetIndex(const QString &s) const;
  // The long name of a TMED value such as "(CD/A)"; empty when it names no code.
  QString GetFullMedia(const QString &s) const;
  // The code of a long name; raises EListError when s is no long name.
  QString GetShortMedia(const QString &s) const;
  void GetStringsShort(QStringList &slst) const { slst = FMediaList; }
  void GetStringsLong(QStringList &slst) const { slst = FMListLong; }

private:
  QStringList FMediaList;
  QStringList FMListLong;
};

} // namespace tavrin
