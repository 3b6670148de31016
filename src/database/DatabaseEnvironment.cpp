#include "database/DatabaseEnvironment.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

namespace tavrin {

namespace {

class TQuietUserInterface : public TDatabaseUserInterface
{
public:
  void ShowMessage(TDatabaseMessageKind, const QString &text) override { qInfo().noquote() << "database:" << text; }
};

void DefaultLogWriter(int level, const QString &text)
{
  if (level >= 6)
    qWarning().noquote() << text;
  else
    qDebug().noquote() << text;
}

std::unique_ptr<TDatabaseSettingsStore> &SettingsSlot()
{
  static std::unique_ptr<TDatabaseSettingsStore> slot = std::make_unique<TMemoryDatabaseSettings>();
  return slot;
}

std::unique_ptr<TDatabaseUserInterface> &UiSlot()
{
  static std::unique_ptr<TDatabaseUserInterface> slot = std::make_unique<TQuietUserInterface>();
  return slot;
}

TDatabaseLogWriter gLogWriter = DefaultLogWriter;

} // namespace

QString TMemoryDatabaseSettings::TavrinDataPath()
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty())
    base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/Corvalenti Software/Tavrin 7/Data/");
}

TDatabaseSettingsStore &DatabaseSettings()
{
  return *SettingsSlot();
}

void SetDatabaseSettingsStore(std::unique_ptr<TDatabaseSettingsStore> store)
{
  SettingsSlot() = store ? std::move(store) : std::make_unique<TMemoryDatabaseSettings>();
}

TDatabaseSession &DbSession()
{
  static TDatabaseSession session;
  return session;
}

TDatabaseUserInterface &DatabaseUI()
{
  return *UiSlot();
}

void SetDatabaseUserInterface(std::unique_ptr<TDatabaseUserInterface> ui)
{
  UiSlot() = ui ? std::move(ui) : std::make_unique<TQuietUserInterface>();
}

void SetDatabaseLogWriter(TDatabaseLogWriter writer)
{
  gLogWriter = writer ? writer : DefaultLogWriter;
}

void DatabaseLog(int level, const QString &text, bool detailedOnly)
{
  if (detailedOnly && !DbSession().DetailedLogging)
    return;
  gLogWriter(level, text);
}

} // namespace tavrin
