#pragma once

#include <QIcon>

namespace tavrin {

// The program's own icon (the launcher's picture, compiled in), for its windows and the tray: no icon theme need
// carry it.
QIcon ProgramIcon();

} // namespace tavrin
