/*
 * Turns the items of a finished run that were not changed into an HTML page and saves it in the
 * temporary folder. Html builds the page and Write stores it; an empty page means there is nothing
 * to report.
 */
#include "services/rename/RenameLog.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QStringList>

namespace tavrin {

namespace {

QString Misc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex).toHtmlEscaped(); }

// AText goes in as markup, so the caller must escape it first. Both texts are filled in by one arg
// call, so a "%1" inside a file name is not replaced again.
QString Row(const QString &AHead, const QString &AText)
{
  return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(AHead, AText);
}

} // namespace

QString TRenameLog::Html(const std::vector<TRenameJobItem> &AItems, bool ACopyMode)
{
  QStringList entries;
  for (const TRenameJobItem &item : AItems) {
    // An item whose two paths are equal was never meant to move, so it is no failure although
    // Modified is false.
    if (item.Modified || item.OldPath == item.NewPath)
      continue;
    entries << QStringLiteral("<table border=\"0\">");
    entries << Row(QStringLiteral("Error:"), Misc(ACopyMode ? 14 : 15));
    entries << Row(Misc(18), item.OldPath.toHtmlEscaped());
    entries << Row(Misc(19), item.NewPath.toHtmlEscaped());
    if (item.Result == TFileMoveResult::SourceMissing)
      entries << Row(QStringLiteral("Cause:"), QStringLiteral("The source file does not exist"));
    else if (item.Result == TFileMoveResult::TargetExists)
      entries << Row(QStringLiteral("Cause:"), QStringLiteral("The destination file already exists"));
    else if (!item.Error.isEmpty())
      entries << Row(QStringLiteral("Cause:"), item.Error.toHtmlEscaped());
    entries << QStringLiteral("</table><br>");
  }
  if (entries.isEmpty())
    return QString();
  return QStringLiteral("<html><head><style type=\"text/css\">BODY,TD{font-family: Verdana; font-size: 7.5pt;}</style>"
                        "</head><body>\r\n") +
         entries.join(QLatin1String("\r\n")) + QStringLiteral("\r\n</body></html>\r\n");
}

QString TRenameLog::Write(const std::vector<TRenameJobItem> &AItems, bool ACopyMode)
{
  const QString page = Html(AItems, ACopyMode);
  // Nothing is written in this case, so a page from an earlier run stays where it is.
  if (page.isEmpty())
    return QString();
  const QString file = QDir(TempFolder()).filePath(QStringLiteral("ffwlog.html"));
  ReplaceFileContent(file, page.toUtf8());
  return file;
}

} // namespace tavrin
