#pragma once

// The XML behind the artist page: genres, active years, the artist's information with labels and aliases, the
// group relations both ways, the first five album and appearance pictures and the ten most played tracks. Every
// value is bound; stored HTML passes the page sanitizer into a CDATA section; pictures are written into the
// given temporary folder, readable by the user only. Beside it, the artist's further pages that the page's tabs
// fetch: the discography, every relation, the remixes by and of the artist, the appearances on other artists'
// albums, and the table of the artist's videos (links to their watch pages; nothing remote is embedded).
//
//   QString xml = TArtistRenderClass::GetArtistXMLData("Abba", TempFolder(), "UTF-8", QString(), &connection);
//   QString remixes = TArtistRenderClass::GetRemixesXMLData("Abba", TempFolder(), "UTF-8", &connection);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QStringList>

namespace tavrin {

class TArtistRenderClass : public TAbstractRenderClass
{
public:
  TArtistRenderClass(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection)
  {
  }

  void SetTempPath(const QString &APath);

  // The whole page; query failures reach the caller (the appearance pictures' excepted).
  static QString GetArtistXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                  const QString &AStatistics, TAdoConnection *AConnection = nullptr);

  // The further pages. With the head the document opens with the XML declaration and <Artist name="...">;
  // without it only the lists are returned, to be embedded into another document.
  static QString GetDiscographyXMLData(const QString &AArtist, const QString &ATempPath, bool AIncludeHead,
                                       const QString &ACharSet, TAdoConnection *AConnection = nullptr);
  static QString GetApperancesXMLData(const QString &AArtist, const QString &ATempPath, bool AIncludeHead,
                                      const QString &ACharSet, TAdoConnection *AConnection = nullptr);
  static QString GetRelationsXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                     TAdoConnection *AConnection = nullptr);
  static QString GetRemixesXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                   TAdoConnection *AConnection = nullptr);
  // An HTML table of the artist's videos, two a row; empty for a name without a row. Only addresses of the
  // accepted video site's watch pages are listed.
  static QString GetVideosHTMLData(const QString &AArtist, TAdoConnection *AConnection = nullptr);
  // Whether a remix text names the artist as a word of its own: at its start followed by a blank, or later
  // between a blank and a blank or the end (letter case ignored; the first occurrence decides).
  static bool RemixNamesArtist(const QString &ARemix, const QString &AArtist);

  void AddDiscographyList(const QString &AArtist, QStringList &AList);
  void AddRelationList(const QString &AArtist, QStringList &AList);
  void AddRemixList(const QString &AArtist, QStringList &AList);
  void AddApperances(const QString &AArtist, QStringList &AList);
  void AddSecondaryList(const QString &AArtist, QStringList &AList);

  void AddGenreListForArtist(const QString &AArtist, QStringList &AList);
  void AddActiveYearsForArtist(const QString &AArtist, QStringList &AList);
  void AddArtistInfo(const QString &AArtist, const QString &AStatistics, QStringList &AList);
  void AddLabelList(const QString &AArtist, QStringList &AList);
  void AddGroupMemberRelationList(const QString &AArtist, QStringList &AList);
  void AddAlbumPictures(const QString &AArtist, QStringList &AList);
  void AddApperancesPictures(const QString &AArtist, QStringList &AList);
  void AddMostPlayed(const QString &AArtist, QStringList &AList);

private:
  void AddPictureList(const QString &ASQL, const QVariantList &AValues, const char *AListElement,
                      const char *AItemElement, QStringList &AList);
  QString SavePicture(const QString &AName, const QByteArray &APicture) const;
  // The relations whose type ATypeCondition takes, forward and reverse, a reverse row written with its type seen
  // from the artist's side unless a forward row named that artist so already.
  void AddRelations(const QString &AArtist, const QString &ATypeCondition, QStringList &AList);

  QStringList FGroupMemberList;
  QStringList FMemberOfList;
  QStringList FSimilarList;
  QStringList FRootsList;
  QStringList FFollowersList;
  QString FTempPath;
};

} // namespace tavrin
