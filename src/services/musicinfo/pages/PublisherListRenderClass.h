#pragma once

// The publisher list page: every publisher the tracks name, once per country it is linked to, paged and
// optionally narrowed to one country, then the countries that narrow it. What the publisher pages share about
// each listed publisher, its number of albums and its stored logo, is looked up for all the publishers of a page
// at once (one bound IN query each, never one query a publisher).
//
//   QString xml = TPublisherListRenderClass::GetPublisherListXMLData(TempFolder(), "UTF-8", 0, 1, 24, &con);
//   const QHash<QString, int> counts = TPublisherListRenderClass::GetNumberOfReleasesFromLabels(con, {"EMI", "Polar"});
//   const QHash<QString, QString> logos = TPublisherListRenderClass::GetLabelPictures(con, {"EMI"}, TempFolder());

#include "services/musicinfo/pages/MIBListRenderClass.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tavrin {

class TPublisherListRenderClass : public TMIBListRenderClass
{
public:
  using TMIBListRenderClass::TMIBListRenderClass;

  // The whole page: with APageID and APageSize both at least 1 only that page (a page past the last gives the
  // last), else every publisher; ACountryID 0 lists all countries. Query failures reach the caller.
  static QString GetPublisherListXMLData(const QString &ATempPath, const QString &ACharSet, int ACountryID,
                                         int APageID, int APageSize, TAdoConnection *AConnection = nullptr);
  // The paging element, the publishers and the countries.
  void AddPublishers(QStringList &AResDoc, int ACountryID, int APageID, int APageSize);

  // The number of albums whose label is each publisher (0 for none), keyed by the publisher as given.
  static QHash<QString, int> GetNumberOfReleasesFromLabels(TAdoConnection &AConnection, const QStringList &ALabels);
  // The stored logos written into ATempPath (readable by the user only) as "mib_" + a new braced GUID +
  // "_publ_mib_pic.jpg", so that no two publishers ever share a file; keyed by the publisher as given, without an
  // entry for one that has no logo.
  static QHash<QString, QString> GetLabelPictures(TAdoConnection &AConnection, const QStringList &ALabels,
                                                  const QString &ATempPath);
};

} // namespace tavrin
