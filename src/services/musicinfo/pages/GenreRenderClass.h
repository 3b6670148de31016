#pragma once

// The XML behind the genre and year pages, and the blocks they share with the country and publisher pages: the
// share of the collection, the artist list that overflows after 51 artists, the sample pictures and the ten most
// played tracks. Every value is bound; stored HTML passes the page sanitizer into a CDATA section; pictures are
// written into the given temporary folder as "mib_" files, readable by the user only.
//
//   QString xml = TGenreRenderClass::GetGenreXMLData("Glam Rock", TempFolder(), "", "UTF-8", &connection);
//   QString xml = TYearRenderClass::GetYearXMLData("1999", TempFolder(), "UTF-8", &connection);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tavrin {

class TAdoRow;

class TCatalogueRenderClass : public TAbstractRenderClass
{
public:
  TCatalogueRenderClass(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection)
  {
  }

  // The escaped form of a value, the document of its lines (each ended by CR LF) and its declaration line.
  static QString XMLText(const QString &AText);
  static QString JoinDocument(const QStringList &ALines);
  static QString Declaration(const QString &ACharSet);

  void SetTempPath(const QString &APath);
  const QString &TempPath() const { return FTempPath; }
  // Writes a stored picture into the temporary folder as AName, readable by the user only; its path.
  QString SavePagePicture(const QString &AName, const QByteArray &APicture) const;

  // APart of ATotal in per cent with two significant digits, never in exponent form ("1.5%", "100%", "150%");
  // "N/A" for an empty collection.
  static QString ShareText(qint64 APart, qint64 ATotal);
  // The share of the tracks that ACondition (over tblDetail, bound AValues) takes.
  QString PercentOfTotal(const QString &ACondition, const QVariantList &AValues);
  // <Artists> with the rows (count, name, id) of ASelect; from the 52nd row on <AdditionalArtists>.
  void AddArtistListWithOverflow(const QString &ASelect, const QVariantList &AValues, QStringList &AResDoc);
  // AOpen, a line for each of up to ACount rows (id, picture, ...) of ASelect, AClose. Each stored picture is
  // written as "mib_" + the row's number from 0 + AInfix + "mib_pic.jpg"; ALine takes the escaped name (ANameOf
  // the row), the id and the escaped file, empty without a picture.
  void AddSamplePictures(const QString &ASelect, const QVariantList &AValues, int ACount, const char *AOpen,
                         const char *ALine, const char *AClose, const char *AInfix,
                         const std::function<QString(const TAdoRow &)> &ANameOf, QStringList &AResDoc);

private:
  QString FTempPath;
};

class TGenreRenderClass : public TCatalogueRenderClass
{
public:
  using TCatalogueRenderClass::TCatalogueRenderClass;

  // The whole page; query failures reach the caller. AStat is handed on to the template.
  static QString GetGenreXMLData(const QString &AGenre, const QString &ATempPath, const QString &AStat,
                                 const QString &ACharSet, TAdoConnection *AConnection = nullptr);

  // The genre's style and category (its style's parent); empty names and ids -1 for a genre without them.
  void GetStyleAndCategory(const QString &AGenre, QString &AStyle, QString &ACategory, int &AStyleID, int &ACategoryID);
  void AddActiveYearsForGenre(const QString &AGenre, QStringList &AResDoc);
  void AddGenreDefinition(const QString &AGenre, QStringList &AResDoc);
  void AddGenreArtists(const QString &AGenre, QStringList &AResDoc);
  void AddArtistsForGenre(const QString &AGenre, QStringList &AResDoc);
  void AddRelatedGenres(const QString &AGenre, QStringList &AResDoc);
  void AddMostPlayed(const QString &AGenre, QStringList &AResDoc);
};

class TYearRenderClass : public TCatalogueRenderClass
{
public:
  using TCatalogueRenderClass::TCatalogueRenderClass;

  // The whole page for the year as text; a text that is no number is the page "N/A" of the release year -1.
  static QString GetYearXMLData(const QString &AYear, const QString &ATempPath, const QString &ACharSet,
                                TAdoConnection *AConnection = nullptr);

  void AddArtistsForYear(int AYear, QStringList &AResDoc);
  void AddFormedAndDisbannedForYear(int AYear, QStringList &AResDoc);
  void AddAlbumsForYear(int AYear, QStringList &AResDoc);
  void AddMostPlayed(int AYear, QStringList &AResDoc);
};

} // namespace tavrin
