#pragma once

// The XML behind the pages of one genre category and of one genre style: the name and definition, the styles
// (with their genres) or the genres that tracks use, a genre featured at random with its best rated albums, and
// the best rated albums of the release types worth highlighting. Every value is bound; definitions pass the page
// sanitizer into a CDATA section; album pictures are written into the temporary folder as "mib_" files.
//
//   QString xml = TGenreCategoryRenderClass::GetGenreCategoryXMLData("1", TempFolder(), 1, "", "UTF-8", &con);
//   QString xml = TGenreStyleRenderClass::GetGenreStyleXMLData("2", TempFolder(), 2, "", "UTF-8", &con);

#include "services/musicinfo/pages/GenreRenderClass.h"

#include <QList>

namespace tavrin {

class TGenreHierarchyRenderClass : public TCatalogueRenderClass
{
public:
  using TCatalogueRenderClass::TCatalogueRenderClass;

  // The ids of the genres the page lists, in page order.
  const QList<int> &GenreList() const { return FGenreList; }
  // One of the listed genres chosen at random, with up to five of its albums, best rated first; nothing when
  // the page lists no genre.
  void AddFeaturedGenre(QStringList &AResDoc);

protected:
  // What the page's album picture files carry after the album id ("_categoryalbum_", "_stylealbum_").
  virtual const char *Infix() const = 0;
  QString NameOf(int AID);
  QString DefinitionOf(int AID);
  // Up to five album lines of ASelect (rows: rating, id, name, year, type, artist) with their pictures as
  // "mib_" + the album id + AInfix + "mib_pic.jpg".
  void AddAlbumLines(const QString &ASelect, const QVariantList &AValues, const char *ALine, const char *AInfix,
                     QStringList &AResDoc);
  QList<int> FGenreList;
};

class TGenreCategoryRenderClass : public TGenreHierarchyRenderClass
{
public:
  using TGenreHierarchyRenderClass::TGenreHierarchyRenderClass;

  // The whole page of category ACategoryID (ACategory is the page id as given). Query failures reach the caller.
  static QString GetGenreCategoryXMLData(const QString &ACategory, const QString &ATempPath, int ACategoryID,
                                         const QString &AStatistics, const QString &ACharSet,
                                         TAdoConnection *AConnection = nullptr);

  void AddGenreCategoryDefinition(int ACategoryID, QStringList &AResDoc);
  // Each style that has genres the tracks use, with those genres.
  void AddStylesInCategory(int ACategoryID, QStringList &AResDoc);
  void AddAlbumHighlights(int ACategoryID, QStringList &AResDoc);

protected:
  const char *Infix() const override { return "_categoryalbum_"; }
};

class TGenreStyleRenderClass : public TGenreHierarchyRenderClass
{
public:
  using TGenreHierarchyRenderClass::TGenreHierarchyRenderClass;

  // The whole page of style AStyleID (AStyle is the page id as given). Query failures reach the caller.
  static QString GetGenreStyleXMLData(const QString &AStyle, const QString &ATempPath, int AStyleID,
                                      const QString &AStatistics, const QString &ACharSet,
                                      TAdoConnection *AConnection = nullptr);

  void AddGenreStyleDefinition(int AStyleID, QStringList &AResDoc);
  // The style's genres that the tracks use.
  void AddGenresInStyle(int AStyleID, QStringList &AResDoc);
  void AddAlbumHighlights(int AStyleID, QStringList &AResDoc);

protected:
  const char *Infix() const override { return "_stylealbum_"; }
};

} // namespace tavrin
