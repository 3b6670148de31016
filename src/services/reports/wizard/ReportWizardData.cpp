/*
 * Classifies template files by extension, builds the bound id condition for a track selection, and
 * manages temporary preview pages. The folder listing filters through the same extension rule, and
 * the preview object records each path it wrote so that its destructor removes just those files.
 */
#include "services/reports/wizard/ReportWizardData.h"

#include "foundation/Paths.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tavrin::reports {

TReportType GetReportType(const QString &AFileName)
{
  // Only the text after the last dot counts, so "list.html.txt" is text, and a name with no dot
  // ends up as rtOther.
  const QString suffix = QFileInfo(AFileName).suffix().toUpper();
  if (suffix == QLatin1String("HTML") || suffix == QLatin1String("HTM") || suffix == QLatin1String("XML"))
    return rtHTML;
  if (suffix == QLatin1String("TXT") || suffix == QLatin1String("CSV"))
    return rtText;
  return rtOther;
}

QStringList ReportTemplatesOfType(const QString &AFolder, TReportType AType)
{
  QStringList templates;
  const QDir folder(AFolder);
  for (const QString &name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (GetReportType(name) == AType)
      templates << folder.filePath(name);
  return templates;
}

TSQLCondition SelectionCondition(const QList<int> &AIds)
{
  if (AIds.isEmpty())
    return {};
  QStringList marks;
  QVariantList values;
  // Mark and value are appended together, so their number and order agree: ids 7 and 9 give "IN
  // (?,?)" with the values 7, 9.
  for (int id : AIds) {
    marks << QStringLiteral("?");
    values << id;
  }
  return {QStringLiteral("WHERE tblDetail.Detail_ID IN (%1)").arg(marks.join(QLatin1Char(','))), values};
}

TReportPreviewFiles::TReportPreviewFiles(QString AFolder) : FFolder(paths::WithTrailingSlash(AFolder)) {}

TReportPreviewFiles::~TReportPreviewFiles()
{
  for (const QString &file : FFiles)
    QFile::remove(file);
}

QString TReportPreviewFiles::Write(const QString &AHtml)
{
  const QString file =
      FFolder + QStringLiteral("mlw_%1.html").arg(QUuid::createUuid().toString(QUuid::WithBraces));
  ReplaceFileContent(file, AHtml.toUtf8(), {std::nullopt, true, false, false});
  // Recorded after the write, so a write that raises leaves no entry behind.
  FFiles << file;
  return file;
}

} // namespace tavrin::reports
