#pragma once

// What the report wizard decides without its window: a template's report type by its extension, the templates of
// a type in the templates folder, the condition of the tracks copied from a track list (at most 5000), and the
// preview pages it writes into the temporary folder, which go when the wizard closes.

#include "core/helpers/SQLCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::reports {

enum TReportType { rtUndefined, rtHTML, rtText, rtOther };

// ".html", ".htm" and ".xml" are HTML, ".txt" and ".csv" text, anything else other (ignoring case).
TReportType GetReportType(const QString &AFileName);

// The files of the folder whose report type is AType, as full paths sorted by name.
QStringList ReportTemplatesOfType(const QString &AFolder, TReportType AType);

// The most tracks a report of a track list's selection takes.
inline constexpr int kReportSelectionLimit = 5000;

// WHERE tblDetail.Detail_ID IN (...) over the ids, bound; empty for none.
TSQLCondition SelectionCondition(const QList<int> &AIds);

// The preview pages of one wizard: each written as mlw_<GUID>.html into the folder, all removed when it goes.
class TReportPreviewFiles
{
public:
  explicit TReportPreviewFiles(QString AFolder);
  ~TReportPreviewFiles();
  TReportPreviewFiles(const TReportPreviewFiles &) = delete;
  TReportPreviewFiles &operator=(const TReportPreviewFiles &) = delete;

  // Writes the page (UTF-8) and answers its path; raises EFileReplaceError when it cannot be written.
  QString Write(const QString &AHtml);
  const QStringList &Files() const { return FFiles; }

private:
  QString FFolder;
  QStringList FFiles;
};

} // namespace tavrin::reports
