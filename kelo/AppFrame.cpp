#include "AppFrame.h"

#include <commctrl.h>

namespace {
CAppObject* g_pApp = nullptr;
}

CAppObject::CAppObject() : m_hInstance(nullptr), m_pMainWnd(nullptr) { g_pApp = this; }

CAppObject::~CAppObject() {
  if (g_pApp == this) g_pApp = nullptr;
}

CAppObject* AppGetApp() { return g_pApp; }

void CProgressBar::SetRange(int nLower, int nUpper) {
  SendMessageW(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}

void CProgressBar::SetPos(int nPos) { SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(nPos), 0); }

CModalDialog::CModalDialog(UINT nIDTemplate, HWND hParent)
    : m_hWnd(nullptr), m_nIDTemplate(nIDTemplate), m_hParent(hParent) {}

CModalDialog::~CModalDialog() {}

INT_PTR CModalDialog::DoModal() {
  HINSTANCE hInstance = g_pApp != nullptr ? g_pApp->m_hInstance : GetModuleHandleW(nullptr);
  INT_PTR result = DialogBoxParamW(hInstance, MAKEINTRESOURCEW(m_nIDTemplate), m_hParent,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
  m_hWnd = nullptr;
  return result;
}

void CModalDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CModalDialog::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

void CModalDialog::OnOK() { EndDialog(IDOK); }

void CModalDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CModalDialog::OnMessage(UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK CModalDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CModalDialog* pDlg;
  if (message == WM_INITDIALOG) {
    pDlg = reinterpret_cast<CModalDialog*>(lParam);
    pDlg->m_hWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pDlg));
    return pDlg->OnInitDialog();
  }
  pDlg = reinterpret_cast<CModalDialog*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (pDlg == nullptr) return FALSE;  // messages before WM_INITDIALOG
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      pDlg->OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      pDlg->OnCancel();
      return TRUE;
    }
  }
  return pDlg->OnMessage(message, wParam, lParam);
}
