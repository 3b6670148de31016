#pragma once

// What the publisher pages share about each listed publisher: its number of albums and its stored logo, looked
// up for all the publishers of a page at once (one bound IN query each, never one query a publisher).
//
//   const QHash<QString, int> counts = TPublisherListRenderClass::GetNumberOfReleasesFromLabels(con, {"EMI", "Polar"});
//   const QHash<QString, QString> logos = TPublisherListRenderClass::GetLabelPictures(con, {"EMI"}, TempFolder());

#include <QHash>
#include <QString>
#include <QStringList>

namespace tavrin {

class TAdoConnection;

class TPublisherListRenderClass
{
public:
  // The number of albums whose label is each publisher (0 for none), keyed by the publisher as given.
  static QHash<QString, int> GetNumberOfReleasesFromLabels(TAdoConnection &AConnection, const QStringList &ALabels);
  // The stored logos written into ATempPath (readable by the user only) as "mib_" + a new braced GUID +
  // "_publ_mib_pic.jpg", so that no two publishers ever share a file; keyed by the publisher as given, without an
  // entry for one that has no logo.
  static QHash<QString, QString> GetLabelPictures(TAdoConnection &AConnection, const QStringList &ALabels,
                                                  const QString &ATempPath);
};

} // namespace tavrin
