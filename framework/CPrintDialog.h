// The system's print dialog: the chosen printer's names and settings, and a device context
// for it (the caller deletes that).
#pragma once
#include "CDialog.h"

#include <commdlg.h>

class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK when the dialog was confirmed; the print dialog then holds the printer's DC.
    INT_PTR DoModal() override;
    // The DC the dialog made (null after print-setup only); the caller owns it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A new DC of the chosen printer from its names and settings, or null.
    HDC CreatePrinterDC();
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    // What the system reported when DoModal gave IDCANCEL: 0 for a cancelled dialog.
    DWORD GetLastDialogError() const { return m_dwError; }

    PRINTDLGW m_pd{};

private:
    CString DevNamesText(WORD DEVNAMES::*offset) const;
    DWORD m_dwError = 0;
};
