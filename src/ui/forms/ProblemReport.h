#pragma once

// What the problem report windows share: the screenshot of the program's own windows, the call-stack text, the
// form post to the report service, and the few texts that every report carries.

#include "base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace tavrin {

class TTakeScreenshot
{
public:
  // Captures the program's own visible windows (nothing else of the screen) as a PNG in the temporary folder,
  // under a name no other file has, writes its MIME (Base64, 76-character lines) form beside it with the
  // extension ".dat" and answers the ".dat" file's name; empty when there is nothing to capture.
  static QString TakeScreenshot();
  static QString GetFileAsMIME(const QString &AFile);
};

class TCallstackDump
{
public:
  // The frames of an exception's throw as text, Base64-encoded when asked.
  static QString DumpCallStack(bool ABase64, const Exception &AException);
};

// The report texts that do not depend on the window.
struct TReportFacts
{
  static QString ProgramVersion();  // "%d.%d.%d.%d"
  static QString OSVersion();
  static QString DatabaseType();    // the engine's display name
  static QString ViewName();        // the active browser view
  static QString ContentModeName(); // the track-list mode
  static QString Language();
  // Where reports go: the setting, when it is https, or http to this machine only.
  static QUrl ServiceUrl();
  // A file name made from the current date and time, characters not allowed in file names replaced by "_".
  static QString TimeStampedName(const QString &pattern);
};

// What the reports take from the layers above the user interface: the database engine's display name. The program
// registers it at start-up (app/ServiceRegistration.cpp); without it a report names no engine.
class TReportSources
{
public:
  virtual ~TReportSources() = default;
  virtual QString DatabaseType() const { return QString(); }
};

TReportSources &ReportSources();
// Setting nullptr puts the default back.
void SetReportSources(std::unique_ptr<TReportSources> sources);

// One form post to the report service. The request runs in the network thread of Qt; the window is told by
// Finished with the service's answer, or "Unspecified error." when the post failed or took too long.
class TReportPoster : public QObject
{
  Q_OBJECT

public:
  explicit TReportPoster(QObject *parent = nullptr);
  ~TReportPoster() override;
  // Fields in order; the "screenshot" field, when given, is sent as the file it names (MIME text).
  void Post(const QUrl &url, const QList<QPair<QString, QByteArray>> &fields);
  bool Busy() const { return FReply != nullptr; }
  static constexpr int TimeoutMs = 30000;

Q_SIGNALS:
  void Finished(const QString &answer, bool failed);

private:
  QNetworkAccessManager *FManager;
  QNetworkReply *FReply = nullptr;
};

// The success phrase of the service's answer.
bool ReportWasSent(const QString &answer);
// The memo colours: light red while the description is shorter than 21 characters (trimmed), else light green.
bool DescriptionLongEnough(const QString &text);

} // namespace tavrin
