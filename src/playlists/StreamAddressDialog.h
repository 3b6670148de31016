#pragma once

// The dialog in which the user names an internet radio stream (an address and an optional title), and the
// resolution of an address that points to a PLS playlist or an ASX redirector into the stream it names. The
// answers are fetched without blocking (http and https only, 5 s to the answer's start, 15 s in all, 1 MiB at
// most), so a silent server leaves the dialog usable.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
#include <QNetworkReply>

class QNetworkAccessManager;
class QPushButton;

namespace tavrin {

class TPLSClass;

class TStreamAddressResolver : public QObject
{
  Q_OBJECT

public:
  explicit TStreamAddressResolver(QObject *AParent = nullptr);

  // Starts resolving AAddress (".pls" first, then ".asp"/"asx", as the address asks); Resolved follows, also at
  // once when there is nothing to fetch.
  void Resolve(const QString &AAddress, const QString &ATitle);
  void Abort();
  bool Busy() const { return FReply != nullptr; }

  // The stream an ASX answer refers to: the first "<ref href" line with an http (then an mms) address, found
  // whatever the case, given as written; empty when none.
  static QString ASXReference(const QString &AText);
  // The largest answer read, and the limits of a fetch.
  static constexpr qint64 kMaxAnswer = 1024 * 1024;
  static constexpr int kConnectMs = 5000, kTotalMs = 15000;

Q_SIGNALS:
  // The address and title to keep; AError the message of a fetch that failed (the address then stays).
  void Resolved(const QString &AAddress, const QString &ATitle, const QString &AError);

private:
  enum class TStep { None, PLS, ASX };
  void Fetch(TStep AStep, const QString &AAddress);
  void Fetched(QNetworkReply *AReply, TStep AStep);
  void Next(const QString &AError);

  QNetworkAccessManager *FManager;
  QPointer<QNetworkReply> FReply;
  QTimer FConnectTimer, FTotalTimer;
  QString FEntered, FAddress, FTitle, FErrors;
  bool FWantASX = false;
  qint64 FReceived = 0;
  bool FTooLarge = false;
};

// The channel chooser of a PLS playlist that holds several channels: their titles, the chosen one's address.
class TSelectWRCForm : public QDialog
{
public:
  TSelectWRCForm(QWidget *AParent, const TPLSClass &APLS);
  // Shows the chooser modally; AIndex the chosen entry, -1 (and false) when cancelled.
  static bool SelectWebradio(QWidget *AParent, const TPLSClass &APLS, int &AIndex);

private:
  const TPLSClass &FPLS; // not owned
  QComboBox *FChannels = nullptr;
  QLabel *FAddress = nullptr;
};

class TAddURLForm : public QDialog
{
public:
  explicit TAddURLForm(QWidget *AParent = nullptr);

  // The empty dialog; on OK the resolved address and the title (1), else both empty (0).
  static int GetURL(QWidget *AParent, QString &AURL, QString &ATitle);
  // The same, starting from the given address and title.
  static int EditURL(QWidget *AParent, QString &AURL, QString &ATitle);

  QLineEdit *URLEdit() const { return FURLEdit; }
  QLineEdit *TitleEdit() const { return FTitleEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  TStreamAddressResolver &Resolver() { return FResolver; }

  // OK: resolves the address, then closes with OK (a failed fetch is told and the address kept).
  void CheckResult();
  // "Load Playlist": the address and title of a PLS file's entry (the channel chooser for several).
  void LoadPlaylist(const QString &AFilename);

private:
  void Validate();

  QLineEdit *FURLEdit, *FTitleEdit;
  QPushButton *FOKButton, *FCancelButton, *FLoadButton;
  TStreamAddressResolver FResolver;
};

} // namespace tavrin
