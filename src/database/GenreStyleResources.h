#pragma once

#include <QByteArray>

namespace tavrin {

// The default genre styles ("defaultstyles") and the genre-to-style map ("genrestylemap") that a database
// receives once, as the UTF-8 XML texts of the program's resources.
QByteArray DefaultStylesXml();
QByteArray GenreStyleMapXml();

} // namespace tavrin
