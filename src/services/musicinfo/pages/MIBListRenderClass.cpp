/*
 * Gives the list pages their shared frame and helpers: the XML document around the lines a page
 * appends, its navigation element, chunked IN queries and picture files. Lines are collected
 * without line ends, and ListDocument adds CR LF when it joins them. Apart from the temporary
 * path, which is set before pictures are written, the helpers are static and keep no state.
 */
#include "services/musicinfo/pages/MIBListRenderClass.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <algorithm>

namespace tavrin {

void TMIBListRenderClass::SetTempPath(const QString &APath)
{
  FTempPath = APath;
  // SaveListPicture joins folder and file name without a separator, hence the closing slash. An
  // empty path stays empty, because a slash alone would mean the root folder.
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

QString TMIBListRenderClass::ListDocument(const QString &ACharSet, const char *ARoot,
                                          const std::function<void(QStringList &)> &AAdd)
{
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(TQWJXMLHelper::PrepareXMLString(ACharSet));
  doc << QStringLiteral("<%1>").arg(QLatin1String(ARoot));
  AAdd(doc);
  doc << QStringLiteral("</%1>").arg(QLatin1String(ARoot));
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

int TMIBListRenderClass::ThumbMode(const char *AName)
{
  TRegTavrin *reg = Glo()->Reg();
  try {
    return reg ? reg->ReadStateVariable(QLatin1String(AName)) : 0;
  } catch (const std::exception &) {
    return 0;  // a value that cannot be read counts as missing
  }
}

QString TMIBListRenderClass::PageNavigation(int APageID, int APageSize, int APages, qint64 ATotal, int ALinkType,
                                            int AFilter)
{
  // A request past the end shows the last page as current: page 9 of 4 becomes 4. An unpaged
  // request keeps its APageID as given.
  const int current = APageID >= 1 && APageSize >= 1 ? std::min(APageID, APages) : APageID;
  // The last two characters are the element's CR LF, cut off because ListDocument ends each line
  // itself.
  return TPagingClass::GetPagingXML(current, APages, int(ATotal), ALinkType, QString(), QString::number(AFilter), 0)
      .chopped(2);
}

void TMIBListRenderClass::ReadRowsForValues(TAdoConnection &AConnection, const QString &ASelect,
                                            const QVariantList &AValues,
                                            const std::function<bool(const TAdoRow &)> &AEach)
{
  QVariantList values;
  // Duplicates go first, since a value present in two chunks would have its rows delivered twice.
  // The first occurrence keeps its place.
  for (const QVariant &v : AValues)
    if (!values.contains(v))
      values << v;
  constexpr qsizetype kChunk = 500;
  // 1200 distinct values run as 500, 500 and 200. With no values there is no query at all, so an
  // empty IN list cannot arise. Grouping and ordering in ASelect apply within one chunk only.
  for (qsizetype from = 0; from < values.size(); from += kChunk) {
    const QVariantList chunk = values.mid(from, kChunk);
    QStringList marks;
    for (qsizetype i = 0; i < chunk.size(); ++i)
      marks << QStringLiteral("?");
    AConnection.ReadRows(ASelect.arg(marks.join(QLatin1Char(','))), chunk, AEach);
  }
}

QString TMIBListRenderClass::SaveListPicture(const QString &ATempPath, const char *ASuffix, const QByteArray &APicture)
{
  const QString file =
      ATempPath + QStringLiteral("mib_") + TQWJClassHelperBase::GetNewGUID() + QLatin1String(ASuffix);
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // it lives no longer than the page
  ReplaceFileContent(file, APicture, options);
  return file;
}

} // namespace tavrin
