#include "services/dbadmin/RecentDBManager.h"

#include "core/settings/PasswordProtection.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

const QDate kRecentDayZero(1899, 12, 30);
constexpr double kRecentMsPerDay = 86400000.0;

bool SameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TRecentDBManager::TRecentDBManager(const QString &AFilename) : FFilename(AFilename) {}

TRecentDBList *TRecentDBManager::ListOf(TDatabaseType AType)
{
  return const_cast<TRecentDBList *>(std::as_const(*this).ListOf(AType));
}

const TRecentDBList *TRecentDBManager::ListOf(TDatabaseType AType) const
{
  switch (AType) {
  case dtAccess: return &FAccessDBs;
  case dtMSSQL: return &FMSSQLDBs;
  case dtMySQL: return &FMySQLDBs;
  default: return nullptr;
  }
}

QString TRecentDBManager::DateTimeText(const QDateTime &ADateTime)
{
  const QDateTime local = ADateTime.toLocalTime();
  const double days =
    double(kRecentDayZero.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / kRecentMsPerDay;
  return QString::number(days, 'g', 15);  // QString::number never uses the locale: always "."
}

QDateTime TRecentDBManager::ReadDateTime(const QString &AText)
{
  QString text = AText.trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));  // files written under a locale with a decimal comma
  bool ok = false;
  const double days = text.toDouble(&ok);
  if (!ok || days == 0 || !std::isfinite(days) || std::fabs(days) > 3e6)
    return QDateTime::currentDateTime();
  const double whole = std::floor(days);
  const qint64 ms = std::llround((days - whole) * kRecentMsPerDay);
  QDateTime result(kRecentDayZero.addDays(qint64(whole)), QTime(0, 0));
  return result.addMSecs(ms);
}

QString TRecentDBManager::PasswordAccount(const TRecentDBItem &AItem)
{
  return QStringLiteral("recent-databases/%1/%2/%3/%4")
    .arg(int(AItem.DatabaseType))
    .arg(AItem.Path.toLower())
    .arg(AItem.Port)
    .arg(AItem.Filename.toLower());
}

void TRecentDBManager::Sort()
{
  for (TRecentDBList *list : {&FAccessDBs, &FMSSQLDBs, &FMySQLDBs})
    std::stable_sort(list->begin(), list->end(), [](const TRecentDBItem &a, const TRecentDBItem &b) {
      return a.LastAccessed > b.LastAccessed;
    });
}

void TRecentDBManager::LoadFromFile()
{
  FAccessDBs.clear();
  FMSSQLDBs.clear();
  FMySQLDBs.clear();
  if (QFileInfo::exists(FFilename)) {
    xml::XmlDocument doc;
    if (doc.LoadOutsideFile(FFilename)) {
      for (const xml::XmlNode &node : doc.DocumentElement().ChildElements()) {
        TRecentDBItem item;
        bool ok = false;
        const int type = node.Attribute(QStringLiteral("type")).trimmed().toInt(&ok);
        item.DatabaseType = TDatabaseType(ok && type >= 0 && type <= 255 ? type : 0);
        item.IsActive = node.Attribute(QStringLiteral("is-active")) == QLatin1String("true");
        item.LastAccessed = QDateTime::currentDateTime();
        QString storedPassword;
        for (const xml::XmlNode &field : node.ChildElements()) {
          const QString name = field.Name();
          if (name == QLatin1String("Path"))
            item.Path = field.Text();
          else if (name == QLatin1String("Filename"))
            item.Filename = field.Text();
          else if (name == QLatin1String("User"))
            item.User = field.Text();
          else if (name == QLatin1String("LastAccessed"))
            item.LastAccessed = ReadDateTime(field.Text());
          else if (name == QLatin1String("Password"))
            storedPassword = field.Text();
          else if (name == QLatin1String("Port"))
            item.Port = field.Text().trimmed().toInt();
        }
        TRecentDBList *list = ListOf(item.DatabaseType);
        if (!list)
          continue;
        // The account is made of the entry's own fields, so they are read before the password.
        if (!storedPassword.isEmpty())
          item.Password = TPasswordProtection::UnprotectText(storedPassword, PasswordAccount(item));
        list->push_back(std::move(item));
      }
    }
  }
  Sort();
}

void TRecentDBManager::SaveToFile()
{
  Sort();
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + crlf + QStringLiteral("<Databases>") + crlf;
  for (const TRecentDBList *list : {&FAccessDBs, &FMSSQLDBs, &FMySQLDBs}) {
    for (const TRecentDBItem &item : *list) {
      const QString stored = TPasswordProtection::ProtectText(item.Password, PasswordAccount(item));
      text += QStringLiteral("<Database type=\"%1\" is-active=\"%2\">")
                .arg(int(item.DatabaseType))
                .arg(item.IsActive ? QStringLiteral("true") : QStringLiteral("false")) +
              crlf;
      text += QStringLiteral("<Path>%1</Path>").arg(TQWJXMLHelper::PrepareXMLString(item.Path)) + crlf;
      text += QStringLiteral("<Filename>%1</Filename>").arg(TQWJXMLHelper::PrepareXMLString(item.Filename)) + crlf;
      text += QStringLiteral("<LastAccessed>%1</LastAccessed>").arg(DateTimeText(item.LastAccessed)) + crlf;
      text += QStringLiteral("<User>%1</User>").arg(TQWJXMLHelper::PrepareXMLString(item.User)) + crlf;
      text += QStringLiteral("<Password><![CDATA[%1]]></Password>").arg(stored) + crlf;
      text += QStringLiteral("<Port>%1</Port>").arg(item.Port) + crlf;
      text += QStringLiteral("</Database>") + crlf;
    }
  }
  text += QStringLiteral("</Databases>") + crlf;
  TFileReplaceOptions options;
  options.Mode = 0600;  // names the user's servers and logins
  options.CreateFolder = true;
  ReplaceFileContent(FFilename, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), options);
}

int TRecentDBManager::Find(TDatabaseType AType, const QString &APath, const QString &AFilename, int APort) const
{
  const TRecentDBList *list = ListOf(AType);
  if (!list)
    return -1;
  for (size_t i = 0; i < list->size(); ++i) {
    const TRecentDBItem &item = (*list)[i];
    if (SameText(item.Path, APath) && SameText(item.Filename, AFilename) && (AType != dtMySQL || item.Port == APort))
      return int(i);
  }
  return -1;
}

void TRecentDBManager::ClearActive()
{
  for (TRecentDBList *list : {&FAccessDBs, &FMSSQLDBs, &FMySQLDBs})
    for (TRecentDBItem &item : *list)
      item.IsActive = false;
}

namespace {

// The folder (no trailing "/") and the name of a full file name.
void SplitRecentFile(const QString &AFile, QString &APath, QString &AName)
{
  APath = paths::FolderOf(AFile);
  AName = paths::NameOf(AFile);
}

// The entry just used goes first: the list is sorted by the time of use, newest first, and keeps its order where
// two times are the same (two uses within one clock tick), so the latest use stays first then too.
void MoveToFront(TRecentDBList &AList, int AIndex)
{
  std::rotate(AList.begin(), AList.begin() + AIndex, AList.begin() + AIndex + 1);
}

} // namespace

void TRecentDBManager::AddDatabaseToRecentList(TDatabaseType AType, const QString &ADatabaseName,
                                               const QString &ADatabaseServerName, const QString &AUserName,
                                               const QString &APassword, int ADatabasePort)
{
  QString path, name;
  if (AType == dtAccess)
    SplitRecentFile(ADatabaseName, path, name);
  else {
    path = ADatabaseServerName;
    name = ADatabaseName;
  }
  ClearActive();
  if (TRecentDBList *list = ListOf(AType)) {
    const int index = Find(AType, path, name, ADatabasePort);
    if (index < 0) {
      TRecentDBItem item;
      item.Path = path;
      item.Filename = name;
      item.IsActive = true;
      item.LastAccessed = QDateTime::currentDateTime();
      item.User = AUserName;
      item.Password = APassword;
      item.Port = ADatabasePort;
      item.DatabaseType = AType;
      list->insert(list->begin(), std::move(item));
    } else {
      (*list)[size_t(index)].LastAccessed = QDateTime::currentDateTime();
      (*list)[size_t(index)].IsActive = true;
      MoveToFront(*list, index);
    }
  }
  SaveToFile();
}

void TRecentDBManager::UpdateActiveDatabase(TDatabaseType AType)
{
  TRegTavrinDatabaseSettings settings;
  QString path, name;
  if (AType == dtAccess)
    SplitRecentFile(settings.RecentAccessDatabase(), path, name);
  else {
    path = settings.DatabaseServerName();
    name = settings.DatabaseName();
  }
  UpdateActiveDatabase(AType, path, name, settings.DatabasePort());
}

void TRecentDBManager::UpdateActiveDatabase(TDatabaseType AType, const QString &APath, const QString &AFilename,
                                            int APort)
{
  ClearActive();
  const int index = Find(AType, APath, AFilename, APort);
  if (index >= 0) {
    TRecentDBItem &item = (*ListOf(AType))[size_t(index)];
    item.LastAccessed = QDateTime::currentDateTime();
    item.IsActive = true;
    MoveToFront(*ListOf(AType), index);
  }
  SaveToFile();
}

void TRecentDBManager::DeleteDatabaseFromList(TDatabaseType AType, const QString &AServer, const QString &AName)
{
  if (TRecentDBList *list = ListOf(AType)) {
    auto it = std::find_if(list->begin(), list->end(), [&](const TRecentDBItem &item) {
      return SameText(item.Path, AServer) && SameText(item.Filename, AName);
    });
    if (it != list->end()) {
      const QString account = PasswordAccount(*it);
      list->erase(it);
      // A hand-made file may hold the entry twice; the other copy keeps the secret.
      if (std::none_of(list->begin(), list->end(),
                       [&](const TRecentDBItem &item) { return PasswordAccount(item) == account; }))
        TPasswordProtection::Forget(account);
    }
  }
  SaveToFile();
}

void TRecentDBManager::GetDatabaseList(TDatabaseType AType, QStringList &AList) const
{
  AList.clear();
  if (const TRecentDBList *list = ListOf(AType))
    for (const TRecentDBItem &item : *list)
      AList << paths::WithTrailingSlash(item.Path) + item.Filename;
}

void RecordConnectedDatabase(const QString &ARecentFile)
{
  TRegTavrinDatabaseSettings settings;
  const TDatabaseType type = TDatabaseType(settings.DatabaseType().value_or(dtAccess));
  try {
    TRecentDBManager recent(ARecentFile);
    recent.LoadFromFile();
    switch (type) {
    case dtMSSQL:
    case dtMySQL:
      recent.AddDatabaseToRecentList(type, settings.DatabaseName(), settings.DatabaseServerName(),
                                     settings.DatabaseUserName(), settings.DatabasePassword(),
                                     type == dtMySQL ? settings.DatabasePort() : 0);
      break;
    case dtAccess:
      recent.AddDatabaseToRecentList(dtAccess, settings.RecentAccessDatabase(), QString(), QString(), QString(), 0);
      break;
    default:
      return;
    }
    recent.UpdateActiveDatabase(type);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The list of recent databases cannot be saved: ") + e.Message(), elError);
  }
}

void TRecentDBManager::AppendItem(const TRecentDBItem &AItem)
{
  if (TRecentDBList *list = ListOf(AItem.DatabaseType))
    list->push_back(AItem);
}

} // namespace tavrin
