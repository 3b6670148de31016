#pragma once

// The embeddable address of a video's watch page on a video site.
//
//   ExtractVideoURLOnHost("http://www.youtube.com/watch?v=abc123", "youtube.com")   // "http://www.youtube.com/v/abc123"

#include <QString>

namespace tavrin {

// The part of AURL up to the "/" in front of "watch?" (which must follow AHost), "v/", then everything after the
// first "="; the empty text for any other address or an empty host.
QString ExtractVideoURLOnHost(const QString &AURL, const QString &AHost);
// The host the video dialog accepts unless the settings name another.
QString DefaultVideoSiteHost();
// The host the settings name ("Video Site Host" of the preferences), or the default one; the video dialog and the
// artist's videos page accept addresses on it only.
QString VideoSiteHost();
void SetVideoSiteHost(const QString &AHost);

} // namespace tavrin
