// The small application framework kelo runs on: an application object whose
// InitInstance is the whole life of the program, and a modal dialog from a
// resource with one virtual handler per message.
#pragma once

#include <windows.h>

#include <string>

class CModalDialog;

// The application object. wWinMain hands it the instance and runs
// InitInstance; its result only says whether a message loop would follow,
// which kelo never wants.
class CAppObject {
 public:
  CAppObject();
  virtual ~CAppObject();

  virtual bool InitInstance() = 0;

  // Names where settings would be kept; kelo keeps none, so nothing is written.
  void SetRegistryKey(const wchar_t* key) { m_strRegistryKey = key; }

  HINSTANCE m_hInstance;
  CModalDialog* m_pMainWnd;
  std::wstring m_strRegistryKey;
};

// The one application object; set by its constructor.
CAppObject* AppGetApp();

// A progress bar control bound to a dialog item.
class CProgressBar {
 public:
  CProgressBar() : m_hWnd(nullptr) {}
  void SetRange(int nLower, int nUpper);
  void SetPos(int nPos);

  HWND m_hWnd;
};

// A modal dialog run from a dialog resource of the application's module.
class CModalDialog {
 public:
  CModalDialog(UINT nIDTemplate, HWND hParent);
  virtual ~CModalDialog();

  // Runs the dialog until EndDialog; returns its result, or -1 when the
  // dialog could not be created.
  INT_PTR DoModal();
  void EndDialog(int nResult);

  HWND m_hWnd;

 protected:
  virtual void DoDataExchange() {}
  // The framework's set-up: binds the controls through DoDataExchange.
  virtual BOOL OnInitDialog();
  virtual void OnOK();      // IDOK: ends the dialog
  virtual void OnCancel();  // IDCANCEL: ends the dialog
  // Messages other than WM_INITDIALOG and WM_COMMAND's IDOK and IDCANCEL.
  // Returns TRUE when handled, FALSE for the default dialog processing.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate;
  HWND m_hParent;
};
