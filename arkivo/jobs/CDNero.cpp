#include "jobs/CDNero.h"

#include "jobs/RunLog.h"
#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

bool CCDNero::CopyAddin() {
  if (const wchar_t* reason = CopyPathRefusal(AddinSourceFolder, AddinFolder))
    return runlog::RefusedPath(AddinSourceFolder, AddinFolder, reason);
  return RunShellCopy(CopyParameters(AddinSourceFolder, AddinFolder, L" /e /i /v /y"));
}

bool CCDNero::ActivateSettings() {
  // Without a folder both names would lie at the root of the current drive.
  if (const wchar_t* reason = EmptyPathRefusal(AddinFolder)) return runlog::RefusedPath(AddinFolder, L"", reason);
  // The add-in folder ends with a backslash: both names hold two in a row.
  const std::wstring newName = AddinFolder + L"\\settings.xml";
  const std::wstring oldName = AddinFolder + L"\\sett.xml";
  return runlog::Moved(oldName, newName, platform::MoveFileNoReplace(oldName, newName));
}
