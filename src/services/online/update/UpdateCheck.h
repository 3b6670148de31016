#pragma once

// The check for a newer program version: the dialog's answer stored in the settings, then, when the user
// proceeds, the program's version sent to the update server and its answer shown unchanged, as plain text.

#include "platform/http/HttpClient.h"

#include <QString>

namespace tavrin {

class TRegTavrin;

struct TProgramVersion
{
  int Major = 0, Minor = 0, Release = 0, Build = 0;
  // The version the program was built as.
  static TProgramVersion Current();
};

class TWebVersionCheck
{
public:
  // "kvx_version=7.0.1.0023" put into the template's "%s" (the update service's address when the template is
  // empty), then "&custom_build_id=<build type>&product_version_state_id=1&product_id=1".
  static QString GetUpdateLink(const QString &ATemplate, const TProgramVersion &AVersion, int ABuildType);
};

enum TUpdateCheckChoice { ucPerform, ucSkip, ucDisable };

struct TUpdateCheckAnswer
{
  bool Accepted = false;  // OK, not Cancel
  TUpdateCheckChoice Choice = ucPerform;
  int IntervalDays = 7;   // 7 or 30
};

// What the check shows; the window implements it, a test records it.
class IUpdateCheckUser
{
public:
  virtual ~IUpdateCheckUser() = default;
  virtual void ShowError(const QString &AText) = 0;
  virtual void ShowInformation(const QString &AText) = 0;
  // Yes or No; the text is plain, never rich text.
  virtual bool AskYesNo(const QString &AText) = 0;
  virtual void OpenUrl(const QString &AUrl) = 0;
};

// The check after the dialog: the settings stored, the server asked when the user proceeds, the next reminder
// set. AServer is the update server ("http://host"), AWebServer the web server of the download page.
void CheckUpdates(TRegTavrin &AReg, const TUpdateCheckAnswer &AAnswer, const QString &AServer,
                  const QString &AWebServer, const http::TProxy &AProxy, IUpdateCheckUser &AUser);

} // namespace tavrin
