/*
 * Checks at start-up that the strings file exists and that the XML parser can be set up, and gives
 * the user's registry branch the list colours it lacks. VerifyFiles shows nothing itself: the
 * caller gets false and a finished text to display. VerifyRegistry does not depend on it and
 * reports nothing.
 */
#include "core/files/FileVerifier.h"

#include "foundation/Journal.h"
#include "core/xml/MSXMLHelper.h"
#include "core/settings/RegTavrin.h"

#include <QFileInfo>

namespace tavrin {

bool TFileVerifier::VerifyFiles(const QString &AStringsFile, QString &AResult)
{
  // Emptied first, so a caller's older text does not survive a successful check.
  AResult.clear();
  if (!QFileInfo(AStringsFile).isFile()) {
    AResult = QStringLiteral("Strings file not found.\rYou must restore this file to be able to start Tavrin "
                             "again\r\r(File: ") +
              AStringsFile + QStringLiteral(")");
    return false;
  }
  AddToLog(QStringLiteral("Will Check DLLs"), elInfo, true);
  // The audio and XML libraries are linked into the program; only the XML parser's set-up can fail at run time.
  AddToLog(QStringLiteral("Checking MSXML"), elInfo, true);
  // Reached only when the strings file is there, so the text names one problem at a time.
  if (TMSXMLHelper::FunctionsAvailable()) {
    AddToLog(QStringLiteral("Checked DLLs"), elInfo, true);
    return true;
  }
  AResult = QStringLiteral("The following errors was detected:\r\r"
                           "MSXML error:\r"
                           "Could not initialize MSXML parser\r"
                           "A possible reason why you recieves this message\r"
                           "is because that you installed Tavrin without\r"
                           "administration access.\r\r"
                           "You can try to download the MSXML parser (v4+) manually\r"
                           "from the libxml2 packages of your distribution\r\r"
                           "or try to re-install Tavrin with an user account\r"
                           "that has administration rights\r\r");
  return false;
}

void TFileVerifier::VerifyRegistry()
{
  static const struct
  {
    const char *Name;
    int Default;
  } colours[] = {{"cNoTagsMP3", 0xCC99FF}, {"cOfflineTextColor", 0xFF99CC}, {"cTagsMP3", 0xFFFFFF},
                 {"cTextColor", 0},        {"cEvenRows", 0xFFFFFF},         {"cOddRows", 0xFAFAFA}};
  TRegistry reg(HKEY_CURRENT_USER);
  // Without the key there is nothing to test or write. The method ends quietly and start-up goes
  // on.
  if (!reg.OpenKey(TRegTavrin::ProductKey() + QStringLiteral("Preferences\\Colors"), true))
    return;
  // The names are tested one by one: a user who has just "cTextColor" keeps it and gets the other
  // five.
  for (const auto &c : colours)
    if (!reg.ValueExists(QString::fromLatin1(c.Name)))
      reg.WriteInteger(QString::fromLatin1(c.Name), c.Default);
  reg.CloseKey();
}

} // namespace tavrin
