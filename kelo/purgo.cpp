// kelo: shows the installer's message in an always-on-top progress dialog,
// launches the suite's uninstaller and answers its dialogs unattended.
#include "purgo.h"

#include <commctrl.h>
#include <stdlib.h>

#include "CommandLine.h"
#include "LogFile.h"
#include "platform/Os.h"
#include "purgoDlg.h"

CpurgoApp theApp;

bool CpurgoApp::InitInstance() {
  INITCOMMONCONTROLSEX icc;
  icc.dwSize = sizeof(icc);
  icc.dwICC = 0xFF;  // ICC_WIN95_CLASSES: the progress bar among them
  InitCommonControlsEx(&icc);
  SetRegistryKey(L"Local AppWizard-Generated Applications");

  // The run time's split of the command line, quotes removed.
  ReadCommandLine(__argc, __wargv, g_strMessage, g_strSetupPath, g_strSetupParams);

  // Relative: the log lies in the folder the installer started kelo in.
  g_log.SetFileName(L"kelo.log");
  os::RemoveFile(L"kelo.log");  // every run starts a new log; failure ignored

  CpurgoDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int) {
  theApp.m_hInstance = hInstance;
  theApp.InitInstance();
  return 0;  // kelo reports through its log only
}
