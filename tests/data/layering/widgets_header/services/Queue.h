#pragma once
#include "core/Settings.h"
#include <QCoreApplication>
#include <QMessageBox>
