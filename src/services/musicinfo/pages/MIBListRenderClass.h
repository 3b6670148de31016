#pragma once

// What the paged list pages (artists, albums, publishers) share: the temporary folder their thumbnails go to,
// the thumbnail mode of the settings store, the page-navigation element of a page of the list, and one bound IN
// query over many values at once, in chunks.
//
//   TMIBListRenderClass::ReadRowsForValues(con, "SELECT Album_ID, AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1)",
//                                          ids, [&](const TAdoRow &row) { ...; return true; });

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tavrin {

class TAdoRow;

class TMIBListRenderClass : public TAbstractRenderClass
{
public:
  TMIBListRenderClass(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection)
  {
  }

  void SetTempPath(const QString &APath);
  const QString &TempPath() const { return FTempPath; }

  // A list's document: the declaration, the root element ARoot around the lines AAdd appends, each ended by CR LF.
  static QString ListDocument(const QString &ACharSet, const char *ARoot, const std::function<void(QStringList &)> &AAdd);
  // The state value AName of the settings store; 0 when it is missing or cannot be read.
  static int ThumbMode(const char *AName);
  // The page-navigation element (without its line end) of page APageID of APages, the filter as search text.
  static QString PageNavigation(int APageID, int APageSize, int APages, qint64 ATotal, int ALinkType, int AFilter);
  // Runs ASelect (holding "%1" for the marks) over the distinct values in chunks of bound values.
  static void ReadRowsForValues(TAdoConnection &AConnection, const QString &ASelect, const QVariantList &AValues,
                                const std::function<bool(const TAdoRow &)> &AEach);
  // Writes APicture as a new file "mib_" + a braced GUID + ASuffix in the temporary folder, readable by the user
  // only; its path.
  static QString SaveListPicture(const QString &ATempPath, const char *ASuffix, const QByteArray &APicture);

private:
  QString FTempPath;
};

} // namespace tavrin
