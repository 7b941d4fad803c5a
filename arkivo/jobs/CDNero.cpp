#include "jobs/CDNero.h"

#include "jobs/RunLog.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

bool CCDNero::CopyAddin() {
  if (!IsQuotable(AddinSourceFolder) || !IsQuotable(AddinFolder))
    return runlog::RefusedQuote(AddinSourceFolder, AddinFolder);
  return RunShellCopy(CopyParameters(AddinSourceFolder, AddinFolder, L" /e /i /v /y"));
}

bool CCDNero::ActivateSettings() {
  // The add-in folder ends with a backslash: both names hold two in a row.
  const std::wstring newName = AddinFolder + L"\\settings.xml";
  const std::wstring oldName = AddinFolder + L"\\sett.xml";
  return runlog::Moved(oldName, newName, platform::MoveFileNoReplace(oldName, newName));
}
