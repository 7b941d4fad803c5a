#include "jobs/CDNero.h"

#include "jobs/ShellCopy.h"
#include "platform/Platform.h"

bool CCDNero::CopyAddin() {
  if (CopyPathRefusal(AddinSourceFolder) || CopyPathRefusal(AddinFolder)) return false;
  return RunShellCopy(CopyParameters(AddinSourceFolder, AddinFolder, L" /e /i /v /y"));
}

bool CCDNero::ActivateSettings() {
  // Without a folder both names would lie at the root of the current drive.
  if (EmptyPathRefusal(AddinFolder)) return false;
  // The add-in folder ends with a backslash: both names hold two in a row.
  const std::wstring newName = AddinFolder + L"\\settings.xml";
  const std::wstring oldName = AddinFolder + L"\\sett.xml";
  return platform::MoveFileNoReplace(oldName, newName);
}
