#pragma once
// The service layer may use Qt Core and Qt Gui, also the classes Qt 6 moved from Widgets to Gui.
#include "core/Settings.h"
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/QUndoStack>
#include <vector>
