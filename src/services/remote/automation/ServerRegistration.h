#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// "regserver": the user's D-Bus activation file of the program at AExecutable (ADataHome/dbus-1/services) and the
// handlers' desktop entries (ADataHome/applications), so that the bus starts the program for a caller and the
// file manager offers the handlers; "UNREGSERVER" removes them. ADataHome is the user's data folder
// ($XDG_DATA_HOME). The package ships the same files system-wide. False with AProblem when a file cannot be written.
bool RegisterAutomationServer(const QString &AExecutable, const QString &ADataHome, QString &AProblem);
void UnregisterAutomationServer(const QString &ADataHome);
// The files RegisterAutomationServer writes, below ADataHome.
QStringList AutomationServerFiles(const QString &ADataHome);

} // namespace tavrin
