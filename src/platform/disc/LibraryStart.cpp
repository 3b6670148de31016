/*
 * Starts libburn and libisofs once per process and turns the messages they queue into TBurnResult
 * failures. StartDiscLibraries has both queue messages from SORRY upwards, the same level
 * LibburnFailure and IsofsFailure ask for. Each of those two empties its library's queue, so a
 * later failure does not pick up older text.
 */
#include "platform/disc/LibraryStart.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

namespace tavrin::disc {

namespace {

// The C interfaces take plain char * parameters, to which a string literal does not convert in
// C++.
char *Severity(const char *AName)
{
  return const_cast<char *>(AName);
}

} // namespace

void StartDiscLibraries()
{
  static std::once_flag once;
  std::call_once(once, [] {
    burn::burn_initialize();
    burn::burn_msgs_set_severities(Severity("SORRY"), Severity("NEVER"), Severity("libburn: "));
    iso_init_with_flag(1);
    iso_set_msgs_severities(Severity("SORRY"), Severity("NEVER"), Severity("libisofs: "));
    iso_set_local_charset(Severity("UTF-8"), 0);
  });
}

std::mutex &DriveManagementMutex()
{
  static std::mutex mutex;
  return mutex;
}

TBurnResult LibburnFailure(const QString &AFallback)
{
  TBurnResult result = TBurnResult::Failure(-1, AFallback);
  int code = 0;
  int osErrno = 0;
  char text[BURN_MSGS_MESSAGE_LEN] = {};
  char severity[80] = {};
  QString texts;
  while (burn::burn_msgs_obtain(Severity("SORRY"), &code, text, &osErrno, severity) > 0) {
    // A message with code 0 leaves the earlier Exception value, while the text is that of the last
    // message read.
    result.Exception = code ? code : result.Exception;
    texts = QString::fromUtf8(text);
  }
  if (!texts.isEmpty())
    result.Text = texts;
  return result;
}

TBurnResult IsofsFailure(int AError, const QString &AFallback)
{
  TBurnResult result = TBurnResult::Failure(AError, AFallback);
  int code = 0;
  int image = 0;
  char text[ISO_MSGS_MESSAGE_LEN] = {};
  char severity[80] = {};
  QString texts;
  while (iso_obtain_msgs(Severity("SORRY"), &code, &image, text, severity) > 0)
    texts = QString::fromUtf8(text);
  if (!texts.isEmpty())
    result.Text = texts;
  else if (AError < 0)
    result.Text = QString::fromUtf8(iso_error_to_msg(AError));
  return result;
}

} // namespace tavrin::disc
