/*
 * Keeps the list of outside programs in memory, moves it to and from its XML file and builds the
 * arguments a program is started with. LoadFromFile fills the list through AddItem, and SaveToFile
 * writes the same four attributes back, so a change to an attribute name has to be made in both.
 * GetInstance sets the file name but does not load, so the list stays empty until LoadFromFile is
 * called.
 */
#include "core/files/ExternalApplicationManager.h"

#include "foundation/Errors.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "core/global/Z9Global.h"
#include "platform/xml/Xml.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tavrin {

// With the parameters -q %F --log=%F and "%f" standing for the values a and b, the result is -q,
// a, b and "--log=a b": the whole argument splits into two, the embedded one joins its values with
// a blank.
QStringList TExternalApplicationItem::BuildArguments(const QMap<QString, QStringList> &placeholders) const
{
  QStringList out;
  for (const QString &arg : QProcess::splitCommand(AppParams)) {
    bool whole = false;
    for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it) {
      if (arg.compare(it.key(), Qt::CaseInsensitive) == 0) {
        // A placeholder without values adds nothing here, so its argument disappears instead of
        // reaching the program as an empty one.
        out << it.value();
        whole = true;
        break;
      }
    }
    if (whole)
      continue;
    // Filled in one pass from left to right, so a value that looks like a placeholder stays as it is.
    QString filled;
    qsizetype i = 0;
    while (i < arg.size()) {
      bool hit = false;
      for (auto it = placeholders.cbegin(); it != placeholders.cend() && !hit; ++it) {
        // An empty key would match at each position and move i by 0, so the loop would not end.
        // Where two keys match at one position, the first in the map's sorted order is taken.
        if (!it.key().isEmpty() && QStringView(arg).mid(i).startsWith(it.key(), Qt::CaseInsensitive)) {
          filled += it.value().join(QLatin1Char(' '));
          i += it.key().size();
          hit = true;
        }
      }
      if (!hit)
        filled += arg[i++];
    }
    out << filled;
  }
  return out;
}

TExternalApplicationManager &TExternalApplicationManager::GetInstance()
{
  static TExternalApplicationManager instance;
  if (instance.FFileName.isEmpty())
    instance.FFileName = QDir(Glo()->GetDataFolder()).filePath(QStringLiteral("extapps.xml"));
  return instance;
}

void TExternalApplicationManager::LoadFromFile()
{
  // Cleared before the file is looked at, so a missing or unreadable file does not leave the
  // former entries behind.
  FAppList.clear();
  if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
    return;
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(FFileName)) {
    AddToLog(QStringLiteral("The external applications file cannot be read, the list is empty: ") + FFileName, elWarning);
    return;
  }
  for (const xml::XmlNode &n : doc.DocumentElement().ChildElements())
    AddItem(n.Attribute(QStringLiteral("name")), n.Attribute(QStringLiteral("path")),
            n.Attribute(QStringLiteral("is-default")) == QLatin1String("true"), n.Attribute(QStringLiteral("params")));
}

void TExternalApplicationManager::SaveToFile() const
{
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<Applications>")};
  // One arg() call takes the four values together. Chained calls would search the text already
  // filled in, and parameters holding something like "%3" would be changed.
  for (const auto &item : FAppList)
    lines << QStringLiteral("<Application name=\"%1\" path=\"%2\" params=\"%3\" is-default=\"%4\"/>")
                 .arg(TQWJXMLHelper::PrepareXMLString(item->AppName), TQWJXMLHelper::PrepareXMLString(item->AppPath),
                      TQWJXMLHelper::PrepareXMLString(item->AppParams),
                      item->IsDefault ? QStringLiteral("true") : QStringLiteral("false"));
  lines << QStringLiteral("</Applications>");
  TQWJXMLHelper::SaveUTF8Doc(FFileName, lines.join(QLatin1String("\r\n")));
}

void TExternalApplicationManager::AddItem(const QString &name, const QString &path, bool isDefault,
                                          const QString &params)
{
  auto item = std::make_unique<TExternalApplicationItem>();
  item->AppName = name;
  item->AppPath = path;
  item->AppParams = params;
  item->IsDefault = isDefault;
  FAppList.push_back(std::move(item));
}

// The item still belongs to the list: the pointer is invalid once LoadFromFile clears it.
const TExternalApplicationItem *TExternalApplicationManager::GetDefaultApp() const
{
  for (const auto &item : FAppList)
    if (item->IsDefault)
      return item.get();
  return nullptr;
}

} // namespace tavrin
