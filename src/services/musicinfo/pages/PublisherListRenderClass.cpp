#include "services/musicinfo/pages/PublisherListRenderClass.h"

#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"

#include <functional>

namespace tavrin {

namespace {

// Runs ASelect (holding "%1" for the marks) over the distinct names in chunks of bound values.
void PublisherForNames(TAdoConnection &AConnection, const QString &ASelect, const QStringList &ANames,
              const std::function<bool(const TAdoRow &)> &AEach)
{
  QStringList names = ANames;
  names.removeDuplicates();
  constexpr qsizetype kChunk = 500;
  for (qsizetype from = 0; from < names.size(); from += kChunk) {
    QVariantList values;
    QStringList marks;
    for (const QString &name : names.mid(from, kChunk)) {
      values << name;
      marks << QStringLiteral("?");
    }
    AConnection.ReadRows(ASelect.arg(marks.join(QLatin1Char(','))), values, AEach);
  }
}

// The names as given for a name the database returns: its comparison may ignore case, so each given name that
// equals it so is meant.
QStringList PublisherGivenNames(const QStringList &ANames, const QString &AStored)
{
  QStringList out;
  for (const QString &n : ANames)
    if (n.compare(AStored, Qt::CaseInsensitive) == 0)
      out << n;
  return out;
}

} // namespace

QHash<QString, int> TPublisherListRenderClass::GetNumberOfReleasesFromLabels(TAdoConnection &AConnection,
                                                                            const QStringList &ALabels)
{
  QHash<QString, int> counts;
  for (const QString &label : ALabels)
    counts.insert(label, 0);
  PublisherForNames(AConnection,
           QStringLiteral("SELECT AlbumLabel, Count(Album_ID) FROM tblAlbums WHERE AlbumLabel IN (%1) GROUP BY AlbumLabel"),
           ALabels, [&](const TAdoRow &ARow) {
             for (const QString &label : PublisherGivenNames(ALabels, ARow.Text(0)))
               counts[label] += int(ARow.Int64(1));
             return true;
           });
  return counts;
}

QHash<QString, QString> TPublisherListRenderClass::GetLabelPictures(TAdoConnection &AConnection,
                                                                   const QStringList &ALabels, const QString &ATempPath)
{
  QHash<QString, QString> files;
  PublisherForNames(AConnection, QStringLiteral("SELECT LabelName, LabelPicture FROM tblLabels WHERE LabelName IN (%1)"), ALabels,
           [&](const TAdoRow &ARow) {
             if (ARow.IsNull(1))
               return true;
             for (const QString &label : PublisherGivenNames(ALabels, ARow.Text(0))) {
               if (files.contains(label))
                 continue;
               const QString file =
                   ATempPath + QStringLiteral("mib_") + TQWJClassHelperBase::GetNewGUID() + QStringLiteral("_publ_mib_pic.jpg");
               TFileReplaceOptions options;
               options.Mode = 0600;
               options.Sync = false;  // it lives no longer than the page
               ReplaceFileContent(file, ARow.Value(1).toByteArray(), options);
               files.insert(label, file);
             }
             return true;
           });
  return files;
}

} // namespace tavrin
