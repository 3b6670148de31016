// Precompiled for every test executable: the libraries' set and GoogleTest.
#include "TavrinPrecompiled.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>
