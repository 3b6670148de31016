#pragma once

// The XML behind the artist page: genres, active years, the artist's information with labels and aliases, the
// group relations both ways, the first five album and appearance pictures and the ten most played tracks. Every
// value is bound; stored HTML passes the page sanitizer into a CDATA section; pictures are written into the
// given temporary folder, readable by the user only.
//
//   QString xml = TArtistRenderClass::GetArtistXMLData("Abba", TempFolder(), "UTF-8", QString(), &connection);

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

  QStringList FGroupMemberList;
  QStringList FMemberOfList;
  QString FTempPath;
};

} // namespace tavrin
